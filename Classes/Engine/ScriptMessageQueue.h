#pragma once
// Messages from native code outside the engine to the game's script behaviours: a game object
// name, a method name and a value. Producers queue from any thread; the engine delivers the queue
// once per frame on the main thread, inside the frame, where scripts may run.

#include <mutex>
#include <string>
#include <vector>

struct ScriptMessageValue
{
    enum Type
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kText = 4,
        kArray = 5,
    };
    int type = kNone;
    int integer = 0;
    float floatValue = 0;
    std::string text;
    std::vector<ScriptMessageValue> array;
};

struct ScriptMessage
{
    std::string objectName;
    std::string methodName;
    ScriptMessageValue value;
};

struct ScriptMessageQueue
{
    // Recursive: a script that triggers native code on the main thread queues into the pass that
    // is being delivered.
    std::recursive_mutex mutex;
    std::vector<ScriptMessage> messages;
};

// The process's queue, created on first use.
ScriptMessageQueue& GetScriptMessageQueue();
void QueueScriptMessage(const char* objectName, const char* methodName, const char* text);
void AppendScriptMessages(ScriptMessageQueue& queue, int count, const ScriptMessage* messages);
// Calls each message's method on the named game object's script behaviours and empties the queue.
void DeliverScriptMessages(ScriptMessageQueue& queue);
