// Window 87 on a fixture tree: the day rows and cells drawn from the calendar, the grand prize's
// big look, the day clicks by state, the make-up and tier dialogs and the milestone buttons.

#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/SignIn/Mod15Sub3Ctrl.h"
#include "Game/SignIn/Views/Mod15Sub3View.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <map>

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::Text;
using ViewTree::Shown;
using ViewTree::Utf8;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 80, 80));
}
template<class T>
Ref<T> Part(const char* name, const Ref<GameObject>& parent)
{
    return Node(name, parent)->AddComponent<T>();
}
// The object's button clicked, as a tap on it clicks it.
void Click(const Ref<GameObject>& go) { go->GetComponent<Button>()->get_clickEvent()->Invoke(); }

// A day cell's widgets under a "Day" object with a button.
Ref<GameObject> DayCell(const Ref<GameObject>& parent)
{
    Ref<GameObject> day = Node(Mod15Sub3Row::kCellTemplate, parent);
    day->AddComponent<Image>();
    day->AddComponent<Button>();
    for (const char* image : {Mod15Sub3DayCell::kFrame, Mod15Sub3DayCell::kIcon, Mod15Sub3DayCell::kRoleFrame})
        Part<Image>(image, day);
    for (const char* text : {Mod15Sub3DayCell::kCount, Mod15Sub3DayCell::kStatus, Mod15Sub3DayCell::kTierText})
        Part<Text>(text, day)->set_font(UITest::MakeStaticFont());
    for (const char* object : {Mod15Sub3DayCell::kClaimMark, Mod15Sub3DayCell::kSelection, Mod15Sub3DayCell::kStamp,
                               Mod15Sub3DayCell::kMakeUpMark, Mod15Sub3DayCell::kTierBadge, Mod15Sub3DayCell::kRoleMark})
        Node(object, day);
    return day;
}

class SignInWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Mod15Sub3Ctrl::Release();
        Win89Ctrl::Release();
        SetSpriteSource(&sprites);
        UseTexts({38131, 210470, 21048, 21027, 21028, 21029, 21167, 20206, 210053, 210054, 210060, 210061, 210062, 210055, 9001, 110093, 110094});
        UseText(21029, "T21029(%112&0%,%112&1%)");
        // 30 days of rewards (items 1100...), day 3 with a tier bonus of tier 4 (flag 90).
        std::vector<FeatureItem> days(30);
        for (int32_t i = 0; i < 30; ++i)
            days[static_cast<size_t>(i)] = FeatureItem{0, 0, static_cast<uint16_t>(100 + i), 0};
        days[2] = FeatureItem{4, 0, 102, 90};
        FeatureListOf(7, days);
        FeatureRowOf(1, 1, 7, {70, 5, 6});
        for (uint16_t g = 100; g < 130; ++g)
            RewardGroupOf(g, {{static_cast<uint16_t>(g + 1000), 3}});
        RewardGroupOf(872, {{1101, 2}, {1102, 5}});
        for (uint16_t item = 1100; item < 1130; ++item)
            ItemRowOf(item, 1);
        Clock(2026, 4, 10, 12, 0, 0);
        canvas = UITest::MakeCanvas("SignInCanvas");
        BuildWindow();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        SetSpriteSource(nullptr);
        Mod15Sub3Ctrl::Release();
        Win89Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Mod15Sub3Ctrl& ctrl() { return *Mod15Sub3Ctrl::Instance(); }
    void Load(uint8_t claimed, uint8_t makeUpsUsed, uint8_t makeUpsMax)
    {
        ctrl().OnEntryLoaded(true, Entry(1));
        ctrl().OnCountersLoaded(true, {{5, claimed, 30}, {6, makeUpsUsed, makeUpsMax}});
    }

    void BuildWindow(std::initializer_list<const char*> milestoneNames = {"Milestone", "Spacer", "Milestone", "Milestone"})
    {
        Ref<GameObject> root = Node("Wn087SignIn", canvas);
        Part<Text>("TitleText", root);
        Part<Text>("CountText", root);
        Part<Text>("MakeUpsText", root);
        Part<Text>("GrandPrizeName", root);
        Part<Text>("ProgressText", root);
        Part<Image>("ProgressBar", root);
        Part<Text>(Mod15Sub3View::kMakeUpLabel, Node("MakeUpPanel", root));
        DayCell(Node("GrandPrize", root));
        Ref<GameObject> milestones = Node(Mod15Sub3View::kMilestones, root);
        for (const char* name : milestoneNames)
        {
            Ref<GameObject> b = Node(name, milestones);
            b->AddComponent<Image>();
            b->AddComponent<Button>();
        }
        list = ViewTest::MakeList(root, 480, 90, [](const Ref<GameObject>& line) {
            // The row's array of seven cells is set before it wakes; it clones its one cell.
            DayCell(line);
            line->SetActive(false);
            line->AddComponent<Mod15Sub3Row>()->cells = Mod15Sub3CellArray::New(7);
            line->SetActive(true);
        });
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(list->get_gameObject().Get()), String::New("DayList"));
        view = root->AddComponent<Mod15Sub3View>();
        view->Setup();
    }
    void Show()
    {
        ui.shown.insert(87);
        view->Show(true);
    }
    Ref<Mod15Sub3DayCell> Cell(int32_t day) { return view->CellForDay(day); }
    std::vector<std::string> Dialogs()
    {
        std::vector<std::string> lines;
        for (const RecordingGameUi::Dialog& d : ui.dialogs)
            lines.push_back(d.title + "|" + d.body + "|" + d.button);
        ui.dialogs.clear();
        return lines;
    }

    GameUiTest::MadeSprites sprites{4, true};
    Ref<GameObject> canvas;
    Ref<RecyclingScrollList> list;
    Ref<Mod15Sub3View> view;
};
} // namespace

