// Windows 77 and 78 of the step feature against the test server: the step's slots, items, flags,
// stars and markers from the controller's header, the slot button while the entry is not available;
// the tier header from the tier data (below the top tier, at it, a next tier at 0) and its (3,101).

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module4/Views/Win77Windows.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Game/Module4/Views/SmallWidgetTest.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

namespace Game
{
namespace
{
using System::Array;
using Tools::ByteWriter;
namespace UI = ZorvoEngine::UI;
using Lines = std::vector<std::string>;

class Win77WindowsTest : public SmallWidgetTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win77Ctrl::Release();
        Mod3Sub101Ctrl::Release();
        UseTexts({38258, 801});
        UseText(20146, "{0}/{1}");
        // Reward group 5: two items; group 6 empty. Role 12 of grade 2, role 13 of grade 255.
        Ref<Array<RewardGroupRow>> groups = Array<RewardGroupRow>::New(2);
        (*groups)[0] = NewRecord<RewardGroupRow>();
        (*groups)[0].id = 5;
        (*(*groups)[0].entries)[0].itemId = 40;
        (*(*groups)[0].entries)[0].amount = 2;
        (*(*groups)[0].entries)[1].itemId = 41;
        (*(*groups)[0].entries)[1].amount = 3;
        (*groups)[1] = NewRecord<RewardGroupRow>();
        (*groups)[1].id = 6;
        ConfigTables::BuildRewardGroupTable(groups);
        Ref<Array<ItemRow>> items = Array<ItemRow>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*items)[i] = NewRecord<ItemRow>();
            (*items)[i].id = uint16_t(40 + i);
        }
        ConfigTables::FillItemRows(items);
        Ref<Array<RoleRow>> roles = Array<RoleRow>::New(2);
        (*roles)[0] = NewRecord<RoleRow>();
        (*roles)[0].id = 12;
        (*roles)[0].nameTextId = 801;
        (*roles)[0].grade = 2;
        (*roles)[1] = NewRecord<RoleRow>();
        (*roles)[1].id = 13;
        (*roles)[1].grade = 255;
        ConfigTables::BuildRoleTable(roles);

        canvas = UITest::MakeCanvas("StepCanvas");
        Ref<GameObject> root77 = Object("Wn077", canvas);
        w77 = root77->AddComponent<Win77SubView>();
        w77->titleText = Text("Title", root77);
        w77->roleNameText = Text("Role", root77);
        w77->stepImageHolder = Object("Holder", root77);
        w77->firstStepMarker = Object("First", root77);
        w77->gradeStars = Array<Ref<GameObject>>::New(5);
        for (int32_t i = 0; i < 5; ++i)
            (*w77->gradeStars)[i] = Object("Star", root77);
        for (int32_t i = 0; i < 4; ++i)
        {
            Win77SlotGroup& g = (*w77->slotGroups)[i];
            g.root = Object("Slot", root77);
            g.button = g.root->AddComponent<UI::Button>();
            g.label = Text("Label", g.root);
            g.itemCells = Array<ItemCell>::New(3);
            for (int32_t k = 0; k < 3; ++k)
            {
                (*g.itemCells)[k].root = Object("Cell", g.root);
                (*g.itemCells)[k].countText = Text("Count", (*g.itemCells)[k].root);
            }
            g.flagIcons = Array<Ref<GameObject>>::New(3);
            for (int32_t k = 0; k < 3; ++k)
                (*g.flagIcons)[k] = Object("Flag", g.root);
        }
        w77->Setup();
        root77->SetActive(true);

        Ref<GameObject> root78 = Object("Wn078", canvas);
        w78 = root78->AddComponent<Mod3Sub101View>();
        w78->currency1Text = Text("Currency1", root78);
        w78->currency2Text = Text("Currency2", root78);
        w78->tierNameText = Text("Tier", root78);
        w78->nextTierGroup = Object("Next", root78);
        w78->pointsNeededText = Text("Needed", w78->nextTierGroup);
        w78->nextTierNameText = Text("NextTier", w78->nextTierGroup);
        w78->afterPointsObject = Object("After", w78->nextTierGroup);
        w78->progressText = Text("Progress", root78);
        w78->progressImage = Object("Fill", root78)->AddComponent<UI::Image>();
        w78->progressImage->set_type(UI::ImageType::Filled);
        w78->Setup();
        root78->SetActive(true);
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Win77Ctrl::Release();
        Mod3Sub101Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    static std::vector<bool> Shown(const Ref<Array<Ref<GameObject>>>& objects)
    {
        std::vector<bool> shown;
        for (int32_t i = 0; i < objects->GetLength(); ++i)
            shown.push_back((*objects)[i]->get_activeSelf());
        return shown;
    }

    Ref<GameObject> canvas;
    Ref<Win77SubView> w77;
    Ref<Mod3Sub101View> w78;
};

