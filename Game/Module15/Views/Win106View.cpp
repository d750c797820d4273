#include "Game/Module15/Views/Win106View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/TierReward/Win107Ctrl.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using ZorvoEngine::UI::Text;
using namespace ViewWidgets;

GAME_DEFINE_CLASS(RankTreeCell)
{
    ZORVO_FIELDS(GAME_RANK_TREE_CELL_FIELDS)
}

// Serialized with its cell, so that a cloned cell holds its own slots' widgets.
GAME_DEFINE_SERIALIZABLE_STRUCT(RankMemberSlot, "RankMemberSlot", GAME_RANK_MEMBER_SLOT_FIELDS)

GAME_DEFINE_CLASS(RankRecordCell)
{
    ZORVO_FIELDS(GAME_RANK_RECORD_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win106View)
{
    ZORVO_FIELDS(GAME_WIN106_VIEW_FIELDS)
    ZORVO_METHOD(OnRewardsButton);
    ZORVO_METHOD(OnHomeButton);
    ZORVO_METHOD(OnBackButton);
}

GAME_DEFINE_CLASS(Win107TierCell)
{
    ZORVO_FIELDS(GAME_WIN107_TIER_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win107View)
{
    ZORVO_FIELDS(GAME_WIN107_VIEW_FIELDS)
    ZORVO_METHOD(Close);
}

namespace
{
Ref<GameObject> ObjectOf(const Ref<Text>& text) { return IsDead(text.Get()) ? nullptr : text->get_gameObject(); }
Ref<GameObject> ObjectOf(const Ref<Image>& image) { return IsDead(image.Get()) ? nullptr : image->get_gameObject(); }
void SetOverride(const Ref<Image>& image, const Ref<System::Object>& sprite)
{
    if (!IsDead(image.Get()))
        image->set_overrideSprite(System::As<ZorvoEngine::Sprite>(sprite));
}
void PlaceAt(const Ref<Text>& text, ZorvoEngine::Vector2 at)
{
    if (!IsDead(text.Get()))
        text->get_transform()->set_localPosition(Vector3{at.x, at.y, 0});
}
// A text of the table with its {0} filled, empty for id 0.
template<class V>
Ref<String> TextOr(int32_t id, V value)
{
    return id == 0 ? String::Empty() : GameText::GetTextWith(id, value);
}
} // namespace

// ---- Tree cell ----

void RankTreeCell::SetIndex(int32_t i)
{
    index = i;
    const RankTreeEntry e = Win106Ctrl::Instance()->GetTreeEntry(i);
    if (e.kind != 1 && e.kind != 2)
    {
        SetActive(root, false);
        return;
    }
    SetActive(headerLook, e.kind == 1);
    SetActive(ObjectOf(rankingLook), e.kind == 2);
    if (e.kind == 2)
        SetColour(Ref<ZorvoEngine::UI::Graphic>(rankingLook.Get()), e.flag ? kSelected : kUnselected);
    SetText(label, e.label);
    if (!IsDead(button.Get()))
    {
        System::WeakRef<RankTreeCell> weak = Ref<RankTreeCell>(this);
        button->get_clickEvent()->RemoveAllListeners();
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak] {
            if (Ref<RankTreeCell> self = weak.Lock(); !IsDead(self.Get()))
                Win106Ctrl::Instance()->InvokeTreeEntry(self->index, Ref<System::Object>(self->get_gameObject().Get()));
        }));
    }
    SetActive(root, true);
}

// ---- Record cell ----

void RankRecordCell::SetIndex(int32_t i)
{
    Win106Ctrl* ctrl = Win106Ctrl::Instance();
    const RankRecord r = ctrl->GetRecord(i);
    Fill(r);
    // The last loaded record of a full page asks for the next page.
    const int32_t rank = r.GetRank();
    if (rank != 0 && rank % Win106Ctrl::kPageSize == 0 && rank == ctrl->GetRecordCount())
    {
        const RankingRow row = ctrl->GetCurrentRow();
        ctrl->SendMod15Sub102(row.RequestKind(), row.RequestKey(), static_cast<uint16_t>(rank + 1));
    }
}

