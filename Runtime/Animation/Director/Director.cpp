#include "Runtime/Animation/Director/Director.h"

#include <algorithm>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Utilities/Log.h"

namespace
{
DirectorManager* gDirectorManager = nullptr;

template<class T, class Pred>
void RemoveSwapIf(dynamic_array<T>& array, Pred pred)
{
    for (size_t i = 0; i < array.size();)
    {
        if (pred(array[i]))
        {
            array[i] = array.back();
            array.pop_back();
        }
        else
            ++i;
    }
}

float TimeScaleNow()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetTimeScale() : 1.0f;
}

void HookBeginFrame()
{
    if (DirectorManager* m = DirectorManager::Get())
        m->AdvanceFrameTime();
}
void HookFixedBegin()
{
    if (DirectorManager* m = DirectorManager::Get())
        m->AdvanceFixedTime();
}
template<int Phase>
void HookPhase()
{
    if (DirectorManager* m = DirectorManager::Get())
        m->ProcessPhase(Phase);
}

// The time advance touches one scattered graph after another: each is asked for some ahead.
constexpr size_t kPrefetchAhead = 8;

// The base player's phase-2 pass: every playable's ProcessFrame.
void ProcessFrameCallback(PhaseEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        PhaseEntry& e = entries[i];
        // A graph its player has let go of (stopped, played again or destroyed since the phase
        // began) is destroyed with the next unregistering: not processed.
        if (e.graph == nullptr || e.player == nullptr || e.graph->destroyRequested)
            continue;
        ProcessFrameWalk(e.root, e.graph->frameData, nullptr);
    }
}
} // namespace

// ---- PlayerGraph ---------------------------------------------------------------------------------

