#pragma once
// The battle tests' fixture: the engine started, the battle's tables filled from small rows the
// tests describe, the digit table set to a chosen sequence, and units placed on the manager's
// formation places with plain game objects as their models.

#include "Game/Battle/BattleRecords.h"
#include "Tests/Support/GameBattle/RecordingBattleWindow.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace Game
{
class BattleUnit;
}

namespace BattleTest
{
struct Action
{
    uint16_t id = 0;
    uint8_t kind = 1;
    uint8_t group = 9;     // candidate group
    uint8_t rule = 0;      // choice rule
    uint8_t area = 0;      // area kind
    uint8_t modes = 0xFF;  // mode mask
    uint8_t assist = 0;    // assist chance
    uint8_t accuracy = 255;
    uint16_t cost = 0;
    uint8_t cooldown = 0;
    uint8_t damageType = 0;
    uint16_t effects = 0;  // effect list id
    uint16_t flags = 0;    // 1: may be guarded, 2: allows reactions, 4: passive
    uint8_t byte21 = 0;
};

struct EffectList
{
    uint16_t id = 0;
    std::vector<Game::BattleManData> entries;
};

Game::BattleManData Entry(uint8_t kind, uint16_t v1 = 0, uint16_t v2 = 0, uint16_t v3 = 0, uint16_t v4 = 0, uint16_t v5 = 0);
Game::StatusDefinition StatusRow(uint16_t id, uint8_t slotIndex, uint16_t duration, uint16_t effectList, uint8_t stackMode = 1,
                              uint8_t replaceMode = 1, uint16_t flags = 0, uint8_t level = 0);

// Replaces the battle tables with these rows (missing ones empty).
void FillActions(std::initializer_list<Action> actions);
void FillEffects(std::initializer_list<EffectList> lists);
void FillStatuses(std::initializer_list<Game::StatusDefinition> statuses);
// The level table of one row, level 5 from 276200 experience; the effect table of one row, effect
// 900 (the monsters' place marker) shown as 77.
void FillLevelFive();
void FillMarkerEffect();
// Row 1 starts with these digits (the rest 0); the player's state points at its first digit.
void SetDigits(std::initializer_list<uint8_t> digits);
// Row 1 holds the digits 0-99 in order: a draw below 100 gives the cursor; the state starts at c.
void SetCountingDigits(uint8_t cursor);

// Starts the engine and gives every test a fresh manager, flow and tables.
class Fixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A unit on a place: present (with a model), the record's side and slot, unit id 1, hit points.
Game::BattleUnit& Place(uint8_t side, uint8_t slot, uint32_t maxHp = 1000, uint32_t hp = 0);
// The attribute of a kind (6-26) on the unit's record.
void SetAttr(Game::BattleUnit& unit, int32_t kind, uint32_t value);
Game::ActionChoice Choice(uint16_t actionId, uint16_t level = 1);
} // namespace BattleTest
