#pragma once
// The condition watch of window 36: watch entries checked against the player's progress by
// condition kind, reached entries announced and claimed, and the display value the player's own
// actor shows.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct SceneActorRecord;

class ConditionWatchCtrl final : public Singleton<ConditionWatchCtrl>
{
    ZORVO_CLASS(ConditionWatchCtrl, Singleton<ConditionWatchCtrl>)

    // The ids of the watch entries in order, and the value last reported for the player's own actor.
    std::vector<uint16_t> watchIds;
    uint16_t ownDisplayValue = 0;

    // Checks the entries of a condition kind 1-28 against the value (kind 5 also 18, 20, 22; kind 6
    // also 23, 28).
    void Check(int32_t kind, int32_t value);
    // A main flag was set (1), cleared (2) or reported (3).
    void OnFlagChanged(int32_t action, int32_t flagId);
    void OnCounterChanged(int32_t kind, int32_t id, int32_t value);
    // A value of the module-4 flag cache arrived.
    void OnStoreValue(int32_t id, int32_t value);
    // Sends (4,15) with the watch id and the waiting indicator.
    void RequestClaim(uint16_t id);
    void OnClaimed(uint16_t id);
    // Sound 1031, text 21562 with the entry's text, then condition kind 15.
    void OnReached(uint16_t id);
    // Keeps the display value of the player's own actor record.
    void KeepActorValue(const SceneActorRecord& record);
    // Once per login: condition kind 16 with the values 63 and 64.
    void CheckOnceKind16();
};
} // namespace Game
