#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "Runtime/Animation/Director/Director.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Animation/AnimationTestClock.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A playable that counts what the walks ask of it.
class CountingPlayable : public Playable
{
public:
    void PrepareFrame(const PlayerFrameData&) override { ++prepared; }
    void ProcessFrame(const PlayerFrameData&, void*) override { ++processed; }
    int prepared = 0;
    int processed = 0;
};

// A player that counts shape changes and asks for the base pass in phase 2 and its own in phase 4.
class CountingDirectorPlayer : public DirectorPlayer
{
    DECLARE_OBJECT_CLASS(CountingDirectorPlayer, DirectorPlayer, 41)
public:
    explicit CountingDirectorPlayer(int memLabel) : DirectorPlayer(memLabel) {}
    void CollectPhaseCallbacks(PhaseCallbackList& callbacks) override
    {
        DirectorPlayer::CollectPhaseCallbacks(callbacks);
        callbacks.push_back({&PhaseFour, 4});
        if (walksInCallback)
            callbacks.push_back({&PhaseThree, 3});
        if (otherPhaseThree)
            callbacks.push_back({&OtherPhaseThree, 3});
    }
    static void OtherPhaseThree(PhaseEntry*, size_t) {}
    bool otherPhaseThree = false;
    bool WalksGraphInPhaseCallback() const override { return walksInCallback; }
    static void PhaseThree(PhaseEntry* entries, size_t count)
    {
        if (phaseThreeHook != nullptr)
            phaseThreeHook(entries, count);
    }
    bool walksInCallback = false;
    static void (*phaseThreeHook)(PhaseEntry* entries, size_t count);
    void OnTopologyChanged(PlayerFrameData&, Playable*, int) override { ++topologyChanges; }
    int GetTimeMode() const override { return timeMode; }
    void ApplyUpdatePhase() override
    {
        if (m_Graph != nullptr)
            m_Graph->SetUpdatePhase(updatePhase);
    }
    static void PhaseFour(PhaseEntry* entries, size_t count)
    {
        phaseFourEntries += int(count);
        if (phaseFourHook != nullptr)
            phaseFourHook(entries, count);
    }

    int topologyChanges = 0;
    int timeMode = kDirectorTimeFrame;
    int updatePhase = 2;
    static int phaseFourEntries;
    static void (*phaseFourHook)(PhaseEntry* entries, size_t count);
};
int CountingDirectorPlayer::phaseFourEntries = 0;
void (*CountingDirectorPlayer::phaseFourHook)(PhaseEntry*, size_t) = nullptr;
void (*CountingDirectorPlayer::phaseThreeHook)(PhaseEntry*, size_t) = nullptr;
IMPLEMENT_OBJECT_CLASS(CountingDirectorPlayer)

CountingDirectorPlayer* NewPlayer()
{
    return static_cast<CountingDirectorPlayer*>(ProduceObject(CountingDirectorPlayer::kClassID, 0, kMemBaseObject, 0));
}

// A playable that, while it is processed, stops another player or has it play its root again.
class StoppingPlayable : public CountingPlayable
{
public:
    void ProcessFrame(const PlayerFrameData& frame, void* data) override
    {
        CountingPlayable::ProcessFrame(frame, data);
        if (target == nullptr)
            return;
        if (replayRoot != nullptr)
            target->Play(replayRoot, nullptr);
        else
            target->Stop();
        target = nullptr;
    }
    DirectorPlayer* target = nullptr;
    Playable* replayRoot = nullptr;
};
// A playable that notes, at each PrepareFrame, whether the walk said no playable of its phase runs script.
class PhaseFlagPlayable : public CountingPlayable
{
public:
    void PrepareFrame(const PlayerFrameData& frame) override
    {
        CountingPlayable::PrepareFrame(frame);
        noScripts.push_back((frame.flags & kPlayerFrameNoScripts) != 0);
    }
    std::vector<bool> noScripts;
};

