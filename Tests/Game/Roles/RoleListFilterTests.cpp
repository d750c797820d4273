// The role lists: filters, the six-key order, the duplicate, level, category and action-candidate
// lists, and reading them by position.

#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/Roles/RoleListFilter.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace Game
{
namespace
{
using namespace System;

struct RlRole
{
    uint16_t id;
    uint16_t level;
    uint8_t busy;
    uint8_t star;
};

using GameTest::ArrayOf;

RoleRow RlRow(uint16_t id, uint8_t grade, uint8_t category = 0, uint16_t base = 0)
{
    RoleRow r = NewRecord<RoleRow>();
    r.id = id;
    r.grade = grade;
    r.category = category;
    r.characterId = base;
    return r;
}

BattleActionRow RlAction(uint16_t id, uint8_t group, uint8_t kind, uint8_t offered)
{
    BattleActionRow a = NewRecord<BattleActionRow>();
    a.id = id;
    a.value10 = group;
    a.kind = kind;
    a.value27 = offered;
    return a;
}

class RoleListFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        RoleListFilter::Release();
        PlayerData::Instance()->SetRoleCapacity(100);
        // Rows 1-5: grades 0-4; row 6 grade 2 in category 3; row 7 (no row: grade 0, id 0).
        ConfigTables::FillRoleRows(ArrayOf({RlRow(1, 0, 1, 10), RlRow(2, 1, 1, 20), RlRow(3, 2, 2, 30), RlRow(4, 3, 2, 40),
                                           RlRow(5, 4, 3, 50), RlRow(6, 2, 3, 30)}));
    }
    void TearDown() override
    {
        RoleListFilter::Release();
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        ConfigTables::ResetRowsForTests();
    }
    static void Roles(std::initializer_list<RlRole> roles)
    {
        int32_t i = 0;
        for (const RlRole& r : roles)
        {
            RoleRecord rec = NewRecord<RoleRecord>();
            rec.roleId = r.id;
            rec.level = r.level;
            rec.flag = r.busy;
            rec.rank = r.star;
            PlayerData::Instance()->SetRole(i++, rec, false);
        }
    }
    static void SetAction(int32_t role, int32_t slot, uint16_t id, uint16_t level)
    {
        RoleRecord rec = PlayerData::Instance()->GetRole(role);
        rec.skills->Data()[slot].skillId = id;
        rec.skills->Data()[slot].skillLevel = level;
        PlayerData::Instance()->SetRole(role, rec, false);
    }
    static std::vector<uint8_t> List()
    {
        std::vector<uint8_t> out;
        RoleListFilter* f = RoleListFilter::Instance();
        for (int32_t i = 0; i < f->GetCount(); ++i)
            out.push_back(f->GetRoleIndexAt(i));
        return out;
    }
};

TEST_F(RoleListFilterTest, BuildFiltersByGradeAndSortsBySixKeys)
{
    // 0: the player's own role; 1-6 others; 7 an empty slot; 8 busy (status 2); 9 busy (status 7).
    Roles({{1, 30, 0, 0}, {3, 10, 0, 1}, {3, 20, 0, 1}, {5, 10, 0, 0}, {2, 10, 0, 2}, {2, 10, 0, 1}, {3, 10, 1, 0},
           {0, 0, 0, 0}, {4, 5, 2, 0}, {1, 5, 7, 0}});
    RoleListFilter* f = RoleListFilter::Instance();
    struct Case
    {
        int32_t code, skipBusy, skipFirst, gradeAscending;
        std::vector<uint8_t> order;
    };
    const Case cases[] = {
        // Role 0 leads; then status 1 (busy 1), 2, 7, free; grade descending; level descending;
        // star descending; row id ascending.
        {0, 0, 0, 0, {0, 6, 8, 9, 3, 2, 1, 4, 5}},
        {7, 0, 0, 0, {0, 6, 8, 9, 3, 2, 1, 4, 5}},
        {0, 0, 0, 1, {0, 6, 8, 9, 4, 5, 2, 1, 3}},
        {0, 1, 0, 0, {0, 3, 2, 1, 4, 5}},
        {0, 1, 1, 0, {3, 2, 1, 4, 5}},
        {3, 0, 0, 0, {6, 2, 1}},
        {1, 0, 1, 0, {9}},
        {1, 0, 0, 0, {0, 9}},
    };
    for (const Case& c : cases)
    {
        f->Build(c.code, c.skipBusy, c.skipFirst, c.gradeAscending);
        EXPECT_EQ(List(), c.order) << "code " << c.code << " skipBusy " << c.skipBusy << " skipFirst " << c.skipFirst
                                   << " gradeAscending " << c.gradeAscending;
    }
    EXPECT_EQ(f->BuildIndexArray(3, 1, 0), (std::vector<uint8_t>{2, 1}));
    EXPECT_EQ(f->GetRoleIndexAt(f->GetCount()), 255);
    EXPECT_EQ(f->GetRoleIndexAt(-1), 255);
    EXPECT_EQ(f->IndexOf(2), 0);
    EXPECT_EQ(f->IndexOf(0), -1);
}

