// A character model assembled by the model manager on pooled bones, drawn skinned on the GL ES device
// into a 64 x 64 target and read back: at its pose asset's bind pose it covers exactly the pixels of its
// authored mesh drawn static; on the pool's bones before the pose it does not. And the atlas of a
// model's four part textures, drawn by the atlas renderer's camera into a 512 x 512 render texture.
#include "Game/Characters/AtlasRenderer.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/MeshCombiner.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Characters/ModelAssets.h"
#include "Game/Module15/TextSetCtrl.h"
#include "Game/Records/FeatureRecords.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/GameScene/SkinnedParts.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const bool gModelGLESClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                         BehaviourTest::AddClassRegistration(&RegisterMeshClass) &&
                                         BehaviourTest::AddClassRegistration(&RegisterRendererClasses) &&
                                         BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass);

using Game::CharacterModelManager;
using System::Ref;
using System::String;
using ZorvoEngine::Vector3;

constexpr int kTarget = 64;
constexpr uint16_t kModelId = 31;
constexpr uint16_t kAnimationSet = 4;

using GameTest::ArrayOf;

ZorvoEngine::BoneWeight On(int32_t bone) { return ZorvoEngine::BoneWeight{1, 0, 0, 0, bone, 0, 0, 0}; }

class CharacterModelGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        GLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        ResizeTarget(kTarget, kTarget);
        m_Device->SetViewport(RectInt(0, 0, kTarget, kTarget));
        program = MakeProgram(kSolidColorGLSL, output);
        ASSERT_NE(program, nullptr);
        BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
        // Clip space is the model's space scaled by a half: the body spans y -0.5 .. 0.9.
        const Matrix4x4f identity(Matrix4x4f::kIdentity);
        Matrix4x4f half;
        half.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
        m_Device->SetProjectionMatrix(half);
        m_Device->SetViewMatrix(identity);
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
        CharacterModelManager::ClearCaches();
        Game::TextSetCtrl::Release();
    }
    void TearDown() override
    {
        // The model's object is destroyed rather than given back to the pool: its skinned renderer's
        // buffers belong to this test's device, which ends with the test.
        if (!Game::IsDead(model.Get()))
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(model->get_gameObject().Get()));
        BehaviourTest::Frames(2);
        CharacterModelManager::ClearCaches();
        Game::TextSetCtrl::Release();
        if (program != nullptr)
            m_Device->DestroyGpuProgram(program);
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        GLESDeviceTest::TearDown();
    }

    // The authored body: a lower block on the skeleton root and an upper block on its child bone
    // "Chest", which rests 0.6 above the root. The bind poses are the bones' rest places inverted.
    Ref<ZorvoEngine::Mesh> AuthoredMesh()
    {
        Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
        mesh->set_vertices(ArrayOf<Vector3>({{-0.4f, -1.0f, 0}, {0.4f, -1.0f, 0}, {0.4f, 0.5f, 0}, {-0.4f, 0.5f, 0},
                                             {-1.2f, 0.6f, 0}, {1.2f, 0.6f, 0}, {1.2f, 1.8f, 0}, {-1.2f, 1.8f, 0}}));
        mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
        mesh->set_boneWeights(ArrayOf<ZorvoEngine::BoneWeight>({On(0), On(0), On(0), On(0), On(1), On(1), On(1), On(1)}));
        ZorvoEngine::Matrix4x4 chest =
            ZorvoEngine::Matrix4x4::TRS(Vector3{0, 0.6f, 0}, ZorvoEngine::Quaternion{0, 0, 0, 1}, Vector3{1, 1, 1});
        mesh->set_bindposes(ArrayOf<ZorvoEngine::Matrix4x4>({ZorvoEngine::Matrix4x4::get_identity(), chest.get_inverse()}));
        return mesh;
    }

    // The part, texture, animator holder and skin of the model in the manager's caches; the model
    // built from them.
    void BuildModel(const Ref<ZorvoEngine::Mesh>& mesh)
    {
        Ref<Game::SkinnedPartAsset> part =
            CharacterTest::SkinnedPart(mesh, {Game::ModelNames::kSkeletonRoot, "Chest"}, {"", Game::ModelNames::kSkeletonRoot}, {1, 2});
        part->bounds = ZorvoEngine::Bounds{Vector3{0, 0.4f, 0}, Vector3{1.2f, 1.4f, 0.1f}};
        part->effectNode = String::New("");
        Ref<ZorvoEngine::RenderTexture> texture = System::New<ZorvoEngine::RenderTexture>();
        texture->Ctor(4, 4, 0);
        CharacterModelManager::PartCache()[CharacterModelManager::PartPath(kModelId)] = part;
        CharacterModelManager::TextureCache()[CharacterModelManager::TexturePath(kModelId)] = texture;
        CharacterModelManager::AnimatorCache()[CharacterModelManager::AnimatorPath(kAnimationSet)] =
            ZorvoEngine::ScriptableObject::CreateInstance<Game::AnimatorControllerAsset>();
        Game::TextSetCtrl::Instance()->Put(Game::MaterialKind::ModelSkin, System::New<ZorvoEngine::Material>(Ref<ZorvoEngine::Shader>()));

        Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
        info->BodyKind = 1;
        info->DisplayId = kModelId;
        info->ModelId = kAnimationSet;
        info->Scale = 1;
        model = CharacterModelManager::Instance()->CreateModel(info, false);
        ASSERT_FALSE(Game::IsDead(model.Get()));
        model->get_gameObject()->SetActive(true);
        model->skinnedRenderer->set_enabled(true);
    }

    // The pose asset of the bones' rest places.
    static Ref<Game::SkeletonPoseAsset> RestPose()
    {
        Ref<Game::SkeletonPoseAsset> pose = ZorvoEngine::ScriptableObject::CreateInstance<Game::SkeletonPoseAsset>();
        std::vector<ZorvoEngine::SkeletonBone> bones = {
            {String::New(Game::ModelNames::kSkeletonRoot), Vector3{0, 0, 0}, ZorvoEngine::Quaternion{0, 0, 0, 1}, Vector3{1, 1, 1}, 1},
            {String::New("Chest"), Vector3{0, 0.6f, 0}, ZorvoEngine::Quaternion{0, 0, 0, 1}, Vector3{1, 1, 1}, 1}};
        std::vector<uint8_t> bytes;
        Game::PoseBytes::Write(bones, {}, bytes);
        pose->poseBytes = System::Array<uint8_t>::New(int32_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), pose->poseBytes->Data());
        return pose;
    }

    std::vector<uint32_t> ReadTarget()
    {
        std::vector<uint32_t> pixels(size_t(kTarget) * kTarget);
        glReadPixels(0, 0, kTarget, kTarget, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    void Clear() { m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); }

    // The model's skinned body as the frame draws it.
    std::vector<uint32_t> DrawSkinned()
    {
        Clear();
        auto& native = *static_cast<::SkinnedMeshRenderer*>(GetCachedNativePointer(model->skinnedRenderer.Get()));
        UpdateDirtyRenderers();
        EXPECT_TRUE(native.SkinNow());
        const TransformInfo& info = native.GetTransformInfo();
        m_Device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
        native.Render(0, *output.GetChannelAssigns());
        return ReadTarget();
    }

    // The mesh as authored, drawn by a mesh renderer at the skinned renderer's place.
    std::vector<uint32_t> DrawStatic(const Ref<ZorvoEngine::Mesh>& mesh)
    {
        Clear();
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Static", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        const Ref<ZorvoEngine::GameObject> object = ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(Ref<System::Object>(GetScriptingObjectOf(go)));
        const Ref<ZorvoEngine::Transform> at = model->skinnedRenderer->get_transform();
        object->get_transform()->set_position(at->get_position());
        object->get_transform()->set_rotation(at->get_rotation());
        object->GetComponent<ZorvoEngine::MeshFilter>()->set_sharedMesh(mesh);
        auto* renderer = static_cast<::MeshRenderer*>(go->GetComponentExactClassID(ClassID_MeshRenderer));
        renderer->SetMaterialCount(1);
        UpdateDirtyRenderers();
        const TransformInfo& info = renderer->GetTransformInfo();
        m_Device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
        renderer->Render(0, *output.GetChannelAssigns());
        std::vector<uint32_t> pixels = ReadTarget();
        DestroyGameObjectHierarchy(*go);
        return pixels;
    }

    static int Drawn(const std::vector<uint32_t>& pixels)
    {
        return int(std::count(pixels.begin(), pixels.end(), 0xFF00FF00u));
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }

    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
    Ref<Game::CharacterModel> model;
};