// Stands for a playable a script class implements.
class ScriptStandInPlayable : public CountingPlayable
{
public:
    ScriptStandInPlayable() { m_ScriptClassIndex = 0; }
};
} // namespace

void RegisterDirectorTestClasses()
{
    SetClassImplementation(CountingDirectorPlayer::kClassID, &CountingDirectorPlayer::ProduceInstance, int(sizeof(CountingDirectorPlayer)));
}

TEST(Playable, PortsGrowThroughTheSizeClassesAndConnectionsAreChecked)
{
    PlayableNodePool& pool = PlayableNodePool::Get();
    Playable mixer;
    EXPECT_EQ(mixer.GetSizeClass(), 0);
    std::vector<Playable*> inputs;
    for (int i = 0; i < 40; ++i)
    {
        inputs.push_back(new Playable());
        ASSERT_TRUE(Playable::Connect(inputs.back(), &mixer, 0, -1));
    }
    EXPECT_EQ(mixer.GetInputCount(), 40);
    EXPECT_GE(mixer.GetSizeClass(), 3); // 4 << 3 = 32 ports were too few
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(mixer.GetInput(i), inputs[size_t(i)]);
    EXPECT_FLOAT_EQ(mixer.GetInputWeight(5), 1.0f);
    mixer.SetInputWeight(5, 0.25f);
    mixer.SetInputWeight(5, -1.0f); // refused
    mixer.SetInputWeight(99, 0.5f); // no such port
    EXPECT_FLOAT_EQ(mixer.GetInputWeight(5), 0.25f);
    EXPECT_FLOAT_EQ(mixer.GetInputWeight(99), -1.0f);

    LogCapture log;
    // An output that feeds something already is not taken over.
    Playable other;
    EXPECT_FALSE(Playable::Connect(inputs[0], &other, 0, -1));
    EXPECT_TRUE(log.ContainsSubstring("Cannot connect output 0, it is already connected"));
    mixer.Disconnect(0);
    EXPECT_EQ(mixer.GetInput(0), nullptr);
    EXPECT_EQ(inputs[0]->GetOutput(0), nullptr);
    mixer.Disconnect(77);
    EXPECT_TRUE(log.Contains("Attempt to disconnect invalid input (77)"));
    EXPECT_FALSE(mixer.SetInputConnection(inputs[1], 77));

    for (Playable* p : inputs)
        delete p;
    // Every node taken went back to its pool.
    for (int k = 0; k < PlayableNodePool::kSizeClassCount; ++k)
        EXPECT_EQ(pool.InUseCount(k), k == 0 || k == mixer.GetSizeClass() ? 1 : 0) << k; // other, mixer
}

