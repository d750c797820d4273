#include "Game/Formation/Win13PostPanel.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win13View.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

#include <charconv>
#include <cmath>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kBonusText = 21634;
constexpr int32_t kStatText = 21635;
constexpr int32_t kUnlockTitle = 69974;
constexpr int32_t kUnlockBody = 28031;
constexpr int32_t kOwnedText = 21460;
constexpr int32_t kConfirmLabel = 20001;
constexpr int32_t kRedrawTitle = 68711;
constexpr int32_t kRedrawWarning = 21641;
constexpr int32_t kRedrawDone = 21705;
constexpr int32_t kUnlockDone = 21704;
constexpr int32_t kMaxLevelText = 68710;
constexpr int32_t kUpgradeTitle = 68707;
constexpr int32_t kUpgradeBody = 21637;
constexpr int32_t kUpgradeCostLine = 68708;
constexpr int32_t kUpgradePriceLine = 68709;
constexpr int32_t kShortOf4Text = 28048;
constexpr int32_t kShortOf3Text = 28049;
constexpr int32_t kUpgradeDone = 68706;
constexpr int32_t kPostCount = Win13PostPanel::kPosts;

Ref<String> PostNumber(int64_t v) { return String::New(std::to_string(v)); }
// A single-precision number as the default number text (no trailing zeros).
Ref<String> PostSingle(float v)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return String::New(std::string(buffer, result.ptr));
}
void PostMessage(int32_t id) { GameUtil::ShowMessage(GameText::GetText(id), kMessageNotice); }
std::u16string PostView(const Ref<String>& s) { return s ? std::u16string(s->View()) : std::u16string(); }

PostRecord& PostAt(int32_t post) { return Win13Ctrl::Instance()->posts.at(static_cast<size_t>(post)); }

Mod3Sub30Ctrl* PostActions() { return Mod3Sub30Ctrl::Instance(); }

Ref<Array<uint8_t>> PostByte(uint8_t b) { return Array<uint8_t>::From({b}); }
} // namespace

Win13PostPanel::PostState Win13PostPanel::StateOf(int32_t post) const
{
    const PostRecord p = post >= 0 && post < kPosts ? PostAt(post) : PostRecord{};
    if (p.rowId != 0)
        return p.roleIndex != 0 && p.roleIndex != 255 ? PostState::OpenWithRole : PostState::OpenEmpty;
    return IsPostUnlocked(post) ? PostState::Unlockable : PostState::Locked;
}

bool Win13PostPanel::IsPostUnlocked(int32_t post) const
{
    if (post < 0 || post >= kPosts)
        return false;
    const PlayerData* player = PlayerData::Instance();
    const uint8_t threshold = unlockThresholds[static_cast<size_t>(post)];
    return post < 3 ? player->GetLevel() > threshold : player->GetTier() >= threshold;
}

Ref<String> Win13PostPanel::BuildBonusText(int32_t post)
{
    const PostRecord p = post >= 0 && post < kPosts ? PostAt(post) : PostRecord{};
    const PlacementRow row = ConfigTables::GetPlacementRow(p.rowId);
    const float f = Win13Ctrl::Instance()->GetPostFactor(post);
    std::u16string parts[2];
    for (int32_t i = 0; i < 2; ++i)
    {
        const AttrValue e = row.bonuses && i < row.bonuses->GetLength() ? (*row.bonuses)[i] : AttrValue{};
        if (e.attr == 0)
            continue;
        parts[i] = PostView(GameUtil::GetStatName(e.attr)) +
                   PostView(PostSingle(f * (static_cast<float>(e.value) / 1000.0f * 100.0f))) + kPercentSuffix;
    }
    const AttrValue second = row.bonuses && row.bonuses->GetLength() > 1 ? (*row.bonuses)[1] : AttrValue{};
    const std::u16string joined = second.attr != 0 ? parts[0] + kPartSeparator + parts[1] : parts[0];
    return GameText::GetText(kBonusText, {String::New(joined)});
}

