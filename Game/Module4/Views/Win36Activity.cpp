#include "Game/Module4/Views/Win36Activity.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <string>

namespace Game
{
using ZorvoEngine::UI::Text;
using namespace ViewWidgets;

namespace
{
constexpr int32_t kSlotsTabLabel = 210425;
constexpr int32_t kRivalsTabLabel = 210426;
// The slot row's title by state: locked, idle, running, finished.
constexpr int32_t kSlotStateTexts[4] = {210430, 210429, 210428, 210427};
constexpr int32_t kStatusPattern = 210431;
constexpr int32_t kRerollLabel = 210433;
constexpr int32_t kStartLabel = 210034;
constexpr int32_t kCollectLabel = 210361;
constexpr int32_t kRewardEntry = 21249;
constexpr int32_t kBuySlotTitle = 210465;
constexpr int32_t kBuySlotText = 210466;
constexpr int32_t kPriceLine = 20328;
constexpr int32_t kConfirm = 20001;
constexpr int32_t kNoSlotTitle = 210503;
constexpr int32_t kNoSlotText = 210504;
constexpr int32_t kNoSlotButton = 20802;
constexpr int32_t kRivalDetail = 210436;
constexpr int32_t kRivalActionLabel = 210437;
constexpr int32_t kPointsCaption = 210438;
constexpr int32_t kRivalPreviewTitle = 28042;
constexpr int32_t kRivalPreviewText = 210440;
constexpr int32_t kNoActionsLeft = 210505;
constexpr int32_t kRivalGone = 210495;
// The currency the slot's price is shown in.
constexpr uint16_t kPriceIcon = 3;
// The simple tables: reward prefixes by kind, names, rewards by grade, the side texts.
constexpr int32_t kPrefixTable = 44;
constexpr int32_t kNameTable = 45;
constexpr int32_t kRewardTable = 47;
constexpr int32_t kSide1Table = 48;
constexpr int32_t kSide2Table = 49;
constexpr const char16_t* kDurationPattern = u"{0:D2}:{1:D2}";
constexpr const char16_t* kRewardSeparator = u" ";

constexpr Color kActivitySelected = ColourFromBytes(245, 245, 245);
constexpr Color kActivityOther = ColourFromBytes(153, 153, 153);

Ref<String> ActivityText(int64_t id) { return GameText::GetText(static_cast<int32_t>(id)); }
Ref<String> ActivityDecimal(int64_t v) { return String::New(std::to_string(v)); }
void ActivityTextColour(const Ref<Text>& text, Color c) { SetColour(Ref<Graphic>(text.Get()), c); }
template<class T>
void ActivityEnableWidget(const Ref<T>& widget, bool on)
{
    EnableWidget(Ref<ZorvoEngine::Behaviour>(widget.Get()), on);
}
void ActivityFontSize(const Ref<Text>& text, int32_t size)
{
    if (!IsDead(text.Get()))
        text->set_fontSize(size);
}
void ActivityResetList(const Ref<RecyclingScrollList>& list, int32_t count)
{
    if (IsDead(list.Get()))
        return;
    list->EnsureInitialized();
    list->SetCount(count);
    list->ScrollToStart();
    list->RefreshItems();
}
void ActivityRefreshList(const Ref<RecyclingScrollList>& list)
{
    if (!IsDead(list.Get()))
        list->RefreshItems();
}
Color ActivityQualityColour(int32_t grade) { return UIPalette::GetQualityColor(static_cast<QualityGrade>(grade)); }
Ref<String> ActivityColoured(const Ref<String>& text, int32_t grade) { return UIPalette::WrapColorTag(text, ActivityQualityColour(grade)); }
// The stage's side texts: table 48 for side 1, 49 for side 2, 45 for any other side.
SimpleRow ActivitySideRow(uint8_t row)
{
    const uint8_t side = PlayerData::Instance()->GetSide();
    const int32_t table = side == 1 ? kSide1Table : side == 2 ? kSide2Table : kNameTable;
    return ConfigTables::GetSimpleRow(table, row);
}
bool ActivityExpired(System::DateTime until) { return !(ConfigTables::GetServerTime() < until); }
} // namespace

ActivitySlotPanel::ActivitySlotPanel(PlayerInfoView& window) : m_Window(window) {}

// ---- Entering, leaving, tabs ----

void ActivitySlotPanel::Enter()
{
    SetActive(m_Window.tab0Root, true);
    SetActive(m_Window.tab1Root, false);
    for (const Ref<RecyclingScrollList>& list : {m_Window.firstList, m_Window.secondList, m_Window.milestoneList})
        if (!IsDead(list.Get()))
            list->EnsureInitialized();
    Mod15Sub1Ctrl::Instance()->LoadEntry(kActivity, [this](bool loaded, const ActivePackageRef&) {
        if (loaded)
            SendAction(2);
    });
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kRivalAction, [this](bool ok, const Ref<System::Array<uint8_t>>&) { OnRivalPrice(ok); }, false, 0);
    SelectTab(tab);
}

