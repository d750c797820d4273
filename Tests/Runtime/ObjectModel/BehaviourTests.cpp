#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModel/ObjectModelTestClasses.h"

using Zorvo::GameObject;

namespace
{
// A behaviour in the update manager with a chosen execution order; what it does during its update is
// up to the test.
class UpdatingBehaviour : public Behaviour
{
public:
    explicit UpdatingBehaviour(int label) : Behaviour(label), node(this) {}
    int GetClassID() const override { return ClassID_Light; }
    void AddToManager() override
    {
        GetBehaviourManager().AddBehaviour(node, order);
        if (onAdded)
            onAdded(*this);
    }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(node); }
    void Update() override
    {
        Calls().push_back({"Update", GetInstanceID(), order});
        if (onUpdate)
            onUpdate(*this);
    }

    BehaviourListNode node;
    int order = 0;
    std::function<void(UpdatingBehaviour&)> onUpdate;
    std::function<void(UpdatingBehaviour&)> onAdded;
};

class BehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearCalls();
        gameObject = NewGameObject("Behaviours");
    }
    void TearDown() override { DestroyObjectChecked(gameObject); }

    UpdatingBehaviour* Add(int order, GameObject* g = nullptr)
    {
        UpdatingBehaviour* b = static_cast<UpdatingBehaviour*>(ConstructObject<UpdatingBehaviour>(kMemBaseObject));
        b->order = order;
        b->AssignNewInstanceID();
        (g != nullptr ? g : gameObject)->AddComponentInternal(b);
        return b;
    }

    std::vector<int> UpdatedIDs()
    {
        std::vector<int> ids;
        for (const CallRecord& call : Calls())
            if (call.what == "Update")
                ids.push_back(call.instanceID);
        Calls().clear();
        return ids;
    }

    GameObject* gameObject = nullptr;
};

TEST_F(BehaviourTest, OrdersRunAscendingAndMembersInTheOrderTheyWereEnabled)
{
    UpdatingBehaviour* late = Add(100);
    UpdatingBehaviour* a = Add(0);
    UpdatingBehaviour* early = Add(-1);
    UpdatingBehaviour* b = Add(0);
    GetBehaviourManager().Update();
    EXPECT_EQ(UpdatedIDs(), (std::vector<int>{early->GetInstanceID(), a->GetInstanceID(), b->GetInstanceID(),
                                              late->GetInstanceID()}));
    // Enabling an enabled behaviour changes nothing; disabling takes it out.
    a->SetEnabled(true);
    b->SetEnabled(false);
    EXPECT_FALSE(b->IsAddedToManager());
    GetBehaviourManager().Update();
    EXPECT_EQ(UpdatedIDs(), (std::vector<int>{early->GetInstanceID(), a->GetInstanceID(), late->GetInstanceID()}));
}

TEST_F(BehaviourTest, ChangesDuringAPassTakeEffectSafely)
{
    UpdatingBehaviour* a = Add(0);
    UpdatingBehaviour* b = Add(0);
    UpdatingBehaviour* c = Add(0);
    UpdatingBehaviour* d = Add(10);
    d->SetEnabled(false);
    // a disables itself, enables d (order 10) and destroys c, which comes later in the pass.
    a->onUpdate = [&](UpdatingBehaviour& self) {
        self.SetEnabled(false);
        d->SetEnabled(true);
        DestroyObjectChecked(c);
    };
    GetBehaviourManager().Update();
    EXPECT_EQ(UpdatedIDs(), (std::vector<int>{a->GetInstanceID(), b->GetInstanceID()}));
    GetBehaviourManager().Update();
    EXPECT_EQ(UpdatedIDs(), (std::vector<int>{b->GetInstanceID(), d->GetInstanceID()}));
}