Ref<String> Win13PostPanel::BuildStatText(int32_t post)
{
    const PostRecord p = post >= 0 && post < kPosts ? PostAt(post) : PostRecord{};
    const PlacementRow row = ConfigTables::GetPlacementRow(p.rowId);
    const float f = Win13Ctrl::Instance()->GetPostFactor(post);
    const bool hasRole = p.roleIndex != 0 && p.roleIndex != 255;
    const RoleDetailRecord detail = hasRole ? PlayerData::Instance()->GetRoleDetail(p.roleIndex) : RoleDetailRecord{};
    std::u16string parts[2];
    for (int32_t i = 0; i < 2; ++i)
    {
        const AttrValue e = row.bonuses && i < row.bonuses->GetLength() ? (*row.bonuses)[i] : AttrValue{};
        parts[i] = u"[" + PostView(GameUtil::GetStatName(e.attr)) + u"]";
        if (e.attr == 0)
            continue;
        if (!hasRole)
        {
            parts[i] += kNoRolePlaceholder;
            continue;
        }
        const int32_t attribute = e.attr - 28;
        const int64_t base = attribute >= 1 && attribute <= 28 ? RoleCalc::DetailValue(detail, attribute) : 0;
        const float amount = std::floor(static_cast<float>(base) * f) * static_cast<float>(e.value) / 1000.0f;
        parts[i] += PostView(PostSingle(amount));
    }
    const AttrValue second = row.bonuses && row.bonuses->GetLength() > 1 ? (*row.bonuses)[1] : AttrValue{};
    const std::u16string joined = second.attr != 0 ? parts[0] + kPartSeparator + parts[1] : parts[0];
    return GameText::GetText(kStatText, {GameText::ColorText(String::New(joined), 247 / 255.0f, 242 / 255.0f, 83 / 255.0f, 1)});
}

void Win13PostPanel::BuildLinkList()
{
    links.clear();
    const Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const FormationRecord f = ctrl->GetWorkingFormation(ctrl->GetSelectedFormation());
    for (const FormationSlot& s : *f.Slots)
    {
        if (s.RoleIndex == Win13Ctrl::kNoRole)
            break;
        const RoleRow rr = ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(s.RoleIndex).roleId);
        for (int32_t j = 0; rr.talentIds && j < rr.talentIds->GetLength(); ++j)
        {
            const uint16_t id = (*rr.talentIds)[j];
            if (id == 0)
                break;
            const TalentRow lr = ConfigTables::GetTalentRow(id);
            if (lr.value3 == 1)
                links.push_back(RoleLinkEntry{lr, s.RoleIndex, j});
        }
    }
}

void Win13PostPanel::QueryPrices()
{
    Win13View* view = Win13View::Find();
    if (!view || !view->GetReadParameters())
        return;
    PostActions()->QueryMany(
        Array<uint8_t>::From({kUnlockAction, kRedrawAction}),
        [](bool ok, const Ref<Array<uint8_t>>& ids) {
            Win13View* shown = Win13View::Find();
            if (!ok || !ids || !shown)
                return;
            Win13PostPanel& panel = shown->PostPanel();
            for (int32_t i = 0; i < ids->GetLength() && i < 2; ++i)
                panel.prices[static_cast<size_t>(i)] = PostActions()->GetCountA((*ids)[i]);
            panel.Refresh();
        },
        false, Array<int32_t>::New(0));
}

void Win13PostPanel::Refresh()
{
    if (Win13View* view = Win13View::Find())
        view->RefreshPostPage();
}

// ---- Actions ------------------------------------------------------------------------------------

void Win13PostPanel::OpenRolePicker(int32_t post)
{
    if (post < 0 || post >= kPosts)
        return;
    selectedPost = static_cast<uint8_t>(post);
    if (Win13View* view = Win13View::Find())
        view->SetReadParameters(false);
    const FormationServices& s = Win13Ctrl::Services();
    if (s.PrepareRolePicker)
        s.PrepareRolePicker([] {
            if (Win13View* view = Win13View::Find())
                view->PostPanel().OnRolePicked();
        });
    UIManager::Navigate(kPickerWindow, {8, 0});
}

void Win13PostPanel::OnRolePicked()
{
    const FormationServices& s = Win13Ctrl::Services();
    previousRole = PostAt(selectedPost).roleIndex;
    PacketIO::WriteByte(selectedPost);
    PacketIO::WriteByte(s.PickedRole ? s.PickedRole() : uint8_t{0});
    NetManager::SendRequest(4, 65, true);
}