void ActivitySlotPanel::Exit()
{
    tab = 0;
    selectedSlot = 0;
    UIManager::Back();
}

void ActivitySlotPanel::SelectTab(int32_t newTab)
{
    tab = newTab;
    RefreshTab();
}

void ActivitySlotPanel::RefreshTab()
{
    RefreshTabHeaders();
    if (tab == 0)
        RefreshSlotTab();
    else if (tab == 1)
        RefreshRivalTab();
}

void ActivitySlotPanel::RefreshTabHeaders()
{
    if (!m_Window.tabs.Get())
        return;
    for (int32_t i = 0; i < m_Window.tabs->GetLength() && i < 2; ++i)
    {
        const TabWidgets& header = (*m_Window.tabs)[i];
        SetText(header.label, ActivityText(i == 0 ? kSlotsTabLabel : kRivalsTabLabel));
        SetActive(header.badge, false);
        const Color c = i == tab ? kActivitySelected : kActivityOther;
        SetColour(header.background, c);
        ActivityTextColour(header.label, c);
        SetActive(header.marker, i == tab);
    }
}

void ActivitySlotPanel::FillRow(int32_t index, RowWidgets& row)
{
    const Ref<String> name = IsDead(row.root.Get()) ? nullptr : row.root->get_name();
    const auto is = [&name](const char16_t* n) { return name && name == std::u16string_view(n); };
    if (tab == 0)
    {
        if (is(kSlotRow))
            FillSlotRow(index, row);
        else if (is(kSecondRow))
            FillStageRow(index, row);
    }
    else if (tab == 1)
    {
        if (is(kSecondRow))
            FillRivalRow(index, row);
        else if (is(kMilestoneRow))
            FillMilestoneRow(index, row);
    }
}

// ---- Tab 0: slots and stages ----

void ActivitySlotPanel::RefreshSlotTab()
{
    SetActive(m_Window.milestoneHeader, false);
    SetActive(m_Window.rivalHeader, false);
    SetActive(m_Window.emptyHint, false);
    QueryRerollPrice();
    SetActive(m_Window.listGroup, true);
    ActivityResetList(m_Window.firstList, kSlotCount);
    ActivityResetList(m_Window.secondList, kStageCount);
}

void ActivitySlotPanel::QueryRerollPrice()
{
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kRerollAction, [this](bool ok, const Ref<System::Array<uint8_t>>&) { OnRerollPrice(ok); }, false, 0);
}

