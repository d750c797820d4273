#include "Game/Data/Rows/MapRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableLayoutIs<MapRow>(40, {{"nameTextId", 2}, {"mapType", 6}, {"value4", 7}, {"value5", 8},
              {"returnSceneId", 9}, {"value7", 11}, {"kind", 13}, {"value9", 14}, {"value10", 30}, {"value11", 32},
              {"settingsId", 34}, {"value13", 36}, {"value14", 38}}));
static_assert(TableLayoutIs<MapSettingsRow>(21, {{"value2", 4}, {"value3", 6}, {"value4", 8}, {"flags", 9},
              {"value6", 13}, {"value7", 14}, {"value8", 15}, {"value9", 16}, {"value10", 18}, {"value11", 20}}));
static_assert(TableLayoutIs<DestinationTableRow>(30, {{"kind", 2}, {"sceneId", 3}, {"x", 5}, {"z", 9}, {"sceneId2", 13},
              {"x2", 15}, {"z2", 19}, {"angle", 23}, {"targetType", 27}, {"targetId", 28}}));
static_assert(TableLayoutIs<RouteMatrixRow>(202, {{"values", 2}}));
static_assert(TableLayoutIs<ScenePlacementRow>(36, {{"id", 2}, {"value3", 4}, {"value4", 6}, {"value5", 7},
              {"value6", 8}, {"value7", 9}, {"pair1", 13}, {"pair2", 21}, {"value10", 29}, {"value11", 30},
              {"value12", 34}, {"value13", 35}}));
static_assert(TableLayoutIs<ListEntryHeader>(21, {{"value2", 2}, {"value3", 6}, {"kind", 10}, {"value5", 11},
              {"value6", 13}, {"value7", 14}, {"value8", 15}, {"value9", 17}, {"value10", 19}}));
static_assert(TableLayoutIs<ListEntryGroupHead>(16, {{"value2", 4}, {"value3", 8}, {"value4", 12}}));
static_assert(TableLayoutIs<ListEntryAction>(18, {{"refId", 4}, {"time1Ms", 6}, {"time2Ms", 10}, {"value5", 14},
              {"value6", 15}, {"value7", 17}}));
static_assert(TableLayoutIs<ListEntryGroup>(110, {{"actionCount", 16}, {"actions", 20}}));
static_assert(TableLayoutIs<ListEntryLink>(7, {{"value2", 2}, {"value3", 6}}));
static_assert(TableLayoutIs<ListEntryRow>(2369, {{"groupCount", 21}, {"groups", 25}, {"linkCount", 2225},
              {"links", 2229}}));
static_assert(TableLayoutIs<StageRow>(41, {{"nameTextId", 4}, {"value3", 8}, {"value4", 9}, {"value5", 10},
              {"value6", 11}, {"value7", 13}, {"value8", 15}, {"value9", 17}, {"value10", 19}, {"value11", 21},
              {"value12", 22}, {"value13", 23}, {"flagId2", 24}, {"flagId", 26}, {"value16", 28}, {"value17", 30},
              {"value18", 34}, {"value19", 36}, {"value20", 40}}));
static_assert(TableLayoutIs<StageFlagsRow>(12, {{"flag1", 4}, {"flag2", 5}, {"value4", 6}, {"value5", 7},
              {"value6", 11}}));
static_assert(TableLayoutIs<StageValueRow>(16, {{"valuesA", 4}, {"valuesB", 10}}));

GAME_DEFINE_RECORD(MapRow, "", "MapRow", GAME_MAP_ROW_FIELDS)
GAME_DEFINE_RECORD(MapSettingsRow, "", "MapSettingsRow", GAME_MAP_SETTINGS_ROW_FIELDS)
GAME_DEFINE_RECORD(DestinationTableRow, "", "DestinationTableRow", GAME_DESTINATION_TABLE_ROW_FIELDS)
GAME_DEFINE_RECORD(RouteMatrixRow, "", "RouteMatrixRow", GAME_ROUTE_MATRIX_ROW_FIELDS)
GAME_DEFINE_RECORD(ScenePlacementRow, "", "ScenePlacementRow", GAME_SCENE_PLACEMENT_ROW_FIELDS)
GAME_DEFINE_RECORD(ListEntryHeader, "", "ListEntryHeader", GAME_LIST_ENTRY_HEADER_FIELDS)
GAME_DEFINE_RECORD(ListEntryGroupHead, "", "ListEntryGroupHead", GAME_LIST_ENTRY_GROUP_HEAD_FIELDS)
GAME_DEFINE_RECORD(ListEntryAction, "", "ListEntryAction", GAME_LIST_ENTRY_ACTION_FIELDS)
GAME_DEFINE_RECORD(ListEntryGroup, "", "ListEntryGroup", GAME_LIST_ENTRY_GROUP_FIELDS)
GAME_DEFINE_RECORD(ListEntryLink, "", "ListEntryLink", GAME_LIST_ENTRY_LINK_FIELDS)
GAME_DEFINE_RECORD(ListEntryRow, "", "ListEntryRow", GAME_LIST_ENTRY_ROW_FIELDS)
GAME_DEFINE_RECORD(StageRow, "", "StageRow", GAME_STAGE_ROW_FIELDS)
GAME_DEFINE_RECORD(StageFlagsRow, "", "StageFlagsRow", GAME_STAGE_FLAGS_ROW_FIELDS)
GAME_DEFINE_RECORD(StageValueRow, "", "StageValueRow", GAME_STAGE_VALUE_ROW_FIELDS)
} // namespace Game