TEST(Playable, TheTopologyHashChangesExactlyWithTheShape)
{
    // Random edits of a graph of twelve playables; the hash of every shape seen is remembered, and a
    // hash comes back only when its shape does.
    std::vector<Playable*> nodes;
    for (int i = 0; i < 12; ++i)
        nodes.push_back(new Playable());
    Playable* root = nodes[0];
    for (int i = 0; i < 4; ++i)
        root->SetInputConnection(nullptr, -1);
    auto shape = [&] {
        // The edges reachable from the root, by node index.
        std::set<std::vector<int>> edges;
        std::vector<Playable*> stack = {root};
        std::set<Playable*> seen;
        while (!stack.empty())
        {
            Playable* p = stack.back();
            stack.pop_back();
            if (!seen.insert(p).second)
                continue;
            for (int i = 0; i < p->GetInputCount(); ++i)
            {
                Playable* in = p->GetInput(i);
                const int from = int(std::find(nodes.begin(), nodes.end(), p) - nodes.begin());
                const int to = in != nullptr ? int(std::find(nodes.begin(), nodes.end(), in) - nodes.begin()) : -1;
                edges.insert({from, i, to});
                if (in != nullptr)
                    stack.push_back(in);
            }
        }
        return edges;
    };
    std::mt19937 random(46);
    std::vector<std::pair<std::set<std::vector<int>>, uint64_t>> seen;
    for (int step = 0; step < 400; ++step)
    {
        // A node of index i only feeds nodes of smaller index: no cycles.
        const int parent = int(random() % 11);
        Playable* p = nodes[size_t(parent)];
        if (p->GetInputCount() < 3 || random() % 3 == 0)
            p->SetInputConnection(nullptr, -1);
        const int port = int(random() % uint32_t(p->GetInputCount()));
        Playable* child = random() % 4 == 0 ? nullptr : nodes[size_t(parent + 1 + int(random() % uint32_t(11 - parent)))];
        p->SetInputConnection(child, port);
        const uint64_t hash = ComputeTopologyHash(root);
        const std::set<std::vector<int>> now = shape();
        for (const auto& [earlier, earlierHash] : seen)
            EXPECT_EQ(earlier == now, earlierHash == hash) << "step " << step;
        seen.emplace_back(now, hash);
    }
    // Input ports are not cleared by the edits above: empty them before the nodes go.
    for (Playable* p : nodes)
        delete p;
}

TEST(Director, PlayersRunTheirPhasesAndNoticeShapeChanges)
{
    DirectorManager* manager = DirectorManager::Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().directorStage2, nullptr);
    CountingDirectorPlayer::phaseFourEntries = 0;

    CountingPlayable root, leaf, late;
    ASSERT_TRUE(Playable::Connect(&leaf, &root, 0, -1));
    CountingDirectorPlayer* player = NewPlayer();
    ASSERT_NE(player, nullptr);
    player->Play(&root, nullptr);
    ASSERT_NE(player->GetGraph(), nullptr);
    EXPECT_EQ(manager->GetFrameTimeGraphs().size(), 1u);

    GetPlayerLoopCallbacks().directorBeginFrame();
    EXPECT_EQ(player->GetGraph()->frameData.frameCount, 1u);
    for (int phase = 0; phase < DirectorManager::kPhaseCount; ++phase)
        manager->ProcessPhase(phase);
    EXPECT_EQ(root.processed, 1);
    EXPECT_EQ(leaf.processed, 1);
    EXPECT_EQ(CountingDirectorPlayer::phaseFourEntries, 1);
    EXPECT_EQ(player->topologyChanges, 0);

    // A new input is a new shape, noticed once; a weight of zero skips the leaf in the walks.
    ASSERT_TRUE(Playable::Connect(&late, &root, 0, -1));
    root.SetInputWeight(0, 0);
    leaf.OnSetPlayState(0);
    manager->ProcessPhase(2);
    manager->ProcessPhase(2);
    EXPECT_EQ(player->topologyChanges, 1);
    EXPECT_EQ(leaf.processed, 1);
    EXPECT_EQ(late.processed, 2);

    // Stop, then destroy: the graph leaves the lists once, at the next phase.
    player->Stop();
    EXPECT_EQ(player->GetGraph(), nullptr);
    manager->ProcessPhase(2);
    EXPECT_EQ(manager->GetFrameTimeGraphs().size(), 0u);
    EXPECT_EQ(root.processed, 3);
    player->Play(&root, nullptr);
    PlayerGraph* graph = player->GetGraph();
    graph->Unregister();
    DestroyObjectChecked(player); // destroys the graph it was unregistering
    manager->ProcessPhase(2);
    EXPECT_EQ(manager->GetFrameTimeGraphs().size(), 0u);
    EXPECT_EQ(root.processed, 3);
    // The root's output still names the last player; empty it for the next repeat.
    root.SetOutputConnection(nullptr, 0);
}

