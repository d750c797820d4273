// The character model: the template, part-mode assembly on pooled bones (names, hierarchy, effect
// node, renderer and material copy), refused parts that take nothing, prefab mode, and the teardown
// on release.
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/InstancePool.h"
#include "Game/Characters/ModelAssets.h"
#include "Game/Characters/ModelTargetRelay.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/EffectManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/StubShader.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameScene/SkinnedParts.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
const bool gModelClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                     BehaviourTest::AddClassRegistration(&RegisterRendererClasses) &&
                                     BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass);

using Game::CharacterModel;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Transform;

class RecordingEffects final : public Game::ModelEffectServices
{
public:
    Ref<System::Object> PlayEffectEx(int32_t kind, uint16_t id, int32_t layer, int32_t value, const Ref<Transform>& parent,
                                     int32_t last) override
    {
        played.push_back(std::to_string(kind) + " " + std::to_string(id) + " " + std::to_string(layer) + " " +
                         std::to_string(value) + " " + parent->get_gameObject()->get_name()->ToUtf8() + " " +
                         std::to_string(last));
        return System::New<System::Object>();
    }
    void StopEffect(const Ref<System::Object>&) override { ++stopped; }
    std::vector<std::string> played;
    int stopped = 0;
};

struct ModelFixture
{
    Ref<GameObject> poolRoot = System::New<GameObject>(String::New("BonePool"));
    Game::InstancePool bones{System::New<GameObject>(String::New("Bone")), poolRoot->get_transform(), ZorvoEngine::Vector3{},
                             ZorvoEngine::Quaternion{0, 0, 0, 1}};
    Ref<CharacterModel> model;
    Ref<ZorvoEngine::Texture> texture;
    Ref<Game::AnimatorControllerAsset> animator = ZorvoEngine::ScriptableObject::CreateInstance<Game::AnimatorControllerAsset>();
    Ref<ZorvoEngine::Material> material;
    Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
    RecordingEffects effects;

    ModelFixture()
    {
        material = System::New<ZorvoEngine::Material>(BehaviourTest::StubShader("Game/ModelTest", R"(_MainTex ("Base", 2D) = "white" {})"));
        Ref<ZorvoEngine::RenderTexture> rt = System::New<ZorvoEngine::RenderTexture>();
        rt->Ctor(8, 8, 0);
        texture = rt;
        animator->controller = System::New<GameObject>(String::New("Controller"));
        Ref<GameObject> root = CharacterModel::CreateTemplate();
        root->SetActive(true);
        model = root->GetComponent<CharacterModel>();
        info->Value12 = 9;
        Game::SetModelEffectServices(&effects);
    }
    ~ModelFixture() { Game::SetModelEffectServices(nullptr); }
};

Ref<Game::SkinnedPartAsset> ModelTestPart(std::initializer_list<const char*> names, std::initializer_list<const char*> parents,
                                          std::initializer_list<int32_t> indices, const char* effectNode = "")
{
    Ref<Game::SkinnedPartAsset> part = CharacterTest::SkinnedPart(System::New<ZorvoEngine::Mesh>(), names, parents, indices);
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(part.Get()), String::New("TestPart"));
    part->bounds = ZorvoEngine::Bounds{ZorvoEngine::Vector3{0, 1, 0}, ZorvoEngine::Vector3{1, 1, 1}};
    part->effectNode = String::New(effectNode);
    return part;
}

std::string ModelTestName(const Ref<Transform>& t) { return t->get_gameObject()->get_name()->ToUtf8(); }

TEST(CharacterModel, TheTemplateIsAnInactiveRootWithAHiddenRendererChild)
{
    BehaviourTest::StartEngine();
    Ref<GameObject> root = CharacterModel::CreateTemplate();
    EXPECT_FALSE(root->get_activeSelf());
    EXPECT_EQ(root->get_name()->ToUtf8(), Game::ModelNames::kModelRoot);
    Ref<CharacterModel> model = root->GetComponent<CharacterModel>();
    ASSERT_NE(model.Get(), nullptr);
    ASSERT_EQ(root->get_transform()->get_childCount(), 1);
    Ref<Transform> child = root->get_transform()->GetChild(0);
    EXPECT_EQ(ModelTestName(child), Game::ModelNames::kMeshChild);
    EXPECT_EQ(model->templateRenderer->get_gameObject().Get(), child->get_gameObject().Get());
    EXPECT_FALSE(model->templateRenderer->get_enabled());
    EXPECT_EQ(model->targetRelay->get_gameObject().Get(), child->get_gameObject().Get());
    EXPECT_FALSE(model->animatorEnabled);
}

