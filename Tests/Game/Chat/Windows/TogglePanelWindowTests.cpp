// Window 113 on the headless UI: the sub-tabs' colours, markers and panels, the main tabs opened with
// [0] and [1] (pictures asked for, captions written, sub-tab panels hidden), the tab-1 variants and
// the extra panel.

#include "Game/Chat/Windows/ChildTogglePanelView.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplySink.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Chat/Windows/ChatViewTestSupport.h"
#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"

namespace ChatViewTest
{
namespace
{
using namespace Game;
using ChatFixtures::Label;
using ChatFixtures::Node;
using ChatFixtures::Picture;

class TogglePanelWindowTest : public ChatViewFixture
{
protected:
    void SetUp() override
    {
        ChatViewFixture::SetUp();
        UseTexts({20704, 21200, 21209, 21210});
        UseText(20993, "extra {0}");
        Ref<GameObject> root = Node("Wn113TogglePanel", canvas, 0, 0, 900, 540);
        w = root->AddComponent<ChildTogglePanelView>();
        for (int32_t i = 0; i < 2; ++i)
        {
            TabPart& tab = (*w->Tabs)[i];
            tab.Content = Node(("Content" + std::to_string(i)).c_str(), root);
            tab.Header = Node(("Header" + std::to_string(i)).c_str(), root);
            headers[i] = Label("Caption", tab.Header);
            SubTabPart& sub = (*w->SubTabs)[i];
            Ref<GameObject> button = Node(("SubTab" + std::to_string(i)).c_str(), root);
            sub.Caption = Label("Caption", button);
            sub.Icon = Picture("Icon", button);
            sub.Marker = Ref<ZorvoEngine::Component>(Picture("Marker", button).Get());
            sub.Panel = Node(("SubPanel" + std::to_string(i)).c_str(), root);
        }
        Ref<GameObject> pictures = Node("Pictures", (*w->Tabs)[1].Content);
        for (const char* name : ChildTogglePanelView::kPictureNames)
            Node(name, pictures)->AddComponent<ZorvoEngine::UI::RawImage>();
        captionA = Label(ChildTogglePanelView::kCaptionA, (*w->Tabs)[1].Content);
        captionB = Label(ChildTogglePanelView::kCaptionB, (*w->Tabs)[1].Content);
        w->ObjectA = Node("ObjectA", root);
        w->ObjectB = Node("ObjectB", root);
        w->ExtraPanel = Node("Extra", root);
        extraCaption = Label(ChildTogglePanelView::kExtraCaption, Node(ChildTogglePanelView::kExtraCaptionParent, w->ExtraPanel));
        Register(w);
        ReplySink::Take();
    }
    void TearDown() override
    {
        w = nullptr;
        ChatViewFixture::TearDown();
    }
    void Open(int32_t tab) { manager->Open(113, System::Array<int32_t>::From({tab})); }
    static float Grey(const Ref<ZorvoEngine::UI::Graphic>& g) { return g->get_color().r * 255.0f; }
    std::vector<std::string> PictureCalls()
    {
        std::vector<std::string> out;
        for (const ReplyCall& c : ReplySink::Take())
            if (c.controller == "TextureLoader")
                out.push_back(c.ToString());
        return out;
    }

