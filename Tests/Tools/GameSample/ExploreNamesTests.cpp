// How the explorer names a control in a row of a list: each row a control of its own (by its row and
// what it shows, so that the same row on another tab is another), and its path the one a replay walk
// finds it by.
#include "Tools/GameSample/explorer/ExploreNames.h"
#include "Tools/GameSample/explorer/ExploreScreen.h"
#include "Tools/GameSample/explorer/ExploreWatch.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Tools/GameSample/walk/WalkInput.h"
#include "Tools/GameSample/walk/WalkSteps.h"

#include "Platform/Managed/String.h"
#include "Platform/iOS/View.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Masks.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

namespace
{
using System::Ref;
using System::String;
using UITest::MakeUIObject;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;
using namespace ZorvoEngine::UI;

// A window's root holding a scrolled list (GridContent, in its viewport) of recycled rows named by their number, each
// with two slots that show a name, beside a plain list of copied rows ("Row(Clone)") with a Use button
// each, and a Back button outside both.
struct ListWindow
{
    Ref<GameObject> root = UITest::MakeCanvas("Wn114");
    std::vector<Ref<GameObject>> slots; // row r, slot s at 2r + s
    std::vector<Ref<GameObject>> uses;
    Ref<GameObject> back;

    ListWindow()
    {
        Ref<GameObject> scroll = MakeUIObject("GridScroll", root, Rect::Make(0, 0, 700, 400));
        scroll->AddComponent<Image>();
        Ref<GameObject> viewport = MakeUIObject("GridScrollViewport", scroll, Rect::Make(0, 0, 700, 400));
        Ref<GameObject> content = MakeUIObject("GridContent", viewport, Rect::Make(0, 0, 700, 600));
        scroll->AddComponent<ScrollRect>()->set_content(UITest::RectOf(content));
        for (int r = 0; r < 3; ++r)
        {
            Ref<GameObject> row = MakeUIObject(std::to_string(r).c_str(), content, Rect::Make(0, float(120 * r), 700, 120));
            for (int s = 0; s < 2; ++s)
                slots.push_back(Slot(row, ("Slot" + std::to_string(s)).c_str(), "Item " + std::to_string(2 * r + s)));
        }
        Ref<GameObject> plain = MakeUIObject("Rows", root, Rect::Make(0, 420, 700, 200));
        for (int r = 0; r < 2; ++r)
        {
            Ref<GameObject> row = MakeUIObject("Row(Clone)", plain, Rect::Make(0, float(60 * r), 700, 60));
            Ref<GameObject> picture = MakeUIObject("Picture", row, Rect::Make(0, 0, 60, 60));
            picture->AddComponent<Image>();
            uses.push_back(MakeUIObject("Use", picture, Rect::Make(0, 0, 40, 40)));
            uses.back()->AddComponent<Image>();
            uses.back()->AddComponent<Button>();
            Ref<GameObject> label = MakeUIObject("Title", row, Rect::Make(100, 0, 300, 40));
            label->AddComponent<Text>()->set_text(String::New(r == 0 ? "Iron sword" : "Jade ring"));
        }
        back = Slot(root, "BackButton", "Back");
    }
    ~ListWindow() { UITest::DestroyNow(root); }

    static Ref<GameObject> Slot(const Ref<GameObject>& parent, const char* name, const std::string& text)
    {
        Ref<GameObject> slot = MakeUIObject(name, parent, Rect::Make(0, 0, 340, 110));
        slot->AddComponent<Image>();
        slot->AddComponent<Button>();
        Ref<GameObject> label = MakeUIObject("Name", slot, Rect::Make(0, 0, 220, 26));
        label->AddComponent<Text>()->set_text(String::New(text.c_str()));
        return slot;
    }
    static void SetText(const Ref<GameObject>& slot, const char* text)
    {
        slot->get_transform()->GetChild(0)->get_gameObject()->GetComponent<Text>()->set_text(String::New(text));
    }
};

// The object a walk's tap of the path finds below the window's root.
Ref<GameObject> Tapped(const Ref<GameObject>& root, const std::string& path)
{
    GameWalk::WalkList walk;
    std::string error;
    EXPECT_TRUE(GameWalk::ParseWalk("step a\n  tap " + path + "\n", "names", walk, error)) << error;
    if (walk.steps.empty() || walk.steps[0].actions.empty())
        return nullptr;
    std::vector<Ref<GameObject>> shown;
    std::string why;
    Ref<GameObject> found = GameWalk::FindBelow(root, walk.steps[0].actions[0].path.parts, shown, why);
    EXPECT_TRUE(found.Get() != nullptr) << path << ": " << why;
    return found;
}
} // namespace