// Members taken out and put back during a pass, before or after their own turn: each case gives the
// member of a group of four that the first one's update (or the third one's) toggles, and the calls of
// that pass and of the next.
TEST_F(BehaviourTest, MembersToggledDuringAPassRejoinAtTheEnd)
{
    struct Case
    {
        const char* name;
        int toggler; // index of the member whose update toggles
        int toggled;
        bool reenable;
        std::vector<int> firstPass, secondPass;
    };
    const Case cases[] = {
        {"later member out", 0, 2, false, {0, 1, 3}, {0, 1, 3}},
        {"later member out and back in", 0, 1, true, {0, 2, 3}, {0, 2, 3, 1}},
        {"earlier member out", 2, 0, false, {0, 1, 2, 3}, {1, 2, 3}},
        {"earlier member out and back in", 2, 0, true, {0, 1, 2, 3}, {1, 2, 3, 0}},
        {"itself out and back in", 1, 1, true, {0, 1, 2, 3}, {0, 2, 3, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<UpdatingBehaviour*> members;
        for (int i = 0; i < 4; ++i)
            members.push_back(Add(0));
        bool done = false;
        members[size_t(c.toggler)]->onUpdate = [&](UpdatingBehaviour&) {
            if (done)
                return;
            done = true;
            members[size_t(c.toggled)]->SetEnabled(false);
            if (c.reenable)
                members[size_t(c.toggled)]->SetEnabled(true);
        };
        auto ids = [&](const std::vector<int>& indices) {
            std::vector<int> result;
            for (int i : indices)
                result.push_back(members[size_t(i)]->GetInstanceID());
            return result;
        };
        GetBehaviourManager().Update();
        EXPECT_EQ(UpdatedIDs(), ids(c.firstPass));
        GetBehaviourManager().Update();
        EXPECT_EQ(UpdatedIDs(), ids(c.secondPass));
        for (UpdatingBehaviour* b : members)
            DestroyObjectChecked(b);
    }
}

// Many members leaving and coming back between passes: each is called once per pass, in the order it
// last joined, and destroying members (the list's storage moves) keeps the rest in order.
TEST_F(BehaviourTest, ManyChangesBetweenPassesKeepTheOrder)
{
    std::vector<UpdatingBehaviour*> members;
    for (int i = 0; i < 100; ++i)
        members.push_back(Add(0));
    GetBehaviourManager().Update();
    Calls().clear();
    for (int round = 0; round < 1000; ++round)
    {
        members[10]->SetEnabled(false);
        members[10]->SetEnabled(true);
    }
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i)
    {
        if (i % 3 == 0 && i != 0)
            DestroyObjectChecked(members[size_t(i)]);
        else if (i != 10)
            expected.push_back(members[size_t(i)]->GetInstanceID());
    }
    expected.push_back(members[10]->GetInstanceID());
    GetBehaviourManager().Update();
    EXPECT_EQ(UpdatedIDs(), expected);
    GetBehaviourManager().Update();
    EXPECT_EQ(UpdatedIDs(), expected);
}

// A member shown and hidden again and again between passes (nothing walks the waiting list) asks for
// no memory once it has been in once, and still runs once, after the members already there.
TEST_F(BehaviourTest, AMemberToggledBetweenPassesAsksForNoMemoryOnceWarm)
{
    UpdatingBehaviour* first = Add(0);
    UpdatingBehaviour* toggled = Add(0);
    UpdatingBehaviour* last = Add(0);
    toggled->SetEnabled(false);
    toggled->SetEnabled(true);
    const uint64_t before = GetThreadAllocationRequests();
    for (int round = 0; round < 100; ++round)
    {
        toggled->SetEnabled(false);
        toggled->SetEnabled(true);
    }
    EXPECT_EQ(GetThreadAllocationRequests() - before, 0u);
    GetBehaviourManager().Update();
    EXPECT_EQ(UpdatedIDs(), (std::vector<int>{first->GetInstanceID(), last->GetInstanceID(), toggled->GetInstanceID()}));
}

TEST_F(BehaviourTest, BehavioursOfInactiveGameObjectsWaitForActivation)
{
    GameObject* inactive = NewGameObject("Inactive", nullptr, false);
    UpdatingBehaviour* b = Add(0, inactive);
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_FALSE(b->IsAddedToManager());
    inactive->Activate();
    EXPECT_TRUE(b->IsAddedToManager());
    GetBehaviourManager().Update();
    EXPECT_EQ(UpdatedIDs(), (std::vector<int>{b->GetInstanceID()}));
    inactive->Deactivate(0);
    EXPECT_FALSE(b->IsAddedToManager());
    GetBehaviourManager().Update();
    EXPECT_TRUE(UpdatedIDs().empty());
    DestroyObjectChecked(inactive);
}

// A behaviour enabled by an activation may activate another object: that pass runs on a queue of its
// own, the first goes on with the rest of its objects, and neither leaves an object behind for a
// later activation to enable.
TEST_F(BehaviourTest, AnActivationStartedByAnEnabledBehaviourKeepsThePassAroundItWhole)
{
    GameObject* outer = NewGameObject("Outer", nullptr, false);
    GameObject* inner = NewGameObject("Inner", nullptr, false);
    UpdatingBehaviour* first = Add(0, outer);
    UpdatingBehaviour* second = Add(0, outer);
    UpdatingBehaviour* nested = Add(0, inner);
    std::vector<int> enabled;
    auto record = [&enabled](UpdatingBehaviour& b) { enabled.push_back(b.GetInstanceID()); };
    first->onAdded = [inner, &record](UpdatingBehaviour& b) {
        record(b);
        inner->Activate();
    };
    second->onAdded = record;
    nested->onAdded = record;
    for (int round = 0; round < 2; ++round)
    {
        enabled.clear();
        outer->Activate();
        // The nested pass runs whole inside the first enabling, then the outer pass goes on.
        EXPECT_EQ(enabled, (std::vector<int>{first->GetInstanceID(), nested->GetInstanceID(), second->GetInstanceID()}))
            << round;
        EXPECT_TRUE(first->IsAddedToManager()) << round;
        EXPECT_TRUE(second->IsAddedToManager()) << round;
        EXPECT_TRUE(nested->IsAddedToManager()) << round;
        inner->Deactivate(0);
        outer->Deactivate(0);
        EXPECT_FALSE(first->IsAddedToManager() || second->IsAddedToManager() || nested->IsAddedToManager()) << round;
        // Another object's activation finds nothing left over.
        inner->Activate();
        EXPECT_TRUE(nested->IsAddedToManager()) << round;
        EXPECT_FALSE(first->IsAddedToManager() || second->IsAddedToManager()) << round;
        inner->Deactivate(0);
    }
    DestroyObjectChecked(outer);
    DestroyObjectChecked(inner);
}

// A behaviour that an earlier one's enabling destroys, in the same activation, is not told.
TEST_F(BehaviourTest, ABehaviourDestroyedByAnEarlierEnablingOfThePassIsNotTold)
{
    GameObject* go = NewGameObject("Pass", nullptr, false);
    UpdatingBehaviour* first = Add(0, go);
    UpdatingBehaviour* second = Add(0, go);
    UpdatingBehaviour* third = Add(0, go);
    const int secondID = second->GetInstanceID();
    std::vector<int> enabled;
    auto record = [&enabled](UpdatingBehaviour& b) { enabled.push_back(b.GetInstanceID()); };
    first->onAdded = [&, record](UpdatingBehaviour& b) {
        record(b);
        if (Object* doomed = FindObjectInRegistry(secondID))
            DestroyObjectChecked(doomed);
    };
    second->onAdded = record;
    third->onAdded = record;
    for (int round = 0; round < 2; ++round)
    {
        enabled.clear();
        go->Activate();
        EXPECT_EQ(enabled, (std::vector<int>{first->GetInstanceID(), third->GetInstanceID()})) << round;
        go->Deactivate(0);
    }
    DestroyObjectChecked(go);
}

// Activations nested deeper than the kept queues still run each pass whole inside the enabling that
// started it; once warm, nested shows and hides ask for no memory.
TEST_F(BehaviourTest, ActivationsNestedDeeplyRunInOrderAndAllocateNothingOnceWarm)
{
    constexpr int kChain = 20;
    std::vector<GameObject*> chain;
    std::vector<UpdatingBehaviour*> behaviours;
    std::vector<int> enabled, expected;
    enabled.reserve(kChain);
    for (int i = 0; i < kChain; ++i)
    {
        chain.push_back(NewGameObject("Link", nullptr, false));
        behaviours.push_back(Add(0, chain.back()));
        expected.push_back(behaviours.back()->GetInstanceID());
    }
    int depth = kChain;
    for (int i = 0; i < kChain; ++i)
        behaviours[size_t(i)]->onAdded = [&, i](UpdatingBehaviour& b) {
            enabled.push_back(b.GetInstanceID());
            if (i + 1 < depth)
                chain[size_t(i) + 1]->Activate();
        };
    for (int round = 0; round < 3; ++round)
    {
        depth = round < 2 ? kChain : 4;
        enabled.clear();
        const uint64_t before = GetThreadAllocationRequests();
        chain[0]->Activate();
        for (int i = 0; i < depth; ++i)
            chain[size_t(i)]->Deactivate(0);
        if (round == 2)
        {
            EXPECT_EQ(GetThreadAllocationRequests(), before);
        }
        EXPECT_EQ(enabled, std::vector<int>(expected.begin(), expected.begin() + depth)) << round;
        for (UpdatingBehaviour* b : behaviours)
            EXPECT_FALSE(b->IsAddedToManager()) << round;
    }
    for (GameObject* g : chain)
        DestroyObjectChecked(g);
}

// ---- Delayed calls ---------------------------------------------------------------------------------------

class ManualClock : public FrameTimeSource
{
public:
    double GetFixedTime() override { return time - fixedBehind; }
    double GetFrameTime() override { return time; }
    double GetActiveTime() override { return inFixedStep ? time - fixedBehind : time; }
    int GetFrameCount() override { return frame; }
    float GetDeltaTime() override { return 0.0f; }
    double time = 0.0;
    int frame = 0;
    // The fixed clock may lag behind the frame clock; scripts read it during a fixed step.
    double fixedBehind = 0.0;
    bool inFixedStep = false;
};

DelayedCallManager* gManager = nullptr;

class DelayedCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearCalls();
        SetFrameTimeSource(&clock);
        gManager = static_cast<DelayedCallManager*>(ProduceObject(ClassID_DelayedCallManager, 0, kMemBaseObject, 0));
        SetManagerInSlot(kDelayedCallManager, gManager);
        owner = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    }
    void TearDown() override
    {
        if (gManager != nullptr)
            DeleteObject(gManager);
        gManager = nullptr;
        SetManagerInSlot(kDelayedCallManager, nullptr);
        SetFrameTimeSource(nullptr);
        DeleteObject(owner);
    }
    void Frame(double seconds, int mask = kDelayedCallFrameClock)
    {
        clock.time += seconds;
        clock.frame += 1;
        gManager->Update(mask);
    }

    static void Record(Object* object, void* userData)
    {
        Calls().push_back({static_cast<const char*>(userData), object->GetInstanceID(), 0});
    }
    static void Cleanup(void* userData) { Calls().push_back({"cleanup", 0, 0}); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const CallRecord& call : Calls())
            names.push_back(call.what);
        Calls().clear();
        return names;
    }

    ManualClock clock;
    Object* owner = nullptr;
};

char kA[] = "a";
char kB[] = "b";
char kC[] = "c";

char kD[] = "d";

TEST_F(DelayedCallTest, EqualDueTimesRunInSchedulingOrder)
{
    // "c" is due with "b" while a later call ("d") is already waiting: it still goes right after "b".
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kB, nullptr, 0x3, 1.0, 0);
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kD, nullptr, 0x3, 2.0, 0);
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kA, nullptr, 0x3, 0.5, 0);
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kC, nullptr, 0x3, 1.0, 0);
    Frame(0.4);
    EXPECT_TRUE(Names().empty());
    Frame(0.7);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    Frame(1.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"d"}));
    EXPECT_EQ(gManager->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, CallsScheduledDuringAPassWaitForTheNext)
{
    ScheduleDelayedCall(
        [](Object* object, void*) {
            Calls().push_back({"outer", 0, 0});
            ScheduleDelayedCall(&Record, object->GetInstanceID(), kB, nullptr, 0xA, 0.0, 0);
        },
        owner->GetInstanceID(), nullptr, nullptr, 0xA, 0.0, 0);
    Frame(0.1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"outer"}));
    Frame(0.0, kDelayedCallEndOfFrame); // another pass mask: not this one
    EXPECT_TRUE(Names().empty());
    Frame(0.1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
}

TEST_F(DelayedCallTest, CancellingTheNextEntryDuringAPassSkipsIt)
{
    static int ownerID;
    ownerID = owner->GetInstanceID();
    ScheduleDelayedCall(
        [](Object*, void*) {
            Calls().push_back({"first", 0, 0});
            GetDelayedCallManager()->CancelDelayedCalls(ownerID, &Record, nullptr, nullptr);
        },
        ownerID, nullptr, nullptr, 0x3, 0.1, 0);
    ScheduleDelayedCall(&Record, ownerID, kB, &Cleanup, 0x3, 0.2, 0);
    ScheduleDelayedCall(&Record, ownerID, kC, nullptr, 0x3, 0.3, 0);
    // Only the entry with user data "b" is cancelled by the predicate.
    EXPECT_TRUE(gManager->HasDelayedCall(ownerID, &Record, nullptr, nullptr));
    ScheduleDelayedCall(
        [](Object*, void*) { Calls().push_back({"last", 0, 0}); }, ownerID, nullptr, nullptr, 0x3, 0.4, 0);
    Frame(1.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "cleanup", "last"}));
    EXPECT_FALSE(gManager->HasDelayedCall(ownerID, &Record, nullptr, nullptr));
}

TEST_F(DelayedCallTest, RepeatingCallRunsOncePerPassEvenAfterALongFrame)
{
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kA, nullptr, 0x3, 0.1, 0.1f);
    Frame(0.35);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
    Frame(0.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
    gManager->CancelDelayedCallsOfEither(owner->GetInstanceID(), nullptr, &Record);
    Frame(1.0);
    EXPECT_TRUE(Names().empty());
}

TEST_F(DelayedCallTest, NotThisFrameWaitsForTheNextFrameNumber)
{
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kA, nullptr, 0xA, -10.0, 0);
    clock.time += 1.0;
    gManager->Update(kDelayedCallFrameClock); // same frame number: not yet
    EXPECT_TRUE(Names().empty());
    Frame(0.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
}

