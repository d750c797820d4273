#include "Game/Roles/Windows/TalentTreeModel.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33View.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using System::Array;

namespace
{
struct SummarySlot
{
    uint8_t stat;
    uint32_t textId;
};
constexpr SummarySlot kSummarySlots[TalentTreeModel::kSummaryCount] = {
    {9, 20049},   {6, 20046},   {7, 20047},   {10, 20050},  {1, 20041},   {2, 20042},   {3, 20043},
    {4, 20044},   {5, 20045},   {21, 20061},  {23, 20063},  {12, 20052},  {13, 20053},  {17, 20057},
    {25, 20065},  {37, 69999},  {34, 100601}, {35, 100602}, {38, 100603}, {29, 100604}, {30, 100605},
    {31, 100606}, {32, 100607}, {33, 100608}, {49, 100609}, {51, 100610}};

constexpr int32_t kTextTabLocked = 20376;
constexpr int32_t kTextPointsShortTitle = 100127;
constexpr int32_t kTextPointsShort = 100126;
constexpr int32_t kTextNothingSpent = 100611;
constexpr int32_t kTextResetTitle = 20716;
constexpr int32_t kTextReset = 20725;
constexpr int32_t kTextTopUpTitle = 28098;
constexpr int32_t kTextTopUp = 28002;

uint8_t ClassOf(const Win33Row& n) { return n.value2; }
uint8_t TreeOf(const Win33Row& n) { return n.countedValue; }
uint32_t TabCaptionOf(const Win33Row& n) { return static_cast<uint32_t>(n.value4); }
uint8_t PositionOf(const Win33Row& n) { return n.value5; }
uint16_t SkillOf(const Win33Row& n) { return n.value6; }
uint8_t MaxLevelOf(const Win33Row& n) { return n.value7; }
BytePair PairOf(const Win33Row& n, int32_t d)
{
    return n.pairs.Get() && d < n.pairs->GetLength() ? n.pairs->Data()[d] : BytePair{};
}
// The skill's stat effects: the entries of its effect set (stat, base, increment per level).
EffectSetRow EffectsOf(const BattleActionRow& skill) { return ConfigTables::GetEffectSetRow(skill.effectSetId); }
int32_t EffectCount(const EffectSetRow& e) { return e.entries.Get() ? e.entries->GetLength() : 0; }
int32_t EffectValue(const RoleEffectSlot& e, int32_t level) { return e.base + (level - 1) * e.perLevel; }

std::vector<Win33Row> TableRows()
{
    std::vector<Win33Row> rows;
    if (Ref<System::Dictionary<uint16_t, Win33Row>> table = ConfigTables::Win33Rows(); table.Get())
        for (const auto& entry : *table)
            rows.push_back(entry.Value);
    return rows;
}

void Message(const Ref<String>& text) { GameUtil::ShowMessage(text, kMessageNotice); }

template<class F>
auto Weakly(const std::shared_ptr<TalentTreeModel*>& self, F f)
{
    return [link = std::weak_ptr<TalentTreeModel*>(self), f](auto&&... args) {
        if (std::shared_ptr<TalentTreeModel*> model = link.lock())
            f(**model, args...);
    };
}
} // namespace

TalentTreeModel::TalentTreeModel() : m_Self(std::make_shared<TalentTreeModel*>(this)) {}

uint8_t TalentTreeModel::GetSlotStat(int32_t slot)
{
    return slot >= 0 && slot < kSummaryCount ? kSummarySlots[slot].stat : 0;
}

int32_t TalentTreeModel::FindSlotOfStat(uint8_t stat)
{
    for (int32_t s = kSummaryCount - 1; s >= 0; --s)
        if (kSummarySlots[s].stat == stat)
            return s;
    return 0;
}

uint32_t TalentTreeModel::SummaryNameTextId(int32_t slot)
{
    return slot >= 0 && slot < kSummaryCount ? kSummarySlots[slot].textId : 0;
}

uint8_t TalentTreeModel::MainClass()
{
    return ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(0).roleId).GetClassByte();
}

uint8_t TalentTreeModel::LevelAt(uint8_t tree, uint8_t position)
{
    const Ref<Array<uint8_t>> levels = PlayerData::Instance()->GetSkillPage(tree);
    return levels.Get() && position >= 1 && position <= levels->GetLength() ? (*levels)[position - 1] : 0;
}

