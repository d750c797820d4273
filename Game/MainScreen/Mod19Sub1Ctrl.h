#pragma once
// The module-19 party controller: whether it is active with a party, and its members' battle
// records (the own formation comes from them then). Declared for the battle code; until the main
// screen builds it, it is never active.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/FeatureRecords.h"

namespace Game
{
class Mod19Sub1Ctrl final : public Singleton<Mod19Sub1Ctrl>
{
    ZORVO_CLASS(Mod19Sub1Ctrl, Singleton<Mod19Sub1Ctrl>)

public:
    bool active = false;
    bool IsActive() const { return active; }
    bool HasParty() const { return active && members.Get() != nullptr; }
    System::Ref<System::Array<BattleUnitRecord>> members;
};
} // namespace Game
