#pragma once
// The role logic's names for the shared row and record fields (the rows keep one declaration;
// these say which field means what here).

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"

namespace Game::RoleFields
{
// Role rows.
inline uint16_t BaseId(const RoleRow& r) { return r.characterId; }
inline uint8_t RoleKind(const RoleRow& r) { return r.group; }
inline uint8_t Grade(const RoleRow& r) { return r.grade; }
inline uint8_t Category(const RoleRow& r) { return r.category; }

// Role records.
inline uint8_t Busy(const RoleRecord& r) { return r.flag; }
inline uint8_t Star(const RoleRecord& r) { return r.rank; }
inline int32_t ActionCount(const RoleRecord& r) { return r.skills.Get() ? r.skills->GetLength() : 0; }
// The action pair at slot s; a slot the role lacks gives the empty pair.
inline RoleSkill ActionAt(const RoleRecord& r, int32_t s)
{
    return s >= 0 && s < ActionCount(r) ? r.skills->Data()[s] : RoleSkill{};
}

// Action rows.
inline uint8_t ActionKind(const BattleActionRow& a) { return a.kind; }
inline uint8_t ActionGroup(const BattleActionRow& a) { return a.value10; }
inline uint8_t CandidateFlag(const BattleActionRow& a) { return a.value27; }
// The texts follow the name: the description, then the short name.
inline uint32_t ShortTextId(const BattleActionRow& a) { return a.value4; }
} // namespace Game::RoleFields