TEST(ExploreNames, EachRowOfAListIsAControlOfItsOwnThatItsPathFinds)
{
    UITest::StartEngine();
    ListWindow w;
    struct Case
    {
        Ref<GameObject> control;
        const char* key;
        const char* path;
    };
    const Case cases[] = {
        {w.slots[0], "114/GridContent/0/Slot0:Item_0", "114/GridContent/0/Slot0"},
        {w.slots[1], "114/GridContent/0/Slot1:Item_1", "114/GridContent/0/Slot1"},
        {w.slots[5], "114/GridContent/2/Slot1:Item_5", "114/GridContent/2/Slot1"},
        // A button without words is named by its row's, the second copied row by its place.
        {w.uses[0], "114/Rows/Row(Clone)/Use:Iron_sword", "114/Rows/Row(Clone)/Use"},
        {w.uses[1], "114/Rows/Row(Clone)_1/Use:Jade_ring", "114/Rows/Row(Clone)[1]/Use"},
    };
    std::set<std::string> keys;
    for (const Case& c : cases)
    {
        std::string key, path;
        ASSERT_TRUE(GameWalk::NameInListRow(c.control, w.root, 114, key, path)) << c.key;
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(path, c.path);
        keys.insert(key);
        EXPECT_EQ(Tapped(w.root, path).Get(), c.control.Get()) << path;
    }
    EXPECT_EQ(keys.size(), std::size(cases));

    // Outside a list a control keeps its plain name.
    std::string key, path;
    EXPECT_FALSE(GameWalk::NameInListRow(w.back, w.root, 114, key, path));
    EXPECT_FALSE(GameWalk::NameInListRow(w.root, w.root, 114, key, path));

    // The same row showing another item (another tab's) is another control at the same place.
    w.SetText(w.slots[0], "Position holdings");
    ASSERT_TRUE(GameWalk::NameInListRow(w.slots[0], w.root, 114, key, path));
    EXPECT_EQ(key, "114/GridContent/0/Slot0:Position_holdings");
    EXPECT_EQ(path, "114/GridContent/0/Slot0");

    // A row hidden is not counted: the second copied row becomes the first of its name shown.
    w.uses[0]->get_transform()->get_parent()->get_parent()->get_gameObject()->SetActive(false);
    ASSERT_TRUE(GameWalk::NameInListRow(w.uses[1], w.root, 114, key, path));
    EXPECT_EQ(path, "114/Rows/Row(Clone)/Use");
    EXPECT_EQ(Tapped(w.root, path).Get(), w.uses[1].Get());
}