void Win13PostPanel::OnAssigned()
{
    const FormationServices& s = Win13Ctrl::Services();
    if (Win13View* view = Win13View::Find())
        view->SetReadParameters(true);
    PlayerData* player = PlayerData::Instance();
    const uint8_t assigned = s.PickedRole ? s.PickedRole() : uint8_t{0};
    RoleRecord record = player->GetRole(assigned);
    record.flag = 7;
    player->SetRole(assigned, record, true);
    // Role 0, the player's own character, keeps its formation mark: only other roles are freed.
    if (previousRole != 255 && previousRole != 0)
    {
        RoleRecord previous = player->GetRole(previousRole);
        previous.flag = 0;
        player->SetRole(previousRole, previous, true);
        Refresh();
    }
    Win13Ctrl::Instance()->RefreshFormationPower();
}

void Win13PostPanel::ShowUnlockDialog(int32_t post)
{
    const std::u16string body = PostView(GameText::GetText(kUnlockBody, {PostNumber(prices[0])})) + kTextSeparator +
                                PostView(GameText::GetText(kOwnedText, {PostNumber(PlayerData::Instance()->GetCurrency1())}));
    GameUtil::ShowDialog(GameText::GetText(kUnlockTitle), String::New(body), GameText::GetText(kConfirmLabel), [post] {
        if (Win13View* view = Win13View::Find())
            view->PostPanel().QueryUnlock(post);
    }, 4);
}

void Win13PostPanel::QueryUnlock(int32_t post)
{
    PostActions()->QueryOne(
        kUnlockAction,
        [post](bool ok, const Ref<Array<uint8_t>>&) {
            if (!ok)
                return;
            PostActions()->Use(kUnlockAction, PostByte(static_cast<uint8_t>(post)), [](bool used) {
                if (Win13View* view = Win13View::Find())
                    view->PostPanel().OnActionDone(used, kUnlockAction);
            }, 0);
        },
        true, 0);
}

void Win13PostPanel::Redraw()
{
    const PlacementRow row = ConfigTables::GetPlacementRow(PostAt(selectedPost).rowId);
    if (row.boost < 2)
    {
        StartRedraw();
        return;
    }
    const std::u16string body = PostView(GameText::GetText(static_cast<int32_t>(row.nameTextId))) + kTextSeparator +
                                PostView(BuildBonusText(selectedPost)) + kTextSeparator + PostView(GameText::GetText(kRedrawWarning));
    GameUtil::ShowDialog3(GameText::GetText(kRedrawTitle), String::New(body), nullptr, nullptr, GameText::GetText(kConfirmLabel), [] {
        if (Win13View* view = Win13View::Find())
            view->PostPanel().StartRedraw();
    }, 4);
}

void Win13PostPanel::StartRedraw()
{
    IInventory* bag = Inventory::Instance();
    if (bag && bag->CountById(kRedrawItem) > 0)
    {
        actionPost = selectedPost;
        PacketIO::WriteByte(selectedPost);
        NetManager::SendRequest(4, 67, true);
        return;
    }
    PostActions()->QueryOne(
        kRedrawAction,
        [](bool ok, const Ref<Array<uint8_t>>&) {
            Win13View* view = Win13View::Find();
            if (!ok || !view)
                return;
            Win13PostPanel& panel = view->PostPanel();
            panel.actionPost = panel.selectedPost;
            PostActions()->Use(kRedrawAction, PostByte(panel.selectedPost), [](bool used) {
                if (Win13View* shown = Win13View::Find())
                    shown->PostPanel().OnActionDone(used, kRedrawAction);
            }, 0);
        },
        true, 0);
}

void Win13PostPanel::OnActionDone(bool ok, int32_t actionId)
{
    if (!ok)
        return;
    if (actionId == kRedrawAction)
    {
        PostMessage(kRedrawDone);
        PlayActionEffect();
    }
    else if (actionId == kUnlockAction)
        PostMessage(kUnlockDone);
}

