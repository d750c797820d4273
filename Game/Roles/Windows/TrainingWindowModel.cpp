#include "Game/Roles/Windows/TrainingWindowModel.h"

#include "Game/Player/SpendRule.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameRandom.h"
#include "Game/Log/GameLog.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win25View.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Roles/Windows/TrainingCounters.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

#include <algorithm>
#include <string>

namespace Game
{
namespace
{
constexpr float kGreen[3] = {113.0f / 255.0f, 192.0f / 255.0f, 105.0f / 255.0f};
constexpr float kRed[3] = {225.0f / 255.0f, 75.0f / 255.0f, 75.0f / 255.0f};

Ref<String> Decimal(int64_t v) { return String::New(std::to_string(v)); }
Ref<String> Colored(const Ref<String>& text, const float (&c)[3]) { return GameText::ColorText(text, c[0], c[1], c[2], 1.0f); }

// The record's stat values in field order (stats 1, 2, 4, 3, 5).
std::array<uint16_t, 5> Values(const PrimaryAttrs& a) { return {a.attr1, a.attr2, a.attr4, a.attr3, a.attr5}; }
} // namespace

TrainingWindowModel::~TrainingWindowModel()
{
    if (m_Connected)
        Win25View::InstallHooks({});
}

void TrainingWindowModel::ConnectReplies()
{
    m_Connected = true;
    Win25View::Hooks hooks;
    hooks.statChange = [this](const PrimaryAttrs& o, const PrimaryAttrs& n) { BuildStatChangeText(o, n); };
    hooks.refreshReply = [this] { OnRefreshReply(); };
    hooks.optionsReceived = [this](const std::array<uint16_t, 3>& ids) { OnOptionsReceived(ids); };
    Win25View::InstallHooks(hooks);
}

Ref<String> TrainingWindowModel::FormatStatPair(int32_t statLine, uint16_t current, uint16_t cap)
{
    const Ref<String> value = Colored(Decimal(current), current < cap ? kGreen : kRed);
    return GameText::GetTextWith(kTextStatLine + statLine, value, Decimal(cap));
}

void TrainingWindowModel::Refresh(bool useSelectedRole)
{
    if (firstShow)
    {
        listPoolBuilt = true;
        firstShow = false;
    }
    shownOptionIds = {0, 0, 0};
    optionsChanged = true;
    RequestOptions();
    RefreshModeView();
    optionHighlights = {false, false, false};
    QueryPrice(kTrainEntry);
    optionPanelShown = false;
    RoleListFilter* filter = RoleListFilter::Instance();
    filter->Build(0, 0, 1, 0);
    shownRole = useSelectedRole ? filter->GetSelectedRole() : filter->GetRoleIndexAt(0);
    listCount = filter->GetCount();
    listScrollPosition = filter->IndexOf(shownRole);
    ++listRefreshes;
    ShowRole();
    QueryFreeState();
}

void TrainingWindowModel::RequestOptions()
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(4, 31, true);
}

void TrainingWindowModel::RefreshCurrencies()
{
    const PlayerData* player = PlayerData::Instance();
    currency3Text = Decimal(player->GetCurrency3());
    currency1Text = Decimal(player->GetCurrency1());
}

void TrainingWindowModel::ShowRole()
{
    const RoleRecord record = PlayerData::Instance()->GetRole(shownRole);
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    const std::array<uint16_t, 5> values = Values(record.points);
    const std::array<uint16_t, 5> caps = Values(row.attrs3);
    bool allCapped = true;
    for (int32_t k = 0; k < 5; ++k)
    {
        statTexts[k] = FormatStatPair(k, values[k], caps[k]);
        allCapped = allCapped && values[k] == caps[k];
    }
    roleRank = record.rank;
    roleNameText = GameUtil::GetRoleName(record.roleId);
    roleQualityGrade = static_cast<uint8_t>(row.grade + 1);
    roleLevelText = GameText::GetTextWith(kTextLevel, int32_t{record.level});
    roleIconId = record.roleId;
    RefreshCurrencies();
    trainButtonInteractable = !allCapped;
    trainButtonDisabledSprite = allCapped;
    trainBadgeShown = !allCapped && trainsLeft;
}

