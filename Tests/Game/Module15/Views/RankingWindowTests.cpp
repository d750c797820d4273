// Windows 106 and 107 on fixture trees: the ranking tree's headers and rankings, the records' rank
// looks, view buttons, members and value lines, the own record, the next page at a full page's end;
// the tier rewards with their first five rewards and the next tier by the value; the map banner.

#include "Game/Bag/Win84Ctrl.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module15/Views/Win106View.h"
#include "Game/Module15/Views/Win61View.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/TierReward/Win107Ctrl.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::Text;

using namespace ViewTree;
std::string SpriteOf(const Ref<Image>& image)
{
    Ref<ZorvoEngine::Sprite> s = image->get_overrideSprite();
    return IsDead(s.Get()) ? "" : Utf8(s->get_name());
}

// A record cell's widgets on the object.
void RecordCell(const Ref<GameObject>& go)
{
    Ref<RankRecordCell> cell = go->AddComponent<RankRecordCell>();
    cell->root = go;
    cell->portrait = Part<Image>("Portrait", go);
    cell->podium = Node("Podium", go);
    cell->podiumText = Part<Text>("PodiumText", cell->podium);
    cell->titleBadgeA = Part<Image>("BadgeA", go);
    cell->titleBadgeB = Part<Image>("BadgeB", go);
    cell->rankText = Part<Text>("Rank", go);
    cell->nameText = Part<Text>("Name", go);
    cell->levelText = Part<Text>("Level", go);
    cell->titleText = Part<Text>("Title", go);
    cell->scoreText = Part<Text>("Score", go);
    cell->valueText = Part<Text>("Value", go);
    cell->viewButton = Part<Button>("View", go);
    cell->members = Array<RankMemberSlot>::New(5);
    for (int32_t k = 0; k < 5; ++k)
    {
        Ref<Image> frame = Part<Image>(("Member" + std::to_string(k)).c_str(), go);
        (*cell->members)[k].frame = frame;
        (*cell->members)[k].icon = Part<Image>("Icon", frame->get_gameObject());
        (*cell->members)[k].numberFrame = Part<Image>("Number", frame->get_gameObject());
    }
}

class RankingWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win106Ctrl::Release();
        Win107Ctrl::Release();
        SetSpriteSource(&sprites);
        // Group 1 with rankings 11 (rewards and viewable records: flags 1, 2, 5) and 12 (the owner
        // member shown: flag 4); ranking 13 (group 2) is a group ranking (flag 7).
        Ref<Array<Win106Row>> rows = RankingRows({0x1 | 0x2 | 0x10, 0x2 | 0x8, 0x2 | 0x40});
        for (int32_t i = 0; i < 3; ++i)
        {
            Win106Row& r = (*rows)[i];
            r.value3 = static_cast<uint32_t>(9011 + i);
            r.value4 = 9100;
            r.value7 = 9200;
            r.value8 = 9300;
            r.value9 = 55;
        }
        ConfigTables::BuildWin106Table(rows);
        UseGroupNames();
        UseTexts({9011, 9012, 9013, 9100, 21132, 7001});
        UseText(9200, "score {0}");
        UseText(9300, "value {0}");
        UseText(20008, "Lv{0}");
        RoleRow role = NewRecord<RoleRow>();
        role.id = 7;
        role.nameTextId = 7001;
        role.grade = 3;
        role.appearanceIds = Array<uint16_t>::New(3);
        (*role.appearanceIds)[0] = 70;
        Ref<Array<EffectDisplayRow>> displays = Array<EffectDisplayRow>::New(1);
        (*displays)[0].id = 70;
        (*displays)[0].iconNumber = 70;
        ConfigTables::BuildEffectDisplayTable(displays);
        Ref<Array<RoleRow>> roles = Array<RoleRow>::New(1);
        (*roles)[0] = role;
        ConfigTables::BuildRoleTable(roles);
        PlayerData::Instance()->Profile.PlayerId = 10001;
        canvas = UITest::MakeCanvas("RankingCanvas");
        BuildWindow();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        SetSpriteSource(nullptr);
        Win106Ctrl::Release();
        Win107Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Win106Ctrl& ctrl() { return *Win106Ctrl::Instance(); }

    void BuildWindow()
    {
        Ref<GameObject> root = Node("Wn106Ranking", canvas);
        view = root->AddComponent<Win106View>();
        view->treeList = ViewTest::MakeList(root, 300, 30, [](const Ref<GameObject>& line) {
            Ref<RankTreeCell> cell = line->AddComponent<RankTreeCell>();
            cell->root = line;
            cell->headerLook = Node("Header", line);
            cell->rankingLook = Part<Image>("Ranking", line);
            cell->label = Part<Text>("Label", line);
            cell->button = line->AddComponent<Button>();
        });
        view->recordList = ViewTest::MakeList(root, 600, 30, [](const Ref<GameObject>& line) { RecordCell(line); });
        Ref<GameObject> own = Node("Own", root);
        RecordCell(own);
        view->ownCell = own->GetComponent<RankRecordCell>();
        view->emptyNotice = Node("Empty", root);
        view->rewardsButton = Node("Rewards", root);
        view->descriptionObject = Node("Description", root);
        view->descriptionText = Part<Text>("DescriptionText", view->descriptionObject);
        view->Setup();
        ui.shown.insert(106);
        ui.windows[106] = Ref<Object>(view.Get());
    }
    // A record of the page: player, rank, members' role ids.
    static RankRecord Record(uint32_t id, uint16_t rank, std::vector<uint16_t> members = {})
    {
        RankRecord r = NewRecord<RankRecord>();
        r.PlayerId = id;
        r.Key = rank;
        r.Level = 30;
        r.RoleId = 7;
        r.Value = 100u * rank;
        r.Power = 5;
        r.Name = String::New("P" + std::to_string(id));
        for (size_t k = 0; k < members.size(); ++k)
        {
            (*r.Values)[static_cast<int32_t>(k)].Value0 = members[k];
            (*r.Values)[static_cast<int32_t>(k)].Value2 = 0x0300;
        }
        return r;
    }
    Ref<RankRecordCell> RecordShowing(int32_t i) { return ViewTest::CellShowing<RankRecordCell>(view->recordList, i); }
    Ref<RankTreeCell> TreeShowing(int32_t i) { return ViewTest::CellShowing<RankTreeCell>(view->treeList, i); }

    GameUiTest::MadeSprites sprites{4, true};
    Ref<GameObject> canvas;
    Ref<Win106View> view;
};
} // namespace

