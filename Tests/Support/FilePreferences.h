#pragma once
// The device's preferences as the player keeps them: a settings store over a user-defaults file,
// rewritten whole at each synchronisation. For tests that read back what a run left on disk.

#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Utilities/PlatformSettings.h"

#include <string>

class FilePreferences final : public PlatformSettingsStore
{
public:
    explicit FilePreferences(const std::string& path) : m_Defaults(path) {}
    bool GetString(const std::string& key, std::string& value) override
    {
        ios::DefaultsValue v;
        if (!m_Defaults.Get(key, v) || !v.IsString())
            return false;
        value = v.text;
        return true;
    }
    void SetString(const std::string& key, const std::string& value) override { m_Defaults.SetString(key, value); }
    void Synchronize() override { m_Defaults.Synchronize(); }

private:
    ios::UserDefaults m_Defaults;
};
