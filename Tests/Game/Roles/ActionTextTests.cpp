// Action descriptions: placeholders replaced by effect values scaled by kind, growth clauses added
// per level or removed at the level limit, and text that is left alone.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Roles/ActionText.h"
#include "Game/Roles/RoleListFilter.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace System;

RoleEffectSlot AtSlot(uint8_t kind, uint16_t v1, uint16_t v2 = 0, uint16_t v3 = 0, uint16_t v4 = 0, uint16_t v5 = 0)
{
    RoleEffectSlot s;
    s.op = kind;
    s.param1 = v1;
    s.attr = v2;
    s.base = v3;
    s.perLevel = v4;
    s.param5 = v5;
    return s;
}

EffectSetRow AtGroup(uint16_t id, std::initializer_list<RoleEffectSlot> slots)
{
    EffectSetRow r = NewRecord<EffectSetRow>();
    r.id = id;
    GameTest::FillFront(r.entries, slots);
    return r;
}

class ActionTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigTables::ResetRowsForTests();
        Ref<Array<EffectSetRow>> groups = Array<EffectSetRow>::New(3);
        // Group 7: kind 15 (per cent), kind 13 (plain) with a growth of 5, kind 2 through param row 9.
        (*groups)[0] = AtGroup(7, {AtSlot(15, 1250), AtSlot(13, 40, 5), AtSlot(2, 9, 0, 700), AtSlot(1, 333)});
        // Group 8 (the parameter row's values): kind 4 with field 2 >= 30, kind 6.
        (*groups)[1] = AtGroup(8, {AtSlot(6, 1), AtSlot(5, 30, 250), AtSlot(4, 29, 250)});
        (*groups)[2] = AtGroup(9, {});
        ConfigTables::FillEffectSetRows(groups);
        ActionText::SetEffectParamLookup([](uint16_t paramRow) -> uint16_t { return paramRow == 9 ? 8 : 0; });
    }
    void TearDown() override
    {
        ActionText::SetEffectParamLookup(nullptr);
        ConfigTables::ResetRowsForTests();
    }
    static std::string Format(const char16_t* text, int32_t level, uint16_t group = 7)
    {
        return ActionText::FormatText(String::New(text), group, level)->ToUtf8();
    }
};

TEST_F(ActionTextTest, PlaceholdersBecomeScaledValues)
{
    struct Case
    {
        const char16_t* text;
        int32_t level;
        const char* shown;
    };
    const Case cases[] = {
        {u"Hit {11}%", 1, "Hit 12.5%"},
        {u"Heal {21} and {41}", 1, "Heal 40 and 3.33"},
        // Level 1 adds no growth; level 5 adds four increments of entry 2 field 2.
        {u"Heal {21}[+22: per level]!", 1, "Heal 40per level]!"},
        {u"Heal {21}[+22: per level]!", 5, "Heal 60per level]!"},
        {u"Heal {21}[%22%: per level]!", 5, "Heal 60per level]!"},
        // At the level limit the whole clause goes.
        {u"Heal {21}[+22: per level]!", 300, "Heal 1535!"},
        // Kinds 2 and 16 read the parameter row's group: entry 3 there is kind 4 with field 2 of 250
        // (field 1, 29, is below 30: shown as it is).
        {u"{32}", 1, "250"},
        {u"{23}", 1, "0"},
        // A placeholder without its terminator is left and the search goes on behind it.
        {u"{11x {11}", 1, "{11x 12.5"},
        {u"no numbers", 1, "no numbers"},
        {u"{99}", 1, "0"},
        {u"{ab}", 1, "0"},
        {u"{1", 1, "{1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.text, c.level), c.shown) << String::New(c.text)->ToUtf8() << " at level " << c.level;
}

TEST_F(ActionTextTest, KindsTwoAndSixteenScaleByTheParameterGroupsKind)
{
    // Group 10: entries whose kind 2 points at parameter row 9 (group 8).
    Ref<Array<EffectSetRow>> groups = Array<EffectSetRow>::New(2);
    (*groups)[0] = AtGroup(10, {AtSlot(2, 9), AtSlot(16, 9), AtSlot(2, 9)});
    (*groups)[1] = AtGroup(8, {AtSlot(6, 1), AtSlot(5, 30, 250), AtSlot(4, 29, 250)});
    ConfigTables::FillEffectSetRows(groups);
    // Entry 2 of group 8 is kind 5: field 2 (250) shows /10 when field 1 (30) >= 30.
    EXPECT_EQ(Format(u"{22}", 1, 10), "25");
    // Entry 3 is kind 4 with field 1 = 29 < 30: field 2 shows as it is.
    EXPECT_EQ(Format(u"{32}", 1, 10), "250");
    // Entry 1 is kind 6: as it is.
    EXPECT_EQ(Format(u"{11}", 1, 10), "1");
}

TEST_F(ActionTextTest, TheSearchBudgetEndsLongTexts)
{
    std::u16string many;
    for (int i = 0; i < 25; ++i)
        many += u"{21} ";
    const std::string shown = Format(many.c_str(), 1);
    size_t replaced = 0;
    for (size_t p = shown.find("40"); p != std::string::npos; p = shown.find("40", p + 1))
        ++replaced;
    EXPECT_EQ(replaced, 19u);
    // After a growth clause every replacement gives a search back.
    std::u16string grown = u"{21}[+22: x]";
    for (int i = 0; i < 25; ++i)
        grown += u"{21} ";
    const std::string all = Format(grown.c_str(), 1);
    EXPECT_EQ(all.find('{'), std::string::npos) << all;
}

TEST_F(ActionTextTest, AnActionsDescriptionComesFromItsRow)
{
    BattleActionRow row = NewRecord<BattleActionRow>();
    row.id = 5;
    row.value3 = 777;
    row.effectSetId = 7;
    Ref<Array<BattleActionRow>> rows = Array<BattleActionRow>::New(1);
    (*rows)[0] = row;
    ConfigTables::FillBattleActionRows(rows);
    auto texts = ConfigTables::TextTable::New();
    texts->Add(777, String::New("Hit {11}% and heal {21}[+22: per level]"));
    ConfigTables::SetTextTable(texts);
    EXPECT_EQ(RoleListFilter::FormatActionText(5, 3)->ToUtf8(), "Hit 12.5% and heal 50per level]");
    EXPECT_EQ(RoleListFilter::FormatActionText(6, 3)->ToUtf8(), "") << "a missing row has no text";
    ConfigTables::ResetForTests();
}

TEST_F(ActionTextTest, EffectValueReadsOneOfFiveFields)
{
    const RoleEffectSlot slots[] = {AtSlot(1, 11, 12, 13, 14, 15)};
    for (int32_t field = 0; field <= 6; ++field)
        EXPECT_EQ(ActionText::EffectValue(1, field, slots, 1), field >= 1 && field <= 5 ? 10 + field : 0);
    EXPECT_EQ(ActionText::EffectValue(2, 1, slots, 1), 0);
    EXPECT_EQ(ActionText::EffectValue(0, 1, slots, 1), 0);
}
} // namespace
} // namespace Game
