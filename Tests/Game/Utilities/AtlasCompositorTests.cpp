// The atlas compositing pass: quad placement per channel, the quad materials' values, the quads'
// activation, the camera's own target afterwards, the render texture's size, and the area order.
#include "Game/Utilities/AtlasCompositor.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/StubShader.h"

#include <gtest/gtest.h>

namespace
{
const bool gCompositorClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                          BehaviourTest::AddClassRegistration(&RegisterMeshClass) &&
                                          BehaviourTest::AddClassRegistration(&RegisterRendererClasses) &&
                                          BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass) &&
                                          BehaviourTest::AddClassRegistration(&RegisterCameraClass);

using Game::UMAUtility::AtlasCompositor;
using Game::UMAUtility::AtlasRect;
using Game::UMAUtility::AtlasTextureEntry;
using Game::UMAUtility::UMAAtlas;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;
using ZorvoEngine::Vector3;

Ref<String> S(const char16_t* text) { return String::New(std::u16string_view(text)); }

std::shared_ptr<AtlasTextureEntry> Entry(float w, float h, std::vector<Ref<ZorvoEngine::Texture>> textures = {})
{
    auto e = std::make_shared<AtlasTextureEntry>();
    e->sourceRect = Rect::Make(0, 0, w, h);
    if (!textures.empty())
    {
        e->textures = System::Array<Ref<ZorvoEngine::Texture>>::New(int32_t(textures.size()));
        for (size_t i = 0; i < textures.size(); ++i)
            (*e->textures)[int32_t(i)] = textures[i];
    }
    return e;
}

class AtlasCompositorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        BehaviourTest::StubShader("Hidden/AtlasQuad", R"(_MainTex ("Base", 2D) = "white" {} _ExtraTex ("Extra", 2D) = "white" {}
               _ScaleOffset ("Scale offset", Color) = (1,1,0,0) _MultiplyColor ("Multiply", Color) = (1,1,1,1)
               _AddColor ("Add", Color) = (0,0,0,0))");
        cameraObject = System::New<GameObject>(String::New("AtlasCamera"));
        camera = cameraObject->AddComponent<ZorvoEngine::Camera>();
        for (int i = 0; i < 2; ++i)
        {
            Zorvo::GameObject* go = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            Ref<GameObject> quad = ZorvoEngine::CheckedCast<GameObject>(Ref<System::Object>(GetScriptingObjectOf(go)));
            quad->GetComponent<ZorvoEngine::Renderer>()->set_sharedMaterial(
                Ref<ZorvoEngine::Object>(AtlasCompositor::CreateQuadMaterial().Get()));
            quad->SetActive(false);
            quads.push_back(quad->get_transform());
            objects.push_back(quad);
        }
        objects.push_back(cameraObject);
    }
    void TearDown() override
    {
        for (Ref<GameObject>& o : objects)
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(o.Get()));
    }
    Ref<ZorvoEngine::Material> QuadMaterial(size_t i)
    {
        return System::As<ZorvoEngine::Material>(quads[i]->get_gameObject()->GetComponent<ZorvoEngine::Renderer>()->get_sharedMaterial());
    }

    Ref<GameObject> cameraObject;
    Ref<ZorvoEngine::Camera> camera;
    AtlasCompositor::Quads quads;
    std::vector<Ref<GameObject>> objects;
};

TEST_F(AtlasCompositorTest, QuadMaterialsAreSeparateCopiesOfOneCachedMaterial)
{
    Ref<ZorvoEngine::Material> a = AtlasCompositor::CreateQuadMaterial();
    Ref<ZorvoEngine::Material> b = AtlasCompositor::CreateQuadMaterial();
    ASSERT_NE(a.Get(), nullptr);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(a->get_shader().Get(), b->get_shader().Get());
}

TEST_F(AtlasCompositorTest, EntriesSortByDecreasingAreaKeepingEqualAreasInOrder)
{
    auto a = Entry(10, 1), b = Entry(30, 1), c = Entry(15, 2), d = Entry(20, 1);
    const auto sorted = AtlasCompositor::SortByArea({a, b, c, d});
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0], b);
    EXPECT_EQ(sorted[1], c);
    EXPECT_EQ(sorted[2], d);
    EXPECT_EQ(sorted[3], a);
}

