// Meshes built through the mesh class, uploaded through the GL ES device and read back as pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Tests/Runtime/Mesh/MeshTestSupport.h"
#include "Tests/Support/GLES/GLESProgramTest.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace MeshDrawTesting
{
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Four corners of a rectangle in clip space, counter-clockwise from the bottom left.
void AddRect(std::vector<Vector3f>& positions, float x0, float y0, float x1, float y1)
{
    positions.insert(positions.end(), {Vector3f(x0, y0, 0), Vector3f(x1, y0, 0), Vector3f(x1, y1, 0), Vector3f(x0, y1, 0)});
}

struct DrawnMesh
{
    Mesh* mesh = NewTestMesh();
    ~DrawnMesh() { DeleteTestMesh(mesh); }
    Mesh* operator->() { return mesh; }
};
} // namespace MeshDrawTesting
using namespace MeshDrawTesting;

class MeshDrawTest : public GLESProgramTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseProgram(kVertexColorGLSL));
        ASSERT_TRUE(m_Program->IsSupported());
        UseClipSpaceDrawing();
    }
};

TEST_F(MeshDrawTest, ColouredTrianglesReachThePixels)
{
    DrawnMesh mesh;
    std::vector<Vector3f> positions;
    AddRect(positions, -1, -1, 0, 1);
    AddRect(positions, 0, -1, 1, 0);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    std::vector<ColorRGBA32> colors(4, ColorRGBA32(255, 0, 0, 255));
    colors.resize(8, ColorRGBA32(0, 255, 0, 255));
    mesh->SetColors32(colors.data(), uint32_t(colors.size()));
    const int32_t tris[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    ASSERT_TRUE(mesh->SetTriangles(tris, 12, 0, kPrimitiveTriangles));

    ASSERT_TRUE(DrawUtil::DrawMeshRaw(Channels(), *mesh.mesh, 0));
    EXPECT_EQ(Pixel(2, 2), kRed);
    EXPECT_EQ(Pixel(kWidth / 2 - 2, kHeight - 2), kRed);
    EXPECT_EQ(Pixel(kWidth - 2, 2), kGreen);
    EXPECT_EQ(Pixel(kWidth - 2, kHeight - 2), kBlack) << "the right rectangle covers the lower half only";
    EXPECT_EQ(m_Device->GetFrameStats().primitives, 4);

    // An edit reaches the device on the next draw.
    std::vector<ColorRGBA32> green(8, ColorRGBA32(0, 255, 0, 255));
    mesh->SetColors32(green.data(), 8);
    ASSERT_TRUE(DrawUtil::DrawMeshRaw(Channels(), *mesh.mesh, 0));
    EXPECT_EQ(Pixel(2, 2), kGreen);
}

TEST_F(MeshDrawTest, QuadsStripsAndMissingColoursDraw)
{
    DrawnMesh mesh;
    std::vector<Vector3f> positions;
    AddRect(positions, -1, -1, 0, 1);
    AddRect(positions, 0, -1, 1, 1);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetSubMeshCount(2, false);
    const int32_t quad[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(quad, 4, 0, kPrimitiveQuads));
    const int32_t strip[] = {4, 5, 7, 6};
    ASSERT_TRUE(mesh->SetTriangles(strip, 4, 1, kPrimitiveTriangleStrip));

    // No colour channel: the shader reads the device's white default stream.
    ASSERT_TRUE(DrawUtil::DrawMeshRaw(Channels(), *mesh.mesh, 0));
    EXPECT_EQ(Pixel(2, 2), kWhite);
    EXPECT_EQ(Pixel(kWidth / 2 - 2, kHeight - 2), kWhite);
    EXPECT_EQ(Pixel(kWidth - 2, 2), kBlack);
    // A sub-mesh index past the last one draws the last one.
    ASSERT_TRUE(DrawUtil::DrawMeshRaw(Channels(), *mesh.mesh, 7));
    EXPECT_EQ(Pixel(kWidth - 2, 2), kWhite);
    EXPECT_EQ(Pixel(kWidth - 2, kHeight - 2), kWhite);
}

TEST_F(MeshDrawTest, MeshWithoutSubMeshesDrawsNothing)
{
    DrawnMesh mesh;
    std::vector<Vector3f> positions;
    AddRect(positions, -1, -1, 1, 1);
    mesh->SetVertices(positions.data(), 4);
    mesh->SetSubMeshCount(0, false);
    const int drawsBefore = m_Device->GetFrameStats().drawCalls;
    EXPECT_FALSE(DrawUtil::DrawMeshRaw(Channels(), *mesh.mesh, 0));
    DrawBuffersRange range;
    AABB box(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(DrawUtil::GetSubMeshDrawRange(*mesh.mesh, 0, range, &box));
    EXPECT_EQ(range.indexCount, 0);
    EXPECT_EQ(box.m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(box.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, drawsBefore);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kBlack);
}

TEST_F(MeshDrawTest, AdditionalVertexStreamsFeedChannelsTheMeshLacks)
{
    DrawnMesh mesh;
    std::vector<Vector3f> positions;
    AddRect(positions, -1, -1, 1, 1);
    mesh->SetVertices(positions.data(), 4);
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(tris, 6, 0, kPrimitiveTriangles));
    // The second mesh holds colours only.
    DrawnMesh colours;
    std::vector<Vector3f> unused(4, Vector3f(0, 0, 0));
    colours->SetVertices(unused.data(), 4);
    colours->RemoveChannel(kShaderChannelVertex);
    const ColorRGBA32 red(255, 0, 0, 255);
    const ColorRGBA32 corner[4] = {red, red, red, red};
    colours->SetColors32(corner, 4);
    ASSERT_EQ(colours->GetChannelMask(), 1u << kShaderChannelColor);

    ASSERT_TRUE(DrawUtil::DrawMeshRaw(Channels(), *mesh.mesh, 0, colours.mesh));
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), kRed);

    // Without it the colour comes from the default stream again.
    ASSERT_TRUE(DrawUtil::DrawMeshRaw(Channels(), *mesh.mesh, 0));
    EXPECT_EQ(Pixel(0, 0), kWhite);
}