void TrainingWindowModel::RefreshModeView()
{
    for (int32_t i = 0; i < 3; ++i)
        modeMarkers[i] = i == renewMode;
    trainButtonText = GameText::GetTextWith(kTextTrainsLeft, int32_t{0}, int32_t{0});
    Mod4Sub106Ctrl::Instance()->QueryOne106(kTrainCounterId, [this](bool, const PairEntries& counters) {
        OnTrainCountReceived(counters);
    });
}

void TrainingWindowModel::OnTrainCountReceived(const PairEntries& counters)
{
    const TrainingCounterA a = TrainingCounters::OnCounterA(counters);
    if (!a.applied)
        return;
    trainsUsed = a.used;
    trainButtonText = a.text;
    trainsLeft = a.canTrain;
    trainBadgeShown = trainsLeft;
}

void TrainingWindowModel::SetShownRole(uint8_t roleIndex)
{
    shownRole = roleIndex;
    ShowRole();
    ++listRefreshes;
}

TrainingRoleCell TrainingWindowModel::FillRoleCell(int32_t position)
{
    TrainingRoleCell cell;
    const RoleListFilter* filter = RoleListFilter::Instance();
    cell.roleIndex = position < filter->GetCount() ? filter->GetRoleIndexAt(position) : uint8_t{255};
    const RoleRecord record = cell.roleIndex == 255 ? NewRecord<RoleRecord>() : PlayerData::Instance()->GetRole(cell.roleIndex);
    if (record.roleId == 0)
        return cell;
    cell.frameShown = true;
    cell.roleId = record.roleId;
    cell.level = record.level;
    cell.rank = record.rank;
    cell.qualityGrade = static_cast<uint8_t>(ConfigTables::GetRoleRow(record.roleId).grade + 1);
    cell.interactable = cell.roleIndex != shownRole;
    cell.hasClick = cell.interactable;
    return cell;
}

void TrainingWindowModel::QueryPrice(uint8_t entryId)
{
    Mod3Sub30Ctrl::Instance()->QueryOne(
        entryId, [this, entryId](bool ok, const Ref<System::Array<uint8_t>>&) { OnPriceReceived(ok, entryId); }, false, 1);
}

void TrainingWindowModel::OnPriceReceived(bool confirmed, uint8_t entryId)
{
    if (!confirmed)
        return;
    const uint32_t price = Mod3Sub30Ctrl::Instance()->GetCountA(entryId);
    if (entryId == kTrainEntry)
    {
        trainPrice = static_cast<int32_t>(price);
        trainPriceText = Decimal(price);
        return;
    }
    extraPrice = static_cast<int32_t>(price);
    Mod4Sub106Ctrl::Instance()->QueryOne106(kExtraCounterId, [this](bool, const PairEntries& counters) {
        OnExtraCountReceived(counters);
    });
}

void TrainingWindowModel::OnExtraCountReceived(const PairEntries& counters)
{
    TrainingCounters::OnCounterB(counters, static_cast<uint32_t>(extraPrice), [this] { BuyExtraTrainings(); });
}

void TrainingWindowModel::BuyExtraTrainings()
{
    Mod3Sub30Ctrl::Instance()->UseSimple(kExtraTrainingEntry, [this](bool ok) { OnPurchaseDone(ok); }, 1);
}

void TrainingWindowModel::OnTrainClicked()
{
    PlayerData* player = PlayerData::Instance();
    powerBefore = player->GetFormationPower();
    if (selectedSlot == 0 && trainsUsed != 15)
    {
        GameUtil::ShowMessage(GameText::GetText(kTextPickOption), kMessageNotice);
        return;
    }
    if (!Spend::MaySpend({3, static_cast<uint32_t>(std::max<int64_t>(int64_t{trainPrice}, 0))}))
        return;
    if (trainsUsed > 14)
    {
        QueryPrice(kExtraTrainingEntry);
        return;
    }
    Ref<System::Array<uint8_t>> payload = System::Array<uint8_t>::New(2);
    (*payload)[0] = shownRole;
    (*payload)[1] = selectedSlot;
    Mod3Sub30Ctrl::Instance()->Use(kTrainEntry, payload, [this](bool ok) { OnTrainDone(ok); }, 1);
}