TEST(ExploreNames, AShownTextBecomesAKeyPartWithoutBlanksOrCutCharacters)
{
    const struct
    {
        std::string text, part;
    } cases[] = {
        {"War drum", "War_drum"},
        {"  Lv. 12 /  x3\t[new]\n", "Lv._12_x3_new"},
        {"a\"b\\c", "a_b_c"},
        {"", ""},
        {"   ", ""},
        // 24 characters at most, however many bytes each takes.
        {std::string(30, 'x'), std::string(24, 'x')},
        {"\xE5\x85\xB3\xE7\xBE\xBD" + std::string(22, 'y') + "\xE5\xBC\xA0", "\xE5\x85\xB3\xE7\xBE\xBD" + std::string(22, 'y')},
        {std::string(23, 'z') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", std::string(23, 'z') + "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameWalk::KeyText(c.text), c.part) << c.text;
}

// A button that takes no tap is told chosen by what the shared look showed it, not by its name: a
// chosen button named like no tab is let be, and a lit one named like a tab that takes no tap, never
// shown chosen, is the fault.
TEST(ExploreNames, AButtonThatTakesNoTapIsChosenOnlyAsTheSharedLookShowedIt)
{
    UITest::StartEngine();
    Ref<GameObject> root = UITest::MakeCanvas("Wn24");
    const auto button = [&](const char* name, float x) {
        Ref<GameObject> o = MakeUIObject(name, root, Rect::Make(x, 0, 80, 40));
        o->AddComponent<Image>();
        return Ref<Selectable>(o->AddComponent<Button>().Get());
    };
    const Ref<Selectable> confirm = button("Confirm", 0), tab = button("Tab1", 100), chosenTab = button("Tab2", 200),
                          unchosen = button("Tab3", 300), switchedOff = button("Slot4", 400), plain = button("Slot5", 500),
                          lit = button("Use", 600);
    Game::Ui::ShowChosen(confirm, true);
    tab->set_interactable(false);
    Game::Ui::ShowChosen(chosenTab, true);
    // Chosen once, then no longer chosen but taking no tap all the same.
    Game::Ui::ShowChosen(unchosen, true);
    Game::Ui::ShowChosen(unchosen, false);
    unchosen->set_interactable(false);
    // Chosen once, then switched off through the look: faded, not chosen.
    Game::Ui::ShowChosen(switchedOff, true);
    Game::Ui::SwitchControl(switchedOff, false);
    Game::Ui::ShowAsPlain(plain, true);
    (void)lit;

    struct Case
    {
        const char* key;
        bool choice;
        bool drawnOff;
        bool fault;
    };
    const Case cases[] = {
        {"24/Confirm", true, false, false},
        {"24/Tab1", false, false, true},
        {"24/Tab2", true, false, false},
        {"24/Tab3", false, false, true},
        {"24/Slot4", false, true, false},
    };
    std::vector<GameExplore::DeadControl> dead = GameExplore::Play::Screen::DeadButtons(root, 24);
    // A plain place is no control, and a lit button takes its tap: neither is among them.
    ASSERT_EQ(dead.size(), std::size(cases));
    for (const Case& c : cases)
    {
        auto d = std::find_if(dead.begin(), dead.end(), [&](const GameExplore::DeadControl& x) { return x.key == c.key; });
        ASSERT_NE(d, dead.end()) << c.key;
        EXPECT_EQ(d->choice, c.choice) << c.key;
        EXPECT_EQ(!d->drawnOff.empty(), c.drawnOff) << c.key << ": " << d->drawnOff;
        // Where a finger lands is the screen's, not this window's: taken as reachable here.
        d->reachable = true;
        const std::string fault = GameExplore::LitButDead({*d});
        EXPECT_EQ(!fault.empty(), c.fault) << c.key << ": " << fault;
        if (c.fault)
        {
            EXPECT_NE(fault.find(c.key), std::string::npos) << fault;
        }
    }
    // A chosen button that takes taps again (another chosen) is a lit button like any.
    Game::Ui::ShowChosen(confirm, false);
    EXPECT_FALSE(Game::Ui::ShownChosen(confirm));
    UITest::DestroyNow(root);
}

// A window's count beside a list reads against what the list shows of its cells: a cell scrolled
// half out under the count is cut at the list's edge, which the count stands clear of; the same
// cell in a list that cuts nothing runs under the count's digits.
TEST(ExploreNames, ACountBesideAListIsJudgedAgainstWhatTheListShowsOfItsCells)
{
    UITest::StartEngine();
    ios::Window key;
    key.bounds = ios::Rect{0, 0, 1024, 768};
    key.MakeKeyAndVisible();
    for (const bool cut : {true, false})
    {
        Ref<GameObject> root = UITest::MakeCanvas("Wn071");
        Ref<GameObject> count = MakeUIObject("CountText", root, Rect::Make(630, 560, 100, 30));
        Ref<Text> digits = count->AddComponent<Text>();
        digits->set_font(UITest::MakeMonoFont());
        digits->set_fontSize(20);
        digits->set_text(String::New("11/30"));
        Ref<GameObject> list = MakeUIObject("GridViewport", root, Rect::Make(500, 100, 300, 440));
        if (cut)
            list->AddComponent<Rect2DMask>();
        // The cell's top scrolled above the list's, under the count.
        Ref<GameObject> cell = MakeUIObject("Button", list, Rect::Make(150, 380, 100, 100));
        cell->AddComponent<Image>();
        const std::string fault = GameExplore::NumberAcrossPicture(GameExplore::Play::CellNumbersOf(71, root));
        if (cut)
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find("a number across a picture's edge: 71/CountText \"11/30\""), std::string::npos) << fault;
        UITest::DestroyNow(root);
    }
}
