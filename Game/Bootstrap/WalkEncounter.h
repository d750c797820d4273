#pragma once
// Random encounters while the player walks the map: after every encounter the next 41 qualifying
// moves only warm up; a fresh tracker starts warmed up. Every eleventh move past the warm-up rolls
// 0..99 against the area's encounter rate, so the first roll comes on the 11th move.

#include "Game/Foundation/Hook.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>

namespace Game
{
// The encounter table's entry for a map cell (16 bytes, little-endian). Only the area id and the
// rate are read here; the other bytes are kept as they came.
struct EncounterAreaRow
{
    uint8_t head[4] = {};
    uint16_t areaId = 0; // 0: no encounters here
    uint8_t rate = 0;    // percent
    uint8_t tail[9] = {};
};
static_assert(sizeof(EncounterAreaRow) == 16);

class WalkEncounter final : public Singleton<WalkEncounter>
{
    ZORVO_CLASS(WalkEncounter, Singleton<WalkEncounter>)

    static constexpr float kWarmUpLimit = 4.0f;
    static constexpr float kStep = 0.1f;

    float stepAccumulator = 0.0f;
    float warmUp = 0.0f; // a new tracker warms up as after an encounter
    EncounterAreaRow lastArea;

    // The area row of the map cell at (x, z) of a scene; a cell without an area gives zeros.
    using AreaLookup = std::function<EncounterAreaRow(uint16_t sceneId, float x, float z)>;
    static void SetAreaLookup(AreaLookup lookup) { s_Lookup = std::move(lookup); }
    // Whether encounters are held back now (the player's encounter block, a running battle
    // effect sequence, a running battle).
    using Gate = std::function<bool()>;
    static void SetBlockedGate(Gate gate) { s_Blocked = std::move(gate); }
    static void SetBattleRunningGate(Gate gate) { s_BattleRunning = std::move(gate); }
    static bool HasBlockedGate() { return s_Blocked.Installed(); }
    static bool HasBattleRunningGate() { return s_BattleRunning.Installed(); }

    EncounterAreaRow GetAreaRow(uint16_t sceneId, float x, float z) const;
    // The check of one move of the player to (x, z). Returns true when an encounter started.
    bool OnPlayerMoved(float x, float z);
    // Asks the server for the encounter battle (2, 22), unless a battle runs already.
    void StartEncounter();

    static constexpr const char* kLogEncounter = "walk: encounter";
    static constexpr const char* kLogNone = "walk: no encounter";

private:
    static inline Hook<EncounterAreaRow(uint16_t sceneId, float x, float z)> s_Lookup{"WalkEncounter", "AreaLookup"};
    static inline Hook<bool()> s_Blocked{"WalkEncounter", "BlockedGate"};
    static inline Hook<bool()> s_BattleRunning{"WalkEncounter", "BattleRunningGate"};
};
} // namespace Game