TEST_F(Win77WindowsTest, TheStepShowsItsSlotsItemsFlagsAndTheRolesGrade)
{
    Win77Ctrl* ctrl = Win77Ctrl::Instance();
    ctrl->header.title = String::New("Step one");
    ctrl->header.imageName = String::New(Win77Ctrl::kImageNameZero);
    ctrl->header.roleId = 12;
    ctrl->header.slots[0] = RewardSlot{7, String::New("First"), 5, 0b101};
    ctrl->header.slots[1] = RewardSlot{8, String::New("Second"), 6, 0};
    ctrl->progress = 0;
    w77->Refresh();
    EXPECT_EQ(Said(w77->titleText), "Step one");
    EXPECT_EQ(Said(w77->roleNameText), "T801");
    EXPECT_FALSE(w77->stepImageHolder->get_activeSelf()) << "the image of step value 0";
    EXPECT_TRUE(w77->firstStepMarker->get_activeSelf());
    EXPECT_EQ(Shown(w77->gradeStars), (std::vector<bool>{true, true, true, false, false})) << "grade 2: three stars";
    ASSERT_EQ(ctrl->rewardLists.size(), 4u);
    EXPECT_EQ(ctrl->rewardLists[0].size(), 2u);
    const Win77SlotGroup& first = (*w77->slotGroups)[0];
    EXPECT_EQ(Said(first.label), "First");
    EXPECT_TRUE((*first.itemCells)[0].root->get_activeSelf());
    EXPECT_TRUE((*first.itemCells)[1].root->get_activeSelf());
    EXPECT_FALSE((*first.itemCells)[2].root->get_activeSelf());
    EXPECT_EQ(Shown(first.flagIcons), (std::vector<bool>{true, false, true}));
    // An empty reward group: its root and label shown, every item cell hidden.
    const Win77SlotGroup& second = (*w77->slotGroups)[1];
    EXPECT_TRUE(second.root->get_activeSelf());
    EXPECT_EQ(Said(second.label), "Second");
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_FALSE((*second.itemCells)[k].root->get_activeSelf()) << k;
    // The two slots that the step leaves empty (no reward group, row 0 with no card) stay hidden, so
    // no button offers a card that does not exist.
    EXPECT_FALSE((*w77->slotGroups)[2].root->get_activeSelf());
    EXPECT_FALSE((*w77->slotGroups)[3].root->get_activeSelf());

    // A role of grade 255 shows no star; a later step no first-step marker but its image.
    ctrl->header.roleId = 13;
    ctrl->header.imageName = String::New("step_image_3");
    ctrl->progress = 1;
    w77->Refresh();
    EXPECT_EQ(Shown(w77->gradeStars), (std::vector<bool>(5, false)));
    EXPECT_FALSE(w77->firstStepMarker->get_activeSelf());
    EXPECT_TRUE(w77->stepImageHolder->get_activeSelf());

    // The slot button while the entry is not available: text 38258.
    first.button->get_clickEvent()->Invoke();
    EXPECT_EQ(TakeMessages(), (Lines{"7:T38258"}));
}

TEST_F(Win77WindowsTest, TheTierHeaderShowsTheProgressToTheNextTierOrTheTopThreshold)
{
    PlayerData::Instance()->SetCurrency1(120);
    w78->RefreshHeader();
    EXPECT_EQ(Said(w78->currency1Text), "120");
    EXPECT_EQ(Sent(3, 101), Tools::Bytes{});
    // The tier data: tier 3 from 100 points, tier 4 from 300.
    Deliver(3, 101, ByteWriter().U8(2).U8(3).U32(100).U8(4).U32(300).Data());

    struct Case
    {
        uint8_t tier;
        uint32_t points, next, top;
        bool nextShown;
        std::string progress;
        float fill;
    };
    for (const Case& c : {Case{3, 150, 300, 9000, true, "150/300", 0.5f}, Case{20, 9500, 0, 9000, false, "9000/9000", 1},
                          Case{5, 1, 0, 9000, true, "1/0", 1}})
    {
        w78->OnTierData(c.tier, c.points, c.next, c.top);
        EXPECT_EQ(w78->nextTierGroup->get_activeSelf(), c.nextShown) << int(c.tier);
        EXPECT_EQ(Said(w78->progressText), c.progress) << int(c.tier);
        EXPECT_FLOAT_EQ(w78->progressImage->get_fillAmount(), c.fill) << int(c.tier);
        EXPECT_EQ(Said(w78->tierNameText), GameUtil::GetTierName(c.tier)->ToUtf8());
        if (c.nextShown)
        {
            EXPECT_EQ(Said(w78->pointsNeededText), std::to_string(c.next - c.points));
            EXPECT_EQ(Said(w78->nextTierNameText), GameUtil::GetTierName(c.tier + 1)->ToUtf8());
        }
    }
}
} // namespace
} // namespace Game