void PlayerGraph::Bind(Playable* root, DirectorPlayer* player, int outputPort, void* scriptObject)
{
    if (root == nullptr)
    {
        ErrorString("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        ErrorString("The player you are trying to bind is null.");
        return;
    }
    Playable::Connect(root, PlayerMark(), -1, -1);
    players.push_back(player);
    outputPorts.push_back(outputPort >= 0 ? outputPort : root->GetOutputCount() - 1);
    roots.push_back(root);
    frameData.frameCount = 0;
    playerObject = scriptObject;
    bool native = true;
    bool runsScript = false;
    topologyHashes.push_back(PrepareFrameWalk(root, frameData, native, &runsScript));
    if (runsScript)
        Playable::NoteScriptConnection();
    frameData.allNative = native;
}

void PlayerGraph::Register()
{
    if (registered)
        return;
    if (timeMode != kDirectorTimeManual)
        if (DirectorManager* manager = DirectorManager::Get())
            manager->AddGraph(this);
    registered = true;
}

void PlayerGraph::Unregister()
{
    if (!registered)
        return;
    registered = false;
    if (DirectorManager* manager = DirectorManager::Get())
        manager->PushUnregister(this);
}

void PlayerGraph::Destroy()
{
    destroyRequested = true;
    playerObjectHandle = 0;
    playerObject = nullptr;
    if (registered)
        Unregister();
    else if (DirectorManager* manager = DirectorManager::Get())
        manager->PushUnregister(this);
    else
        delete this;
}

void PlayerGraph::SetTimeMode(int mode)
{
    if (mode == kDirectorTimeManual)
        if (DirectorManager* manager = DirectorManager::Get())
            manager->RemoveGraph(this);
    timeMode = mode;
}

void PlayerGraph::SetUpdatePhase(int phase)
{
    if (!registered)
        updatePhase = phase;
}

void PlayerGraph::AdvanceTime(double dt) { AdvanceTime(dt, TimeScaleNow()); }

void PlayerGraph::AdvanceTime(double dt, float timeScale)
{
    frameData.flags = 0;
    frameData.timeScale = timeScale;
    ++frameData.frameCount;
    frameData.previousTime = frameData.time;
    frameData.time = frameData.time + dt;
}

// ---- DirectorManager -----------------------------------------------------------------------------

DirectorManager* DirectorManager::Get() { return gDirectorManager; }

void DirectorManager::Create()
{
    if (gDirectorManager == nullptr)
        gDirectorManager = new DirectorManager();
}

void DirectorManager::Destroy()
{
    if (gDirectorManager == nullptr)
        return;
    gDirectorManager->ProcessUnregisterStack();
    gDirectorManager->OnSceneCleanup();
    delete gDirectorManager;
    gDirectorManager = nullptr;
}

DirectorManager::DirectorManager() : m_UnregisterStack(CreateAtomicStack())
{
    for (int p = 0; p < kPhaseCount; ++p)
    {
        m_ParallelLists[p].set_memory_label(kMemDirector);
        m_SerialLists[p].set_memory_label(kMemDirector);
    }
}

DirectorManager::~DirectorManager() { DestroyAtomicStack(m_UnregisterStack); }

void DirectorManager::AddGraph(PlayerGraph* graph)
{
    const int phase = std::clamp(graph->updatePhase, 0, kPhaseCount - 1);
    (phase == 0 ? m_FixedTimeGraphs : m_FrameTimeGraphs).push_back(graph);
    graph->walkDeferred = false;
    graph->deferredTopologyChanged = false;
    graph->walksInCallback = graph->players.size() == 1 && graph->players[0] != nullptr && graph->players[0]->WalksGraphInPhaseCallback();
    for (size_t j = 0; j < graph->players.size(); ++j)
    {
        PhaseEntry entry;
        entry.graph = graph;
        entry.player = graph->players[j];
        entry.outputPort = graph->outputPorts[j];
        entry.root = graph->roots[j];
        entry.topologyHash = graph->topologyHashes[j];
        (graph->frameData.allNative ? m_ParallelLists[phase] : m_SerialLists[phase]).push_back(entry);
        PhaseCallbackList requests(kMemTempAlloc);
        entry.player->CollectPhaseCallbacks(requests);
        for (const PhaseCallbackRequest& request : requests)
        {
            if (request.phase < 0 || request.phase >= kPhaseCount)
                continue;
            if (m_CallbackDepth > 0)
                m_PendingGroupEntries.push_back(PendingGroupEntry{request.phase, request.callback, entry});
            else
                AddToGroup(request.phase, request.callback, entry);
        }
    }
}

void DirectorManager::AddToGroup(int phase, PhaseCallback callback, const PhaseEntry& entry)
{
    std::vector<CallbackGroup>& groups = m_CallbackGroups[phase];
    auto it = std::find_if(groups.begin(), groups.end(), [&](const CallbackGroup& g) { return g.callback == callback; });
    if (it == groups.end())
    {
        groups.emplace_back();
        groups.back().callback = callback;
        it = groups.end() - 1;
    }
    it->entries.push_back(entry);
}

void DirectorManager::ApplyDeferredGroupEdits()
{
    if (m_GroupsHoldGoneEntries)
    {
        m_GroupsHoldGoneEntries = false;
        for (int p = 0; p < kPhaseCount; ++p)
            for (CallbackGroup& group : m_CallbackGroups[p])
                RemoveSwapIf(group.entries, [](const PhaseEntry& e) { return e.graph == nullptr; });
    }
    if (!m_PendingGroupEntries.empty())
    {
        const dynamic_array<PendingGroupEntry> pending = m_PendingGroupEntries.take_contents();
        for (const PendingGroupEntry& p : pending)
            AddToGroup(p.phase, p.callback, p.entry);
    }
}

void DirectorManager::RemoveGraph(PlayerGraph* graph)
{
    const size_t before = m_FrameTimeGraphs.size() + m_FixedTimeGraphs.size();
    RemoveSwapIf(m_FrameTimeGraphs, [&](PlayerGraph* g) { return g == graph; });
    RemoveSwapIf(m_FixedTimeGraphs, [&](PlayerGraph* g) { return g == graph; });
    if (m_FrameTimeGraphs.size() + m_FixedTimeGraphs.size() == before)
        return;
    // A walk left to a callback that will not reach it any more.
    if (graph->walkDeferred && m_DeferredWalks > 0)
        --m_DeferredWalks;
    graph->walkDeferred = false;
    graph->deferredTopologyChanged = false;
    const int phase = std::clamp(graph->updatePhase, 0, kPhaseCount - 1);
    auto names = [&](const PhaseEntry& e) { return e.graph == graph; };
    RemoveSwapIf(m_ParallelLists[phase], names);
    RemoveSwapIf(m_SerialLists[phase], names);
    RemoveSwapIf(m_PendingGroupEntries, [&](const PendingGroupEntry& p) { return p.entry.graph == graph; });
    for (int p = 0; p < kPhaseCount; ++p)
        for (CallbackGroup& group : m_CallbackGroups[p])
        {
            if (m_CallbackDepth == 0)
            {
                RemoveSwapIf(group.entries, names);
                continue;
            }
            // A callback may be walking these entries: they stay in place, marked gone.
            for (PhaseEntry& e : group.entries)
                if (e.graph == graph)
                {
                    e.graph = nullptr;
                    e.player = nullptr;
                    m_GroupsHoldGoneEntries = true;
                }
        }
}

void DirectorManager::RemovePlayer(DirectorPlayer* player)
{
    dynamic_array<PlayerGraph*> single(kMemTempAlloc);
    for (PlayerGraph* graph : m_FrameTimeGraphs)
        if (std::find(graph->players.begin(), graph->players.end(), player) != graph->players.end() && graph->players.size() == 1)
            single.push_back(graph);
    for (PlayerGraph* graph : single)
        RemoveGraph(graph);
}

void DirectorManager::AdvanceList(dynamic_array<PlayerGraph*>& graphs, float dt, float unscaledDt)
{
    const float timeScale = TimeScaleNow();
    for (size_t i = 0; i < graphs.size(); ++i)
    {
        if (i + kPrefetchAhead < graphs.size())
            PrefetchLine(graphs[i + kPrefetchAhead]);
        PlayerGraph* graph = graphs[i];
        const int mode = graph->timeMode;
        graph->AdvanceTime(mode == 0 || mode == 1 ? dt : (mode == 2 ? unscaledDt : 0.0f), timeScale);
    }
}

void DirectorManager::AdvanceFrameTime()
{
    PlayableNodePool::Get().Refill();
    if (m_FrameTimeGraphs.empty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    m_DeltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const float scale = time != nullptr ? time->GetTimeScale() : 1.0f;
    m_UnscaledDeltaTime = scale > 0 ? m_DeltaTime / scale : (time != nullptr ? float(time->GetRealtimeDelta()) : 0.0f);
    AdvanceList(m_FrameTimeGraphs, m_DeltaTime, m_UnscaledDeltaTime);
}

void DirectorManager::AdvanceFixedTime()
{
    if (m_FixedTimeGraphs.empty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    m_FixedDeltaTime = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    AdvanceList(m_FixedTimeGraphs, m_FixedDeltaTime, m_FixedDeltaTime);
}

void DirectorManager::PushUnregister(PlayerGraph* graph)
{
    // A graph unregistered and then destroyed before the next phase is on the stack already.
    if (graph->unregisterQueued)
        return;
    graph->unregisterQueued = true;
    graph->unregisterLink.SetData(0, graph);
    m_UnregisterStack->Push(&graph->unregisterLink);
}

void DirectorManager::ProcessUnregisterStack()
{
    while (AtomicNode* link = m_UnregisterStack->Pop())
    {
        PlayerGraph* graph = static_cast<PlayerGraph*>(link->GetData(0));
        graph->unregisterQueued = false;
        RemoveGraph(graph);
        if (graph->destroyRequested)
            delete graph;
    }
}

bool DirectorManager::WalkAndCompare(const PhaseEntry& entry, uint64_t& topologyHash, bool noScripts, bool& runsScript)
{
    bool native = true;
    PlayerFrameData& frame = entry.graph->frameData;
    runsScript = false;
    if (noScripts)
        frame.flags |= kPlayerFrameNoScripts;
    const uint64_t hash = PrepareFrameWalk(entry.root, frame, native, &runsScript);
    frame.flags &= ~kPlayerFrameNoScripts;
    if (hash == topologyHash)
        return false;
    frame.flags |= kPlayerFrameTopologyChanged;
    topologyHash = hash;
    return true;
}

bool DirectorManager::CheckTopology(PhaseEntry& entry, bool noScripts)
{
    if (entry.graph == nullptr)
        return true;
    bool runsScript = false;
    if (WalkAndCompare(entry, entry.topologyHash, noScripts, runsScript) && entry.player != nullptr)
        entry.player->OnTopologyChanged(entry.graph->frameData, entry.root, entry.outputPort);
    return !runsScript;
}

void DirectorManager::RunDeferredWalk(const PhaseEntry& entry)
{
    const uint8_t walk = WalkOnWorker(entry);
    if (walk == 0)
        return;
    FinishWorkerWalks(1, (walk & kWorkerWalkFirstChange) != 0 ? 1 : 0, (walk & kWorkerWalkRunsScript) != 0);
    if ((walk & kWorkerWalkChanged) != 0)
        ReportTopologyChange(entry);
}

uint8_t DirectorManager::WalkOnWorker(const PhaseEntry& entry)
{
    PlayerGraph* graph = entry.graph;
    if (graph == nullptr || !graph->walkDeferred)
        return 0;
    graph->walkDeferred = false;
    // Walks are left to a callback only when the phase met no playable that runs script.
    bool runsScript = false;
    uint8_t walk = kWorkerWalkRan;
    if (WalkAndCompare(entry, graph->deferredTopologyHash, true, runsScript))
    {
        walk |= kWorkerWalkChanged;
        if (!graph->deferredTopologyChanged)
            walk |= kWorkerWalkFirstChange;
        graph->deferredTopologyChanged = true;
    }
    if (runsScript)
        walk |= kWorkerWalkRunsScript;
    return walk;
}

void DirectorManager::FinishWorkerWalks(size_t walks, size_t firstChanges, bool runsScript)
{
    m_DeferredWalks -= std::min(walks, m_DeferredWalks);
    m_DeferredChanges += firstChanges;
    if (runsScript && m_CurrentPhase >= 0)
        m_PhaseWalksScriptFree[m_CurrentPhase] = false;
}

void DirectorManager::ReportTopologyChange(const PhaseEntry& entry)
{
    if (entry.player != nullptr && entry.graph != nullptr)
        entry.player->OnTopologyChanged(entry.graph->frameData, entry.root, entry.outputPort);
}

void DirectorManager::ProcessPhase(int phase)
{
    if (phase < 0 || phase >= kPhaseCount)
        return;
    ProcessUnregisterStack();
    // Without a playable that runs script in this phase's graphs (none met by the last run's walks,
    // none connected or played since), no script runs before the phase's player passes.
    const uint32_t scriptConnections = Playable::GetScriptConnectionCount();
    const bool noScripts = m_PhaseWalksScriptFree[phase] && m_PhaseScriptConnections[phase] == scriptConnections;
    m_PhaseScriptConnections[phase] = scriptConnections;
    bool scriptFree = true;
    // With no script in the phase's walks and one callback, the walks of the graphs whose player's
    // callback runs them itself are left to it: each just before that graph's own work, while the
    // graph's records are in the cache. No script runs between the walks and the callback either way.
    size_t callbacks = 0;
    for (const CallbackGroup& group : m_CallbackGroups[phase])
        callbacks += group.entries.empty() ? 0 : 1;
    const bool deferWalks = noScripts && callbacks == 1;
    for (dynamic_array<PhaseEntry>* list : {&m_ParallelLists[phase], &m_SerialLists[phase]})
        for (size_t i = 0; i < list->size(); ++i)
        {
            PhaseEntry& entry = (*list)[i];
            if (deferWalks && entry.graph != nullptr && entry.graph->walksInCallback && entry.player != nullptr)
            {
                entry.graph->walkDeferred = true;
                entry.graph->deferredTopologyChanged = false;
                entry.graph->deferredTopologyHash = entry.topologyHash;
                ++m_DeferredWalks;
                continue;
            }
            scriptFree = CheckTopology(entry, noScripts) && scriptFree;
        }
    m_PhaseWalksScriptFree[phase] = scriptFree;
    m_CurrentPhase = phase;
    // Each group's callback walks the group's entries themselves; what it removes or adds meanwhile
    // is applied once it returns (see RemoveGraph and AddGraph).
    for (size_t g = 0; g < m_CallbackGroups[phase].size(); ++g)
    {
        CallbackGroup& group = m_CallbackGroups[phase][g];
        if (group.entries.empty())
            continue;
        ++m_CallbackDepth;
        group.callback(group.entries.data(), group.entries.size());
        if (--m_CallbackDepth == 0)
            ApplyDeferredGroupEdits();
    }
    // Walks a callback did not run (its entry was gone) run now; new shapes reach their entries.
    if (m_DeferredWalks != 0 || m_DeferredChanges != 0)
        for (dynamic_array<PhaseEntry>* list : {&m_ParallelLists[phase], &m_SerialLists[phase]})
            for (PhaseEntry& entry : *list)
            {
                if (entry.graph == nullptr)
                    continue;
                RunDeferredWalk(entry);
                if (entry.graph->deferredTopologyChanged)
                {
                    entry.topologyHash = entry.graph->deferredTopologyHash;
                    entry.graph->deferredTopologyChanged = false;
                }
            }
    m_DeferredWalks = 0;
    m_DeferredChanges = 0;
    m_CurrentPhase = -1;
}

void DirectorManager::OnSceneCleanup() {}

void InstallDirectorHooks()
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.directorBeginFrame = &HookBeginFrame;
    hooks.directorFixedBegin = &HookFixedBegin;
    hooks.directorStage0 = &HookPhase<0>;
    hooks.directorStage1 = &HookPhase<1>;
    hooks.directorStage2 = &HookPhase<2>;
    hooks.directorStage3 = &HookPhase<3>;
    hooks.directorStage4 = &HookPhase<4>;
    hooks.directorStage5 = &HookPhase<5>;
    hooks.directorStage6 = &HookPhase<6>;
}

void RemoveDirectorHooks()
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.directorBeginFrame != &HookBeginFrame)
        return;
    hooks.directorBeginFrame = nullptr;
    hooks.directorFixedBegin = nullptr;
    hooks.directorStage0 = hooks.directorStage1 = hooks.directorStage2 = hooks.directorStage3 = nullptr;
    hooks.directorStage4 = hooks.directorStage5 = hooks.directorStage6 = nullptr;
}

