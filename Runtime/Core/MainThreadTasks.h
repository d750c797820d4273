#pragma once
// Work handed to the main thread: tasks queued from any thread run at the next frame's
// RunMainThreadTasks, in queue order, and are deleted after they ran.

class MainThreadTask
{
public:
    virtual ~MainThreadTask() = default;
    virtual void Run() = 0;
};

// Takes ownership of the task (allocated with new).
void QueueMainThreadTask(MainThreadTask* task);
// Runs and deletes the tasks queued so far; tasks queued meanwhile wait for the next call.
void RunMainThreadTasks();
