#include "Game/Data/Rows/MapRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableRecordSize<MapRow>() == 40 &&
              TableFieldOffset<MapRow>("nameTextId") == 2 &&
              TableFieldOffset<MapRow>("mapType") == 6 &&
              TableFieldOffset<MapRow>("value4") == 7);
static_assert(TableFieldOffset<MapRow>("value5") == 8 &&
              TableFieldOffset<MapRow>("returnSceneId") == 9 &&
              TableFieldOffset<MapRow>("value7") == 11 &&
              TableFieldOffset<MapRow>("kind") == 13);
static_assert(TableFieldOffset<MapRow>("value9") == 14 &&
              TableFieldOffset<MapRow>("value10") == 30 &&
              TableFieldOffset<MapRow>("value11") == 32 &&
              TableFieldOffset<MapRow>("settingsId") == 34);
static_assert(TableFieldOffset<MapRow>("value13") == 36 &&
              TableFieldOffset<MapRow>("value14") == 38);
static_assert(TableRecordSize<MapSettingsRow>() == 21 &&
              TableFieldOffset<MapSettingsRow>("value2") == 4 &&
              TableFieldOffset<MapSettingsRow>("value3") == 6 &&
              TableFieldOffset<MapSettingsRow>("value4") == 8);
static_assert(TableFieldOffset<MapSettingsRow>("flags") == 9 &&
              TableFieldOffset<MapSettingsRow>("value6") == 13 &&
              TableFieldOffset<MapSettingsRow>("value7") == 14 &&
              TableFieldOffset<MapSettingsRow>("value8") == 15);
static_assert(TableFieldOffset<MapSettingsRow>("value9") == 16 &&
              TableFieldOffset<MapSettingsRow>("value10") == 18 &&
              TableFieldOffset<MapSettingsRow>("value11") == 20);
static_assert(TableRecordSize<DestinationTableRow>() == 30 &&
              TableFieldOffset<DestinationTableRow>("kind") == 2 &&
              TableFieldOffset<DestinationTableRow>("sceneId") == 3 &&
              TableFieldOffset<DestinationTableRow>("x") == 5);
static_assert(TableFieldOffset<DestinationTableRow>("z") == 9 &&
              TableFieldOffset<DestinationTableRow>("sceneId2") == 13 &&
              TableFieldOffset<DestinationTableRow>("x2") == 15 &&
              TableFieldOffset<DestinationTableRow>("z2") == 19);
static_assert(TableFieldOffset<DestinationTableRow>("angle") == 23 &&
              TableFieldOffset<DestinationTableRow>("targetType") == 27 &&
              TableFieldOffset<DestinationTableRow>("targetId") == 28);
static_assert(TableRecordSize<RouteMatrixRow>() == 202 &&
              TableFieldOffset<RouteMatrixRow>("values") == 2);
static_assert(TableRecordSize<ScenePlacementRow>() == 36 &&
              TableFieldOffset<ScenePlacementRow>("id") == 2 &&
              TableFieldOffset<ScenePlacementRow>("value3") == 4 &&
              TableFieldOffset<ScenePlacementRow>("value4") == 6);
static_assert(TableFieldOffset<ScenePlacementRow>("value5") == 7 &&
              TableFieldOffset<ScenePlacementRow>("value6") == 8 &&
              TableFieldOffset<ScenePlacementRow>("value7") == 9 &&
              TableFieldOffset<ScenePlacementRow>("pair1") == 13);
static_assert(TableFieldOffset<ScenePlacementRow>("pair2") == 21 &&
              TableFieldOffset<ScenePlacementRow>("value10") == 29 &&
              TableFieldOffset<ScenePlacementRow>("value11") == 30 &&
              TableFieldOffset<ScenePlacementRow>("value12") == 34);
static_assert(TableFieldOffset<ScenePlacementRow>("value13") == 35);
static_assert(TableRecordSize<ListEntryHeader>() == 21 &&
              TableFieldOffset<ListEntryHeader>("value2") == 2 &&
              TableFieldOffset<ListEntryHeader>("value3") == 6 &&
              TableFieldOffset<ListEntryHeader>("kind") == 10);
