#include "Platform/iOS/Bundle.h"

#include <map>

namespace ios
{
static std::map<std::string, std::string> gInfoPlist;

bool InfoPlistValue(const std::string& key, std::string& value)
{
    auto it = gInfoPlist.find(key);
    if (it == gInfoPlist.end())
        return false;
    value = it->second;
    return true;
}

void SetInfoPlistValue(const std::string& key, const std::string& value)
{
    gInfoPlist[key] = value;
}

void RemoveInfoPlistValue(const std::string& key)
{
    gInfoPlist.erase(key);
}

void ResetInfoPlist()
{
    gInfoPlist.clear();
}
}
