#pragma once
// The main bundle's Info.plist values (string form). The application sets them at start-up; tests
// set what they need.

#include <string>

namespace ios
{
bool InfoPlistValue(const std::string& key, std::string& value);
void SetInfoPlistValue(const std::string& key, const std::string& value);
void RemoveInfoPlistValue(const std::string& key);
void ResetInfoPlist();
}
