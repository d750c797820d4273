#pragma once
// The string preferences as script code sees them.

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"

namespace ZorvoEngine
{
using System::Ref;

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

void RegisterPlayerPrefsInternalCalls();
} // namespace ZorvoEngine
