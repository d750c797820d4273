#include "Runtime/Graphics/SubstanceSystem.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
std::atomic<SubstanceSystem*> gSubstanceSystem{nullptr};
std::atomic<const SubstanceKit*> gKit{nullptr};
std::atomic<ProceduralMaterialServices*> gSubstanceServices{nullptr};

constexpr int kMaxMaterialsPerUpdate = 40;
constexpr size_t kQueueKeepCapacity = 33;
constexpr int kMaxEscalation = 3;

bool IsIntegrateOnlyBehavior(int loadingBehavior) { return loadingBehavior == 0 || loadingBehavior == 5; }

SubstanceCommand MakeCommand(int32_t type)
{
    SubstanceCommand command;
    std::memset(&command, 0, sizeof(command));
    command.type = type;
    return command;
}

SubstanceCommand MakeSnapshotCommand(int32_t type, ProceduralMaterialSnapshot* snapshot)
{
    SubstanceCommand command = MakeCommand(type);
    command.payload.pointer = snapshot;
    return command;
}

ProceduralMaterialSnapshot* SnapshotOf(const SubstanceCommand& command)
{
    return static_cast<ProceduralMaterialSnapshot*>(command.payload.pointer);
}

bool CarriesSnapshot(int32_t type)
{
    return type == kSubstanceApplyBaseBudget || type == kSubstanceGenerate || type == kSubstanceAddToMaterialList ||
           type == kSubstanceIntegrateAndGenerate || type == kSubstanceIntegrate;
}
} // namespace

const SubstanceKit* GetSubstanceKit() { return gKit.load(); }
void SetSubstanceKit(const SubstanceKit* kit) { gKit.store(kit); }
ProceduralMaterialServices* GetProceduralMaterialServices() { return gSubstanceServices.load(); }
void SetProceduralMaterialServices(ProceduralMaterialServices* services) { gSubstanceServices.store(services); }
SubstanceSystem* GetSubstanceSystem() { return gSubstanceSystem.load(); }

// ---- Creation and destruction ---------------------------------------------------------------------

SubstanceSystem::SubstanceSystem()
    : m_Context(nullptr)
    , m_Pending(0)
    , m_SwapFlag(0)
    , m_QueueA(kMemSubstance)
    , m_QueueB(kMemSubstance)
    , m_QueueC(kMemSubstance)
    , m_ProcessingLock(0)
    , m_WaiterFlag(0)
    , m_ListRequests(0)
    , m_MaterialList(kMemSubstance)
    , m_CurrentComputation(nullptr)
    , m_OutputsAwaiting(0)
    , m_FencesOutstanding(0)
    , m_Enabled(1)
    , m_BudgetOwner(nullptr)
    , m_ProcessorUsage(1)
    , m_Waiting(0)
{
}

SubstanceSystem::~SubstanceSystem() {}

void SubstanceSystem::Create()
{
    SubstanceSystem* system = ZORVO_NEW(SubstanceSystem, kMemSubstance)();
    if (system == nullptr)
        return;
    const SubstanceKit* kit = GetSubstanceKit();
    if (kit != nullptr && kit->contextInit(&system->m_Context, system, kSubstanceInterfaceVersion, 0) == 0)
    {
        kit->setCallback(system->m_Context, kSubstanceCallbackMalloc, reinterpret_cast<void*>(&OnMalloc));
        kit->setCallback(system->m_Context, kSubstanceCallbackFree, reinterpret_cast<void*>(&OnFree));
        kit->setCallback(system->m_Context, kSubstanceCallbackInputImageLock, reinterpret_cast<void*>(&OnInputImageLock));
        kit->setCallback(system->m_Context, kSubstanceCallbackInputImageUnlock,
                         reinterpret_cast<void*>(&OnInputImageUnlock));
        kit->setCallback(system->m_Context, kSubstanceCallbackOutOfMemory, reinterpret_cast<void*>(&OnOutOfMemory));
        kit->setCallback(system->m_Context, kSubstanceCallbackOutputCompleted,
                         reinterpret_cast<void*>(&OnOutputCompleted));
    }
    gSubstanceSystem.store(system);
    system->m_Thread.SetName("ZorvoSubstanceThread");
    system->m_Thread.Run(&ThreadMain, system);
    system->m_Thread.SetPriority(kLowPriority);
    system->m_ProcessorUsage = 1;
}

