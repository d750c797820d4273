#include "Runtime/Player/QualitySettings.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <type_traits>

#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/PlatformSettings.h"

IMPLEMENT_OBJECT_CLASS(QualitySettings)

namespace
{
const char* const kLevelNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
const char* const kQualityPreferenceKey = "ZorvoGraphicsQuality";

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }
}

int GetIntPreference(const std::string& key, int defaultValue)
{
    std::string text = PlatformGetStringSetting(key, std::string());
    if (text.empty())
        return defaultValue;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return defaultValue;
    return int(value);
}

void SetIntPreference(const std::string& key, int value)
{
    PlatformSetStringSetting(key, std::to_string(value));
}

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kSimpleEditorMask);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kSimpleEditorMask);
    transfer.Transfer(shadows, "shadows", kSimpleEditorMask);
    transfer.Transfer(shadowResolution, "shadowResolution", kSimpleEditorMask);
    transfer.Transfer(shadowProjection, "shadowProjection", kSimpleEditorMask);
    transfer.Transfer(shadowCascades, "shadowCascades", kSimpleEditorMask);
    transfer.Transfer(shadowDistance, "shadowDistance", kSimpleEditorMask);
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", kSimpleEditorMask);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kSimpleEditorMask);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kSimpleEditorMask | kTransferAsArrayEntryNameFlag);
    transfer.Transfer(blendWeights, "blendWeights", kSimpleEditorMask);
    transfer.Transfer(textureQuality, "textureQuality", kSimpleEditorMask);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kSimpleEditorMask);
    transfer.Transfer(antiAliasing, "antiAliasing", kSimpleEditorMask);
    transfer.Transfer(softParticles, "softParticles", kSimpleEditorMask);
    transfer.Transfer(softVegetation, "softVegetation", kSimpleEditorAndHideMask);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kSimpleEditorMask);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kSimpleEditorMask);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kSimpleEditorMask);
    transfer.Transfer(lodBias, "lodBias", kSimpleEditorMask);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kSimpleEditorMask);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kSimpleEditorMask);
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(1))
        {
            bool syncToVBL = vSyncCount != 0;
            bool found = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            found = transfer.DidReadLastField();
            if (found)
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

QualitySettings::QualitySettings(int memLabel) : GlobalGameManager(memLabel), m_StrippedMaximumLODLevel(0), m_CurrentQuality(0) {}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kSimpleEditorMask);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kSimpleEditorMask);
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(4))
        {
            int defaultMobile = 2;
            transfer.Transfer(defaultMobile, "m_DefaultMobileQuality");
            m_CurrentQuality = defaultMobile;
            if (m_QualitySettings.size() == 6)
                for (size_t i = 0; i < 6; ++i)
                    m_QualitySettings[i].name = kLevelNames[i];
        }
        if (transfer.IsOldVersion(3))
        {
            bool oldestProjection = transfer.IsOldVersion(2);
            std::vector<QualitySetting> levels = BuildDefaultLevels();
            for (size_t i = 0; i < 6; ++i)
            {
                transfer.Transfer(levels[i], kLevelNames[i]);
                if (oldestProjection)
                    levels[i].shadowProjection = 0;
            }
            m_QualitySettings.swap(levels);
        }
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