TEST_F(RankingWindowTest, TheTreeShowsHeadersAndRankingsAndClicksReachTheController)
{
    view->Show(true);
    EXPECT_EQ(Win106Calls::Find(), static_cast<Win106Calls*>(view.Get()));
    ASSERT_EQ(ctrl().GetTreeCount(), 2);
    Ref<RankTreeCell> header = TreeShowing(0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(Shown(header->headerLook));
    EXPECT_FALSE(Shown(header->rankingLook));
    // Opening group 1 (the click is the header's) lists its two rankings below it.
    header->button->get_clickEvent()->Invoke();
    ASSERT_EQ(ctrl().GetTreeCount(), 4);
    EXPECT_TRUE(view->IsTreeAnimating());
    Tweening::Tweens::Update(5.0f);
    EXPECT_FALSE(view->IsTreeAnimating());
    view->RefreshTree();
    Ref<RankTreeCell> ranking = TreeShowing(1);
    ASSERT_TRUE(ranking);
    EXPECT_FALSE(Shown(ranking->headerLook));
    EXPECT_EQ(Utf8(ranking->label->get_text()), "T9011");
    EXPECT_EQ(ranking->rankingLook->get_color(), RankTreeCell::kUnselected);
    // Selecting it asks the own position and the first page, colours it and shows its detail.
    TakeSentPairs();
    ranking->button->get_clickEvent()->Invoke();
    EXPECT_EQ(TakeSentPairs(), (Lines{"15,102", "15,101"}));
    EXPECT_EQ(TreeShowing(1)->rankingLook->get_color(), RankTreeCell::kSelected);
    EXPECT_TRUE(Shown(view->rewardsButton));
    EXPECT_EQ(Utf8(view->descriptionText->get_text()), "T9100");
    // An entry past the tree hides its line.
    TreeShowing(0)->SetIndex(9);
    EXPECT_FALSE(Shown(TreeShowing(0)));
}

TEST_F(RankingWindowTest, RecordsShowTheirRankLooksViewButtonsAndValueLines)
{
    view->Show(true);
    ctrl().SelectRow(11);
    ctrl().UpsertRecord(Record(10004, 1, {0, 7, 7}));
    ctrl().UpsertRecord(Record(10001, 2));
    ctrl().UpsertRecord(Record(10005, 4));
    ctrl().SetPageOwnRecord(Record(10001, 2));
    view->RefreshRecords();
    view->RefreshOwnRecord();
    Ref<RankRecordCell> first = RecordShowing(0), own = RecordShowing(1), fourth = RecordShowing(2);
    ASSERT_TRUE(first && own && fourth);
    // Ranks 1-3 on the podium, others as a number.
    EXPECT_TRUE(Shown(first->podium));
    EXPECT_EQ(Utf8(first->podiumText->get_text()), "1st");
    EXPECT_EQ(first->podiumText->get_color(), RankRecordCell::kPodiumColours[0]);
    EXPECT_NEAR(own->podiumText->get_transform()->get_localScale().x, 0.8f, 1e-5f);
    EXPECT_FALSE(Shown(fourth->podium));
    EXPECT_EQ(Utf8(fourth->rankText->get_text()), "4");
    EXPECT_EQ(Utf8(first->nameText->get_text()), "P10004");
    EXPECT_EQ(Utf8(first->levelText->get_text()), "Lv30");
    EXPECT_EQ(Utf8(first->scoreText->get_text()), "score 100");
    EXPECT_EQ(Utf8(first->valueText->get_text()), "value 5");
    // Members 1 and 2 in slots 0 and 1; the others hidden.
    EXPECT_TRUE(Shown((*first->members)[0].frame));
    EXPECT_TRUE(Shown((*first->members)[1].frame));
    EXPECT_FALSE(Shown((*first->members)[2].frame));
    EXPECT_EQ(SpriteOf((*first->members)[0].numberFrame), Utf8(GameUtil::OffsetSpriteName(3, 250)));
    // Other players' records are viewed with (15,103); the own record has no view button.
    TakeSentPairs();
    first->viewButton->get_clickEvent()->Invoke();
    own->viewButton->get_clickEvent()->Invoke();
    EXPECT_EQ(TakeSentPairs(), Lines{"15,103"});
    EXPECT_EQ(Sent(15, 103), (Bytes{2, 20, 0, 1, 0}));
    // The own record's button, with nothing to do, is drawn as taking no taps.
    EXPECT_TRUE(first->viewButton->get_interactable());
    EXPECT_FALSE(own->viewButton->get_interactable());
    // The own record below the list, the empty notice hidden.
    EXPECT_TRUE(Shown(view->ownCell->get_gameObject()));
    EXPECT_FALSE(Shown(view->emptyNotice));
    EXPECT_EQ(Utf8(view->ownCell->nameText->get_text()), Utf8(PlayerData::Instance()->GetPlayerName()));

    // Flag 4: member 0 fills slot 0 and names the value line; rank 0 reads text 21132.
    ctrl().SelectRow(12);
    first->Fill(Record(10004, 0, {7, 0, 7}));
    EXPECT_EQ(Utf8(first->rankText->get_text()), "T21132");
    EXPECT_TRUE(Shown((*first->members)[0].frame));
    EXPECT_TRUE(Shown((*first->members)[1].frame)); // member 2
    EXPECT_EQ(Utf8(first->valueText->get_text()), "T7001");
    EXPECT_NEAR(first->valueText->get_transform()->get_localPosition().x, 230, 1e-4f);
    // Flag 7: a side that is neither 1 nor 2 shows the third sprite and empty level and score.
    ctrl().SelectRow(13);
    RankRecord group = Record(5, 3);
    group.RoleId = 9;
    first->Fill(group);
    EXPECT_EQ(SpriteOf(first->portrait), "rank_side_0");
    EXPECT_EQ(Utf8(first->levelText->get_text()), "");
    EXPECT_EQ(Utf8(first->scoreText->get_text()), "");
    group.RoleId = 2;
    first->Fill(group);
    EXPECT_EQ(SpriteOf(first->portrait), "rank_side_2");
    EXPECT_EQ(Utf8(first->scoreText->get_text()), "score 300");

    // No records: the own record hides and the notice shows.
    ctrl().Reset();
    view->RefreshOwnRecord();
    EXPECT_FALSE(Shown(view->ownCell->get_gameObject()));
    EXPECT_TRUE(Shown(view->emptyNotice));
}

TEST_F(RankingWindowTest, ThePlayersOwnRecordFollowsTheLordWhileTheWindowShows)
{
    PlayerData* player = PlayerData::Instance();
    player->SetMainRoleLevel(20);
    player->SetPlayerName(String::New("Liu Bei"));
    view->Show(true);
    ctrl().SelectRow(11);
    ctrl().UpsertRecord(Record(10004, 1));
    ctrl().UpsertRecord(Record(10001, 2));
    ctrl().SetPageOwnRecord(Record(10001, 2));
    view->RefreshRecords();
    view->RefreshOwnRecord();
    // The records answered name the lord at level 30 as "P10001": the player's own shows him as the
    // state holds him, in the list and below it; another player's shows its record.
    EXPECT_EQ(Utf8(view->ownCell->levelText->get_text()), "Lv20");
    EXPECT_EQ(Utf8(view->ownCell->nameText->get_text()), "Liu Bei");
    EXPECT_EQ(Utf8(RecordShowing(1)->levelText->get_text()), "Lv20");
    EXPECT_EQ(Utf8(RecordShowing(0)->levelText->get_text()), "Lv30");
    ctrl().SendMod15Sub101(1, 7);
    ctrl().OnOwnRank(2, 910);
    TakeSentPairs();
    // A change of the state that leaves the lord as he was asks nothing.
    view->RefreshFromState();
    EXPECT_TRUE(TakeSentPairs().empty());
    // The lord rises a level and takes a new name while the window shows: its redraw follows, and
    // his rank and score, which the ranking read at its answer, are asked again once, quietly.
    player->SetMainRoleLevel(21);
    player->SetPlayerName(String::New("Xuande"));
    view->RefreshFromState();
    EXPECT_EQ(TakeSentPairs(), (Lines{"15,101", "15,102"}));
    view->RefreshFromState();
    ctrl().OnOwnRank(2, 950);
    view->RefreshFromState();
    EXPECT_TRUE(TakeSentPairs().empty());
    EXPECT_EQ(Utf8(view->ownCell->levelText->get_text()), "Lv21");
    EXPECT_EQ(Utf8(view->ownCell->nameText->get_text()), "Xuande");
    EXPECT_EQ(Utf8(RecordShowing(1)->levelText->get_text()), "Lv21");
    EXPECT_EQ(Utf8(RecordShowing(0)->nameText->get_text()), "P10004");
    // With no records answered the redraw leaves the own record hidden.
    ctrl().Reset();
    view->RefreshOwnRecord();
    view->RefreshFromState();
    EXPECT_FALSE(Shown(view->ownCell->get_gameObject()));
}

TEST_F(RankingWindowTest, TheLastRecordOfAFullPageAsksForTheNextPage)
{
    view->Show(true);
    ctrl().SelectRow(11);
    for (uint16_t rank = 1; rank <= 19; ++rank)
        ctrl().UpsertRecord(Record(20000u + rank, rank));
    TakeSentPairs();
    Ref<RankRecordCell> cell = view->ownCell;
    cell->SetIndex(18); // record 19 of 19: not a full page
    EXPECT_TRUE(TakeSentPairs().empty());
    ctrl().UpsertRecord(Record(20020, 20));
    cell->SetIndex(18);
    EXPECT_TRUE(TakeSentPairs().empty());
    cell->SetIndex(19); // record 20 of 20
    EXPECT_EQ(TakeSentPairs(), Lines{"15,102"});
    EXPECT_EQ(Sent(15, 102, 2), (Bytes{2, 20, 0, 21, 0}));
    // The rewards button opens window 107 with the ranking's task list and the own rank.
    ctrl().OnOwnRank(8, 0);
    view->OnRewardsButton();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 107), 1);
}
} // namespace Game

