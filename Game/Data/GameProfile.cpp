#include "Game/Data/GameProfile.h"

#include "Game/Config/RegionSettings.h"

namespace Game
{
using namespace System;

const Ref<String>& GameProfile::Text(int32_t n) const
{
    static const Ref<String> empty = String::New("");
    return n >= 1 && n <= 10 && texts[n - 1].Get() ? texts[n - 1] : empty;
}

int32_t GameProfile::Number(int32_t n) const { return n >= 1 && n <= 2 ? numbers[n - 1] : 0; }

GameProfile GameProfile::From(RegionSettings* settings)
{
    GameProfile profile;
    if (settings == nullptr)
        return profile;
    RegionSettings& s = *settings;
    const Ref<String> values[10] = {s.S1(), s.S2(), s.S3(), s.S4(), s.S5(), s.S6(), s.S7(), s.S13(), s.S9(), s.S10()};
    for (int i = 0; i < 10; ++i)
        profile.texts[i] = values[i].Get() ? values[i] : String::New("");
    profile.numbers[0] = RegionSettings::PlatformCode();
    profile.numbers[1] = s.S12();
    return profile;
}

const GameProfile& GameProfile::Current()
{
    static const GameProfile current = From(BuildConfig::Current().Get());
    return current;
}
} // namespace Game
