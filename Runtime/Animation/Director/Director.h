#pragma once
// Players of playable graphs and the manager that drives them from the player loop: a graph's time
// advances once per frame (or per fixed step), and at seven points of the loop the manager prepares
// the graphs of that phase (walking them from their roots and noticing shape changes) and hands all
// players registered for a phase callback over in one batch.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/ObjectModel/Behaviour.h"

class DirectorPlayer;
struct PlayerGraph;

struct PhaseEntry
{
    PlayerGraph* graph = nullptr;
    DirectorPlayer* player = nullptr;
    int outputPort = 0;
    Playable* root = nullptr;
    uint64_t topologyHash = 0;
};

typedef void (*PhaseCallback)(PhaseEntry* entries, size_t count);
struct PhaseCallbackRequest
{
    PhaseCallback callback;
    int phase;
};
typedef dynamic_array<PhaseCallbackRequest> PhaseCallbackList;

enum DirectorTimeMode
{
    kDirectorTimeFrame0 = 0,
    kDirectorTimeFrame = 1,
    kDirectorTimeUnscaled = 2,
    kDirectorTimeManual = 3,
};

struct PlayerGraph
{
    // What the manager reads and writes every frame comes first, in one cache line.
    PlayerFrameData frameData;
    int timeMode = 0;
    int updatePhase = 2;
    bool registered = false;
    bool destroyRequested = false; // set by Destroy: the player has let go of the graph
    bool unregisterQueued = false; // on the manager's unregister stack (pushed once)
    // The manager left this phase's frame walk to the player's callback (DirectorManager::RunDeferredWalk);
    // the walk found a new shape, kept in deferredTopologyHash until the phase's entry takes it.
    bool walkDeferred = false;
    bool deferredTopologyChanged = false;
    // Taken when the graph joins the manager: its one player's WalksGraphInPhaseCallback.
    bool walksInCallback = false;
    dynamic_array<DirectorPlayer*> players{kMemDirector};
    dynamic_array<Playable*> roots{kMemDirector};
    dynamic_array<uint64_t> topologyHashes{kMemDirector};
    dynamic_array<int> outputPorts{kMemDirector};
    uint64_t deferredTopologyHash = 0;
    void* playerObject = nullptr;
    uint32_t playerObjectHandle = 0;
    AtomicNode unregisterLink;

    void Bind(Playable* root, DirectorPlayer* player, int outputPort, void* scriptObject);
    void Register();
    void Unregister();
    void Destroy();
    void SetTimeMode(int mode);
    void SetUpdatePhase(int phase);
    void AdvanceTime(double dt);
    // The same with the time scale of the frame already looked up (the manager looks it up once per list).
    void AdvanceTime(double dt, float timeScale);
};

class DirectorManager
{
public:
    static constexpr int kPhaseCount = 7;
    static DirectorManager* Get();
    static void Create();
    static void Destroy();

    void AddGraph(PlayerGraph* graph);
    void RemoveGraph(PlayerGraph* graph);
    void RemovePlayer(DirectorPlayer* player);
    void AdvanceFrameTime();
    void AdvanceFixedTime();
    void ProcessPhase(int phase);
    void OnSceneCleanup();
    // Graphs asked to go: removed from the lists at the start of the next phase processing.
    void PushUnregister(PlayerGraph* graph);
    void ProcessUnregisterStack();
    // The frame walk the manager left to the callback of entry's phase (the graph's walkDeferred), run
    // now: the player's callback calls it for each of its entries before the entry's own work and
    // before any script can run. Does nothing for an entry whose walk has run.
    void RunDeferredWalk(const PhaseEntry& entry);
    // RunDeferredWalk in parts, for a callback that runs its entries' walks in jobs: WalkOnWorker is
    // the walk alone (it touches only the entry's graph and its playables, so walks of different
    // graphs may run at once), answering kWorkerWalk* bits; then, on the calling thread before
    // anything else of the phase runs, FinishWorkerWalks takes the counts of all of them. An entry
    // whose walk found a new shape hears OnTopologyChanged through ReportTopologyChange: in entry
    // order on the calling thread, or in the job right after its walk when the player's reaction
    // touches only its own graph.
    static constexpr uint8_t kWorkerWalkRan = 1;
    static constexpr uint8_t kWorkerWalkChanged = 2;      // a new shape: ReportTopologyChange is due
    static constexpr uint8_t kWorkerWalkFirstChange = 4;  // ... the graph's first of this phase
    static constexpr uint8_t kWorkerWalkRunsScript = 8;
    static uint8_t WalkOnWorker(const PhaseEntry& entry);
    void FinishWorkerWalks(size_t walks, size_t firstChanges, bool runsScript);
    static void ReportTopologyChange(const PhaseEntry& entry);
    // Whether a walk left to a callback of the phase being processed has not run yet.
    bool HasDeferredWalks() const { return m_DeferredWalks != 0; }

