#pragma once
// A settings store kept in memory for tests: what was written, how often, and how often it was
// synchronised.

#include <map>
#include <string>

#include "Runtime/Utilities/PlatformSettings.h"

class MemorySettingsStore : public PlatformSettingsStore
{
public:
    std::map<std::string, std::string> values;
    int writes = 0;
    int syncs = 0;

    bool GetString(const std::string& key, std::string& value) override
    {
        auto it = values.find(key);
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
    void SetString(const std::string& key, const std::string& value) override
    {
        ++writes;
        values[key] = value;
    }
    void Synchronize() override { ++syncs; }
};