TEST_F(SignInWindowTest, RowsOfSevenFillTheMonthAndTheLastRowHidesWhatIsLeft)
{
    Load(4, 0, 3);
    Show();
    EXPECT_EQ(Mod15Sub3View::Find(), static_cast<Mod15Sub3Calls*>(view.Get()));
    // The template row cloned its one cell to seven, 90 apart to the right.
    Ref<Mod15Sub3Row> first = ViewTest::CellShowing<Mod15Sub3Row>(list, 0);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->cells->GetLength(), 7);
    EXPECT_EQ(Utf8((*first->cells)[3]->get_gameObject()->get_name()), "Day3");
    EXPECT_NEAR((*first->cells)[3]->get_transform()->get_localPosition().x -
                    (*first->cells)[0]->get_transform()->get_localPosition().x,
                270.0f, 1e-3f);
    // Row 4 holds days 28 and 29 and hides five cells.
    Ref<Mod15Sub3Row> last = ViewTest::CellShowing<Mod15Sub3Row>(list, 4);
    ASSERT_TRUE(last);
    int shown = 0;
    for (int32_t i = 0; i < 7; ++i)
        shown += Shown((*last->cells)[i]->get_gameObject()) ? 1 : 0;
    EXPECT_EQ(shown, 2);
    EXPECT_EQ((*last->cells)[1]->GetData()->index, 29);
    // Texts and counts of the window.
    EXPECT_EQ(Utf8(view->countText->get_text()), "4/10");
    EXPECT_EQ(Utf8(view->makeUpsText->get_text()), "3");
    EXPECT_EQ(Utf8(view->makeUpLabel->get_text()), "T210055");
}

