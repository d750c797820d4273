// The sample window (960) with the real message box and notice window: its buttons open a two-button
// box whose handler shows the pressed tag in a tip, queue a tip, show a list of 1,000 rows, close it.
#include "Game/Behaviour/GameGeneric.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "Game/UI/Windows/SampleWindow.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/UI/Windows/SharedWindowFixtures.h"
#include "Tests/Game/UI/Windows/WindowTestSupport.h"

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

namespace
{
class SampleWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        boxScene = WindowFixtures::MakeMessageBox(canvas);
        manager->RegisterWindow(boxScene.box);
        notices = WindowFixtures::MakeNoticeWindow(canvas);
        manager->RegisterWindow(notices.window);
        // The window as its prefab lays it out: a panel with the named buttons and the list panel.
        Ref<GameObject> root = UITest::MakeUIObject("Wn960", canvas, Rect::Make(0, 0, 960, 540));
        Ref<GameObject> panel = UITest::MakeUIObject("SamplePanel", root, Rect::Make(100, 100, 420, 330));
        for (const char* name : {SampleWindow::kMessageButton, SampleWindow::kTipButton, SampleWindow::kListButton,
                                 SampleWindow::kCloseButton})
        {
            Ref<GameObject> button = DefaultControlFactory::BuildButton(DefaultControlSprites{});
            DefaultControlFactory::AttachTo(button, panel);
            ObjectAPI::set_name(Ref<ZorvoEngine::Object>(button.Get()), System::String::New(name));
        }
        UITest::MakeUIObject(SampleWindow::kListPanel, panel, Rect::Make(15, 10, 390, 196));
        window = root->AddComponent<SampleWindow>();
        window->Setup();
        manager->RegisterWindow(window);
        manager->Open(SampleWindow::kWindowId, System::Array<int32_t>::New(0));
    }
    void Press(const char* name)
    {
        GameGeneric::FindChildComponent<Button>(window->get_gameObject(), name)->Press();
    }

    WindowFixtures::MessageBoxScene boxScene;
    WindowFixtures::NoticeScene notices;
    Ref<SampleWindow> window;
};
} // namespace

TEST_F(SampleWindowTest, TheBoxHasTwoButtonsWhoseTagsShowInTips)
{
    ASSERT_TRUE(manager->IsWindowShown(SampleWindow::kWindowId));
    struct Case
    {
        int button; // of the plain layout: 1 "Yes", 2 "No"
        int tag;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}})
    {
        Press(SampleWindow::kMessageButton);
        ASSERT_TRUE(manager->IsWindowShown(1)) << c.button;
        EXPECT_EQ(boxScene.box->plainTitle->get_text()->ToUtf8(), "Sample message box");
        EXPECT_EQ(boxScene.box->plainButton1Label->get_text()->ToUtf8(), "Yes");
        EXPECT_EQ(boxScene.box->plainButton2Label->get_text()->ToUtf8(), "No");
        EXPECT_TRUE(boxScene.box->plainButton1->get_gameObject()->get_activeSelf());
        const int queued = notices.window->QueuedTips();
        boxScene.buttons[1][c.button]->Press();
        EXPECT_EQ(window->LastTag(), c.tag);
        EXPECT_EQ(notices.window->QueuedTips(), queued + 1) << "the tag's tip";
        boxScene.box->Update();
        EXPECT_FALSE(manager->IsWindowShown(1)) << c.button;
    }
    // The box's close button reports to no handler: no tag, no tip.
    Press(SampleWindow::kMessageButton);
    const int queued = notices.window->QueuedTips();
    boxScene.buttons[1][0]->Press();
    boxScene.box->Update();
    EXPECT_FALSE(manager->IsWindowShown(1));
    EXPECT_EQ(window->LastTag(), 2);
    EXPECT_EQ(notices.window->QueuedTips(), queued);
}

TEST_F(SampleWindowTest, TipListAndCloseButtons)
{
    Press(SampleWindow::kTipButton);
    EXPECT_EQ(notices.window->QueuedTips(), 1);
    EXPECT_TRUE(manager->IsWindowShown(5));

    EXPECT_FALSE(window->GetList());
    Press(SampleWindow::kListButton);
    Ref<RecyclingScrollList> list = window->GetList();
    ASSERT_TRUE(list);
    // 196 high at 30 a row: a pool of 8, the content 1,000 rows long, the first row on top.
    EXPECT_EQ(list->poolSize, 8);
    EXPECT_FLOAT_EQ(System::Cast<RectTransform>(list->get_transform())->get_sizeDelta().y, 30000.0f);
    EXPECT_EQ(list->GetFirstVisibleIndex(), 0);
    Ref<System::Array<Ref<SampleListRow>>> rows = list->get_gameObject()->GetComponentsInSelfAndChildren<SampleListRow>();
    ASSERT_EQ(rows->GetLength(), 8);
    EXPECT_EQ((*rows)[0]->label->get_text()->ToUtf8(), "Row 1");
    EXPECT_EQ((*rows)[7]->label->get_text()->ToUtf8(), "Row 8");
    // A second press shows the list from its start again, with no second list.
    list->ScrollToIndex(995);
    list->RefreshItems();
    EXPECT_EQ(list->GetFirstVisibleIndex(), 995);
    Press(SampleWindow::kListButton);
    EXPECT_EQ(window->GetList().Get(), list.Get());
    EXPECT_EQ(list->GetFirstVisibleIndex(), 0);

    Press(SampleWindow::kCloseButton);
    EXPECT_FALSE(manager->IsWindowShown(SampleWindow::kWindowId));
}
