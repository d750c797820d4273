#pragma once
// The platform's persistent settings store (the application's user defaults) and the yes/no
// settings kept in it. The platform layer installs its store at start-up; until it has, reads answer
// their default and writes are dropped.

#include <string>

class PlatformSettingsStore
{
public:
    virtual ~PlatformSettingsStore() = default;
    // True and the text when a text value is stored under the key.
    virtual bool GetString(const std::string& key, std::string& value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // Writes pending changes now (a store that writes at once has nothing to do).
    virtual void Synchronize() {}
};

// The store stays owned by the caller; null uninstalls it.
void SetPlatformSettingsStore(PlatformSettingsStore* store);
PlatformSettingsStore* GetPlatformSettingsStore();

// The text stored under the key, or the default when there is none.
std::string PlatformGetStringSetting(const std::string& key, const std::string& defaultValue);
void PlatformSetStringSetting(const std::string& key, const std::string& value);

// "yes" is true and "no" false (exact comparison); anything else gives the default.
bool GetBoolSetting(const std::string& key, bool defaultValue);
void SetBoolSetting(const std::string& key, bool value);
