#pragma once
// The records of the player-group feature: a group of the list or of a search, the player's own
// group, a member, an applicant and a line of the event log. Records are copied in and out of the
// controller by value; a key of 0 marks an empty record.

#include "Game/Records/Record.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>

namespace Game
{
#define GAME_GROUP_BRIEF_FIELDS(F)                                                               \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::String>, name, Public)                                                 \
    F(int32_t, number1, Public)                                                                  \
    F(uint8_t, flag, Public)                                                                     \
    F(int32_t, number2, Public)                                                                  \
    F(int32_t, number3, Public)                                                                  \
    F(System::Ref<System::String>, leaderName, Public)                                           \
    F(uint16_t, joinLevel, Public)                                                               \
    F(uint8_t, applied, Public)
// A group of the group list and of a search result; applied 1: the player's application is pending.
GAME_DECLARE_RECORD(GroupBrief, GAME_GROUP_BRIEF_FIELDS);

#define GAME_GROUP_INFO_FIELDS(F)                                                                \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, leaderId, Public)                                                                \
    F(System::Ref<System::String>, name, Public)                                                 \
    F(uint8_t, side, Public)                                                                     \
    F(int32_t, level, Public)                                                                    \
    F(int32_t, memberCount, Public)                                                              \
    F(uint32_t, exp, Public)                                                                     \
    F(uint32_t, amount, Public)                                                                  \
    F(System::Ref<System::String>, notice, Public)                                               \
    F(uint8_t, extraA, Public)                                                                   \
    F(uint8_t, extraB, Public)                                                                   \
    F(uint8_t, extraC, Public)                                                                   \
    F(uint8_t, extraD, Public)                                                                   \
    F(uint32_t, expMax, Public)                                                                  \
    F(uint8_t, count1, Public)                                                                   \
    F(uint8_t, limit1, Public)                                                                   \
    F(uint8_t, count2, Public)                                                                   \
    F(uint8_t, limit2, Public)                                                                   \
    F(uint8_t, count3, Public)                                                                   \
    F(uint8_t, limit3, Public)                                                                   \
    F(uint8_t, joinMode, Public)                                                                 \
    F(uint8_t, joinLevelIndex, Public)                                                           \
    F(System::Ref<System::Array<uint16_t>>, levelOptions, Public)                                \
    F(System::Ref<System::Array<uint8_t>>, permissions, Public)                                  \
    F(System::Ref<System::Array<uint8_t>>, editMask, Public)
// The player's own group. The permission matrix and its edit mask are 3 ranks x 9 permissions,
// row by row (rank 1 first); both are absent until the group's settings arrive.
struct GroupInfo
{
    GAME_RECORD(GroupInfo, GAME_GROUP_INFO_FIELDS)
    static constexpr int32_t kRankRows = 3;
    static constexpr int32_t kPermissionColumns = 9;
    static constexpr int32_t kMatrixSize = kRankRows * kPermissionColumns;
};

#define GAME_GROUP_MEMBER_FIELDS(F)                                                              \
    F(int32_t, head, Public)                                                                     \
    F(uint32_t, playerId, Public)                                                                \
    F(System::Ref<System::String>, name, Public)                                                 \
    F(uint8_t, rank, Public)                                                                     \
    F(uint16_t, level, Public)                                                                   \
    F(uint8_t, value20, Public)                                                                  \
    F(uint32_t, value24, Public)                                                                 \
    F(uint32_t, value28, Public)                                                                 \
    F(uint32_t, value32, Public)                                                                 \
    F(uint32_t, value36, Public)                                                                 \
    F(System::Boolean, online, Public)                                                           \
    F(uint8_t, value41, Public)                                                                  \
    F(System::DateTime, lastTime, Public)                                                        \
    F(uint16_t, mapId, Public)                                                                   \
    F(uint8_t, mapNumber, Public)                                                                \
    F(System::Ref<System::String>, place, Public)                                                \
    F(uint8_t, value80, Public)
// A member of the own group: rank 0 is the leader; every rank other than 0, 1 and 2 counts as 3.
GAME_DECLARE_RECORD(GroupMember, GAME_GROUP_MEMBER_FIELDS);

#define GAME_GROUP_APPLICANT_FIELDS(F)                                                           \
    F(uint32_t, playerId, Public)                                                                \
    F(System::Ref<System::String>, name, Public)                                                 \
    F(uint16_t, level, Public)                                                                   \
    F(uint8_t, value18, Public)                                                                  \
    F(System::Ref<System::String>, note, Public)
// A player who applied to join the own group.
GAME_DECLARE_RECORD(GroupApplicant, GAME_GROUP_APPLICANT_FIELDS);

#define GAME_GROUP_LOG_LINE_FIELDS(F)                                                            \
    F(System::Ref<System::String>, text, Public)                                                 \
    F(System::DateTime, time, Public)
// A finished line of the group's event log.
GAME_DECLARE_RECORD(GroupLogLine, GAME_GROUP_LOG_LINE_FIELDS);
} // namespace Game