void ActivitySlotPanel::OnRerollPrice(bool ok)
{
    if (!ok)
        return;
    const Ref<GameObject>& reroll = m_Window.rerollButton;
    if (IsDead(reroll.Get()))
        return;
    SetActive(reroll, tab == 0);
    if (Ref<Text> label = reroll->GetComponentInSelfOrChildren<Text>(); label.Get())
        SetText(label, GameText::GetTextWith(kRerollLabel, static_cast<int64_t>(Mod3Sub30Ctrl::Instance()->GetCountA(kRerollAction))));
    if (Ref<Image> image = reroll->GetComponent<Image>(); image.Get())
        SetSprite(image, NamedSprite(selectedState == 1 ? kHighlightButton : kGreyButton));
    // Only a slot that offers its stages rerolls them: on any other the grey button takes no tap,
    // rather than taking one and doing nothing.
    if (Ref<Button> button = reroll->GetComponent<Button>(); button.Get())
        Game::Ui::SwitchControl(button, selectedState == 1);
    Listen(reroll->GetComponent<Button>(), [this] { Reroll(); });
}

void ActivitySlotPanel::Reroll()
{
    if (selectedState != 1)
        return;
    Mod3Sub30Ctrl::Instance()->Use(kRerollAction, System::Array<uint8_t>::From({static_cast<uint8_t>(selectedSlot + 1)}), nullptr, 0);
}

uint8_t ActivitySlotPanel::GetSlotState(uint8_t slot) const
{
    const auto it = slotStates.find(slot);
    return it == slotStates.end() ? 0 : it->second;
}

void ActivitySlotPanel::OnSlotButton(int32_t index)
{
    if (index < 0 || index >= kSlotCount)
        return;
    const uint8_t slot = static_cast<uint8_t>(index);
    // A slot clicked before the first slot reply has no state yet.
    const auto it = slotStates.find(slot);
    if (it == slotStates.end())
        return;
    if (it->second != 0)
    {
        selectedSlot = slot;
        selectedState = it->second;
        QueryRerollPrice();
        RefreshSlotLists();
        return;
    }
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kSlotAction, [this](bool ok, const Ref<System::Array<uint8_t>>&) { AskBuySlot(ok); }, false, 0);
}

void ActivitySlotPanel::AskBuySlot(bool ok)
{
    Mod3Sub30Ctrl* actions = Mod3Sub30Ctrl::Instance();
    if (!ok || !actions->Holds(kSlotAction))
        return;
    const int64_t price = actions->GetCountA(kSlotAction);
    GameUtil::ShowIconDialog(ActivityText(kBuySlotTitle), GameText::GetTextWith(kBuySlotText, price), ActivityText(kPriceLine), kPriceIcon,
                             ActivityDecimal(price), String::Empty(), nullptr, ActivityText(kConfirm), [this] { BuySlot(); });
}

void ActivitySlotPanel::BuySlot()
{
    if (!CanBuySlot())
    {
        GameUtil::ShowDialog(ActivityText(kNoSlotTitle), ActivityText(kNoSlotText), ActivityText(kNoSlotButton), nullptr, 4);
        return;
    }
    Mod3Sub30Ctrl::Instance()->UseSimple(kSlotAction, [this](bool ok) { OnActionDone(ok); }, 0);
}

void ActivitySlotPanel::OnActionDone(bool ok)
{
    if (ok)
        SendAction(2);
}

void ActivitySlotPanel::OnStageButton(int32_t index)
{
    if (index < 0 || index >= kStageCount)
        return;
    const auto record = slots.find(selectedSlot);
    if (selectedState == 3)
    {
        if (index != currentStage)
            return;
        Mod15Sub1Ctrl::Instance()->SendSub4(kActivity, System::Array<uint8_t>::From({static_cast<uint8_t>(selectedSlot + 1)}));
        // The slot's role comes from the server: one past the roster frees no role.
        PlayerData* player = PlayerData::Instance();
        if (record != slots.end() && player->Roles.Get() && record->second.role < player->Roles->GetLength())
            player->SetRoleBusyFlag(record->second.role, 0);
        return;
    }
    if (selectedState != 1 || record == slots.end() || !record->second.stages.Get() || index >= record->second.stages->GetLength())
        return;
    const Win36StageEntry& e = (*record->second.stages)[index];
    std::vector<int32_t> params;
    if (e.stageKind == 0)
        params = {7, 0, 0, 255};
    else if (e.stageKind <= 3)
        params = {7, 0, 0, e.stageKind - 1};
    else if (e.stageKind == 4)
        params = {7, 0, e.grade, 255};
    else
        return;
    RoleListFilter::Instance()->listPickCallback = [this, index] { OnRolePicked(index); };
    UIManager::Navigate(16, params);
}

