#pragma once
// Rows of the map, destination, route, placement, list entry and stage tables.

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Records/Record.h"

namespace Game
{
// A map: name, return scene, kind and settings row.
#define GAME_MAP_ROW_FIELDS(F)                                                                   \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint8_t, mapType, Public)                                                                  \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint16_t, returnSceneId, Public)                                                           \
    F(uint16_t, value7, Public)                                                                  \
    F(uint8_t, kind, Public)                                                                     \
    F(System::Ref<System::Array<uint32_t>>, value9, Public | FixedSize(4))                       \
    F(uint16_t, value10, Public)                                                                 \
    F(uint16_t, value11, Public)                                                                 \
    F(uint16_t, settingsId, Public)                                                              \
    F(uint16_t, value13, Public)                                                                 \
    F(uint16_t, value14, Public)
struct MapRow
{
    GAME_RECORD(MapRow, GAME_MAP_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
    // A map two sides hold in turn: its kind byte (value4) is 100 or more.
    bool IsContested() const { return value4 >= 100; }
};

// Settings of a map; flags holds the map-flag values 1-32 as bits 0-31.
#define GAME_MAP_SETTINGS_ROW_FIELDS(F)                                                          \
    F(uint32_t, id, Public)                                                                      \
    F(uint16_t, value2, Public)                                                                  \
    F(uint16_t, value3, Public)                                                                  \
    F(uint8_t, value4, Public)                                                                   \
    F(uint32_t, flags, Public)                                                                   \
    F(uint8_t, value6, Public)                                                                   \
    F(uint8_t, value7, Public)                                                                   \
    F(uint8_t, value8, Public)                                                                   \
    F(uint16_t, value9, Public)                                                                  \
    F(uint16_t, value10, Public)                                                                 \
    F(uint8_t, value11, Public)
GAME_DECLARE_RECORD(MapSettingsRow, GAME_MAP_SETTINGS_ROW_FIELDS);
using MapDetailRow = MapSettingsRow;

// A walk destination as the table file holds it (positions in thousandths).
#define GAME_DESTINATION_TABLE_ROW_FIELDS(F)                                                     \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, kind, Public)                                                                     \
    F(uint16_t, sceneId, Public)                                                                 \
    F(int32_t, x, Public)                                                                        \
    F(int32_t, z, Public)                                                                        \
    F(uint16_t, sceneId2, Public)                                                                \
    F(int32_t, x2, Public)                                                                       \
    F(int32_t, z2, Public)                                                                       \
    F(int32_t, angle, Public)                                                                    \
    F(uint8_t, targetType, Public)                                                               \
    F(uint16_t, targetId, Public)
GAME_DECLARE_RECORD(DestinationTableRow, GAME_DESTINATION_TABLE_ROW_FIELDS);

// One value for each row of the table, by the other row's position in the block.
#define GAME_ROUTE_MATRIX_ROW_FIELDS(F)                                                          \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::Array<uint16_t>>, values, Public | FixedSize(100))
GAME_DECLARE_RECORD(RouteMatrixRow, GAME_ROUTE_MATRIX_ROW_FIELDS);
using DestinationRouteRow = RouteMatrixRow;

// An effect placed in the home scene (per map).
#define GAME_SCENE_PLACEMENT_ROW_FIELDS(F)                                                       \
    F(uint16_t, value1, Public)                                                                  \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, value3, Public)                                                                  \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint8_t, value6, Public)                                                                   \
    F(uint32_t, value7, Public)                                                                  \
    F(IntPair, pair1, Public)                                                                    \
    F(IntPair, pair2, Public)                                                                    \
    F(uint8_t, value10, Public)                                                                  \
    F(uint32_t, value11, Public)                                                                 \
    F(uint8_t, value12, Public)                                                                  \
    F(uint8_t, value13, Public)
