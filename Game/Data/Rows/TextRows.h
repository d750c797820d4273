#pragma once
// Rows of the text, server and small lookup tables.

#include "Game/Records/Record.h"

namespace Game
{
// The text table (zlib-compressed block).
#define GAME_TEXT_ROW_FIELDS(F)                                                                  \
    F(uint32_t, id, Public)                                                                      \
    F(System::Ref<System::String>, text, Public)
struct TextRow
{
    GAME_RECORD(TextRow, GAME_TEXT_ROW_FIELDS)
};

// The text id of value 0 of an enumeration family.
#define GAME_ENUM_TEXT_ROW_FIELDS(F)                                                             \
    F(uint8_t, family, Public)                                                                   \
    F(uint32_t, baseTextId, Public)
struct EnumTextRow
{
    GAME_RECORD(EnumTextRow, GAME_ENUM_TEXT_ROW_FIELDS)
};
using MappedTextRow = EnumTextRow;

// The game server list.
#define GAME_SERVER_ROW_FIELDS(F)                                                                \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, state, Public)                                                                    \
    F(System::Ref<System::String>, name, Public)                                                 \
    F(System::Ref<System::String>, host, Public)
struct ServerRow
{
    GAME_RECORD(ServerRow, GAME_SERVER_ROW_FIELDS)
};
using LoginListRow = ServerRow;

// A picture of the start-up loading screen with the role it shows.
#define GAME_ROLE_PICTURE_ROW_FIELDS(F)                                                          \
    F(uint8_t, id, Public)                                                                       \
    F(uint8_t, pictureNumber, Public)                                                            \
    F(uint16_t, roleId, Public)
struct RolePictureRow
{
    GAME_RECORD(RolePictureRow, GAME_ROLE_PICTURE_ROW_FIELDS)
};
using WaitWindowRow = RolePictureRow;

#define GAME_TEXT_PAGE_FIELDS(F)                                                                 \
    F(uint8_t, value1, Public)                                                                   \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(System::Ref<System::Array<uint32_t>>, textIds, Public | FixedSize(7))
struct TextPage
{
    GAME_RECORD(TextPage, GAME_TEXT_PAGE_FIELDS)
};

// Pages of texts of a module-6 window (zlib-compressed block).
#define GAME_PAGED_TEXT_ROW_FIELDS(F)                                                            \
    F(uint32_t, id, Public)                                                                      \
    F(System::Ref<System::Array<TextPage>>, pages, Public | FixedSize(30))
struct PagedTextRow
{
    GAME_RECORD(PagedTextRow, GAME_PAGED_TEXT_ROW_FIELDS)
};
using ScenePickRow = PagedTextRow;

// Tables of the current map.
#define GAME_ID_BYTES_ROW_FIELDS(F)                                                              \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value1, Public)                                                                   \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint16_t, value5, Public)
struct IdBytesRow
{
    GAME_RECORD(IdBytesRow, GAME_ID_BYTES_ROW_FIELDS)
};
using HomeSpawnRow = IdBytesRow;

#define GAME_ID_POINT_FIELDS(F)                                                                  \
    F(int32_t, x, Public)                                                                        \
    F(int32_t, y, Public)                                                                        \
    F(int32_t, z, Public)
struct IdPoint
{
    GAME_RECORD(IdPoint, GAME_ID_POINT_FIELDS)
};

#define GAME_ID_POINTS_ROW_FIELDS(F)                                                             \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, value1, Public)                                                                  \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, value3, Public)                                                                   \
    F(System::Ref<System::Array<IdPoint>>, points, Public | FixedSize(3))                       \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)
struct IdPointsRow
{
    GAME_RECORD(IdPointsRow, GAME_ID_POINTS_ROW_FIELDS)
};
using HomeObjectRow = IdPointsRow;
} // namespace Game