void SubstanceSystem::Destroy()
{
    SubstanceSystem* system = gSubstanceSystem.load();
    if (system == nullptr)
        return;
    SetFlagWithBarrier(system->m_Thread);
    system->m_WorkSignal.Signal();
    system->m_Thread.WaitForExit(true);
    {
        Mutex::AutoLock lock(system->m_ArchiveMutex);
        system->m_ArchiveRegistry.clear();
    }
    const SubstanceKit* kit = GetSubstanceKit();
    if (kit != nullptr && system->m_Context != nullptr)
        kit->contextRelease(system->m_Context);

    // Snapshots still queued or listed would otherwise be lost with the queues.
    system->FreeQueuedSnapshots(system->m_QueueA);
    system->FreeQueuedSnapshots(system->m_QueueB);
    system->FreeQueuedSnapshots(system->m_QueueC);
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    for (ProceduralMaterialSnapshot* snapshot : system->m_MaterialList)
        if (services != nullptr)
            services->DestroySnapshot(snapshot);
    system->m_MaterialList.clear();
    system->m_MaterialListCount.store(0);
    for (auto& material : system->m_FinishedOutputs)
        for (FinishedOutput& output : material.second)
            ZORVO_FREE(kMemSubstance, output.data.buffer);
    system->m_FinishedOutputs.clear();

    gSubstanceSystem.store(nullptr);
    ZORVO_DELETE(system, kMemSubstance);
}

void SubstanceSystem::FreeQueuedSnapshots(dynamic_array<SubstanceCommand>& queue)
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    for (SubstanceCommand& command : queue)
    {
        if (CarriesSnapshot(command.type) && services != nullptr)
            services->DestroySnapshot(SnapshotOf(command));
        else if (command.type == kSubstanceReportError)
            ZORVO_FREE(kMemSubstance, command.extra.text);
        else if (command.type == kSubstanceOutputFinished)
            ZORVO_FREE(kMemSubstance, command.extra.output.buffer);
    }
    queue.clear_dealloc();
}

// ---- Kit callbacks ---------------------------------------------------------------------------------