TEST_F(RoleListFilterTest, AFullListOfExtremeRolesComesOutInTheKeysOrderTiesByIndex)
{
    // Every role slot filled with the widest values: levels up to 65535, stars up to 255, every status.
    const int32_t slots = PlayerData::Instance()->GetRoleArrayLength();
    PlayerData::Instance()->SetRoleCapacity(static_cast<uint16_t>(slots));
    uint32_t seed = 11;
    for (int32_t i = 0; i < slots; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        RoleRecord rec = NewRecord<RoleRecord>();
        rec.roleId = static_cast<uint16_t>(1 + (seed >> 8) % 7);
        rec.level = (seed >> 3) % 5 == 0 ? 65535 : static_cast<uint16_t>((seed >> 16) % 4);
        rec.flag = static_cast<uint8_t>((seed >> 20) % 10);
        rec.rank = (seed >> 5) % 6 == 0 ? 255 : static_cast<uint8_t>((seed >> 24) % 3);
        PlayerData::Instance()->SetRole(i, rec, false);
    }
    RoleListFilter* f = RoleListFilter::Instance();
    for (int32_t gradeAscending : {0, 1})
    {
        f->Build(0, 0, 0, gradeAscending);
        const std::vector<RoleListEntry>& list = f->RoleList();
        ASSERT_EQ(list.size(), static_cast<size_t>(slots));
        for (size_t i = 1; i < list.size(); ++i)
        {
            const int32_t order = CompareRoleSortKeys(list[i - 1], list[i]);
            EXPECT_TRUE(order < 0 || (order == 0 && list[i - 1].roleIndex < list[i].roleIndex)) << i;
        }
    }
}

TEST_F(RoleListFilterTest, OnlyTheOwnRoleListsItself)
{
    Roles({{1, 1, 0, 0}});
    RoleListFilter::Instance()->Build(0, 0, 0, 0);
    EXPECT_EQ(List(), std::vector<uint8_t>{0});
}

TEST_F(RoleListFilterTest, LevelOrderDiffersBetweenBuildAndBelowMainLevel)
{
    Roles({{1, 50, 0, 0}, {3, 10, 0, 0}, {3, 20, 0, 0}, {3, 60, 0, 0}, {9, 5, 0, 0}, {2, 15, 1, 0}});
    RoleListFilter* f = RoleListFilter::Instance();
    f->Build(0, 0, 1, 0);
    EXPECT_EQ(List(), (std::vector<uint8_t>{5, 3, 2, 1, 4}));
    // Below the own role's level 50, lower levels first; busy roles stay, rowless role 4 goes.
    f->BuildBelowMainLevel();
    EXPECT_EQ(List(), (std::vector<uint8_t>{5, 1, 2}));
}

TEST_F(RoleListFilterTest, DuplicatesAndCategoriesLeaveOutTheUnfit)
{
    Roles({{3, 50, 0, 0}, {3, 10, 0, 0}, {3, 20, 0, 0}, {3, 30, 1, 0}, {3, 40, 0, 0}, {6, 10, 0, 0}, {5, 10, 0, 0}});
    RoleListFilter* f = RoleListFilter::Instance();
    f->materialSlots = {4, 255, 255, 255};
    f->BuildDuplicates(1, 0);
    EXPECT_EQ(List(), (std::vector<uint8_t>{0, 2})) << "busy 3, material 4 and role 1 itself are left out";
    f->BuildDuplicates(1, 3); // grade 2 of row 3
    EXPECT_EQ(List(), (std::vector<uint8_t>{0, 2}));
    f->BuildDuplicates(1, 2);
    EXPECT_TRUE(List().empty());
    f->BuildByCategory(0, 3);
    EXPECT_EQ(List(), (std::vector<uint8_t>{6, 5}));
    f->BuildByCategory(3, 255); // grade 2 in any category, role 0 and busy role 3 left out
    EXPECT_EQ(List(), (std::vector<uint8_t>{4, 2, 1, 5})) << "equal but for the row id, which ascends";
    f->BuildByCategory(5, 255); // code 5 keeps every grade here
    EXPECT_EQ(f->GetCount(), 5);
}