void ActivitySlotPanel::OnRolePicked(int32_t stage)
{
    UIManager::Back();
    const uint8_t role = RoleListFilter::Instance()->listPickedRole;
    Mod15Sub1Ctrl::Instance()->SendSub3(
        kActivity, System::Array<uint8_t>::From({1, static_cast<uint8_t>(selectedSlot + 1), static_cast<uint8_t>(stage + 1), role}));
}

void ActivitySlotPanel::SendAction(uint8_t action)
{
    if (action != 2 && action != 3)
        return;
    Mod15Sub1Ctrl::Instance()->SendSub3(kActivity, System::Array<uint8_t>::From({action}));
}

void ActivitySlotPanel::OpenWindow83() { UIManager::Navigate(83, {}); }

Ref<String> ActivitySlotPanel::DurationText(int64_t minutes, int64_t seconds)
{
    return String::Format(kDurationPattern, static_cast<int32_t>(minutes), static_cast<int32_t>(seconds));
}

Ref<String> ActivitySlotPanel::StageRewardText(const Win36StageEntry& stage)
{
    const SimpleRow rewards = ConfigTables::GetSimpleRow(kRewardTable, stage.grade == 0 ? 0 : stage.grade - 1);
    Ref<String> text = String::Empty();
    if (stage.stageKind == 4)
        text = ActivityText(rewards.b);
    else if (stage.stageKind >= 1 && stage.stageKind <= 3)
        text = ActivityText(ConfigTables::GetSimpleRow(kPrefixTable, stage.stageKind).b);
    const uint16_t group = static_cast<uint16_t>(stage.stageKind == 0 ? rewards.c & 0xFFFF : rewards.c >> 16);
    const RewardGroupRow row = ConfigTables::GetRewardGroup(group);
    if (group == 0 || !row.entries.Get())
        return text;
    std::vector<RewardEntry> pairs(row.entries->Data(), row.entries->Data() + row.entries->GetLength());
    for (const ItemDisplayEntry& entry : ItemCellFiller::BuildPlainList(pairs))
        text = String::Concat(text, GameText::GetTextWith(kRewardEntry, ActivityColoured(entry.name, entry.quality), static_cast<int64_t>(entry.amount)),
                              String::New(kRewardSeparator));
    return text;
}

void ActivitySlotPanel::FillSlotRow(int32_t index, RowWidgets& row)
{
    const uint8_t s = index >= 0 && index < static_cast<int32_t>(slotStates.size()) ? GetSlotState(static_cast<uint8_t>(index)) : 0;
    SetActive(row.lockOverlay, s == 0);
    if (s < 4)
        SetText(row.title, ActivityText(kSlotStateTexts[s]));
    SetActive(row.stamp, false);
    SetActive(row.selectMark, index == selectedSlot);
    Listen(row.actionButton, [this, index] { OnSlotButton(index); });
}

