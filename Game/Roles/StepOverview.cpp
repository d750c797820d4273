#include "Game/Roles/StepOverview.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"

#include <algorithm>
#include <cstdio>

namespace Game
{
namespace
{
std::string Tenths(int64_t tenths)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(tenths) / 10.0);
    return buffer;
}
} // namespace

uint8_t StepOverview::StartStep(uint8_t stepRange, bool playerRole)
{
    if (stepRange == 1)
        return playerRole ? 128 : 29;
    return playerRole ? 101 : 2;
}

std::map<uint8_t, int32_t> StepOverview::Totals(uint8_t step, uint8_t startStep)
{
    std::map<uint8_t, int32_t> totals;
    if (step == 1)
        return totals;
    for (int32_t s = step; s >= startStep; --s)
    {
        const StepRow row = ConfigTables::GetStepRow(static_cast<uint8_t>(s));
        const int32_t n = row.bonuses.Get() ? std::min(row.bonuses->GetLength(), 3) : 0;
        for (int32_t i = 0; i < n; ++i)
        {
            const AttrValue bonus = row.bonuses->Data()[i];
            if (bonus.attr != 0)
                totals[bonus.attr] += bonus.value;
        }
    }
    return totals;
}

std::string StepOverview::TotalText(uint8_t stat, const std::map<uint8_t, int32_t>& totals)
{
    const auto it = totals.find(stat);
    if (it == totals.end())
        return "+0";
    return stat == kTenthsStat ? "+" + Tenths(it->second) + "%" : "+" + std::to_string(it->second);
}

std::string StepOverview::BonusValueText(uint8_t stat, uint16_t value)
{
    return stat == kTenthsStat ? Tenths(value) + "%" : std::to_string(value);
}

int32_t StepOverview::InitialTab(uint8_t tier)
{
    if (tier <= 3)
        return 1;
    if (tier <= 6)
        return 2;
    if (tier <= 9)
        return 3;
    return -1;
}

StepOverviewPage StepOverview::Page(int32_t tab, uint8_t startStep)
{
    switch (tab)
    {
    case 1: return {startStep, 6};
    case 2: return {static_cast<uint8_t>(startStep + 6), 9};
    case 3: return {static_cast<uint8_t>(startStep + 15), 12};
    default: return {};
    }
}

int32_t StepOverview::ScrollPosition(int32_t tab, uint8_t step, uint8_t startStep, bool firstLayout)
{
    if (step == 1 || !firstLayout || tab < 1 || tab > 3)
        return 0;
    const StepOverviewPage page = Page(tab, startStep);
    // Differences are taken as bytes, as the list positions are.
    if (tab == 1)
        return std::min<int32_t>(static_cast<uint8_t>(step - startStep), 4);
    return std::min<int32_t>(static_cast<uint8_t>(step - page.listStart), page.lines - 3);
}

bool StepOverview::NotReached(int32_t index, uint8_t step, uint8_t startStep, uint8_t rowStep)
{
    return static_cast<uint8_t>(step - startStep) < index || step < startStep || step < rowStep;
}
} // namespace Game
