#pragma once
// The preference store behind the scripting preferences and the engine's own stored settings, the
// string and header conversions the shell uses, the engine semaphore's platform form and two 4x4
// matrix helpers.
//
// Preferences live in the platform's user defaults; a key is stored with every "@" replaced by "_".

#include <map>
#include <memory>
#include <semaphore>
#include <string>
#include <utility>
#include <vector>

std::string PreferenceKey(const std::string& key);

bool PreferenceSetInt(const std::string& key, int value);
bool PreferenceSetString(const std::string& key, const std::string& value);
// The stored value when it is a number of an integer kind, as 32 bits; else the default.
int PreferenceGetInt(const std::string& key, int defaultValue);
// The stored value when it is a string; else the default.
std::string PreferenceGetString(const std::string& key, const std::string& defaultValue);
// Writes the store now; false when it could not be written.
bool PreferencesSynchronize();

// Platform strings are UTF-8 here: a null text converts to the empty string.
std::string ToStdString(const char* text);
std::string ToPlatformString(const char* text);
// Request headers as the connection layer takes them: name to value, in the map's order.
std::vector<std::pair<std::string, std::string>> HeaderMapToDictionary(const std::map<std::string, std::string>& map);

// The engine semaphore on the platform: a counting semaphore that starts at 0.
struct PlatformSemaphore
{
    std::unique_ptr<std::counting_semaphore<>> handle;
};
void SemaphoreCreate(PlatformSemaphore& semaphore);
void SemaphoreWait(PlatformSemaphore& semaphore);
void SemaphoreSignal(PlatformSemaphore& semaphore);
// Must not race with waiters.
void SemaphoreReset(PlatformSemaphore& semaphore);
void SemaphoreRelease(PlatformSemaphore& semaphore);

void CopyMatrix4x4(const float* source, float* destination);
// destination (row r, column c) = source (row c, column r).
void TransposeMatrix4x4(const float* source, float* destination);

// Makes the preference store the engine's platform settings store (start-up).
void InstallPreferenceSettingsStore();
