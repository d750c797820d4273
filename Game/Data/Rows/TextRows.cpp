#include "Game/Data/Rows/TextRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableRecordSize<TextRow>() == 6);
static_assert(TableRecordSize<EnumTextRow>() == 5 && TableFieldOffset<EnumTextRow>("baseTextId") == 1);
static_assert(TableRecordSize<ServerRow>() == 7 && TableFieldOffset<ServerRow>("name") == 3);
static_assert(TableRecordSize<RolePictureRow>() == 4 && TableFieldOffset<RolePictureRow>("roleId") == 2);
static_assert(TableRecordSize<TextPage>() == 32 && TableFieldOffset<TextPage>("textIds") == 4);
static_assert(TableRecordSize<PagedTextRow>() == 964);
static_assert(TableRecordSize<IdBytesRow>() == 8 && TableFieldOffset<IdBytesRow>("value5") == 6);
static_assert(TableRecordSize<IdPoint>() == 12);
static_assert(TableRecordSize<IdPointsRow>() == 47 && TableFieldOffset<IdPointsRow>("points") == 9 &&
              TableFieldOffset<IdPointsRow>("value4") == 45);

GAME_DEFINE_RECORD(TextRow, "", "TextRow", GAME_TEXT_ROW_FIELDS)
GAME_DEFINE_RECORD(EnumTextRow, "", "EnumTextRow", GAME_ENUM_TEXT_ROW_FIELDS)
GAME_DEFINE_RECORD(ServerRow, "", "ServerRow", GAME_SERVER_ROW_FIELDS)
GAME_DEFINE_RECORD(RolePictureRow, "", "RolePictureRow", GAME_ROLE_PICTURE_ROW_FIELDS)
GAME_DEFINE_RECORD(TextPage, "", "TextPage", GAME_TEXT_PAGE_FIELDS)
GAME_DEFINE_RECORD(PagedTextRow, "", "PagedTextRow", GAME_PAGED_TEXT_ROW_FIELDS)
GAME_DEFINE_RECORD(IdBytesRow, "", "IdBytesRow", GAME_ID_BYTES_ROW_FIELDS)
GAME_DEFINE_RECORD(IdPoint, "", "IdPoint", GAME_ID_POINT_FIELDS)
GAME_DEFINE_RECORD(IdPointsRow, "", "IdPointsRow", GAME_ID_POINTS_ROW_FIELDS)
} // namespace Game
