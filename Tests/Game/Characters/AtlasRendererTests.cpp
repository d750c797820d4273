// The atlas renderer: one rectangle and one pooled quad per present part texture, scaled to the
// target, drawn one frame later, quads and job back in their pools; a render texture as part
// texture leaves its slot's texture empty.
#include "Game/Characters/AtlasRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/StubShader.h"

#include <gtest/gtest.h>

namespace
{
const bool gAtlasClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                     BehaviourTest::AddClassRegistration(&RegisterMeshClass) &&
                                     BehaviourTest::AddClassRegistration(&RegisterRendererClasses) &&
                                     BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass) &&
                                     BehaviourTest::AddClassRegistration(&RegisterTexture2DClass) &&
                                     BehaviourTest::AddClassRegistration(&RegisterCameraClass);

using Game::AtlasLayout;
using Game::AtlasRenderer;
using Game::UMAUtility::AtlasCompositor;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;
using ZorvoEngine::Vector3;

class AtlasRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        BehaviourTest::StubShader("Hidden/AtlasQuad", R"(_MainTex ("Base", 2D) = "white" {} _ExtraTex ("Extra", 2D) = "white" {})");
        Zorvo::GameObject* go = CreateGameObjectWithComponents("AtlasQuad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        quadPrefab = ZorvoEngine::CheckedCast<GameObject>(Ref<System::Object>(GetScriptingObjectOf(go)));
        owner = System::New<GameObject>(String::New("AtlasRenderer"));
        renderer = owner->AddComponent<AtlasRenderer>();
        renderer->camera = owner->AddComponent<ZorvoEngine::Camera>();
        renderer->quadTemplate = quadPrefab->get_transform();
        renderer->InitPools();
        auto* plain = static_cast<::Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        plain->InitTexture(4, 4, kTexFormatRGBA32, 0);
        white = ZorvoEngine::CheckedCast<ZorvoEngine::Texture>(Ref<System::Object>(GetScriptingObjectOf(plain)));
        target = System::New<ZorvoEngine::RenderTexture>();
        target->Ctor(256, 256, 0);
    }
    void TearDown() override
    {
        renderer->quadPool->Clear();
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(owner.Get()));
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(quadPrefab.Get()));
    }
    Ref<AtlasLayout> Layout()
    {
        Ref<AtlasLayout> layout = System::New<AtlasLayout>();
        layout->width = 512;
        layout->height = 512;
        layout->rects = {Rect::Make(268, 0, 244, 512), Rect::Make(0, 351.5f, 268, 160.5f), Rect::Make(0, 194, 268, 157.5f),
                         Rect::Make(0, 0, 268, 194)};
        return layout;
    }

    Ref<GameObject> quadPrefab, owner;
    Ref<AtlasRenderer> renderer;
    Ref<ZorvoEngine::Texture> white;
    Ref<ZorvoEngine::RenderTexture> target;
};

TEST_F(AtlasRendererTest, TwoPartTexturesGiveTwoHalvedRectanglesAndTwoQuadsThatGoBackAfterTheFrame)
{
    Ref<AtlasLayout> layout = Layout();
    layout->textures[0] = white;
    layout->textures[2] = white;
    Ref<System::IEnumerator> routine = renderer->Render(target, layout);
    ASSERT_TRUE(routine->MoveNext()); // quads taken, waiting one frame
    EXPECT_EQ(renderer->quadPool->Count(), 0);
    ASSERT_EQ(renderer->CachedTransform()->get_childCount(), 2);
    Ref<ZorvoEngine::Transform> first = renderer->CachedTransform()->GetChild(0);
    Ref<ZorvoEngine::GameObject> second = renderer->CachedTransform()->GetChild(1)->get_gameObject();
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(renderer->quadPool->Count(), 2);
    // Slot 0's rectangle (268, 0, 244, 512) at scale 0.5 in a 256 x 256 atlas.
    EXPECT_EQ(first->get_localScale(), (Vector3{122, 256, 1}));
    EXPECT_EQ(first->get_localPosition(), (Vector3{134 + (122 - 256) * 0.5f, (256 - 256) * 0.5f, 3}));

    // A second render reuses the quads, last returned first.
    routine = renderer->Render(target, layout);
    ASSERT_TRUE(routine->MoveNext());
    EXPECT_EQ(renderer->quadPool->Count(), 0);
    EXPECT_EQ(renderer->CachedTransform()->GetChild(0)->get_gameObject().Get(), second.Get());
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(renderer->quadPool->Count(), 2);
}

TEST_F(AtlasRendererTest, ARenderTextureAsPartTextureLeavesTheSlotEmptyButStillDraws)
{
    Ref<ZorvoEngine::RenderTexture> rt = System::New<ZorvoEngine::RenderTexture>();
    rt->Ctor(8, 8, 0);
    Ref<AtlasLayout> layout = Layout();
    layout->textures[1] = rt;
    Ref<System::IEnumerator> routine = renderer->Render(target, layout);
    ASSERT_TRUE(routine->MoveNext());
    ASSERT_EQ(renderer->CachedTransform()->get_childCount(), 1);
    Ref<ZorvoEngine::GameObject> quad = renderer->CachedTransform()->GetChild(0)->get_gameObject();
    EXPECT_FALSE(routine->MoveNext());
    Ref<ZorvoEngine::Material> material =
        System::As<ZorvoEngine::Material>(quad->GetComponent<ZorvoEngine::Renderer>()->get_sharedMaterial());
    ASSERT_NE(material.Get(), nullptr);
    EXPECT_EQ(material->GetTexture(String::New(std::u16string_view(AtlasCompositor::kMainTexture))).Get(), nullptr);
}
} // namespace
