#pragma once
// The shadow benchmarks' quality settings: the class registered, and a current level that casts
// shadows within 100 of the eye in one cascade, with the stable projection.
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/QualitySettings.h"

inline void RegisterQualitySettingsClass()
{
    SetClassImplementation(ClassID_QualitySettings, &QualitySettings::ProduceInstance, int(sizeof(QualitySettings)));
}

// The quality settings in their slot; answers their current level.
inline QualitySetting& UseOneCascadeShadows()
{
    QualitySettings* quality = static_cast<QualitySettings*>(ProduceObject(ClassID_QualitySettings, 0, kMemBaseObject, 0));
    quality->ResetToDefaults();
    QualitySetting& level = quality->GetLevels()[size_t(quality->GetQualityLevel())];
    level.shadows = 1;
    level.shadowDistance = 100;
    level.shadowCascades = 1;
    level.shadowProjection = 1;
    SetManagerInSlot(kQualitySettings, quality);
    return level;
}