TEST(Director, GraphTimeFollowsTheTimeModeAndThePhase)
{
    TimeManager& time = GetTimeManager();
    time.SetTimeScale(0.5f);
    AnimationTestRun(0.02); // a frame at half speed
    const double scaled = time.GetDeltaTime(), fixed = time.GetFixedDeltaTime();
    ASSERT_GT(scaled, 0);
    struct Case
    {
        int timeMode, phase;
        double afterFrame, afterFixedStep;
    } cases[] = {
        {kDirectorTimeFrame, 2, scaled, scaled},             // game time, once per frame
        {kDirectorTimeUnscaled, 2, scaled * 2, scaled * 2}, // unscaled time
        {kDirectorTimeFrame, 0, 0, fixed},                   // fixed steps only
        {kDirectorTimeManual, 2, 0, 0},                      // advanced by its owner only
    };
    for (const Case& c : cases)
    {
        Playable root;
        CountingDirectorPlayer* player = NewPlayer();
        player->timeMode = c.timeMode;
        player->updatePhase = c.phase;
        player->Play(&root, nullptr);
        GetPlayerLoopCallbacks().directorBeginFrame();
        EXPECT_NEAR(player->GetTime(), c.afterFrame, 1e-6) << c.timeMode << " " << c.phase;
        GetPlayerLoopCallbacks().directorFixedBegin();
        EXPECT_NEAR(player->GetTime(), c.afterFixedStep, 1e-6) << c.timeMode << " " << c.phase;
        DestroyObjectChecked(player);
        DirectorManager::Get()->ProcessPhase(0);
    }
    time.SetTimeScale(1);
    AnimationTestRun(0.02);
}

namespace
{
struct PhaseFourEdits
{
    CountingDirectorPlayer* leaving = nullptr; // its graph leaves the lists during the callback
    CountingDirectorPlayer* joining = nullptr; // starts playing during the callback
    Playable* joiningRoot = nullptr;
    std::vector<std::vector<DirectorPlayer*>> seen; // per call: the players of the entries, in order
};
PhaseFourEdits gEdits;

void EditDuringPhaseFour(PhaseEntry* entries, size_t count)
{
    gEdits.seen.emplace_back();
    for (size_t i = 0; i < count; ++i)
        gEdits.seen.back().push_back(entries[i].player);
    if (gEdits.seen.size() != 1)
        return;
    gEdits.leaving->GetGraph()->SetTimeMode(kDirectorTimeManual);
    gEdits.joining->Play(gEdits.joiningRoot, nullptr);
    // The walked entries stay where they are: the leaving one is marked gone, none is added.
    gEdits.seen.emplace_back();
    for (size_t i = 0; i < count; ++i)
        gEdits.seen.back().push_back(entries[i].player);
}
} // namespace

// A phase callback walks its group's own entries: a graph leaving during the callback only marks its
// entries gone, one starting joins once the callback has returned.
TEST(Director, GraphsLeavingOrJoiningDuringACallbackChangeItsGroupAfterIt)
{
    DirectorManager& manager = *DirectorManager::Get();
    Playable rootA, rootB, rootC;
    CountingDirectorPlayer* a = NewPlayer();
    CountingDirectorPlayer* b = NewPlayer();
    CountingDirectorPlayer* c = NewPlayer();
    a->Play(&rootA, nullptr);
    b->Play(&rootB, nullptr);
    gEdits = PhaseFourEdits{b, c, &rootC, {}};
    CountingDirectorPlayer::phaseFourHook = &EditDuringPhaseFour;
    manager.ProcessPhase(4);
    manager.ProcessPhase(4);
    CountingDirectorPlayer::phaseFourHook = nullptr;

    ASSERT_EQ(gEdits.seen.size(), 3u);
    EXPECT_EQ(gEdits.seen[0], (std::vector<DirectorPlayer*>{a, b}));
    EXPECT_EQ(gEdits.seen[1], (std::vector<DirectorPlayer*>{a, nullptr}));
    EXPECT_EQ(gEdits.seen[2], (std::vector<DirectorPlayer*>{a, c}));
    size_t group = 0;
    while (group < manager.GetCallbackGroupCount(4) && manager.GetCallbackEntries(4, group).size() != 2)
        ++group;
    ASSERT_LT(group, manager.GetCallbackGroupCount(4));
    EXPECT_EQ(manager.GetCallbackEntries(4, group)[1].player, c);

    for (CountingDirectorPlayer* p : {a, b, c})
        DestroyObjectChecked(p);
    manager.ProcessPhase(4);
    EXPECT_EQ(manager.GetFrameTimeGraphs().size(), 0u);
    for (Playable* root : {&rootA, &rootB, &rootC})
        root->SetOutputConnection(nullptr, 0);
}