void ActivitySlotPanel::FillStageRow(int32_t index, RowWidgets& row)
{
    const auto record = slots.find(selectedSlot);
    if (record == slots.end() || !record->second.stages.Get() || index < 0 || index >= record->second.stages->GetLength())
        return;
    const Win36StageEntry& e = (*record->second.stages)[index];

    ActivityFontSize(row.title, 18);
    ActivityEnableWidget(row.icon, false);
    ActivityEnableWidget(row.mainButton, false);
    MoveRectTo(Ref<ZorvoEngine::Component>(row.mainButton.Get()), Vector2{-280, 0});
    MoveRectTo(Ref<ZorvoEngine::Component>(row.actionButton.Get()), Vector2{-75, 13});
    SizeRectTo(Ref<ZorvoEngine::Component>(row.actionButton.Get()), Vector2{102, 52});
    ActivityFontSize(row.actionLabel, 22);
    const Ref<GameObject> action = GameObjectOf(row.actionButton);
    SetActive(action, true);

    ActivityTextColour(row.title, ActivityQualityColour(e.grade));
    const SimpleRow side = ActivitySideRow(e.sideRow);
    SetText(row.title, Win36Format(ActivityText(side.b), ActivityText(ConfigTables::GetSimpleRow(kNameTable, e.nameRow).b)));
    SetText(row.detail, StageRewardText(e));

    SetActive(row.itemCell.root, false);
    SetActive(row.extra, false);
    SetActive(row.stamp, false);
    SetText(row.countText, String::Empty());
    SetSprite(row.picture, NamedSprite((kStagePicture + std::to_string(side.a)).c_str()));
    SetSprite(row.mainFrame, GameUtil::GetQualitySprite(e.grade));
    if (!IsDead(row.mainButton.Get()))
        row.mainButton->get_clickEvent()->RemoveAllListeners();

    currentStage = static_cast<uint8_t>(std::max(static_cast<int32_t>(record->second.stage) - 1, 0));
    const Ref<String> duration = DurationText(e.minutes, 0);
    if (selectedState == 1)
    {
        SetSprite(row.actionImage, NamedSprite(kNormalButton));
        SetText(row.actionLabel, ActivityText(kStartLabel));
        SetText(row.statusText, Win36Format(ActivityText(kStatusPattern), duration));
    }
    else if (selectedState == 2 || selectedState == 3)
    {
        SetActive(action, index == currentStage);
        SetSprite(row.actionImage, NamedSprite(selectedState == 2 ? kGreyButton : kHighlightButton));
        SetText(row.actionLabel, ActivityText(kCollectLabel));
        SetText(row.statusText, String::Empty());
    }
    if (index == currentStage)
        countdownText = selectedState == 2 ? row.statusText : nullptr;

    ActivityTextColour(row.actionLabel, kSelectedTab);
    ActivityEnableWidget(row.actionImage, true);
    ActivityEnableWidget(row.actionButton, true);
    // The task panel leaves an unreached task's button not taking input.
    if (!IsDead(row.actionButton.Get()))
        Game::Ui::SwitchControl(row.actionButton, true);
    Listen(row.actionButton, [this, index] { OnStageButton(index); });
}

void ActivitySlotPanel::UpdateCountdown()
{
    if (refreshPending || tab != 0 || selectedState != 2)
        return;
    const auto record = slots.find(selectedSlot);
    if (record == slots.end() || record->second.stage != currentStage + 1)
        return;
    const System::TimeSpan left = record->second.endTime.Subtract(ConfigTables::GetServerTime());
    if (left.get_TotalSeconds() <= 0)
    {
        SetText(countdownText, Win36Format(ActivityText(kStatusPattern), DurationText(0, 0)));
        refreshPending = true;
        SendAction(2);
        return;
    }
    SetText(countdownText, Win36Format(ActivityText(kStatusPattern), DurationText(left.get_Minutes(), left.get_Seconds())));
}

void ActivitySlotPanel::RefreshSlotLists()
{
    ActivityRefreshList(m_Window.firstList);
    ActivityRefreshList(m_Window.secondList);
}

void ActivitySlotPanel::OnSlotLimitsLoaded(bool ok, const PairEntries& table)
{
    if (!ok)
        return;
    if (const auto it = table.find(kSlotPair); it != table.end())
    {
        slotsOpen = it->second.count;
        slotLimit = it->second.limit;
    }
}