TEST_F(SignInWindowTest, CellsShowMarksStampsAndColoursByTheDaysState)
{
    Load(4, 0, 3);
    Show();
    // Days 0-3 claimed (day 2 with its tier bonus open), day 4 today.
    Ref<Mod15Sub3DayCell> claimed = Cell(0), bonus = Cell(2), today = Cell(4), later = Cell(8);
    ASSERT_TRUE(claimed && bonus && today && later);
    EXPECT_TRUE(Shown(claimed->claimedStamp));
    EXPECT_FALSE(Shown(claimed->claimMark));
    EXPECT_EQ(claimed->icon->get_color(), Mod15Sub3DayCell::kGrey);
    EXPECT_EQ(claimed->statusText->get_color(), Mod15Sub3DayCell::kSettledStatus);
    EXPECT_EQ(bonus->icon->get_color(), Mod15Sub3DayCell::kWhite);
    EXPECT_EQ(bonus->statusText->get_color(), Mod15Sub3DayCell::kOpenStatus);
    EXPECT_TRUE(Shown(bonus->tierBadge));
    // A day with nothing left to give takes no taps; one whose bonus is open, and today, do.
    ASSERT_TRUE(claimed->button && bonus->button && today->button);
    EXPECT_FALSE(claimed->button->get_interactable());
    EXPECT_TRUE(bonus->button->get_interactable());
    EXPECT_TRUE(today->button->get_interactable());
    EXPECT_TRUE(Shown(today->claimMark));
    EXPECT_FALSE(Shown(today->claimedStamp));
    EXPECT_FALSE(Shown(later->claimMark));
    EXPECT_EQ(Utf8(today->icon->get_overrideSprite()->get_name()), Utf8(System::As<ZorvoEngine::Sprite>(GameUtil::GetItemIcon(1104))->get_name()));
    // The next day is selected, by its data index.
    EXPECT_TRUE(Shown(today->selection));
    EXPECT_FALSE(Shown(claimed->selection));
    EXPECT_EQ(view->selectedIndex, 4);
    // The grand prize's big look: no marks, stamp or tier label.
    Ref<Mod15Sub3DayCell> prize = view->grandPrizeCell;
    ASSERT_TRUE(prize);
    EXPECT_TRUE(prize->big);
    EXPECT_EQ(prize->GetData()->index, Mod15Sub3Ctrl::kGrandPrize);
    for (const Ref<GameObject>& part : {prize->selection, prize->claimMark, prize->claimedStamp, prize->makeUpMark,
                                        prize->tierText->get_gameObject(), prize->tierBadge})
        EXPECT_FALSE(Shown(part)) << Utf8(part->get_name());
    EXPECT_TRUE(Shown(prize->countText->get_gameObject()));

    // Today claimed with nothing missed: no cell stays selected.
    PlayerData::Instance()->SetFlag(70);
    Load(10, 0, 3);
    view->Refresh();
    for (const Ref<Mod15Sub3DayCell>& cell : view->cells)
        EXPECT_FALSE(Shown(cell->selection)) << cell->GetIndex();
}

TEST_F(SignInWindowTest, DayClicksClaimBuyAskOrShowByState)
{
    Load(4, 0, 3);
    Show();
    ui.Clear();
    // Today: the claim goes out.
    Click(Cell(4)->get_gameObject());
    EXPECT_EQ(Sent(15, 3), (Bytes{1, 0}));
    // A claimed day with an open bonus and the player below its tier: the tier dialog, which
    // answers with window 83.
    Click(Cell(2)->get_gameObject());
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"T21048|T21029(" + Utf8(GameUtil::GetTierName(4)) + "," +
                                                    Utf8(GameUtil::GetTierName(PlayerData::Instance()->GetTier())) + ")|T20206"}));
    EXPECT_EQ(view->selectedIndex, 2);
    // A claimed, settled day: nothing, the selection stays.
    Click(Cell(1)->get_gameObject());
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(view->selectedIndex, 2);
    // A day not reached: the item's tip (nothing is sent, no dialog).
    Click(Cell(9)->get_gameObject());
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(view->selectedIndex, 9);
    EXPECT_EQ(CountSent(15, 4), 0);

    // With the tier reached the bonus is claimed instead.
    PlayerData::Instance()->Profile.Tier.Tier = 4;
    Load(4, 0, 3);
    view->Refresh();
    Click(Cell(2)->get_gameObject());
    EXPECT_EQ(Sent(15, 4), (Bytes{1, 0, 2}));
}

TEST_F(SignInWindowTest, MakeUpsAskOnceUnlessToldNotToAndWithoutMakeUpsOfferWindow83)
{
    PlayerData::Instance()->SetFlag(70);
    Load(4, 0, 3);
    ctrl().makeUpPrice = 20;
    Show();
    ui.Clear();
    ASSERT_TRUE(Cell(4)->GetData()->makeUpMark);
    Click(Cell(4)->get_gameObject());
    // The cost question: the price beside the gold's icon, a button that buys and one that declines.
    EXPECT_TRUE(Dialogs().empty());
    ASSERT_EQ(ui.checkDialogs.size(), 1u);
    const CheckDialog asked = ui.checkDialogs[0];
    ui.checkDialogs.clear();
    EXPECT_EQ(Utf8(asked.title), "T21048");
    EXPECT_EQ(Utf8(asked.text), "T21027");
    EXPECT_EQ(asked.iconItemId, 1);
    EXPECT_EQ(Utf8(asked.name), "T21167");
    EXPECT_EQ(Utf8(asked.amount), "20");
    EXPECT_EQ(Utf8(asked.label1), "T110094");
    EXPECT_EQ(Utf8(asked.label2), "T110093");
    ASSERT_TRUE(asked.onButton1);
    ASSERT_TRUE(asked.onButton2);
    PlayerData::Instance()->SetCurrency1(100);
    TakeCalls();
    asked.onButton1();
    EXPECT_EQ(TakeCalls(), Lines{});
    EXPECT_FALSE(ctrl().skipConfirm);
    // Buying unticked asks again the next time.
    asked.onButton2(false);
    EXPECT_FALSE(ctrl().skipConfirm);
    EXPECT_EQ(TakeCalls(), Lines{"Mod3Sub30Ctrl.UseSimple(9, 0)"});
    // Only an answer of 1000 (the box ticked) stops the question.
    view->SetSkipConfirm(1);
    EXPECT_FALSE(ctrl().skipConfirm);
    asked.onButton2(true);
    EXPECT_TRUE(ctrl().skipConfirm);
    EXPECT_EQ(TakeCalls(), Lines{"Mod3Sub30Ctrl.UseSimple(9, 0)"});
    Click(Cell(4)->get_gameObject());
    EXPECT_EQ(Dialogs(), std::vector<std::string>{});
    EXPECT_TRUE(ui.checkDialogs.empty());
    EXPECT_EQ(TakeCalls(), Lines{"Mod3Sub30Ctrl.UseSimple(9, 0)"});

    // No make-ups left: the dialog's button opens window 83.
    Load(4, 3, 3);
    ctrl().canMakeUp = true;
    view->ConfirmMakeUp();
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"T21048|T21028|T20206"}));
    view->OnNoMakeUpsAnswer(0);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 83), 1);
}