void RankRecordCell::RefreshOwn()
{
    Ref<Win106View> view = UIManager::GetWindowAs<Win106View>(Win106View::kWindowId);
    const Ref<GameObject> notice = IsDead(view.Get()) ? nullptr : view->emptyNotice;
    if (Win106Ctrl::Instance()->GetRecordCount() > 0)
    {
        SetActive(notice, false);
        SetActive(get_gameObject(), true);
        Fill(Win106Ctrl::Instance()->GetPageOwnRecord());
    }
    else
    {
        SetActive(get_gameObject(), false);
        SetActive(notice, true);
    }
}

void RankRecordCell::SendViewRequest(uint8_t kind, uint16_t key, uint16_t rank)
{
    Win106Ctrl::Instance()->SendMod15Sub103(kind, key, rank);
}

void RankRecordCell::ShowMember(int32_t slot, const Win106Value& member)
{
    if (!members.Get() || slot >= members->GetLength())
        return;
    const RankMemberSlot& s = (*members)[slot];
    const RoleRow role = ConfigTables::GetRoleRow(member.Value0);
    SetOverride(s.icon, GameUtil::GetRoleIcon(member.Value0));
    SetOverride(s.numberFrame, GameUtil::GetOffsetSprite((member.Value2 >> 8) & 0xFF));
    SetOverride(s.frame, GameUtil::GetQualitySprite(role.grade + 1));
    SetActive(ObjectOf(s.frame), true);
}