TEST(CharacterModel, PartModeBuildsTheSkeletonOnPooledBonesAndHidesTheRenderer)
{
    BehaviourTest::StartEngine();
    ModelFixture f;
    Ref<Game::SkinnedPartAsset> part =
        ModelTestPart({"Hips", "Spine", "FX_1207", "Loose"}, {"", "Hips", "Spine", "NoSuchBone"}, {2, 1, 3}, "FX_1207");
    f.model->CachedTransform()->set_localPosition(ZorvoEngine::Vector3{4, 4, 4});
    ASSERT_TRUE(f.model->Assemble(f.bones, part, f.texture, f.animator, f.material, f.info));

    Ref<Transform> self = f.model->CachedTransform();
    EXPECT_EQ(self->get_localPosition().x, 0.0f);
    ASSERT_EQ(f.model->bones->get_Count(), 4);
    std::vector<std::string> topLevel;
    for (int32_t i = 0; i < self->get_childCount(); ++i)
        topLevel.push_back(ModelTestName(self->GetChild(i)));
    EXPECT_EQ(topLevel, (std::vector<std::string>{"ModelMesh", "Hips", "Loose"}));
    Ref<Transform> effectBone = self->Find(String::New("Hips/Spine/FX_1207"));
    ASSERT_NE(effectBone.Get(), nullptr);
    EXPECT_EQ((*f.model->bones)[0]->get_layer(), 9);
    EXPECT_EQ(f.effects.played, (std::vector<std::string>{"2 1207 9 1 FX_1207 0"}));
    EXPECT_NE(f.model->attachedEffect.Get(), nullptr);

    Ref<ZorvoEngine::SkinnedMeshRenderer> r = f.model->skinnedRenderer;
    ASSERT_EQ(r.Get(), f.model->templateRenderer.Get());
    EXPECT_FALSE(r->get_enabled());
    auto skin = r->get_bones();
    ASSERT_EQ(skin->GetLength(), 3);
    EXPECT_EQ(ModelTestName((*skin)[0]), "Spine");
    EXPECT_EQ(ModelTestName((*skin)[2]), "FX_1207");
    EXPECT_EQ(r->get_sharedMesh().Get(), part->mesh.Get());
    Ref<ZorvoEngine::Material> own = System::As<ZorvoEngine::Material>(r->get_sharedMaterial());
    ASSERT_NE(own.Get(), nullptr);
    EXPECT_NE(own.Get(), f.material.Get());
    EXPECT_EQ(own->get_mainTexture().Get(), f.texture.Get());
    EXPECT_TRUE(f.model->animatorEnabled);
    EXPECT_EQ(f.model->animatorController.Get(), f.animator->controller.Get());
    EXPECT_TRUE(ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(f.model->targetRelay.Get())));

    // Release: the caller returns the bones, the model forgets them and tears down the renderer.
    for (int32_t i = 0; i < f.model->bones->get_Count(); ++i)
        f.bones.Release((*f.model->bones)[i]);
    f.model->OnDespawn();
    EXPECT_EQ(f.bones.Count(), 4);
    EXPECT_EQ(f.model->bones->get_Count(), 0);
    EXPECT_EQ(f.model->skinnedRenderer.Get(), nullptr);
    EXPECT_EQ(r->get_sharedMesh().Get(), nullptr);
    EXPECT_EQ(r->get_sharedMaterial().Get(), nullptr);
    EXPECT_EQ(r->get_bones()->GetLength(), 0);
    EXPECT_FALSE(r->get_enabled());
    EXPECT_FALSE(f.model->animatorEnabled);
    EXPECT_EQ(f.model->animatorController.Get(), nullptr);
    EXPECT_EQ(f.effects.stopped, 1);
    EXPECT_EQ(f.model->attachedEffect.Get(), nullptr);
    EXPECT_EQ(own->get_mainTexture().Get(), nullptr);
    // The copy was the model's alone and goes with the release (a pooled model is assembled again
    // for every battle); the template stays.
    BehaviourTest::Frames(1);
    EXPECT_TRUE(Game::IsDead(own.Get()));
    EXPECT_FALSE(Game::IsDead(f.material.Get()));
}

TEST(CharacterModel, DuplicateNamesGoStraightBackAndSkinToTheBoneThatKeptTheName)
{
    BehaviourTest::StartEngine();
    ModelFixture f;
    LogCapture log;
    ASSERT_TRUE(f.model->Assemble(f.bones, ModelTestPart({"A", "A", "B"}, {"", "", "A"}, {3, 2}), f.texture, f.animator,
                                  f.material, f.info));
    EXPECT_EQ(f.model->bones->get_Count(), 2);
    EXPECT_EQ(f.bones.Count(), 0); // the returned duplicate was taken again for B
    EXPECT_TRUE(log.Contains("The part TestPart names the bone A twice."));
    auto skin = f.model->skinnedRenderer->get_bones();
    EXPECT_EQ(ModelTestName((*skin)[0]), "B");
    EXPECT_EQ((*skin)[1].Get(), (*f.model->bones)[0]->get_transform().Get());
    EXPECT_TRUE(f.effects.played.empty());
}

