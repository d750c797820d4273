// The player state's side of the battle: its random state, the main role's key and the bonus list.

#include "Game/Player/PlayerData.h"

#include "Game/Battle/Random/TableRandom.h"

#include <cstring>

namespace Game
{
int32_t PlayerData::RandomBelow(int32_t n)
{
    return TableRandom::DrawWithState(n, Pair);
}

uint32_t PlayerData::GetRandomState() const
{
    return TableRandom::Pack(Pair);
}

void PlayerData::SetRandomState(uint32_t packed)
{
    Pair = TableRandom::Unpack(packed);
}

uint64_t PlayerData::GetMainRoleUid() const
{
    if (!Roles || Roles->GetLength() == 0)
        return 0;
    const RoleRecord& role = (*Roles)[0];
    // roleId, flag, rank and level: the record's first 8 bytes (bytes 6-7 are padding, zero).
    return static_cast<uint64_t>(role.roleId) | (static_cast<uint64_t>(role.flag) << 16) |
           (static_cast<uint64_t>(role.rank) << 24) | (static_cast<uint64_t>(role.level) << 32);
}

uint16_t PlayerData::GetBonusId(int32_t slot) const
{
    if (!Buffs || slot < 0 || slot >= Buffs->GetLength())
        return 0;
    return (*Buffs)[slot].BuffRowId;
}
} // namespace Game
