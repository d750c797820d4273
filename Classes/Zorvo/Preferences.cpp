#include "Classes/Zorvo/Preferences.h"

#include <cstring>

#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Utilities/PlatformSettings.h"

std::string PreferenceKey(const std::string& key)
{
    std::string converted = key;
    for (size_t at = converted.find('@'); at != std::string::npos; at = converted.find('@', at + 1))
        converted[at] = '_';
    return converted;
}

bool PreferenceSetInt(const std::string& key, int value)
{
    ios::UserDefaults::Standard().SetInteger(PreferenceKey(key), value, 'i');
    return true;
}

bool PreferenceSetString(const std::string& key, const std::string& value)
{
    ios::UserDefaults::Standard().SetString(PreferenceKey(key), value);
    return true;
}

int PreferenceGetInt(const std::string& key, int defaultValue)
{
    ios::DefaultsValue value;
    if (!ios::UserDefaults::Standard().Get(PreferenceKey(key), value) || !value.IsNumber() || value.type == 0 ||
        std::strchr("cCiIsSlLqQ", value.type) == nullptr)
        return defaultValue;
    return static_cast<int>(value.integer);
}

std::string PreferenceGetString(const std::string& key, const std::string& defaultValue)
{
    ios::DefaultsValue value;
    if (!ios::UserDefaults::Standard().Get(PreferenceKey(key), value) || !value.IsString())
        return defaultValue;
    return value.text;
}

bool PreferencesSynchronize()
{
    return ios::UserDefaults::Standard().Synchronize();
}

std::string ToStdString(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

std::string ToPlatformString(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

std::vector<std::pair<std::string, std::string>> HeaderMapToDictionary(const std::map<std::string, std::string>& map)
{
    std::vector<std::pair<std::string, std::string>> dictionary;
    dictionary.reserve(map.size());
    for (const auto& entry : map)
        dictionary.push_back(entry);
    return dictionary;
}

void SemaphoreCreate(PlatformSemaphore& semaphore)
{
    semaphore.handle = std::make_unique<std::counting_semaphore<>>(0);
}

void SemaphoreWait(PlatformSemaphore& semaphore)
{
    semaphore.handle->acquire();
}

void SemaphoreSignal(PlatformSemaphore& semaphore)
{
    semaphore.handle->release();
}

void SemaphoreReset(PlatformSemaphore& semaphore)
{
    semaphore.handle.reset();
    SemaphoreCreate(semaphore);
}

void SemaphoreRelease(PlatformSemaphore& semaphore)
{
    semaphore.handle.reset();
}

void CopyMatrix4x4(const float* source, float* destination)
{
    std::memmove(destination, source, 16 * sizeof(float));
}

void TransposeMatrix4x4(const float* source, float* destination)
{
    float copy[16];
    std::memcpy(copy, source, sizeof(copy));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            destination[c * 4 + r] = copy[r * 4 + c];
}

namespace
{
class PreferenceSettingsStore : public PlatformSettingsStore
{
public:
    bool GetString(const std::string& key, std::string& value) override
    {
        ios::DefaultsValue stored;
        if (!ios::UserDefaults::Standard().Get(PreferenceKey(key), stored) || !stored.IsString())
            return false;
        value = stored.text;
        return true;
    }
    void SetString(const std::string& key, const std::string& value) override { PreferenceSetString(key, value); }
    void Synchronize() override { PreferencesSynchronize(); }
};
}

void InstallPreferenceSettingsStore()
{
    static PreferenceSettingsStore store;
    SetPlatformSettingsStore(&store);
}
