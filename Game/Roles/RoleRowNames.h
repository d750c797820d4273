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
// The body kind of a role without a display id: the byte after the role kind.
inline uint8_t ModelKind(const RoleRow& r) { return r.value4; }
// The mark image's number: the byte after the display parameter (value14).
inline uint8_t MarkNumber(const RoleRow& r) { return r.value15; }
// The two base actions, then three action lists whose entry 2 is the role's action k of a new role.
inline uint16_t BaseAction(const RoleRow& r, int32_t i)
{
    return r.value21.Get() && i >= 0 && i < r.value21->GetLength() ? r.value21->Data()[i] : 0;
}
inline uint16_t ListedAction(const RoleRow& r, int32_t k)
{
    const System::Ref<System::Array<uint16_t>>& list = k == 0 ? r.value22 : k == 1 ? r.value24 : r.value26;
    return k >= 0 && k <= 2 && list.Get() && list->GetLength() > 2 ? list->Data()[2] : 0;
}

// Role records.
inline uint8_t Busy(const RoleRecord& r) { return r.flag; }
inline uint8_t Star(const RoleRecord& r) { return r.rank; }
// The 1-based index into the row's appearance list (the second level pair's level).
inline uint16_t SkinIndex(const RoleRecord& r) { return r.level2.Level; }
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
