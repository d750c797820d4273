#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/Refusals.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace System;
using Game::ConfigTables;
using Game::PlayerData;
namespace GameUtil = Game::GameUtil;

namespace
{
// Every text is its own id in brackets, so a test reads which id was fetched.
class NamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table = ConfigTables::TextTable::New();
        for (int32_t id : {20080, 20189, 20191, 20360, 20361, 20378, 20379, 20393, 20394, 20463, 20471, 20604, 20702,
                           20947, 21053, 21056, 21069, 21416, 21422, 21665, 21748, 36210, 39113, 39116, 59001, 69500,
                           69503, 69899, 69950, 69955, 69905, 210556, 980085, 30001, 30002})
            Put(id, "[" + std::to_string(id) + "]");
        Put(21395, "first %112&0%");
        const char* digits[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
        for (int32_t d = 0; d < 10; ++d)
            Put(980120 + d, std::string(digits[d]) + " ");
        Put(980130, "ten ");
        Put(980131, "hundred ");
        Put(980132, "thousand ");
        Put(980133, "myriad ");
        ConfigTables::SetTextTable(table);
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
        PlayerData::Instance()->SetPlayerName(String::New("Guan"));
    }
    void TearDown() override
    {
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
    }
    void Put(int32_t id, const std::string& text) { table->set_Item(id, String::New(text)); }
    static std::string S(const Ref<String>& s) { return s ? s->ToUtf8() : "<null>"; }
    Ref<ConfigTables::TextTable> table;
};
} // namespace

