#pragma once
// Event scripts for tests: stages, conditions and steps written compactly and stored in the
// configuration store's effect-sequence table as the data tables would deliver them.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/EventScripts/EventContext.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Game::ScriptTest
{
using Stage = std::array<uint8_t, 6>; // condFirst, condLast, passFirst, passLast, failFirst, failLast
using Params = std::vector<int32_t>;

// A 31-element array: element 0 = id, the given positions set, every other one unset.
inline Params P(int32_t id, std::initializer_list<std::pair<int32_t, int32_t>> set = {})
{
    Params p(31, kScriptUnset);
    p[0] = id;
    for (const auto& [pos, value] : set)
        p[static_cast<size_t>(pos)] = value;
    return p;
}

struct Script
{
    int32_t id = 1;
    uint8_t kind = 0;
    std::vector<Stage> stages;
    std::vector<Params> conditions;
    std::vector<Params> steps;
};

inline System::Ref<System::Array<EffectParamList>> Lists(const std::vector<Params>& entries, int32_t size)
{
    auto lists = System::Array<EffectParamList>::New(size);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto values = System::Array<int32_t>::New(static_cast<int32_t>(entries[i].size()));
        for (size_t k = 0; k < entries[i].size(); ++k)
            values->Data()[k] = entries[i][k];
        lists->Data()[i].values = values;
    }
    return lists;
}

// Stores these scripts (the store keeps the first row stored under an id).
inline void Install(const std::vector<Script>& scripts)
{
    auto rows = System::Array<EffectSequenceTableRow>::New(static_cast<int32_t>(scripts.size()));
    for (size_t n = 0; n < scripts.size(); ++n)
    {
        const Script& s = scripts[n];
        EffectSequenceTableRow& row = rows->Data()[n];
        row.id = s.id;
        row.kind = s.kind;
        row.stepCount = static_cast<uint8_t>(s.stages.size());
        row.listACount = static_cast<uint8_t>(s.conditions.size());
        row.listBCount = static_cast<uint8_t>(s.steps.size());
        row.steps = System::Array<EffectSequenceStep>::New(20);
        for (size_t i = 0; i < s.stages.size(); ++i)
        {
            EffectSequenceStep& st = row.steps->Data()[i];
            st.value1 = s.stages[i][0];
            st.value2 = s.stages[i][1];
            st.value3 = s.stages[i][2];
            st.value4 = s.stages[i][3];
            st.value5 = s.stages[i][4];
            st.value6 = s.stages[i][5];
        }
        row.listA = Lists(s.conditions, 30);
        row.listB = Lists(s.steps, 30);
    }
    ConfigTables::BuildEffectSequenceTable(rows);
}

// A stage with no conditions that runs steps first..last.
inline Stage Steps(uint8_t first, uint8_t last) { return Stage{1, 0, first, last, 255, 255}; }
} // namespace Game::ScriptTest