// A pass passes over next-frame calls waiting behind the ones it runs, but still runs what was made
// after them without the not-this-frame flag, or for an earlier frame once the frame count went back.
TEST_F(DelayedCallTest, CallsBehindNextFrameCallsRunWhenTheirFrameHasCome)
{
    static int ownerID;
    ownerID = owner->GetInstanceID();
    // Made in the first pass of a frame: "a" for the next frame, then "b" (no frame flag) for this
    // one; the frame's second pass runs "b" only.
    ScheduleDelayedCall(
        [](Object*, void*) {
            Calls().push_back({"outer", 0, 0});
            ScheduleDelayedCall(&Record, ownerID, kA, nullptr, 0xA, 0.0, 0);
            ScheduleDelayedCall(&Record, ownerID, kB, nullptr, 0x3, 0.0, 0);
        },
        ownerID, nullptr, nullptr, 0x3, 0.0, 0);
    Frame(0.1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"outer"}));
    gManager->Update(kDelayedCallFrameClock);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
    Frame(0.1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));

    // "c" waits for frame 11; the clock goes back to frame 5 and "d" waits for frame 6: frame 6 runs
    // "d" alone, frame 11 "c".
    clock.frame = 10;
    ScheduleDelayedCall(&Record, ownerID, kC, nullptr, 0xA, 0.0, 0);
    clock.frame = 5;
    ScheduleDelayedCall(&Record, ownerID, kD, nullptr, 0xA, 0.0, 0);
    Frame(0.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"d"}));
    for (int frame = 7; frame <= 10; ++frame)
        Frame(0.0);
    EXPECT_TRUE(Names().empty());
    Frame(0.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(gManager->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, CallsMadeOutOfDueOrderRunAndCancelInDueOrder)
{
    // Due times 0.1 ("a" twice), 0.2 ("b"), 0.3 ("c") made in several orders: each run sees due order,
    // equal times in the order they were made, and a cancel from inside the pass skips its entry.
    static int ownerID;
    ownerID = owner->GetInstanceID();
    static char kA2[] = "a2";
    struct Made
    {
        char* name;
        double delay;
    };
    const std::vector<std::vector<Made>> orders = {
        {{kA, 0.1}, {kA2, 0.1}, {kB, 0.2}, {kC, 0.3}},
        {{kC, 0.3}, {kB, 0.2}, {kA, 0.1}, {kA2, 0.1}},
        {{kB, 0.2}, {kA, 0.1}, {kC, 0.3}, {kA2, 0.1}},
    };
    for (const std::vector<Made>& order : orders)
    {
        for (const Made& made : order)
            ScheduleDelayedCall(&Record, ownerID, made.name, &Cleanup, 0x3, made.delay, 0);
        // runs between "a2" and "b" and takes "b" out
        ScheduleDelayedCall(
            [](Object*, void*) {
                Calls().push_back({"cancel b", 0, 0});
                GetDelayedCallManager()->CancelDelayedCalls(ownerID, &Record, [](void* data, void*) { return data == kB; },
                                                            nullptr);
            },
            ownerID, nullptr, nullptr, 0x3, 0.15, 0);
        EXPECT_EQ(gManager->GetCallCount(), 5u);
        Frame(0.25);
        EXPECT_EQ(Names(), (std::vector<std::string>{"a", "cleanup", "a2", "cleanup", "cancel b", "cleanup"}));
        EXPECT_EQ(gManager->GetCallCount(), 1u);
        Frame(0.25);
        EXPECT_EQ(Names(), (std::vector<std::string>{"c", "cleanup"}));
        EXPECT_EQ(gManager->GetCallCount(), 0u);
    }
}

// Calls made and cancelled while no pass runs (a waiting call in front of them) leave no growing
// queue behind, and what is left still runs in due order, also when cancels come from a pass.
TEST_F(DelayedCallTest, CallsCancelledBehindAWaitingOneLeaveTheRestInDueOrder)
{
    static int ownerID;
    ownerID = owner->GetInstanceID();
    static char names[6][4] = {"w", "k0", "k1", "k2", "x", "y"};
    ScheduleDelayedCall(&Record, ownerID, names[0], nullptr, 0x3, 1.0, 0);
    int kept = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const bool keep = i % 1000 == 999;
        char* name = keep ? names[1 + kept++] : kD;
        ScheduleDelayedCall(&Record, ownerID, name, nullptr, 0x3, 1.0 + i * 0.001, 0);
        if (!keep)
            GetDelayedCallManager()->CancelDelayedCalls(ownerID, &Record, [](void* data, void*) { return data == kD; },
                                                        nullptr);
    }
    EXPECT_EQ(gManager->GetCallCount(), 4u);
    // During a pass a cancel keeps the pass's places: "x" takes out "y" and the last kept call,
    // and the pass goes on to the next ("k1").
    ScheduleDelayedCall(
        [](Object*, void*) {
            Calls().push_back({"x", 0, 0});
            for (int i = 0; i < 100; ++i)
            {
                ScheduleDelayedCall(&Record, ownerID, kD, nullptr, 0x3, 9.0, 0);
                GetDelayedCallManager()->CancelDelayedCalls(ownerID, &Record, [](void* data, void*) { return data == kD; },
                                                            nullptr);
            }
            GetDelayedCallManager()->CancelDelayedCalls(
                ownerID, &Record, [](void* data, void*) { return data == names[5] || data == names[3]; }, nullptr);
        },
        ownerID, nullptr, nullptr, 0x3, 2.5, 0);
    ScheduleDelayedCall(&Record, ownerID, names[5], nullptr, 0x3, 2.6, 0);
    Frame(2.4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"w", "k0"}));
    Frame(1.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"x", "k1"}));
    EXPECT_EQ(gManager->GetCallCount(), 0u);
}

// A cancel takes out the object's calls in due order, wherever they wait (queue or tree), and meets
// a call that a clean-up makes as the walk in due order meets it: not when it enters the tree behind
// the walk's place there. Other objects' and callbacks' calls stay.
TEST_F(DelayedCallTest, ACancelTakesOutTheObjectsCallsInDueOrderAlsoThoseItsCleanUpsMake)
{
    static int ownerID;
    ownerID = owner->GetInstanceID();
    Object* other = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    const int otherID = other->GetInstanceID();
    static char kQ1[] = "q1", kQ2[] = "q2", kQ3[] = "q3", kT1[] = "t1", kMade[] = "made", kO[] = "o";
    static double madeAt;
    struct Case
    {
        bool ownCallInTree; // "t1" (0.3, in the tree) is the owner's, or the other object's
        double madeAt;      // "q1"'s clean-up makes the owner a call due then (in the tree)
        std::vector<std::string> cancelled, left;
    };
    const std::vector<Case> cases = {
        {true, 0.25, {"q1", "t1", "q2", "q3"}, {"made", "o", "kept"}},
        {false, 0.25, {"q1", "q2", "q3"}, {"made", "t1", "o", "kept"}},
        {true, 0.32, {"q1", "t1", "made", "q2", "q3"}, {"o", "kept"}},
        {false, 0.32, {"q1", "made", "q2", "q3"}, {"t1", "o", "kept"}},
    };
    static DelayedCallCleanup named;
    named = [](void* data) { Calls().push_back({std::string("cleanup ") + static_cast<const char*>(data), 0, 0}); };
    DelayedCallCleanup making = [](void* data) {
        named(data);
        ScheduleDelayedCall(&Record, ownerID, kMade, named, 0x3, madeAt, 0);
    };
    for (const Case& c : cases)
    {
        madeAt = c.madeAt;
        ScheduleDelayedCall(&Record, ownerID, kQ1, making, 0x3, 0.2, 0);
        ScheduleDelayedCall(&Record, otherID, kO, named, 0x3, 0.35, 0);
        ScheduleDelayedCall(&Record, ownerID, kQ2, named, 0x3, 0.4, 0);
        ScheduleDelayedCall(&Record, c.ownCallInTree ? ownerID : otherID, kT1, named, 0x3, 0.3, 0);
        ScheduleDelayedCall(&Record, ownerID, kQ3, named, 0x3, 0.5, 0);
        ScheduleDelayedCall([](Object*, void*) { Calls().push_back({"kept", 0, 0}); }, ownerID, nullptr, nullptr, 0x3,
                            0.45, 0);
        GetDelayedCallManager()->CancelDelayedCalls(ownerID, &Record, nullptr, nullptr);
        std::vector<std::string> cleanups;
        for (const std::string& name : c.cancelled)
            cleanups.push_back("cleanup " + name);
        EXPECT_EQ(Names(), cleanups) << c.ownCallInTree << " " << c.madeAt;
        Frame(1.0);
        std::vector<std::string> ran;
        for (const std::string& name : c.left)
        {
            ran.push_back(name);
            if (name != "kept")
                ran.push_back("cleanup " + name);
        }
        EXPECT_EQ(Names(), ran) << c.ownCallInTree << " " << c.madeAt;
        EXPECT_EQ(gManager->GetCallCount(), 0u);
        clock.time = 0.0;
    }
    DeleteObject(other);
}