void* SubstanceSystem::OnMalloc(size_t bytes, size_t alignment)
{
    void* memory = AllocateWithLabel(bytes, int(alignment), kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
    if (memory == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return memory;
}

void SubstanceSystem::OnFree(void* memory) { FreeWithLabel(memory, kMemSubstance); }

void SubstanceSystem::OnInputImageLock(SubstanceHandle handle, uint32_t inputIndex, void* inputImage)
{
    SubstanceSystem* system = GetSubstanceSystem();
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    if (system != nullptr && services != nullptr)
        services->HandleInputImage(system->m_CurrentComputation.load(), handle, inputIndex, inputImage);
}

void* SubstanceSystem::OnInputImageUnlock(void* inputImage) { return inputImage; }

void SubstanceSystem::OnOutOfMemory(SubstanceHandle, int)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    ProceduralMaterialSnapshot* current = system->m_CurrentComputation.load();
    if (current != nullptr && current->record != nullptr && current->record->escalationCount != kMaxEscalation)
        system->SetMemoryBudget(current->record, true, true);
}

void SubstanceSystem::OnOutputCompleted(SubstanceHandle handle, uint32_t outputIndex)
{
    SubstanceSystem* system = GetSubstanceSystem();
    const SubstanceKit* kit = GetSubstanceKit();
    if (system == nullptr || kit == nullptr)
        return;
    SubstanceOutputDesc desc;
    std::memset(&desc, 0, sizeof(desc));
    if (kit->getOutputDesc(handle, outputIndex, &desc) != 0)
        return;

    Mutex::AutoLock lock(system->m_OutputMutex);
    std::map<uint32_t, SubstanceOutputRecord>::iterator found = system->m_OutputRegistry.find(desc.uid);
    if (found == system->m_OutputRegistry.end())
        return;
    if (found->second.expectedUID != desc.uid)
    {
        WarningString(FormatString("Received Substance output %08x with no associated texture", desc.uid));
        return;
    }
    SubstanceTextureData data;
    std::memset(&data, 0, sizeof(data));
    if (kit->getOutputsByUID(handle, 2, desc.uid, 1, &data) != 0)
    {
        ProceduralMaterialSnapshot* current = system->m_CurrentComputation.load();
        ErrorStringObject("Failed to retrieve substance texture data", current != nullptr ? current->materialID : 0);
        return;
    }
    system->m_CurrentOutputs[found->second.textureID] = data;
}

// ---- Locks and queues ------------------------------------------------------------------------------

void SubstanceSystem::PushToQueueA(const SubstanceCommand& command)
{
    Mutex::AutoLock lock(m_QueueAMutex);
    m_Pending.fetch_add(1);
    m_QueueA.push_back(command);
}

void SubstanceSystem::AcquireProcessingLock()
{
    for (;;)
    {
        int32_t expected = 0;
        if (m_ProcessingLock.compare_exchange_strong(expected, 1))
            return;
        if (CurrentThreadIsMainThread())
        {
            // The main thread never sleeps on the service signal: only its own update signals it.
            std::this_thread::yield();
            continue;
        }
        m_WaiterFlag.store(1);
        m_ServiceSignal.WaitForSignal();
    }
}

void SubstanceSystem::ReleaseProcessingLock() { m_ProcessingLock.store(0); }

void SubstanceSystem::PushUnderProcessingLock(dynamic_array<SubstanceCommand>& queue, const SubstanceCommand& command)
{
    if (&queue == &m_QueueA)
    {
        AcquireProcessingLock();
        PushToQueueA(command);
        ReleaseProcessingLock();
        return;
    }
    AcquireProcessingLock();
    m_Pending.fetch_add(1);
    queue.push_back(command);
    ReleaseProcessingLock();
}

void SubstanceSystem::RunCommands(dynamic_array<SubstanceCommand>& queue)
{
    for (size_t i = 0; i < queue.size(); ++i)
    {
        SubstanceCommand command = queue[i];
        Execute(command);
        m_Pending.fetch_sub(1);
    }
    if (queue.capacity() >= kQueueKeepCapacity)
        queue.clear_dealloc();
    else
        queue.clear();
}

void SubstanceSystem::Execute(SubstanceCommand& command)
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    switch (command.type)
    {
    case kSubstanceRegisterInArchive:
    {
        Mutex::AutoLock lock(m_ArchiveMutex);
        m_ArchiveRegistry[command.payload.pointer].insert(command.extra.materialID);
        break;
    }
    case kSubstanceApplyBaseBudget:
    {
        ProceduralMaterialSnapshot* snapshot = SnapshotOf(command);
        if (snapshot->record != nullptr)
        {
            if (services != nullptr && snapshot->record->handle != nullptr)
                services->ReleaseInputImages(snapshot->record->handle);
            SetMemoryBudget(snapshot->record, false, false);
        }
        if (services != nullptr)
            services->DestroySnapshot(snapshot);
        break;
    }
    case kSubstanceReportError:
    {
        int materialID = command.payload.values.first;
        Object* material = FindObjectInRegistry(materialID);
        ErrorStringObject(FormatString("%s Material(%s) Error Code (%u)", command.extra.text != nullptr ? command.extra.text : "",
                                       material != nullptr ? material->GetName() : "INVALID",
                                       uint32_t(command.payload.values.second)),
                          material != nullptr ? materialID : 0);
        ZORVO_FREE(kMemSubstance, command.extra.text);
        break;
    }
    case kSubstanceProcessMaterialList:
        ProcessMaterialList();
        break;
    case kSubstanceNoOperation:
        break;
    case kSubstanceEnable:
        m_Enabled.store(1);
        break;
    case kSubstanceGenerate:
        Generate(SnapshotOf(command));
        break;
    case kSubstanceRebuildBudget:
        if (Object* material = FindObjectInRegistry(command.payload.values.first))
            QueueRebuild(*material, kSubstanceRebuildModeBudget);
        break;
    case kSubstanceAddToMaterialList:
        m_MaterialList.push_back(SnapshotOf(command));
        m_MaterialListCount.store(m_MaterialList.size());
        break;
    case kSubstanceIntegrateAndGenerate:
    case kSubstanceIntegrate:
    {
        ProceduralMaterialSnapshot* snapshot = SnapshotOf(command);
        int materialID = snapshot->materialID;
        if (services != nullptr)
        {
            services->IntegrateSnapshot(*snapshot);
            services->DestroySnapshot(snapshot);
        }
        if (command.type == kSubstanceIntegrateAndGenerate)
            if (Object* material = FindObjectInRegistry(materialID))
                QueueRebuild(*material, kSubstanceRebuildModeGeneration);
        break;
    }
    case kSubstanceReleaseHandle:
        if (const SubstanceKit* kit = GetSubstanceKit())
            kit->handleRelease(command.payload.pointer);
        break;
    case kSubstanceOutputFinished:
        m_FinishedOutputs[command.payload.values.first].push_back(
            {command.payload.values.second, command.extra.output});
        m_OutputsAwaiting.fetch_add(1);
        break;
    case kSubstanceWaitForFence:
        if (GfxDevice* device = GetGfxDevicePtr())
            device->WaitOnCPUFence(command.payload.fence);
        m_FencesOutstanding.fetch_sub(1);
        break;
    case kSubstanceNoOutputs:
        if (Object* material = FindObjectInRegistry(command.payload.values.first))
            if (services != nullptr)
                services->AddPendingGenerations(*material, -1);
        break;
    default:
        break;
    }
}