void RankRecordCell::Fill(const RankRecord& r)
{
    const RankingRow row = Win106Ctrl::Instance()->GetCurrentRow();
    // 1: no title; 2: the rank's look.
    SetActive(ObjectOf(titleBadgeA), false);
    SetActive(ObjectOf(titleBadgeB), false);
    SetActive(ObjectOf(titleText), false);
    SetText(rankText, String::Empty());
    const int32_t rank = r.GetRank();
    if (rank >= 1 && rank <= 3)
    {
        const size_t k = static_cast<size_t>(rank - 1);
        SetActive(podium, true);
        SetText(podiumText, String::New(kPodiumLabels[k]));
        if (!IsDead(podiumText.Get()))
        {
            podiumText->get_transform()->set_localScale(Vector3{kPodiumScales[k], kPodiumScales[k], kPodiumScales[k]});
            podiumText->set_color(kPodiumColours[k]);
        }
    }
    else
    {
        SetActive(podium, false);
        SetText(rankText, Win106Ctrl::FormatPositiveCount(rank));
    }
    // 3: other players' records may be viewed.
    if (!IsDead(viewButton.Get()))
    {
        viewButton->get_clickEvent()->RemoveAllListeners();
        // A record that may not be viewed (the ranking does not show records, or it is the
        // player's own) is drawn as taking no taps: its button has nothing to do.
        const bool viewable = row.HasFlag5() && r.GetId() != PlayerData::Instance()->GetPlayerId();
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(viewButton.Get()), viewable);
        if (viewable)
        {
            const uint8_t kind = row.RequestKind();
            const uint16_t key = row.RequestKey();
            const uint16_t at = r.GetRank();
            viewButton->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([kind, key, at] { SendViewRequest(kind, key, at); }));
        }
    }
    // 4-6: name, level, portrait and score.
    // The player's own record shows the lord as the player's state holds him now: the record is the
    // ranking's reading at its answer, and the lord may have risen a level or taken a new name since,
    // while the window shows.
    PlayerData* player = PlayerData::Instance();
    const bool own = r.GetId() == player->GetPlayerId();
    SetText(nameText, own ? player->GetPlayerName() : GameText::StripPadding(r.Name));
    SetText(levelText, GameText::GetTextWith(kLevelText, own ? static_cast<int32_t>(player->GetLevel()) : static_cast<int32_t>(r.Level)));
    bool scoreShown = true;
    if (row.HasFlag7())
    {
        const uint16_t side = r.GetPortrait();
        SetOverride(portrait, NamedSprite(String::New(kSideSprites[side == 1 || side == 2 ? side : 0])->ToUtf8().c_str()));
        if (side != 1 && side != 2)
        {
            SetText(levelText, String::Empty());
            SetText(scoreText, String::Empty());
            scoreShown = false;
        }
    }
    else
        SetOverride(portrait, GameUtil::GetRoleIconAt(r.GetPortrait(), r.GetAppearance()));
    if (scoreShown)
        SetText(scoreText, TextOr(row.ScoreText(), r.GetScore()));
    // 7: the members 1-4 in slots 0-3 (slot 4 stays hidden with five members).
    for (int32_t k = 0; members.Get() && k < members->GetLength() && k < 5; ++k)
    {
        const int32_t m = k + 1;
        const bool has = m < 5 && r.Values.Get() && m < r.Values->GetLength() && (*r.Values)[m].Value0 != 0;
        if (has)
            ShowMember(k, (*r.Values)[m]);
        else
            SetActive(ObjectOf((*members)[k].frame), false);
    }
    // 8: the owner member, the rank title or the value line.
    const bool owner = r.Values.Get() && r.Values->GetLength() > 0 && (*r.Values)[0].Value0 != 0;
    if (row.HasFlag4() && owner)
    {
        const Win106Value& first = (*r.Values)[0];
        ShowMember(0, first);
        const RoleRow role = ConfigTables::GetRoleRow(first.Value0);
        SetText(valueText, GameText::GetText(static_cast<int32_t>(role.nameTextId)));
        SetColour(Ref<ZorvoEngine::UI::Graphic>(valueText.Get()),
                  UIPalette::GetQualityColor(static_cast<QualityGrade>(role.grade + 1)));
        PlaceAt(valueText, kMemberValueAt);
    }
    else if (row.HasFlag6())
    {
        SetText(valueText, String::Empty());
        if (row.TaskListId() != 0 && rank != 0)
            for (const RewardTier& tier : *ConfigTables::GetFeatureList(row.TaskListId()))
                if (static_cast<int64_t>(tier.A()) >= rank)
                {
                    ShowTitle(static_cast<uint16_t>(tier.D()));
                    break;
                }
    }
    else
    {
        SetText(valueText, TextOr(row.ValueText(), r.GetValue2()));
        PlaceAt(valueText, kValueAt);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(valueText.Get()), kValueColour);
    }
}

void RankRecordCell::ShowTitle(uint16_t id)
{
    SetActive(ObjectOf(titleBadgeA), false);
    SetActive(ObjectOf(titleBadgeB), false);
    SetActive(ObjectOf(titleText), false);
    if (id == 0)
        return;
    const RankTitleRow title = ConfigTables::GetRankTitleRow(id);
    if (title.badgeNumber != 0)
    {
        const Ref<System::Object> badge = NamedSprite(String::Format(kBadgeSpriteFormat, title.badgeNumber)->ToUtf8().c_str());
        for (const Ref<Image>& image : {titleBadgeA, titleBadgeB})
        {
            SetOverride(image, badge);
            SetActive(ObjectOf(image), badge.Get() != nullptr);
        }
    }
    const ZorvoEngine::Color c = UIPalette::GetColorForCode(title.colorCode);
    SetText(titleText, GameText::ColorText(ConfigTables::GetMappedText(4, title.value2), c.r, c.g, c.b, c.a));
    SetActive(ObjectOf(titleText), true);
}

// ---- Window ----

Ref<String> Win106View::GetWindowName() { return String::New(u"Wn106Ranking"); }

