#pragma once
// Rows of the text, server and small lookup tables.

#include "Game/Records/Record.h"
#include "Platform/Managed/Dictionary.h"

namespace Game
{
// The text table (zlib-compressed block).
#define GAME_TEXT_ROW_FIELDS(F)                                                                  \
    F(uint32_t, id, Public)                                                                      \
    F(System::Ref<System::String>, text, Public)
GAME_DECLARE_RECORD(TextRow, GAME_TEXT_ROW_FIELDS);

// The text id of value 0 of an enumeration family.
#define GAME_ENUM_TEXT_ROW_FIELDS(F)                                                             \
    F(uint8_t, family, Public)                                                                   \
    F(uint32_t, baseTextId, Public)
GAME_DECLARE_RECORD(EnumTextRow, GAME_ENUM_TEXT_ROW_FIELDS);
using MappedTextRow = EnumTextRow;

// The game server list.
#define GAME_SERVER_ROW_FIELDS(F)                                                                \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, state, Public)                                                                    \
    F(System::Ref<System::String>, name, Public)                                                 \
    F(System::Ref<System::String>, host, Public)
GAME_DECLARE_RECORD(ServerRow, GAME_SERVER_ROW_FIELDS);
using LoginListRow = ServerRow;

// The downloaded text list: a key, a flag (the first row's goes to the settings) and a text.
#define GAME_TEXT_LIST_ROW_FIELDS(F)                                                             \
    F(uint8_t, key, Public)                                                                      \
    F(uint8_t, flag, Public)                                                                     \
    F(System::Ref<System::String>, text, Public)
GAME_DECLARE_RECORD(TextListRow, GAME_TEXT_LIST_ROW_FIELDS);
using ByteTextRow = TextListRow;

// A row of the packaged text table kept by id: an id, a name and a lookup map of texts. JSON:
// {"id": 1, "name": "...", "values": {"key": "text", ...}} (numbers in the map are kept as their
// JSON text).
using LookupMap = System::Dictionary<System::Ref<System::String>, System::Ref<System::String>>;
#define GAME_ID_MAP_ROW_FIELDS(F)                                                                \
    F(int32_t, id, Public)                                                                       \
    F(System::Ref<System::String>, name, Public)                                                 \
    F(System::Ref<LookupMap>, values, Public)
struct IdMapRow
{
    ZORVO_VALUE_TYPE(IdMapRow)
    ZORVO_DECLARE_FIELDS(GAME_ID_MAP_ROW_FIELDS)

    // The rows of a JSON text (null for the JSON text `null`); FormatException, OverflowException
    // as the other text tables.
    static System::Ref<System::Array<IdMapRow>> ReadTable(const uint8_t* bytes, size_t length);
};
using ActorRow = IdMapRow;

// A picture of the start-up loading screen with the role it shows.
#define GAME_ROLE_PICTURE_ROW_FIELDS(F)                                                          \
    F(uint8_t, id, Public)                                                                       \
    F(uint8_t, pictureNumber, Public)                                                            \
    F(uint16_t, roleId, Public)
GAME_DECLARE_RECORD(RolePictureRow, GAME_ROLE_PICTURE_ROW_FIELDS);
using WaitWindowRow = RolePictureRow;

#define GAME_TEXT_PAGE_FIELDS(F)                                                                 \
    F(uint8_t, value1, Public)                                                                   \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(System::Ref<System::Array<uint32_t>>, textIds, Public | FixedSize(7))
GAME_DECLARE_RECORD(TextPage, GAME_TEXT_PAGE_FIELDS);

// Pages of texts of a module-6 window (zlib-compressed block).
#define GAME_PAGED_TEXT_ROW_FIELDS(F)                                                            \
    F(uint32_t, id, Public)                                                                      \
    F(System::Ref<System::Array<TextPage>>, pages, Public | FixedSize(30))
struct PagedTextRow
{
    GAME_RECORD(PagedTextRow, GAME_PAGED_TEXT_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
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
GAME_DECLARE_RECORD(IdBytesRow, GAME_ID_BYTES_ROW_FIELDS);
using HomeSpawnRow = IdBytesRow;

#define GAME_ID_POINT_FIELDS(F)                                                                  \
    F(int32_t, x, Public)                                                                        \
    F(int32_t, y, Public)                                                                        \
    F(int32_t, z, Public)
GAME_DECLARE_RECORD(IdPoint, GAME_ID_POINT_FIELDS);

#define GAME_ID_POINTS_ROW_FIELDS(F)                                                             \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, value1, Public)                                                                  \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, value3, Public)                                                                   \
    F(System::Ref<System::Array<IdPoint>>, points, Public | FixedSize(3))                       \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)
GAME_DECLARE_RECORD(IdPointsRow, GAME_ID_POINTS_ROW_FIELDS);
using HomeObjectRow = IdPointsRow;
} // namespace Game
