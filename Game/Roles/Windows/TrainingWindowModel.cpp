#include "Game/Roles/Windows/TrainingWindowModel.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Roles/Windows/TrainingCounters.h"
#include "Game/Scene/SceneModelPool.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

#include <string>

namespace Game
{
using System::Ref;
using System::String;

namespace
{
constexpr float kGreen[3] = {113.0f / 255.0f, 192.0f / 255.0f, 105.0f / 255.0f};
constexpr float kRed[3] = {225.0f / 255.0f, 75.0f / 255.0f, 75.0f / 255.0f};

Ref<String> Decimal(int64_t v) { return String::New(std::to_string(v)); }
Ref<String> Colored(const Ref<String>& text, const float (&c)[3]) { return GameText::ColorText(text, c[0], c[1], c[2], 1.0f); }

// The record's stat values in field order (stats 1, 2, 4, 3, 5).
std::array<uint16_t, 5> Values(const PrimaryAttrs& a) { return {a.attr1, a.attr2, a.attr4, a.attr3, a.attr5}; }
} // namespace

Ref<String> TrainingWindowModel::FormatStatPair(int32_t statLine, uint16_t current, uint16_t cap)
{
    const Ref<String> value = Colored(Decimal(current), current < cap ? kGreen : kRed);
    return String::Format(GameText::GetText(kTextStatLine + statLine), value, Decimal(cap));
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
    roleLevelText = String::Format(GameText::GetText(kTextLevel), int32_t{record.level});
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
    trainButtonText = String::Format(GameText::GetText(kTextTrainsLeft), int32_t{0}, int32_t{0});
    Mod4Sub106Ctrl::Instance()->QueryOne106(kTrainCounterId, [this](const std::map<uint8_t, uint32_t>& counters) {
        OnTrainCountReceived(counters);
    });
}

void TrainingWindowModel::OnTrainCountReceived(const std::map<uint8_t, uint32_t>& counters)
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
    Mod4Sub106Ctrl::Instance()->QueryOne106(kExtraCounterId, [this](const std::map<uint8_t, uint32_t>& counters) {
        OnExtraCountReceived(counters);
    });
}

void TrainingWindowModel::OnExtraCountReceived(const std::map<uint8_t, uint32_t>& counters)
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
    if (int64_t{player->GetCurrency3()} < int64_t{trainPrice})
    {
        GameUtil::ShowNotEnough(3);
        return;
    }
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
    GameUtil::ShowMessage(String::Format(GameText::GetText(kTextTrainResult), statChangeText ? statChangeText : String::Empty()),
                          kMessageNotice);
    effects.push_back({kEffectOnIcon, 0, true});
    PlayerData* player = PlayerData::Instance();
    player->RefreshAllRoleDetails();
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
    if (ids != optionIds)
        optionsChanged = true;
    optionIds = ids;
}

void TrainingWindowModel::QueryFreeState()
{
    Mod4Sub106Ctrl::Instance()->QueryOne130(kFreeStateId, nullptr);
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
    append(oldValues.attr2, newValues.attr2, 2);
    append(oldValues.attr4, newValues.attr4, 4);
    append(oldValues.attr3, newValues.attr3, 3);
    append(oldValues.attr5, newValues.attr5, 5);
    append(oldValues.attr1, newValues.attr1, 1);
    // The last separator goes (nothing changed leaves the text empty).
    if (!text.empty())
        text.pop_back();
    statChangeText = String::New(text);
}

void TrainingWindowModel::OnClose(bool toMain)
{
    optionPanelShown = false;
    if (toMain)
        UIManager::BackToMain();
    else
        UIManager::Back();
    SceneModelPool::Instance()->ReleaseAll();
    Win33Ctrl* features = Win33Ctrl::Instance();
    features->SetHint(kFeatureId, features->HasHint(kFeatureId));
}
} // namespace Game