TEST_F(CharacterModelGLESTest, AtBindPoseTheSkinnedModelCoversItsAuthoredMeshExactly)
{
    const Ref<ZorvoEngine::Mesh> mesh = AuthoredMesh();
    BuildModel(mesh);
    ASSERT_FALSE(Game::IsDead(model.Get()));
    model->CachedTransform()->set_position(Vector3{0.1f, -0.2f, 0});
    const std::vector<uint32_t> authored = DrawStatic(mesh);
    // Lower block 0.8 x 1.5 and upper block 2.4 x 1.2 model units, a quarter of the target per unit.
    EXPECT_NEAR(Drawn(authored), (0.8 * 1.5 + 2.4 * 1.2) * 16 * 16, 60);

    // Fresh pooled bones all stand at the model's origin: the upper block sits 0.6 too low.
    const std::vector<uint32_t> unposed = DrawSkinned();
    EXPECT_GT(Differing(unposed, authored), 150);

    const Ref<Game::SkeletonPoseAsset> pose = RestPose();
    const Ref<Game::TransformArray> bones = pose->GetBones(model->get_gameObject());
    ASSERT_NE(bones.Get(), nullptr);
    pose->ApplyPose(bones);
    const std::vector<uint32_t> posed = DrawSkinned();
    EXPECT_EQ(Differing(posed, authored), 0);
    EXPECT_EQ(Drawn(posed), Drawn(authored));
}
} // namespace

