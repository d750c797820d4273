#pragma once
// The step overview of window 24 without its widgets: the sums of the stat bonuses a role has
// gained along its step chain, the three list pages of the chain, the page it opens on, where the
// list starts, and which lines the role has yet to reach.

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace Game
{
struct StepOverviewPage
{
    uint8_t listStart = 0; // step of the first line
    int32_t lines = 0;
};

class StepOverview
{
public:
    // The stats of the totals page, one per row.
    static constexpr std::array<uint8_t, 16> kTotalStats = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 37};
    // Stat 37 counts tenths; its row has a label of its own.
    static constexpr uint8_t kTenthsStat = 37;
    static constexpr int32_t kTenthsLabelText = 69999;

    // The first listed step: the step after the chain's first.
    static uint8_t StartStep(uint8_t stepRange, bool playerRole);
    // Bonus sums of the steps from the role's step down to the start step (none at step 1).
    static std::map<uint8_t, int32_t> Totals(uint8_t step, uint8_t startStep);
    // A total's value text: "+" and the sum; stat 37 in tenths with one decimal and "%"; "+0"
    // when the role has none.
    static std::string TotalText(uint8_t stat, const std::map<uint8_t, int32_t>& totals);
    // A bonus of a line: stat 37 in tenths with one decimal and "%".
    static std::string BonusValueText(uint8_t stat, uint16_t value);
    // The tab the window opens on by the tier of the role's step (1-3), or -1 for none.
    static int32_t InitialTab(uint8_t tier);
    // Tabs 1-3: 6, 9 and 12 lines from the start step on.
    static StepOverviewPage Page(int32_t tab, uint8_t startStep);
    // The list position a page opens at: the role's step near the top on the first layout,
    // else the top.
    static int32_t ScrollPosition(int32_t tab, uint8_t step, uint8_t startStep, bool firstLayout);
    // The line's mark of a step the role has yet to reach.
    static bool NotReached(int32_t index, uint8_t step, uint8_t startStep, uint8_t rowStep);
};
} // namespace Game
