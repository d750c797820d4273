#include "ScriptingAPI/Bindings/RendererBindings.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Core/Transform.h"

#include <gtest/gtest.h>

using System::Array;
using System::Ref;

namespace
{
template<class T>
Ref<T> RendererBindingWrapperOf(::Object* native)
{
    return ZorvoEngine::CheckedCast<T>(Ref<System::Object>(GetScriptingObjectOf(native)));
}

::Material* RendererBindingMaterial()
{
    return static_cast<::Material*>(ProduceObject(ClassID_Material, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

TEST(RendererBindings, MaterialsSortingAndSwitches)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Shown", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(go, nullptr);
    auto* native = static_cast<::MeshRenderer*>(go->GetComponentExactClassID(ClassID_MeshRenderer));
    Ref<ZorvoEngine::Renderer> renderer = RendererBindingWrapperOf<ZorvoEngine::Renderer>(native);
    ASSERT_TRUE(renderer.Get() != nullptr) << "a mesh renderer is wrapped as a renderer";

    // The low 16 bits, sign-extended.
    renderer->set_sortingOrder(40000);
    EXPECT_EQ(renderer->get_sortingOrder(), -25536);
    EXPECT_EQ(native->GetSortingOrder(), -25536);
    renderer->set_enabled(false);
    EXPECT_FALSE(native->GetEnabled());
    EXPECT_FALSE(renderer->get_enabled());
    renderer->set_shadowCastingMode(3);
    EXPECT_EQ(native->GetCastShadows(), 3);
    renderer->set_receiveShadows(false);
    EXPECT_FALSE(native->GetReceiveShadows());
    EXPECT_FALSE(renderer->get_isPartOfStaticBatch());

    ::Material* first = RendererBindingMaterial();
    ASSERT_NE(first, nullptr);
    Ref<ZorvoEngine::Object> firstWrapper(static_cast<ZorvoEngine::Object*>(GetScriptingObjectOf(first)));
    EXPECT_TRUE(renderer->get_sharedMaterial().Get() == nullptr) << "no materials";
    renderer->set_material(firstWrapper);
    EXPECT_EQ(native->GetMaterialCount(), 1) << "none: one slot is made";
    native->SetMaterialCount(3);
    ::Material* second = RendererBindingMaterial();
    renderer->set_sharedMaterial(Ref<ZorvoEngine::Object>(static_cast<ZorvoEngine::Object*>(GetScriptingObjectOf(second))));
    EXPECT_EQ(native->GetMaterialCount(), 3) << "three slots stay three";
    EXPECT_EQ(native->GetMaterialID(0), second->GetInstanceID());

    // The renderer's own instance: made once, then kept in slot 0.
    Ref<ZorvoEngine::Object> instance = renderer->get_material();
    ASSERT_TRUE(instance.Get() != nullptr);
    EXPECT_NE(GetManagedInstanceID(instance.Get()), second->GetInstanceID());
    EXPECT_EQ(renderer->get_material().Get(), instance.Get());
    EXPECT_EQ(renderer->get_sharedMaterial().Get(), instance.Get());
    const ZorvoEngine::Matrix4x4 world = renderer->get_localToWorldMatrix();
    EXPECT_EQ(world.m00, 1.0f);
    EXPECT_EQ(world.m03, 0.0f);
    EXPECT_EQ(renderer->get_bounds().m_Extents.x, 0.0f) << "no mesh: a zero box";

    ::Object* own = ScriptingNativeObjectOrThrow(instance.Get());
    DestroyGameObjectHierarchy(*go);
    DestroyObjectChecked(first, true);
    DestroyObjectChecked(second, true);
    DestroyObjectChecked(own, true);
}

TEST(RendererBindings, SkinnedRendererBonesRootAndMesh)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Skinned", "Transform", "SkinnedMeshRenderer", nullptr);
    Zorvo::GameObject* boneA = CreateGameObjectWithComponents("BoneA", "Transform", nullptr);
    Zorvo::GameObject* boneB = CreateGameObjectWithComponents("BoneB", "Transform", nullptr);
    ASSERT_TRUE(go != nullptr && boneA != nullptr && boneB != nullptr);
    auto* native = static_cast<::SkinnedMeshRenderer*>(go->GetComponentExactClassID(ClassID_SkinnedMeshRenderer));
    Ref<ZorvoEngine::SkinnedMeshRenderer> skin = RendererBindingWrapperOf<ZorvoEngine::SkinnedMeshRenderer>(native);
    ASSERT_TRUE(skin.Get() != nullptr);
    auto wrapperOfBone = [](Zorvo::GameObject* bone) {
        return RendererBindingWrapperOf<ZorvoEngine::Transform>(bone->GetComponentExactClassID(ClassID_Transform));
    };

    Ref<Array<Ref<ZorvoEngine::Transform>>> bones = Array<Ref<ZorvoEngine::Transform>>::New(2);
    bones->Data()[0] = wrapperOfBone(boneA);
    bones->Data()[1] = wrapperOfBone(boneB);
    skin->set_bones(bones);
    ASSERT_EQ(native->GetBones().size(), 2u);
    DestroyGameObjectHierarchy(*boneB);
    Ref<Array<Ref<ZorvoEngine::Transform>>> read = skin->get_bones();
    ASSERT_EQ(read->get_Length(), 2);
    EXPECT_TRUE(read->Data()[0].Get() == bones->Data()[0].Get());
    EXPECT_TRUE(read->Data()[1].Get() == nullptr) << "a destroyed bone reads as null";
    skin->set_bones(Ref<Array<Ref<ZorvoEngine::Transform>>>());
    EXPECT_TRUE(native->GetBones().empty());

    skin->set_rootBone(wrapperOfBone(boneA));
    EXPECT_TRUE(skin->get_rootBone().Get() == wrapperOfBone(boneA).Get());
    skin->set_rootBone(Ref<ZorvoEngine::Transform>());
    EXPECT_TRUE(skin->get_rootBone().Get() == nullptr);

    Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
    skin->set_sharedMesh(mesh);
    EXPECT_TRUE(skin->get_sharedMesh().Get() == mesh.Get());
    skin->set_localBounds(ZorvoEngine::Bounds{{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(native->GetLocalBounds().m_Center.y, 2.0f);
    EXPECT_EQ(native->GetLocalBounds().m_Extent.z, 6.0f);

    skin->set_sharedMesh(Ref<ZorvoEngine::Mesh>());
    DestroyGameObjectHierarchy(*go);
    DestroyGameObjectHierarchy(*boneA);
    DestroyObjectChecked(static_cast<::Mesh*>(GetCachedNativePointer(mesh.Get())), true);
}
