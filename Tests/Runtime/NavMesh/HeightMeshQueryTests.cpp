#include "Runtime/NavMesh/HeightMeshQuery.h"

#include <gtest/gtest.h>

namespace
{
// A square of two triangles at height y over [x0, x1] × [z0, z1].
void AddSquare(HeightMeshData& mesh, float x0, float x1, float z0, float z1, float y)
{
    const int base = int(mesh.m_Vertices.size());
    mesh.m_Vertices.push_back(Vector3f(x0, y, z0));
    mesh.m_Vertices.push_back(Vector3f(x0, y, z1));
    mesh.m_Vertices.push_back(Vector3f(x1, y, z1));
    mesh.m_Vertices.push_back(Vector3f(x1, y, z0));
    for (int i : {0, 1, 2, 0, 2, 3})
        mesh.m_Indices.push_back(base + i);
}

void FinishBounds(HeightMeshData& mesh)
{
    Vector3f mn = mesh.m_Vertices[0], mx = mesh.m_Vertices[0];
    for (const Vector3f& v : mesh.m_Vertices)
    {
        mn = Vector3f(std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z));
        mx = Vector3f(std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z));
    }
    mesh.m_Bounds = AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f);
}

// Two storeys over [0, 4]²: a floor at 0 and a deck at 0.4 over x in [2, 4]; a roof at 3.
std::vector<HeightMeshData> Storeys(bool withNodes)
{
    HeightMeshData mesh;
    AddSquare(mesh, 0, 4, 0, 4, 0.0f);
    AddSquare(mesh, 2, 4, 0, 4, 0.4f);
    AddSquare(mesh, 0, 4, 0, 4, 3.0f);
    FinishBounds(mesh);
    if (withNodes)
    {
        // Root, then one leaf per square (two triangles each).
        HeightMeshBVNode root{mesh.m_Bounds.GetMin(), mesh.m_Bounds.GetMax(), -4, 0};
        mesh.m_Nodes.push_back(root);
        mesh.m_Nodes.push_back(HeightMeshBVNode{Vector3f(0, 0, 0), Vector3f(4, 0, 4), 0, 2});
        mesh.m_Nodes.push_back(HeightMeshBVNode{Vector3f(2, 0.4f, 0), Vector3f(4, 0.4f, 4), 2, 2});
        mesh.m_Nodes.push_back(HeightMeshBVNode{Vector3f(0, 3, 0), Vector3f(4, 3, 4), 4, 2});
    }
    return {mesh};
}
} // namespace

TEST(HeightMeshQuery, TheHighestGroundBelowTheRaisedProbeWins)
{
    for (bool withNodes : {false, true})
    {
        const std::vector<HeightMeshData> meshes = Storeys(withNodes);
        HeightMeshQuery query;
        query.SetParameters(0.5f * 1.05f, 0.1f);
        query.Add(1, &meshes, nullptr);

        struct Case
        {
            Vector3f in;
            bool found;
            float y;
        };
        const Case cases[] = {
            {Vector3f(1, 0.2f, 1), true, 0.0f},     // only the floor below the probe
            {Vector3f(3, 0.0f, 1), true, 0.4f},     // the deck is within 1.05 × climb above: lifted
            {Vector3f(3, 1.0f, 1), true, 0.4f},     // the roof is above the probe
            {Vector3f(3, 2.6f, 1), true, 3.0f},     // now the roof is within reach
            {Vector3f(9, 0.0f, 9), false, 0.0f},    // outside every mesh
            {Vector3f(1, -1.0f, 1), false, -1.0f},  // below everything
        };
        for (const Case& c : cases)
        {
            Vector3f p = c.in;
            EXPECT_EQ(c.found, query.GetHeight(p)) << c.in.x << "," << c.in.y << " nodes " << withNodes;
            EXPECT_FLOAT_EQ(c.found ? c.y : c.in.y, p.y) << c.in.x << "," << c.in.y;
            EXPECT_EQ(c.in.x, p.x);
        }
    }
}

TEST(HeightMeshQuery, TouchingTrianglesGiveNothingAndEntriesComeAndGo)
{
    HeightMeshData mesh;
    AddSquare(mesh, 1, 2, 0, 1, 0.0f);
    FinishBounds(mesh);
    const std::vector<HeightMeshData> meshes = {mesh};
    HeightMeshQuery query;
    query.SetParameters(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(0.001f, query.GetHalfSize());

    Vector3f p(0.9f, 0.2f, 0.5f);
    EXPECT_FALSE(query.GetHeight(p)); // nothing registered
    query.Add(3, &meshes, nullptr);
    query.SetParameters(0.5f, 0.1f);
    EXPECT_FALSE(query.GetHeight(p)); // the square's edge at x = 1 only touches the probe
    EXPECT_FLOAT_EQ(0.2f, p.y);
    p = Vector3f(0.95f, 0.2f, 0.5f);
    EXPECT_TRUE(query.GetHeight(p));
    EXPECT_FLOAT_EQ(0.0f, p.y);

    query.Remove(3);
    EXPECT_FALSE(query.HasEntries());
    const std::vector<HeightMeshData> none;
    query.Add(4, &none, nullptr);
    EXPECT_FALSE(query.HasEntries());
}