// ---- Processing thread -----------------------------------------------------------------------------

void* SubstanceSystem::ThreadMain(void* userData)
{
    SubstanceSystem* system = static_cast<SubstanceSystem*>(userData);
    while (!system->m_Thread.IsQuitSignaled())
    {
        system->m_WorkSignal.WaitForSignal();
        system->RunCommands(system->m_QueueB);
        system->m_SwapFlag.store(0);
    }
    return nullptr;
}

void SubstanceSystem::ProcessMaterialList()
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    bool anyGenerating = false;
    int lastMaterialID = 0;
    if (services != nullptr && !m_MaterialList.empty())
        services->LinkMaterialList(m_MaterialList.data(), m_MaterialList.size());
    // The linked copies go back to the main thread, which merges them into their materials and
    // queues what follows: the worker never writes into a material.
    const auto toMainThread = [this](const SubstanceCommand& command) {
        m_Pending.fetch_add(1);
        m_QueueC.push_back(command);
    };
    AcquireProcessingLock();
    for (ProceduralMaterialSnapshot* snapshot : m_MaterialList)
    {
        uint32_t flags = 0;
        int loadingBehavior = 0;
        if (services != nullptr && !services->GetSnapshotState(*snapshot, flags, loadingBehavior))
        {
            Object* material = FindObjectInRegistry(snapshot->materialID);
            flags = material != nullptr ? services->GetFlags(*material) : 0;
            loadingBehavior = material != nullptr ? services->GetLoadingBehavior(*material) : 0;
        }
        bool integrateOnly = (flags & kProceduralFlagIntegrateOnly) != 0 ||
                             ((flags & kProceduralFlagQueueGeneration) == 0 && IsIntegrateOnlyBehavior(loadingBehavior));
        toMainThread(MakeSnapshotCommand(integrateOnly ? kSubstanceIntegrate : kSubstanceIntegrateAndGenerate, snapshot));
        if (!integrateOnly && !IsIntegrateOnlyBehavior(loadingBehavior))
            anyGenerating = true;
        lastMaterialID = snapshot->materialID;
    }
    if (anyGenerating)
    {
        SubstanceCommand command = MakeCommand(kSubstanceRebuildBudget);
        command.payload.values.first = lastMaterialID;
        toMainThread(command);
    }
    ReleaseProcessingLock();
    m_MaterialList.clear();
    m_MaterialListCount.store(0);
}

