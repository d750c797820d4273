#include "Game/Data/ConfigTables.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"

#include <string>

namespace Game
{
using namespace System;

int32_t GameUtil::OffsetTextIdM(int32_t n)
{
    if (n == 0)
        return 20000;
    return n <= 15 ? 26000 + n : 36214 + n;
}

Ref<String> GameUtil::OffsetTextM(int32_t n) { return n == 0 ? String::Empty() : GameText::GetText(OffsetTextIdM(n)); }

int32_t GameUtil::OffsetTextIdN(int32_t n)
{
    if (n == 0)
        return 20000;
    return n <= 15 ? 26014 + 2 * n : 36209 + n;
}

Ref<String> GameUtil::OffsetTextN(int32_t n) { return n == 0 ? String::Empty() : GameText::GetText(OffsetTextIdN(n)); }

int32_t GameUtil::OffsetTextIdO(int32_t n) { return n >= 1 && n <= 5 ? 21439 + n : 0; }

Ref<String> GameUtil::GetChannelLabel(int32_t channel)
{
    switch (channel)
    {
    case 1: return GameText::GetText(22002);
    case 2: return GameText::GetText(22003);
    case 3: return GameText::GetText(22004);
    case 4: return GameText::GetText(22006);
    case 5: return GameText::GetText(22005);
    case 6: return GameText::GetText(22007);
    case 100: return GameText::GetText(22001);
    default: return String::Empty();
    }
}

Ref<String> GameUtil::GetChannelName(int32_t channel)
{
    if (channel == 0 || channel == 100)
        return GameText::GetText(220234);
    if (channel >= 1 && channel <= 6)
        return GameText::GetText(220234 + channel);
    return String::Empty();
}

Ref<String> GameUtil::FormatKindText(int32_t kind, const Ref<String>& argument, bool alt)
{
    int32_t id = 0;
    if (kind == 0)
        id = 21303;
    else if (kind == 1)
        id = alt ? 21288 : 21630;
    else if (kind == 2)
        id = alt ? 21289 : 21631;
    else
        return String::Empty();
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
    (*args)[0] = argument ? argument : String::Empty();
    return GameText::GetText(id, args);
}

Ref<String> GameUtil::FormatOneBased(int32_t index)
{
    return String::New("No." + std::to_string(static_cast<int64_t>(index) + 1));
}
} // namespace Game

namespace Game
{
uint16_t GameUtil::LevelFromExperience(uint32_t experience) { return ConfigTables::LevelFromExperience(experience); }
} // namespace Game