// The process pass skips a graph its player let go of earlier in the same pass; a graph started
// meanwhile is processed from the next phase on.
TEST(Director, AGraphLetGoOfDuringTheProcessPassIsNotProcessed)
{
    DirectorManager& manager = *DirectorManager::Get();
    for (const bool replay : {false, true})
    {
        SCOPED_TRACE(replay);
        StoppingPlayable rootA;
        CountingPlayable rootB;
        CountingDirectorPlayer* a = NewPlayer();
        CountingDirectorPlayer* b = NewPlayer();
        a->Play(&rootA, nullptr);
        b->Play(&rootB, nullptr);
        rootA.target = b;
        rootA.replayRoot = replay ? &rootB : nullptr;
        const int prepared = rootB.prepared;
        manager.ProcessPhase(2);
        EXPECT_EQ(rootA.processed, 1);
        // Prepared in the phase (and once more when played again, as playing prepares).
        EXPECT_EQ(rootB.prepared, prepared + (replay ? 2 : 1));
        EXPECT_EQ(rootB.processed, 0);
        EXPECT_EQ(b->GetGraph() != nullptr, replay);
        manager.ProcessPhase(2);
        EXPECT_EQ(rootA.processed, 2);
        EXPECT_EQ(rootB.processed, replay ? 1 : 0);
        for (CountingDirectorPlayer* p : {a, b})
            DestroyObjectChecked(p);
        manager.ProcessPhase(2);
        EXPECT_EQ(manager.GetFrameTimeGraphs().size(), 0u);
        for (Playable* root : {static_cast<Playable*>(&rootA), static_cast<Playable*>(&rootB)})
            root->SetOutputConnection(nullptr, 0);
    }
}

TEST(Director, WalksAreMarkedScriptFreeOnlyWhileNoPlayableOfThePhaseRunsScript)
{
    DirectorManager& manager = *DirectorManager::Get();
    PhaseFlagPlayable root;
    ScriptStandInPlayable script, scriptRoot;
    CountingDirectorPlayer* player = NewPlayer();
    player->Play(&root, nullptr);
    manager.ProcessPhase(2); // the phase's earlier runs are not this test's
    manager.ProcessPhase(2);
    // A script playable joining the graph is seen in the run right after, then while the walks meet
    // it, then once more (the last run met it).
    ASSERT_TRUE(Playable::Connect(&script, &root, 0, -1));
    manager.ProcessPhase(2);
    manager.ProcessPhase(2);
    root.Disconnect(0);
    manager.ProcessPhase(2);
    manager.ProcessPhase(2);
    // A graph whose root runs script, played: the same.
    CountingDirectorPlayer* scripted = NewPlayer();
    scripted->Play(&scriptRoot, nullptr);
    manager.ProcessPhase(2);
    DestroyObjectChecked(scripted);
    manager.ProcessPhase(2);
    manager.ProcessPhase(2);
    // Play's own walk is outside any phase; the first run's mark depends on the runs before it.
    ASSERT_EQ(root.noScripts.size(), 10u);
    EXPECT_FALSE(root.noScripts[0]);
    const std::vector<bool> expected = {true, false, false, false, true, false, false, true};
    EXPECT_EQ(std::vector<bool>(root.noScripts.begin() + 2, root.noScripts.end()), expected);
    DestroyObjectChecked(player);
    manager.ProcessPhase(2);
    for (Playable* p : {static_cast<Playable*>(&root), static_cast<Playable*>(&script), static_cast<Playable*>(&scriptRoot)})
        p->SetOutputConnection(nullptr, 0);
}

