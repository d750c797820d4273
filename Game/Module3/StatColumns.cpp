#include "Game/Module3/StatColumns.h"

namespace Game
{
namespace
{
constexpr int32_t kStatColumnsRatioKind = 29;
} // namespace

std::vector<StatColumnEntry> StatColumns::Collect(const EquipRecord& record, const ItemRow& row, bool withSpecial)
{
    std::vector<StatColumnEntry> entries;
    const int32_t kinds = row.mainAttrs ? row.mainAttrs->GetLength() : 0;
    for (int32_t i = 0; record.mainValues && i < record.mainValues->GetLength(); ++i)
    {
        const uint16_t v = (*record.mainValues)[i];
        if (v != 0)
            entries.push_back({StatColumnEntry::kRecordValue, i < kinds ? (*row.mainAttrs)[i].attr : uint8_t(0), v});
    }
    if (row.extraAttrs)
        for (const AttrValue& fixed : *row.extraAttrs)
            if (fixed.attr != 0)
                entries.push_back({StatColumnEntry::kFixed, fixed.attr, fixed.value});
    if (withSpecial && row.rating.value != 0)
        entries.push_back({StatColumnEntry::kSpecial, row.rating.attr, row.rating.value});
    return entries;
}

System::Ref<System::String> StatColumns::FormatPlainText(float value) { return System::String::Format(u"{0}", value); }

System::Ref<System::String> StatColumns::FormatValueText(uint8_t kind, float value)
{
    return kind < kStatColumnsRatioKind ? FormatPlainText(value) : System::String::Format(u"{0}%", value);
}

System::Ref<System::String> StatColumns::FormatGainText(uint8_t kind, float value)
{
    return kind < kStatColumnsRatioKind ? FormatPlainText(value) : System::String::Format(u"+{0}%", value);
}

System::Ref<System::String> StatColumns::PlainFloatText(float value) { return System::String::Format(u"{0}", value); }
} // namespace Game