// ---- The atlas of four part textures, drawn by the atlas renderer's camera into 512 x 512 ----

namespace
{
const bool gAtlasGLESClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterTextureClasses) &&
                                         BehaviourTest::AddClassRegistration(&RegisterCameraModule);

class AtlasGLESTest : public GLESDeviceTest
{
protected:
    static constexpr int kAtlas = 512;

    void SetUp() override
    {
        BehaviourTest::StartEngine();
        GLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallGfxShaderDevice();
        if (GetScreenManagerPtr() == nullptr)
            SetScreenManager(new ScreenManagerHeadless(kWidth, kHeight));
        shader = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        // The atlas quads' shader: each quad shows its part texture.
        shader->SetScript(TexturedShaderText("Hidden/AtlasQuad", "_ExtraTex (\"Extra\", 2D) = \"white\" {}"));
        shader->SetName("Hidden/AtlasQuad");
        Game::UMAUtility::AtlasCompositor::ReleaseQuadMaterialForTests();

        // The quad prefab: a unit quad centred on its origin, facing the camera.
        quadMesh = System::New<ZorvoEngine::Mesh>();
        quadMesh->set_vertices(ArrayOf<Vector3>({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}));
        quadMesh->set_uv(ArrayOf<ZorvoEngine::Vector2>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        quadMesh->set_triangles(ArrayOf<int32_t>({0, 2, 1, 0, 3, 2}));
        Zorvo::GameObject* go = CreateGameObjectWithComponents("AtlasQuad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        quadPrefab = ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(Ref<System::Object>(GetScriptingObjectOf(go)));
        quadPrefab->GetComponent<ZorvoEngine::MeshFilter>()->set_sharedMesh(quadMesh);

        owner = System::New<ZorvoEngine::GameObject>(String::New("AtlasRenderer"));
        renderer = owner->AddComponent<Game::AtlasRenderer>();
        renderer->camera = owner->AddComponent<ZorvoEngine::Camera>();
        renderer->camera->set_orthographic(true);
        renderer->camera->set_nearClipPlane(0.5f);
        renderer->camera->set_farClipPlane(10);
        renderer->camera->set_clearFlags(2); // solid colour
        renderer->camera->set_backgroundColor(ZorvoEngine::Color{0.5f, 0.5f, 0.5f, 1});
        renderer->quadTemplate = quadPrefab->get_transform();
        renderer->InitPools();

        const ColorRGBA32 colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        for (int k = 0; k < 4; ++k)
        {
            auto* texture = static_cast<::Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
            ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
            std::vector<ColorRGBA32> pixels(16, colours[k]);
            ASSERT_TRUE(texture->SetPixels32(0, pixels.data(), 16));
            texture->Apply(false, false);
            parts[size_t(k)] = ZorvoEngine::CheckedCast<ZorvoEngine::Texture>(Ref<System::Object>(GetScriptingObjectOf(texture)));
            expected[k] = uint32_t(colours[k].r) | uint32_t(colours[k].g) << 8 | uint32_t(colours[k].b) << 16 | 0xFF000000u;
        }
        target = System::New<ZorvoEngine::RenderTexture>();
        target->Ctor(kAtlas, kAtlas, 0);
    }
    void TearDown() override
    {
        if (renderer.Get() != nullptr && renderer->quadPool)
            renderer->quadPool->Clear();
        for (const Ref<ZorvoEngine::GameObject>& o : {owner, quadPrefab})
            if (!Game::IsDead(o.Get()))
                ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(o.Get()));
        for (Ref<ZorvoEngine::Texture>& t : parts)
            if (!Game::IsDead(t.Get()))
                ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(t.Get()));
        for (const Ref<ZorvoEngine::Object>& o : {Ref<ZorvoEngine::Object>(target.Get()), Ref<ZorvoEngine::Object>(quadMesh.Get())})
            if (!Game::IsDead(o.Get()))
                ZorvoEngine::ObjectAPI::DestroyImmediate(o);
        Game::UMAUtility::AtlasCompositor::ReleaseQuadMaterialForTests();
        BehaviourTest::Frames(1);
        if (shader != nullptr)
            DeleteObject(shader);
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        GLESDeviceTest::TearDown();
    }
    Ref<Game::AtlasLayout> Layout()
    {
        Ref<Game::AtlasLayout> layout = System::New<Game::AtlasLayout>();
        layout->width = kAtlas;
        layout->height = kAtlas;
        for (int32_t k = 0; k < 4; ++k)
            layout->rects[size_t(k)] = Game::AtlasPartSet::kPartRects[0][k];
        return layout;
    }
    // The renderer's routine run to its end, then the target read back.
    std::vector<uint32_t> RenderAndRead(const Ref<Game::AtlasLayout>& layout)
    {
        Ref<System::IEnumerator> routine = renderer->Render(target, layout);
        EXPECT_TRUE(routine->MoveNext());
        EXPECT_FALSE(routine->MoveNext());
        auto* native = static_cast<::RenderTexture*>(GetCachedNativePointer(target.Get()));
        EXPECT_TRUE(::RenderTexture::SetActive(native));
        std::vector<uint32_t> pixels(size_t(kAtlas) * kAtlas);
        glReadPixels(0, 0, kAtlas, kAtlas, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        ::RenderTexture::SetActive(nullptr);
        return pixels;
    }
    // The pixel at (x, y) of the atlas, y from its bottom as the layout's rectangles count: a device
    // whose render textures are not bottom-up draws into them with the projection inverted.
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        const int row = gGraphicsCaps.renderTexturesBottomUp ? y : kAtlas - 1 - y;
        return pixels[size_t(row) * kAtlas + size_t(x)];
    }