TEST_F(AtlasCompositorTest, APassPlacesLoadsAndHidesTheQuadsAndKeepsTheCamerasTarget)
{
    Ref<ZorvoEngine::RenderTexture> tex = System::New<ZorvoEngine::RenderTexture>();
    tex->Ctor(8, 8, 0);
    Ref<ZorvoEngine::RenderTexture> own = System::New<ZorvoEngine::RenderTexture>();
    own->Ctor(4, 4, 0);
    camera->set_targetTexture(Ref<ZorvoEngine::Object>(own.Get()));

    UMAAtlas atlas(512, 512);
    auto first = Entry(100, 50, {tex, tex});
    auto second = Entry(10, 10, {tex, nullptr});
    second->color = ZorvoEngine::Color{1, 0, 0, 1};
    atlas.rects.push_back(AtlasRect{first, Rect::Make(0, 0, 100, 50)});
    atlas.rects.push_back(AtlasRect{second, Rect::Make(100, 0, 10, 10)});

    Ref<ZorvoEngine::RenderTexture> target = AtlasCompositor::Render(atlas, 0, camera.Get(), quads);
    EXPECT_EQ(target->get_width(), 512);
    EXPECT_EQ(quads[0]->get_localPosition(), (Vector3{-206, -231, 3}));
    EXPECT_EQ(quads[0]->get_localScale(), (Vector3{100, 50, 1}));
    EXPECT_FALSE(quads[0]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(quads[1]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(camera->get_targetTexture().Get(), own.Get());

    Ref<ZorvoEngine::Material> m0 = QuadMaterial(0), m1 = QuadMaterial(1);
    EXPECT_EQ(m0->GetTexture(S(AtlasCompositor::kMainTexture)).Get(), tex.Get());
    EXPECT_EQ(m0->GetTexture(S(AtlasCompositor::kSecondTexture)).Get(), tex.Get());
    EXPECT_EQ(m1->GetColor(S(AtlasCompositor::kMultiplyColour)).g, 0.0f);
    EXPECT_EQ(m1->GetColor(S(AtlasCompositor::kMultiplyColour)).r, 1.0f);

    // Channel 1 reuses channel 0's placement.
    atlas.rects[0].rect = Rect::Make(200, 200, 5, 5);
    AtlasCompositor::RenderInto(atlas, 1, camera.Get(), quads, target.Get());
    EXPECT_EQ(quads[0]->get_localPosition(), (Vector3{-206, -231, 3}));
    // A missing channel texture leaves the main texture empty; the quad still draws.
    EXPECT_EQ(m0->GetTexture(S(AtlasCompositor::kMainTexture)).Get(), tex.Get());
    EXPECT_EQ(m1->GetTexture(S(AtlasCompositor::kMainTexture)).Get(), nullptr);
    EXPECT_EQ(camera->get_targetTexture().Get(), own.Get());

    // Too few quads, or too few textures for the channel: index errors.
    UMAAtlas three(64, 64);
    three.rects = {atlas.rects[0], atlas.rects[1], atlas.rects[1]};
    EXPECT_THROW(AtlasCompositor::RenderInto(three, 0, camera.Get(), quads, target.Get()), System::ManagedException);
    EXPECT_THROW(AtlasCompositor::RenderInto(atlas, 2, camera.Get(), quads, target.Get()), System::ManagedException);
}

TEST_F(AtlasCompositorTest, RenderTexturesTakeTheWholeTexelsOfTheAtlasSize)
{
    UMAAtlas atlas(0, 0);
    atlas.size = ZorvoEngine::Vector2{511.9f, 256.0f};
    Ref<ZorvoEngine::RenderTexture> target = AtlasCompositor::Render(atlas, 0, camera.Get(), quads);
    EXPECT_EQ(target->get_width(), 511);
    EXPECT_EQ(target->get_height(), 256);
}
} // namespace
