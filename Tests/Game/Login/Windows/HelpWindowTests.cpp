// Window 57 on a real recycling list: the groups from the help table, the opening of the
// requested group and entry, closing and reopening a group, and clicks while the list animates.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Login/Windows/HelpWindow.h"
#include "Platform/Tween/Tween.h"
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

class HelpWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        Win57Ctrl::Release();
        auto table = ConfigTables::TextTable::New();
        for (int32_t id = 100; id < 130; ++id)
            table->Add(id, String::New("T" + std::to_string(id)));
        ConfigTables::SetTextTable(table);
        // Group 2's rows come in two runs: one header, both runs under it.
        Win57Ctrl::Instance()->BuildGroups({{1, 100, 1, 110, 120}, {2, 100, 1, 111, 121}, {3, 101, 2, 112, 122},
                                            {4, 102, 3, 113, 123}, {5, 101, 2, 114, 124}});
        canvas = UITest::MakeCanvas("HelpCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn057Help", canvas, Rect::Make(0, 0, 600, 500));
        view = root->AddComponent<Win57View>();
        view->titleText = UITest::MakeUIObject("Title", root, Rect::Make(0, 0, 100, 30))->AddComponent<ZorvoEngine::UI::Text>();
        view->bodyText = UITest::MakeUIObject("Body", root, Rect::Make(0, 0, 100, 30))->AddComponent<ZorvoEngine::UI::Text>();
        Ref<GameObject> content = Game::ViewTest::VerticalScrollView(root, 300, 400)->get_content()->get_gameObject();
        Ref<GameObject> row = Game::ViewTest::TopLeftRow("Row", content, 300, 40);
        UITest::RectOf(row)->set_anchoredPosition(Vector2{0, 0});
        Ref<Win57Cell> cell = row->AddComponent<Win57Cell>();
        cell->root = row;
        cell->headerPart = UITest::MakeUIObject("Header", row, Rect::Make(0, 0, 10, 10));
        cell->entryLabel = UITest::MakeUIObject("EntryLabel", row, Rect::Make(0, 0, 10, 10))->AddComponent<ZorvoEngine::UI::Text>();
        cell->label = UITest::MakeUIObject("Label", row, Rect::Make(0, 0, 10, 10))->AddComponent<ZorvoEngine::UI::Text>();
        cell->button = row->AddComponent<ZorvoEngine::UI::Button>();
        content->AddComponent<RecyclingScrollListSource>();
        view->list = content->AddComponent<RecyclingScrollList>();
        view->list->poolSize = 8;
        view->Setup();
        root->SetActive(true);
        view->list->Setup();
        view->list->EnsureInitialized();
        ui.windows[57] = view;
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        Tweening::Tweens::Update(100.0f);
        UITest::DestroyNow(canvas);
        ConfigTables::SetTextTable(nullptr);
        Win57Ctrl::Release();
    }
    // Lets the list's animation end and the opening routine's wait see it.
    void Settle()
    {
        for (int i = 0; i < 40; ++i)
        {
            Tweening::Tweens::Update(0.05f);
            UITest::Frame(std::vector<UITest::TouchPoint>{}, 0.05);
        }
    }
    // The visible rows as "h0+" (header, opened), "e1*" (entry, selected).
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        for (const HelpListEntry& e : Win57Ctrl::Instance()->VisibleRows())
            out.push_back(std::string(e.kind == HelpListEntry::kHeader ? "h" : "e") + std::to_string(e.id) +
                          (e.flag ? (e.kind == HelpListEntry::kHeader ? "+" : "*") : ""));
        return out;
    }
    Ref<Win57Cell> CellAt(int32_t position)
    {
        for (int32_t s = 0; s < view->list->PoolCount(); ++s)
        {
            Ref<Win57Cell> c = view->list->PoolItem(s)->get_gameObject()->GetComponent<Win57Cell>();
            if (c->get_gameObject()->get_activeInHierarchy() && c->GetDataIndex() == position)
                return c;
        }
        return nullptr;
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win57View> view;
};

TEST_F(HelpWindowTest, OpeningWithoutParametersOpensTheFirstGroupAndSelectsItsFirstEntry)
{
    view->Show(true);
    Settle();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0+", "e0*", "e1", "h1", "h2"}));
    EXPECT_EQ(Win57Ctrl::Instance()->GetSelectedEntry(), 0);
    EXPECT_EQ(view->titleText->get_text()->ToUtf8(), "T110");
    EXPECT_EQ(view->bodyText->get_text()->ToUtf8(), "T120");
    ASSERT_TRUE(CellAt(1).Get());
    EXPECT_EQ(CellAt(1)->entryLabel->get_color(), (ZorvoEngine::Color{30 / 255.0f, 234 / 255.0f, 192 / 255.0f, 1}));
    EXPECT_FALSE(CellAt(0)->entryLabel->get_gameObject()->get_activeSelf());
    view->Show(false);
    EXPECT_EQ(Win57Ctrl::Instance()->GetSelectedEntry(), -1);
}

TEST_F(HelpWindowTest, AGroupClosesToItsHeaderAndReopensWithBothRunsOfItsEntries)
{
    Ref<System::Array<int32_t>> args = System::Array<int32_t>::From({1, 4});
    view->ShowWithParams(args);
    Settle();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h1+", "e2", "e4*", "h2"}));
    EXPECT_EQ(view->titleText->get_text()->ToUtf8(), "T114");

    CellAt(1)->OnClick(); // close group 1
    // A click while the list animates is ignored.
    CellAt(0)->OnClick();
    Settle();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h1", "h2"}));
    CellAt(1)->OnClick(); // open it again: the selection is kept
    Settle();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h1+", "e2", "e4*", "h2"}));
    // Clicking the selected entry again changes nothing; another entry takes the selection.
    CellAt(3)->OnClick();
    EXPECT_EQ(Win57Ctrl::Instance()->GetSelectedEntry(), 4);
    CellAt(2)->OnClick();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h1+", "e2*", "e4", "h2"}));
    EXPECT_EQ(view->bodyText->get_text()->ToUtf8(), "T122");
}

// The help table, as the config tables load it, becomes the window's groups and entries (in the
// table's order) without anything else asking for them.
TEST_F(HelpWindowTest, TheLoadedHelpTableGivesTheGroupsAndEntries)
{
    Win57Ctrl::InstallHooks();
    Ref<System::Array<Win57Row>> rows = System::Array<Win57Row>::New(3);
    const uint32_t fields[3][4] = {{7, 100, 110, 120}, {8, 100, 111, 121}, {9, 101, 112, 122}};
    for (int32_t i = 0; i < 3; ++i)
    {
        Win57Row& r = (*rows)[i];
        r.id = static_cast<uint16_t>(i + 1);
        r.groupTextId = fields[i][1];
        r.group = static_cast<uint8_t>(i < 2 ? 1 : 2);
        r.textId = fields[i][2];
        r.detailTextId = fields[i][3];
    }
    ConfigTables::BuildWin57Table(rows);
    ConfigTables::Hooks().Win57TableFilled = nullptr;
    view->Show(true);
    Settle();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0+", "e0*", "e1", "h1"}));
    EXPECT_EQ(CellAt(0)->label->get_text()->ToUtf8(), "T100");
    EXPECT_EQ(view->bodyText->get_text()->ToUtf8(), "T120");
    ConfigTables::BuildWin57Table(System::Array<Win57Row>::New(0));
}
} // namespace
} // namespace Game
