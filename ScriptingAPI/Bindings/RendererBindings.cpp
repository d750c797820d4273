#include "ScriptingAPI/Bindings/RendererBindings.h"

#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/Transform.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_CLASS(Renderer)
{
    ZORVO_METHOD(get_enabled)
    ZORVO_METHOD(get_sortingOrder)
}

ZORVO_DEFINE_ENGINE_CLASS(MeshRenderer) {}

ZORVO_DEFINE_ENGINE_CLASS(SkinnedMeshRenderer)
{
    ZORVO_METHOD(get_bones)
}

// ---- managed side ----

bool Renderer::get_isPartOfStaticBatch()
{
    return ZORVO_ICALL(bool(Object*), "ZorvoEngine.Renderer::get_isPartOfStaticBatch()")(this);
}
Matrix4x4 Renderer::get_localToWorldMatrix()
{
    return InternalCallResult<Matrix4x4>(
        ZORVO_ICALL(void(Object*, Matrix4x4*), "ZorvoEngine.Renderer::INTERNAL_get_localToWorldMatrix(ZorvoEngine.Matrix4x4&)"), this);
}
bool Renderer::get_enabled() { return ZORVO_ICALL(bool(Object*), "ZorvoEngine.Renderer::get_enabled()")(this); }
void Renderer::set_enabled(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.Renderer::set_enabled(System.Boolean)")(this, value);
}
void Renderer::set_shadowCastingMode(int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Renderer::set_shadowCastingMode(ZorvoEngine.Rendering.ShadowCastingMode)")(this, value);
}
void Renderer::set_receiveShadows(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.Renderer::set_receiveShadows(System.Boolean)")(this, value);
}
Ref<Object> Renderer::get_material()
{
    return ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Renderer::get_material()")(this);
}
void Renderer::set_material(const Ref<Object>& value)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.Renderer::set_material(ZorvoEngine.Material)")(this, value.Get());
}
Ref<Object> Renderer::get_sharedMaterial()
{
    return ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Renderer::get_sharedMaterial()")(this);
}
void Renderer::set_sharedMaterial(const Ref<Object>& value)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.Renderer::set_sharedMaterial(ZorvoEngine.Material)")(this, value.Get());
}
Bounds Renderer::get_bounds()
{
    return InternalCallResult<Bounds>(
        ZORVO_ICALL(void(Object*, Bounds*), "ZorvoEngine.Renderer::INTERNAL_get_bounds(ZorvoEngine.Bounds&)"), this);
}
int32_t Renderer::get_sortingLayerID() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Renderer::get_sortingLayerID()")(this); }
int32_t Renderer::get_sortingOrder() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Renderer::get_sortingOrder()")(this); }
void Renderer::set_sortingOrder(int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Renderer::set_sortingOrder(System.Int32)")(this, value);
}

Ref<Array<Ref<Transform>>> SkinnedMeshRenderer::get_bones()
{
    return ZORVO_ICALL(Ref<Array<Ref<Transform>>>(Object*), "ZorvoEngine.SkinnedMeshRenderer::get_bones()")(this);
}
void SkinnedMeshRenderer::set_bones(const Ref<Array<Ref<Transform>>>& value)
{
    ZORVO_ICALL(void(Object*, Array<Ref<Transform>>*), "ZorvoEngine.SkinnedMeshRenderer::set_bones(ZorvoEngine.Transform[])")(this, value.Get());
}
Ref<Transform> SkinnedMeshRenderer::get_rootBone()
{
    return CheckedCast<Transform>(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.SkinnedMeshRenderer::get_rootBone()")(this));
}
void SkinnedMeshRenderer::set_rootBone(const Ref<Transform>& value)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.SkinnedMeshRenderer::set_rootBone(ZorvoEngine.Transform)")(this, value.Get());
}
Ref<Mesh> SkinnedMeshRenderer::get_sharedMesh()
{
    return CheckedCast<Mesh>(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.SkinnedMeshRenderer::get_sharedMesh()")(this));
}
void SkinnedMeshRenderer::set_sharedMesh(const Ref<Mesh>& value)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.SkinnedMeshRenderer::set_sharedMesh(ZorvoEngine.Mesh)")(this, value.Get());
}
void SkinnedMeshRenderer::set_localBounds(Bounds value)
{
    ZORVO_ICALL(void(Object*, const Bounds*), "ZorvoEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds(ZorvoEngine.Bounds&)")(this, &value);
}

