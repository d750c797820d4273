#include "Game/Login/DeviceInfoCtrl.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/SystemInfoBindings.h"

#include <string>

namespace Game
{
using ZorvoEngine::SystemInfo;

GAME_DEFINE_CLASS(DeviceInfoCtrl) {}

int32_t DeviceInfoCtrl::TierOfSystemMemory(int32_t mb) { return mb > 1199 ? 3 : mb >= 600 ? 2 : 1; }

int32_t DeviceInfoCtrl::TierOfMemory(int32_t graphicsMB, int32_t systemMB)
{
    if (graphicsMB > 179)
        return 3;
    if (graphicsMB < 64)
        return 1;
    return TierOfSystemMemory(systemMB);
}

int32_t DeviceInfoCtrl::GetSystemMemoryTier() const { return TierOfSystemMemory(SystemInfo::get_systemMemorySize()); }

int32_t DeviceInfoCtrl::GetMemoryTier() const
{
    return TierOfMemory(SystemInfo::get_graphicsMemorySize(), SystemInfo::get_systemMemorySize());
}

int32_t DeviceInfoCtrl::ScoreGraphicsApi(const Ref<String>& version)
{
    if (!version.Get())
        return 0;
    if (version->View().find(std::u16string_view(kApiMarkerA)) != std::u16string_view::npos)
        return 8;
    if (version->View().find(std::u16string_view(kApiMarkerB)) != std::u16string_view::npos)
        return 5;
    return 1;
}

int32_t DeviceInfoCtrl::ScoreGraphicsMemory(int32_t mb) { return mb >= 900 ? 8 : mb >= 500 ? 5 : mb >= 300 ? 3 : 1; }
int32_t DeviceInfoCtrl::ScoreShaderLevel(int32_t level) { return level >= 30 ? 3 : 1; }
int32_t DeviceInfoCtrl::ScoreMaxTextureSize(int32_t size) { return size >= 8192 ? 8 : 1; }
int32_t DeviceInfoCtrl::ScoreNpotSupport(int32_t support) { return support == 2 ? 3 : support == 1 ? 2 : 1; }
int32_t DeviceInfoCtrl::ScoreProcessorCount(int32_t count) { return count >= 4 ? 5 : 1; }
int32_t DeviceInfoCtrl::ScoreRenderTargets(int32_t count) { return count >= 1 ? 5 : 1; }

int32_t DeviceInfoCtrl::ScoreSystemMemory(int32_t mb)
{
    if (mb >= 8000)
        return 8;
    if (mb >= 4000)
        return 6;
    if (mb >= 2000)
        return 5;
    if (mb >= 1500)
        return 3;
    return mb >= 800 ? 2 : 1;
}

int32_t DeviceInfoCtrl::GetScore()
{
    if (cachedScore > 0)
        return cachedScore;
    const Ref<String> version = SystemInfo::get_graphicsDeviceVersion();
    if (!version.Get())
    {
        // No graphics device has reported yet: nothing to rate.
        LogString("DeviceInfoCtrl: the graphics API version is unknown; the device is not rated");
        return 0;
    }
    int32_t score = ScoreGraphicsApi(version);
    score += ScoreGraphicsMemory(SystemInfo::get_graphicsMemorySize());
    score += ScoreShaderLevel(SystemInfo::get_graphicsShaderLevel());
    score += ScoreMaxTextureSize(SystemInfo::get_maxTextureSize());
    score += ScoreNpotSupport(SystemInfo::get_npotSupport());
    score += ScoreProcessorCount(SystemInfo::get_processorCount());
    score += ScoreRenderTargets(SystemInfo::get_supportedRenderTargetCount());
    score += ScoreSystemMemory(SystemInfo::get_systemMemorySize());
    score += ScoreSupported(SystemInfo::get_supports3DTextures());
    score += ScoreSupported(SystemInfo::get_supportsComputeShaders());
    score += ScoreSupported(SystemInfo::get_supportsImageEffects());
    score += ScoreSupported(SystemInfo::get_supportsInstancing());
    score += ScoreSupported(SystemInfo::get_supportsRenderTextures());
    score += ScoreSupported(SystemInfo::get_supportsRenderToCubemap());
    score += ScoreSupported(SystemInfo::get_supportsShadows());
    score += ScoreStencil(SystemInfo::get_supportsStencil());
    cachedScore = score;
    return score;
}

int32_t DeviceInfoCtrl::TierOfScore(int32_t score) { return score >= 60 ? 3 : score >= 50 ? 2 : 1; }

int32_t DeviceInfoCtrl::GetScoreTier()
{
    const int32_t score = GetScore();
    LogString(std::string(kScoreLogPrefix) + std::to_string(score));
    return TierOfScore(score);
}

Ref<String> DeviceInfoCtrl::GetTierName() { return String::New(kTierNames[GetScoreTier() - 1]); }

namespace
{
std::u16string Text(const Ref<String>& s) { return s.Get() ? std::u16string(s->View()) : std::u16string(); }
std::u16string Number(int32_t v) { return std::u16string(String::Format(u"{0}", v)->View()); }
std::u16string Flag(bool v) { return v ? u"True" : u"False"; }
std::u16string DeviceTypeName(int32_t t)
{
    switch (t)
    {
    case 1: return u"Handheld";
    case 2: return u"Console";
    case 3: return u"Desktop";
    default: return u"Unknown";
    }
}
std::u16string NpotName(int32_t n) { return n == 2 ? u"Full" : n == 1 ? u"Restricted" : u"None"; }
} // namespace

Ref<String> DeviceInfoCtrl::BuildDeviceReport() const
{
    const std::pair<const char16_t*, std::u16string> lines[] = {
        {u"Device model: ", Text(SystemInfo::get_deviceModel())},
        {u"Device name: ", Text(SystemInfo::get_deviceName())},
        {u"Device type: ", DeviceTypeName(SystemInfo::get_deviceType())},
        {u"Device identifier: ", Text(SystemInfo::get_deviceUniqueIdentifier())},
        {u"Graphics device id: ", Number(SystemInfo::get_graphicsDeviceID())},
        {u"Graphics device name: ", Text(SystemInfo::get_graphicsDeviceName())},
        {u"Graphics device vendor: ", Text(SystemInfo::get_graphicsDeviceVendor())},
        {u"Graphics device vendor id: ", Number(SystemInfo::get_graphicsDeviceVendorID())},
        {u"Graphics device version: ", Text(SystemInfo::get_graphicsDeviceVersion())},
        {u"Graphics memory: ", Number(SystemInfo::get_graphicsMemorySize())},
        {u"Shader level: ", Number(SystemInfo::get_graphicsShaderLevel())},
        {u"Max texture size: ", Number(SystemInfo::get_maxTextureSize())},
        {u"Non-power-of-two support: ", NpotName(SystemInfo::get_npotSupport())},
        {u"Operating system: ", Text(SystemInfo::get_operatingSystem())},
        {u"Processor count: ", Number(SystemInfo::get_processorCount())},
        {u"Processor type: ", Text(SystemInfo::get_processorType())},
        {u"Render targets: ", Number(SystemInfo::get_supportedRenderTargetCount())},
        {u"3D textures: ", Flag(SystemInfo::get_supports3DTextures())},
        {u"Accelerometer: ", Flag(SystemInfo::get_supportsAccelerometer())},
        {u"Compute shaders: ", Flag(SystemInfo::get_supportsComputeShaders())},
        {u"Image effects: ", Flag(SystemInfo::get_supportsImageEffects())},
        {u"Instancing: ", Flag(SystemInfo::get_supportsInstancing())},
        {u"Location service: ", Flag(SystemInfo::get_supportsLocationService())},
        {u"Render textures: ", Flag(SystemInfo::get_supportsRenderTextures())},
        {u"Render to cube map: ", Flag(SystemInfo::get_supportsRenderToCubemap())},
        {u"Shadows: ", Flag(SystemInfo::get_supportsShadows())},
        {u"Sparse textures: ", Flag(SystemInfo::get_supportsSparseTextures())},
        {u"Stencil: ", Number(SystemInfo::get_supportsStencil())},
        {u"System memory: ", Number(SystemInfo::get_systemMemorySize())},
    };
    std::u16string report;
    for (size_t i = 0; i < std::size(lines); ++i)
    {
        if (i > 0)
            report += u"\n";
        report += lines[i].first;
        report += lines[i].second;
    }
    return String::New(report);
}
} // namespace Game
