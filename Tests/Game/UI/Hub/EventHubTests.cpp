#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Game;
using System::Ref;

namespace
{
const bool g_HubRuntime = (System::RuntimeInitialize("Hub Test Domain"), true);

// Appends "name:value" to a shared trace; may remove itself, add another or throw.
struct CodeListener : IEventListener<StateCode>
{
    CodeListener(std::string n, std::string* t) : name(std::move(n)), trace(t) {}
    std::string name;
    std::string* trace;
    bool removeSelf = false;
    bool raise = false;
    CodeListener* addOnEvent = nullptr;
    void OnEvent(const StateCode& code) override
    {
        *trace += name + ":" + std::to_string(static_cast<int32_t>(code)) + " ";
        if (removeSelf)
            EventHub::Instance()->RemoveStateCodeListener(this);
        if (addOnEvent)
            EventHub::Instance()->AddStateCodeListener(std::exchange(addOnEvent, nullptr));
        if (raise)
            System::ThrowInvalidOperationException("listener failed");
    }
};

class EventHubTest : public ::testing::Test
{
protected:
    void SetUp() override { EventHub::Release(); }
    void TearDown() override
    {
        EventHub::Release();
        GameClock::SetSource(nullptr);
    }
    std::string trace;
};
} // namespace

// A listener object kept by the hub only.
class HubProbe final : public System::Object, public IEventListener<Ref<DirectRecord>>
{
    ZORVO_CLASS(HubProbe, System::Object)
public:
    static inline int s_Alive = 0;
    static inline int s_Seen = 0;
    void Ctor() { ++s_Alive; }
    ~HubProbe() override { --s_Alive; }
    void OnEvent(const Ref<DirectRecord>&) override
    {
        ++s_Seen;
        EventHub::Instance()->RemoveDirectRecordListener(this);
        ++s_Seen; // still alive after removing itself inside the dispatch
    }
};
GAME_DEFINE_CLASS(HubProbe)
{
    ZORVO_CTOR()
}

TEST_F(EventHubTest, ListenersRunInOrderAndASelfRemovalSkipsTheNext)
{
    CodeListener a("a", &trace), b("b", &trace), c("c", &trace);
    EventHub* hub = EventHub::Instance();
    hub->DispatchStateCode(1); // nobody listens: nothing happens
    hub->AddStateCodeListener(&a);
    hub->AddStateCodeListener(&b);
    hub->AddStateCodeListener(&b); // the same object once
    hub->AddStateCodeListener(&c);
    hub->DispatchStateCode(1);
    EXPECT_EQ(trace, "a:1 b:1 c:1 ");

    trace.clear();
    a.removeSelf = true;
    hub->DispatchStateCode(2);
    EXPECT_EQ(trace, "a:2 c:2 ") << "b moved into a's place and waits for the next dispatch";
    trace.clear();
    hub->DispatchStateCode(3);
    EXPECT_EQ(trace, "b:3 c:3 ");

    hub->RemoveStateCodeListener(&a); // not registered: nothing
    hub->RemoveStateCodeListener(&b);
    hub->RemoveStateCodeListener(&c);
}

TEST_F(EventHubTest, AListenerAddedDuringADispatchHearsIt)
{
    CodeListener a("a", &trace), late("late", &trace);
    a.addOnEvent = &late;
    EventHub* hub = EventHub::Instance();
    hub->AddStateCodeListener(&a);
    hub->DispatchStateCode(7);
    EXPECT_EQ(trace, "a:7 late:7 ");
    hub->RemoveStateCodeListener(&a);
    hub->RemoveStateCodeListener(&late);
}

TEST_F(EventHubTest, AFailingListenerEndsTheDispatchAtTheSender)
{
    CodeListener a("a", &trace), bad("bad", &trace), c("c", &trace);
    bad.raise = true;
    EventHub* hub = EventHub::Instance();
    hub->AddStateCodeListener(&a);
    hub->AddStateCodeListener(&bad);
    hub->AddStateCodeListener(&c);
    EXPECT_THROW(hub->DispatchStateCode(4), System::ManagedException);
    EXPECT_EQ(trace, "a:4 bad:4 ");
    hub->RemoveStateCodeListener(&a);
    hub->RemoveStateCodeListener(&bad);
    hub->RemoveStateCodeListener(&c);
}