void SubstanceSystem::Generate(ProceduralMaterialSnapshot* snapshot)
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    if (m_Enabled.load() < 1 || services == nullptr)
    {
        if (services != nullptr)
            services->DestroySnapshot(snapshot);
        return;
    }
    m_CurrentComputation.store(snapshot);
    {
        Mutex::AutoLock lock(m_OutputMutex);
        m_CurrentOutputs.clear();
    }
    bool produced = services->StartGeneration(*snapshot);

    AcquireProcessingLock();
    m_Pending.fetch_add(1);
    m_QueueC.push_back(MakeSnapshotCommand(kSubstanceIntegrate, snapshot));
    bool anyOutput = false;
    if (produced)
    {
        Mutex::AutoLock lock(m_OutputMutex);
        for (const auto& output : m_CurrentOutputs)
        {
            SubstanceCommand command = MakeCommand(kSubstanceOutputFinished);
            command.payload.values.first = snapshot->materialID;
            command.payload.values.second = output.first;
            command.extra.output = output.second;
            m_Pending.fetch_add(1);
            m_QueueC.push_back(command);
            anyOutput = true;
        }
        m_CurrentOutputs.clear();
    }
    // A generation whose outputs all went astray still ends: otherwise its material would count a
    // pending generation for ever.
    if (!anyOutput)
    {
        SubstanceCommand command = MakeCommand(kSubstanceNoOutputs);
        command.payload.values.first = snapshot->materialID;
        m_Pending.fetch_add(1);
        m_QueueC.push_back(command);
    }
    ReleaseProcessingLock();
    m_CurrentComputation.store(nullptr);
}

// ---- Main-thread update ------------------------------------------------------------------------------

void SubstanceSystem::Update(bool skipAnimation)
{
    if (m_ListRequests.exchange(0) > 0)
        PushToQueueA(MakeCommand(kSubstanceProcessMaterialList));

    int32_t expected = 0;
    if (m_ProcessingLock.compare_exchange_strong(expected, 1))
    {
        RunCommands(m_QueueC);
        ReleaseProcessingLock();
        int32_t waiting = 1;
        if (m_WaiterFlag.compare_exchange_strong(waiting, 0))
            m_ServiceSignal.Signal();
    }

    {
        Mutex::AutoLock lock(m_QueueAMutex);
        int32_t idle = 0;
        if (!m_QueueA.empty() && m_SwapFlag.compare_exchange_strong(idle, 1))
        {
            m_QueueA.swap(m_QueueB);
            m_WorkSignal.Signal();
        }
    }

    ServeTextureInput();

    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    if (!m_Waiting && !skipAnimation && services != nullptr)
    {
        FrameTimeSource* time = GetFrameTimeSource();
        double now = time != nullptr ? time->GetActiveTime() : 0.0;
        for (size_t i = 0; i < m_AnimatedMaterials.size();)
        {
            Object* material = FindObjectInRegistry(m_AnimatedMaterials[i]);
            if (material == nullptr)
            {
                m_AnimatedMaterials.erase(m_AnimatedMaterials.begin() + std::ptrdiff_t(i));
                continue;
            }
            services->UpdateAnimation(*material, now);
            ++i;
        }
    }

    HandFinishedOutputs();
}