namespace Game
{
namespace
{
// A shared item cell's parts on an object.
ItemCell RewardCell(const Ref<GameObject>& parent, int32_t k)
{
    ItemCell cell{};
    cell.root = Node(("Reward" + std::to_string(k)).c_str(), parent);
    cell.button = Ref<ZorvoEngine::Component>(cell.root->AddComponent<Button>().Get());
    cell.icon = Part<Image>("Icon", cell.root);
    cell.qualityFrame = Part<Image>("Frame", cell.root);
    cell.nameText = Part<Text>("Name", cell.root);
    cell.countText = Part<Text>("Count", cell.root);
    return cell;
}

Ref<Win107TierCell> TierCell(const Ref<GameObject>& go)
{
    Ref<Win107TierCell> cell = go->AddComponent<Win107TierCell>();
    cell->tierText = Part<Text>("TierText", go);
    cell->rewardCells = Array<ItemCell>::New(5);
    for (int32_t k = 0; k < 5; ++k)
        (*cell->rewardCells)[k] = RewardCell(go, k);
    return cell;
}

class TierWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win107Ctrl::Release();
        SetSpriteSource(&sprites);
        UseText(99258, "now %112&0%");
        UseText(9400, "reach {0}");
        UseTexts({21132});
        // Task list 55: targets 100, 200 and 300; the first tier's group has seven rewards, the
        // last of kind 15 (a count), the second none.
        FeatureListOf(55, {{100, 9400, 301, 0}, {0, 9400, 302, 0}, {200, 9400, 0, 0}, {300, 9400, 302, 0}});
        RewardGroupOf(301, {{6001, 1}, {6002, 2}, {6003, 3}, {6004, 4}, {6005, 5}, {6006, 6}, {6007, 7}});
        RewardGroupOf(302, {{6015, 9}});
        for (uint16_t item = 6001; item <= 6007; ++item)
            ItemRowOf(item, 20);
        ItemRowOf(6015, 15);
        canvas = UITest::MakeCanvas("TierCanvas");
        Ref<GameObject> root = Node("Wn107TierRewards", canvas);
        view = root->AddComponent<Win107View>();
        view->tierList = ViewTest::MakeList(root, 300, 60, [](const Ref<GameObject>& line) { TierCell(line); });
        view->nextTierCell = TierCell(Node("NextTier", root));
        view->valueText = Part<Text>("Value", root);
        view->Setup();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        SetSpriteSource(nullptr);
        Win107Ctrl::Release();
        FeatureTest::TearDown();
    }
    int ShownRewards(const Ref<Win107TierCell>& cell)
    {
        int n = 0;
        for (int32_t k = 0; k < 5; ++k)
            n += Shown((*cell->rewardCells)[k].root) ? 1 : 0;
        return n;
    }
    GameUiTest::MadeSprites sprites{4, true};
    Ref<GameObject> canvas;
    Ref<Win107View> view;
};
} // namespace