struct ScenePlacementRow
{
    GAME_RECORD(ScenePlacementRow, GAME_SCENE_PLACEMENT_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using HomeSceneRow = ScenePlacementRow;

#define GAME_LIST_ENTRY_HEADER_FIELDS(F)                                                         \
    F(uint16_t, id, Public)                                                                      \
    F(int32_t, value2, Public)                                                                   \
    F(int32_t, value3, Public)                                                                   \
    F(uint8_t, kind, Public)                                                                     \
    F(uint16_t, value5, Public)                                                                  \
    F(uint8_t, value6, Public)                                                                   \
    F(uint8_t, value7, Public)                                                                   \
    F(uint16_t, value8, Public)                                                                  \
    F(uint16_t, value9, Public)                                                                  \
    F(uint16_t, value10, Public)
GAME_DECLARE_RECORD(ListEntryHeader, GAME_LIST_ENTRY_HEADER_FIELDS);

#define GAME_LIST_ENTRY_GROUP_HEAD_FIELDS(F)                                                     \
    F(uint32_t, value1, Public)                                                                  \
    F(int32_t, value2, Public)                                                                   \
    F(int32_t, value3, Public)                                                                   \
    F(int32_t, value4, Public)
GAME_DECLARE_RECORD(ListEntryGroupHead, GAME_LIST_ENTRY_GROUP_HEAD_FIELDS);

#define GAME_LIST_ENTRY_ACTION_FIELDS(F)                                                         \
    F(uint32_t, value1, Public)                                                                  \
    F(uint16_t, refId, Public)                                                                   \
    F(int32_t, time1Ms, Public)                                                                  \
    F(int32_t, time2Ms, Public)                                                                  \
    F(uint8_t, value5, Public)                                                                   \
    F(uint16_t, value6, Public)                                                                  \
    F(uint8_t, value7, Public)
GAME_DECLARE_RECORD(ListEntryAction, GAME_LIST_ENTRY_ACTION_FIELDS);

#define GAME_LIST_ENTRY_GROUP_FIELDS(F)                                                          \
    F(ListEntryGroupHead, head, Public)                                                          \
    F(int32_t, actionCount, Public)                                                              \
    F(System::Ref<System::Array<ListEntryAction>>, actions, Public | FixedSize(5))
GAME_DECLARE_RECORD(ListEntryGroup, GAME_LIST_ENTRY_GROUP_FIELDS);

#define GAME_LIST_ENTRY_LINK_FIELDS(F)                                                           \
    F(uint16_t, value1, Public)                                                                  \
    F(uint32_t, value2, Public)                                                                  \
    F(uint8_t, value3, Public)
GAME_DECLARE_RECORD(ListEntryLink, GAME_LIST_ENTRY_LINK_FIELDS);

// A list entry (zlib-compressed block): header, 20 groups of timed actions, 20 links.
#define GAME_LIST_ENTRY_ROW_FIELDS(F)                                                            \
    F(ListEntryHeader, header, Public)                                                           \
    F(int32_t, groupCount, Public)                                                               \
    F(System::Ref<System::Array<ListEntryGroup>>, groups, Public | FixedSize(20))                \
    F(int32_t, linkCount, Public)                                                                \
    F(System::Ref<System::Array<ListEntryLink>>, links, Public | FixedSize(20))
GAME_DECLARE_RECORD(ListEntryRow, GAME_LIST_ENTRY_ROW_FIELDS);
using UnitEntryRow = ListEntryRow;

// A stage; flagId (offset 26) is the requirement flag.
#define GAME_STAGE_ROW_FIELDS(F)                                                                 \
    F(uint32_t, id, Public)                                                                      \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint16_t, value6, Public)                                                                  \
    F(uint16_t, value7, Public)                                                                  \
    F(uint16_t, value8, Public)                                                                  \
    F(uint16_t, value9, Public)                                                                  \
    F(uint16_t, value10, Public)                                                                 \
    F(uint8_t, value11, Public)                                                                  \
    F(uint8_t, value12, Public)                                                                  \
    F(uint8_t, value13, Public)                                                                  \
    F(uint16_t, flagId2, Public)                                                                 \
    F(uint16_t, flagId, Public)                                                                  \
    F(uint16_t, value16, Public)                                                                 \
    F(uint32_t, value17, Public)                                                                 \
    F(uint16_t, value18, Public)                                                                 \
    F(uint32_t, value19, Public)                                                                 \
    F(uint8_t, value20, Public)
GAME_DECLARE_RECORD(StageRow, GAME_STAGE_ROW_FIELDS);

#define GAME_STAGE_FLAGS_ROW_FIELDS(F)                                                           \
    F(uint32_t, id, Public)                                                                      \
    F(uint8_t, flag1, Public)                                                                    \
    F(uint8_t, flag2, Public)                                                                    \
    F(uint8_t, value4, Public)                                                                   \
    F(uint32_t, value5, Public)                                                                  \
    F(uint8_t, value6, Public)
GAME_DECLARE_RECORD(StageFlagsRow, GAME_STAGE_FLAGS_ROW_FIELDS);
using StageIndexRow = StageFlagsRow;

#define GAME_STAGE_VALUE_ROW_FIELDS(F)                                                           \
    F(uint32_t, id, Public)                                                                      \
    F(System::Ref<System::Array<uint16_t>>, valuesA, Public | FixedSize(3))                      \
    F(System::Ref<System::Array<uint16_t>>, valuesB, Public | FixedSize(3))
GAME_DECLARE_RECORD(StageValueRow, GAME_STAGE_VALUE_ROW_FIELDS);
} // namespace Game