void TalentTreeModel::Init()
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(4, 60, true);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kResetEntry, Weakly(m_Self, [](TalentTreeModel& m, bool, const Ref<Array<uint8_t>>& ids) { m.OnEntryCounts(ids); }), false, 0);
    selectedFrame = 0;
    BuildNodeList(0);
    RefreshGrid(true);
    OnClick(kTabNames[0]);
    ShowSummary(false);
    // Tab captions: the first row (by id 0 .. n - 1) of the tab that names it.
    const int32_t n = ConfigTables::Win33Rows().Get() ? ConfigTables::Win33Rows()->get_Count() : 0;
    for (uint8_t t = 0; t < 5; ++t)
    {
        tabCaption[t] = 0;
        for (int32_t k = 0; k < n && tabCaption[t] == 0; ++k)
        {
            const Win33Row row = ConfigTables::GetWin33Row(static_cast<uint16_t>(k));
            if (TreeOf(row) == t && TabCaptionOf(row) != 0)
                tabCaption[t] = TabCaptionOf(row);
        }
        tabShown[t] = tabCaption[t] != 0;
    }
}

void TalentTreeModel::OnEntryCounts(const Ref<Array<uint8_t>>& ids)
{
    for (int32_t i = 0; ids.Get() && i < ids->GetLength(); ++i)
        if ((*ids)[i] == kResetEntry)
            resetPrice = static_cast<int32_t>(Mod3Sub30Ctrl::Instance()->GetCountA(kResetEntry));
}

void TalentTreeModel::BuildNodeList(uint8_t tree)
{
    const uint8_t mainClass = MainClass();
    nodes.clear();
    for (const Win33Row& row : TableRows())
        if (ClassOf(row) == mainClass && ClassOf(row) != 0 && TreeOf(row) == tree)
            nodes.push_back(row);
}

int32_t TalentTreeModel::CellCount() const { return nodes.empty() ? 0 : PositionOf(nodes.back()); }

void TalentTreeModel::RefreshGrid(bool scrollToTop)
{
    scrolledToTop = scrollToTop;
    const int32_t rows = (CellCount() + kGridColumns - 1) / kGridColumns;
    gridRows.clear();
    for (int32_t r = 0; r < rows; ++r)
        gridRows.push_back(FillGridRow(r));
}

TalentGridRow TalentTreeModel::FillGridRow(int32_t gridRow)
{
    TalentGridRow out;
    for (int32_t j = 0; j < kGridColumns; ++j)
    {
        TalentCell& cell = out.cells[static_cast<size_t>(j)];
        const int32_t frame = gridRow * kGridColumns + j + 1; // a cell's frame is named by its position
        auto found = std::find_if(nodes.begin(), nodes.end(), [frame](const Win33Row& n) { return PositionOf(n) == frame; });
        if (found == nodes.end())
            continue;
        if (selectedFrame == frame)
            cell.frameEnabled = true;
        if (selectedFrame == 0)
            selectedFrame = frame; // the first node found becomes the selection's frame
        cell.shown = true;
        cell.node = *found;
        cell.level = LevelAt(currentTree, PositionOf(*found));
        cell.maxLevel = MaxLevelOf(*found);
        cell.iconNumber = ConfigTables::GetBattleActionRow(SkillOf(*found)).value24;
        int32_t pairs = 0;
        while (pairs < 4 && PairOf(*found, pairs).second != 0)
            ++pairs;
        for (int32_t d = 0; d < pairs; ++d)
        {
            const BytePair p = PairOf(*found, d);
            const int32_t column = p.first % 4 == 0 ? 4 : p.first % 4;
            const size_t k = static_cast<size_t>(4 * j + column - 1);
            out.connectorShown[k] = true;
            out.connectorFrom[k] = static_cast<uint8_t>(PositionOf(*found));
            out.connectorTo[k] = p.first;
            if (LevelAt(currentTree, p.first) < p.second)
                cell.grey = true;
            else
                out.connectorLit[k] = true;
        }
    }
    return out;
}

void TalentTreeModel::SelectNode(const Win33Row& node, int32_t frame)
{
    selectedFrame = frame;
    selectedNode = node;
    RefreshDetail();
}