TEST_F(NamesTest, Families)
{
    const struct
    {
        Ref<String> text;
        const char* expected;
    } cases[] = {
        {GameUtil::OffsetTextD(255), "[20702]"}, {GameUtil::OffsetTextD(254), "[20604]"},
        {GameUtil::OffsetTextC(0), ""},          {GameUtil::OffsetTextC(3), "[69503]"},
        {GameUtil::OffsetTextA(0), "[20947]"},   {GameUtil::OffsetTextK(4, 77), "[69899]"},
        {GameUtil::OffsetTextK(1, 5), "[69905]"}, {GameUtil::OffsetTextL(2, 5), "[69950]"},
        {GameUtil::OffsetTextL(1, 5), "[69955]"}, {GameUtil::SevenValueText(1), "[21416]"},
        {GameUtil::SevenValueText(7), "[21422]"}, {GameUtil::SevenValueText(8), ""},
        {GameUtil::FourValueText(101), "[39113]"}, {GameUtil::FourValueText(104), "[39116]"},
        {GameUtil::FourValueText(100), ""},      {GameUtil::EightValueText(4), "[980085]"},
        {GameUtil::EightValueText(9), "[20080]"}, {GameUtil::EightValueText(-1), "[20080]"},
        {GameUtil::FirstFlagText(0), ""},        {GameUtil::FirstFlagText(0b10100), "first [21056]"},
        {GameUtil::FirstFlagText(0x8000), "first [21069]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(c.text), c.expected);
}

TEST_F(NamesTest, NumberWords)
{
    const struct
    {
        int32_t n;
        const char* words;
    } cases[] = {
        {0, "zero "},
        {7, "seven "},
        {10, "ten "},
        {11, "ten one "},
        {20, "two ten "},
        {100, "one hundred "},
        {101, "one hundred zero one "},
        {110, "one hundred one ten "},
        {1001, "one thousand zero one "},
        {10001, "one myriad zero one "},
        {99999, "nine myriad nine thousand nine hundred nine ten nine "},
        {123456, "two myriad three thousand four hundred five ten six "}, // the lowest five digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(GameUtil::NumberToWords(c.n)), c.words) << c.n;
}

TEST_F(NamesTest, LabelReferencesAndResultMessages)
{
    const struct
    {
        const char* label;
        const char* shown;
    } cases[] = {{"@30001@", "[30001]"}, {"@@", "@@"}, {"@3a@", "@3a@"}, {"30001", "30001"},
                 {"@99999999999@", "@99999999999@"}, {"", ""}, {"@1@", ""}};
    Ref<Array<Ref<String>>> labels = Array<Ref<String>>::New(8);
    for (int32_t i = 0; i < 7; ++i)
        (*labels)[i] = String::New(cases[i].label);
    GameUtil::ResolveLabelTexts(labels); // entry 7 is missing and skipped
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(S((*labels)[i]), cases[i].shown) << cases[i].label;

    // Codes 2-14 have their texts; 1 is no refusal; the others are refused in the shared words.
    Put(GameUtil::kRefusalText, "Refused.");
    RecordingGameUi ui;
    for (int32_t code : {1, 2, 6, 14, 15, 0})
        GameUtil::ShowResultMessage(code);
    ASSERT_EQ(ui.messages.size(), 5u);
    EXPECT_EQ(ui.messages[0].text, "[21665]");
    EXPECT_EQ(ui.messages[1].text, "[21748]");
    EXPECT_EQ(ui.messages[2].text, "[210556]");
    EXPECT_EQ(ui.messages[3].text, "Refused.");
    EXPECT_EQ(ui.messages[4].text, "Refused.");
    EXPECT_EQ(ui.messages[2].type, 7);
}

TEST_F(NamesTest, ARefusalWithoutATextOfItsOwnIsWordedAndItsCodeLogged)
{
    Put(500, "Not today, %112&0%.");
    Put(GameUtil::kRefusalText, "Refused.");
    const struct
    {
        int32_t textId;
        int32_t code;
        const char* shown;
        const char* logged; // nothing logged when empty
    } cases[] = {
        {500, 4, "Not today, Guan.", ""},
        {0, 9, "Refused.", "Refusal: the reply (3,31) came with code 9, which has no text of its own"},
        {-1, 30, "Refused.", "Refusal: the reply (3,31) came with code 30, which has no text of its own"},
        {501, 2, "Refused.", "Refusal: the reply (3,31) came with code 2, which has no text of its own (text 501 is not in the text table)"},
    };
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
    (*args)[0] = String::New("Guan");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        RecordingGameUi ui;
        LogCapture log;
        GameUtil::ShowRefusal(c.textId, c.code, "(3,31)", args);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.shown);
        EXPECT_EQ(ui.messages[0].type, 7);
        if (*c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << (log.Messages().empty() ? "" : log.Messages()[0]);
        else
            EXPECT_FALSE(log.ContainsSubstring("Refusal:"));
    }
    // A table without the shared words still gives words.
    table->Remove(GameUtil::kRefusalText);
    RecordingGameUi ui;
    LogCapture log;
    GameUtil::ShowRefusal(0, 3, "(9,1)");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "That could not be done.");
}

TEST_F(NamesTest, RoleTierAndStepNames)
{
    Game::RoleRow row = Game::NewRecord<Game::RoleRow>();
    row.id = 11;
    row.nameTextId = 30002;
    row.category = 2;
    auto rows = Array<Game::RoleRow>::New(1);
    (*rows)[0] = row;
    ConfigTables::FillRoleRows(rows);
    Game::StepRow step = Game::NewRecord<Game::StepRow>();
    step.id = 4;
    step.tier = 3;
    step.nameTextId = 30001;
    Game::StepRow plain = step;
    plain.id = 5;
    plain.tier = 0;
    auto steps = Array<Game::StepRow>::New(2);
    (*steps)[0] = step;
    (*steps)[1] = plain;
    ConfigTables::FillStepRows(steps);

    EXPECT_EQ(S(GameUtil::GetRoleName(10)), "Guan");
    EXPECT_EQ(S(GameUtil::GetRoleName(0)), "Guan");
    EXPECT_EQ(S(GameUtil::GetRoleName(11)), "[30002]");
    EXPECT_EQ(S(GameUtil::GetRoleName(12)), ""); // no row
    EXPECT_EQ(S(GameUtil::GetRoleTypeName(8)), "[20471]");
    EXPECT_EQ(S(GameUtil::GetRoleTypeName(9)), "[59001]");
    EXPECT_EQ(S(GameUtil::GetRoleTypeName(-1)), "[59001]");
    EXPECT_EQ(S(GameUtil::GetRoleCategoryName(11)), "[20191]");
    EXPECT_EQ(S(GameUtil::GetRoleCategoryName(3)), "[20189]"); // the player's own category 0
    EXPECT_EQ(S(GameUtil::GetTierName(0)), "[20394]");
    EXPECT_EQ(S(GameUtil::GetTierName(1)), "[20379]");
    EXPECT_EQ(S(GameUtil::GetTierName(15)), "[20393]");
    EXPECT_EQ(S(GameUtil::GetTierName(16)), "[36210]");
    EXPECT_EQ(S(GameUtil::GetStepName(4)), "[69503][30001]");
    EXPECT_EQ(S(GameUtil::GetStepName(5)), "[30001]");

    EXPECT_FALSE(GameUtil::HasMapFlag(0xFFFFFFFFu, 0));
    EXPECT_FALSE(GameUtil::HasMapFlag(0xFFFFFFFFu, 33));
    EXPECT_TRUE(GameUtil::HasMapFlag(0x100u, 9)); // bit 0 of the second byte
    EXPECT_FALSE(GameUtil::HasMapFlag(0x100u, 8));
    EXPECT_EQ(S(GameUtil::FormatMapLabel(String::New("Luoyang"), String::New("3"))), "Luoyang 3");
}

TEST_F(NamesTest, StatNamesAndValues)
{
    Put(20041, "[20041]");
    Put(20066, "[20066]");
    Put(100601, "[100601]");
    EXPECT_EQ(GameUtil::GetStatTextId(1), 20041);
    EXPECT_EQ(GameUtil::GetStatTextId(29), 20041);
    EXPECT_EQ(GameUtil::GetStatTextId(54), 20066);
    EXPECT_EQ(GameUtil::GetStatTextId(55), 20069);
    EXPECT_EQ(GameUtil::GetStatTextId(57), 21110);
    EXPECT_EQ(S(GameUtil::GetStatName(58)), "");
    EXPECT_EQ(S(GameUtil::GetStatName(29)), "[20041]");
    EXPECT_EQ(S(GameUtil::GetStatLabel(34)), "[100601]");
    EXPECT_EQ(GameUtil::GetStatLabelId(36), 0);

    const struct
    {
        uint32_t stat;
        int32_t value;
        bool round;
        int32_t digits;
        const char* text;
    } cases[] = {{56, 125, true, 0, "125"}, {3, -7, false, 0, "-7"},  {30, 125, true, 0, "12"},
                 {30, 135, true, 0, "14"},  {30, 125, false, 0, "12"}, {30, 125, true, 1, "12.5"},
                 {30, 129, false, 0, "12"}, {40, -5, false, 0, "-1"}};
    for (const auto& c : cases)
        EXPECT_EQ(S(GameUtil::FormatStatValue(c.stat, c.value, c.round, c.digits)), c.text) << c.stat << " " << c.value;
    EXPECT_FLOAT_EQ(GameUtil::GetStatDisplayValue(40, -5, false, 0), -1.0f);
    EXPECT_THROW(GameUtil::GetStatDisplayValue(40, 5, true, 16), ManagedException);

    Game::RoleRow row = Game::NewRecord<Game::RoleRow>();
    row.growthAttrs.attr1 = 200;
    row.growthAttrs.attr4 = 100;
    EXPECT_FLOAT_EQ(GameUtil::GetLevelScaledRowStat(95, row, 0), 19.0f);
    EXPECT_FLOAT_EQ(GameUtil::GetLevelScaledRowStat(250, row, 0), 20.0f);
    EXPECT_FLOAT_EQ(GameUtil::GetLevelScaledRowStat(9, row, 2), 5.0f);
    EXPECT_FLOAT_EQ(GameUtil::GetLevelScaledRowStat(9, row, 5), 0.0f);
}

TEST_F(NamesTest, DetailStats)
{
    Game::RoleDetailRecord d = Game::NewRecord<Game::RoleDetailRecord>();
    d.primaries.attr3 = 33;
    d.primaries.attr4 = 44;
    d.secondaries.attr10 = 1000;
    d.secondaries.attr28 = 28;
    const struct
    {
        uint32_t stat;
        int32_t value;
    } cases[] = {{3, 33}, {4, 44}, {10, 1000}, {28, 28}, {25, 0}, {27, 0}, {0, 0}, {29, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GameUtil::GetDetailStat(c.stat, d), c.value) << c.stat;
    // Stat 3 lies at offset 6 of the record, stat 4 at offset 4.
    uint16_t at6 = 0;
    std::memcpy(&at6, reinterpret_cast<const uint8_t*>(&d) + 6, 2);
    EXPECT_EQ(at6, 33);
}

TEST_F(NamesTest, IdsSlotsLevelsAndAssetNames)
{
    EXPECT_FALSE(GameUtil::IsMainRoleId(0));
    EXPECT_TRUE(GameUtil::IsMainRoleId(10));
    EXPECT_FALSE(GameUtil::IsMainRoleId(11));
    EXPECT_FALSE(GameUtil::IsTextId(20000));
    EXPECT_TRUE(GameUtil::IsTextId(20001));
    EXPECT_TRUE(GameUtil::IsTextId(1000000));
    EXPECT_EQ(GameUtil::KindToEquipSlot(101), 0);
    EXPECT_EQ(GameUtil::KindToEquipSlot(114), 6);
    EXPECT_EQ(GameUtil::EquipSlotToKind(1), 101);
    EXPECT_EQ(GameUtil::EquipSlotToKind(8), 114);
    EXPECT_EQ(GameUtil::EquipSlotToKind(9), 0);

    // Levels 1 and 2 need 100 and 200; level 3 has no row.
    GameUtil::SetLevelRequirementSource([](uint16_t level, uint32_t& need) {
        need = level == 1 ? 100 : level == 2 ? 200 : 0;
        return level <= 2;
    });
    const struct
    {
        uint32_t exp;
        uint16_t level;
    } levels[] = {{99, 1}, {100, 2}, {299, 2}, {300, 3}, {5000000, 3}};
    for (const auto& l : levels)
        EXPECT_EQ(GameUtil::LevelFromExp(l.exp, 1), l.level) << l.exp;
    // A table whose rows need nothing ends at the first level without a row.
    GameUtil::SetLevelRequirementSource([](uint16_t level, uint32_t& need) {
        need = 0;
        return level < 40;
    });
    EXPECT_EQ(GameUtil::LevelFromExp(7, 1), 40);
    GameUtil::SetLevelRequirementSource(nullptr);
    EXPECT_EQ(GameUtil::LevelFromExp(7, 1), 1);

    EXPECT_EQ(S(GameUtil::GetModelAssetName(7)), "model_00007");
    EXPECT_EQ(S(GameUtil::GetModelAssetName(123456)), "model_123456");
    EXPECT_EQ(S(GameUtil::GetEffectAssetPath(3, 12)), S(GameUtil::GetEffectAssetPath(0, 12)));
    EXPECT_EQ(S(GameUtil::GetEffectAssetPath(2, 12)), "effects/battle/12");
    EXPECT_EQ(S(GameUtil::GetEffectAssetPath(4, 12)), "");
    EXPECT_EQ(S(GameUtil::Utf8Text(GameUtil::Utf8Bytes(String::New(u"\u5218 a")))), "\xe5\x88\x98 a");
    EXPECT_EQ(GameUtil::Utf8Bytes(nullptr)->GetLength(), 0);
}

TEST_F(NamesTest, RewardLines)
{
    Put(20109, "gained:");
    Put(21249, "{0} x{1}");
    Put(20881, "{0}={1}");
    Put(31844, "unknown");
    Game::ItemRow item = Game::NewRecord<Game::ItemRow>();
    item.id = 37;
    item.nameTextId = 30001;
    item.quality = 2;
    auto items = Array<Game::ItemRow>::New(1);
    (*items)[0] = item;
    ConfigTables::FillItemRows(items);
    Game::RoleRow role = Game::NewRecord<Game::RoleRow>();
    role.id = 17;
    role.nameTextId = 30002;
    auto roles = Array<Game::RoleRow>::New(1);
    (*roles)[0] = role;
    ConfigTables::FillRoleRows(roles);

    EXPECT_EQ(S(GameUtil::GetItemName(37)), "[30001]");
    EXPECT_EQ(S(GameUtil::GetItemName(38)), "unknown");
    EXPECT_EQ(GameUtil::GetItemQuality(37), 2);
    for (uint16_t hidden : {0, 29, 30, 50})
        EXPECT_FALSE(GameUtil::RewardLine(hidden, 5));
    const std::string roleLine = S(GameUtil::RewardLine(15, 17 | (5 << 16)));
    EXPECT_NE(roleLine.find("[30002]</color> x1"), std::string::npos) << roleLine;
    EXPECT_NE(S(GameUtil::RewardLine(37, 12)).find("[30001]</color> x12"), std::string::npos);
    EXPECT_EQ(S(GameUtil::FormatRewardEntry(50, 17 | (5 << 16))), "[30002]=1");
    EXPECT_EQ(S(GameUtil::FormatRewardEntry(37, 12)), "[30001]=12");

    RecordingGameUi ui;
    GameUtil::ShowRewardsMessage({{0, 1}, {29, 1}, {30, 1}, {50, 1}});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "gained:");
    GameUtil::ShowRewardsMessage({{37, 3}});
    EXPECT_EQ(ui.messages[1].text.substr(0, 8), "gained:\n");

    // As floating texts: the header, every shown line, the window; the watcher only when asked.
    std::vector<std::string> floated;
    int windows = 0;
    std::vector<int32_t> checks;
    GameUtil::RewardDisplayHooks& h = GameUtil::GetRewardDisplayHooks();
    h.EnqueueFloatText = [&](const Ref<String>& text, const ZorvoEngine::Color& c) {
        EXPECT_EQ(c.r, 245.0f / 255.0f);
        floated.push_back(S(text));
    };
    h.OpenFloatTextWindow = [&] { ++windows; };
    h.CheckCondition = [&](int32_t kind, int32_t value) { checks.push_back(kind * 10 + value); };
    GameUtil::ShowRewardsGained({{0, 1}, {29, 1}, {30, 1}, {50, 1}}, false);
    EXPECT_EQ(floated, std::vector<std::string>{"gained:"});
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(checks.empty());
    floated.clear();
    GameUtil::ShowRewardsGained({{37, 3}, {15, 17}}, true);
    ASSERT_EQ(floated.size(), 3u);
    EXPECT_NE(floated[1].find("[30001]</color> x3"), std::string::npos) << floated[1];
    EXPECT_NE(floated[2].find("[30002]</color> x1"), std::string::npos) << floated[2];
    EXPECT_EQ(checks, std::vector<int32_t>{161});
    h = GameUtil::RewardDisplayHooks{};
}

TEST_F(NamesTest, RewardReferencesExpandPacksIntoTheirGroups)
{
    // Item 37 is a plain item; item 40 a pack whose first part names reward group 6.
    auto items = Array<Game::ItemRow>::New(2);
    (*items)[0] = Game::NewRecord<Game::ItemRow>();
    (*items)[0].id = 37;
    (*items)[1] = Game::NewRecord<Game::ItemRow>();
    (*items)[1].id = 40;
    (*items)[1].kind = 194;
    (*(*items)[1].mainAttrs)[0].value = 6;
    ConfigTables::FillItemRows(items);
    auto groups = Array<Game::RewardGroupRow>::New(1);
    (*groups)[0] = Game::NewRecord<Game::RewardGroupRow>();
    (*groups)[0].id = 6;
    (*(*groups)[0].entries)[0].itemId = 3;
    (*(*groups)[0].entries)[0].amount = 500;
    (*(*groups)[0].entries)[1].itemId = 37;
    (*(*groups)[0].entries)[1].amount = 2;
    ConfigTables::BuildRewardGroupTable(groups);

    using Entries = std::vector<std::pair<uint16_t, int32_t>>;
    EXPECT_EQ(GameUtil::GetRewardEntries(1), (Entries{{0, 0}})); // no lookup installed: the zero row
    // Item id in bits 0-15, amount in bits 16-23 (bits 24-31 are not part of it).
    GameUtil::SetPackedRewardLookup([](int32_t id) -> uint32_t {
        return id == 1 ? (37u | (10u << 16) | (0x7Fu << 24)) : id == 2 ? (40u | (1u << 16)) : 0u;
    });
    EXPECT_EQ(GameUtil::GetRewardEntries(1), (Entries{{37, 10}}));
    const Entries pack = GameUtil::GetRewardEntries(2);
    ASSERT_EQ(pack.size(), 20u); // the whole group, empty entries included
    EXPECT_EQ(pack[0], (std::pair<uint16_t, int32_t>{3, 500}));
    EXPECT_EQ(pack[1], (std::pair<uint16_t, int32_t>{37, 2}));
    EXPECT_EQ(pack[2], (std::pair<uint16_t, int32_t>{0, 0}));
    GameUtil::SetPackedRewardLookup(nullptr);
}

TEST_F(NamesTest, KindValuesAndSpriteNames)
{
    EXPECT_EQ(S(GameUtil::FormatKindValue(2, 10000)), "Grain x10000"); // kind 1's format
    EXPECT_EQ(S(GameUtil::FormatKindValue(2, 9999)), "Grain 9999");
    EXPECT_EQ(S(GameUtil::FormatKindValue(0, 3)), "Gold: 3");
    EXPECT_EQ(S(GameUtil::FormatKindValue(4, 3)), "Iron +3");
    EXPECT_EQ(S(GameUtil::FormatKindValue(6, 3)), "");
    EXPECT_EQ(S(GameUtil::FormatKindValue(-1, 3)), "");
    EXPECT_FALSE(GameUtil::GetSideSpriteName(0));
    EXPECT_NE(S(GameUtil::GetSideSpriteName(1)), S(GameUtil::GetSideSpriteName(2)));
    EXPECT_EQ(S(GameUtil::GetGradeSpriteName(false, 8)), S(GameUtil::GetGradeSpriteName(false, 5)));
    EXPECT_NE(S(GameUtil::GetGradeSpriteName(true, 1)), S(GameUtil::GetGradeSpriteName(false, 1)));
    EXPECT_NE(S(GameUtil::GetGradeSpriteName(false, 4)), S(GameUtil::GetGradeSpriteName(false, 5)));
}