// ---- native side ----

namespace
{
::Renderer& RendererOf(Object* self) { return *ScriptingNativeOrThrow<::Renderer>(self); }
::SkinnedMeshRenderer& SkinOf(Object* self) { return *ScriptingNativeOrThrow<::SkinnedMeshRenderer>(self); }

Ref<Object> RendererBindingWrapper(::Object* native)
{
    return native != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(native))) : Ref<Object>();
}

bool Renderer_get_isPartOfStaticBatch(Object* self) { return RendererOf(self).GetStaticBatchIndex() != 0; }
void Renderer_INTERNAL_get_localToWorldMatrix(Object* self, Matrix4x4* out)
{
    const Matrix4x4f m = RendererOf(self).GetRenderingWorldMatrix();
    static_assert(sizeof(Matrix4x4) == sizeof(m.m_Data));
    std::memcpy(out, m.m_Data, sizeof(Matrix4x4));
}
bool Renderer_get_enabled(Object* self) { return RendererOf(self).GetEnabled(); }
void Renderer_set_enabled(Object* self, bool value) { RendererOf(self).SetEnabled(value); }
void Renderer_set_shadowCastingMode(Object* self, int32_t value) { RendererOf(self).SetCastShadows(uint8_t(value)); }
void Renderer_set_receiveShadows(Object* self, bool value) { RendererOf(self).SetReceiveShadows(value); }
Ref<Object> Renderer_get_material(Object* self) { return RendererBindingWrapper(RendererOf(self).GetMaterialInstance(0, false)); }
void Renderer_set_sharedMaterial(Object* self, Object* material)
{
    ::Renderer& renderer = RendererOf(self);
    if (renderer.GetMaterialCount() < 2)
        renderer.SetMaterialCount(1);
    renderer.SetMaterialIDAt(material != nullptr ? GetManagedInstanceID(material) : 0, 0);
}
Ref<Object> Renderer_get_sharedMaterial(Object* self)
{
    ::Renderer& renderer = RendererOf(self);
    return renderer.GetMaterialCount() > 0 ? RendererBindingWrapper(renderer.GetMaterial(0)) : Ref<Object>();
}
void Renderer_INTERNAL_get_bounds(Object* self, Bounds* out)
{
    *out = Bounds{};
    Zorvo::GameObject* go = RendererOf(self).GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Zorvo::Component& component = go->GetComponentAtIndex(i);
        if (!component.IsDerivedFrom(ClassID_Renderer))
            continue;
        AABB box;
        static_cast<::Renderer&>(component).GetWorldAABB(box);
        if (box.m_Extent.x == 0 && box.m_Extent.y == 0 && box.m_Extent.z == 0)
            return;
        *out = Bounds{Vector3{box.m_Center.x, box.m_Center.y, box.m_Center.z}, Vector3{box.m_Extent.x, box.m_Extent.y, box.m_Extent.z}};
        return;
    }
}
int32_t Renderer_get_sortingLayerID(Object* self) { return RendererOf(self).GetSortingLayerID(); }
int32_t Renderer_get_sortingOrder(Object* self) { return RendererOf(self).GetSortingOrder(); }
void Renderer_set_sortingOrder(Object* self, int32_t value) { RendererOf(self).SetSortingOrder(int16_t(uint16_t(uint32_t(value) & 0xFFFFu))); }