void SubstanceSystem::HandFinishedOutputs()
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    int handled = 0;
    while (handled < kMaxMaterialsPerUpdate && !m_FinishedOutputs.empty())
    {
        std::map<int, std::vector<FinishedOutput>>::iterator entry = m_FinishedOutputs.begin();
        Object* material = FindObjectInRegistry(entry->first);
        if (material != nullptr && services != nullptr)
        {
            std::vector<void*> keep;
            for (FinishedOutput& output : entry->second)
            {
                if (Object* texture = FindObjectInRegistry(output.textureID))
                {
                    services->ApplyOutputToTexture(*texture, output.data);
                    keep.push_back(output.data.buffer);
                }
                else
                {
                    ZORVO_FREE(kMemSubstance, output.data.buffer);
                }
                m_OutputsAwaiting.fetch_sub(1);
            }
            uint32_t flags = services->GetFlags(*material);
            if ((flags & kProceduralFlagCountedOutstanding) != 0)
            {
                services->SetFlags(*material, flags & ~uint32_t(kProceduralFlagCountedOutstanding));
                if (std::atomic<int32_t>* counter = services->GetOutstandingCounter(*material))
                    counter->fetch_sub(1);
            }
            services->AddPendingGenerations(*material, -1);
            for (void* buffer : keep)
                ZORVO_FREE(kMemSubstance, buffer);
        }
        else
        {
            for (FinishedOutput& output : entry->second)
                ZORVO_FREE(kMemSubstance, output.data.buffer);
            m_OutputsAwaiting.fetch_sub(int32_t(entry->second.size()));
        }
        m_FinishedOutputs.erase(entry);
        ++handled;
    }

    if (handled > 0 && m_OutputsAwaiting.load() == 0)
    {
        m_FencesOutstanding.fetch_add(1);
        SubstanceCommand command = MakeCommand(kSubstanceWaitForFence);
        GfxDevice* device = GetGfxDevicePtr();
        command.payload.fence = device != nullptr ? device->InsertCPUFence() : 0;
        PushToQueueA(command);
    }
}

void SubstanceSystem::ServeTextureInput()
{
    int32_t requested = 1;
    if (!m_TextureInput.requested.compare_exchange_strong(requested, 0))
        return;
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    if (services == nullptr)
    {
        m_ServiceSignal.Signal();
        return;
    }
    Object* texture = FindObjectInRegistry(m_TextureInput.textureID);
    if (texture != nullptr && !texture->IsDerivedFrom(ClassID_Texture2D))
        texture = nullptr;
    if (texture != nullptr && services->CopyTextureImage(*texture, m_TextureInput.targetImage))
    {
        services->FinishCopiedImage(m_TextureInput.targetImage);
        m_ServiceSignal.Signal();
        return;
    }
    if (texture != nullptr)
    {
        Object* material = FindObjectInRegistry(m_TextureInput.materialID);
        const char* name = material != nullptr ? material->GetName() : "";
        if (!services->HasReadableImageData(*texture))
            ErrorStringObject(FormatString("ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport", name),
                              texture->GetInstanceID());
        else
            ErrorStringObject(FormatString("ProceduralMaterial(%s): Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material", name),
                              texture->GetInstanceID());
    }
    // Opaque red (1, 0, 0, 1): the generation continues without the input.
    services->FillImage(m_TextureInput.targetImage, 0xFF0000FFu);
    m_ServiceSignal.Signal();
}

void SubstanceSystem::RequestTextureInput(int materialID, int textureID, void* targetImage)
{
    m_TextureInput.materialID = materialID;
    m_TextureInput.textureID = textureID;
    m_TextureInput.targetImage = targetImage;
    m_TextureInput.requested.store(1);
    m_ServiceSignal.WaitForSignal();
}

bool SubstanceSystem::IsBusy() const
{
    return m_Pending.load() > 0 || m_OutputsAwaiting.load() > 0 || m_FencesOutstanding.load() > 0;
}

void SubstanceSystem::WaitForCompletion(SubstanceProgress* progress)
{
    m_Waiting = 1;
    size_t count = m_MaterialListCount.load();
    if (progress != nullptr)
        progress->total += float(count);
    while (IsBusy())
    {
        if (CurrentThreadIsMainThread())
            Update(false);
        size_t current = m_MaterialListCount.load();
        if (progress != nullptr)
        {
            progress->done = std::min(progress->done + float(count) - float(current), progress->total);
            if (progress->output != nullptr)
                *progress->output = progress->total == 0.0f ? 1.0f : progress->done * progress->scale / progress->total;
        }
        count = current;
        ThreadSleep(0.001);
    }
    m_Waiting = 0;
}

// ---- Queueing ----------------------------------------------------------------------------------------

