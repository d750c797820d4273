#include "Game/Module3Panels/Win32Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/Containers.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module3/StatColumns.h"
#include "Game/Module3Panels/PanelEffects.h"
#include "Game/Module3Panels/Win32View.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace System;
using namespace TextArgs;

namespace
{
using TextArray = Ref<Array<Ref<String>>>;

constexpr uint8_t kEnhanceStart = 58;
constexpr uint8_t kEnhanceMiddle = 59;
constexpr uint8_t kEnhanceSuccess = 21;
constexpr uint8_t kEnhanceOther = 22;
constexpr int32_t kStatusIdle = 20344;
constexpr int32_t kStatusAuto = 21314;
constexpr uint8_t kNoHolderFrom = 254;

TextArray Win32Texts(const std::vector<Ref<String>>& texts)
{
    TextArray array = Array<Ref<String>>::New(static_cast<int32_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = texts[i];
    return array;
}

// The target level's growth step of a quality (null for a quality without one).
const GrowthStep* Win32Step(const GrowthRow& row, uint8_t quality)
{
    if (quality < 1 || !row.steps || quality > row.steps->GetLength())
        return nullptr;
    return &(*row.steps)[quality - 1];
}
} // namespace

void Win32Ctrl::Init() { maxLevels = {10, 15, 20, 25, 30}; }

Win32View* Win32Ctrl::GetWin32View() { return Win32View::Find(); }

void Win32Ctrl::Open(int32_t value) { OpenWithMaterial(value, 1); }

void Win32Ctrl::OpenWithMaterial(int32_t value, int32_t material)
{
    if (value == kNoKind)
        return;
    kind = value;
    materialIndex = material;
    BuildList();
    if (items.empty())
    {
        NoticeText(21165);
        return;
    }
    selectedSlot = items.front() ? items.front()->GetSlotId() : 0;
    openedForItem = false;
    UIManager::Navigate(kWindowId, {1});
}

void Win32Ctrl::OpenForItem(int32_t value, uint16_t slotId)
{
    if (value == kNoKind)
        return;
    const ItemInfoRef item = GameUtil::GetBagItem(slotId);
    if (!item || value != Inventory::GetListKindOf(item->GetKind()))
    {
        Open(value);
        return;
    }
    focusSlot = slotId;
    kind = value;
    materialIndex = 1;
    BuildList();
    if (items.empty())
    {
        NoticeText(21165);
        return;
    }
    Inventory::MoveToFront(focusSlot);
    items = Inventory::CurrentList();
    selectedSlot = items.front() ? items.front()->GetSlotId() : 0;
    openedForItem = true;
    UIManager::Navigate(kWindowId, {1});
}

void Win32Ctrl::BuildList()
{
    items.clear();
    Inventory::BuildKindList(Inventory::IsKindInRange(static_cast<uint8_t>(kind), 101, 109) ? 0 : kind);
    items = Inventory::CurrentList();
}

void Win32Ctrl::ReloadList()
{
    BuildList();
    if (!openedForItem)
        return;
    Inventory::MoveToFront(focusSlot);
    items = Inventory::CurrentList();
}

bool Win32Ctrl::TryGetItemAt(int32_t index, ItemInfoRef& item) const { return TryCopyAt(items, index, item); }

ItemInfoRef Win32Ctrl::GetSelectedItem() const { return GameUtil::FindBySlotId(items, selectedSlot); }

uint8_t Win32Ctrl::GetTargetLevel(uint8_t level, uint8_t quality) const
{
    const uint8_t i = GetQualityIndex(quality);
    const uint8_t next = static_cast<uint8_t>(level + 1);
    if (i >= maxLevels.size())
        return next;
    return next < maxLevels[i] ? next : maxLevels[i];
}

bool Win32Ctrl::CanEnhance() const
{
    const ItemInfoRef item = GetSelectedItem();
    const uint8_t i = GetQualityIndex(item->GetQuality());
    return i < maxLevels.size() && item->GetUpgradeLevel() < maxLevels[i];
}

int32_t Win32Ctrl::GetCurrency3Cost() const
{
    const ItemInfoRef item = GetSelectedItem();
    const GrowthRow row = ConfigTables::GetGrowthRow(GetTargetLevel(item->GetUpgradeLevel(), item->GetQuality()));
    const GrowthStep* step = Win32Step(row, item->GetQuality());
    return step ? static_cast<int32_t>(step->value5) : 0;
}

int32_t Win32Ctrl::GetCurrency6Cost() const
{
    const ItemInfoRef item = GetSelectedItem();
    const GrowthRow row = ConfigTables::GetGrowthRow(GetTargetLevel(item->GetUpgradeLevel(), item->GetQuality()));
    const GrowthStep* step = Win32Step(row, item->GetQuality());
    return step ? static_cast<int32_t>(step->value4) : 0;
}

bool Win32Ctrl::HasCurrency3Cost() const { return int64_t{PlayerData::Instance()->GetCurrency3()} >= GetCurrency3Cost(); }

bool Win32Ctrl::HasCurrency6Cost() const { return int64_t{GameUtil::GetResourceAmount(42)} >= GetCurrency6Cost(); }

bool Win32Ctrl::HasMaterial(int32_t index) const
{
    if (index < 0 || index > 1)
        return false;
    const ItemInfoRef item = GetSelectedItem();
    const GrowthRow row = ConfigTables::GetGrowthRow(GetTargetLevel(item->GetUpgradeLevel(), item->GetQuality()));
    const uint8_t needed = row.tags && index < row.tags->GetLength() ? (*row.tags)[index].tag : 0;
    return GameUtil::CountItem(materialItemIds[static_cast<size_t>(index)]) >= needed;
}

void Win32Ctrl::SendEnhance()
{
    const ItemInfoRef item = GetSelectedItem();
    PacketIO::WriteUInt16(item->GetItemId());
    PacketIO::WriteUInt16(item->GetSlotId());
    PacketIO::WriteByte(static_cast<uint8_t>(materialIndex));
    PacketIO::WriteBoolean(useExtra);
    PacketIO::WriteByte(1);
    NetManager::SendRequest(3, 15, true);
}

void Win32Ctrl::SetResults(const std::vector<uint8_t>& outcomes) { results = outcomes; }

void Win32Ctrl::RecordPowerChange()
{
    const ItemRecord record = PlayerData::Instance()->GetEquipRecord(GetSelectedItem()->GetSlotId());
    if (record.holder >= kNoHolderFrom)
        return;
    PlayerData* player = PlayerData::Instance();
    powerBefore = player->GetFormationPower();
    player->RefreshRoleDetail(record.holder);
    powerAfter = player->GetFormationPower();
}

void Win32Ctrl::OnEnhanceRefused()
{
    autoRunning = false;
    buyMode = false;
    if (Win32View* view = GetWin32View())
        view->ResetControls();
}

// ---- Runs ----

void Win32Ctrl::SetControls(bool single, bool automatic, bool options)
{
    Win32View* view = GetWin32View();
    if (!view)
        return;
    view->SetSingleButtonEnabled(single);
    view->SetAutoButtonEnabled(automatic);
    view->SetOptionEnabledA(options);
    view->SetOptionEnabledB(options);
    view->SetOptionEnabledC(options);
}

bool Win32Ctrl::PreCheck()
{
    if (!CanEnhance())
    {
        NoticeText(21163);
        return false;
    }
    if (!HasCurrency3Cost())
    {
        GameUtil::ShowNotEnough(3);
        return false;
    }
    if (useExtra && !HasCurrency6Cost())
    {
        GameUtil::ShowNotEnough(42);
        return false;
    }
    if (HasMaterial(materialIndex))
        return true;
    AskBuyAndEnhance();
    return false;
}

void Win32Ctrl::PressSingle()
{
    if (autoRunning)
        return;
    autoMode = 0;
    autoRunning = false;
    if (!PreCheck())
        return;
    SendEnhance();
    if (Win32View* view = GetWin32View())
    {
        view->SetSingleButtonEnabled(false);
        view->SetAutoButtonEnabled(false);
    }
}

void Win32Ctrl::PressAuto()
{
    autoMode = 1;
    Win32View* view = GetWin32View();
    if (autoRunning)
    {
        autoRunning = false;
        extraCheck = false;
        if (view)
            view->SetStatusText(kStatusIdle);
        SetControls(true, true, true);
        return;
    }
    if (!PreCheck())
        return;
    if (!useExtra)
    {
        GameUtil::ShowDialog(Text(20134), Text(20854), String::Empty(), [] {
            Win32Ctrl* self = Win32Ctrl::Instance();
            self->autoRunning = true;
            self->buyMode = false;
            if (Win32View* v = GetWin32View())
                v->SetStatusText(kStatusAuto);
            self->SetControls(false, true, false);
            self->SendEnhance();
        }, 4);
        return;
    }
    autoRunning = true;
    buyMode = false;
    if (view)
        view->SetStatusText(kStatusAuto);
    SetControls(false, true, false);
    SendEnhance();
}

void Win32Ctrl::AskBuyAndEnhance()
{
    GameUtil::ShowDialog3(Text(21164), Text(20855, Mod3Sub30Ctrl::Instance()->GetCountA(PriceEntry())), String::Empty(), nullptr,
                          String::Empty(), [] { Win32Ctrl::Instance()->ConfirmBuyAndEnhance(); }, 4);
}

void Win32Ctrl::BuyAndEnhance()
{
    buyMode = true;
    Win32View* view = GetWin32View();
    if (view)
    {
        view->SetOptionEnabledA(false);
        view->SetOptionEnabledB(false);
        view->SetOptionEnabledC(false);
    }
    if (autoMode != 0)
    {
        autoRunning = true;
        if (view)
            view->SetStatusText(kStatusAuto);
    }
    else if (view)
        view->SetAutoButtonEnabled(false);
    if (view)
        view->SetSingleButtonEnabled(false);
    const ItemInfoRef item = GetSelectedItem();
    Ref<Array<uint8_t>> payload = Array<uint8_t>::New(5);
    (*payload)[0] = static_cast<uint8_t>(item->GetItemId());
    (*payload)[1] = static_cast<uint8_t>(item->GetItemId() >> 8);
    (*payload)[2] = static_cast<uint8_t>(item->GetSlotId());
    (*payload)[3] = static_cast<uint8_t>(item->GetSlotId() >> 8);
    (*payload)[4] = useExtra ? 1 : 0;
    // A purchase the entry refuses sends nothing: the run ends as on a failed purchase.
    if (!Mod3Sub30Ctrl::Instance()->Use(PriceEntry(), payload, [](bool ok) { Win32Ctrl::Instance()->OnBuyAndEnhanceReply(ok); }, 0))
        OnBuyAndEnhanceReply(false);
}

void Win32Ctrl::OnBuyAndEnhanceReply(bool ok)
{
    if (ok)
        return;
    autoRunning = false;
    buyMode = false;
    Win32View* view = GetWin32View();
    if (!view)
        return;
    view->SetStatusText(kStatusIdle);
    view->SetSingleButtonEnabled(true);
    if (autoMode == 0)
        view->SetAutoButtonEnabled(true);
    view->SetOptionEnabledA(true);
    view->SetOptionEnabledB(true);
    view->SetOptionEnabledC(true);
}

bool Win32Ctrl::AllResultsAreOne() const
{
    return !results.empty() && std::all_of(results.begin(), results.end(), [](uint8_t r) { return r == 1; });
}

void Win32Ctrl::PlayResultEffects()
{
    if (results.size() != 1)
        return;
    if (autoMode != 0)
    {
        ShowAutoResult();
        return;
    }
    effect58 = PanelEffects::Play(kWindowId, 0, kEnhanceStart, false,
                                  [](bool stopped) { Win32Ctrl::Instance()->OnEffect58Done(stopped); });
}

void Win32Ctrl::OnEffect58Done(bool stopped)
{
    if (stopped || !UIManager::IsShown(kWindowId))
        return;
    if (Win32View* view = GetWin32View())
        view->PlayResultTween(AllResultsAreOne());
    effect59 = PanelEffects::Play(kWindowId, 0, kEnhanceMiddle, autoMode != 0,
                                  [](bool s) { Win32Ctrl::Instance()->OnEffect59Done(s); });
}

void Win32Ctrl::OnEffect59Done(bool stopped)
{
    if (!stopped)
        PlayOutcomeEffect();
}

void Win32Ctrl::ShowAutoResult()
{
    if (!UIManager::IsShown(kWindowId))
        return;
    if (Win32View* view = GetWin32View())
        view->PlayResultTween(AllResultsAreOne());
    PlayOutcomeEffect();
}

void Win32Ctrl::PlayOutcomeEffect()
{
    if (!UIManager::IsShown(kWindowId))
        return;
    int32_t ones = 0, twos = 0, others = 0;
    for (uint8_t r : results)
        (r == 1 ? ones : r == 2 ? twos : others)++;
    const auto done = [](bool stopped) { Win32Ctrl::Instance()->OnOutcomeEffectDone(stopped); };
    const bool slow = autoMode != 0;
    if (ones > 0 && twos == 0 && others == 0)
        effect21 = PanelEffects::Play(kWindowId, 0, kEnhanceSuccess, slow, done);
    else if (twos > 0 && ones == 0 && others == 0)
        effect22 = PanelEffects::Play(kWindowId, 0, kEnhanceOther, slow, done);
    else if (others > 0 && ones == 0 && twos == 0)
    {
        effect22 = PanelEffects::Play(kWindowId, 0, kEnhanceOther, slow, done);
        NoticeText(20850, others);
    }
}

void Win32Ctrl::OnOutcomeEffectDone(bool stopped)
{
    if (stopped)
        return;
    ShowPowerChange();
    if (autoMode != 1)
    {
        SetControls(true, true, true);
        return;
    }
    if (extraCheck && !HasCurrency6Cost())
    {
        GameUtil::ShowNotEnough(42);
        autoRunning = false;
        buyMode = false;
        if (Win32View* view = GetWin32View())
            view->ResetControls();
        return;
    }
    if (!autoRunning)
        return;
    if (buyMode)
        BuyAndEnhance();
    else
        SendEnhance();
}

void Win32Ctrl::ShowPowerChange()
{
    const ItemRecord record = PlayerData::Instance()->GetEquipRecord(GetSelectedItem()->GetSlotId());
    if (record.holder >= kNoHolderFrom)
        return;
    FloatTextCtrl::Instance()->PickDeltaColour(powerBefore, powerAfter);
    FloatTextCtrl::Instance()->OpenWindow();
}

void Win32Ctrl::StopAll()
{
    for (int32_t* effect : {&effect58, &effect59, &effect22, &effect21})
    {
        PanelEffects::Stop(*effect);
        *effect = 0;
    }
    resultTween = 0;
    if (UIManager::IsShown(kWindowId))
        if (Win32View* view = GetWin32View())
        {
            view->ResetControls();
            view->RefreshList();
        }
    if (tweenActive)
    {
        if (Win32View* view = GetWin32View())
            view->StopResultTween();
        tweenActive = false;
    }
}

// ---- Stat columns ----

TextArray Win32Ctrl::GetStatNames() const
{
    const ItemInfoRef item = GetSelectedItem();
    const EquipRecord r = PlayerData::Instance()->GetEquipRecord(item->GetSlotId());
    const ItemRow w = ConfigTables::GetItemRow(item->GetItemId());
    std::vector<Ref<String>> names;
    for (const StatColumnEntry& e : StatColumns::Collect(r, w, true))
    {
        if (e.group == StatColumnEntry::kSpecial)
        {
            if (w.kind >= 101 && w.kind <= 109)
                names.push_back(Text(21312));
            else if (w.kind >= 110 && w.kind <= 115)
                names.push_back(Text(21313));
        }
        else if (e.kind != 0 || e.group == StatColumnEntry::kFixed)
            names.push_back(GameUtil::GetStatName(e.kind));
    }
    return Win32Texts(names);
}

TextArray Win32Ctrl::GetStatValues() const
{
    const ItemInfoRef item = GetSelectedItem();
    const EquipRecord r = PlayerData::Instance()->GetEquipRecord(item->GetSlotId());
    const ItemRow w = ConfigTables::GetItemRow(item->GetItemId());
    std::vector<Ref<String>> values;
    for (const StatColumnEntry& e : StatColumns::Collect(r, w, true))
    {
        if (r.bonus != 0 || r.bonusIndex != 0)
        {
            const int32_t s = ConfigTables::ComputeScaledStat(r.bonus, w.quality, r.bonusIndex, e.value);
            values.push_back(StatColumns::FormatValueText(e.kind, GameUtil::GetStatDisplayValue(e.kind, s, true, 1)));
        }
        else
            values.push_back(StatColumns::PlainFloatText(GameUtil::GetStatDisplayValue(e.kind, e.value, false, 1)));
    }
    return Win32Texts(values);
}

TextArray Win32Ctrl::GetLevelGains() const
{
    if (!CanEnhance())
        return Win32Texts(std::vector<Ref<String>>(static_cast<size_t>(rowCount), String::Empty()));
    const ItemInfoRef item = GetSelectedItem();
    const EquipRecord r = PlayerData::Instance()->GetEquipRecord(item->GetSlotId());
    const ItemRow w = ConfigTables::GetItemRow(item->GetItemId());
    std::vector<Ref<String>> gains;
    for (const StatColumnEntry& e : StatColumns::Collect(r, w, true))
    {
        const int64_t g = int64_t{ConfigTables::ComputeScaledStat(static_cast<uint8_t>(r.bonus + 1), w.quality, r.bonusIndex, e.value)} -
                          ConfigTables::ComputeScaledStat(r.bonus, w.quality, r.bonusIndex, e.value);
        const int32_t clamped = static_cast<int32_t>(std::clamp<int64_t>(g, INT32_MIN, INT32_MAX));
        gains.push_back(StatColumns::FormatGainText(e.kind, GameUtil::GetStatDisplayValue(e.kind, clamped, true, 1)));
    }
    return Win32Texts(gains);
}

GAME_DEFINE_CLASS(Win32Ctrl) {}
void Win32Ctrl::Reset()
{
    autoRunning = false;
    buyMode = false;
    extraCheck = false;
    tweenActive = false;
    results.clear();
}

[[maybe_unused]] static const bool gWin32CtrlReset = (ReplySink::AddSeamReset(&Win32Ctrl::Release),
                                                      AccountResets::Register("Win32Ctrl", [] { Win32Ctrl::Instance()->Reset(); }),
                                                      true);
} // namespace Game