    const dynamic_array<PlayerGraph*>& GetFrameTimeGraphs() const { return m_FrameTimeGraphs; }
    const dynamic_array<PlayerGraph*>& GetFixedTimeGraphs() const { return m_FixedTimeGraphs; }
    const dynamic_array<PhaseEntry>& GetSerialList(int phase) const { return m_SerialLists[phase]; }
    size_t GetCallbackGroupCount(int phase) const { return m_CallbackGroups[phase].size(); }
    const dynamic_array<PhaseEntry>& GetCallbackEntries(int phase, size_t group) const { return m_CallbackGroups[phase][group].entries; }

private:
    struct CallbackGroup
    {
        PhaseCallback callback = nullptr;
        dynamic_array<PhaseEntry> entries{kMemDirector};
    };
    // A group entry added while a callback runs, added once it has returned.
    struct PendingGroupEntry
    {
        int phase;
        PhaseCallback callback;
        PhaseEntry entry;
    };
    DirectorManager();
    void AddToGroup(int phase, PhaseCallback callback, const PhaseEntry& entry);
    // After a callback: entries marked gone leave their groups, the pending ones join them.
    void ApplyDeferredGroupEdits();
    ~DirectorManager();
    // The entry's frame walk; false when it met a playable that runs script.
    bool CheckTopology(PhaseEntry& entry, bool noScripts);
    // The walk of CheckTopology against the given hash (updated on a change, when it answers true).
    static bool WalkAndCompare(const PhaseEntry& entry, uint64_t& topologyHash, bool noScripts, bool& runsScript);
    void AdvanceList(dynamic_array<PlayerGraph*>& graphs, float dt, float unscaledDt);

    dynamic_array<PhaseEntry> m_ParallelLists[kPhaseCount];
    dynamic_array<PhaseEntry> m_SerialLists[kPhaseCount];
    std::vector<CallbackGroup> m_CallbackGroups[kPhaseCount];
    dynamic_array<PlayerGraph*> m_FrameTimeGraphs{kMemDirector};
    dynamic_array<PlayerGraph*> m_FixedTimeGraphs{kMemDirector};
    // Callbacks get their group's own entries: while one runs, a graph removed only marks its
    // entries gone (graph and player null) and a graph added waits in the pending list.
    int m_CallbackDepth = 0;
    // Per phase: whether the last run's walks met no playable that runs script, and the script
    // connection count they saw.
    bool m_PhaseWalksScriptFree[kPhaseCount] = {};
    uint32_t m_PhaseScriptConnections[kPhaseCount] = {};
    bool m_GroupsHoldGoneEntries = false;
    // The phase being processed, and how many of its walks were left to its callback and have not
    // run, or found a new shape that their list entry has not taken yet.
    int m_CurrentPhase = -1;
    size_t m_DeferredWalks = 0;
    size_t m_DeferredChanges = 0;
    dynamic_array<PendingGroupEntry> m_PendingGroupEntries{kMemDirector};
    AtomicStack* m_UnregisterStack;
    float m_DeltaTime = 0;
    float m_UnscaledDeltaTime = 0;
    float m_FixedDeltaTime = 0;
};

// The player-loop hooks of the manager.
void InstallDirectorHooks();
void RemoveDirectorHooks();

class DirectorPlayer : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(DirectorPlayer, Behaviour, ClassID_DirectorPlayer)
    ~DirectorPlayer() override;

    void CleanupBeforeDestroy() override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    virtual void CollectPhaseCallbacks(PhaseCallbackList& callbacks);
    virtual void OnTopologyChanged(PlayerFrameData& frame, Playable* root, int outputPort);
    virtual void DirectorReserved() {}
    virtual int GetTimeMode() const { return kDirectorTimeFrame; }
    virtual void ApplyUpdatePhase();
    // Whether the player's callback in its graph's own phase runs the graph's frame walk itself
    // (DirectorManager::RunDeferredWalk) when the manager leaves it to it: a phase without script
    // playables whose only callback is the player's.
    virtual bool WalksGraphInPhaseCallback() const { return false; }

    void SetTime(double time);
    double GetTime() const;
    void Play(Playable* root, void* scriptObject);
    void Stop();
    PlayerGraph* GetGraph() const { return m_Graph; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    PlayerGraph* m_Graph;
};

void RegisterDirectorClasses();