TEST_F(MeshDrawTest, WholeMeshDrawWithAMatrixLeavesTheDeviceMatricesAlone)
{
    DrawnMesh mesh;
    std::vector<Vector3f> positions;
    AddRect(positions, -1, -1, 0, 1);
    AddRect(positions, 0, -1, 1, 1);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    std::vector<ColorRGBA32> colors(4, ColorRGBA32(255, 0, 0, 255));
    colors.resize(8, ColorRGBA32(0, 255, 0, 255));
    mesh->SetColors32(colors.data(), 8);
    mesh->SetSubMeshCount(2, false);
    const int32_t left[] = {0, 1, 2, 0, 2, 3};
    const int32_t right[] = {4, 5, 6, 4, 6, 7};
    ASSERT_TRUE(mesh->SetTriangles(left, 6, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetTriangles(right, 6, 1, kPrimitiveTriangles));

    // -1 through the raw draw is the last sub-mesh.
    ASSERT_TRUE(DrawUtil::DrawMeshRaw(Channels(), *mesh.mesh, -1));
    EXPECT_EQ(Pixel(2, 2), kBlack);
    EXPECT_EQ(Pixel(kWidth - 2, 2), kGreen);

    // Through a matrix, -1 is every sub-mesh; the half scale keeps the corners clear.
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    Matrix4x4f half;
    half.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, 0.25f));
    m_Device->SetViewMatrix(view);
    const int drawsBefore = m_Device->GetFrameStats().drawCalls;
    DrawUtil::DrawMeshWithMatrix(Channels(), *mesh.mesh, half, -1, 1);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, drawsBefore + 2);
    EXPECT_EQ(Pixel(2, 2), kBlack);
    EXPECT_EQ(Pixel(kWidth / 2 - 4, kHeight / 2), kRed);
    EXPECT_EQ(Pixel(kWidth / 2 + 4, kHeight / 2), kGreen);
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    EXPECT_EQ(memcmp(m_Device->GetWorldMatrix().GetPtr(), identity.GetPtr(), sizeof(float) * 16), 0);
    EXPECT_EQ(memcmp(m_Device->GetViewMatrix().GetPtr(), view.GetPtr(), sizeof(float) * 16), 0);
}
