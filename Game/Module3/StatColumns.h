#pragma once
// The stat rows of an owned equipment record as windows 32 and 133 list them: first each stat value
// of the record that is not 0 with the kind of the item row's stat entry at its index, then each
// fixed stat of the row whose kind is not 0, then (when asked) the row's special stat when its value
// is not 0; and the three formats of the values shown.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct StatColumnEntry
{
    enum Group : uint8_t
    {
        kRecordValue,
        kFixed,
        kSpecial,
    };
    Group group = kRecordValue;
    uint8_t kind = 0;
    uint16_t value = 0;
};

namespace StatColumns
{
std::vector<StatColumnEntry> Collect(const EquipRecord& record, const ItemRow& row, bool withSpecial);
// The shared one-argument format (stat kinds below 29), the value format and the gain format of
// stat kinds 29 and above.
System::Ref<System::String> FormatPlainText(float value);
System::Ref<System::String> FormatValueText(uint8_t kind, float value);
System::Ref<System::String> FormatGainText(uint8_t kind, float value);
// The plain float text of an unscaled value (general format).
System::Ref<System::String> PlainFloatText(float value);
} // namespace StatColumns
} // namespace Game