// A clean-up that takes out the tree call a cancel meets next (another object's, cancelled or run by
// a pass) leaves the cancel going on from the call after it, and a call the clean-up then enters
// behind the cancel's place (in the taken call's freed node) is not met.
TEST_F(DelayedCallTest, ACancelGoesOnPastTheTreeCallItsCleanUpTakesOut)
{
    static int ownerID, otherID;
    static bool byPass;
    static ManualClock* theClock;
    ownerID = owner->GetInstanceID();
    Object* other = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    otherID = other->GetInstanceID();
    theClock = &clock;
    static char kQ[] = "q", kT1[] = "t1", kT2[] = "t2", kT3[] = "t3", kMade[] = "made";
    static DelayedCallCleanup named;
    named = [](void* data) { Calls().push_back({std::string("cleanup ") + static_cast<const char*>(data), 0, 0}); };
    DelayedCallCleanup taking = [](void* data) {
        named(data);
        if (byPass)
        {
            theClock->time = 0.36;
            GetDelayedCallManager()->Update(kDelayedCallFrameClock);
        }
        else
            GetDelayedCallManager()->CancelDelayedCalls(otherID, &Record, nullptr, nullptr);
        ScheduleDelayedCall(&Record, ownerID, kMade, named, 0x3, 0.25 - theClock->time, 0);
    };
    for (bool pass : {false, true})
    {
        byPass = pass;
        ScheduleDelayedCall(&Record, ownerID, kQ, named, 0x3, 0.5, 0);
        ScheduleDelayedCall(&Record, ownerID, kT1, taking, 0x3, 0.3, 0);
        ScheduleDelayedCall(&Record, otherID, kT2, named, 0x3, 0.35, 0);
        ScheduleDelayedCall(&Record, ownerID, kT3, named, 0x3, 0.4, 0);
        GetDelayedCallManager()->CancelDelayedCalls(ownerID, &Record, nullptr, nullptr);
        std::vector<std::string> cancelled = {"cleanup t1", "cleanup t2", "cleanup t3", "cleanup q"};
        if (pass)
            cancelled.insert(cancelled.begin() + 1, "t2");
        EXPECT_EQ(Names(), cancelled) << pass;
        Frame(1.0);
        EXPECT_EQ(Names(), (std::vector<std::string>{"made", "cleanup made"})) << pass;
        EXPECT_EQ(gManager->GetCallCount(), 0u);
        clock.time = 0.0;
    }
    DeleteObject(other);
}

// A cancel's clean-up that enters the object a call in the tree just after the call the cancel meets
// there next, and then takes that call out, has the cancel meet the new call, whether or not the tree
// held a call sought before.
TEST_F(DelayedCallTest, ACancelMeetsACallItsCleanUpEntersBehindTheTreeCallItTakesOut)
{
    static int ownerID, otherID;
    ownerID = owner->GetInstanceID();
    Object* other = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    otherID = other->GetInstanceID();
    static char kQ1[] = "q1", kN[] = "n", kT9[] = "t9", kMade[] = "made";
    static DelayedCallCleanup named;
    named = [](void* data) { Calls().push_back({std::string("cleanup ") + static_cast<const char*>(data), 0, 0}); };
    DelayedCallCleanup taking = [](void* data) {
        named(data);
        ScheduleDelayedCall(&Record, ownerID, kMade, named, 0x3, 0.45, 0);
        GetDelayedCallManager()->CancelDelayedCalls(otherID, &Record, nullptr, nullptr);
    };
    for (bool ownCallInTree : {false, true})
    {
        ScheduleDelayedCall(&Record, ownerID, kQ1, taking, 0x3, 0.2, 0);
        ScheduleDelayedCall([](Object*, void*) { Calls().push_back({"kept", 0, 0}); }, ownerID, nullptr, nullptr, 0x3,
                            1.0, 0);
        ScheduleDelayedCall(&Record, otherID, kN, named, 0x3, 0.4, 0); // in the tree
        if (ownCallInTree)
            ScheduleDelayedCall(&Record, ownerID, kT9, named, 0x3, 0.9, 0);
        GetDelayedCallManager()->CancelDelayedCalls(ownerID, &Record, nullptr, nullptr);
        std::vector<std::string> cancelled = {"cleanup q1", "cleanup n", "cleanup made"};
        if (ownCallInTree)
            cancelled.push_back("cleanup t9");
        EXPECT_EQ(Names(), cancelled) << ownCallInTree;
        Frame(2.0);
        EXPECT_EQ(Names(), (std::vector<std::string>{"kept"})) << ownCallInTree;
        EXPECT_EQ(gManager->GetCallCount(), 0u);
        clock.time = 0.0;
    }
    DeleteObject(other);
}

// Dropping a short queue's empty entries leaves later calls going where they went before (queue or
// tree): a cancel's clean-up that makes the object a call due before the cancel's place in the tree,
// behind the emptied end of the queue, is not met by the cancel.
TEST_F(DelayedCallTest, ACancelMeetsTheCallsItsCleanUpsMakeAsBeforeEmptyEntriesWereDropped)
{
    static int ownerID;
    ownerID = owner->GetInstanceID();
    Object* other = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    const int otherID = other->GetInstanceID();
    static char kL[] = "l", kT[] = "t", kMade[] = "made", kGone[] = "gone";
    static DelayedCallCleanup named;
    named = [](void* data) { Calls().push_back({std::string("cleanup ") + static_cast<const char*>(data), 0, 0}); };
    DelayedCallCleanup making = [](void* data) {
        named(data);
        ScheduleDelayedCall(&Record, ownerID, kMade, named, 0x3, 0.3, 0);
    };
    DelayedCallback dropped = [](Object*, void*) { Calls().push_back({"dropped ran", 0, 0}); };
    // The queue: the other object's call at 0.2, then 19 of its calls from 1.0 on, cancelled (more
    // empty entries than live ones).
    ScheduleDelayedCall(&Record, otherID, kL, named, 0x3, 0.2, 0);
    for (int i = 0; i < 19; ++i)
        ScheduleDelayedCall(dropped, otherID, kGone, nullptr, 0x3, 1.0 + 0.01 * i, 0);
    ScheduleDelayedCall(&Record, ownerID, kT, making, 0x3, 0.5, 0); // in the tree
    GetDelayedCallManager()->CancelDelayedCalls(otherID, dropped, nullptr, nullptr);
    GetDelayedCallManager()->CancelDelayedCalls(ownerID, &Record, nullptr, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"cleanup t"}));
    Frame(2.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"l", "cleanup l", "made", "cleanup made"}));
    EXPECT_EQ(gManager->GetCallCount(), 0u);
    DeleteObject(other);
}

TEST_F(DelayedCallTest, ARepeatsCopyIsMetAgainInThePassOnlyAfterThePassesNextCall)
{
    // "a" repeats every second from 0.1; "b" is due at 0.5, "c" at 2.5; the pass runs at 3.0. After
    // "a" the next call is "b": the copy at 1.1 goes after it and is met again; after that the next
    // call is "c" and the copy at 2.1 goes before it, so it waits for the next pass.
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kA, nullptr, 0x3, 0.1, 1.0f);
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kB, nullptr, 0x3, 0.5, 0);
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kC, nullptr, 0x3, 2.5, 0);
    Frame(3.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "a", "c"}));
    Frame(0.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
    // copies made while a later call waits: "d" at 10 stays after them
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kD, nullptr, 0x3, 7.0, 0);
    Frame(1.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
    Frame(6.5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "d"}));
    gManager->CancelDelayedCallsOfEither(owner->GetInstanceID(), nullptr, &Record);
    EXPECT_EQ(gManager->GetCallCount(), 0u);
}

// Next-frame calls that schedule themselves again every pass, as coroutine resumptions do: the
// queue's front moves on by all of them each pass while its back grows, during a pass too, and a
// call cancelled from a pass is not run. Each pass runs the calls in the order they were made.
TEST_F(DelayedCallTest, CallsMadeAgainEveryPassKeepTheirOrderAsTheQueueMovesOnAndGrows)
{
    static int ownerID;
    static std::vector<int> ran;
    static int ids[400];
    ownerID = owner->GetInstanceID();
    ran.clear();
    // Each call runs again next frame; call 10 adds calls 100-299 once, call 20 cancels call 30.
    static DelayedCallback again = [](Object*, void* data) {
        const int id = *static_cast<int*>(data);
        ran.push_back(id);
        ScheduleDelayedCall(again, ownerID, data, nullptr, 0xA, 0.0, 0);
        if (id == 10 && ids[100] == 0)
            for (int i = 100; i < 300; ++i)
            {
                ids[i] = i;
                ScheduleDelayedCall(again, ownerID, &ids[i], nullptr, 0xA, 0.0, 0);
            }
        if (id == 20)
            GetDelayedCallManager()->CancelDelayedCalls(
                ownerID, again, [](void* userData, void*) { return *static_cast<int*>(userData) == 30; }, nullptr);
    };
    std::fill(std::begin(ids), std::end(ids), 0);
    std::vector<int> order;
    for (int i = 0; i < 50; ++i)
    {
        ids[i] = i;
        if (i != 30) // cancelled by call 20 before its turn
            order.push_back(i);
        ScheduleDelayedCall(again, ownerID, &ids[i], nullptr, 0xA, 0.0, 0);
    }
    // A call due later waits in front of the resumptions made behind it.
    ScheduleDelayedCall(&Record, ownerID, kA, nullptr, 0xA, 0.35, 0);
    for (int pass = 0; pass < 6; ++pass)
    {
        SCOPED_TRACE(pass);
        ran.clear();
        Frame(0.1);
        EXPECT_EQ(ran, order);
        // From the next pass on: the added calls right after call 10.
        if (pass == 0)
        {
            order.clear();
            for (int i = 0; i < 50; ++i)
            {
                if (i != 30)
                    order.push_back(i);
                if (i == 10)
                    for (int j = 100; j < 300; ++j)
                        order.push_back(j);
            }
        }
        EXPECT_EQ(Names(), pass == 3 ? std::vector<std::string>{"a"} : std::vector<std::string>{});
        EXPECT_EQ(gManager->GetCallCount(), order.size() + (pass < 3 ? 1 : 0));
    }
    gManager->ClearAll();
    EXPECT_EQ(gManager->GetCallCount(), 0u);
}