TEST_F(EventHubTest, ChannelsAreSeparate)
{
    struct Recorder : IEventListener<WindowEvent>, IEventListener<MoveCode>, IEventListener<NavigationRequest>
    {
        std::vector<std::string> seen;
        void OnEvent(const WindowEvent& e) override
        {
            seen.push_back("window " + std::to_string(e.windowId) + "/" + std::to_string(int(e.action)));
        }
        void OnEvent(const MoveCode& c) override { seen.push_back("move " + std::to_string(int32_t(c))); }
        void OnEvent(const NavigationRequest& r) override
        {
            seen.push_back("nav " + std::to_string(r.kind) + "/" + std::to_string(r.values->GetLength()));
        }
    } r;
    CodeListener states("state", &trace);
    EventHub* hub = EventHub::Instance();
    hub->AddWindowEventListener(&r);
    hub->AddMoveCodeListener(&r);
    hub->AddNavigationRequestListener(&r);
    hub->AddStateCodeListener(&states);
    hub->DispatchWindowEvent(WindowEvent{5, WindowAction::Opened, nullptr});
    hub->DispatchMoveCode(3);
    hub->DispatchNavigationRequest(NavigationRequest{2, System::Array<int32_t>::From({45, 1})});
    hub->DispatchBattleCode(1); // nobody listens on this channel
    EXPECT_EQ(r.seen, (std::vector<std::string>{"window 5/1", "move 3", "nav 2/2"}));
    EXPECT_EQ(trace, "");
    hub->RemoveWindowEventListener(&r);
    hub->RemoveMoveCodeListener(&r);
    hub->RemoveNavigationRequestListener(&r);
    hub->RemoveStateCodeListener(&states);
    EXPECT_EQ(hub->WindowEventChannel()->Count(), 0u);

    // The channel nobody in the game listens to still takes dispatches.
    hub->DispatchEffectRecord(System::New<EffectRecord>());
}

TEST_F(EventHubTest, TheHubKeepsItsManagedListenersAlive)
{
    HubProbe::s_Alive = HubProbe::s_Seen = 0;
    EventHub::Instance()->AddDirectRecordListener(System::New<HubProbe>().Get());
    EXPECT_EQ(HubProbe::s_Alive, 1);
    EventHub::Instance()->DispatchDirectRecord(nullptr);
    EXPECT_EQ(HubProbe::s_Seen, 2);
    EXPECT_EQ(HubProbe::s_Alive, 0); // let go once the dispatch that removed it ended
}

TEST_F(EventHubTest, TheThrottledChannelPassesOneValuePerHalfSecondOfFrames)
{
    struct Clock : GameClock::Source
    {
        float Time() override { return 0; }
        float RealTime() override { return 0; }
        float DeltaTime() override { return 0.125f; }
    } clock;
    GameClock::SetSource(&clock);
    struct Ticks : IEventListener<ThrottledRecord>
    {
        int count = 0;
        void OnEvent(const ThrottledRecord&) override { ++count; }
    } ticks;
    EventHub* hub = EventHub::Instance();
    hub->AddThrottledRecordListener(&ticks);
    std::vector<int> passedAt;
    for (int call = 1; call <= 10; ++call)
    {
        const int before = ticks.count;
        hub->DispatchThrottledRecord(ThrottledRecord{});
        if (ticks.count > before)
            passedAt.push_back(call);
    }
    EXPECT_EQ(passedAt, (std::vector<int>{5, 10}));
    hub->RemoveThrottledRecordListener(&ticks);
}

TEST_F(EventHubTest, AHubWithoutItsChannelsFailsWithTheNullReferenceError)
{
    Ref<EventHub> bare = System::New<EventHub>(); // not through Instance: Init has not run
    CodeListener a("a", &trace);
    EXPECT_THROW(bare->AddStateCodeListener(&a), System::ManagedException);
    EXPECT_THROW(bare->DispatchThrottledRecord(ThrottledRecord{}), System::ManagedException);
}

TEST_F(EventHubTest, TimedPromptRecordRunsOnlyTheCallbacksItHas)
{
    int first = 0;
    Ref<TimedPromptRecord> r = System::New<TimedPromptRecord>(
        System::String::New("wait"), System::Action<>::New([&] { ++first; }), nullptr, 2.0f);
    r->InvokeFirst();
    r->InvokeSecond();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(r->GetDuration(), 2.0f);
    EXPECT_EQ(r->GetText()->ToUtf8(), "wait");
}