void Win13PostPanel::PlayActionEffect()
{
    if (Win13View* view = Win13View::Find())
        view->PlayPostEffect(actionPost);
}

void Win13PostPanel::Upgrade()
{
    const PostRecord p = PostAt(selectedPost);
    if (p.level >= 3)
    {
        PostMessage(kMaxLevelText);
        return;
    }
    priceReady = false;
    costReady = false;
    const uint32_t serial = ++m_UpgradeSerial;
    PostActions()->QueryOne(
        static_cast<uint8_t>(kFirstLevelAction + p.level),
        [serial](bool ok, const Ref<Array<uint8_t>>& ids) {
            Win13View* view = Win13View::Find();
            if (!view)
                return;
            Win13PostPanel& panel = view->PostPanel();
            if (serial != panel.m_UpgradeSerial || !ok || !ids || ids->GetLength() == 0)
                return;
            panel.upgradePrice = PostActions()->GetCountA((*ids)[0]);
            panel.priceReady = true;
            if (panel.costReady)
                panel.ShowUpgradeDialog();
        },
        true, selectedPost);
    PacketIO::WriteByte(selectedPost);
    NetManager::SendRequest(4, 68, true);
    ++m_CostAnswersOut;
}

void Win13PostPanel::OnUpgradeCost(uint32_t cost)
{
    // The answers arrive in the order asked: only the last one belongs to the current upgrade.
    if (m_CostAnswersOut > 0)
        --m_CostAnswersOut;
    if (m_CostAnswersOut != 0)
        return;
    upgradeCost = cost;
    costReady = true;
    if (priceReady)
        ShowUpgradeDialog();
}

void Win13PostPanel::ShowUpgradeDialog()
{
    const PlayerData* player = PlayerData::Instance();
    const auto amount = [](uint32_t have, uint32_t need) {
        Ref<String> text = PostNumber(have);
        return have < need ? GameText::ColorText(text, 1.0f, 89 / 255.0f, 67 / 255.0f, 1) : text;
    };
    const std::u16string body =
        PostView(GameText::GetText(kUpgradeBody)) + kTextSeparator +
        PostView(GameText::GetText(kUpgradeCostLine, {amount(player->GetCurrency4(), upgradeCost), PostNumber(upgradeCost)})) +
        kTextSeparator +
        PostView(GameText::GetText(kUpgradePriceLine, {amount(player->GetCurrency3(), upgradePrice), PostNumber(upgradePrice)}));
    const uint32_t cost = upgradeCost;
    const uint32_t price = upgradePrice;
    GameUtil::ShowDialog3(GameText::GetText(kUpgradeTitle), String::New(body), nullptr, nullptr, GameText::GetText(kConfirmLabel), [cost, price] {
        if (Win13View* view = Win13View::Find())
            view->PostPanel().ConfirmUpgrade(cost, price);
    }, 4);
}

void Win13PostPanel::ConfirmUpgrade(uint32_t cost, uint32_t price)
{
    const PlayerData* player = PlayerData::Instance();
    if (player->GetCurrency4() < cost)
        return PostMessage(kShortOf4Text);
    if (player->GetCurrency3() < price)
        return PostMessage(kShortOf3Text);
    actionPost = selectedPost;
    const PostRecord p = PostAt(selectedPost);
    if (p.level >= 3)
        return;
    // The post travels as the action's parameter; no bytes of an earlier request go with it.
    PostActions()->Use(static_cast<uint8_t>(kFirstLevelAction + p.level), Array<uint8_t>::New(0), [](bool ok) {
        if (Win13View* view = Win13View::Find())
            view->PostPanel().OnUpgradeDone(ok, 0);
    }, selectedPost);
}

void Win13PostPanel::OnUpgradeDone(bool ok, int32_t)
{
    if (!ok || actionPost >= kPostCount)
        return;
    PostRecord& p = PostAt(actionPost);
    p.level = static_cast<uint8_t>(p.level + 1);
    PlayerData* player = PlayerData::Instance();
    player->SetCurrency4(player->GetCurrency4() >= upgradeCost ? player->GetCurrency4() - upgradeCost : 0);
    PlayActionEffect();
    PostMessage(kUpgradeDone);
    Refresh();
}
} // namespace Game