// A pass run from inside a callback counts the passes on: a call made in the outer pass before it
// no longer counts as made in the running pass, and the outer pass runs it when it comes to it.
TEST_F(DelayedCallTest, ACallMadeBeforeANestedPassIsRunByTheOuterPass)
{
    static int ownerID;
    ownerID = owner->GetInstanceID();
    ScheduleDelayedCall(
        [](Object*, void*) {
            Calls().push_back({"outer", 0, 0});
            ScheduleDelayedCall(&Record, ownerID, kB, nullptr, 0x3, 0.0, 0);
            gManager->Update(kDelayedCallEndOfFrame); // matches nothing waiting
        },
        ownerID, nullptr, nullptr, 0x3, 0.0, 0);
    ScheduleDelayedCall(&Record, ownerID, kA, nullptr, 0x3, 0.0, 0);
    Frame(0.1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"outer", "a", "b"}));
    EXPECT_EQ(gManager->GetCallCount(), 0u);
}

// A call made during a pass that the pass meets before a call of the tree still waits for the next
// pass, and the pass runs the tree's call after it.
TEST_F(DelayedCallTest, ACallMadeInAPassWaitsAlsoWhenItComesBeforeALaterCallOfThePass)
{
    static int ownerID;
    ownerID = owner->GetInstanceID();
    // "t" (frame clock, due 0.2) goes before "z" (end of frame, due 0.3); the end-of-frame pass runs
    // "z" only, which leaves "t" as the one call waiting, out of order.
    ScheduleDelayedCall(&Record, ownerID, kC, nullptr, kDelayedCallEndOfFrame, 0.3, 0);
    ScheduleDelayedCall(&Record, ownerID, kD, nullptr, 0x2, 0.2, 0);
    Frame(0.5, kDelayedCallEndOfFrame);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c"}));
    // "a" (due 0.05) runs first and makes "b" (due 0.1): "b" lies before "t" but waits.
    ScheduleDelayedCall(
        [](Object*, void*) {
            Calls().push_back({"a", 0, 0});
            ScheduleDelayedCall(&Record, ownerID, kB, nullptr, 0x2, -0.4, 0);
        },
        ownerID, nullptr, nullptr, 0x2, -0.45, 0);
    Frame(0.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "d"}));
    Frame(0.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(gManager->GetCallCount(), 0u);
}

// A ticket finds its call where it was made, or lower down once empty entries were dropped, and
// takes it out as a cancel would (clean-up run, the others left in order); a call that is no longer
// queued as made, or is another object's or callback's, is left to a search.
TEST_F(DelayedCallTest, ATicketTakesOutItsOwnCallWhereverTheQueueMovedIt)
{
    const int ownerID = owner->GetInstanceID();
    DelayedCallback other = [](Object*, void*) { Calls().push_back({"other ran", 0, 0}); };
    enum Step
    {
        kAsMade,
        kAfterDrop,
        kRun,
        kCancelled,
        kCleared,
        kOtherObject,
        kOtherCallback,
    };
    for (Step step : {kAsMade, kAfterDrop, kRun, kCancelled, kCleared, kOtherObject, kOtherCallback})
    {
        SCOPED_TRACE(int(step));
        ScheduleDelayedCall(&Record, ownerID, kA, nullptr, 0x3, 0.1, 0);
        // 20 calls to drop before the ticket's, which then moves down when they are cancelled.
        for (int i = 0; i < 20; ++i)
            ScheduleDelayedCall(other, ownerID, kD, nullptr, 0x3, 0.2, 0);
        const DelayedCallTicket ticket = gManager->Schedule(&Record, ownerID, kB, &Cleanup, 0x3, 0.3, 0);
        ASSERT_NE(ticket.order, 0u);
        ScheduleDelayedCall(&Record, ownerID, kC, nullptr, 0x3, 0.4, 0);
        if (step == kAfterDrop)
            gManager->CancelDelayedCalls(ownerID, other, nullptr, nullptr);
        if (step == kRun)
        {
            gManager->CancelDelayedCalls(ownerID, other, nullptr, nullptr);
            Frame(0.35);
            EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "cleanup"}));
        }
        if (step == kCancelled)
            gManager->CancelDelayedCalls(ownerID, &Record, [](void* data, void*) { return data == kB; }, nullptr);
        if (step == kCleared)
        {
            gManager->ClearAll();
            for (int i = 0; i < 22; ++i)
                ScheduleDelayedCall(&Record, ownerID, kB, nullptr, 0x3, 0.3, 0);
            gManager->ClearAll();
        }
        Names();
        const size_t count = gManager->GetCallCount();
        const bool found = step == kAsMade || step == kAfterDrop;
        const int id = step == kOtherObject ? ownerID + 2 : ownerID;
        EXPECT_EQ(gManager->CancelTicketed(ticket, id, step == kOtherCallback ? other : &Record), found);
        EXPECT_EQ(gManager->GetCallCount(), found ? count - 1 : count);
        EXPECT_EQ(Names(), found ? std::vector<std::string>{"cleanup"} : std::vector<std::string>{});
        gManager->CancelDelayedCalls(ownerID, other, nullptr, nullptr);
        Frame(1.0);
        std::vector<std::string> rest;
        if (step != kRun && step != kCleared)
            rest.push_back("a");
        if (step == kOtherObject || step == kOtherCallback)
            rest.insert(rest.end(), {"b", "cleanup"});
        if (step != kCleared)
            rest.push_back("c");
        EXPECT_EQ(Names(), rest);
        EXPECT_EQ(gManager->GetCallCount(), 0u);
    }
    // A call made out of due order goes to the tree: no ticket.
    ScheduleDelayedCall(&Record, ownerID, kA, nullptr, 0x3, 1.0, 0);
    EXPECT_EQ(gManager->Schedule(&Record, ownerID, kB, nullptr, 0x3, 0.5, 0).order, 0u);
    gManager->ClearAll();
}

TEST_F(DelayedCallTest, CallsOfDestroyedObjectsOnlyClean)
{
    Object* doomed = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    ScheduleDelayedCall(&Record, doomed->GetInstanceID(), kA, &Cleanup, 0x3, 0.5, 0);
    DeleteObject(doomed);
    Frame(1.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"cleanup"}));
}

// Within one pass: a call that destroys its object leaves the object's later calls only their
// clean-up, and another object destroyed meanwhile does not stop them.
TEST_F(DelayedCallTest, CallsOfAnObjectDestroyedDuringThePassOnlyClean)
{
    static Object* doomed;
    static Object* bystander;
    doomed = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    bystander = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    const int doomedID = doomed->GetInstanceID();
    ScheduleDelayedCall(&Record, doomedID, kA, &Cleanup, 0x3, 0.1, 0);
    ScheduleDelayedCall(
        [](Object*, void*) {
            Calls().push_back({"drop bystander", 0, 0});
            DeleteObject(bystander);
        },
        doomedID, nullptr, nullptr, 0x3, 0.2, 0);
    ScheduleDelayedCall(&Record, doomedID, kB, &Cleanup, 0x3, 0.3, 0);
    ScheduleDelayedCall(
        [](Object*, void*) {
            Calls().push_back({"drop", 0, 0});
            DeleteObject(doomed);
        },
        doomedID, nullptr, nullptr, 0x3, 0.4, 0);
    ScheduleDelayedCall(&Record, doomedID, kC, &Cleanup, 0x3, 0.5, 0);
    Frame(1.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "cleanup", "drop bystander", "b", "cleanup", "drop", "cleanup"}));
}

// ---- Next-frame lane against the queue ----
// The same random script of schedules, cancels, passes, nested passes, destructions and clean-ups is
// run with next-frame calls in their own lane and with them in the queue with the others: every
// call, clean-up and count must come in the same order.
namespace lane
{
struct Script
{
    uint64_t rng = 1;
    std::vector<std::string> trace;
    Object* objects[4] = {};
    int tags = 0;
    int budget = 0;
    int inCancel = 0;
    ManualClock* clock = nullptr;

