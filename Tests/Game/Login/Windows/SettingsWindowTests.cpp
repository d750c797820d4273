// Window 53: the pages, the toggles bound to the stored options with their change marks and side
// effects, the buttons and the question on going back with changes.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Login/Windows/SettingsWindow.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameText.h"
#include "Platform/iOS/Folders.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Support/MemorySettingsStore.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace Game
{
namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

using PrefsInMemory = MemorySettingsStore;

class SettingsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        home = NewTestFolder("zorvo-settingswindow");
        ASSERT_FALSE(home.empty());
        previousHome = ios::ApplicationHome();
        ios::SetApplicationHome(home);
        SetPlatformSettingsStore(&prefs);
        SettingsStore::Release();
        HomeSceneManager::Release();
        Win77Ctrl::Release();
        PlayerData::Release();
        ReplySink::ResetSeams();
        auto table = ConfigTables::TextTable::New();
        table->Add(20541, String::New(u"Not available"));
        table->Add(230675, String::New(u"Bag full"));
        table->Add(230676, String::New(u"{0}|{1}|{2}|{3}|{4}|{5}\\nend"));
        table->Add(230677, String::New(u"Help me"));
        ConfigTables::SetTextTable(table);
        canvas = UITest::MakeCanvas("SettingsCanvas");
        Ref<GameObject> root = Node("Wn053Settings", canvas);
        view = root->AddComponent<Win53View>();
        ui.windows[53] = Ref<System::Object>(view.Get());
        view->pageZeroParts = SettingsObjectArray::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*view->pageZeroParts)[i] = Node("PageZero", root);
        view->pageOnePart = Node("PageOne", root);
        view->frame = UITest::RectOf(Node("Frame", root));
        view->toggleColumn = UITest::RectOf(Node("Toggles", root));
        view->buttonColumn = UITest::RectOf(Node("Buttons", root));
        view->toggles = SettingsToggleArray::New(10);
        for (int32_t i = 0; i < 10; ++i)
        {
            Ref<GameObject> t = Node("Toggle", view->toggleColumn->get_gameObject());
            t->get_transform()->set_localPosition(ZorvoEngine::Vector3{10.0f * i, -5, 0});
            t->AddComponent<ZorvoEngine::UI::Image>();
            Ref<ZorvoEngine::UI::Toggle> toggle = t->AddComponent<ZorvoEngine::UI::Toggle>();
            // The prefab wires each toggle's change to the window with its index.
            Win53View* w = view.Get();
            toggle->get_valueChanged()->AddListener(System::Action<bool>::New([w, i](bool) { w->OnToggle(i); }));
            (*view->toggles)[i] = toggle;
        }
        view->hiddenWhileActiveParts = SettingsObjectArray::New(1);
        (*view->hiddenWhileActiveParts)[0] = Node("Active", root);
        view->bindButton = Node("Bind", root);
        view->Setup();
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        ReplySink::ResetSeams();
        ConfigTables::SetTextTable(nullptr);
        PlayerData::Release();
        Win77Ctrl::Release();
        HomeSceneManager::Release();
        SettingsStore::Release();
        SetPlatformSettingsStore(nullptr);
        ios::SetApplicationHome(previousHome);
        std::filesystem::remove_all(home);
    }
    static Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent)
    {
        return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 100, 30));
    }
    bool On(int32_t i) const { return (*view->toggles)[i]->get_checked(); }
    // A tap on toggle i: the toggle flips and tells the window.
    void Tap(int32_t i) { (*view->toggles)[i]->SetChecked(!On(i), true); }
    static bool Option(int32_t n) { return SettingsStore::Instance()->IsOptionSet(n); }
    std::vector<std::string> Messages() const { return ui.MessageTexts(); }

    PrefsInMemory prefs;
    std::string home, previousHome;
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win53View> view;
};

TEST_F(SettingsWindowTest, PagesFollowTheParametersAndTheTogglesTheStoreWithoutStoringOrMarking)
{
    struct Case
    {
        std::vector<int32_t> params;
        int32_t page;
    };
    for (const Case& c : {Case{{1}, 1}, Case{{0}, 0}, Case{{2}, 0}, Case{{1, 1}, 0}})
    {
        Ref<System::Array<int32_t>> params = System::Array<int32_t>::New(static_cast<int32_t>(c.params.size()));
        for (size_t k = 0; k < c.params.size(); ++k)
            (*params)[static_cast<int32_t>(k)] = c.params[k];
        view->ShowWithParams(params);
        EXPECT_EQ(view->Page(), c.page);
        EXPECT_EQ((*view->pageZeroParts)[0]->get_activeSelf(), c.page == 0);
        EXPECT_EQ(view->pageOnePart->get_activeSelf(), c.page == 1);
        const float d = c.page == 0 ? 0.0f : 118.0f;
        EXPECT_EQ(view->frame->get_sizeDelta(), (ZorvoEngine::Vector2{c.page == 0 ? 950.0f : 716.0f, 466}));
        EXPECT_EQ(view->toggleColumn->get_anchoredPosition(), (ZorvoEngine::Vector2{d - 288, -32}));
        EXPECT_EQ(view->buttonColumn->get_anchoredPosition(), (ZorvoEngine::Vector2{d + 52, -32}));
        EXPECT_EQ((*view->toggles)[2]->get_transform()->get_localPosition(), (ZorvoEngine::Vector3{d + 20, -5, 0}));
    }
    // The default options 3, 4, 5, 6, 10-14 are on: every toggle but toggle 0 shows on.
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(On(i), i != 0) << i;
    for (bool mark : view->ChangeMarks())
        EXPECT_FALSE(mark);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(view->bindButton->get_activeSelf()); // no bound social account
    EXPECT_TRUE((*view->hiddenWhileActiveParts)[0]->get_activeSelf());
    Win77Ctrl::Instance()->active = true;
    view->Show(true);
    EXPECT_FALSE((*view->hiddenWhileActiveParts)[0]->get_activeSelf());
}