void ActivitySlotPanel::OnSlots(const std::vector<SlotRecord>& records)
{
    slotStates.clear();
    slots.clear();
    refreshPending = true;
    // A cached pair answers during the query, so that the loop below sees it; otherwise the
    // answer counts from the next slot reply on.
    Mod4Sub106Ctrl::Instance()->QueryOne106(kSlotPair, [this](bool ok, const PairEntries& table) { OnSlotLimitsLoaded(ok, table); });
    const System::DateTime now = ConfigTables::GetServerTime();
    for (size_t i = 0; i < records.size() && i < static_cast<size_t>(kSlotCount); ++i)
    {
        const uint8_t slot = static_cast<uint8_t>(i);
        const SlotRecord& r = records[i];
        slots[slot] = r;
        uint8_t state = 2;
        if (slot >= slotsOpen)
            state = 0;
        else if (r.stage == 0)
            state = 1;
        else if (!(now < r.endTime))
            state = 3;
        slotStates[slot] = state;
    }
    selectedState = GetSlotState(selectedSlot);
    QueryRerollPrice();
    RefreshSlotLists();
    refreshPending = false;
}

void ActivitySlotPanel::OnSlotUpdate(uint8_t slot, uint8_t stage, uint16_t role, System::DateTime endTime)
{
    if (slot == 0)
        return;
    const uint8_t index = static_cast<uint8_t>(slot - 1);
    const auto record = slots.find(index);
    // An update of a slot without a record changes nothing.
    if (record == slots.end())
        return;
    record->second.stage = stage;
    record->second.role = role;
    record->second.endTime = endTime;
    // Stage 0 leaves the slot idle again.
    slotStates[index] = stage == 0 ? 1 : ActivityExpired(endTime) ? 3 : 2;
    if (index == selectedSlot)
        selectedState = slotStates[index];
    QueryRerollPrice();
    RefreshSlotLists();
    refreshPending = false;
}

// ---- Tab 1: rivals and milestones ----

void ActivitySlotPanel::RefreshRivalTab()
{
    SetActive(m_Window.milestoneHeader, true);
    SetActive(m_Window.rivalHeader, true);
    SetActive(m_Window.rerollButton, false);
    SetActive(m_Window.listGroup, false);
    RefreshPointsHeader();
    ActivityResetList(m_Window.milestoneList, static_cast<int32_t>(milestones.size()));
    ActivityResetList(m_Window.secondList, static_cast<int32_t>(rivals.size()));
    ShowEmptyHint(rivals.empty());
}

void ActivitySlotPanel::OnRivalPrice(bool ok)
{
    if (!ok)
        return;
    rivalPrice = Mod3Sub30Ctrl::Instance()->GetCountA(kRivalAction);
    RebuildMilestones();
    Mod4Sub106Ctrl::Instance()->QueryOne106(kRivalPair, [this](bool done, const PairEntries& table) { OnPointsLoaded(done, table); });
    SendAction(3);
}

void ActivitySlotPanel::RebuildMilestones()
{
    milestones.clear();
    for (const uint16_t id : ConditionWatchCtrl::Instance()->activityMilestoneIds)
        if (const WatchRow row = ConfigTables::GetConditionWatchRow(id); row.id != 0)
            milestones.push_back(row);
}

void ActivitySlotPanel::OnPointsLoaded(bool ok, const PairEntries& table)
{
    if (!ok)
        return;
    if (const auto it = table.find(kRivalPair); it != table.end())
    {
        rivalActions = it->second.count;
        rivalActionLimit = it->second.limit;
    }
    if (tab != 1)
        return;
    RefreshPointsHeader();
    ActivityResetList(m_Window.milestoneList, static_cast<int32_t>(milestones.size()));
}

void ActivitySlotPanel::RefreshPointsHeader()
{
    SetText(m_Window.pointsText, ActivityDecimal(rivalActions));
    SetText(m_Window.milestoneCaption, ActivityText(kPointsCaption));
    const Ref<Image>& bar = m_Window.progressBar;
    if (IsDead(bar.Get()))
        return;
    std::vector<uint32_t> thresholds;
    for (const WatchRow& m : milestones)
        thresholds.push_back(ConditionParam(m, 3));
    bar->get_rectTransform()->set_sizeDelta(Vector2{TaskTitlePanel::kMilestoneWidth * static_cast<float>(thresholds.size()), 50});
    // Always shown here, empty at 0 points.
    SetActive(bar->get_gameObject(), true);
    bar->set_fillAmount(rivalActions == 0 || thresholds.empty() ? 0 : TaskTitlePanel::ProgressValue(thresholds, rivalActions));
}