void TrainingWindowModel::OnTrainDone(bool confirmed)
{
    if (!confirmed)
        return;
    RefreshModeView();
    effects.push_back({kEffectTrained, 0, false});
    QueryFreeState();
}

void TrainingWindowModel::OnTrainEffectDone()
{
    GameUtil::ShowMessage(GameText::GetTextWith(kTextTrainResult, statChangeText ? statChangeText : String::Empty()),
                          kMessageNotice);
    effects.push_back({kEffectOnIcon, 0, true});
    PlayerData* player = PlayerData::Instance();
    player->RefreshAllRoleDetails();
    // The trained role's values and the coins paid show at once.
    ShowRole();
    powerAfter = player->GetFormationPower();
    FloatTextCtrl::Instance()->PickDeltaColour(powerBefore, powerAfter);
    FloatTextCtrl::Instance()->OpenWindow();
}

void TrainingWindowModel::OnPurchaseDone(bool confirmed)
{
    if (confirmed)
        RefreshCurrencies();
    GameUtil::ShowMessage(GameText::GetText(kTextPurchased), kMessageNotice);
    if (confirmed)
        RefreshModeView();
    QueryFreeState();
}

void TrainingWindowModel::OnOptionsReceived(const std::array<uint16_t, 3>& ids)
{
    optionIds = ids;
    if (selectedSlot != 0 && optionIds[selectedSlot - 1] == 0)
    {
        optionHighlights[selectedSlot - 1] = false;
        optionPanelShown = false;
        selectedSlot = 0;
    }
    optionsChanged = true;
    ShowRole();
    ShowOptions();
}

uint16_t TrainingWindowModel::OptionRoleId(uint16_t optionId)
{
    // The training option rows are the table kept as Win27Row: the option's role at offset 2.
    return optionId == 0 ? uint16_t{0} : ConfigTables::GetWin27Row(optionId).refId;
}

void TrainingWindowModel::ShowOptions()
{
    ++optionRevision;
    for (size_t i = 0; i < 3; ++i)
    {
        const RoleRow row = ConfigTables::GetRoleRow(OptionRoleId(optionIds[i]));
        optionNameTexts[i] = GameText::GetText(static_cast<int32_t>(row.nameTextId));
        optionNameGrades[i] = static_cast<uint8_t>(row.grade + 1);
    }
    bands = {};
    if (selectedSlot == 0)
        optionPanelShown = false;
    else
    {
        const Win27Row option = ConfigTables::GetWin27Row(optionIds[selectedSlot - 1]);
        const int32_t pairs = option.pairs.Get() ? option.pairs->GetLength() : 0;
        for (int32_t j = 0; j < 3 && j < pairs; ++j)
        {
            const BytePair pair = (*option.pairs)[j];
            OptionBand& b = bands[static_cast<size_t>(j)];
            if (pair.second < 1 || pair.second > 6)
            {
                // Not drawn: the band-width table has six entries.
                GAME_LOG1(String::New("Training option " + std::to_string(optionIds[selectedSlot - 1]) + ": band " +
                                      std::to_string(pair.second) + " outside 1-6"));
                continue;
            }
            const std::pair<int32_t, int32_t> range = BandRange(pair.second);
            b.shown = true;
            b.stat = pair.first;
            b.band = pair.second;
            b.text = String::Format(IsFallBand(pair.second) ? kFallFormat : kRiseFormat, range.first, range.second);
            b.statName = GameUtil::GetStatName(pair.first);
        }
    }
    if (optionsChanged)
        UpdateOptionModels();
    optionsChanged = false;
}

void TrainingWindowModel::UpdateOptionModels()
{
    for (int32_t i = 0; i < 3; ++i)
    {
        if (optionIds[i] == 0)
        {
            // The slot's model goes back to the pool; a later offer loads it again.
            shownOptionIds[i] = 0;
            models.push_back({i, 0});
            continue;
        }
        if (optionIds[i] == shownOptionIds[i])
            continue;
        shownOptionIds[i] = optionIds[i];
        models.push_back({i, OptionRoleId(optionIds[i])});
    }
}