void SubstanceSystem::QueueRebuild(Object& material, int mode)
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    if (services == nullptr || (services->GetFlagByte(material) & kProceduralByteSkip) != 0)
        return;
    SubstanceHandleRecord* record = services->GetHandleRecord(material);
    if (record == nullptr || record->handle == nullptr)
    {
        if (IsIntegrateOnlyBehavior(services->GetLoadingBehavior(material)))
            services->SetFlags(material, services->GetFlags(material) | kProceduralFlagQueueGeneration);
        QueueMaterial(material);
        return;
    }

    int materialID = material.GetInstanceID();
    if (mode == kSubstanceRebuildModeBudget)
    {
        ForEachMaterialOfArchive(record->handle);
        Mutex::AutoLock lock(m_QueueAMutex);
        for (const SubstanceCommand& command : m_QueueA)
            if (command.type == kSubstanceApplyBaseBudget && SnapshotOf(command)->record == record)
                return;
        if (ProceduralMaterialSnapshot* snapshot = services->CreateSnapshot(material))
            PushToQueueA(MakeSnapshotCommand(kSubstanceApplyBaseBudget, snapshot));
        return;
    }

    Mutex::AutoLock lock(m_QueueAMutex);
    for (const SubstanceCommand& command : m_QueueA)
    {
        if (command.type == kSubstanceGenerate && SnapshotOf(command)->materialID == materialID)
        {
            services->AddPendingGenerations(material, -1);
            return;
        }
    }
    if (ProceduralMaterialSnapshot* snapshot = services->CreateSnapshot(material))
        PushToQueueA(MakeSnapshotCommand(kSubstanceGenerate, snapshot));
}

void SubstanceSystem::QueueMaterial(Object& material)
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    if (services == nullptr || (services->GetFlagByte(material) & kProceduralByteSkip) != 0)
        return;
    SubstanceHandleRecord* record = services->GetHandleRecord(material);
    if (record != nullptr && record->handle != nullptr)
        return;
    int materialID = material.GetInstanceID();
    Mutex::AutoLock lock(m_QueueAMutex);
    for (const SubstanceCommand& command : m_QueueA)
        if (command.type == kSubstanceAddToMaterialList && SnapshotOf(command)->materialID == materialID)
            return;
    if (ProceduralMaterialSnapshot* snapshot = services->CreateSnapshot(material))
    {
        PushToQueueA(MakeSnapshotCommand(kSubstanceAddToMaterialList, snapshot));
        m_ListRequests.fetch_add(1);
    }
}

void SubstanceSystem::ReportError(const char* text, int materialID, uint32_t code)
{
    SubstanceCommand command = MakeCommand(kSubstanceReportError);
    command.payload.values.first = materialID;
    command.payload.values.second = int32_t(code);
    // The caller's text may not outlive the call: the command keeps a copy.
    size_t length = text != nullptr ? std::strlen(text) : 0;
    command.extra.text = static_cast<char*>(ZORVO_MALLOC(kMemSubstance, length + 1));
    if (command.extra.text != nullptr)
    {
        if (length != 0)
            std::memcpy(command.extra.text, text, length);
        command.extra.text[length] = '\0';
    }
    PushUnderProcessingLock(m_QueueC, command);
}

void SubstanceSystem::RegisterMaterialInArchive(SubstanceHandle handle, int materialID)
{
    SubstanceCommand command = MakeCommand(kSubstanceRegisterInArchive);
    command.payload.pointer = handle;
    command.extra.materialID = materialID;
    PushUnderProcessingLock(m_QueueC, command);
}

bool SubstanceSystem::UnregisterMaterialFromArchive(SubstanceHandle handle, int materialID)
{
    Mutex::AutoLock lock(m_ArchiveMutex);
    std::map<SubstanceHandle, std::set<int>>::iterator found = m_ArchiveRegistry.find(handle);
    return found != m_ArchiveRegistry.end() && found->second.erase(materialID) != 0;
}

std::set<int> SubstanceSystem::GetArchiveMaterials(SubstanceHandle handle)
{
    Mutex::AutoLock lock(m_ArchiveMutex);
    std::map<SubstanceHandle, std::set<int>>::iterator found = m_ArchiveRegistry.find(handle);
    return found != m_ArchiveRegistry.end() ? found->second : std::set<int>();
}

void SubstanceSystem::ForEachMaterialOfArchive(SubstanceHandle handle)
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    if (services == nullptr)
        return;
    for (int materialID : GetArchiveMaterials(handle))
        if (Object* material = FindObjectInRegistry(materialID))
            services->ResetForArchive(*material);
}