    unsigned Rand(unsigned n)
    {
        rng = rng * 6364136223846793005ull + 1442695040888963407ull;
        return unsigned((rng >> 33) % n);
    }
    int ID(unsigned o) const { return objects[o]->GetInstanceID(); }
    std::string Name(Object* object) const
    {
        for (unsigned o = 0; o < 4; ++o)
            if (objects[o] == object)
                return std::to_string(o);
        return "?";
    }
};
Script* gScript = nullptr;

void Act(bool anything);
void CallA(Object* object, void* data)
{
    gScript->trace.push_back("A" + std::to_string(intptr_t(data)) + "@" + gScript->Name(object));
    Act(gScript->inCancel == 0);
}
void CallB(Object* object, void* data)
{
    gScript->trace.push_back("B" + std::to_string(intptr_t(data)) + "@" + gScript->Name(object));
    Act(gScript->inCancel == 0);
}
void Clean(void* data)
{
    gScript->trace.push_back("c" + std::to_string(intptr_t(data)));
    Act(gScript->inCancel == 0);
}
bool Odd(void* data, void* want) { return (intptr_t(data) & 1) == intptr_t(want); }
DelayedCallback Callback(unsigned k) { return k ? &CallB : &CallA; }

void ScheduleRandom()
{
    Script& s = *gScript;
    const unsigned o = s.Rand(4);
    void* const tag = reinterpret_cast<void*>(intptr_t(++s.tags));
    const DelayedCallback callback = Callback(s.Rand(2));
    s.trace.push_back("s" + std::to_string(s.tags) + "o" + std::to_string(o));
    switch (s.Rand(13))
    {
    case 0: case 1: case 2: case 3:
        ScheduleNextFrameDelayedCall(callback, s.ID(o), tag, &Clean);
        break;
    case 4: case 5:
        ScheduleDelayedCall(callback, s.ID(o), tag, &Clean, 0xA, 0.0, 0); // the same, by its mode
        break;
    case 6:
        ScheduleDelayedCall(callback, s.ID(o), tag, &Clean, 0xA, s.Rand(4) * 0.05, 0);
        break;
    case 7:
        ScheduleDelayedCall(callback, s.ID(o), tag, &Clean, 0x3, s.Rand(20) * 0.05 - 0.2, 0);
        break;
    case 8:
        ScheduleDelayedCall(callback, s.ID(o), tag, &Clean, s.Rand(2) ? 0xB : 0x2, s.Rand(6) * 0.05, 0);
        break;
    case 9:
        ScheduleDelayedCall(callback, s.ID(o), tag, &Clean, s.Rand(2) ? kDelayedCallEndOfFrame : kDelayedCallFixedClock,
                            s.Rand(3) * 0.05, 0);
        break;
    case 10:
        ScheduleDelayedCall(callback, s.ID(o), tag, &Clean, s.Rand(2) ? 0xA : 0x3, s.Rand(3) * 0.05,
                            s.Rand(2) ? 0.05f : 0.1f);
        break;
    case 11:
        ScheduleDelayedCall(callback, s.ID(o), tag, &Clean, kDelayedCallEndOfFrame, -1.0, 0); // a wait for the frame's end
        break;
    default:
        ScheduleDelayedCall(callback, s.ID(o), tag, &Clean, 0x3, 50.0 + s.Rand(5), 0); // far ahead: the tree
        break;
    }
}

void Cancel()
{
    Script& s = *gScript;
    const unsigned o = s.Rand(4);
    s.trace.push_back("x" + std::to_string(o));
    ++s.inCancel;
    if (s.Rand(3) == 0)
        GetDelayedCallManager()->CancelDelayedCallsOfEither(s.ID(o), &CallA, &CallB);
    else
        GetDelayedCallManager()->CancelDelayedCalls(s.ID(o), Callback(s.Rand(2)), s.Rand(2) ? &Odd : nullptr,
                                                    reinterpret_cast<void*>(intptr_t(s.Rand(2))));
    --s.inCancel;
}

void Act(bool anything)
{
    Script& s = *gScript;
    if (s.budget <= 0)
        return;
    --s.budget;
    const unsigned r = s.Rand(16);
    if (r < 7)
        ScheduleRandom();
    else if (r < 9)
        Cancel();
    else if (r == 9 && anything)
    {
        const unsigned o = s.Rand(4);
        s.trace.push_back("destroy" + std::to_string(o));
        DeleteObject(s.objects[o]);
        s.objects[o] = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    }
    else if (r == 10 && anything)
    {
        s.trace.push_back("nested");
        GetDelayedCallManager()->Update(s.Rand(2) ? kDelayedCallFrameClock : kDelayedCallEndOfFrame);
    }
    else if (r == 11 && anything && s.Rand(4) == 0)
    {
        s.trace.push_back("clear");
        GetDelayedCallManager()->ClearAll();
    }
    else if (r == 12)
        s.trace.push_back(GetDelayedCallManager()->HasDelayedCall(s.ID(s.Rand(4)), Callback(s.Rand(2)), nullptr, nullptr)
                              ? "has"
                              : "none");
}

std::vector<std::string> Run(uint64_t seed, int steps, bool laneOn, ManualClock& clock)
{
    Script script;
    script.rng = seed;
    script.clock = &clock;
    gScript = &script;
    clock = ManualClock();
    DelayedCallManager* manager =
        static_cast<DelayedCallManager*>(ProduceObject(ClassID_DelayedCallManager, 0, kMemBaseObject, 0));
    manager->SetNextFrameLane(laneOn);
    SetManagerInSlot(kDelayedCallManager, manager);
    for (Object*& object : script.objects)
        object = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    constexpr int kWholeFrame = -1;
    static const int kMasks[] = {kDelayedCallFrameClock, kDelayedCallFrameClock, kDelayedCallFrameClock,
                                 kDelayedCallFixedClock, kDelayedCallEndOfFrame, 0x3,
                                 0xFFFF, kWholeFrame, kWholeFrame};
    for (int step = 0; step < steps; ++step)
    {
        script.budget = 8;
        const unsigned r = script.Rand(10);
        if (r < 4 && script.Rand(16) == 0)
        {
            // A burst of resumptions: the queue and the lane grow, and empty out unevenly.
            script.trace.push_back("burst");
            for (unsigned i = 20 + script.Rand(60); i > 0; --i)
                ScheduleNextFrameDelayedCall(Callback(script.Rand(2)), script.ID(script.Rand(4)),
                                             reinterpret_cast<void*>(intptr_t(++script.tags)), script.Rand(2) ? &Clean : nullptr);
        }
        else if (r < 4)
            ScheduleRandom();
        else if (r < 5)
            Cancel();
        else
        {
            // Mostly a new frame; now and then a pass in the same frame, or a clock set back. The
            // fixed clock lags behind by up to two steps.
            const unsigned kind = script.Rand(8);
            if (kind != 0)
                clock.frame += 1;
            clock.time += kind == 1 ? -0.1 : script.Rand(4) * 0.05;
            clock.fixedBehind = script.Rand(3) * 0.02;
            const int mask = kMasks[script.Rand(sizeof(kMasks) / sizeof(kMasks[0]))];
            script.trace.push_back("pass" + std::to_string(mask));
            if (mask == kWholeFrame)
            {
                // The passes of a frame: its start, fixed steps that catch up, its update, its end.
                manager->Update(4);
                for (clock.inFixedStep = true; clock.fixedBehind > 0.0; clock.fixedBehind -= 0.02)
                {
                    manager->Update(kDelayedCallFixedClock);
                    script.trace.push_back("n" + std::to_string(manager->GetCallCount()));
                }
                clock.inFixedStep = false;
                manager->Update(kDelayedCallFrameClock);
                script.trace.push_back("n" + std::to_string(manager->GetCallCount()));
                manager->Update(kDelayedCallEndOfFrame);
            }
            else
            {
                clock.inFixedStep = mask == kDelayedCallFixedClock;
                manager->Update(mask);
                clock.inFixedStep = false;
            }
        }
        script.trace.push_back("n" + std::to_string(manager->GetCallCount()));
    }
    script.budget = 8;
    script.trace.push_back("end");
    DeleteObject(manager);
    SetManagerInSlot(kDelayedCallManager, nullptr);
    for (Object* object : script.objects)
        DeleteObject(object);
    gScript = nullptr;
    return script.trace;
}
} // namespace lane

TEST_F(DelayedCallTest, NextFrameCallsInTheirLaneRunAndCancelAsInTheQueue)
{
    DeleteObject(gManager);
    gManager = nullptr;
    size_t calls = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed)
    {
        const std::vector<std::string> inLane = lane::Run(seed, 160, true, clock);
        const std::vector<std::string> inQueue = lane::Run(seed, 160, false, clock);
        if (inLane != inQueue)
        {
            // Where they part, with what led there.
            size_t at = 0;
            while (at < inLane.size() && at < inQueue.size() && inLane[at] == inQueue[at])
                ++at;
            std::string lead, lanePart, queuePart;
            for (size_t i = at > 24 ? at - 24 : 0; i < at; ++i)
                lead += inLane[i] + " ";
            for (size_t i = at; i < at + 8; ++i)
            {
                lanePart += i < inLane.size() ? inLane[i] + " " : "";
                queuePart += i < inQueue.size() ? inQueue[i] + " " : "";
            }
            FAIL() << "seed " << seed << " at " << at << ": " << lead << "| lane: " << lanePart << "| queue: " << queuePart;
        }
        calls += inLane.size();
    }
    EXPECT_GT(calls, 300u * 160u);
}