    Ref<ChildTogglePanelView> w;
    Ref<ZorvoEngine::UI::Text> headers[2];
    Ref<ZorvoEngine::UI::Text> captionA, captionB, extraCaption;
};

TEST_F(TogglePanelWindowTest, OpenedWithTheFirstTabSelectsSubTabOneInTheLightColour)
{
    w->SetSubTab(2);
    Open(0);
    EXPECT_EQ(w->SubTab, 1);
    EXPECT_TRUE(Active((*w->Tabs)[0].Content));
    EXPECT_TRUE(Active((*w->Tabs)[0].Header));
    EXPECT_FALSE(Active((*w->Tabs)[1].Content));
    EXPECT_FALSE(Active((*w->Tabs)[1].Header));
    const SubTabPart& one = (*w->SubTabs)[0];
    const SubTabPart& two = (*w->SubTabs)[1];
    EXPECT_FLOAT_EQ(Grey(one.Caption), 245.0f);
    EXPECT_FLOAT_EQ(Grey(one.Icon), 245.0f);
    EXPECT_FLOAT_EQ(Grey(two.Caption), 153.0f);
    EXPECT_FLOAT_EQ(Grey(two.Icon), 153.0f);
    EXPECT_TRUE(one.Marker->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(two.Marker->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Active(one.Panel));
    EXPECT_FALSE(Active(two.Panel));
    EXPECT_TRUE(PictureCalls().empty()) << "the first tab loads no pictures";
}

// Brought back, the panel shows the sub-tab it was left on; opened anew, the first.
TEST_F(TogglePanelWindowTest, BroughtBackItShowsTheSubTabItWasLeftOn)
{
    for (const bool broughtBack : {true, false})
    {
        Open(0);
        w->SetSubTab(2);
        w->Show(false);
        if (broughtBack)
            w->MarkBroughtBack();
        Open(0);
        EXPECT_EQ(w->SubTab, broughtBack ? 2 : 1) << broughtBack;
        EXPECT_EQ(Active((*w->SubTabs)[1].Panel), broughtBack) << broughtBack;
        EXPECT_TRUE(Active((*w->Tabs)[0].Content)) << broughtBack;
    }
}

TEST_F(TogglePanelWindowTest, OpenedWithTheSecondTabAsksForBothPicturesAndHidesTheSubTabPanels)
{
    Open(1);
    EXPECT_FALSE(Active((*w->Tabs)[0].Content));
    EXPECT_TRUE(Active((*w->Tabs)[1].Content));
    EXPECT_TRUE(Active((*w->Tabs)[1].Header));
    EXPECT_FALSE(Active((*w->SubTabs)[0].Panel));
    EXPECT_FALSE(Active((*w->SubTabs)[1].Panel));
    EXPECT_EQ(PictureCalls(), (std::vector<std::string>{"TextureLoader.LoadToImage(\"Panel113/pic_000\", true)",
                                                        "TextureLoader.LoadToImage(\"Panel113/pic_001\", true)"}));
    EXPECT_EQ(Said(captionA), "T20704");
    EXPECT_EQ(Said(captionB), "Luoyang");
}

TEST_F(TogglePanelWindowTest, SubTabsVariantsAndTheExtraPanel)
{
    Open(0);
    w->SetSubTab(2);
    EXPECT_FLOAT_EQ(Grey((*w->SubTabs)[0].Caption), 153.0f);
    EXPECT_FLOAT_EQ(Grey((*w->SubTabs)[1].Caption), 245.0f);
    EXPECT_FALSE(Active((*w->SubTabs)[0].Panel));
    EXPECT_TRUE(Active((*w->SubTabs)[1].Panel));

    for (const bool flag : {true, false})
    {
        w->ShowTab1Variant(flag);
        EXPECT_EQ(Said(headers[1]), flag ? "T21200" : "T21209");
        EXPECT_EQ(Active(w->ObjectA), !flag);
        EXPECT_EQ(Active(w->ObjectB), flag);
        EXPECT_TRUE(Active((*w->Tabs)[0].Content));
        EXPECT_FALSE(Active((*w->Tabs)[1].Content));
        EXPECT_TRUE(Active((*w->Tabs)[1].Header));
    }
    PictureCalls();
    w->ShowTab1Content();
    EXPECT_FALSE(Active((*w->Tabs)[0].Content));
    EXPECT_TRUE(Active((*w->Tabs)[1].Content));
    // The pictures page reached from the overview is the page an opening on it shows.
    EXPECT_FALSE(Active((*w->Tabs)[0].Header));
    EXPECT_TRUE(Active((*w->Tabs)[1].Header));
    EXPECT_EQ(PictureCalls(), (std::vector<std::string>{"TextureLoader.LoadToImage(\"Panel113/pic_000\", true)",
                                                        "TextureLoader.LoadToImage(\"Panel113/pic_001\", true)"}));
    EXPECT_EQ(Said(captionA), "T20704");
    EXPECT_EQ(Said(captionB), "Luoyang");

    w->ShowExtraPanel(true);
    EXPECT_TRUE(Active(w->ExtraPanel));
    EXPECT_EQ(Said(extraCaption), "extra T21210");
    w->SetSubTab(1);
    EXPECT_FALSE(Active(w->ExtraPanel)) << "every refresh hides the extra panel and both objects";
    EXPECT_FALSE(Active(w->ObjectA));
    EXPECT_FALSE(Active(w->ObjectB));
}

TEST_F(TogglePanelWindowTest, AMainTabOutsideTheTwoShowsNone)
{
    Open(5);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(Active((*w->Tabs)[i].Content)) << i;
        EXPECT_FALSE(Active((*w->Tabs)[i].Header)) << i;
    }
}
} // namespace
} // namespace ChatViewTest