TEST_F(TierWindowTest, TiersListTheirFirstFiveRewardsAndTheNextTierFollowsTheValue)
{
    Win107Ctrl::Instance()->Show(55, 150, false);
    view->Show(true);
    EXPECT_EQ(Utf8(view->valueText->get_text()), "now 150");
    Ref<Win107TierCell> first = ViewTest::CellShowing<Win107TierCell>(view->tierList, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(Utf8(first->tierText->get_text()), "reach 100");
    EXPECT_EQ(ShownRewards(first), 5);
    // The tier without a group shows no rewards; the next tier is the one of target 200.
    ASSERT_EQ(Win107Ctrl::Instance()->TierCount(), 3);
    Ref<Win107TierCell> second = ViewTest::CellShowing<Win107TierCell>(view->tierList, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(ShownRewards(second), 0);
    EXPECT_EQ(Utf8(view->nextTierCell->tierText->get_text()), "reach 200");
    // A reward shows its item's tip; a count reward has none.
    TakeCalls();
    Ref<Button> tip = System::As<Button>((*first->rewardCells)[1].button);
    ASSERT_TRUE(tip);
    tip->get_clickEvent()->Invoke();
    ASSERT_TRUE(Win84Ctrl::Instance()->GetItem().has_value());
    EXPECT_EQ(Win84Ctrl::Instance()->GetItem()->GetItemId(), 6002);
    EXPECT_EQ(Win84Ctrl::Instance()->mode, 0);
    Ref<Win107TierCell> last = ViewTest::CellShowing<Win107TierCell>(view->tierList, 2);
    ASSERT_TRUE(last);
    System::As<Button>((*last->rewardCells)[0].button)->get_clickEvent()->Invoke();
    EXPECT_TRUE(TakeCalls().empty());

    // Value 300: the last tier; 301: none (an empty text, no rewards); 0: none either.
    struct Case
    {
        int32_t value;
        const char* next;
        int rewards;
    };
    for (const Case& c : {Case{300, "reach 300", 1}, Case{301, "", 0}, Case{0, "", 0}})
    {
        Win107Ctrl::Instance()->Show(55, c.value, false);
        view->Refresh();
        EXPECT_EQ(Utf8(view->nextTierCell->tierText->get_text()), c.next) << c.value;
        EXPECT_EQ(ShownRewards(view->nextTierCell), c.rewards) << c.value;
    }
    EXPECT_EQ(Utf8(view->valueText->get_text()), "now T21132");
    view->Close();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 107), 1);
}
} // namespace Game