void TrainingWindowModel::QueryFreeState()
{
    Mod4Sub106Ctrl::Instance()->QueryOne130(kFreeStateId, [this](bool, const DateEntries& entries) {
        // The date table carries the date alone.
        const auto it = entries.find(kFreeStateId);
        if (it != entries.end() && it->second.id == kFreeStateId)
            OnFreeStateReceived(0, it->second.date);
    });
}

void TrainingWindowModel::OnFreeStateReceived(uint64_t value, double serverDate)
{
    ApplyFreeState(value, serverDate, ConfigTables::GetServerTime());
}

namespace
{
// The countdown runs on a clock value: midnight of 1999-01-01 plus the time left.
System::DateTime CountdownBase() { return System::DateTime::New(1999, 1, 1); }
Ref<String> ClockText(System::DateTime t)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.get_Hour(), t.get_Minute(), t.get_Second());
    return String::New(buffer);
}
Ref<String> FullText() { return String::New("--:--:--"); }
} // namespace

void TrainingWindowModel::ApplyFreeState(uint64_t value, double serverDate, System::DateTime serverNow)
{
    freeStateValue = value;
    freeStateDate = serverDate;
    lastFreeRenewal = GameUtil::FromServerDate(serverDate);
    countdown = CountdownBase();
    sinceFreeRenewal = serverNow.Subtract(lastFreeRenewal);
    freeTickDone = false;
    const double since = sinceFreeRenewal.get_TotalSeconds();
    if (serverDate == 0.0 || since >= kFullRenewalsSeconds)
    {
        renewMode = 0;
        freeRenewals = 2;
        countdownText = FullText();
        countdownFull = true;
        countdownRunning = false;
    }
    else
    {
        countdown = CountdownBase().AddHours(2).AddTicks(-sinceFreeRenewal.get_Ticks());
        countdownFull = false;
        if (since >= kOneRenewalSeconds)
        {
            renewMode = 0;
            freeRenewals = 1;
        }
        else
            freeRenewals = 0;
        // A running step goes on with the new clock value.
        if (!countdownRunning)
        {
            countdownRunning = true;
            TickCountdown();
        }
    }
    if (freeRenewals > 0)
        modeTexts[0] = GameText::GetTextWith(kTextFreeRenewals, int32_t{freeRenewals});
    else
    {
        const int32_t items = GameUtil::CountItem(kRenewalItem);
        if (items <= 0)
        {
            renewMode = 2;
            Mod3Sub30Ctrl::Instance()->QueryOne(
                kPaidRenewalEntry,
                [this](bool ok, const Ref<System::Array<uint8_t>>&) {
                    if (ok)
                        modeTexts[2] = Decimal(Mod3Sub30Ctrl::Instance()->GetCountA(kPaidRenewalEntry));
                },
                false, 1);
        }
        else
        {
            renewMode = 1;
            modeTexts[1] = Decimal(items);
        }
    }
    RefreshModeView();
}

void TrainingWindowModel::TickCountdown()
{
    if (!countdownRunning)
        return;
    countdown = countdown.AddSeconds(-1.0);
    countdownText = ClockText(countdown);
    const bool hourMark = countdown.get_Minute() == 0 && countdown.get_Second() == 0 &&
                          (countdown.get_Hour() == 1 || countdown.get_Hour() == 0);
    if (!hourMark || freeTickDone)
        return;
    // At an hour mark one more renewal is free; the server's state decides what comes next.
    if (freeRenewals < 2)
        ++freeRenewals;
    countdownRunning = false;
    freeTickDone = true;
    if (freeRenewals == 2)
    {
        countdownText = FullText();
        countdownFull = true;
    }
    QueryFreeState();
}

bool TrainingWindowModel::HasGoodOption() const
{
    for (uint16_t id : optionIds)
    {
        if (id == 0)
            continue;
        const uint16_t roleId = OptionRoleId(id);
        if (ConfigTables::GetRoleRow(roleId).grade >= 2)
            return true;
    }
    return false;
}