TEST_F(SettingsWindowTest, TogglesStoreTheirOptionWithSideEffectsAndASecondSwitchClearsTheMark)
{
    SettingsStore::Instance()->SetOption(3, false); // music off
    view->Show(true);
    Tap(3); // shadows off
    EXPECT_FALSE(Option(5));
    EXPECT_EQ(SettingsStore::Instance()->GetShadowMode(), 0);
    EXPECT_FALSE(HomeSceneManager::Instance()->shadowsOn);
    Tap(3); // and on again: no change left to mark
    EXPECT_TRUE(HomeSceneManager::Instance()->shadowsOn);
    EXPECT_FALSE(view->ChangeMarks()[3]);
    Tap(1); // music on: the scene's music starts
    EXPECT_TRUE(Option(3));
    EXPECT_EQ(ReplySink::LinesOf("HomeSceneManager", "PlaySceneMusic").size(), 1u);
    EXPECT_TRUE(view->ChangeMarks()[1]);

    // Toggle 0 has no option: it never stays on.
    Tap(0);
    EXPECT_FALSE(On(0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Not available"}));

    // Going back with a change says the changes are saved, with one button that leaves (no Cancel
    // that would leave as well); the marks are read once.
    view->OnBack();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_FALSE(ui.dialogs[0].threeButtons);
    EXPECT_TRUE(ui.events.empty());
    // The changes are kept: the box offers its OK alone, no Cancel that would leave as well.
    EXPECT_FALSE(ui.dialogs[0].threeButtons);
    EXPECT_EQ(ui.dialogs[0].button, GameText::GetText(20001)->ToUtf8());
    ui.dialogs[0].onButton();
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kBack);
    ui.events.clear();
    view->OnBack();
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kBack);
}

TEST_F(SettingsWindowTest, ButtonsRunTheirActionsAndTheQuickSwitchSwapsShadowsAndEffects)
{
    view->Show(true);
    SettingsStore::Instance()->SetOption(6, false); // shadows on, effects off
    view->OnButton(99);
    EXPECT_FALSE(Option(5));
    EXPECT_TRUE(Option(6));
    EXPECT_EQ(SettingsStore::Instance()->GetShadowMode(), 0);
    // The tap shows what it did: the two toggles follow at once, not taken as the player's switches.
    EXPECT_FALSE(On(3));
    EXPECT_TRUE(On(4));
    for (bool mark : view->ChangeMarks())
        EXPECT_FALSE(mark);
    view->OnButton(99);
    EXPECT_TRUE(Option(5));
    EXPECT_FALSE(Option(6));
    EXPECT_TRUE(On(3));
    EXPECT_FALSE(On(4));
    EXPECT_EQ(SettingsStore::Instance()->GetShadowMode(), 2);
    for (bool mark : view->ChangeMarks())
        EXPECT_FALSE(mark);
    EXPECT_TRUE(Messages().empty());

    view->OnButton(3);
    EXPECT_EQ(ui.events.back().id, 57);
    view->OnButton(2);
    EXPECT_EQ(ui.events.back().id, 58);
    view->OnButton(5);
    EXPECT_EQ(ui.events.back().id, 93);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{4})) << "the one-text entry";
    view->OnButton(42);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Not available"}));
}

TEST_F(SettingsWindowTest, TheContactLinkCarriesTheEscapedRecipientSubjectAndBody)
{
    LoginCtrl::SetContactText("help@example.test");
    PlayerData::Instance()->SetPlayerName(String::New(u"Lu Bu"));
    const std::string link = Win53View::BuildContactLink()->ToUtf8();
    LoginCtrl::SetContactText("");
    EXPECT_EQ(link.rfind("mailto:help%40example.test?subject=Help+me&body=", 0), 0u) << link;
    EXPECT_NE(link.find("Lu+Bu"), std::string::npos) << link;
    EXPECT_NE(link.find("%0aend"), std::string::npos) << "the body's marker became a line break: " << link;
}
} // namespace
} // namespace Game
