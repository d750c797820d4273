// The player's composition reaching the features above the lower layers: the module-15 list's
// change reaching the main window's event lines, a guide step's tab reaching the bag window and a
// group member's state reaching the formation's group page.
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Bootstrap/MapSwitch.h"
#include "Game/Characters/ActorAnimEvents.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Foundation/Hook.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/ActionGates.h"
#include "Game/Roles/RoleListFilter.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Game
{
namespace
{
class ComposedHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReplySink::ResetSeams();
        GameEntry::InstallComposedHooks();
    }
    void TearDown() override
    {
        GateHooks& gates = GetGateHooks();
        gates.CurrentMapKind = nullptr;
        gates.MainWindowMode = nullptr;
        Mod15Sub1Ctrl::GetHooks().refreshEventPanel = nullptr;
        Mod15Sub1Ctrl::Instance()->ClearEntries();
        Mod7Ctrl::Release();
        ReplySink::ResetSeams();
    }
    RecordingGameUi ui;
};

// The list's values are the event lines of the special map's panel, which the main window shows in
// scene mode 2 only: elsewhere, or without the window, a new list refreshes no panel and names no
// missing hook.
TEST_F(ComposedHooksTest, AChangedModule10ListRefreshesTheEventPanelOnlyWhereItShowsTheList)
{
    struct Case
    {
        uint8_t mapKind;
        int32_t sceneMode;
        bool windowLoaded;
        std::vector<bool> refreshed;
    };
    const Case cases[] = {
        {12, 2, true, {true}}, {23, 2, true, {true}}, {12, 0, true, {}}, {5, 2, true, {}}, {12, 2, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mapKind) + " mode " + std::to_string(c.sceneMode) + (c.windowLoaded ? "" : " no window"));
        std::vector<bool> refreshed;
        GateHooks& gates = GetGateHooks();
        gates.CurrentMapKind = [&c] { return c.mapKind; };
        gates.MainWindowMode = nullptr;
        Mod15Sub1Ctrl::GetHooks().refreshEventPanel = nullptr;
        if (c.windowLoaded)
        {
            gates.MainWindowMode = [&c] { return c.sceneMode; };
            Mod15Sub1Ctrl::GetHooks().refreshEventPanel = [&refreshed](bool shown) { refreshed.push_back(shown); };
        }
        LogCapture log;
        Mod15Sub1Ctrl* list = Mod15Sub1Ctrl::Instance();
        list->ClearEntries();
        list->AddEntry(3, 10, System::String::New("Wei"));
        list->AddEntry(4, 20, System::String::New("Shu"));
        list->FinishEntries();
        EXPECT_EQ(refreshed, c.refreshed);
        EXPECT_EQ(list->GetListEntries().front().id, 4) << "sorted before its views are told";
        EXPECT_FALSE(log.ContainsSubstring("Hook not installed"));
    }
}

// A guide step's tab reaches the bag window while it is loaded; without it nothing is asked.
TEST_F(ComposedHooksTest, AGuideStepsTabReachesTheBagWindowWhileItIsLoaded)
{
    Win56Ctrl::Services().SelectListTab(3);
    EXPECT_TRUE(ReplySink::Lines().empty());
    ui.windows[71] = System::New<System::Object>();
    Win56Ctrl::Services().SelectListTab(3);
    EXPECT_EQ(ReplySink::Lines(), std::vector<std::string>{"Win71View.SelectTab(3)"});
}

// The group page's member state is the status byte of the party's member record; a member the party
// does not have reads 0.
TEST_F(ComposedHooksTest, AGroupMembersStateIsItsPartyRecordsStatus)
{
    Mod7Ctrl* party = Mod7Ctrl::Instance();
    party->Members[0].Value44 = 1;
    party->Members[1].Value44 = 2;
    party->Members[2].Value44 = 3;
    const FormationServices& f = Win13Ctrl::Services();
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}};
    for (const auto& [member, state] : cases)
        EXPECT_EQ(f.GroupMemberState(member), state) << member;
}
// The post page's general is the one the role list picked: the list's callback pick (its mode 8)
// leaves it where the page reads it when its callback runs, and a new pick starts from none.
TEST_F(ComposedHooksTest, ThePostPagesGeneralIsTheOneTheRoleListPicked)
{
    const FormationServices& f = Win13Ctrl::Services();
    RoleListFilter* filter = RoleListFilter::Instance();
    filter->listPickedRole = 4;
    int32_t picked = -1;
    f.PrepareRolePicker([&] { picked = f.PickedRole(); });
    EXPECT_EQ(f.PickedRole(), 0);
    // As the list's click of mode 8 does it.
    filter->listPickedRole = 2;
    filter->listPickCallback();
    EXPECT_EQ(picked, 2);
    filter->listPickCallback = nullptr;
    filter->listPickedRole = 0;
}

// The single calls up are hooks the composition's check sees from load, before any of them is first
// called, whether its reason lets it stay empty or not; one called while empty names itself.
TEST_F(ComposedHooksTest, TheSingleCallsUpAreNamedHooksTheCheckSeesFromLoad)
{
    std::vector<std::string> names;
    for (const auto& [name, reason] : HookList::All())
        names.push_back(name);
    for (const char* expected : {"HomeSceneManager.Music", "HomeSceneManager.MapEntryStart", "ActorAvatar.SoundPlayer",
                                 "ActorAnimEvents.SceneModeSource", "ActorAnimEvents.ControllerRowSource", "ActorModel.MapLinkSource",
                                 "ActorModel.HostileTest", "SoundMgr.IntroVoiceSource", "MapSwitch.resetLoginStages",
                                 "Mod4Sub17Ctrl.ActivityUsedCountHook", "TextureLoader.MemoryClass", "TextureLoader.MaterialPreparation",
                                 "Win12Ctrl.NoticeMarkHook", "SettingsStore.StartLogin", "NetManager.CloseListener"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;

    // The composition fills the ones the lower layers ask of the features above them.
    EXPECT_TRUE(Win12Ctrl::NoticeMarkHook().Installed());
    EXPECT_TRUE(ActorModel::HostileTest().Installed());

    const HomeSceneManager::MusicPlayer saved = HomeSceneManager::Music();
    HomeSceneManager::Music() = nullptr;
    {
        LogCapture log;
        HomeSceneManager::Music()(7);
        EXPECT_TRUE(log.Contains("Hook not installed: HomeSceneManager.Music"));
        ActorModel::MapLinkSource()(1, 2);
        EXPECT_FALSE(log.ContainsSubstring("ActorModel.MapLinkSource")) << "it may stay empty and says why";
    }
    HomeSceneManager::Music() = saved;
}
} // namespace
} // namespace Game