void TalentTreeModel::RefreshDetail()
{
    const BattleActionRow skill = ConfigTables::GetBattleActionRow(SkillOf(selectedNode));
    const EffectSetRow effects = EffectsOf(skill);
    const uint8_t level = LevelAt(currentTree, PositionOf(selectedNode));
    const uint8_t maxLevel = MaxLevelOf(selectedNode);
    detailLevel = level;
    statLinesShown = 0;
    for (int32_t i = 0; i < kStatLineCount && i < EffectCount(effects); ++i)
    {
        const RoleEffectSlot& e = effects.entries->Data()[i];
        if ((e.attr & 0xFF) == 0)
            break;
        TalentStatLine& line = statLines[static_cast<size_t>(i)];
        line = TalentStatLine{};
        line.stat = static_cast<uint8_t>(e.attr & 0xFF);
        line.nextShown = true;
        if (level == 0)
        {
            line.currentIsPlaceholder = true;
            line.next = e.base;
        }
        else
        {
            line.current = EffectValue(e, level);
            if (level < maxLevel)
                line.next = EffectValue(e, level + 1);
            else
                line.nextShown = false;
        }
        ++statLinesShown;
    }
    pointCost = level < kPointCosts.size() ? kPointCosts[level] : -1;
    currencyCost = (level + 1) * kCurrencyPerLevel;

    prerequisites = {};
    prerequisiteCount = 0;
    int32_t unmet = 0;
    for (int32_t d = 0; d < 4; ++d)
    {
        const BytePair p = PairOf(selectedNode, d);
        if (p.first == 0 && p.second == 0)
            continue;
        auto found = std::find_if(nodes.begin(), nodes.end(), [&p](const Win33Row& n) { return PositionOf(n) == p.first; });
        if (found == nodes.end())
        {
            // No node of this tree sits there: nothing can meet it.
            prerequisites[static_cast<size_t>(prerequisiteCount++)] = TalentPrerequisite{0, p.second, false};
            ++unmet;
            continue;
        }
        TalentPrerequisite& q = prerequisites[static_cast<size_t>(prerequisiteCount++)];
        q.nameTextId = ConfigTables::GetBattleActionRow(SkillOf(*found)).nameTextId;
        q.requiredLevel = p.second;
        q.met = LevelAt(currentTree, PositionOf(*found)) >= p.second;
        unmet += q.met ? 0 : 1;
    }
    if (unmet > 0)
    {
        prerequisiteGroupShown = true;
        learnGroupShown = false;
        return;
    }
    prerequisiteGroupShown = false;
    learnGroupShown = true;
    pointsShort = false;
    currencyShort = false;
    if (level < kPointCosts.size())
    {
        pointsShort = availablePoints < kPointCosts[level];
        currencyShort = PlayerData::Instance()->GetCurrency3() < static_cast<uint32_t>(currencyCost);
    }
    learnEnabled = !pointsShort && !currencyShort;
    if (level == kPointCosts.size())
        learnGroupShown = prerequisiteGroupShown = false;
}

uint16_t TalentTreeModel::GetSpentPoints() const
{
    uint16_t spent = 0;
    for (int32_t tree = 0; tree < 5; ++tree)
    {
        const Ref<Array<uint8_t>> levels = PlayerData::Instance()->GetSkillPage(tree);
        for (int32_t p = 0; levels.Get() && p < levels->GetLength(); ++p)
            for (int32_t l = 0; l < (*levels)[p]; ++l)
                spent = static_cast<uint16_t>(spent + (l < static_cast<int32_t>(kPointCosts.size()) ? kPointCosts[static_cast<size_t>(l)]
                                                                                                    : kPointCosts.back()));
    }
    return spent;
}

void TalentTreeModel::RefreshPoints()
{
    availablePoints = static_cast<int32_t>(PlayerData::Instance()->GetAmount328()) - GetSpentPoints();
    currency3 = PlayerData::Instance()->GetCurrency3();
}

void TalentTreeModel::RefreshPointsAndSelection()
{
    RefreshPoints();
    SelectNode(selectedNode, selectedFrame);
    if (onChanged)
        onChanged();
}

void TalentTreeModel::ShowSummary(bool show)
{
    summaryShown = show;
    if (!show)
        return;
    summaryTotals = {};
    summaryLabelsPending = false;
    const uint8_t mainClass = MainClass();
    for (const Win33Row& row : TableRows())
    {
        if (ClassOf(row) != mainClass)
            continue;
        const uint8_t level = LevelAt(TreeOf(row), PositionOf(row));
        if (level == 0)
            continue;
        const EffectSetRow effects = EffectsOf(ConfigTables::GetBattleActionRow(SkillOf(row)));
        for (int32_t i = 0; i < EffectCount(effects); ++i)
        {
            const RoleEffectSlot& e = effects.entries->Data()[i];
            if (e.attr == 0)
                continue;
            uint16_t& total = summaryTotals[static_cast<size_t>(FindSlotOfStat(static_cast<uint8_t>(e.attr & 0xFF)))];
            total = static_cast<uint16_t>(total + EffectValue(e, level));
        }
    }
}

