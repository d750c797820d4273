#pragma once
// Window 33 without its widgets: the talent tree of the player's main role. Five trees on five
// tabs, each a grid four cells wide of nodes whose skill's stat effects grow with the node's
// level; a level step costs talent points and resource 3 and needs the tab's player level and the
// levels of up to four prerequisite nodes. The trees reset through module-3 entry 103, and a
// summary adds up the bonuses of every learned node on 26 stat lines.

#include "Game/Data/Rows/FeatureRows.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
// One cell of a grid row as the window shows it.
struct TalentCell
{
    bool shown = false;
    bool frameEnabled = false;
    bool grey = false; // a prerequisite is not met yet
    uint8_t level = 0;
    uint8_t maxLevel = 0;
    uint16_t iconNumber = 0;
    Win33Row node{};
};

// A grid row: four cells and sixteen connectors, 4j .. 4j + 3 for cell j (one per column a
// prerequisite can sit in).
struct TalentGridRow
{
    std::array<TalentCell, 4> cells{};
    std::array<bool, 16> connectorShown{};
    std::array<bool, 16> connectorLit{};
    // A shown connector's line: from its node's grid position to the prerequisite's.
    std::array<uint8_t, 16> connectorFrom{};
    std::array<uint8_t, 16> connectorTo{};
};

// A stat line of the detail panel: the value at the node's level and at the next one.
struct TalentStatLine
{
    uint8_t stat = 0;
    bool currentIsPlaceholder = false; // level 0
    int32_t current = 0;
    bool nextShown = false; // below the node's highest level
    int32_t next = 0;
};

struct TalentPrerequisite
{
    uint32_t nameTextId = 0;
    uint8_t requiredLevel = 0;
    bool met = false;
};

class TalentTreeModel
{
public:
    static constexpr int32_t kWindowId = 33;
    static constexpr std::array<uint8_t, 10> kPointCosts{1, 1, 1, 2, 2, 2, 3, 3, 4, 5};
    static constexpr uint16_t kCurrencyPerLevel = 2000;
    static constexpr std::array<uint16_t, 5> kTabLevels{20, 30, 40, 50, 60};
    static constexpr uint8_t kGridColumns = 4;
    static constexpr uint8_t kCellSpacing = 88;
    static constexpr uint8_t kResetEntry = 103;
    static constexpr int32_t kStatLineCount = 4;
    static constexpr int32_t kSummaryCount = 26;
    // Button names: the tab's number is the digit at character index 2.
    static constexpr std::array<const char*, 5> kTabNames{"Tb1", "Tb2", "Tb3", "Tb4", "Tb5"};
    static constexpr const char* kLearnName = "BtnLearn";
    static constexpr const char* kResetName = "BtnReset";
    static constexpr const char* kSummaryOpenName = "BtnSummary";
    static constexpr const char* kSummaryCloseName = "BtnSummaryClose";

    // Summary slot s shows stat GetSlotStat(s) (0 past slot 25); FindSlotOfStat is the highest
    // slot of a stat, 0 when none.
    static uint8_t GetSlotStat(int32_t slot);
    static int32_t FindSlotOfStat(uint8_t stat);
    // The summary line names: stat names for slots 0-14, the extra stat names after.
    static uint32_t SummaryNameTextId(int32_t slot);
    // The class byte of role 0's row, which the nodes are matched against.
    static uint8_t MainClass();
    // The level of a node position (1-based) in a tree; 0 outside the level array.
    static uint8_t LevelAt(uint8_t tree, uint8_t position);

    TalentTreeModel();
    TalentTreeModel(const TalentTreeModel&) = delete;
    TalentTreeModel& operator=(const TalentTreeModel&) = delete;

    // ---- State ----
    int32_t resetPrice = 0;
    uint8_t currentTree = 0;
    Win33Row selectedNode{};
    // The selected cell's frame, named by its grid position (1-based); 0 while none is chosen.
    int32_t selectedFrame = 0;
    bool summaryLabelsPending = true;
    bool summaryShown = false;
    bool learnPending = false;
    bool pointsShort = false;
    bool currencyShort = false;
    int32_t powerBefore = 0;
    int32_t powerAfter = 0;
    std::vector<Win33Row> nodes;
    std::vector<TalentGridRow> gridRows;
    std::array<uint16_t, kSummaryCount> summaryTotals{};
    // Tabs: shown, caption text (0: the placeholder caption), interactable.
    std::array<bool, 5> tabShown{};
    std::array<uint32_t, 5> tabCaption{};
    std::array<bool, 5> tabInteractable{};
    // Points: the available points (negative shows the placeholder) and resource 3.
    int32_t availablePoints = 0;
    uint32_t currency3 = 0;
    // Detail of the selected node.
    uint8_t detailLevel = 0;
    std::array<TalentStatLine, kStatLineCount> statLines{};
    int32_t statLinesShown = 0;
    int32_t pointCost = -1; // -1: empty (level 10 and above)
    int32_t currencyCost = 0;
    std::array<TalentPrerequisite, 4> prerequisites{};
    int32_t prerequisiteCount = 0;
    bool prerequisiteGroupShown = false;
    bool learnGroupShown = false;
    bool learnEnabled = false;

    // ---- Operations ----
    // Asks the point total (4,60) and the reset price, shows tree 0 and the tab captions.
    void Init();
    void OnEntryCounts(const System::Ref<System::Array<uint8_t>>& ids);
    void BuildNodeList(uint8_t tree);
    // The position of the list's last node: the number of grid cells.
    int32_t CellCount() const;
    void RefreshGrid(bool scrollToTop);
    TalentGridRow FillGridRow(int32_t gridRow);
    void SelectNode(const Win33Row& node, int32_t frame);
    void RefreshDetail();
    void RefreshPoints();
    uint16_t GetSpentPoints() const;
    void RefreshPointsAndSelection();
    void ShowSummary(bool show);
    // A tab, learn, reset or summary button by its name; other names do nothing.
    void OnClick(const std::string& buttonName);
    void ConfirmReset();
    void OnResetResult(bool success);
    // The (4,36) reply: learned, or refused (learning is possible again).
    void OnLearnSucceeded();
    void OnLearnRefused()
    {
        learnPending = false;
        if (onChanged)
            onChanged();
    }
    // The window redraws after a reply or a reset result changed the state; a learned node also
    // plays its effect.
    std::function<void()> onChanged;
    std::function<void()> onLearned;
    // The replies reach this model from now on: (4,36) through window 33's seam, (4,60) through
    // the role list filter's refresh of window 33.
    void ConnectReplies();

    // Tests: whether the grid was asked to scroll to its top at the last refresh.
    bool scrolledToTop = false;

private:
    void SelectTab(int32_t number);
    std::shared_ptr<TalentTreeModel*> m_Self;
};
} // namespace Game