TEST(CharacterModel, RefusedPartsTakeNoBonesAndLeaveTheRendererAlone)
{
    BehaviourTest::StartEngine();
    struct Case
    {
        const char* name;
        Ref<Game::SkinnedPartAsset> part;
        bool dropTexture;
        const char* message;
    };
    const Case cases[] = {
        {"bone index 0", ModelTestPart({"A", "B"}, {"", "A"}, {1, 0}), false, "The part TestPart names bone 0 of 2."},
        {"bone index past the names", ModelTestPart({"A", "B"}, {"", "A"}, {3}), false, "The part TestPart names bone 3 of 2."},
        {"lists of different lengths", ModelTestPart({"A", "B"}, {""}, {1}), false,
         "The part TestPart has bone and parent lists of different lengths."},
        {"no texture", ModelTestPart({"A"}, {""}, {1}), true, "A character model is missing its part, texture, animator or material."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ModelFixture f;
        LogCapture log;
        EXPECT_FALSE(f.model->Assemble(f.bones, c.part, c.dropTexture ? nullptr : f.texture, f.animator, f.material, f.info));
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_EQ(f.bones.Count(), 0);
        EXPECT_TRUE(f.model->bones.Get() == nullptr || f.model->bones->get_Count() == 0);
        EXPECT_EQ(f.model->templateRenderer->get_sharedMesh().Get(), nullptr);
        EXPECT_EQ(f.model->skinnedRenderer.Get(), nullptr);
    }
}

TEST(CharacterModel, PrefabModeClonesUnderTheModelAndDestroysTheCloneOnRelease)
{
    BehaviourTest::StartEngine();
    ModelFixture f;
    Ref<GameObject> prefab = System::New<GameObject>(String::New("Horse"));
    Ref<GameObject> body = System::New<GameObject>(String::New("Body"));
    body->get_transform()->SetParent(prefab->get_transform());
    body->AddComponent<ZorvoEngine::SkinnedMeshRenderer>();
    Ref<Game::ModelTargetRelay> relay = f.model->AssembleFromPrefab(prefab);
    ASSERT_NE(relay.Get(), nullptr);
    Ref<GameObject> clone = f.model->prefabInstance;
    ASSERT_NE(clone.Get(), nullptr);
    EXPECT_EQ(clone->get_transform()->get_parent().Get(), f.model->CachedTransform().Get());
    EXPECT_EQ(relay->get_gameObject().Get(), f.model->skinnedRenderer->get_gameObject().Get());
    EXPECT_NE(f.model->skinnedRenderer.Get(), f.model->templateRenderer.Get());
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(f.model->targetRelay.Get())));

    f.model->OnDespawn();
    BehaviourTest::Frame();
    EXPECT_TRUE(Game::IsDead(clone.Get()));
    EXPECT_EQ(f.model->prefabInstance.Get(), nullptr);
    EXPECT_EQ(f.model->templateRenderer->get_sharedMesh().Get(), nullptr);

    // A prefab without any renderer gives no relay.
    EXPECT_EQ(f.model->AssembleFromPrefab(System::New<GameObject>(String::New("Empty"))).Get(), nullptr);
    EXPECT_EQ(f.model->AssembleFromPrefab(nullptr).Get(), nullptr);
}
} // namespace

namespace
{
TEST(CharacterModel, TheEffectManagerAttachesTheNodeEffectAndEndsItOnRelease)
{
    BehaviourTest::StartEngine();
    EffectTest::EffectSpawns spawns;
    ModelFixture f;
    Game::EffectManager::InstallModelEffects();
    ASSERT_TRUE(f.model->Assemble(f.bones, ModelTestPart({"Hips", "Hand_88"}, {"", "Hips"}, {1, 2}, "Hand_88"), f.texture,
                                  f.animator, f.material, f.info));
    // An effect record of kind 2, id 88, looping on the model's layer under the node.
    const Ref<Game::EffectData> record = System::As<Game::EffectData>(f.model->attachedEffect);
    ASSERT_NE(record.Get(), nullptr);
    EXPECT_EQ(record->kind, 2);
    EXPECT_EQ(record->effectId, 88);
    EXPECT_EQ(record->layer, 9);
    EXPECT_TRUE(record->HasFlag(Game::EffectData::kLoop));
    Ref<GameObject> effect = record->instance;
    ASSERT_NE(effect.Get(), nullptr);
    EXPECT_EQ(effect->get_layer(), 9);
    EXPECT_EQ(ModelTestName(effect->get_transform()->get_parent()), "Hand_88");
    f.model->OnDespawn();
    BehaviourTest::Frame();
    EXPECT_TRUE(Game::IsDead(effect.Get()));
    EXPECT_EQ(record->effectId, 0) << "the manager freed the record";
    Game::SetModelEffectServices(nullptr);
}
} // namespace