// ---- DirectorPlayer ------------------------------------------------------------------------------

DirectorPlayer::DirectorPlayer(int memLabel) : Behaviour(memLabel), m_Graph(nullptr) {}

DirectorPlayer::~DirectorPlayer()
{
    if (m_Graph != nullptr)
        m_Graph->Destroy();
}

template<class TransferFunction>
void DirectorPlayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(DirectorPlayer)

void DirectorPlayer::CleanupBeforeDestroy()
{
    if (DirectorManager* manager = DirectorManager::Get())
        manager->RemovePlayer(this);
    if (m_Graph != nullptr)
    {
        m_Graph->Destroy();
        m_Graph = nullptr;
    }
    Behaviour::CleanupBeforeDestroy();
}

void DirectorPlayer::CollectPhaseCallbacks(PhaseCallbackList& callbacks) { callbacks.push_back({&ProcessFrameCallback, 2}); }

void DirectorPlayer::OnTopologyChanged(PlayerFrameData&, Playable*, int) {}

void DirectorPlayer::ApplyUpdatePhase()
{
    if (m_Graph != nullptr)
        m_Graph->SetUpdatePhase(2);
}

void DirectorPlayer::SetTime(double time)
{
    if (m_Graph != nullptr)
        m_Graph->frameData.time = time;
}

double DirectorPlayer::GetTime() const { return m_Graph != nullptr ? m_Graph->frameData.time : 0.0; }

void DirectorPlayer::Play(Playable* root, void* scriptObject)
{
    Stop();
    m_Graph = new PlayerGraph();
    m_Graph->SetTimeMode(GetTimeMode());
    ApplyUpdatePhase();
    m_Graph->Bind(root, this, -1, scriptObject);
    m_Graph->Register();
}

void DirectorPlayer::Stop()
{
    if (m_Graph == nullptr)
        return;
    m_Graph->Destroy();
    m_Graph = nullptr;
}

void DirectorPlayer::InitializeClass()
{
    DirectorManager::Create();
    InstallDirectorHooks();
}

void DirectorPlayer::CleanupClass()
{
    RemoveDirectorHooks();
    DirectorManager::Destroy();
}

void RegisterDirectorClasses()
{
    SetClassImplementation(ClassID_DirectorPlayer, nullptr, int(sizeof(DirectorPlayer)), &DirectorPlayer::InitializeClass, nullptr,
                           &DirectorPlayer::CleanupClass);
}
