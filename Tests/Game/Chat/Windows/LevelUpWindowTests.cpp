// The level-up window (10) on the headless UI over the level-up controller, its icon move stepped on
// the tween clock: the level panel with its effect, taps while busy, a notice with nothing to
// unlock, the class skill's icon flying to its marker before the feature, levels whose skill is
// missing, the feature's icon flying to its menu's marker, an unlock-queue entry going straight to
// its guide, and the main window hidden under a notice.

#include "Game/Chat/Win10Ctrl.h"
#include "Game/Chat/Windows/Win10View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module15Lists/Win92Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/PlayerData.h"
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

LevelUpRow Level(uint16_t level, std::vector<std::pair<uint8_t, uint8_t>> pairs, uint8_t skillKey = 0)
{
    LevelUpRow row = NewRecord<LevelUpRow>();
    row.level = level;
    row.value4 = skillKey;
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
    EXPECT_EQ(Said(w->LevelTitle), "Lv 30");
    EXPECT_EQ(Said(w->Description2), "T91002");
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
    EXPECT_EQ(Said(w->UnlockTitle), "At 10: T92005");
    EXPECT_EQ(Said(w->UnlockName), "T92005");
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

// The main role (row 7) is of class 2 at offset 5; class 2 learns skill 601 with key 3 and
// skill 699 (no battle action row) with key 4; class 1 learns 602 with key 3.
void FillClassSkills()
{
    RoleRow lead = NewRecord<RoleRow>();
    lead.id = 7;
    lead.value4 = 2;
    lead.value5 = 1;
    ConfigTables::FillRoleRows(System::Array<RoleRow>::From({lead}));
    RoleRecord role = PlayerData::Instance()->GetRole(0);
    role.roleId = 7;
    PlayerData::Instance()->SetRole(0, role, false);
    auto skills = System::Array<ClassSkillRow>::New(3);
    const uint8_t keys[3][2] = {{2, 3}, {1, 3}, {2, 4}};
    const uint16_t actions[3] = {601, 602, 699};
    for (int32_t i = 0; i < 3; ++i)
    {
        (*skills)[i] = NewRecord<ClassSkillRow>();
        (*skills)[i].roleClass = keys[i][0];
        (*skills)[i].skillKey = keys[i][1];
        (*skills)[i].actionId = actions[i];
    }
    ConfigTables::BuildClassSkillTable(skills);
    BattleActionRow charge = NewRecord<BattleActionRow>(), other = NewRecord<BattleActionRow>();
    charge.id = 601, charge.nameTextId = 93601, charge.value24 = 44;
    other.id = 602, other.nameTextId = 93602;
    ConfigTables::FillBattleActionRows(System::Array<BattleActionRow>::From({charge, other}));
}

TEST_F(LevelUpWindowTest, TheClassSkillFliesToItsMarkerThenTheFeatureFollows)
{
    FillClassSkills();
    UseTexts({93601, 93602});
    UseText(21530, "New: ");
    UseText(21531, "<{0}>");
    Show(Level(10, {{5, 0}}, 3));
    w->ShowUnlockOrFinish();
    EXPECT_FALSE(On(w->LevelPanel));
    EXPECT_TRUE(On(w->UnlockPanel));
    EXPECT_TRUE(On(w->ExtraObject));
    EXPECT_FALSE(w->UnlockMode);
    EXPECT_EQ(w->SkillRow.id, 601) << "the skill of the main role's class";
    EXPECT_EQ(Said(w->UnlockTitle), "New: <T93601>");
    EXPECT_EQ(Said(w->UnlockName), "");
    EXPECT_EQ(SpriteName(w->Icon->get_overrideSprite()), "icon_effect_44");
    EXPECT_EQ(spawns.Count(0, Win10View::kIconEffect), 1u);
    w->ShowUnlockOrFinish();
    EXPECT_EQ(Said(w->UnlockTitle), "New: <T93601>") << "a tap while the skill shows does nothing";

    w->FlyIcon();
    Tweening::Tweens::Update(0.6f);
    EXPECT_FALSE(On(w->ExtraObject));
    Tweening::Tweens::Update(0.8f);
    EXPECT_GT(w->Icon->get_transform()->get_localPosition().x, 300) << "on its way to marker 4";
    EXPECT_EQ(Said(w->UnlockTitle), "New: <T93601>");
    Tweening::Tweens::Update(0.2f);
    // Landed: the feature follows at once, its icon back at the start with a new effect.
    EXPECT_TRUE(w->UnlockMode);
    EXPECT_TRUE(w->Busy);
    EXPECT_EQ(Said(w->UnlockTitle), "At 10: T92005");
    EXPECT_EQ(Said(w->UnlockName), "T92005");
    EXPECT_EQ(SpriteName(w->Icon->get_overrideSprite()), "feature_icon_12");
    EXPECT_EQ(w->Icon->get_transform()->get_localPosition().x, w->IconStart.x);
    EXPECT_EQ(spawns.Count(0, Win10View::kIconEffect), 2u);
    EXPECT_TRUE(Shown(10));
}

TEST_F(LevelUpWindowTest, ALevelWhoseSkillIsMissingGoesOnToItsFeature)
{
    FillClassSkills();
    const struct
    {
        uint8_t skillKey;
        const char* why;
    } cases[] = {{0, "no skill at the level"}, {9, "no skill of the class for the key"}, {4, "no battle action row"}};
    for (const auto& c : cases)
    {
        const size_t before = spawns.Count(0, Win10View::kIconEffect);
        Show(Level(10, {{5, 0}}, c.skillKey));
        w->ShowUnlockOrFinish();
        EXPECT_TRUE(w->UnlockMode) << c.why;
        EXPECT_EQ(Said(w->UnlockTitle), "At 10: T92005") << c.why;
        EXPECT_EQ(spawns.Count(0, Win10View::kIconEffect), before + 1) << c.why;
        manager->Close(10, true);
    }
    // A skill with no feature after it: the window finishes once the icon has flown.
    Show(Level(10, {}, 3));
    w->ShowUnlockOrFinish();
    EXPECT_EQ(w->SkillRow.id, 601);
    w->FlyIcon();
    Tweening::Tweens::Update(2.0f);
    EXPECT_FALSE(Shown(10));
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
