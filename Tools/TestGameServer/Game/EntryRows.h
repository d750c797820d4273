#pragma once
// The content's feature rows (Win79Row) of the module-15 entries, as the sign-in calendar and the
// day-task event read them: a row by its entry (its groupValue) and an element of one of its arrays;
// and the rules' open timed entries the timed entries and the day-task event share.

#include "Tools/TestGameServer/Game/GameContent.h"

namespace Tools::Game
{
inline const Json* EntryFeatureRow(const GameContent& content, int64_t entry)
{
    for (const Json& row : content.Rows("Win79Row"))
        if (GameContent::Int(row, "groupValue") == entry)
            return &row;
    return nullptr;
}

// The rules' open timed entry (timedEntries/open) of an entry; none when the entry is not open.
inline const Json* OpenTimedEntry(const GameContent& content, int64_t entry)
{
    const Json& open = content.Rule("timedEntries/open");
    if (!open.is_array())
        return nullptr;
    for (const Json& e : open)
        if (e.is_object() && GameContent::Int(e, "entry") == entry)
            return &e;
    return nullptr;
}

// The element i of the row's array field; 0 where there is none.
inline int64_t RowArrayAt(const Json* row, const char* field, size_t i)
{
    if (!row || !row->contains(field) || !(*row)[field].is_array() || i >= (*row)[field].size())
        return 0;
    const Json& v = (*row)[field][i];
    return v.is_number_integer() ? v.get<int64_t>() : 0;
}
} // namespace Tools::Game