void TalentTreeModel::OnClick(const std::string& buttonName)
{
    for (const char* tab : kTabNames)
        if (buttonName == tab)
        {
            SelectTab(buttonName[2] - '0');
            return;
        }
    PlayerData* player = PlayerData::Instance();
    if (buttonName == kLearnName)
    {
        if (pointsShort)
            GameUtil::ShowDialog3(GameText::GetText(kTextPointsShortTitle), GameText::GetText(kTextPointsShort), GameText::GetText(20002),
                                  nullptr, GameText::GetText(20001), [] { UIManager::Navigate(42); }, 4);
        else if (currencyShort)
            GameUtil::ShowNotEnough(3);
        else if (!learnPending)
        {
            powerBefore = player->GetFormationPower();
            learnPending = true;
            PacketIO::BeginRequest();
            PacketIO::WriteUInt16(selectedNode.id);
            NetManager::SendRequest(4, 36, true);
        }
    }
    else if (buttonName == kResetName)
    {
        const uint16_t spent = GetSpentPoints();
        if (spent == 0)
        {
            Message(GameText::GetText(kTextNothingSpent));
            return;
        }
        powerBefore = player->GetFormationPower();
        GameUtil::ShowDialog(GameText::GetText(kTextResetTitle),
                             GameText::GetTextWith(kTextReset, int32_t{spent}, player->GetCurrency1()),
                             GameText::GetText(20001), Weakly(m_Self, [](TalentTreeModel& m) { m.ConfirmReset(); }), 0);
    }
    else if (buttonName == kSummaryOpenName)
        ShowSummary(true);
    else if (buttonName == kSummaryCloseName)
        ShowSummary(false);
}

void TalentTreeModel::SelectTab(int32_t number)
{
    if (number < 1 || number > 5)
        return;
    const uint16_t needed = kTabLevels[static_cast<size_t>(number - 1)];
    if (PlayerData::Instance()->GetLevel() < needed)
    {
        Message(GameText::GetTextWith(kTextTabLocked, int32_t{needed}));
        return;
    }
    currentTree = static_cast<uint8_t>(number - 1);
    for (size_t t = 0; t < tabInteractable.size(); ++t)
        tabInteractable[t] = t != currentTree;
    BuildNodeList(currentTree);
    selectedFrame = 0;
    RefreshGrid(true);
    RefreshPoints();
    // A tree without nodes for the main role's class shows an empty detail with learning off.
    SelectNode(nodes.empty() ? Win33Row{} : nodes.front(), selectedFrame);
    if (nodes.empty())
        learnEnabled = false, learnGroupShown = false;
}

void TalentTreeModel::ConfirmReset()
{
    if (static_cast<int64_t>(PlayerData::Instance()->GetCurrency1()) < resetPrice)
    {
        GameUtil::ShowDialog3(GameText::GetText(kTextTopUpTitle), GameText::GetText(kTextTopUp), nullptr, nullptr, GameText::GetText(20004),
                              [] {
                                  if (GetResourceHooks().OpenWin78)
                                      GetResourceHooks().OpenWin78(0);
                              },
                              4);
        return;
    }
    Mod3Sub30Ctrl::Instance()->UseSimple(kResetEntry, Weakly(m_Self, [](TalentTreeModel& m, bool ok) { m.OnResetResult(ok); }), 0);
}

void TalentTreeModel::OnResetResult(bool success)
{
    PlayerData* player = PlayerData::Instance();
    if (!success)
    {
        const int64_t shortfall = static_cast<int64_t>(resetPrice) - player->GetCurrency1();
        GameUtil::ShowDialog(GameText::GetText(kTextTopUpTitle), GameText::GetTextWith(kTextTopUp, shortfall),
                             GameText::GetText(20004), Weakly(m_Self, [](TalentTreeModel& m) { m.ConfirmReset(); }), 0);
        return;
    }
    player->ClearSkillPages();
    RefreshPoints();
    SelectNode(selectedNode, selectedFrame);
    RefreshGrid(false);
    player->RefreshRoleDetail(0);
    powerAfter = player->GetFormationPower();
    FloatTextCtrl::Instance()->ShowValueChange(static_cast<uint32_t>(powerBefore), static_cast<uint32_t>(powerAfter));
    FloatTextCtrl::Instance()->OpenWindow();
    if (onChanged)
        onChanged();
}

void TalentTreeModel::ConnectReplies()
{
    Win33View::SetReplyHooks(Weakly(m_Self, [](TalentTreeModel& m) { m.OnLearnSucceeded(); }),
                             Weakly(m_Self, [](TalentTreeModel& m) { m.OnLearnRefused(); }));
    RoleListFilter::SetWindowRefresh(kWindowId, Weakly(m_Self, [](TalentTreeModel& m) { m.RefreshPointsAndSelection(); }));
}

void TalentTreeModel::OnLearnSucceeded()
{
    learnPending = false;
    RefreshPoints();
    RefreshDetail();
    RefreshGrid(false);
    PlayerData* player = PlayerData::Instance();
    powerAfter = player->GetFormationPower();
    FloatTextCtrl::Instance()->ShowValueChange(static_cast<uint32_t>(powerBefore), static_cast<uint32_t>(powerAfter));
    FloatTextCtrl::Instance()->OpenWindow();
    if (onLearned)
        onLearned();
    if (onChanged)
        onChanged();
}
} // namespace Game
