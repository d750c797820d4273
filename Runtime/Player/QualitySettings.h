#pragma once
// The global manager in slot 11: the project's quality levels and the index of the active one,
// remembered in the preference "ZorvoGraphicsQuality".

#include <string>
#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Serialization/DeclareSerialize.h"

struct QualitySetting
{
    DECLARE_SERIALIZE_NO_PPTR(QualitySetting)

    std::string name = "Fastest";
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 2.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split{1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
    int blendWeights = 1;
    int textureQuality = 1;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;
    // Run-time only: not part of the stored record.
    float unstoredValue = 512.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(QualitySettings, GlobalGameManager, ClassID_QualitySettings)

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    static std::vector<QualitySetting> BuildDefaultLevels();

    int GetQualityLevel() const { return m_CurrentQuality; }
    void SetQualityLevel(int index, bool applyExpensiveChanges);
    std::vector<std::string> GetQualityNames() const;
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    void SetShadowDistance(float distance);
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);

    // The active level (CheckConsistency guarantees there is one).
    const QualitySetting& GetCurrent() const { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    std::vector<QualitySetting>& GetLevels() { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetCurrentIndexUnchecked(int index) { m_CurrentQuality = index; }

private:
    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel;
    int m_CurrentQuality;
};

// The manager in slot 11, or null.
QualitySettings* GetQualitySettingsPtr();
QualitySettings& GetQualitySettings();

// The integer preferences the engine keeps in the platform's settings store (as decimal text).
int GetIntPreference(const std::string& key, int defaultValue);
void SetIntPreference(const std::string& key, int value);
