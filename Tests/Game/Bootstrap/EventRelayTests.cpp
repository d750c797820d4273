// The event relay: one reused record on the hub's effect channel.
#include "Game/Bootstrap/EventRelay.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

using namespace Game;
using System::Ref;

namespace
{
struct RelayListener final : IEventListener<Ref<EffectRecord>>
{
    std::vector<std::string> names;
    std::vector<int64_t> slotA, slotD;
    std::vector<int32_t> slotC;
    void OnEvent(const Ref<EffectRecord>& value) override
    {
        auto* r = static_cast<EventRelayRecord*>(value.Get());
        names.push_back(r->name->ToUtf8());
        slotA.push_back(r->slotA);
        slotC.push_back(r->slotC);
        slotD.push_back(r->slotD);
    }
};

struct RelayFixture
{
    RelayFixture()
    {
        EventHub::Release();
        go = System::New<ZorvoEngine::GameObject>(System::String::New("Relay"));
        relay = go->AddComponent<EventRelay>();
        EventHub::Instance()->AddEffectRecordListener(&listener);
    }
    ~RelayFixture()
    {
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
        BehaviourTest::Frame();
        EventHub::Release();
    }
    Ref<ZorvoEngine::GameObject> go;
    Ref<EventRelay> relay;
    RelayListener listener;
};
} // namespace

TEST(EventRelay, SlotsAnEventDoesNotWriteKeepThePreviousEventsValues)
{
    RelayFixture f;
    f.relay->Raise4(1, 2, 3, 4);
    f.relay->Raise4Ints(10, 20, 30, 40); // slot D not written
    ASSERT_EQ(f.listener.names.size(), 2u);
    EXPECT_NE(f.listener.names[0], f.listener.names[1]);
    EXPECT_EQ(f.listener.slotA[1], 10);
    EXPECT_EQ(f.listener.slotC[1], 30);
    EXPECT_EQ(f.listener.slotD[1], 4);
    EXPECT_EQ(f.relay->Record()->slotE, 40);
}

TEST(EventRelay, ScaledValuesRoundHalvesToEvenAndAnOverflowRaisesNothing)
{
    struct Case
    {
        float value;
        int32_t expected;
    };
    const Case cases[] = {{0.125f, 12}, {0.375f, 38}, {-0.125f, -12}, {1.0f, 100}};
    RelayFixture f;
    for (const Case& c : cases)
    {
        f.relay->RaiseScaled(1, 0, 2, 3, 4, true, c.value, 0.0f);
        EXPECT_EQ(f.listener.slotC.back(), c.expected) << c.value;
    }
    const size_t raised = f.listener.names.size();
    EXPECT_THROW(f.relay->RaiseScaled(9, 0, 9, 9, 9, false, 3.0e7f, 0.0f), System::ManagedException);
    EXPECT_EQ(f.listener.names.size(), raised);
    EXPECT_EQ(f.relay->Record()->slotA, 1);
}