Ref<Array<Ref<Transform>>> SkinnedMeshRenderer_get_bones(Object* self)
{
    const dynamic_array<PPtr<::Transform>>& bones = SkinOf(self).GetBones();
    Ref<Array<Ref<Transform>>> out = Array<Ref<Transform>>::New(int32_t(bones.size()));
    for (size_t i = 0; i < bones.size(); ++i)
    {
        ::Transform* bone = bones[i];
        out->Data()[i] = bone != nullptr ? CheckedCast<Transform>(RendererBindingWrapper(bone)) : Ref<Transform>();
    }
    return out;
}
void SkinnedMeshRenderer_set_bones(Object* self, Array<Ref<Transform>>* value)
{
    std::vector<int> ids;
    if (value != nullptr)
        for (int32_t i = 0; i < value->get_Length(); ++i)
            ids.push_back(value->Data()[i].Get() != nullptr ? GetManagedInstanceID(value->Data()[i].Get()) : 0);
    SkinOf(self).SetBones(ids);
}
Ref<Object> SkinnedMeshRenderer_get_rootBone(Object* self) { return RendererBindingWrapper(SkinOf(self).GetRootBone()); }
void SkinnedMeshRenderer_set_rootBone(Object* self, Object* value)
{
    SkinOf(self).SetRootBoneID(value != nullptr ? GetManagedInstanceID(value) : 0);
}
Ref<Object> SkinnedMeshRenderer_get_sharedMesh(Object* self) { return RendererBindingWrapper(SkinOf(self).GetMesh()); }
void SkinnedMeshRenderer_set_sharedMesh(Object* self, Object* value)
{
    SkinOf(self).SetMesh(value != nullptr ? static_cast<::Mesh*>(GetCachedNativePointer(value)) : nullptr);
}
void SkinnedMeshRenderer_INTERNAL_set_localBounds(Object* self, const Bounds* in)
{
    SkinOf(self).SetLocalBounds(AABB(Vector3f(in->m_Center.x, in->m_Center.y, in->m_Center.z),
                                     Vector3f(in->m_Extents.x, in->m_Extents.y, in->m_Extents.z)));
}
} // namespace

void RegisterRendererInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Renderer::get_isPartOfStaticBatch", &Renderer_get_isPartOfStaticBatch);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::INTERNAL_get_localToWorldMatrix", &Renderer_INTERNAL_get_localToWorldMatrix);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::get_enabled", &Renderer_get_enabled);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::set_enabled", &Renderer_set_enabled);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::set_shadowCastingMode", &Renderer_set_shadowCastingMode);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::set_receiveShadows", &Renderer_set_receiveShadows);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::get_material", &Renderer_get_material);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::set_material", &Renderer_set_sharedMaterial);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::get_sharedMaterial", &Renderer_get_sharedMaterial);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::set_sharedMaterial", &Renderer_set_sharedMaterial);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::INTERNAL_get_bounds", &Renderer_INTERNAL_get_bounds);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::get_sortingLayerID", &Renderer_get_sortingLayerID);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::get_sortingOrder", &Renderer_get_sortingOrder);
    RegisterTypedInternalCall("ZorvoEngine.Renderer::set_sortingOrder", &Renderer_set_sortingOrder);
    RegisterTypedInternalCall("ZorvoEngine.SkinnedMeshRenderer::get_bones", &SkinnedMeshRenderer_get_bones);
    RegisterTypedInternalCall("ZorvoEngine.SkinnedMeshRenderer::set_bones", &SkinnedMeshRenderer_set_bones);
    RegisterTypedInternalCall("ZorvoEngine.SkinnedMeshRenderer::get_rootBone", &SkinnedMeshRenderer_get_rootBone);
    RegisterTypedInternalCall("ZorvoEngine.SkinnedMeshRenderer::set_rootBone", &SkinnedMeshRenderer_set_rootBone);
    RegisterTypedInternalCall("ZorvoEngine.SkinnedMeshRenderer::get_sharedMesh", &SkinnedMeshRenderer_get_sharedMesh);
    RegisterTypedInternalCall("ZorvoEngine.SkinnedMeshRenderer::set_sharedMesh", &SkinnedMeshRenderer_set_sharedMesh);
    RegisterTypedInternalCall("ZorvoEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds", &SkinnedMeshRenderer_INTERNAL_set_localBounds);
}
} // namespace ZorvoEngine