void ActivitySlotPanel::ShowEmptyHint(bool shown) { SetActive(m_Window.emptyHint, shown); }

void ActivitySlotPanel::ResetSecondList(int32_t count) { ActivityResetList(m_Window.secondList, count); }

void ActivitySlotPanel::OnRivals(const std::vector<RivalRecord>& records)
{
    rivals.clear();
    const int32_t self = PlayerData::Instance()->GetPlayerId();
    for (const RivalRecord& r : records)
        if (static_cast<int32_t>(r.playerId) != self)
            rivals.push_back(RivalEntry{r, NewRecord<PlayerBrief>()});
    ShowEmptyHint(rivals.empty() && tab == 1);
    if (!rivals.empty())
    {
        // Purpose 36, the count and each rival's player id; at most 255 fit the count.
        const size_t n = std::min<size_t>(rivals.size(), 255);
        PacketIO::BeginRequest();
        PacketIO::WriteByte(36);
        PacketIO::WriteByte(static_cast<uint8_t>(n));
        for (size_t i = 0; i < n; ++i)
            PacketIO::WriteUInt32(rivals[i].record.playerId);
        NetManager::SendRequest(1, 5, true);
    }
    else if (tab == 1)
        ResetSecondList(0);
}

void ActivitySlotPanel::OnRivalDetails(const std::vector<PlayerBrief>& players)
{
    // Matched by position; records past the list (a rival removed meanwhile) are dropped.
    for (size_t i = 0; i < players.size() && i < rivals.size(); ++i)
        rivals[i].player = players[i];
    if (tab == 1)
        ResetSecondList(static_cast<int32_t>(rivals.size()));
}

void ActivitySlotPanel::FillRivalRow(int32_t index, RowWidgets& row)
{
    if (index < 0 || static_cast<size_t>(index) >= rivals.size())
        return;
    const RivalEntry& rival = rivals[static_cast<size_t>(index)];
    SetText(row.statusText, String::Empty());
    ActivityFontSize(row.title, 24);
    ActivityEnableWidget(row.icon, false);
    ActivityEnableWidget(row.mainButton, false);
    MoveRectTo(Ref<ZorvoEngine::Component>(row.mainButton.Get()), Vector2{-280, 0});
    MoveRectTo(Ref<ZorvoEngine::Component>(row.actionButton.Get()), Vector2{-90, 0});
    SizeRectTo(Ref<ZorvoEngine::Component>(row.actionButton.Get()), Vector2{120, 52});
    ActivityFontSize(row.actionLabel, 18);
    SetActive(GameObjectOf(row.actionButton), true);

    SetText(row.title, rival.player.Name.Get() ? rival.player.Name : String::Empty());
    ActivityTextColour(row.title, ActivityQualityColour(4));
    SetText(row.detail, Win36Format(ActivityText(kRivalDetail),
                                       ActivityColoured(ActivityText(ConfigTables::GetSimpleRow(kNameTable, rival.record.nameRow).b), rival.record.grade)));
    SetActive(row.itemCell.root, false);
    SetActive(row.extra, false);
    SetText(row.countText, String::Empty());
    SetActive(row.stamp, false);
    SetSprite(row.picture, GameUtil::GetRoleIcon(rival.player.Value20));
    SetSprite(row.mainFrame, GameUtil::GetQualitySprite(4));
    if (!IsDead(row.mainButton.Get()))
        row.mainButton->get_clickEvent()->RemoveAllListeners();

    ActivityEnableWidget(row.actionImage, true);
    SetSprite(row.actionImage, NamedSprite(PlayerData::Instance()->GetCurrency1() < rivalPrice ? kGreyButton : kHighlightButton));
    ActivityTextColour(row.actionLabel, kSelectedTab);
    ActivityEnableWidget(row.actionButton, true);
    if (!IsDead(row.actionButton.Get()))
        Game::Ui::SwitchControl(row.actionButton, true);
    SetText(row.actionLabel, GameText::GetTextWith(kRivalActionLabel, static_cast<int64_t>(rivalPrice)));
    Listen(row.actionButton, [this, index] { OnRivalButton(index); });
}