namespace
{
CountingPlayable* gWalkedRoot = nullptr;
bool gCallbackWalks = true;
std::vector<int> gPreparedAtCallback;
} // namespace

TEST(Director, AWalkLeftToThePlayersCallbackRunsThereOnceAndItsShapeChangeIsNoticedOnce)
{
    DirectorManager* manager = DirectorManager::Get();
    CountingPlayable root, leaf, late;
    ASSERT_TRUE(Playable::Connect(&leaf, &root, 0, -1));
    gWalkedRoot = &root;
    gCallbackWalks = true;
    gPreparedAtCallback.clear();
    // The callback notes how often the root was prepared before and after its own walk call.
    CountingDirectorPlayer::phaseThreeHook = [](PhaseEntry* entries, size_t count) {
        for (size_t i = 0; i < count; ++i)
        {
            gPreparedAtCallback.push_back(gWalkedRoot->prepared);
            if (gCallbackWalks)
            {
                DirectorManager::Get()->RunDeferredWalk(entries[i]);
                DirectorManager::Get()->RunDeferredWalk(entries[i]); // a second call does nothing
            }
            gPreparedAtCallback.push_back(gWalkedRoot->prepared);
        }
    };
    CountingDirectorPlayer* player = NewPlayer();
    player->walksInCallback = true;
    player->updatePhase = 3;
    player->Play(&root, nullptr);
    ASSERT_NE(player->GetGraph(), nullptr);
    root.prepared = 0;

    // The first run has seen no script-free walks yet: the manager walks before the callback; then
    // the walk waits for the callback's call.
    manager->ProcessPhase(3);
    manager->ProcessPhase(3);
    EXPECT_EQ(gPreparedAtCallback, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(root.prepared, 2);
    EXPECT_EQ(player->topologyChanges, 0);

    // A new shape found by a walk the callback ran: noticed once, not again in later frames.
    ASSERT_TRUE(Playable::Connect(&late, &root, 0, -1));
    manager->ProcessPhase(3);
    manager->ProcessPhase(3);
    EXPECT_EQ(player->topologyChanges, 1);
    EXPECT_EQ(root.prepared, 4);

    // A callback that does not walk its entry: the manager walks it once the callback returns.
    gCallbackWalks = false;
    gPreparedAtCallback.clear();
    manager->ProcessPhase(3);
    EXPECT_EQ(gPreparedAtCallback, (std::vector<int>{4, 4}));
    EXPECT_EQ(root.prepared, 5);
    EXPECT_EQ(player->topologyChanges, 1);

    // Another callback in the phase: every walk runs before the callbacks again.
    gCallbackWalks = true;
    CountingDirectorPlayer* other = NewPlayer();
    other->updatePhase = 3;
    other->otherPhaseThree = true;
    CountingPlayable otherRoot;
    other->Play(&otherRoot, nullptr);
    gPreparedAtCallback.clear();
    manager->ProcessPhase(3);
    manager->ProcessPhase(3);
    ASSERT_EQ(gPreparedAtCallback.size(), 4u);
    EXPECT_EQ(gPreparedAtCallback[2], 7);
    EXPECT_EQ(root.prepared, 7);

    CountingDirectorPlayer::phaseThreeHook = nullptr;
    DestroyObjectChecked(other);
    DestroyObjectChecked(player);
    manager->ProcessPhase(3);
    root.SetOutputConnection(nullptr, 0);
    otherRoot.SetOutputConnection(nullptr, 0);
}
