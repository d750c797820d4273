// The part binder: bones named and parented as the part lists them (unknown parents under the
// root), the bone list of the first n names, the renderer's mesh, bounds, root bone and material
// copy, the attachment's clone on its bone, and the failures of missing inputs and repeated names.
#include "Game/Characters/ModelAssets.h"
#include "Game/UI/Formation/SkinnedPartBinder.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/StubShader.h"
#include "Tests/Support/GameScene/SkinnedParts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
const bool gBinderClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                      BehaviourTest::AddClassRegistration(&RegisterRendererClasses) &&
                                      BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass) &&
                                      BehaviourTest::AddClassRegistration(&RegisterAnimatorClass) &&
                                      BehaviourTest::AddClassRegistration(&RegisterMeshClass);

using Game::SkinnedPartAsset;
using Game::SkinnedPartBinder;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using TransformRef = System::Ref<ZorvoEngine::Transform>;

std::string NameOf(const TransformRef& t) { return t->get_gameObject()->get_name()->ToUtf8(); }

struct BinderInputs
{
    Ref<ZorvoEngine::Material> material;
    Ref<ZorvoEngine::Texture> texture;

    BinderInputs()
    {
        material = System::New<ZorvoEngine::Material>(BehaviourTest::StubShader("Game/BinderTest", R"(_MainTex ("Base", 2D) = "white" {})"));
        Ref<ZorvoEngine::RenderTexture> rt = System::New<ZorvoEngine::RenderTexture>();
        rt->Ctor(8, 8, 0);
        texture = rt;
    }
};

Ref<SkinnedPartAsset> Part(std::initializer_list<const char*> names, std::initializer_list<const char*> parents, int boneCount)
{
    std::vector<int32_t> indices;
    for (int i = 0; i < boneCount; ++i)
        indices.push_back(i);
    Ref<SkinnedPartAsset> part = CharacterTest::SkinnedPart(System::New<ZorvoEngine::Mesh>(), names, parents, indices);
    part->bounds = ZorvoEngine::Bounds{ZorvoEngine::Vector3{0, 1, 0}, ZorvoEngine::Vector3{1, 2, 1}};
    return part;
}

std::vector<std::string> ChildNames(const TransformRef& t)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        names.push_back(NameOf(t->GetChild(i)));
    return names;
}
} // namespace

TEST(SkinnedPartBinder, BuildsTheSkeletonRendererAndAttachment)
{
    BehaviourTest::StartEngine();
    BinderInputs in;
    Ref<SkinnedPartAsset> part = Part({"Bip001", "Spine", "Hand", "Loose"}, {"", "Bip001", "Spine", "NoSuchBone"}, 3);

    Ref<GameObject> holder = System::New<GameObject>(String::New("Hand"));
    Ref<Game::PartAttachment> attachment = holder->AddComponent<Game::PartAttachment>();
    attachment->prefab = System::New<GameObject>(String::New("Sword"));
    attachment->prefab->get_transform()->set_localPosition(ZorvoEngine::Vector3{5, 5, 5});

    Ref<GameObject> root = SkinnedPartBinder::Build(part, in.texture, nullptr, in.material, attachment);
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(root->get_name()->ToUtf8(), SkinnedPartBinder::kRootName);
    EXPECT_NE(root->GetComponent<ZorvoEngine::Animator>().Get(), nullptr);
    TransformRef t = root->get_transform();
    EXPECT_EQ(ChildNames(t), (std::vector<std::string>{"Bip001", "Loose", "SkinnedPartMesh"}));
    TransformRef hand = t->Find(String::New("Bip001/Spine/Hand"));
    ASSERT_NE(hand.Get(), nullptr);
    ASSERT_EQ(hand->get_childCount(), 1);
    TransformRef sword = hand->GetChild(0);
    EXPECT_EQ(sword->get_localPosition().x, 0.0f); // placed on the bone

    Ref<ZorvoEngine::SkinnedMeshRenderer> r = t->Find(String::New("SkinnedPartMesh"))->get_gameObject()->GetComponent<ZorvoEngine::SkinnedMeshRenderer>();
    ASSERT_NE(r.Get(), nullptr);
    auto bones = r->get_bones();
    ASSERT_EQ(bones->GetLength(), 3); // the first three names
    EXPECT_EQ(NameOf((*bones)[0]), "Bip001");
    EXPECT_EQ(NameOf((*bones)[2]), "Hand");
    EXPECT_EQ(NameOf(r->get_rootBone()), "Bip001");
    EXPECT_EQ(r->get_sharedMesh().Get(), part->mesh.Get());
    Ref<ZorvoEngine::Material> shared = System::As<ZorvoEngine::Material>(r->get_sharedMaterial());
    ASSERT_NE(shared.Get(), nullptr);
    EXPECT_NE(shared.Get(), in.material.Get()); // a copy
    EXPECT_EQ(shared->get_mainTexture().Get(), static_cast<ZorvoEngine::Object*>(in.texture.Get()));
}

TEST(SkinnedPartBinder, MissingInputsAndRepeatedBonesStopTheBuild)
{
    BehaviourTest::StartEngine();
    BinderInputs in;
    EXPECT_THROW(SkinnedPartBinder::Build(nullptr, in.texture, nullptr, in.material, nullptr), System::ManagedException);
    EXPECT_THROW(SkinnedPartBinder::Build(Part({"A"}, {""}, 1), in.texture, nullptr, nullptr, nullptr), System::ManagedException);
    EXPECT_THROW(SkinnedPartBinder::Build(Part({"A", "A"}, {"", ""}, 2), in.texture, nullptr, in.material, nullptr),
                 System::ManagedException);
    // Without a texture the build goes on: the copy shows none.
    Ref<GameObject> root = SkinnedPartBinder::Build(Part({"A"}, {""}, 1), nullptr, nullptr, in.material, nullptr);
    EXPECT_NE(root.Get(), nullptr);
}
