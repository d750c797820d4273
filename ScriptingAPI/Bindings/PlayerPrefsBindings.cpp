#include "ScriptingAPI/Bindings/PlayerPrefsBindings.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_CLASS_IN(PreferencesException, "ZorvoEngine.dll", "ZorvoEngine", "PreferencesException") {}
const char* PreferencesException::DefaultMessage() const { return "Could not store preference value"; }

void PlayerPrefs::SetString(const Ref<String>& key, const Ref<String>& value)
{
    if (!TrySetSetString(key, value))
        Throw(New<PreferencesException>(String::New("Could not store preference value")));
}
bool PlayerPrefs::TrySetSetString(const Ref<String>& key, const Ref<String>& value)
{
    return ZORVO_ICALL(int32_t(String*, String*),
                       "ZorvoEngine.PlayerPrefs::TrySetSetString(System.String,System.String)")(key.Get(), value.Get()) != 0;
}
Ref<String> PlayerPrefs::GetString(const Ref<String>& key, const Ref<String>& defaultValue)
{
    return ZORVO_ICALL(Ref<String>(String*, String*), "ZorvoEngine.PlayerPrefs::GetString(System.String,System.String)")(
        key.Get(), defaultValue.Get());
}
void PlayerPrefs::Save() { ZORVO_ICALL(void(), "ZorvoEngine.PlayerPrefs::Save()")(); }

namespace
{
int32_t Prefs_TrySetSetString(String* key, String* value)
{
    PlatformSetStringSetting(IcallStringToUtf8(key), IcallStringToUtf8(value));
    return 1;
}

Ref<String> Prefs_GetString(String* key, String* defaultValue)
{
    const std::string text = PlatformGetStringSetting(IcallStringToUtf8(key), IcallStringToUtf8(defaultValue));
    return ScriptingStringNewWithLength(text.data(), static_cast<int>(text.size()));
}

void Prefs_Save()
{
    if (PlatformSettingsStore* store = GetPlatformSettingsStore())
        store->Synchronize();
}
} // namespace

void RegisterPlayerPrefsInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.PlayerPrefs::TrySetSetString", &Prefs_TrySetSetString);
    RegisterTypedInternalCall("ZorvoEngine.PlayerPrefs::GetString", &Prefs_GetString);
    RegisterTypedInternalCall("ZorvoEngine.PlayerPrefs::Save", &Prefs_Save);
}
} // namespace ZorvoEngine
