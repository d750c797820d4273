// Window 58 on a real recycling list: the start notices of the downloaded text list, one row each,
// and closing it, which brings the login window's panel back.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Login/Windows/StartNoticeWindow.h"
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

TextListRow Notice(uint8_t key, const char* text)
{
    TextListRow row = NewRecord<TextListRow>();
    row.key = key;
    row.text = text != nullptr ? String::New(text) : nullptr;
    return row;
}

class StartNoticeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("NoticeCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn058StartNotices", canvas, Rect::Make(0, 0, 600, 500));
        view = root->AddComponent<Win58View>();
        view->closeButton = UITest::MakeUIObject("Close", root, Rect::Make(0, 0, 40, 40))->AddComponent<ZorvoEngine::UI::Button>();
        Ref<GameObject> content = Game::ViewTest::VerticalScrollView(root, 300, 400)->get_content()->get_gameObject();
        Ref<GameObject> row = Game::ViewTest::TopLeftRow("Row", content, 300, 40);
        Ref<Win58Cell> cell = row->AddComponent<Win58Cell>();
        cell->root = row;
        cell->label = UITest::MakeUIObject("Label", row, Rect::Make(0, 0, 300, 40))->AddComponent<ZorvoEngine::UI::Text>();
        content->AddComponent<RecyclingScrollListSource>();
        view->list = content->AddComponent<RecyclingScrollList>();
        view->list->poolSize = 6;
        view->Setup();
        root->SetActive(true);
        view->list->Setup();
        view->list->EnsureInitialized();
        ui.windows[Win58View::kWindowId] = view;
        ui.shown.insert(Win58View::kWindowId);
        Win58View::ShowLoginPanel() = [this] { ++panelShown; };
    }
    void TearDown() override
    {
        Win58View::ShowLoginPanel() = nullptr;
        NoNotices();
        UITest::DestroyNow(canvas);
    }
    static void NoNotices()
    {
        Ref<System::Array<TextListRow>> rows = System::Array<TextListRow>::New(1);
        rows->Data()[0] = Notice(0, "");
        ConfigTables::FillTextListRows(rows);
    }
    // The texts of the active rows, in list order.
    std::vector<std::string> Shown()
    {
        std::vector<std::pair<int32_t, std::string>> rows;
        for (int32_t s = 0; s < view->list->PoolCount(); ++s)
        {
            Ref<Win58Cell> c = view->list->PoolItem(s)->get_gameObject()->GetComponent<Win58Cell>();
            if (c->get_gameObject()->get_activeInHierarchy())
                rows.emplace_back(c->GetDataIndex(), c->label->get_text()->ToUtf8());
        }
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back(r.second);
        return out;
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win58View> view;
    int panelShown = 0;
};

// From the settings in the game the window is navigated to over the main window, which closing it
// brings back; the login window's panel stays as it was.
TEST_F(StartNoticeWindowTest, ClosingItInTheGameGoesBackToTheMainWindow)
{
    ui.shown.clear();
    UIManager::Navigate(kWindowMain);
    UIManager::Navigate(Win58View::kWindowId);
    ASSERT_FALSE(ui.IsShown(kWindowMain));
    view->OnShow(true);
    view->closeButton->Press();
    EXPECT_FALSE(ui.IsShown(Win58View::kWindowId));
    EXPECT_TRUE(ui.IsShown(kWindowMain));
    EXPECT_EQ(panelShown, 0);
}

TEST_F(StartNoticeWindowTest, TheNoticesOfTheTextListAreItsRowsAndClosingBringsTheLoginPanelBack)
{
    Ref<System::Array<TextListRow>> rows = System::Array<TextListRow>::New(4);
    rows->Data()[0] = Notice(1, "Server maintenance at noon");
    rows->Data()[1] = Notice(2, "");
    rows->Data()[2] = Notice(3, "New roles this week");
    rows->Data()[3] = Notice(4, nullptr);
    ConfigTables::FillTextListRows(rows);
    view->OnShow(true);
    EXPECT_EQ(view->Notices().size(), 2u) << "rows without a text show nothing";
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Server maintenance at noon", "New roles this week"}));

    // At the login.
    ui.shown.insert(kWindowLogin);
    view->closeButton->Press();
    EXPECT_FALSE(ui.IsShown(Win58View::kWindowId));
    EXPECT_EQ(panelShown, 1);

    // A text list without notices (one row without a text) leaves the window an empty list.
    NoNotices();
    view->OnShow(true);
    EXPECT_TRUE(Shown().empty());
}
} // namespace
} // namespace Game
