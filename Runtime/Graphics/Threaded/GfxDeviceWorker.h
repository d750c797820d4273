#pragma once
// The render-thread side of the threaded device: owns the real device and plays the commands the
// device client recorded, either on its own thread "ZorvoGfxDeviceWorker" or, for display lists of
// a client without a thread, on the calling thread. Every payload is bounds-checked before use: a
// command whose sizes or counts cannot be right is logged and the rest of its stream (the display
// list, or the command) is dropped instead of read past its end.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Graphics/GfxDeviceStats.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

class CommandRingBuffer;
class GfxDevice;
class Thread;
class ThreadedDisplayList;
struct GeometryJobData;

class GfxDeviceWorker
{
public:
    GfxDeviceWorker(int capacity, CommandRingBuffer* mainStream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Makes the device the real device (the calling thread is its thread) and, when createThread is
    // set, releases it on the calling thread and starts the render thread, which takes it over.
    void Startup(GfxDevice* realDevice, bool createThread);
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    bool HasThread() const { return m_Thread != nullptr; }

    virtual void ReportUnhandledCommand(int lastCommand, int command);
    virtual int GetThreadProcessor() const { return -1; }
    virtual int GetThreadPriority() const { return 2; }
    virtual void RunCommandLoop();

    // Plays one command of the current reader. False when the stream ended (quit, or a fixed
    // buffer ran out).
    bool ExecuteCommand();
    // A worker without a thread: plays the main stream on the calling thread up to the next
    // command that replies.
    void PlayUntilReply();
    // Plays a display list now on the calling thread (client without a render thread).
    void PlayDisplayListNow(ThreadedDisplayList* list);

    void WaitForReply() { m_ReplySemaphore.WaitForSignal(); }
    void WaitForPresent() { m_PresentSemaphore.WaitForSignal(); }
    void WaitOnCPUFence(uint32_t fence);
    void GetFrameStatistics(GfxDeviceStats& out);
    int GetPassedCPUFences() const { return m_CPUFence.load(); }
    int GetLastPresentedFrame() const { return m_LastPresentedFrame.load(); }
    int GetListDepth() const { return m_ListDepth; }

    static int GetLastCommand();

private:
    static void* ThreadEntry(void* worker);
    bool PlayCommand(uint32_t id);
    // Bulk data by the data rule; null when it cannot be read (logged).
    const void* ReadData(size_t size, bool byPointer);
    // Reads a chunked stream of exactly size bytes into destination (null: dropped), releasing each
    // chunk's space at once; false when the stream does not carry that many bytes.
    bool ReadChunked(void* destination, size_t size);
    // A data upload: its header, then its data (by pointer where the header asks for it and may,
    // outside display lists); the upload is made only when both were read whole.
    template<class Header, bool kMayPassPointer, class Upload>
    void PlayUpload(Upload&& upload);
    void PushDisplayList(ThreadedDisplayList* list);
    void PopDisplayList();
    // A payload the stream cannot hold: logged; a display list being played is abandoned.
    void PayloadError(uint32_t id);
    bool PlayingList() const { return m_ListDepth > 0; }
    // The client's geometry-job records, their buffers swapped for the real ones and their handles
    // for the real device's handles of the same slots.
    std::vector<GeometryJobData> ReadGeometryJobs(const uint8_t* records, int32_t count, GfxDevice& device);

    std::vector<uint8_t> m_Scratch;
    // Geometry-job handles of the client (by slot) and the real device's handles for them.
    std::map<uint32_t, uint32_t> m_GeometryJobHandles;
    // Chunk records of the dynamic buffer met while display lists play: the recorded record stands
    // for a fresh one of this play (the recorded one belongs to the frame it was recorded in).
    std::map<const void*, struct DynamicVBOChunkRecord*> m_ListChunkRecords;
    Semaphore m_PresentSemaphore;
    Semaphore m_StartSemaphore;
    Semaphore m_FenceSemaphore;
    Semaphore m_SpareSemaphore;
    Semaphore m_ReplySemaphore;
    Mutex m_StatisticsMutex;
    GfxDeviceStats m_StatisticsCopy;
    GfxDevice* m_RealDevice = nullptr;
    Thread* m_Thread = nullptr;
    CommandRingBuffer* m_CurrentReader = nullptr;
    CommandRingBuffer* m_MainStream = nullptr;
    std::vector<CommandRingBuffer*> m_ListReaders;
    std::vector<ThreadedDisplayList*> m_ListStack;
    int m_ListDepth = 0;
    int m_Capacity = 0;
    std::atomic<int32_t> m_CPUFence{0};
    std::atomic<int32_t> m_LastPresentedFrame{0};
    bool m_OwnsDevice = true;
    bool m_Quit = false;
    bool m_ReadFailed = false;
    double m_ReaderWaitAtFrameStart = 0.0;
};