namespace Game
{
namespace
{
class BannerWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Tweening::Tweens::ResetForTests();
        canvas = UITest::MakeCanvas("BannerCanvas");
        Ref<GameObject> root = Node("Wn061MapBanner", canvas);
        view = root->AddComponent<Win61View>();
        view->holdTime = 0.5f;
        view->fadeInTime = 0.25f;
        view->fadeOutTime = 0.25f;
        view->shownAlpha = 1.0f;
        view->hiddenAlpha = 0.0f;
        view->fadeInEase = 1;
        view->fadeOutEase = 1;
        view->normalPanel = Node("Normal", root);
        view->specialPanel = Node("Special", root);
        view->normalNameText = Part<Text>("NormalName", view->normalPanel);
        view->holderLine = Node("HolderLine", view->normalPanel);
        view->holderText = Part<Text>("Holder", view->holderLine);
        view->specialNameText = Part<Text>("SpecialName", view->specialPanel);
        view->normalGraphics = BannerGraphicArray::New(1);
        (*view->normalGraphics)[0] = Ref<ZorvoEngine::UI::Graphic>(Part<Image>("Ornament", view->normalPanel).Get());
        view->specialGraphics = BannerGraphicArray::New(0);
        view->normalNameText->set_color(ZorvoEngine::Color{1, 0.5f, 0.25f, 1});
        view->Setup();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Tweening::Tweens::ResetForTests();
        FeatureTest::TearDown();
    }
    Ref<GameObject> canvas;
    Ref<Win61View> view;
};
} // namespace

TEST_F(BannerWindowTest, TheNameHoldsFadesInAndOutThenTheBannerClosesOnce)
{
    // The colours start at the hidden alpha with their own components.
    view->ResetColours();
    EXPECT_NEAR(view->normalNameText->get_color().a, 0.0f, 1e-3f);
    EXPECT_NEAR(view->normalNameText->get_color().g, 0.5f, 0.01f);
    view->Play(false, String::New("Sample Map"));
    EXPECT_EQ(Utf8(view->normalNameText->get_text()), "Sample Map");
    EXPECT_TRUE(Shown(view->normalPanel));
    EXPECT_FALSE(Shown(view->holderLine)); // no position of the holdings on this map
    Tweening::Tweens::Update(0.5f);        // the hold
    EXPECT_NEAR(view->normalNameText->get_color().a, 0.0f, 1e-3f);
    Tweening::Tweens::Update(0.125f);
    EXPECT_NEAR(view->normalNameText->get_color().a, 0.5f, 0.02f);
    EXPECT_NEAR((*view->normalGraphics)[0]->get_color().a, 0.5f, 0.02f);
    Tweening::Tweens::Update(0.125f);
    EXPECT_NEAR(view->normalNameText->get_color().a, 1.0f, 1e-3f);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 61), 0);
    Tweening::Tweens::Update(0.25f);
    EXPECT_NEAR(view->normalNameText->get_color().a, 0.0f, 1e-3f);
    Tweening::Tweens::Update(1.0f);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 61), 1);

    // The plain banner of a map of flag 10: its own panel, no holder line.
    view->holderLine->SetActive(true);
    view->Play(true, String::New("Pass"));
    EXPECT_EQ(Utf8(view->specialNameText->get_text()), "Pass");
    EXPECT_FALSE(Shown(view->holderLine));
    Tweening::Tweens::Update(2.0f);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 61), 2);
}
} // namespace Game
