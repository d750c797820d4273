// Window 116 on a real recycling list: the server list with the probe's marks and states, the
// line list of the home scene, odd counts, picks and the parameter rule.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/Windows/LoginWindow.h"
#include "Game/Login/Windows/ServerListWindow.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using ZorvoEngine::Rect;
using ZorvoEngine::UI::Text;
using Event = RecordingGameUi::WindowEvent;

class ServerListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ReplySink::Clear();
        Win116Ctrl::Release();
        LoginCtrl::Release();
        PlayerData::Release();
        HomeSceneManager::Release();
        auto table = ConfigTables::TextTable::New();
        for (int32_t id : {20317, 230679, 230680, 21650, 20295, 21647})
            table->Add(id, String::New("T" + std::to_string(id)));
        ConfigTables::SetTextTable(table);
        ConfigTables::SetServerList({{9, "Luoyang", "127.0.0.1", 1}, {8, "Xuchang", "127.0.0.1", 0},
                                     {5, "Chengdu", "127.0.0.1", 4}});

        canvas = UITest::MakeCanvas("ServerListCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn116ServerList", canvas, Rect::Make(0, 0, 600, 400));
        view = root->AddComponent<Win116View>();
        view->titleText = UITest::MakeUIObject("Title", root, Rect::Make(0, 0, 100, 30))->AddComponent<Text>();
        view->serverPart = UITest::MakeUIObject("Servers", root, Rect::Make(0, 0, 10, 10));
        view->linePart = UITest::MakeUIObject("Lines", root, Rect::Make(0, 0, 10, 10));
        Ref<GameObject> content = Game::ViewTest::VerticalScrollView(root, 600, 300)->get_content()->get_gameObject();
        Ref<GameObject> row = UITest::MakeUIObject("Row", content, Rect::Make(0, 0, 600, 100));
        Ref<Win116Cell> cell = row->AddComponent<Win116Cell>();
        cell->slots = System::Array<Ref<Win116Slot>>::New(2);
        for (int32_t s = 0; s < 2; ++s)
        {
            Ref<Win116Slot> slot = System::New<Win116Slot>();
            slot->root = UITest::MakeUIObject(s == 0 ? "Left" : "Right", row, Rect::Make(300.0f * s, 0, 300, 100));
            auto text = [&](const char* name) {
                return UITest::MakeUIObject(name, slot->root, Rect::Make(0, 0, 100, 30))->AddComponent<Text>();
            };
            slot->nameText = text("Name");
            slot->stateText = text("State");
            slot->markText = text("Mark");
            slot->stateIcon = UITest::MakeUIObject("StateIcon", slot->root, Rect::Make(0, 0, 10, 10));
            slot->markIcon = UITest::MakeUIObject("MarkIcon", slot->root, Rect::Make(0, 0, 10, 10));
            slot->slotButton = UITest::MakeUIObject("Button", slot->root, Rect::Make(0, 0, 300, 100))
                                   ->AddComponent<ZorvoEngine::UI::Button>();
            (*cell->slots)[s] = slot;
        }
        content->AddComponent<RecyclingScrollListSource>();
        view->list = content->AddComponent<RecyclingScrollList>();
        view->Setup();
        root->SetActive(true);
        if (StartsFirst())
            view->Start();
    }
    // Whether the engine's start message reaches the window before it is shown.
    virtual bool StartsFirst() const { return true; }
    void TearDown() override
    {
        Tweening::Tweens::Update(100.0f);
        UITest::DestroyNow(canvas);
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::SetServerList({});
        Win116Ctrl::Release();
        LoginCtrl::Release();
        PlayerData::Release();
        HomeSceneManager::Release();
        ReplySink::Clear();
    }
    void Open(const std::vector<int32_t>& params)
    {
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(static_cast<int32_t>(params.size()));
        for (size_t i = 0; i < params.size(); ++i)
            (*args)[static_cast<int32_t>(i)] = params[i];
        view->ShowWithParams(args);
    }
    // The pool's cell of list row r (the list is scrolled to its start).
    Ref<Win116Cell> Cell(int32_t row)
    {
        return row < view->list->PoolCount() ? view->list->PoolItem(row)->get_gameObject()->GetComponent<Win116Cell>() : nullptr;
    }
    Ref<Win116Slot> Slot(int32_t item) { return (*Cell(item / 2)->slots)[item % 2]; }
    static std::string Str(const Ref<Text>& t) { return t->get_text()->ToUtf8(); }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win116View> view;
};

