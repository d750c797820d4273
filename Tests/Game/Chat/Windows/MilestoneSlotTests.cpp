// The milestone slot record of window 109 in a fixture window of four slots: the threshold caption,
// the sprites, marker and highlight effect by state, and an unknown state left alone.

#include "Game/Chat/Windows/Win109Slot.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Chat/Windows/ChatViewTestSupport.h"
#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"

namespace ChatViewTest
{
namespace
{
using namespace Game;

class MilestoneSlotTest : public ChatViewFixture
{
protected:
    void SetUp() override
    {
        ChatViewFixture::SetUp();
        EffectManager::ResetForTests();
        UseText(Win109Slot::kThresholdText, "{0} points");
        Ref<ZorvoEngine::GameObject> window = ChatFixtures::Node("Wn109Fixture", canvas, 0, 0, 800, 200);
        for (int32_t i = 0; i < 4; ++i)
        {
            Win109Slot& slot = slots[i];
            slot.Icon = ChatFixtures::Picture(("Icon" + std::to_string(i)).c_str(), window);
            slot.Marker = Ref<ZorvoEngine::Behaviour>(ChatFixtures::Picture("Marker", slot.Icon->get_gameObject()).Get());
            slot.Caption = ChatFixtures::Label("Caption", slot.Icon->get_gameObject());
            slot.PlayEffect();
        }
    }
    void TearDown() override
    {
        for (Win109Slot& slot : slots)
            slot = Win109Slot{};
        EffectManager::ResetForTests();
        ChatViewFixture::TearDown();
    }
    bool MarkerOn(const Win109Slot& slot) { return ZorvoEngine::BehaviourAPI::get_enabled(slot.Marker); }

    EffectTest::EffectSpawns spawns;
    Win109Slot slots[4];
};

TEST_F(MilestoneSlotTest, EachSlotPlaysTheHighlightUnderItsIconAndCaptionsItsThreshold)
{
    ASSERT_EQ(spawns.keys, (std::vector<EffectTest::EffectSpawns::Key>{{0, 31}, {0, 31}, {0, 31}, {0, 31}}));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(slots[i].Effect.Get(), spawns.records[i].Get()) << i;
    slots[2].SetThreshold(1500);
    EXPECT_EQ(slots[2].Caption->get_text()->ToUtf8(), "1500 points");
}

TEST_F(MilestoneSlotTest, StatesSetSpriteMarkerAndEffect)
{
    struct Case
    {
        int32_t state;
        const char* sprite;
        bool marker;
        bool stopped;
    };
    Win109Slot& slot = slots[0];
    for (const Case& c : {Case{2, "milestone_slot_open", true, false}, Case{0, "milestone_slot_open", false, true},
                          Case{2, "milestone_slot_open", true, false}, Case{1, "milestone_slot_taken", false, true}})
    {
        slot.Icon->get_transform()->set_localRotation(ZorvoEngine::Quaternion::Make(0, 0, 0.7071f, 0.7071f));
        slot.SetState(c.state);
        EXPECT_EQ(SpriteName(Ref<System::Object>(slot.Icon->get_sprite().Get())), c.sprite) << c.state;
        EXPECT_EQ(MarkerOn(slot), c.marker) << c.state;
        EXPECT_EQ(slot.Effect->HasFlag(EffectData::kStopped), c.stopped) << c.state;
        const float z = slot.Icon->get_transform()->get_localRotation().z;
        EXPECT_EQ(z == 0.0f, c.state != 2) << "states 0 and 1 reset the icon's rotation; " << c.state;
    }
}

TEST_F(MilestoneSlotTest, AnUnknownStateChangesNothing)
{
    Win109Slot& slot = slots[1];
    slot.SetState(2);
    slot.SetState(7);
    EXPECT_TRUE(MarkerOn(slot));
    EXPECT_FALSE(slot.Effect->HasFlag(EffectData::kStopped));
}
} // namespace
} // namespace ChatViewTest