std::vector<QualitySetting> QualitySettings::BuildDefaultLevels()
{
    struct Row
    {
        int pixelLights, shadows, shadowResolution, cascades;
        float shadowDistance;
        int blendWeights, textureQuality, anisotropic, antiAliasing, vSync;
        bool softParticles, extras;
        float lodBias;
        int raycastBudget;
    };
    static const Row kRows[6] = {
        {0, 0, 0, 1, 15, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
        {0, 0, 0, 1, 20, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
        {1, 1, 0, 1, 20, 2, 0, 1, 0, 0, false, false, 0.7f, 64},
        {2, 2, 1, 2, 40, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
        {3, 2, 2, 2, 70, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
        {4, 2, 2, 4, 150, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
    };
    std::vector<QualitySetting> levels(6);
    for (size_t i = 0; i < 6; ++i)
    {
        const Row& row = kRows[i];
        QualitySetting& level = levels[i];
        level.name = kLevelNames[i];
        level.pixelLightCount = row.pixelLights;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        level.shadowCascades = row.cascades;
        level.shadowDistance = row.shadowDistance;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.anisotropic;
        level.antiAliasing = row.antiAliasing;
        level.vSyncCount = row.vSync;
        level.softParticles = row.softParticles;
        level.softVegetation = level.realtimeReflectionProbes = level.billboardsFaceCameraPosition = row.extras;
        level.lodBias = row.lodBias;
        level.particleRaycastBudget = row.raycastBudget;
    }
    return levels;
}

void QualitySettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_QualitySettings = BuildDefaultLevels();
    m_CurrentQuality = 5;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(BuildDefaultLevels()[3]);
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = Clamp(level.shadows, 0, 2);
        level.shadowResolution = Clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = Clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = Clamp(level.shadowCascades, 1, 4);
        if (level.shadowCascades == 3)
            level.shadowCascades = 2;
        if (level.antiAliasing <= 1)
            level.antiAliasing = 0;
        else if (level.antiAliasing <= 3)
            level.antiAliasing = 2;
        else if (level.antiAliasing <= 7)
            level.antiAliasing = 4;
        else
            level.antiAliasing = 8;
        if (level.shadowDistance < 0.0f)
            level.shadowDistance = 0.0f;
        if (level.shadowNearPlaneOffset < 0.0f)
            level.shadowNearPlaneOffset = 0.0f;
        level.blendWeights = Clamp(level.blendWeights, 1, 4);
        if (level.blendWeights == 3)
            level.blendWeights = 2;
        level.textureQuality = Clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = Clamp(level.anisotropicTextures, 0, 3);
        level.vSyncCount = Clamp(level.vSyncCount, 0, 2);
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = Clamp(level.maximumLODLevel, 0, 7);
    }
    m_CurrentQuality = Clamp(m_CurrentQuality, 0, int(m_QualitySettings.size()) - 1);
}

void QualitySettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    int stored = GetIntPreference(kQualityPreferenceKey, m_CurrentQuality);
    m_CurrentQuality = stored < 0 ? 0 : std::min(stored, int(m_QualitySettings.size()) - 1);
    ApplySettings(-1, false);
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges)
{
    int previous = m_CurrentQuality;
    m_CurrentQuality = index < 0 ? 0 : std::min(index, int(m_QualitySettings.size()) - 1);
    SetIntPreference(kQualityPreferenceKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

std::vector<std::string> QualitySettings::GetQualityNames() const
{
    std::vector<std::string> names;
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

void QualitySettings::SetShadowDistance(float distance)
{
    m_QualitySettings[size_t(m_CurrentQuality)].shadowDistance = distance < 0.0f ? 0.0f : distance;
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    // The texture system's anisotropic mode and texture limit and the level-of-detail manager take
    // the level's values once those subsystems exist; the screen is asked here.
    if (!applyExpensiveChanges || previousIndex < 0 || previousIndex >= int(m_QualitySettings.size()))
        return;
    const QualitySetting& previous = m_QualitySettings[size_t(previousIndex)];
    const QualitySetting& current = GetCurrent();
    if (previous.antiAliasing == current.antiAliasing && previous.vSyncCount == current.vSyncCount)
        return;
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    ScreenResolution resolution = screen->CurrentResolution();
    int width = screen->GetRequestedWidth() != -1 ? screen->GetRequestedWidth() : resolution.width;
    int height = screen->GetRequestedHeight() != -1 ? screen->GetRequestedHeight() : resolution.height;
    int fullscreen = screen->GetRequestedFullscreen() != -1 ? screen->GetRequestedFullscreen() : (screen->FullscreenState() ? 1 : 0);
    int refresh = screen->GetRequestedRefreshRate() != -1 ? screen->GetRequestedRefreshRate() : resolution.refreshRate;
    screen->QueueResolution(width, height, fullscreen, refresh);
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerPtrFromSlot(kQualitySettings));
}

QualitySettings& GetQualitySettings()
{
    return *GetQualitySettingsPtr();
}