TEST_F(ServerListWindowTest, TheServerListShowsNamesStatesAndProbeMarksTwoPerRow)
{
    view->Show(true);
    EXPECT_EQ(Win116Ctrl::Instance()->GetMode(), 0);
    EXPECT_EQ(Str(view->titleText), "T20295");
    EXPECT_TRUE(view->serverPart->get_activeSelf());
    EXPECT_FALSE(view->linePart->get_activeSelf());
    struct Expected
    {
        const char* name;
        const char* state;
        bool stateIcon;
    };
    const Expected expected[] = {{"Luoyang", "T230680", true}, {"Xuchang", "T230679", true}, {"Chengdu", "", false}};
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Ref<Win116Slot> s = Slot(i);
        EXPECT_TRUE(s->root->get_activeSelf());
        EXPECT_EQ(Str(s->nameText), expected[i].name);
        EXPECT_EQ(Str(s->stateText), expected[i].state);
        EXPECT_EQ(s->stateIcon->get_activeSelf(), expected[i].stateIcon);
        EXPECT_EQ(Str(s->markText), "") << "no probe results";
        EXPECT_FALSE(s->markIcon->get_activeSelf());
    }
    // An odd count leaves the last row's second slot hidden.
    EXPECT_FALSE(Slot(3)->root->get_activeSelf());
}

// A window that the loader shows as soon as it is set up fills its list before its start message.
class ServerListWindowShownFirstTest : public ServerListWindowTest
{
protected:
    bool StartsFirst() const override { return false; }
};

TEST_F(ServerListWindowShownFirstTest, ShownBeforeItsStartTheListIsSetUpAndFilled)
{
    view->Show(true);
    ASSERT_GE(view->list->PoolCount(), 2);
    EXPECT_EQ(Str(Slot(0)->nameText), "Luoyang");
    EXPECT_EQ(Str(Slot(2)->nameText), "Chengdu");
    EXPECT_FALSE(Slot(3)->root->get_activeSelf());
    // The start message that follows builds nothing twice.
    const int32_t pool = view->list->PoolCount();
    view->Start();
    EXPECT_EQ(view->list->PoolCount(), pool);
}

TEST_F(ServerListWindowTest, PickingAServerClosesTheWindowAndTakesItsIdNotItsIndex)
{
    Ref<GameObject> loginRoot = UITest::MakeUIObject("Wn101Login", canvas, Rect::Make(0, 0, 10, 10));
    Ref<LoginWindow> login = loginRoot->AddComponent<LoginWindow>();
    login->serverNameA = UITest::MakeUIObject("ServerA", loginRoot, Rect::Make(0, 0, 10, 10))->AddComponent<Text>();
    view->Show(true);
    ui.Clear();
    ui.windows[101] = login;
    Slot(1)->slotButton->get_clickEvent()->Invoke();
    EXPECT_EQ(ui.CountEvents(Event::kClose, 116), 1);
    EXPECT_EQ(PlayerData::Instance()->GetServerId(), 8);
    EXPECT_EQ(Str(login->serverNameA), "Xuchang") << "the login window shows the pick";
}

TEST_F(ServerListWindowTest, TheLineListShowsTheSceneLinesAndPicksGoToTheHomeScene)
{
    HomeSceneManager* home = HomeSceneManager::Instance();
    home->SetFlagList(3, {true, false, true}); // the line-list reply
    EXPECT_EQ(ui.CountEvents(Event::kOpen, 116), 1);
    Open({1});
    EXPECT_EQ(Str(view->titleText), "T21647");
    EXPECT_TRUE(view->linePart->get_activeSelf());
    EXPECT_FALSE(view->serverPart->get_activeSelf());
    const bool open[] = {true, false, true};
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Str(Slot(i)->stateText), open[i] ? "T21650" : "");
        EXPECT_EQ(Slot(i)->stateIcon->get_activeSelf(), open[i]);
        EXPECT_FALSE(Slot(i)->markIcon->get_activeSelf());
    }
    ReplySink::Clear();
    Slot(2)->slotButton->get_clickEvent()->Invoke();
    EXPECT_EQ(ReplySink::Lines(), std::vector<std::string>{"HomeSceneManager.SwitchLine(3)"});
    EXPECT_EQ(PlayerData::Instance()->GetServerId(), 0) << "a line pick leaves the server";
}

TEST_F(ServerListWindowTest, OnlyASingleParameterIsAMode)
{
    Open({0, 1});
    EXPECT_EQ(ui.CountEvents(Event::kClose, 116), 1);
    EXPECT_EQ(Win116Ctrl::Instance()->GetMode(), 0);
    Open({1});
    Open({2}); // another mode lists nothing
    EXPECT_EQ(Str(view->titleText), "");
    EXPECT_FALSE(Cell(0)->get_gameObject()->get_activeSelf());
}
} // namespace
} // namespace Game
