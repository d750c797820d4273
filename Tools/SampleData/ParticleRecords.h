#pragma once
// The stored form of particle systems and their renderers for the sample scene. The modules without
// references are written with the engine's own field lists; the shape and sub-emitter modules and the
// renderer as records. Modules and fields a record leaves out keep the class defaults when read.

#include <cstdint>
#include <vector>

#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tools/SampleData/SceneRecords.h"

namespace SceneRecords
{
struct ParticleShapeRecord
{
    static const char* GetTypeString() { return "ShapeModule"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    bool enabled = true;
    int32_t type = kShapeConeBase;
    float radius = 1.0f;
    float angle = 25.0f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
    }
};

struct ParticleSubRecord
{
    static const char* GetTypeString() { return "SubModule"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    bool enabled = false;
    StoredReference<ClassID_ParticleSystem> death;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(death, "subEmitterDeath");
    }
};

struct ParticleSystemRecord
{
    static const char* GetTypeString() { return "ParticleSystem"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    ParticleSystemSettings settings;
    InitialModule initial;
    ParticleShapeRecord shape;
    EmissionModule emission;
    SizeModule size;
    ColorModule color;
    ParticleSubRecord sub;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        settings.Transfer(transfer);
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(shape, "ShapeModule");
        transfer.Transfer(emission, "EmissionModule");
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(sub, "SubModule");
    }
};

struct ParticleSystemRendererRecord
{
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    uint8_t castShadows = 0;
    bool receiveShadows = false;
    std::vector<StoredReference<ClassID_Material>> materials;
    int32_t renderMode = 0;
    float maxParticleSize = 0.5f;
    int32_t sortMode = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(castShadows, "m_CastShadows");
        transfer.Transfer(receiveShadows, "m_ReceiveShadows");
        transfer.Align();
        transfer.Transfer(materials, "m_Materials");
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
        transfer.Transfer(sortMode, "m_SortMode");
    }
};
} // namespace SceneRecords
