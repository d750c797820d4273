// The level-up window (10) on the headless UI over the level-up controller, its icon move stepped on
// the tween clock: the level panel with its effect, taps while busy, a notice with nothing to
// unlock, the feature's icon flying to its menu's marker, an unlock-queue entry going straight to
// its guide, and the main window hidden under a notice.

#include "Game/Chat/Win10Ctrl.h"
#include "Game/Chat/Windows/Win10View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Module15Lists/Win92Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Platform/Tween/Tween.h"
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
using System::Ref;
using System::String;

std::string LevelSaid(const Ref<ZorvoEngine::UI::Text>& text) { return text && text->get_text() ? text->get_text()->ToUtf8() : ""; }

LevelUpRow Level(uint16_t level, std::vector<std::pair<uint8_t, uint8_t>> pairs)
{
    LevelUpRow row = NewRecord<LevelUpRow>();
    row.level = level;
    row.value1 = 91001;
    row.value2 = 91002;
    row.value3 = 91003;
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        (*row.pairs)[static_cast<int32_t>(i)].first = pairs[i].first;
        (*row.pairs)[static_cast<int32_t>(i)].second = pairs[i].second;
    }
    return row;
}

class LevelUpWindowTest : public ChatViewFixture
{
protected:
    LevelUpWindowTest() { standIns = {2, 8, 49, 51, 108}; }

    void SetUp() override
    {
        ChatViewFixture::SetUp();
        EffectManager::ResetForTests();
        UseTexts({91001, 91002, 91003, 92005});
        UseText(20008, "Lv {0}");
        UseText(21472, "At {0}: {1}");
        // Feature 5, the market: icon 12, in the menu of group 2, open from level 10.
        auto unlocks = System::Array<UnlockRow>::New(1);
        (*unlocks)[0] = NewRecord<UnlockRow>();
        (*unlocks)[0].id = 5;
        (*unlocks)[0].nameTextId = 92005;
        (*unlocks)[0].value2 = 12;
        (*unlocks)[0].group = 2;
        (*unlocks)[0].level = 10;
        ConfigTables::BuildUnlockLists(unlocks);
        ConfigTables::BuildWin56Table(System::Array<Win56TriggerRow>::New(0));
        Win92Ctrl::Instance()->listCheck = [this] { ++listChecks; };
        w = ChatFixtures::BuildLevelUpWindow(canvas);
        Register(w);
        ctrl = Win10Ctrl::Instance();
        ctrl->SetWaitForMain(false);
        manager->Open(2, System::Array<int32_t>::New(0));
    }
    void TearDown() override
    {
        Win92Ctrl::Release();
        w = nullptr;
        EffectManager::ResetForTests();
        ChatViewFixture::TearDown();
    }
    void Show(const LevelUpRow& row, bool fromQueue = false)
    {
        ctrl->Current = LevelUpEntry{fromQueue, row};
        ctrl->SetUnlockIndex(0);
        ctrl->SetShowingUnlock(fromQueue);
        manager->Open(10, System::Array<int32_t>::New(0));
    }
    bool On(const Ref<ZorvoEngine::GameObject>& go) const { return go && go->get_activeSelf(); }

    EffectTest::EffectSpawns spawns;
    Ref<Win10View> w;
    Win10Ctrl* ctrl = nullptr;
    int32_t listChecks = 0;
};

TEST_F(LevelUpWindowTest, ALevelWithNothingToUnlockShowsItsPanelThenClosesOnATap)
{
    Show(Level(30, {}));
    EXPECT_TRUE(On(w->LevelPanel));
    EXPECT_FALSE(On(w->UnlockPanel));
    EXPECT_EQ(LevelSaid(w->LevelTitle), "Lv 30");
    EXPECT_EQ(LevelSaid(w->Description2), "T91002");
    EXPECT_FLOAT_EQ(w->Mask->get_color().a, 160.0f / 255.0f);
    EXPECT_EQ(spawns.Count(0, Win10View::kLevelEffect), 1u);
    EXPECT_TRUE(Shown(10)) << "the window waits for the tap";
    w->Busy = true;
    w->ShowUnlockOrFinish();
    EXPECT_TRUE(Shown(10)) << "taps while busy do nothing";
    w->Busy = false;
    w->ShowUnlockOrFinish();
    EXPECT_FALSE(Shown(10));
    EXPECT_EQ(listChecks, 1) << "with no notice left the list check runs";
}

TEST_F(LevelUpWindowTest, TheFeatureIconFliesToItsMenusMarkerAndTheWindowCloses)
{
    Show(Level(10, {{5, 0}}));
    w->ShowUnlockOrFinish();
    EXPECT_FALSE(On(w->LevelPanel));
    EXPECT_TRUE(On(w->UnlockPanel));
    EXPECT_TRUE(On(w->ExtraObject));
    EXPECT_EQ(LevelSaid(w->UnlockTitle), "At 10: T92005");
    EXPECT_EQ(LevelSaid(w->UnlockName), "T92005");
    EXPECT_EQ(SpriteName(w->Icon->get_overrideSprite()), "feature_icon_12");
    EXPECT_EQ(spawns.Count(0, Win10View::kIconEffect), 1u);
    EXPECT_TRUE(w->Busy);

    w->FlyIcon();
    Tweening::Tweens::Update(0.6f);
    EXPECT_FALSE(On(w->ExtraObject)) << "hidden once the icon starts to move";
    Tweening::Tweens::Update(0.5f);
    EXPECT_TRUE(Shown(10)) << "still moving";
    Tweening::Tweens::Update(0.5f);
    // Group 2: marker 2. Window 2 here is no main window of its own, so no button effect follows.
    EXPECT_FALSE(Shown(10));
    EXPECT_EQ(w->Icon->get_transform()->get_localPosition().x, 200);
    EXPECT_EQ(spawns.Count(0, Win10View::kButtonEffect), 0u);
    EXPECT_EQ(listChecks, 1);
}

TEST_F(LevelUpWindowTest, AnUnlockQueueEntryGoesStraightToItsGuideAndAHiddenMainWindowRequeues)
{
    Show(Level(10, {{5, 7}}), true);
    EXPECT_FALSE(Shown(10)) << "nothing is shown for a queued unlock";
    EXPECT_EQ(w->FeatureRow.id, 5) << "the feature is loaded for its menu";
    EXPECT_EQ(spawns.Count(0, Win10View::kIconEffect), 0u);
    EXPECT_EQ(listChecks, 0) << "the guide starts instead of the list check";

    ctrl->UnlockQueue.clear();
    Show(Level(12, {{5, 7}}));
    manager->Close(2, true);
    w->ShowUnlockOrFinish();
    EXPECT_FALSE(Shown(10));
    ASSERT_EQ(ctrl->UnlockQueue.size(), 1u) << "the notice waits for the main window";
    EXPECT_EQ(ctrl->UnlockQueue[0].Row.level, 12);
}
} // namespace
} // namespace ChatViewTest
