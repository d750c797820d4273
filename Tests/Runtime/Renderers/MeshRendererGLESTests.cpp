// A mesh renderer drawing on the GL ES device, read back as pixels.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Support/GLES/GLESProgramTest.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace MeshRendererGLESTesting
{
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;

const char* const kVertexColorProgram = kVertexColorGLSL;
} // namespace MeshRendererGLESTesting
using namespace MeshRendererGLESTesting;

class MeshRendererGLESTest : public GLESProgramTest
{
protected:
    void SetUp() override
    {
        StartRendererTestEngine();
        GLESDeviceTest::SetUp();
        UseProgram(kVertexColorProgram);
        UseUnculledView(Matrix4x4f(Matrix4x4f::kIdentity));
        m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    // What the render loop does for a visible node: its world matrix, then the renderer's draw.
    void RenderNode(Renderer& renderer, int subset)
    {
        const TransformInfo& info = renderer.GetTransformInfo();
        m_Device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
        renderer.Render(subset, *m_Output.GetChannelAssigns());
    }
};

TEST_F(MeshRendererGLESTest, MeshRendererDrawsItsMeshWhereItsTransformPutsIt)
{
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    // A square covering the left half of clip space.
    const Vector3f corners[4] = {Vector3f(-1, -1, 0), Vector3f(0, -1, 0), Vector3f(0, 1, 0), Vector3f(-1, 1, 0)};
    mesh->SetVertices(corners, 4);
    const ColorRGBA32 red[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255),
                                ColorRGBA32(255, 0, 0, 255)};
    mesh->SetColors32(red, 4);
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(tris, 6, 0, kPrimitiveTriangles));

    Zorvo::GameObject& go = MakeRendererObject("Drawn", {ClassID_MeshFilter, ClassID_MeshRenderer});
    GetComponentOf<MeshFilter>(go).SetSharedMesh(mesh);
    MeshRenderer& renderer = GetComponentOf<MeshRenderer>(go);
    renderer.SetMaterialCount(1);
    UpdateDirtyRenderers();
    ASSERT_TRUE(renderer.IsInScene());

    RenderNode(renderer, 0);
    EXPECT_EQ(Pixel(2, 2), kRed);
    EXPECT_EQ(Pixel(kWidth - 2, 2), kBlack);

    // Moved half a clip space to the right: the square covers the middle.
    static_cast<Transform*>(go.GetTransform())->SetPosition(Vector3f(0.5f, 0, 0));
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    RenderNode(renderer, 0);
    EXPECT_EQ(Pixel(2, 2), kBlack);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kRed);
    EXPECT_EQ(Pixel(kWidth - 2, 2), kBlack);

    // A deleted mesh draws nothing.
    DestroyObjectChecked(mesh, true);
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const int draws = m_Device->GetFrameStats().drawCalls;
    RenderNode(renderer, 0);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, draws);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kBlack);
    DestroyRendererObject(go);
}
