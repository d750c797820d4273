#pragma once
// Renderers, mesh renderers and skinned mesh renderers as script code reads and changes them.

#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Mesh;

class Renderer : public Component
{
    ZORVO_CLASS(Renderer, Component)

    bool get_isPartOfStaticBatch();
    Matrix4x4 get_localToWorldMatrix();
    bool get_enabled();
    void set_enabled(bool value);
    void set_shadowCastingMode(int32_t value);
    void set_receiveShadows(bool value);
    // Materials travel as engine objects.
    Ref<Object> get_material();
    void set_material(const Ref<Object>& value);
    Ref<Object> get_sharedMaterial();
    void set_sharedMaterial(const Ref<Object>& value);
    Bounds get_bounds();
    int32_t get_sortingLayerID();
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
};

// The renderer of a mesh filter's mesh: script code adds it to new objects.
class MeshRenderer : public Renderer
{
    ZORVO_CLASS(MeshRenderer, Renderer)
};

class SkinnedMeshRenderer : public Renderer
{
    ZORVO_CLASS(SkinnedMeshRenderer, Renderer)

    Ref<System::Array<Ref<Transform>>> get_bones();
    void set_bones(const Ref<System::Array<Ref<Transform>>>& value);
    Ref<Transform> get_rootBone();
    void set_rootBone(const Ref<Transform>& value);
    Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(const Ref<Mesh>& value);
    void set_localBounds(Bounds value);
};

void RegisterRendererInternalCalls();
} // namespace ZorvoEngine
