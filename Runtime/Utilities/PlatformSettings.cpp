#include "Runtime/Utilities/PlatformSettings.h"

#include <atomic>

namespace
{
std::atomic<PlatformSettingsStore*> gStore{nullptr};
}

void SetPlatformSettingsStore(PlatformSettingsStore* store)
{
    gStore.store(store);
}

PlatformSettingsStore* GetPlatformSettingsStore()
{
    return gStore.load();
}

std::string PlatformGetStringSetting(const std::string& key, const std::string& defaultValue)
{
    PlatformSettingsStore* store = gStore.load();
    std::string value;
    if (store != nullptr && store->GetString(key, value))
        return value;
    return defaultValue;
}

void PlatformSetStringSetting(const std::string& key, const std::string& value)
{
    if (PlatformSettingsStore* store = gStore.load())
        store->SetString(key, value);
}

bool GetBoolSetting(const std::string& key, bool defaultValue)
{
    std::string value = PlatformGetStringSetting(key, std::string());
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetBoolSetting(const std::string& key, bool value)
{
    PlatformSetStringSetting(key, value ? "yes" : "no");
}