void Win106View::OnInit()
{
    if (!IsDead(ownCell.Get()))
        ownCell->get_gameObject()->SetActive(false);
    if (!IsDead(recordList.Get()))
        recordList->EnsureInitialized();
    if (!IsDead(treeList.Get()))
        treeList->EnsureInitialized();
    Register(this);
}

void Win106View::OnDestroy()
{
    Unregister(this);
    UIWindow::OnDestroy();
}

void Win106View::OnShow(bool shown)
{
    if (!shown)
        return;
    Win106Ctrl::Instance()->ShowAllRows();
    RefreshRecords();
}

void Win106View::OnShowWithParams(const WindowArgs& args)
{
    std::vector<int32_t> parameters;
    if (args.Get())
        parameters.assign(args->begin(), args->end());
    Win106Ctrl::Instance()->Open(parameters);
    RefreshRecords();
}

void Win106View::RefreshTree()
{
    if (IsDead(treeList.Get()))
        return;
    treeList->SetCount(Win106Ctrl::Instance()->GetTreeCount());
    treeList->RefreshItems();
}

void Win106View::RefreshRecords()
{
    if (IsDead(recordList.Get()))
        return;
    recordList->SetCount(Win106Ctrl::Instance()->GetRecordCount());
    recordList->RefreshItems();
}

void Win106View::RefreshFromState()
{
    // The rows and the player's own record as they were answered, with the player's own lord read
    // from the state (RankRecordCell::Fill); the own record waits for its answer before it shows.
    if (IsDead(recordList.Get()))
        return;
    recordList->RefreshItems();
    if (!IsDead(ownCell.Get()) && ownCell->get_gameObject()->get_activeSelf())
        ownCell->RefreshOwn();
    // Its rank and score are asked again once the lord's level or name changed.
    Win106Ctrl::Instance()->FollowLord();
}

void Win106View::RefreshOwnRecord()
{
    if (!IsDead(ownCell.Get()))
        ownCell->RefreshOwn();
}

bool Win106View::IsTreeAnimating() { return !IsDead(treeList.Get()) && treeList->IsAnimating(); }

void Win106View::AnimateInsert(const Ref<System::Object>& cell, int32_t count)
{
    if (IsDead(treeList.Get()))
        return;
    treeList->SetCount(Win106Ctrl::Instance()->GetTreeCount());
    treeList->AnimateInsert(System::As<GameObject>(cell), count, nullptr);
}

void Win106View::AnimateRemove(const Ref<System::Object>& cell, int32_t count)
{
    if (IsDead(treeList.Get()))
        return;
    treeList->AnimateRemove(System::As<GameObject>(cell), count,
                            Tweening::TweenCallback::New([] {
                                if (Win106Calls* view = Win106Calls::Find())
                                    view->RefreshTree();
                            }));
}

void Win106View::ShowRankingDetail(bool rewards, int32_t description)
{
    SetActive(rewardsButton, rewards);
    SetActive(descriptionObject, description != 0);
    SetText(descriptionText, description != 0 ? GameText::GetText(description) : String::Empty());
}

Ref<System::Object> Win106View::FindTreeCell(int32_t index)
{
    if (IsDead(treeList.Get()))
        return nullptr;
    for (int32_t s = 0; s < treeList->PoolCount(); ++s)
    {
        Ref<GameObject> go = treeList->PoolItem(s)->get_gameObject();
        Ref<RankTreeCell> cell = go->GetComponent<RankTreeCell>();
        if (go->get_activeSelf() && !IsDead(cell.Get()) && cell->index == index)
            return Ref<System::Object>(go.Get());
    }
    return nullptr;
}

void Win106View::OnRewardsButton()
{
    Win106Ctrl* ctrl = Win106Ctrl::Instance();
    const RankingRow row = ctrl->GetCurrentRow();
    if (row.HasFlag1() && row.TaskListId() != 0)
        Win107Ctrl::Instance()->Show(row.TaskListId(), ctrl->GetOwnRecord().GetRank(), true);
}

