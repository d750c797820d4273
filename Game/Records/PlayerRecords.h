#pragma once
// Records of the player's own state and of other players that the login and account messages
// carry: the account profile, its tier, a counter entry and the brief of another player.

#include "Game/Records/Record.h"

namespace Game
{
// Tier and tier points (8 bytes in memory, 5 on the wire).
#define GAME_TIER_VALUE_FIELDS(F)                                                                \
    F(uint8_t, Tier, Public)                                                                     \
    F(uint32_t, TierPoints, Public)

GAME_DECLARE_RECORD(TierValue, GAME_TIER_VALUE_FIELDS);

// The player's account profile, read whole from the login reply (1,71).
#define GAME_PLAYER_PROFILE_FIELDS(F)                                                            \
    F(uint32_t, PlayerId, Public)                                                                \
    F(uint8_t, PlayerValue, Public)                                                              \
    F(System::Ref<System::String>, Name, Public | FixedSize(16))                                 \
    F(uint8_t, Gender, Public)                                                                   \
    F(uint8_t, Category, Public)                                                                 \
    F(uint32_t, Currency1, Public)                                                               \
    F(uint32_t, Currency2, Public)                                                               \
    F(uint32_t, Currency3, Public)                                                               \
    F(uint32_t, Amount20, Public)                                                                \
    F(uint32_t, Currency4, Public)                                                               \
    F(TierValue, Tier, Public)                                                                   \
    F(uint32_t, Amount14, Public)                                                                \
    F(uint8_t, Amount15, Public)                                                                 \
    F(uint32_t, Amount16, Public)                                                                \
    F(uint32_t, Amount17, Public)                                                                \
    F(uint32_t, Amount18, Public)                                                                \
    F(uint32_t, Amount19, Public)                                                                \
    F(uint16_t, GroupId, Public)                                                                 \
    F(uint8_t, Side, Public)                                                                     \
    F(uint32_t, Amount21, Public)                                                                \
    F(uint32_t, Amount23, Public)                                                                \
    F(uint32_t, Amount24, Public)                                                                \
    F(uint32_t, GroupValue, Public)                                                              \
    F(uint16_t, GroupValue2, Public)                                                             \
    F(System::Ref<System::String>, Text, Public | FixedSize(64))                                 \
    F(System::Ref<System::String>, Text2, Public | FixedSize(4))

GAME_DECLARE_RECORD(PlayerProfile, GAME_PLAYER_PROFILE_FIELDS);
using AccountRecord = PlayerProfile;

// One entry of the player's id/value counter list.
#define GAME_COUNTER_ENTRY_FIELDS(F)                                                             \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, Value, Public)

GAME_DECLARE_RECORD(CounterEntry, GAME_COUNTER_ENTRY_FIELDS);

// Another player as look-ups, lists and chat carry it.
#define GAME_PLAYER_BRIEF_FIELDS(F)                                                              \
    F(int32_t, PlayerId, Public)                                                                 \
    F(System::Ref<System::String>, Name, Public | FixedSize(16))                                 \
    F(uint8_t, Value16, Public)                                                                  \
    F(uint16_t, Value18, Public)                                                                 \
    F(uint16_t, Value20, Public)                                                                 \
    F(uint16_t, Value22, Public)                                                                 \
    F(uint8_t, Value24, Public)                                                                  \
    F(uint8_t, Value25, Public)                                                                  \
    F(System::Ref<System::String>, Title, Public | FixedSize(16))                                \
    F(int32_t, Value40, Public)                                                                  \
    F(uint8_t, Value44, Public)                                                                  \
    F(uint8_t, Value45, Public)                                                                  \
    F(uint8_t, Value46, Public)                                                                  \
    F(uint16_t, Value48, Public)

GAME_DECLARE_RECORD(PlayerBrief, GAME_PLAYER_BRIEF_FIELDS);
using PlayerSummary = PlayerBrief;

static_assert(sizeof(TierValue) == 8 && TierValue::PackedSize() == 5);
static_assert(sizeof(PlayerProfile) == 112 && PlayerProfile::PackedSize() == 242);
static_assert(offsetof(PlayerProfile, Tier) == 40 && offsetof(PlayerProfile, GroupId) == 72 &&
              offsetof(PlayerProfile, Text) == 96);
static_assert(sizeof(CounterEntry) == 4 && CounterEntry::PackedSize() == 4);
static_assert(sizeof(PlayerBrief) == 56 && PlayerBrief::PackedSize() == 86);
static_assert(offsetof(PlayerBrief, Title) == 32 && offsetof(PlayerBrief, Value48) == 48);
} // namespace Game