TEST_F(RoleListFilterTest, ActionCandidatesShareTheGroupAndAreOffered)
{
    ConfigTables::FillBattleActionRows(ArrayOf({RlAction(100, 4, 1, 1), RlAction(101, 4, 1, 1), RlAction(102, 4, 2, 1),
                                              RlAction(103, 4, 1, 0), RlAction(104, 5, 1, 1), RlAction(105, 4, 1, 1)}));
    Roles({{1, 30, 0, 0}, {3, 10, 0, 0}, {3, 10, 0, 0}, {3, 10, 0, 0}, {3, 10, 0, 0}, {3, 10, 0, 0}, {3, 12, 0, 0},
           {3, 10, 1, 0}, {3, 10, 0, 0}});
    SetAction(0, 1, 100, 1);
    SetAction(1, 1, 101, 5);  // fits
    SetAction(2, 1, 102, 1);  // kind 2
    SetAction(3, 1, 103, 1);  // not offered
    SetAction(4, 1, 104, 1);  // other group
    SetAction(5, 1, 100, 1);  // the same action
    SetAction(6, 1, 105, 1);  // fits, higher level
    SetAction(7, 1, 101, 1);  // busy
    SetAction(8, 1, 105, 31); // above role 0's level 30
    RoleListFilter* f = RoleListFilter::Instance();
    f->BuildActionCandidates(0, 1);
    ASSERT_EQ(f->GetCandidateCount(), 2);
    EXPECT_EQ(f->GetCandidateAt(0), 1) << "level ascending";
    EXPECT_EQ(f->GetCandidateAt(1), 6);
    EXPECT_EQ(f->GetCandidateAt(2), 255);
    EXPECT_EQ(f->IndexOfCandidate(6), 1);
    EXPECT_EQ(f->IndexOfCandidate(2), -1);
    // A slot the role lacks lists nothing.
    f->BuildActionCandidates(0, 5);
    EXPECT_EQ(f->GetCandidateCount(), 0);
}

TEST_F(RoleListFilterTest, CountsRemovalsAndBases)
{
    Roles({{3, 1, 0, 0}, {3, 1, 1, 0}, {2, 1, 0, 0}});
    EXPECT_EQ(RoleListFilter::CountRolesWithId(3, 0), 2);
    EXPECT_EQ(RoleListFilter::CountRolesWithId(3, 1), 1);
    EXPECT_EQ(RoleListFilter::CountRolesWithId(0, 0), 0);
    EXPECT_TRUE(RoleListFilter::HasRoleOfBase(20));
    EXPECT_FALSE(RoleListFilter::HasRoleOfBase(40));
    RoleListFilter* f = RoleListFilter::Instance();
    f->Build(0, 0, 0, 0);
    ASSERT_EQ(f->GetCount(), 3);
    // Emptying a role slot takes it out of the list.
    PlayerData::Instance()->StoreRole(2, NewRecord<RoleRecord>(), false);
    EXPECT_EQ(f->IndexOf(2), -1);
    EXPECT_EQ(f->GetCount(), 2);
}

TEST(RoleSortKeyComparer, ComparesTheSharedPrefixInTheFirstKeysDirection)
{
    auto entry = [](std::initializer_list<RoleSortKey> keys) {
        RoleListEntry e;
        for (const RoleSortKey& k : keys)
            e.AddKey(k);
        return e;
    };
    struct Case
    {
        RoleListEntry x, y;
        int32_t result;
    };
    const Case cases[] = {
        {entry({{1, 1}}), entry({{2, 1}}), -1},
        {entry({{1, 0}}), entry({{2, 0}}), 1},
        {entry({{1, 0}}), entry({{2, 1}}), -1},             // directions disagree: ascending
        {entry({{1, 2}}), entry({{2, 2}}), 1},              // only the lowest bit counts
        {entry({{1, 1}, {5, 1}}), entry({{1, 1}}), 0},      // the shared prefix is equal
        {entry({{1, 1}, {5, 1}}), entry({{1, 1}, {4, 1}}), 1},
        {entry({}), entry({{1, 1}}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareRoleSortKeys(c.x, c.y), c.result);
}
} // namespace
} // namespace Game