void Win106View::OnHomeButton() { UIManager::BackToMain(); }

void Win106View::OnBackButton()
{
    UIManager::Back();
    Win106Ctrl::Instance()->Reset();
}

// ---- Window 107 ----

void Win107TierCell::SetIndex(int32_t i)
{
    tierIndex = i;
    Fill();
}

void Win107TierCell::ShowNextTier()
{
    tierIndex = Win107Ctrl::Instance()->NextTierIndex();
    Fill();
}

void Win107TierCell::WireTip(const Ref<ZorvoEngine::Component>& button, uint16_t itemId)
{
    Ref<Button> b = System::As<Button>(button);
    if (!IsDead(b.Get()))
        b->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([itemId] { GameUtil::ShowItemTip(itemId); }));
}

void Win107TierCell::BindRewardCells()
{
    if (rewardCells.Get() && rewardCells->GetLength() == kRewardCells)
        return;
    // The shared item cell is no serialized record: a cloned line finds its cells by name.
    rewardCells = System::Array<ItemCell>::New(kRewardCells);
    for (int32_t k = 0; k < kRewardCells; ++k)
    {
        ItemCell& cell = (*rewardCells)[k];
        Layout::BindObject(cell.root, get_gameObject(), Layout::Numbered(kRewardCell, k));
        if (IsDead(cell.root.Get()))
            continue;
        cell.button = Ref<ZorvoEngine::Component>(cell.root->GetComponent<Button>().Get());
        Layout::BindItemParts(cell);
    }
}

void Win107TierCell::Fill()
{
    BindRewardCells();
    const Win107Tier tier = Win107Ctrl::Instance()->GetTier(tierIndex);
    SetText(tierText, GameText::GetTextWith(tier.textId, tier.target));
    displayed.clear();
    const RewardGroupRow& group = tier.rewards;
    std::vector<RewardEntry> entries;
    if (group.id != 0 && group.entries.Get())
        entries.assign(group.entries->begin(), group.entries->end());
    if (!entries.empty())
        displayed = ItemCellFiller::BuildPlainList(entries);
    for (int32_t i = 0; rewardCells.Get() && i < rewardCells->GetLength() && i < kRewardCells; ++i)
    {
        ItemCell& cell = (*rewardCells)[i];
        if (Ref<Button> b = System::As<Button>(cell.button); !IsDead(b.Get()))
            b->get_clickEvent()->RemoveAllListeners();
        if (entries.empty() || i >= static_cast<int32_t>(displayed.size()))
        {
            SetActive(cell.root, false);
            continue;
        }
        const ItemDisplayEntry& e = displayed[static_cast<size_t>(i)];
        ItemCellFiller::FillFromReward(cell, CellReward{e.itemId, e.kind, static_cast<uint32_t>(e.amount), e.quality, e.name}, false,
                                       false);
        if (e.kind != kCountKind)
            WireTip(cell.button, e.itemId);
    }
}

Ref<String> Win107View::GetWindowName() { return String::New(u"Wn107TierRewards"); }

void Win107View::OnInit()
{
    if (!IsDead(tierList.Get()))
        tierList->EnsureInitialized();
}

void Win107View::OnShow(bool shown)
{
    if (!shown)
        return;
    if (!IsDead(tierList.Get()))
    {
        tierList->SetCount(Win107Ctrl::Instance()->TierCount());
        tierList->RefreshItems();
    }
    Refresh();
}

void Win107View::Refresh()
{
    if (!IsDead(nextTierCell.Get()))
        nextTierCell->ShowNextTier();
    SetText(valueText, Win107Ctrl::Instance()->ValueText());
}

void Win107View::Close() { UIManager::Close(kWindowId); }
} // namespace Game