static_assert(TableFieldOffset<ListEntryHeader>("value5") == 11 &&
              TableFieldOffset<ListEntryHeader>("value6") == 13 &&
              TableFieldOffset<ListEntryHeader>("value7") == 14 &&
              TableFieldOffset<ListEntryHeader>("value8") == 15);
static_assert(TableFieldOffset<ListEntryHeader>("value9") == 17 &&
              TableFieldOffset<ListEntryHeader>("value10") == 19);
static_assert(TableRecordSize<ListEntryGroupHead>() == 16 &&
              TableFieldOffset<ListEntryGroupHead>("value2") == 4 &&
              TableFieldOffset<ListEntryGroupHead>("value3") == 8 &&
              TableFieldOffset<ListEntryGroupHead>("value4") == 12);
static_assert(TableRecordSize<ListEntryAction>() == 18 &&
              TableFieldOffset<ListEntryAction>("refId") == 4 &&
              TableFieldOffset<ListEntryAction>("time1Ms") == 6 &&
              TableFieldOffset<ListEntryAction>("time2Ms") == 10);
static_assert(TableFieldOffset<ListEntryAction>("value5") == 14 &&
              TableFieldOffset<ListEntryAction>("value6") == 15 &&
              TableFieldOffset<ListEntryAction>("value7") == 17);
static_assert(TableRecordSize<ListEntryGroup>() == 110 &&
              TableFieldOffset<ListEntryGroup>("actionCount") == 16 &&
              TableFieldOffset<ListEntryGroup>("actions") == 20);
static_assert(TableRecordSize<ListEntryLink>() == 7 &&
              TableFieldOffset<ListEntryLink>("value2") == 2 &&
              TableFieldOffset<ListEntryLink>("value3") == 6);
static_assert(TableRecordSize<ListEntryRow>() == 2369 &&
              TableFieldOffset<ListEntryRow>("groupCount") == 21 &&
              TableFieldOffset<ListEntryRow>("groups") == 25 &&
              TableFieldOffset<ListEntryRow>("linkCount") == 2225);
static_assert(TableFieldOffset<ListEntryRow>("links") == 2229);
static_assert(TableRecordSize<StageRow>() == 41 &&
              TableFieldOffset<StageRow>("nameTextId") == 4 &&
              TableFieldOffset<StageRow>("value3") == 8 &&
              TableFieldOffset<StageRow>("value4") == 9);
static_assert(TableFieldOffset<StageRow>("value5") == 10 &&
              TableFieldOffset<StageRow>("value6") == 11 &&
              TableFieldOffset<StageRow>("value7") == 13 &&
              TableFieldOffset<StageRow>("value8") == 15);
static_assert(TableFieldOffset<StageRow>("value9") == 17 &&
              TableFieldOffset<StageRow>("value10") == 19 &&
              TableFieldOffset<StageRow>("value11") == 21 &&
              TableFieldOffset<StageRow>("value12") == 22);
static_assert(TableFieldOffset<StageRow>("value13") == 23 &&
              TableFieldOffset<StageRow>("flagId2") == 24 &&
              TableFieldOffset<StageRow>("flagId") == 26 &&
              TableFieldOffset<StageRow>("value16") == 28);
static_assert(TableFieldOffset<StageRow>("value17") == 30 &&
              TableFieldOffset<StageRow>("value18") == 34 &&
              TableFieldOffset<StageRow>("value19") == 36 &&
              TableFieldOffset<StageRow>("value20") == 40);
static_assert(TableRecordSize<StageFlagsRow>() == 12 &&
              TableFieldOffset<StageFlagsRow>("flag1") == 4 &&
              TableFieldOffset<StageFlagsRow>("flag2") == 5 &&
              TableFieldOffset<StageFlagsRow>("value4") == 6);
static_assert(TableFieldOffset<StageFlagsRow>("value5") == 7 &&
              TableFieldOffset<StageFlagsRow>("value6") == 11);
static_assert(TableRecordSize<StageValueRow>() == 16 &&
              TableFieldOffset<StageValueRow>("valuesA") == 4 &&
              TableFieldOffset<StageValueRow>("valuesB") == 10);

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