void TrainingWindowModel::OnRefreshClicked()
{
    if (renewMode == 0 || renewMode == 1)
    {
        if (!HasGoodOption())
            Renew(false);
        else
            GameUtil::ShowDialog(GameText::GetText(kTextRenewTitle), GameText::GetText(kTextRenew),
                                 GameText::GetText(kTextConfirm), [this] { Renew(false); }, 4);
        return;
    }
    if (renewMode == 2)
        Mod3Sub30Ctrl::Instance()->QueryOne(
            kPaidRenewalEntry, [this](bool ok, const Ref<System::Array<uint8_t>>&) { OnRenewPriceReceived(ok); }, false, 1);
}

void TrainingWindowModel::OnRenewPriceReceived(bool confirmed)
{
    TrainingCounters::OnRenewalChecked(confirmed, HasGoodOption(), [this] { Renew(true); });
}

void TrainingWindowModel::Renew(bool paid)
{
    if (paid)
    {
        Mod3Sub30Ctrl::Instance()->UseSimple(kPaidRenewalEntry, [this](bool ok) { OnPurchaseDone(ok); }, 1);
        return;
    }
    // An item renewal with no free one left keeps the count at 0.
    if (freeRenewals > 0)
        --freeRenewals;
    PacketIO::BeginRequest();
    NetManager::SendRequest(4, 30, true);
}

std::pair<int32_t, int32_t> TrainingWindowModel::BandRange(uint8_t band)
{
    switch (band)
    {
    case 1:
    case 6: return {8, 10};
    case 2:
    case 5: return {4, 6};
    case 3:
    case 4: return {1, 3};
    default: return {0, 0};
    }
}

void TrainingWindowModel::OnOptionClicked(const Ref<String>& anchorName)
{
    const std::string name = anchorName ? anchorName->ToUtf8() : std::string();
    if (name.size() < 3 || name[2] < '1' || name[2] > '3')
        return;
    const int32_t slot = name[2] - '0';
    if (optionIds[slot - 1] == 0)
        return;
    const std::array<bool, 3> wasEnabled = optionHighlights;
    optionHighlights = {false, false, false};
    for (int32_t i = 0; i < 3; ++i)
        if (name == kOptionAnchorNames[i])
            selectedSlot = static_cast<uint8_t>(i + 1);
    if (selectedSlot != 0 && !wasEnabled[selectedSlot - 1])
    {
        optionHighlights[selectedSlot - 1] = true;
        if (previousSlot != 0)
            animations.push_back({previousSlot - 1, 0});
        const int32_t r = GameRandomBetween(0, 2);
        animations.push_back({selectedSlot - 1, 9 + r});
        animations.push_back({selectedSlot - 1, 1});
        previousSlot = selectedSlot;
        ShowOptions();
    }
    if (!optionPanelShown)
        optionPanelShown = true;
}

void TrainingWindowModel::BuildStatChangeText(const PrimaryAttrs& oldValues, const PrimaryAttrs& newValues)
{
    std::string text;
    const auto append = [&text](uint16_t before, uint16_t after, uint32_t stat) {
        const int32_t d = int32_t{after} - int32_t{before};
        if (d == 0)
            return;
        // A fall carries its minus sign; a rise the rise marker.
        const Ref<String> change =
            GameUtil::GetStatName(stat) + String::New((d > 0 ? std::string(1, kRiseMarker) : std::string()) + std::to_string(d));
        text += Colored(change, d > 0 ? kGreen : kRed)->ToUtf8();
        text += kSeparator;
    };
    // Each value is named as the window's line that shows it (Values: line k is stat k + 1, as an
    // option's band names it and as the server moves it), lines 2, 3, 4, 5, then 1.
    const std::array<uint16_t, 5> before = Values(oldValues), after = Values(newValues);
    for (const size_t line : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{0}})
        append(before[line], after[line], static_cast<uint32_t>(line + 1));
    // The last separator goes (nothing changed leaves the text empty).
    if (!text.empty())
        text.pop_back();
    statChangeText = String::New(text);
}

void TrainingWindowModel::OnClose(bool toMain)
{
    countdownRunning = false;
    optionPanelShown = false;
    if (toMain)
        UIManager::BackToMain();
    else
        UIManager::Back();
    GameObjectPool::ReleaseAll();
    Win33Ctrl* features = Win33Ctrl::Instance();
    features->SetHint(kFeatureId, features->HasHint(kFeatureId));
}
} // namespace Game
