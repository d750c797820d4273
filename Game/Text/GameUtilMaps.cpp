// Map names and flags, random names and level-scaled reward amounts, read from the tables.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/MathLib.h"

#include <cmath>
#include <string>

namespace Game
{
using namespace System;

Ref<String> GameUtil::GetMapName(uint32_t mapId)
{
    return GameText::GetText(static_cast<int32_t>(ConfigTables::GetMapRow(static_cast<uint16_t>(mapId)).nameTextId));
}

Ref<String> GameUtil::FormatMapNameWithNumber(uint32_t mapId, uint8_t number)
{
    // The number is the map's line: it says so.
    Ref<String> name = GetMapName(mapId);
    return String::Format(kMapLineFormat, name ? name : String::Empty(), String::New(std::to_string(number)));
}

Ref<String> GameUtil::FormatMapNameWithText(uint32_t mapId, const Ref<String>& text)
{
    return FormatMapLabel(GetMapName(mapId), text);
}

bool GameUtil::MapHasFlag(uint32_t mapId, int32_t flag)
{
    const MapRow map = ConfigTables::GetMapRow(static_cast<uint16_t>(mapId));
    Ref<Dictionary<uint32_t, MapSettingsRow>> settings = ConfigTables::MapDetailRows();
    MapSettingsRow row{};
    if (!settings.Get() || !settings->TryGetValue(map.settingsId, row))
        return false; // an unknown map or setting has every flag clear
    return HasMapFlag(row.flags, flag);
}

namespace
{
Ref<String> MapsNamePart(int32_t id, Ref<String> NamePartRow::*column)
{
    const NamePartRow row = ConfigTables::GetNamePartRow(static_cast<uint16_t>(id));
    const Ref<String>& part = row.*column;
    return part.Get() ? part : String::Empty();
}
} // namespace

Ref<String> GameUtil::MakeRandomName(bool style)
{
    const int32_t n = ConfigTables::CountNamePartRows();
    Ref<Random> random = Random::New();
    // Every draw is made on every call, whichever name is returned.
    const Ref<String> family = MapsNamePart(random->Next(1, n + 1), &NamePartRow::familyName);
    Ref<String> NamePartRow::*given = style ? &NamePartRow::givenNameB : &NamePartRow::givenNameA;
    const int32_t upper = n > 1 ? n : 1;
    const Ref<String> givenA = MapsNamePart(random->Next(1, upper), given);
    const Ref<String> givenB = MapsNamePart(random->Next(1, upper), given);
    const Ref<String> first = MapsNamePart(random->Next(1, upper), &NamePartRow::pairFirst);
    const Ref<String> second = MapsNamePart(random->Next(1, upper), &NamePartRow::pairSecond);
    if (random->Next(0, 2) == 1)
        return String::Concat(first, second);
    return String::Concat(family, givenA, givenB);
}

Ref<String> GameUtil::FormatLevelScaledAmount(int32_t kind, uint32_t percent)
{
    const LevelRow row = ConfigTables::GetLevelRow(GameText::PlayerLevel());
    uint32_t base = 0;
    switch (kind)
    {
    case 11: base = row.threshold3; break;
    case 12: base = row.threshold5; break;
    case 17: base = row.threshold4; break;
    default: return String::New(std::u16string_view(kTimeExpiredText));
    }
    const float amount = std::ceil(static_cast<float>(percent) * 0.01f * static_cast<float>(base));
    return String::New(std::to_string(static_cast<int64_t>(amount)));
}
} // namespace Game