void SubstanceSystem::RemoveArchive(SubstanceHandleRecord* record)
{
    if (record == nullptr)
        return;
    {
        Mutex::AutoLock lock(m_ArchiveMutex);
        m_ArchiveRegistry.erase(record->handle);
    }
    SubstanceHandleRecord* expected = record;
    m_BudgetOwner.compare_exchange_strong(expected, nullptr);
}

uint64_t SubstanceSystem::BudgetForLevel(int level)
{
    switch (level)
    {
    case 0: return 0x4000000ull;
    case 1: return 0x8000000ull;
    case 2: return 0x10000000ull;
    case 3: return 0;
    default: return 1;
    }
}

void SubstanceSystem::SetMemoryBudget(SubstanceHandleRecord* record, bool escalated, bool raise)
{
    if (record == nullptr)
        return;
    uint8_t settings[kSubstanceSettingsSize];
    std::memset(settings, 0, sizeof(settings));
    for (int processor = 0; processor < 32; ++processor)
        settings[kSubstanceSettingsProcessorTable + size_t(processor)] = processor < m_ProcessorUsage ? 9 : 1;
    if (raise)
        record->escalationCount += 1;
    uint64_t budget;
    if (escalated)
    {
        budget = BudgetForLevel(record->escalationCount);
        if (budget == 1)
            budget = 0x4000000ull;
    }
    else
    {
        budget = BudgetForLevel(record->baseBudgetLevel);
    }
    std::memcpy(settings + kSubstanceSettingsBudget, &budget, sizeof(budget));

    const SubstanceKit* kit = GetSubstanceKit();
    if (kit == nullptr)
        return;
    if (kit->pushSettings(record->handle, 0, settings, nullptr, 0) != 0)
        ErrorString("Failed to set substance memory budget");
    if (!raise && kit->applySettings(record->handle, 0) != 0)
        ErrorString("Failed to update substance memory budget");
}

void SubstanceSystem::SetBudgetOwner(SubstanceHandleRecord* record)
{
    SubstanceHandleRecord* previous = m_BudgetOwner.exchange(nullptr);
    if (previous != nullptr && record != nullptr && previous->handle != record->handle)
        SetMemoryBudget(previous, false, false);
    SetMemoryBudget(record, true, false);
    m_BudgetOwner.store(record);
}

void SubstanceSystem::ReleaseKitHandle(SubstanceHandle handle)
{
    if (CurrentThreadIsMainThread() && m_SwapFlag.load() == 1)
    {
        SubstanceCommand command = MakeCommand(kSubstanceReleaseHandle);
        command.payload.pointer = handle;
        PushToQueueA(command);
        return;
    }
    if (const SubstanceKit* kit = GetSubstanceKit())
        kit->handleRelease(handle);
}

void SubstanceSystem::RegisterAnimatedMaterial(Object& material)
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    if (services == nullptr || (services->GetFlagByte(material) & kProceduralByteAnimated) == 0)
        return;
    int materialID = material.GetInstanceID();
    if (std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), materialID) == m_AnimatedMaterials.end())
        m_AnimatedMaterials.push_back(materialID);
}

void SubstanceSystem::SetCurrentOutputs(const std::map<int, SubstanceTextureData>& outputs)
{
    Mutex::AutoLock lock(m_OutputMutex);
    m_CurrentOutputs = outputs;
}

void SubstanceSystem::SetMaterialInputGuarded(Object& material, const char* input, float value)
{
    ProceduralMaterialServices* services = GetProceduralMaterialServices();
    if (services != nullptr && (services->GetFlagByte(material) & kProceduralByteSkip) == 0)
        services->SetMaterialInput(material, input, value);
}

void SubstanceSystem::RegisterOutput(uint32_t uid, const SubstanceOutputRecord& record)
{
    Mutex::AutoLock lock(m_OutputMutex);
    m_OutputRegistry[uid] = record;
}

void SubstanceSystem::UnregisterOutput(uint32_t uid)
{
    Mutex::AutoLock lock(m_OutputMutex);
    m_OutputRegistry.erase(uid);
}