    ::Shader* shader = nullptr;
    Ref<ZorvoEngine::Mesh> quadMesh;
    Ref<ZorvoEngine::GameObject> quadPrefab, owner;
    Ref<Game::AtlasRenderer> renderer;
    std::array<Ref<ZorvoEngine::Texture>, 4> parts;
    uint32_t expected[4] = {};
    Ref<ZorvoEngine::RenderTexture> target;
};

TEST_F(AtlasGLESTest, EachPartTextureFillsItsRectangleOfTheAtlas)
{
    Ref<Game::AtlasLayout> layout = Layout();
    for (int k = 0; k < 4; ++k)
        layout->textures[size_t(k)] = parts[size_t(k)];
    const std::vector<uint32_t> pixels = RenderAndRead(layout);
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE("slot " + std::to_string(k));
        const ZorvoEngine::Rect r = Game::AtlasPartSet::kPartRects[0][k];
        const int x0 = int(std::ceil(r.m_XMin)), y0 = int(std::ceil(r.m_YMin));
        const int x1 = int(r.m_XMin + r.m_Width) - 1, y1 = int(r.m_YMin + r.m_Height) - 1;
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}, {(x0 + x1) / 2, (y0 + y1) / 2}})
            EXPECT_EQ(At(pixels, x, y), expected[k]) << x << ", " << y;
        // The rectangles tile the atlas: a part's pixels are its area, give or take its half-pixel edges.
        const long count = std::count(pixels.begin(), pixels.end(), expected[k]);
        EXPECT_NEAR(double(count), double(r.m_Width * r.m_Height), double(r.m_Width)) << "pixels of the part's colour";
    }
    EXPECT_EQ(renderer->quadPool->Count(), 4) << "the quads go back to their pool";

    // Without slot 1's texture its rectangle keeps the camera's clear colour.
    layout->textures[1] = nullptr;
    const std::vector<uint32_t> three = RenderAndRead(layout);
    EXPECT_EQ(At(three, 134, 431), 0xFF808080u) << "the clear colour";
    EXPECT_EQ(At(three, 134, 272), expected[2]);
    EXPECT_EQ(At(three, 390, 256), expected[0]);
}
} // namespace