TEST_F(SignInWindowTest, MilestoneButtonsAreNumberedInChildOrderAndListTheirRewards)
{
    Load(4, 0, 3);
    Show();
    Ref<ZorvoEngine::Transform> milestones = view->get_transform()->Find(String::New(Mod15Sub3View::kMilestones));
    ASSERT_TRUE(milestones);
    std::vector<std::string> names;
    for (int32_t i = 0; i < milestones->get_childCount(); ++i)
        names.push_back(Utf8(milestones->GetChild(i)->get_gameObject()->get_name()));
    EXPECT_EQ(names, (std::vector<std::string>{"Milestone1", "Spacer", "Milestone2", "Milestone3"}));
    TakeCalls();
    Click(milestones->GetChild(2)->get_gameObject());
    // Window 89 lists the milestone's rewards under its texts.
    const Win89Ctrl* preview = Win89Ctrl::Instance();
    EXPECT_EQ(preview->items, (std::vector<std::pair<uint16_t, uint32_t>>{{1101, 2}, {1102, 5}}));
    EXPECT_EQ(Utf8(preview->title), "T210053");
    EXPECT_EQ(Utf8(preview->text), "T210054");
    // Under them, whether they were given: four days signed of the second milestone's seven are not
    // enough yet; the first milestone's three are.
    EXPECT_EQ(Utf8(preview->extraText), "T210062");
    Click(milestones->GetChild(0)->get_gameObject());
    EXPECT_EQ(Utf8(Win89Ctrl::Instance()->extraText), "T210061");
    // Numbers outside 1-6 name no milestone.
    Mod15Sub3View::ShowMilestone(0);
    Mod15Sub3View::ShowMilestone(7);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(SignInWindowTest, AMilestoneButtonKeepsTheNumberItWasGivenAndOnesPastSixOpenNothing)
{
    UITest::DestroyNow(view->get_gameObject());
    BuildWindow({"Milestone", "Milestone", "Milestone", "Milestone", "Milestone", "Milestone", "Milestone", "Milestone",
                 "Milestone", "Milestone", "Milestone"});
    Load(4, 0, 3);
    Show();
    Ref<ZorvoEngine::Transform> milestones = view->get_transform()->Find(String::New(Mod15Sub3View::kMilestones));
    ASSERT_TRUE(milestones);
    ASSERT_EQ(Utf8(milestones->GetChild(10)->get_gameObject()->get_name()), "Milestone11");
    RewardGroupOf(871, {{1103, 1}});
    Win89Ctrl::Instance()->items.clear();
    Click(milestones->GetChild(10)->get_gameObject());
    EXPECT_TRUE(Win89Ctrl::Instance()->items.empty()) << "the eleventh button is not the first";
    // A renamed button still opens its own milestone.
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(milestones->GetChild(1)->get_gameObject().Get()), String::New("Milestone7"));
    Click(milestones->GetChild(1)->get_gameObject());
    EXPECT_EQ(Win89Ctrl::Instance()->items, (std::vector<std::pair<uint16_t, uint32_t>>{{1101, 2}, {1102, 5}}));
}
} // namespace Game
