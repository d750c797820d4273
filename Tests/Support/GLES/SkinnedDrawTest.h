#pragma once
// The skinned draw tests' device test: a quad of half the clip space skinned to two bones, and one
// draw of a skinned renderer from a cleared target, read back whole.

#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Support/GLES/GLESProgramTest.h"

// The quad (-0.5,-0.5)-(0.5,0.5) as two triangles, its four vertices' influences and the two
// bones' bind poses as given; the test fails where the mesh does not take them.
inline Mesh* MakeSkinnedQuad(const BoneInfluence (&skin)[4], const Matrix4x4f (&poses)[2])
{
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f v[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                           Vector3f(-0.5f, 0.5f, 0)};
    mesh->SetVertices(v, 4);
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    EXPECT_TRUE(mesh->SetTriangles(tris, 6, 0, kPrimitiveTriangles));
    EXPECT_TRUE(mesh->SetBoneWeights(skin, 4));
    mesh->SetBindposes(poses, 2);
    return mesh;
}

class SkinnedDrawTest : public GLESProgramTest
{
protected:
    // The renderer skinned now and drawn at its world matrix on black; the target's pixels row by row.
    std::vector<uint32_t> DrawSkinned(SkinnedMeshRenderer& r)
    {
        m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        EXPECT_TRUE(r.SkinNow());
        const TransformInfo& info = r.GetTransformInfo();
        m_Device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
        r.Render(0, Channels());
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }
};
