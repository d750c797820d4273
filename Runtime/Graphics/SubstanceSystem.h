#pragma once
// The engine-side driver of the procedural texture kit: one global system owns the kit context, the
// processing thread "ZorvoSubstanceThread" that runs generations, the command queues between the main
// thread and that thread, the kit's memory callbacks with a per-archive memory budget, and the
// main-thread update that serves texture inputs, advances animated materials and hands finished
// outputs to their textures (at most 40 materials a frame).

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Graphics/ProceduralMaterialServices.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

class Object;

enum SubstanceCommandType : int32_t
{
    kSubstanceRegisterInArchive = 0,
    kSubstanceApplyBaseBudget = 1,
    kSubstanceReportError = 2,
    kSubstanceProcessMaterialList = 3,
    kSubstanceNoOperation = 4,
    kSubstanceEnable = 5,
    kSubstanceGenerate = 6,
    kSubstanceRebuildBudget = 7,
    kSubstanceAddToMaterialList = 8,
    kSubstanceIntegrateAndGenerate = 9,
    kSubstanceReleaseHandle = 10,
    kSubstanceIntegrate = 11,
    kSubstanceOutputFinished = 12,
    kSubstanceWaitForFence = 13,
    kSubstanceNoOutputs = 14,
};

struct SubstanceCommand
{
    int32_t type;
    int32_t unused;
    union
    {
        void* pointer;
        struct
        {
            int32_t first;  // offset 8
            int32_t second; // offset 12
        } values;
        uint32_t fence;
    } payload;
    union
    {
        uint8_t bytes[16];
        SubstanceTextureData output;
        char* text;
        int32_t materialID;
    } extra;
};
static_assert(sizeof(SubstanceCommand) == 32, "commands are 32 bytes");

enum SubstanceRebuildMode
{
    kSubstanceRebuildModeBudget = 0,
    kSubstanceRebuildModeGeneration = 1,
};

struct SubstanceProgress
{
    float* output;
    float scale;
    float total;
    float done;
};

struct SubstanceOutputRecord
{
    int32_t textureID;
    uint32_t expectedUID;
};

class SubstanceSystem
{
public:
    static void Create();
    static void Destroy();

    void Update(bool skipAnimation);
    bool IsBusy() const;
    void WaitForCompletion(SubstanceProgress* progress);
    // A loading thread tells the system that a threaded load has started; counted, from any thread.
    void NotifyThreadedLoadStarted() { m_ThreadedLoadsStarted.fetch_add(1); }
    int GetThreadedLoadsStarted() const { return m_ThreadedLoadsStarted.load(); }

    void QueueRebuild(Object& material, int mode);
    void QueueMaterial(Object& material);
    void ReportError(const char* text, int materialID, uint32_t code);
    void RegisterMaterialInArchive(SubstanceHandle handle, int materialID);
    bool UnregisterMaterialFromArchive(SubstanceHandle handle, int materialID);
    void ForEachMaterialOfArchive(SubstanceHandle handle);
    void RemoveArchive(SubstanceHandleRecord* record);
    void SetBudgetOwner(SubstanceHandleRecord* record);
    SubstanceHandleRecord* GetBudgetOwner() const { return m_BudgetOwner.load(); }
    void SetMemoryBudget(SubstanceHandleRecord* record, bool escalated, bool raise);
    void ReleaseKitHandle(SubstanceHandle handle);
    void RegisterAnimatedMaterial(Object& material);
    // Processing thread (kit input callback): blocks until the main thread served the request.
    void RequestTextureInput(int materialID, int textureID, void* targetImage);
    void SetCurrentOutputs(const std::map<int, SubstanceTextureData>& outputs);
    void SetMaterialInputGuarded(Object& material, const char* input, float value);

    // The output registry (filled by the procedural-material module).
    void RegisterOutput(uint32_t uid, const SubstanceOutputRecord& record);
    void UnregisterOutput(uint32_t uid);

