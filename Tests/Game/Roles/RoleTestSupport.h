#pragma once
// What the role tests share: the role features' state dropped between tests, and a role with action
// options.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace RoleTest
{
// The text table of a test: these texts by their ids, and no others.
inline void UseTexts(std::initializer_list<std::pair<int32_t, const char16_t*>> texts)
{
    auto table = Game::ConfigTables::TextTable::New();
    for (auto [id, text] : texts)
        table->Add(id, System::String::New(text));
    Game::ConfigTables::SetTextTable(table);
}

// The player's third currency, what role actions and steps are paid in.
inline void SetMoney(uint32_t money)
{
    Game::PlayerProfile p = Game::PlayerData::Instance()->GetProfile();
    p.Currency3 = money;
    Game::PlayerData::Instance()->SetProfile(p);
}

// The recorded replies and their seams, the float texts, the role controllers, the role list's
// filter, the player and the row tables, all back to their first state.
inline void ResetRoleState()
{
    Game::ReplySink::ResetSeams();
    Game::ReplySink::Take();
    Game::FloatTextCtrl::Release();
    Game::Mod4Sub23Ctrl::Release();
    Game::Win33Ctrl::Release();
    Game::RoleListFilter::Release();
    Game::PlayerData::Release();
    Game::ConfigTables::ResetRowsForTests();
}

// Role 20 at the level and star (rank), knowing the actions ({action, level}) in its first places.
inline Game::RoleRecord RoleTwenty(uint16_t level, uint8_t star, std::initializer_list<Game::RoleSkill> actions)
{
    Game::RoleRecord r = Game::NewRecord<Game::RoleRecord>();
    r.roleId = 20;
    r.level = level;
    r.rank = star;
    GameTest::FillFront(r.skills, actions);
    return r;
}

// The player's role at the index: role row roleId at the level, at step 1.
inline void SetStepOneRole(uint8_t index, uint16_t roleId, uint16_t level)
{
    Game::RoleRecord r = Game::NewRecord<Game::RoleRecord>();
    r.roleId = roleId;
    r.level = level;
    r.step = 1;
    Game::PlayerData::Instance()->SetRole(index, r, false);
}

// Ten role places holding roles 0, 2 and 3 (role rows 1, 11 and 21 at levels 40, 20 and 30), the
// role list filtered in that order, and a level table of one row (level 20).
inline void ListThreeRoles()
{
    System::Ref<System::Array<Game::LevelRow>> levels = System::Array<Game::LevelRow>::New(1);
    (*levels)[0] = Game::NewRecord<Game::LevelRow>();
    (*levels)[0].level = 20;
    Game::ConfigTables::BuildLevelTable(levels);
    Game::PlayerData::Instance()->SetRoleCapacity(10);
    SetStepOneRole(0, 1, 40);
    SetStepOneRole(2, 11, 20);
    SetStepOneRole(3, 21, 30);
    Game::RoleListFilter::Instance()->Build(0, 0, 0, 0);
}

// Role row 1 of type 4 with these option rows, the player's role 0 that role at level 10 knowing
// `skills` ({action, level}, in its first places), and a battle action row for each option (101 on).
inline void FillOptionRole(std::initializer_list<Game::RoleOptionRow> options,
                           std::initializer_list<std::pair<uint16_t, uint8_t>> skills)
{
    using System::Array;
    using System::Ref;
    Game::RoleRow row = Game::NewRecord<Game::RoleRow>();
    row.id = 1;
    row.type = 4;
    Ref<Array<Game::RoleRow>> rows = Array<Game::RoleRow>::New(1);
    (*rows)[0] = row;
    Game::ConfigTables::FillRoleRows(rows);
    const int32_t count = static_cast<int32_t>(options.size());
    Ref<Array<Game::RoleOptionRow>> optionRows = Array<Game::RoleOptionRow>::New(count);
    int32_t i = 0;
    for (const Game::RoleOptionRow& option : options)
        (*optionRows)[i++] = option;
    Game::ConfigTables::FillRoleOptionRows(optionRows);
    Game::RoleRecord r = Game::NewRecord<Game::RoleRecord>();
    r.roleId = 1;
    r.level = 10;
    i = 0;
    for (const auto& [action, level] : skills)
        r.skills->Data()[i++] = {action, level};
    Game::PlayerData::Instance()->SetRole(0, r, false);
    Ref<Array<Game::BattleActionRow>> actions = Array<Game::BattleActionRow>::New(count);
    for (i = 0; i < count; ++i)
    {
        (*actions)[i] = Game::NewRecord<Game::BattleActionRow>();
        (*actions)[i].id = static_cast<uint16_t>(101 + i);
    }
    Game::ConfigTables::FillBattleActionRows(actions);
}
} // namespace RoleTest