// Next-frame calls and the others, each case with the lane and without: the same order.
TEST_F(DelayedCallTest, NextFrameCallsTakeTheirTurnAmongTheOthersInSchedulingOrder)
{
    static int ownerID;
    static Object* other;
    ownerID = owner->GetInstanceID();
    static char kF[] = "f", kL1[] = "l1", kL2[] = "l2", kL3[] = "l3", kL4[] = "l4", kX[] = "x", kN[] = "n", kT[] = "t", kU[] = "u",
                kE[] = "e", kZ[] = "z";
    // Records its name and runs an end-of-frame pass, which has a call to run ("e").
    static DelayedCallback nestedPass = [](Object*, void* data) {
        Calls().push_back({static_cast<const char*>(data), 0, 0});
        GetDelayedCallManager()->Update(kDelayedCallEndOfFrame);
    };
    // "t" waits in the tree between the call that runs the nested pass and "z" of the queue.
    static auto treeCallAfterNested = [] {
        ScheduleDelayedCall(&Record, ownerID, kE, nullptr, kDelayedCallEndOfFrame, 0.0, 0);
        ScheduleDelayedCall(&Record, ownerID, kZ, nullptr, 0x3, 0.05, 0);
        ScheduleDelayedCall(&Record, ownerID, kT, nullptr, 0x3, 0.02, 0);
    };
    // A clean-up that tells whose it is.
    static DelayedCallCleanup CleanupNamed = [](void* data) {
        Calls().push_back({std::string("~") + static_cast<const char*>(data), 0, 0});
    };
    struct Case
    {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> want; // the pass's calls, then the next pass's after "|"
    };
    const Case cases[] = {
        {"waits mixed in one pass, the tree's call among them",
         [] {
             ScheduleNextFrameDelayedCall(&Record, ownerID, kB, nullptr);
             ScheduleDelayedCall(&Record, ownerID, kC, nullptr, 0x3, 0.0, 0);
             ScheduleDelayedCall(&Record, ownerID, kD, nullptr, 0xA, 0.0, 0);
             ScheduleDelayedCall(&Record, ownerID, kA, nullptr, 0x3, 0.05, 0);
             // Due before "a": the tree, one after the calls above and one before them.
             ScheduleDelayedCall(&Record, ownerID, kU, nullptr, 0x3, 0.02, 0);
             ScheduleDelayedCall(&Record, ownerID, kT, nullptr, 0x3, -0.05, 0);
         },
         {"t", "b", "c", "d", "u", "a", "|"}},
        {"calls made in the pass wait for the next, in their order",
         [] {
             ScheduleNextFrameDelayedCall(
                 [](Object*, void*) {
                     Calls().push_back({"l1", 0, 0});
                     ScheduleDelayedCall(&Record, ownerID, kX, nullptr, 0x3, -1.0, 0);
                     ScheduleNextFrameDelayedCall(&Record, ownerID, kN, nullptr);
                 },
                 ownerID, nullptr, nullptr);
             ScheduleNextFrameDelayedCall(&Record, ownerID, kL2, nullptr);
         },
         {"l1", "l2", "|", "x", "n"}},
        {"nested passes: a call made before one runs in the outer pass, in due order",
         [] {
             // l1 and l3 run passes of another kind; l2 makes f (fixed clock, due now), which is then
             // no longer made in the running pass, and goes after l4 (due earlier). x, taken out,
             // leaves a gap in the lane.
             static DelayedCallback nested = [](Object*, void* data) {
                 Calls().push_back({static_cast<const char*>(data), 0, 0});
                 GetDelayedCallManager()->Update(kDelayedCallEndOfFrame);
             };
             ScheduleNextFrameDelayedCall(nested, ownerID, kL1, nullptr);
             ScheduleNextFrameDelayedCall(
                 [](Object*, void*) {
                     Calls().push_back({"l2", 0, 0});
                     ScheduleDelayedCall(&Record, ownerID, kF, nullptr, kDelayedCallFixedClock, 0.0, 0);
                 },
                 ownerID, nullptr, nullptr);
             ScheduleNextFrameDelayedCall(&Record, ownerID, kX, nullptr);
             GetDelayedCallManager()->CancelDelayedCalls(
                 ownerID, &Record, [](void* data, void*) { return data == kX; }, nullptr);
             ScheduleNextFrameDelayedCall(nested, ownerID, kL3, nullptr);
             ScheduleNextFrameDelayedCall(&Record, ownerID, kL4, nullptr);
         },
         {"l1", "l2", "l3", "l4", "f", "|"}},
        {"a cancel during the pass takes the object's calls in their order, with their clean-ups",
         [] {
             ScheduleNextFrameDelayedCall(
                 [](Object*, void*) {
                     Calls().push_back({"l1", 0, 0});
                     GetDelayedCallManager()->CancelDelayedCalls(other->GetInstanceID(), &Record, nullptr, nullptr);
                 },
                 ownerID, nullptr, nullptr);
             ScheduleDelayedCall(&Record, other->GetInstanceID(), kA, CleanupNamed, 0x3, 0.0, 0);
             ScheduleNextFrameDelayedCall(&Record, other->GetInstanceID(), kB, CleanupNamed);
             ScheduleDelayedCall(&Record, other->GetInstanceID(), kC, CleanupNamed, 0x3, 0.0, 0);
             ScheduleNextFrameDelayedCall(&Record, ownerID, kL2, nullptr);
             ScheduleNextFrameDelayedCall(&Record, other->GetInstanceID(), kD, CleanupNamed);
         },
         {"l1", "~a", "~b", "~c", "~d", "l2", "|"}},
        {"a cancel with a call of the object in the tree walks all in due order",
         [] {
             ScheduleNextFrameDelayedCall(&Record, other->GetInstanceID(), kB, CleanupNamed);
             ScheduleDelayedCall(&Record, other->GetInstanceID(), kA, CleanupNamed, 0x3, 0.0, 0);
             ScheduleDelayedCall(&Record, other->GetInstanceID(), kT, CleanupNamed, 0x3, -0.05, 0); // the tree
             ScheduleNextFrameDelayedCall(&Record, other->GetInstanceID(), kD, CleanupNamed);
             ScheduleNextFrameDelayedCall(&Record, ownerID, kL1, nullptr);
             GetDelayedCallManager()->CancelDelayedCalls(
                 other->GetInstanceID(), &Record, [](void* data, void*) { return data != kD; }, nullptr);
             Calls().push_back({"cancelled", 0, 0});
         },
         {"~t", "~b", "~a", "cancelled", "d", "~d", "l1", "|"}},
        // The outer pass goes on at the tree's next call after a nested pass, whichever sequence the
        // call that ran it came from.
        {"after a nested pass run by a next-frame call, the tree's later call runs in the pass",
         [] {
             ScheduleNextFrameDelayedCall(nestedPass, ownerID, kL1, nullptr);
             treeCallAfterNested();
         },
         {"l1", "e", "t", "z", "|"}},
        {"after a nested pass run by a call of the queue, the tree's later call runs in the pass",
         [] {
             ScheduleDelayedCall(nestedPass, ownerID, kA, nullptr, 0x3, 0.0, 0);
             treeCallAfterNested();
         },
         {"a", "e", "t", "z", "|"}},
        {"after a nested pass run by a call of the tree, the tree's later call runs in the pass",
         [] {
             treeCallAfterNested();
             ScheduleDelayedCall(nestedPass, ownerID, kB, nullptr, 0x3, 0.01, 0);
         },
         {"b", "e", "t", "z", "|"}},
        {"the calls of an object destroyed in the pass only clean",
         [] {
             ScheduleNextFrameDelayedCall(&Record, other->GetInstanceID(), kA, &Cleanup);
             ScheduleNextFrameDelayedCall(
                 [](Object*, void*) {
                     Calls().push_back({"drop", 0, 0});
                     DeleteObject(other);
                     other = nullptr;
                 },
                 ownerID, nullptr, nullptr);
             ScheduleDelayedCall(&Record, ownerID, kX, nullptr, 0x3, 0.0, 0);
             ScheduleNextFrameDelayedCall(&Record, other->GetInstanceID(), kB, &Cleanup);
             ScheduleNextFrameDelayedCall(&Record, ownerID, kC, nullptr);
         },
         {"a", "cleanup", "drop", "x", "cleanup", "c", "|"}},
    };
    for (const Case& c : cases)
        for (bool laneOn : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (laneOn ? " (lane)" : " (queue)"));
            other = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
            gManager->SetNextFrameLane(laneOn);
            Names();
            c.make();
            Frame(0.1, 0x3);
            std::vector<std::string> got = Names();
            got.push_back("|");
            Frame(0.1, 0x3);
            for (const std::string& name : Names())
                got.push_back(name);
            EXPECT_EQ(got, c.want);
            gManager->ClearAll();
            if (other != nullptr)
                DeleteObject(other);
        }
}

// Calls whose clean-ups, while a cancel walks the queue, the lane and the tree, make calls (at the
// queue's end, in the tree, in the lane), cancel others (nested walks, of the same object and
// callback too), take out ticketed calls and cancel another object's: every call's clean-up runs
// once, no call runs once cleaned or during a cancel, every call the cancel was asked for is gone
// after it, and the count of calls matches those not yet cleaned. Random schedules, many seeds.
namespace stress
{
struct Made
{
    int object = 0;
    DelayedCallback callback = nullptr;
    DelayedCallTicket ticket;
    int value = 0;
    bool cleaned = false;
    bool repeats = false;
};
std::vector<std::unique_ptr<Made>> gMade;
std::vector<int> gObjects;
std::mt19937 gRandom;
int gActionsLeft = 0;
int gCancelling = 0;
std::vector<std::string> gFaults;

void RunA(Object*, void* data)
{
    if (static_cast<Made*>(data)->cleaned)
        gFaults.push_back("a call ran after its clean-up");
    if (gCancelling != 0)
        gFaults.push_back("a call ran during a cancel");
}
void RunB(Object* object, void* data) { RunA(object, data); }
bool EvenValue(void* data, void*) { return static_cast<Made*>(data)->value % 2 == 0; }

int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gRandom); }
void Cleanup(void* data);