void ActivitySlotPanel::FillMilestoneRow(int32_t index, RowWidgets& row)
{
    if (index < 0 || static_cast<size_t>(index) >= milestones.size())
        return;
    const WatchRow& m = milestones[static_cast<size_t>(index)];
    const uint32_t threshold = ConditionParam(m, 3);
    SetText(row.title, ActivityDecimal(threshold));
    OverrideSprite(row.picture, NamedSprite(kClosedChest));
    const uint16_t group = ConditionRewardGroup(m);
    Listen(row.actionButton, [this, group, index] { PreviewMilestoneReward(group, index); });
    PlayRowEffect(row, false);
    if (PlayerData::Instance()->HasFlag(m.claimedFlag))
    {
        OverrideSprite(row.picture, NamedSprite(kOpenChest));
        return;
    }
    if (rivalActions < threshold)
        return;
    PlayRowEffect(row, true);
    Listen(row.actionButton, [this, index] { ClaimMilestone(index); });
}

void ActivitySlotPanel::OnRivalButton(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= rivals.size())
        return;
    if (rivalActions == rivalActionLimit)
    {
        GameUtil::ShowMessage(ActivityText(kNoActionsLeft), 7);
        return;
    }
    const RivalRecord& r = rivals[static_cast<size_t>(index)].record;
    if (ActivityExpired(r.availableUntil))
    {
        RemoveRival(index);
        GameUtil::ShowMessage(ActivityText(kRivalGone), 7);
        return;
    }
    const uint32_t id = r.playerId;
    Ref<System::Array<uint8_t>> staged = System::Array<uint8_t>::From(
        {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24), r.rivalSlot});
    Mod3Sub30Ctrl::Instance()->Use(kRivalAction, staged, [this, index](bool ok) { OnRivalActionDone(index, ok); }, 0);
}

void ActivitySlotPanel::OnRivalActionDone(int32_t index, bool ok)
{
    if (!ok)
        return;
    RemoveRival(index);
    Mod4Sub106Ctrl::Instance()->QueryOne106(kRivalPair, [this](bool done, const PairEntries& table) { OnPointsLoaded(done, table); });
}

void ActivitySlotPanel::RemoveRival(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= rivals.size())
        return;
    rivals.erase(rivals.begin() + index);
    ResetSecondList(static_cast<int32_t>(rivals.size()));
    if (rivals.empty())
        ShowEmptyHint(true);
}

void ActivitySlotPanel::ClaimMilestone(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= milestones.size())
        return;
    const WatchRow& m = milestones[static_cast<size_t>(index)];
    if (PlayerData::Instance()->HasFlag(m.claimedFlag) || rivalActions < ConditionParam(m, 3))
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(m.id);
    NetManager::SendRequest(4, 14, true);
}

void ActivitySlotPanel::PreviewMilestoneReward(uint16_t group, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= milestones.size())
        return;
    const int32_t threshold = static_cast<int32_t>(ConditionParam(milestones[static_cast<size_t>(index)], 3));
    Win36PreviewRewards(group, ActivityText(kRivalPreviewTitle), GameText::GetTextWith(kRivalPreviewText, threshold));
}

void ActivitySlotPanel::RefreshMilestones()
{
    if (tab == 1)
        ActivityRefreshList(m_Window.milestoneList);
}
} // namespace Game
