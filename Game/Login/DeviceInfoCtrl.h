#pragma once
// Rates the device from the engine's system information: a quick memory tier, a capability score
// over sixteen items with its tier, and a multi-line device report. Nothing is sent or stored
// outside the controller.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class DeviceInfoCtrl final : public Singleton<DeviceInfoCtrl>
{
    ZORVO_CLASS(DeviceInfoCtrl, Singleton<DeviceInfoCtrl>)

public:
    // The graphics API version's markers: A is tested first and worth more.
    static constexpr const char16_t* kApiMarkerA = u"OpenGL ES 3";
    static constexpr const char16_t* kApiMarkerB = u"OpenGL ES 2";
    static constexpr const char16_t* kTierNames[3] = {u"Low", u"Medium", u"High"};
    static constexpr const char* kScoreLogPrefix = "Device score: ";

    static int32_t TierOfSystemMemory(int32_t systemMemoryMB);
    static int32_t TierOfMemory(int32_t graphicsMemoryMB, int32_t systemMemoryMB);
    int32_t GetSystemMemoryTier() const;
    int32_t GetMemoryTier() const;
    // 16-72, computed once; 0 (not kept) while the graphics API version is unknown.
    int32_t GetScore();
    int32_t GetScoreTier();
    static int32_t TierOfScore(int32_t score);
    System::Ref<System::String> GetTierName();
    System::Ref<System::String> BuildDeviceReport() const;

    // The sixteen items' points.
    static int32_t ScoreGraphicsApi(const System::Ref<System::String>& version);
    static int32_t ScoreGraphicsMemory(int32_t mb);
    static int32_t ScoreShaderLevel(int32_t level);
    static int32_t ScoreMaxTextureSize(int32_t size);
    static int32_t ScoreNpotSupport(int32_t support);
    static int32_t ScoreProcessorCount(int32_t count);
    static int32_t ScoreRenderTargets(int32_t count);
    static int32_t ScoreSystemMemory(int32_t mb);
    static int32_t ScoreSupported(bool supported) { return supported ? 3 : 1; }
    static int32_t ScoreStencil(int32_t stencil) { return stencil > 0 ? 3 : 1; }

    int32_t cachedScore = 0;
};
} // namespace Game
