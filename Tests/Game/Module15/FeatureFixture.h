#pragma once
// The module-15 features' fixture: the reply exchange with the test game server, a server clock
// set to the second, and table rows made in place (feature rows, feature lists, reward groups,
// item and level rows).

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Text/GameText.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/DateTime.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace Game
{
using Lines = std::vector<std::string>;
using Tools::ByteWriter;
using Tools::Bytes;

struct FeatureItem
{
    int32_t a = 0, b = 0;
    uint16_t c = 0, d = 0;
};

class FeatureTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        ResetEntryList();
        EventHub::Release();
        LoginCtrl::Instance()->SetLoginState(true);
        Clock(2026, 3, 15, 12, 0, 0);
        // The routines the features start run from the first one on.
        CoroutineMgr::Instance();
    }
    void TearDown() override
    {
        LoginCtrl::Instance()->SetLoginState(false);
        ResetEntryList();
        EventHub::Release();
        ReplyExchangeTest::TearDown();
    }
    // The entry list without entries, waiting loads or the features' answer hooks.
    static void ResetEntryList()
    {
        Mod15Sub1Ctrl::Release();
        Mod15Sub1Ctrl::GetHooks() = Mod15Sub1Ctrl::Hooks{};
        ActivePackage::DailyWindowTest() = nullptr;
        Mod3Sub30Ctrl::SetAction9Listener(nullptr);
    }
    static void Clock(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s)
    {
        ConfigTables::SetServerTimeForTests(System::DateTime::New(y, mo, d, h, mi, s));
    }
    // A feature row of the id with its key, kind, side, list id and parameters.
    void FeatureRowOf(uint16_t id, uint16_t key, uint16_t listId, std::initializer_list<int32_t> params, uint8_t kind = 0,
                      uint8_t side = 0)
    {
        FeatureRow row = NewRecord<FeatureRow>();
        row.id = id;
        row.groupValue = key;
        row.value4 = kind;
        row.value5 = side;
        row.value9 = listId;
        int32_t i = 0;
        for (int32_t p : params)
            (*row.values)[i++] = static_cast<uint32_t>(p);
        featureRows.push_back(row);
        ConfigTables::BuildLinkTable(GameTest::ArrayOf(featureRows));
    }
    void FeatureListOf(uint16_t id, const std::vector<FeatureItem>& items)
    {
        RewardTierRow row = NewRecord<RewardTierRow>();
        row.id = id;
        for (size_t i = 0; i < items.size() && i < 31; ++i)
        {
            RewardTier& t = (*row.tiers)[static_cast<int32_t>(i)];
            t.threshold = static_cast<uint32_t>(items[i].a);
            t.value2 = static_cast<uint32_t>(items[i].b);
            t.rewardGroupId = items[i].c;
            t.value4 = items[i].d;
        }
        featureLists.push_back(row);
        ConfigTables::BuildValueListTable(GameTest::ArrayOf(featureLists));
    }
    // A reward group of (item, amount) pairs.
    void RewardGroupOf(uint16_t id, std::initializer_list<std::pair<uint16_t, uint32_t>> rewards)
    {
        RewardGroupRow row = NewRecord<RewardGroupRow>();
        row.id = id;
        int32_t i = 0;
        for (const auto& [item, amount] : rewards)
        {
            (*row.entries)[i].itemId = item;
            (*row.entries)[i++].amount = amount;
        }
        rewardGroups.push_back(row);
        ConfigTables::BuildRewardGroupTable(GameTest::ArrayOf(rewardGroups));
    }
    // Feature 21, the timed rewards: card list 30 of five cards of 1, 5, 10, 20 and 30 minutes (flags
    // 81-85, each paying reward group 40: five of item 3) and prize list 31 of six prizes (items
    // 500-505, groups 41-46 of one of item 41-46 each).
    void UseTimedRewardFeature()
    {
        FeatureListOf(30, {{1, 0, 40, 81}, {5, 0, 40, 82}, {10, 0, 40, 83}, {20, 0, 40, 84}, {30, 0, 40, 85}});
        std::vector<FeatureItem> prizes;
        for (uint16_t i = 0; i < 6; ++i)
            prizes.push_back({0, 500 + i, static_cast<uint16_t>(41 + i), 0});
        FeatureListOf(31, prizes);
        FeatureRowOf(21, 21, 30, {31});
        RewardGroupOf(40, {{3, 5}});
        for (uint16_t g = 41; g <= 46; ++g)
            RewardGroupOf(g, {{static_cast<uint16_t>(g), 1}});
    }
    // Window 106's rows 11 and 12 (group 1) and 13 (group 2) with their flags, value 5 at 2 and
    // value 6 at 20 + the row's place; the caller sets the rest and builds the table.
    static System::Ref<System::Array<Win106Row>> RankingRows(const uint16_t (&flags)[3])
    {
        System::Ref<System::Array<Win106Row>> rows = System::Array<Win106Row>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            Win106Row& r = (*rows)[i];
            r = NewRecord<Win106Row>();
            r.id = static_cast<uint16_t>(11 + i);
            r.value2 = static_cast<uint8_t>(i < 2 ? 1 : 2);
            r.value5 = 2;
            r.value6 = static_cast<uint16_t>(20 + i);
            r.value10 = flags[i];
        }
        return rows;
    }
    // Group 1's name: mapped text 7 from 800, text 801 "T801"; group 2 has none.
    void UseGroupNames()
    {
        System::Ref<System::Array<EnumTextRow>> mapped = System::Array<EnumTextRow>::New(1);
        (*mapped)[0].family = 7;
        (*mapped)[0].baseTextId = 800;
        ConfigTables::BuildMappedTextTable(mapped);
        UseTexts({801});
    }
    void ItemRowOf(uint16_t id, uint8_t kind, uint8_t firstParam = 0, uint16_t firstValue = 0)
    {
        ItemRow row = NewRecord<ItemRow>();
        row.id = id;
        row.kind = kind;
        (*row.mainAttrs)[0].attr = firstParam;
        (*row.mainAttrs)[0].value = firstValue;
        itemRows.push_back(row);
        ConfigTables::BuildItemTable(GameTest::ArrayOf(itemRows));
    }
    // A loaded entry of the feature row's key with its time mode, unlocked days and dates.
    ActivePackageRef Entry(uint16_t rowId, uint32_t timeMode = 0, uint16_t unlocked = 0, System::DateTime start = {},
                           System::DateTime end = {})
    {
        ActivePackageRef entry = std::make_shared<ActivePackage>(ConfigTables::GetFeatureRow(rowId).Key());
        DateSlots record = NewRecord<DateSlots>();
        record.Date1 = start;
        record.Date2 = end;
        record.Value = static_cast<int64_t>(static_cast<uint64_t>(timeMode) | static_cast<uint64_t>(unlocked) << 32);
        entry->SetRecord(record);
        return entry;
    }

    std::vector<FeatureRow> featureRows;
    std::vector<RewardTierRow> featureLists;
    std::vector<RewardGroupRow> rewardGroups;
    std::vector<ItemRow> itemRows;
};
} // namespace Game
