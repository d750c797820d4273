// A quad bent by two bones, skinned on the CPU and read back from the GL ES device.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Support/GLES/SkinnedDrawTest.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace SkinnedGLESTesting
{
bool gSkinnedGLESGPUSetting = false;
bool SkinnedGLESGPUSetting()
{
    return gSkinnedGLESGPUSetting;
}
}
using namespace SkinnedGLESTesting;

class SkinnedGLESTest : public SkinnedDrawTest
{
protected:
    void SetUp() override
    {
        StartRendererTestEngine();
        GLESDeviceTest::SetUp();
        UseProgram(kGreenGLSL);
        UseUnculledView(Matrix4x4f(Matrix4x4f::kIdentity));
        m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    // The renderer of the mesh at the quality given, its bones B0 and B1 at the origin.
    struct TwoBoneSkin
    {
        Zorvo::GameObject& go;
        Zorvo::GameObject& b0;
        Zorvo::GameObject& b1;
        SkinnedMeshRenderer& r;
    };
    static TwoBoneSkin MakeTwoBoneSkin(Mesh* mesh, int quality)
    {
        Zorvo::GameObject& go = MakeRendererObject("Skin", {ClassID_SkinnedMeshRenderer});
        Zorvo::GameObject& b0 = MakeRendererObject("B0", {});
        Zorvo::GameObject& b1 = MakeRendererObject("B1", {});
        SkinnedMeshRenderer& r = GetComponentOf<SkinnedMeshRenderer>(go);
        r.SetMesh(mesh);
        r.SetQuality(quality);
        r.SetBones({b0.GetTransform()->GetInstanceID(), b1.GetTransform()->GetInstanceID()});
        return {go, b0, b1, r};
    }
    static void DestroyTwoBoneSkin(const TwoBoneSkin& skin, Mesh* mesh)
    {
        for (Zorvo::GameObject* o : {&skin.go, &skin.b0, &skin.b1})
            DestroyRendererObject(*o);
        DestroyObjectChecked(mesh, true);
    }
};

TEST_F(SkinnedGLESTest, QuadBentByTwoBones)
{
    // A square of half the clip space; the left edge follows bone 0, the right edge bone 1.
    BoneInfluence skin[4];
    for (int i = 0; i < 4; ++i)
    {
        skin[i].weight[0] = 1.0f;
        skin[i].boneIndex[0] = (i == 1 || i == 2) ? 1 : 0;
    }
    const Matrix4x4f poses[2] = {Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity)};
    Mesh* mesh = MakeSkinnedQuad(skin, poses);
    const TwoBoneSkin bent = MakeTwoBoneSkin(mesh, 1);
    SkinnedMeshRenderer& r = bent.r;
    // Bone 1 lifts the right edge by 0.5.
    static_cast<Transform*>(bent.b1.GetTransform())->SetPosition(Vector3f(0, 0.5f, 0));

    ASSERT_TRUE(r.SkinNow());
    // The CPU skin runs as a device geometry job into the mapped buffer; the draw ends it.
    EXPECT_TRUE(r.HasPendingSkinJob());
    const TransformInfo& info = r.GetTransformInfo();
    m_Device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
    r.Render(0, *m_Output.GetChannelAssigns());
    EXPECT_FALSE(r.HasPendingSkinJob());
    const uint32_t green = 0xFF00FF00u, black = 0xFF000000u;
    // Left edge unmoved: from y = -0.5 to 0.5 at x just right of -0.5.
    EXPECT_EQ(Pixel(kWidth / 4 + 1, kHeight / 4 + 1), green);
    EXPECT_EQ(Pixel(kWidth / 4 + 1, kHeight * 3 / 4 + 1), black);
    // Right edge lifted: from y = 0 to 1 at x just left of 0.5.
    EXPECT_EQ(Pixel(kWidth * 3 / 4 - 1, kHeight / 4 + 1), black);
    EXPECT_EQ(Pixel(kWidth * 3 / 4 - 1, kHeight - 2), green);
    // The bounds follow the bones.
    EXPECT_NEAR(info.worldAABB.m_Center.y, 0.25f, 1e-5f);

    DestroyTwoBoneSkin(bent, mesh);
}

// The same bent quad skinned by transform feedback gives the same pixels as the CPU skin; with the player
// setting off the CPU skins.
TEST_F(SkinnedGLESTest, TransformFeedbackSkinEqualsTheCPUSkin)
{
    BoneInfluence skin[4];
    for (int i = 0; i < 4; ++i)
    {
        // Two bones per vertex: the right edge is weighted 3:1 toward bone 1.
        const bool right = i == 1 || i == 2;
        skin[i].weight[0] = right ? 0.75f : 1.0f;
        skin[i].weight[1] = right ? 0.25f : 0.0f;
        skin[i].boneIndex[0] = right ? 1 : 0;
        skin[i].boneIndex[1] = 0;
    }
    const Matrix4x4f poses[2] = {Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity)};
    Mesh* mesh = MakeSkinnedQuad(skin, poses);
    const TwoBoneSkin bent = MakeTwoBoneSkin(mesh, 2);
    SkinnedMeshRenderer& r = bent.r;
    static_cast<Transform*>(bent.b1.GetTransform())->SetPosition(Vector3f(0.25f, 0.5f, 0));
    SetGPUSkinningSettingQuery(&SkinnedGLESGPUSetting);

    auto drawAndRead = [&](bool gpu) {
        gSkinnedGLESGPUSetting = gpu;
        std::vector<uint32_t> pixels = DrawSkinned(r);
        EXPECT_EQ(r.LastSkinOnGPU(), gpu);
        return pixels;
    };
    const std::vector<uint32_t> cpu = drawAndRead(false);
    const std::vector<uint32_t> gpu = drawAndRead(true);
    EXPECT_EQ(cpu, gpu);
    // The right edge moved by a quarter of bone 1's offset: x 0.5 + 0.0625, y up by 0.125.
    EXPECT_EQ(Pixel(kWidth * 3 / 4 + 1, kHeight / 2), 0xFF00FF00u);

    SetGPUSkinningSettingQuery(nullptr);
    DestroyTwoBoneSkin(bent, mesh);
}
