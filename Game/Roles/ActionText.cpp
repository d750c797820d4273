#include "Game/Roles/ActionText.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Text/GameText.h"
#include "Platform/Managed/Number.h"

#include <string>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kActionTextSearchBudget = 20;

std::function<uint16_t(uint16_t)>& ActionTextParamLookup()
{
    static auto* f = new std::function<uint16_t(uint16_t)>();
    return *f;
}

struct ActionTextGroup
{
    RoleEffectSlot entries[4]{};
    int32_t count = 0;
};

ActionTextGroup ActionTextLoadGroup(uint16_t id)
{
    ActionTextGroup g;
    const EffectSetRow row = ConfigTables::GetEffectSetRow(id);
    if (row.entries.Get())
    {
        g.count = std::min<int32_t>(row.entries->GetLength(), 4);
        for (int32_t i = 0; i < g.count; ++i)
            g.entries[i] = row.entries->Data()[i];
    }
    return g;
}

// The two decimal digits at i as a number; -1 when they are not two digits.
int32_t ActionTextCode(std::u16string_view t, size_t i)
{
    if (i + 1 >= t.size() || t[i] < u'0' || t[i] > u'9' || t[i + 1] < u'0' || t[i + 1] > u'9')
        return -1;
    return (t[i] - u'0') * 10 + (t[i + 1] - u'0');
}

float ActionTextShown(float value, int32_t kind, int32_t e, int32_t d, const ActionTextGroup& values)
{
    switch (kind)
    {
        case 13:
        case 14: return value;
        case 15: return value / 100.0f;
        case 2:
        case 16:
        {
            const int32_t x = e >= 1 && e <= values.count ? values.entries[e - 1].op : 0;
            switch (x)
            {
                case 1:
                case 2:
                case 3:
                case 7:
                case 12: return value / 100.0f;
                case 4:
                case 5:
                    return ActionText::EffectValue(e, d - 1, values.entries, values.count) >= 30 ? value / 10.0f : value;
                default: return value;
            }
        }
        default: return value / 100.0f;
    }
}
} // namespace

void ActionText::SetEffectParamLookup(std::function<uint16_t(uint16_t)> lookup) { ActionTextParamLookup() = std::move(lookup); }

int32_t ActionText::EffectValue(int32_t entryNumber, int32_t field, const RoleEffectSlot* entries, int32_t count)
{
    if (entryNumber < 1 || entryNumber > count || entries == nullptr)
        return 0;
    const RoleEffectSlot& s = entries[entryNumber - 1];
    switch (field)
    {
        case 1: return s.param1;
        case 2: return s.attr;
        case 3: return s.base;
        case 4: return s.perLevel;
        case 5: return s.param5;
        default: return 0;
    }
}

Ref<String> ActionText::FormatText(const Ref<String>& source, uint16_t effectGroupId, int32_t level)
{
    if (!source.Get())
        return String::Empty();
    std::u16string t(source->View());
    const ActionTextGroup group = ActionTextLoadGroup(effectGroupId);
    int32_t budget = kActionTextSearchBudget;
    bool grew = false;
    size_t start = 0;
    while (budget > 1)
    {
        --budget;
        const size_t at = t.find(kMarker, start);
        if (at == std::u16string::npos)
            break;
        start = at + 1;
        if (at + 3 >= t.size() || t[at + 3] != kTerminator)
            continue;
        // Digits that do not parse name no entry: the value shows as 0.
        const int32_t code = std::max(ActionTextCode(t, at + 1), 0);
        const int32_t e = code / 10;
        const int32_t d = code % 10;
        const int32_t kind = e >= 1 && e <= group.count ? group.entries[e - 1].op : 0;
        ActionTextGroup values = group;
        if (kind == 2 || kind == 16)
        {
            const uint16_t paramRow = static_cast<uint16_t>(ActionText::EffectValue(e, 1, group.entries, group.count));
            if (ActionTextParamLookup())
                values = ActionTextLoadGroup(ActionTextParamLookup()(paramRow));
        }
        float value = static_cast<float>(ActionText::EffectValue(e, d, values.entries, values.count));
        const bool hasGrowth = at + 4 < t.size() && t[at + 4] == kGrowthMarker;
        size_t growthLength = 0;
        if (hasGrowth)
        {
            const size_t g = at + 4;
            const int32_t code2 = std::max(ActionTextCode(t, g + 2), 0);
            const int32_t growth = ActionText::EffectValue(code2 / 10, code2 % 10, values.entries, values.count);
            value += static_cast<float>(growth) * static_cast<float>(level - 1);
            if (level >= kLevelLimit)
            {
                const size_t close = t.find(kGrowthClose, g);
                t.erase(g, close == std::u16string::npos ? std::u16string::npos : close - g + 1);
            }
            else
                growthLength = g + 1 < t.size() && t[g + 1] == kAlternativeGrowthSign ? 7 : 6;
        }
        const std::string shown = Number::FormatDouble(ActionTextShown(value, kind, e, d, values), "G", true);
        const std::u16string shownText(shown.begin(), shown.end());
        t.replace(at, 4, shownText);
        if (growthLength > 0)
        {
            const size_t g = at + shownText.size();
            t.erase(g, std::min(growthLength, t.size() - g));
        }
        grew = grew || hasGrowth;
        if (grew)
            ++budget;
        start = at + shownText.size();
    }
    return String::New(t);
}

Ref<String> ActionText::FormatActionText(uint16_t actionId, int32_t level)
{
    const BattleActionRow row = ConfigTables::GetBattleActionRow(actionId);
    // The description text id is the row's second text.
    return FormatText(GameText::GetText(static_cast<int32_t>(row.value3)), row.effectSetId, level);
}
} // namespace Game
