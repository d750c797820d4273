#pragma once
// The engine's one random generator as script code sees it, and the string preferences.

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace ZorvoEngine
{
struct Random
{
    static void set_seed(int32_t seed);
    static float Range(float min, float max);
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    static Vector3 get_insideUnitSphere();
    static Vector3 get_onUnitSphere();
};

class PreferencesException : public System::Exception
{
    ZORVO_CLASS(PreferencesException, System::Exception)
    const char* DefaultMessage() const override;
};

struct PlayerPrefs
{
    static void SetString(const Ref<System::String>& key, const Ref<System::String>& value);
    static bool TrySetSetString(const Ref<System::String>& key, const Ref<System::String>& value);
    static Ref<System::String> GetString(const Ref<System::String>& key, const Ref<System::String>& defaultValue);
    static Ref<System::String> GetString(const Ref<System::String>& key) { return GetString(key, System::String::Empty()); }
    static void Save();
};

void RegisterRandomAndPrefsInternalCalls();
} // namespace ZorvoEngine
