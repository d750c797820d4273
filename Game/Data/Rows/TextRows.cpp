#include "Game/Data/Rows/TextRows.h"

#include "Game/Data/Tables/JsonRows.h"
#include "Game/Data/Tables/TableFormat.h"
#include "Game/Foundation/GameClasses.h"

#include <limits>

namespace Game
{
static_assert(TableLayoutIs<TextRow>(6));
static_assert(TableLayoutIs<EnumTextRow>(5, {{"baseTextId", 1}}));
static_assert(TableLayoutIs<ServerRow>(7, {{"name", 3}}));
static_assert(TableLayoutIs<RolePictureRow>(4, {{"roleId", 2}}));
static_assert(TableLayoutIs<TextPage>(32, {{"textIds", 4}}));
static_assert(TableLayoutIs<PagedTextRow>(964));
static_assert(TableLayoutIs<IdBytesRow>(8, {{"value5", 6}}));
static_assert(TableLayoutIs<IdPoint>(12));
static_assert(TableLayoutIs<IdPointsRow>(47, {{"points", 9}, {"value4", 45}}));

GAME_DEFINE_RECORD(TextRow, "", "TextRow", GAME_TEXT_ROW_FIELDS)
GAME_DEFINE_RECORD(EnumTextRow, "", "EnumTextRow", GAME_ENUM_TEXT_ROW_FIELDS)
GAME_DEFINE_RECORD(ServerRow, "", "ServerRow", GAME_SERVER_ROW_FIELDS)
GAME_DEFINE_RECORD(RolePictureRow, "", "RolePictureRow", GAME_ROLE_PICTURE_ROW_FIELDS)
GAME_DEFINE_RECORD(TextPage, "", "TextPage", GAME_TEXT_PAGE_FIELDS)
GAME_DEFINE_RECORD(PagedTextRow, "", "PagedTextRow", GAME_PAGED_TEXT_ROW_FIELDS)
GAME_DEFINE_RECORD(IdBytesRow, "", "IdBytesRow", GAME_ID_BYTES_ROW_FIELDS)
GAME_DEFINE_RECORD(IdPoint, "", "IdPoint", GAME_ID_POINT_FIELDS)
GAME_DEFINE_RECORD(IdPointsRow, "", "IdPointsRow", GAME_ID_POINTS_ROW_FIELDS)
GAME_DEFINE_RECORD(TextListRow, "", "TextListRow", GAME_TEXT_LIST_ROW_FIELDS)

GAME_DEFINE_VALUE_TYPE(IdMapRow)
{
    ZORVO_FIELDS(GAME_ID_MAP_ROW_FIELDS)
}

System::Ref<System::Array<IdMapRow>> IdMapRow::ReadTable(const uint8_t* bytes, size_t length)
{
    JsonDocument document(bytes, length);
    const JsonNode root = document.Root();
    if (root.IsNull())
        return nullptr;
    const int32_t count = root.Length();
    System::Ref<System::Array<IdMapRow>> rows = System::Array<IdMapRow>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const JsonNode node = root.At(i);
        node.RequireObject();
        IdMapRow& row = rows->Data()[i];
        row.name = System::String::Empty();
        row.values = LookupMap::New();
        JsonNode member;
        if (node.Member("id", member))
            row.id = static_cast<int32_t>(member.Integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        if (node.Member("name", member))
            row.name = member.Text();
        if (node.Member("values", member) && !member.IsNull())
        {
            const int32_t n = member.MemberCount();
            for (int32_t k = 0; k < n; ++k)
            {
                System::Ref<System::String> key = System::String::New(member.MemberName(k));
                if (!row.values->ContainsKey(key))
                    row.values->Add(key, member.MemberAt(k).ScalarText());
            }
        }
    }
    return rows;
}
} // namespace Game