    ProceduralMaterialSnapshot* GetCurrentComputation() const { return m_CurrentComputation.load(); }
    SubstanceContext GetKitContext() const { return m_Context; }
    const Thread& GetThread() const { return m_Thread; }
    int GetOutputsAwaiting() const { return m_OutputsAwaiting.load(); }
    int GetPending() const { return m_Pending.load(); }
    // True while the processing thread owns a batch.
    bool IsProcessingBatch() const { return m_SwapFlag.load() != 0; }
    const std::vector<int>& GetAnimatedMaterials() const { return m_AnimatedMaterials; }
    std::set<int> GetArchiveMaterials(SubstanceHandle handle);

    // Kit callbacks.
    static void* OnMalloc(size_t bytes, size_t alignment);
    static void OnFree(void* memory);
    static void OnInputImageLock(SubstanceHandle handle, uint32_t inputIndex, void* inputImage);
    static void* OnInputImageUnlock(void* inputImage);
    static void OnOutOfMemory(SubstanceHandle handle, int memoryType);
    static void OnOutputCompleted(SubstanceHandle handle, uint32_t outputIndex);

    // Memory budget in bytes of a level: 0 64 MiB, 1 128 MiB, 2 256 MiB, 3 no limit (0); others 1.
    static uint64_t BudgetForLevel(int level);

    // Only Create and Destroy construct and destroy the system.
    SubstanceSystem();
    ~SubstanceSystem();

private:

    static void* ThreadMain(void* system);
    void PushToQueueA(const SubstanceCommand& command);
    void PushUnderProcessingLock(dynamic_array<SubstanceCommand>& queue, const SubstanceCommand& command);
    void AcquireProcessingLock();
    void ReleaseProcessingLock();
    void RunCommands(dynamic_array<SubstanceCommand>& queue);
    void Execute(SubstanceCommand& command);
    void ProcessMaterialList();
    void Generate(ProceduralMaterialSnapshot* snapshot);
    void ServeTextureInput();
    void HandFinishedOutputs();
    void FreeQueuedSnapshots(dynamic_array<SubstanceCommand>& queue);

    SubstanceContext m_Context;
    std::map<uint32_t, SubstanceOutputRecord> m_OutputRegistry;
    Mutex m_OutputMutex; // output registry and current outputs (the kit calls back on its own threads)
    Semaphore m_WorkSignal;
    Semaphore m_ServiceSignal;
    std::atomic<int32_t> m_Pending;
    std::atomic<int> m_ThreadedLoadsStarted{0};
    std::atomic<int32_t> m_SwapFlag;
    Mutex m_QueueAMutex;
    dynamic_array<SubstanceCommand> m_QueueA;
    dynamic_array<SubstanceCommand> m_QueueB;
    dynamic_array<SubstanceCommand> m_QueueC;
    std::atomic<int32_t> m_ProcessingLock;
    std::atomic<int32_t> m_WaiterFlag;
    std::atomic<int32_t> m_ListRequests;
    dynamic_array<ProceduralMaterialSnapshot*> m_MaterialList; // worker thread only
    // Its length for the main thread's progress while waiting.
    std::atomic<size_t> m_MaterialListCount{0};
    std::atomic<ProceduralMaterialSnapshot*> m_CurrentComputation;
    std::map<int, SubstanceTextureData> m_CurrentOutputs;
    struct FinishedOutput
    {
        int32_t textureID;
        SubstanceTextureData data;
    };
    std::map<int, std::vector<FinishedOutput>> m_FinishedOutputs;
    std::atomic<int32_t> m_OutputsAwaiting;
    std::atomic<int32_t> m_FencesOutstanding;
    std::atomic<int32_t> m_Enabled;
    struct TextureInputRequest
    {
        int32_t materialID = 0;
        int32_t textureID = 0;
        void* targetImage = nullptr;
        std::atomic<int32_t> requested{0};
    } m_TextureInput;
    std::vector<int> m_AnimatedMaterials;
    std::atomic<SubstanceHandleRecord*> m_BudgetOwner;
    Thread m_Thread;
    int32_t m_ProcessorUsage;
    uint8_t m_Waiting;
    std::map<SubstanceHandle, std::set<int>> m_ArchiveRegistry;
    Mutex m_ArchiveMutex;
};

SubstanceSystem* GetSubstanceSystem();