void Make(bool mayRepeat)
{
    auto made = std::make_unique<Made>();
    made->object = gObjects[static_cast<size_t>(Pick(static_cast<int>(gObjects.size())))];
    made->callback = Pick(2) == 0 ? &RunA : &RunB;
    made->value = Pick(100);
    Made* call = made.get();
    gMade.push_back(std::move(made));
    static const double kDelays[] = {-0.2, 0.0, 0.05, 0.1, 0.3, 0.7, 1.5};
    const int how = Pick(10);
    if (how == 0)
        GetDelayedCallManager()->ScheduleNextFrame(call->callback, call->object, call, &Cleanup);
    else
    {
        call->repeats = mayRepeat && how == 1;
        call->ticket = GetDelayedCallManager()->Schedule(call->callback, call->object, call, &Cleanup, 0x3,
                                                         kDelays[Pick(7)], call->repeats ? 0.25f : 0.0f);
    }
}

void Cancel(int object, DelayedCallback callback, bool evenOnly)
{
    ++gCancelling;
    GetDelayedCallManager()->CancelDelayedCalls(object, callback, evenOnly ? &EvenValue : nullptr, nullptr);
    --gCancelling;
}

void Cleanup(void* data)
{
    Made* call = static_cast<Made*>(data);
    if (call->cleaned)
        gFaults.push_back("a clean-up ran twice");
    call->cleaned = true;
    if (gActionsLeft <= 0)
        return;
    --gActionsLeft;
    DelayedCallManager* manager = GetDelayedCallManager();
    const int object = gObjects[static_cast<size_t>(Pick(static_cast<int>(gObjects.size())))];
    switch (Pick(5))
    {
    case 0:
    case 1:
        for (int n = 1 + Pick(3); n > 0; --n)
            Make(false);
        break;
    case 2:
        Cancel(call->object, call->callback, Pick(2) == 0);
        break;
    case 3:
    {
        const Made& other = *gMade[static_cast<size_t>(Pick(static_cast<int>(gMade.size())))];
        ++gCancelling;
        manager->CancelTicketed(other.ticket, other.object, other.callback);
        --gCancelling;
        break;
    }
    default:
        ++gCancelling;
        manager->CancelDelayedCallsOfEither(object, &RunA, &RunB);
        --gCancelling;
        break;
    }
}

size_t Uncleaned()
{
    size_t n = 0;
    for (const auto& made : gMade)
        n += made->cleaned ? 0 : 1;
    return n;
}
} // namespace stress

TEST_F(DelayedCallTest, CleanUpsThatMakeCancelAndTakeOutCallsNeverBreakACancelsWalk)
{
    using namespace stress;
    std::vector<Object*> objects;
    for (int i = 0; i < 3; ++i)
    {
        objects.push_back(ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0));
        gObjects.push_back(objects.back()->GetInstanceID());
    }
    for (uint32_t seed = 1; seed <= 300 && gFaults.empty(); ++seed)
    {
        gRandom.seed(seed);
        gManager->SetNextFrameLane(seed % 3 != 0);
        for (int round = 0; round < 4; ++round)
        {
            gActionsLeft = 40;
            for (int n = 10 + Pick(30); n > 0; --n)
                Make(true);
            if (Pick(2) == 0)
                Frame(0.05 * Pick(4));
            const int object = gObjects[static_cast<size_t>(Pick(3))];
            const DelayedCallback callback = Pick(2) == 0 ? &RunA : &RunB;
            const bool evenOnly = Pick(3) == 0;
            std::vector<const Made*> asked;
            for (const auto& made : gMade)
                if (!made->cleaned && made->object == object && made->callback == callback && (!evenOnly || made->value % 2 == 0))
                    asked.push_back(made.get());
            Cancel(object, callback, evenOnly);
            for (const Made* made : asked)
                if (!made->cleaned)
                    gFaults.push_back("the cancel left a call it was asked for (seed " + std::to_string(seed) + ")");
            if (gManager->GetCallCount() != Uncleaned())
                gFaults.push_back("the manager counts " + std::to_string(gManager->GetCallCount()) + " calls, " +
                                  std::to_string(Uncleaned()) + " are not cleaned (seed " + std::to_string(seed) + ")");
            Frame(0.4);
        }
        gActionsLeft = 0;
        gManager->ClearAll();
        if (Uncleaned() != 0 || gManager->GetCallCount() != 0)
            gFaults.push_back("the clear left calls (seed " + std::to_string(seed) + ")");
        gMade.clear();
        clock.time = 0.0;
    }
    EXPECT_EQ(gFaults, std::vector<std::string>{});
    gFaults.clear();
    gMade.clear();
    gObjects.clear();
    for (Object* object : objects)
        DeleteObject(object);
}

TEST_F(DelayedCallTest, PendingDelayedDestructionRunsWhenTheManagerGoes)
{
    GameObject* g = NewGameObject("Doomed");
    int id = g->GetInstanceID();
    DestroyObjectDelayed(g, 5.0);
    ScheduleDelayedCall(&Record, owner->GetInstanceID(), kA, &Cleanup, 0x3, 5.0, 0);
    Frame(1.0);
    EXPECT_NE(FindObjectInRegistry(id), nullptr);
    DeleteObject(gManager);
    gManager = nullptr;
    EXPECT_EQ(FindObjectInRegistry(id), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"cleanup"}));
}

// Calls that the clean-ups (or the callbacks run on a clear) make while the manager clears are
// cleared too, also when the manager goes: nothing waits afterwards, every clean-up runs once and no
// callback runs that would not run on a clear.
TEST_F(DelayedCallTest, CallsMadeWhileClearingAreClearedToo)
{
    static int ownerID;
    ownerID = owner->GetInstanceID();
    // Each schedules "b" (a plain call with a clean-up), which schedules nothing.
    const DelayedCallCleanup cleanupSchedules = [](void*) {
        Calls().push_back({"cleanup schedules", 0, 0});
        ScheduleDelayedCall(&Record, ownerID, kB, &Cleanup, 0x3, 1.0, 0);
    };
    const DelayedCallback callbackSchedules = [](Object*, void*) {
        Calls().push_back({"runs on clear", 0, 0});
        ScheduleDelayedCall(&Record, ownerID, kB, &Cleanup, 0x3, 1.0, 0);
    };
    struct Case
    {
        const char* name;
        bool deleteManager;
        bool fromCallback;
        bool nextFrame;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"a clean-up, ClearAll", false, false, false, {"cleanup schedules", "cleanup"}},
        {"a next-frame call's clean-up, ClearAll", false, false, true, {"cleanup schedules", "cleanup"}},
        {"a callback run on the clear, ClearAll", false, true, false, {"runs on clear", "cleanup"}},
        {"a clean-up, the manager goes", true, false, false, {"cleanup schedules", "cleanup"}},
        {"a callback run on the clear, the manager goes", true, true, false, {"runs on clear", "cleanup"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (gManager == nullptr)
        {
            gManager = static_cast<DelayedCallManager*>(ProduceObject(ClassID_DelayedCallManager, 0, kMemBaseObject, 0));
            SetManagerInSlot(kDelayedCallManager, gManager);
        }
        Names();
        if (c.fromCallback)
            ScheduleDelayedCall(callbackSchedules, ownerID, nullptr, nullptr, 0x3 | kDelayedCallRunOnClearAll, 5.0, 0);
        else if (c.nextFrame)
            ScheduleNextFrameDelayedCall(&Record, ownerID, kA, cleanupSchedules);
        else
            ScheduleDelayedCall(&Record, ownerID, kA, cleanupSchedules, 0x3, 5.0, 0);
        if (c.deleteManager)
        {
            // The manager stays in its slot while it goes, as at shutdown.
            DeleteObject(gManager);
            gManager = nullptr;
            SetManagerInSlot(kDelayedCallManager, nullptr);
        }
        else
        {
            gManager->ClearAll();
            EXPECT_EQ(gManager->GetCallCount(), 0u);
            Frame(10.0, 0x3);
        }
        EXPECT_EQ(Names(), c.want);
    }
}

TEST_F(DelayedCallTest, AClearEndsWhenCleanupsKeepScheduling)
{
    static int ownerID;
    static int rounds;
    ownerID = owner->GetInstanceID();
    rounds = 0;
    // Schedules itself again from its own clean-up, for ever.
    static DelayedCallCleanup again;
    again = [](void*) {
        ++rounds;
        ScheduleDelayedCall(&Record, ownerID, kA, again, 0x3, 1.0, 0);
    };
    ScheduleDelayedCall(&Record, ownerID, kA, again, 0x3, 1.0, 0);
    LogCapture capture;
    gManager->ClearAll();
    EXPECT_EQ(gManager->GetCallCount(), 0u);
    EXPECT_EQ(rounds, 64);
    EXPECT_TRUE(capture.ContainsSubstring("kept being scheduled while all were cleared; 1 dropped"));
    Frame(10.0, 0x3);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(rounds, 64);
}
} // namespace
