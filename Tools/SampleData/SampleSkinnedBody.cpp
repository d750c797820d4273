#include "Tools/SampleData/SampleSkinnedBody.h"

#include <algorithm>
#include <cmath>

#include "Tools/AnimationData/HumanoidRig.h"

namespace ZorvoSample
{
SceneRecords::SkinnedMeshRecord MakeCharacterBodyMesh()
{
    using SceneRecords::MeshRecord;
    struct Row
    {
        float height;
        int bone;           // first bone (0 Character, 1 Upper, 2 Lower)
        float secondWeight; // the next bone's share
    };
    const Row rows[] = {{0.0f, 0, 0.0f}, {0.5f, 0, 0.5f}, {1.0f, 1, 0.0f}, {1.5f, 1, 0.5f}, {2.0f, 2, 0.0f}, {2.6f, 2, 0.0f}};
    constexpr float kHalfWidth = 0.35f;
    constexpr int kRowCount = int(sizeof(rows) / sizeof(rows[0]));

    SceneRecords::SkinnedMeshRecord record;
    record.mesh.name = "CharacterBody";
    std::vector<MeshRecord::Vertex> vertices;
    std::vector<uint16_t> indices;
    for (const Row& row : rows)
        for (float x : {-kHalfWidth, kHalfWidth})
        {
            vertices.push_back(MeshRecord::Vertex{{x, row.height, 0}, {0, 0, -1}, {x > 0 ? 1.0f : 0.0f, row.height / 2.6f}});
            BoneInfluence influence;
            influence.weight[0] = 1.0f - row.secondWeight;
            influence.boneIndex[0] = row.bone;
            influence.weight[1] = row.secondWeight;
            influence.boneIndex[1] = row.secondWeight > 0 ? row.bone + 1 : 0;
            record.skin.push_back(influence);
        }
    // Both windings, so the ribbon shows from either side whatever the material culls.
    for (int r = 0; r + 1 < kRowCount; ++r)
    {
        const uint16_t a = uint16_t(2 * r), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
        indices.insert(indices.end(), {a, c, b, b, c, d, a, b, c, b, d, c});
    }
    record.mesh.SetTriangles(vertices, indices);
    for (float height : {0.0f, 1.0f, 2.0f})
    {
        Matrix4x4f bindPose(Matrix4x4f::kIdentity);
        bindPose.SetTranslate(Vector3f(0, -height, 0));
        record.bindPoses.push_back(bindPose);
    }
    return record;
}

namespace
{
using SceneRecords::MeshRecord;

// A box from a to b of the half thickness, its corners at a weighted to boneA and at b to boneB;
// both windings, so it shows whatever the material culls.
void AddBox(SceneRecords::SkinnedMeshRecord& record, std::vector<MeshRecord::Vertex>& vertices, std::vector<uint16_t>& indices,
            const Vector3f& a, int boneA, const Vector3f& b, int boneB, float half)
{
    Vector3f d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = length > 0 ? d / length : Vector3f(0, 1, 0);
    const Vector3f side = std::fabs(d.y) < 0.9f ? Vector3f(0, 1, 0) : Vector3f(1, 0, 0);
    Vector3f u = Cross(d, side);
    u = u / std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    const Vector3f v = Cross(d, u);
    const uint16_t first = uint16_t(vertices.size());
    for (int end = 0; end < 2; ++end)
        for (int corner = 0; corner < 4; ++corner)
        {
            const float su = corner == 0 || corner == 3 ? -half : half, sv = corner < 2 ? -half : half;
            const Vector3f p = (end == 0 ? a : b) + u * su + v * sv;
            const Vector3f n = u * su + v * sv;
            vertices.push_back(MeshRecord::Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {float(corner) / 3.0f, float(end)}});
            BoneInfluence influence;
            influence.weight[0] = 1.0f;
            influence.boneIndex[0] = end == 0 ? boneA : boneB;
            record.skin.push_back(influence);
        }
    // Four sides and two caps of quads (corner indices), each as two triangles both ways round.
    const uint16_t quads[6][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {0, 3, 2, 1}, {4, 5, 6, 7}};
    for (const auto& q : quads)
    {
        const uint16_t c[4] = {uint16_t(first + q[0]), uint16_t(first + q[1]), uint16_t(first + q[2]), uint16_t(first + q[3])};
        indices.insert(indices.end(), {c[0], c[1], c[2], c[0], c[2], c[3], c[0], c[2], c[1], c[0], c[3], c[2]});
    }
}
} // namespace

SceneRecords::SkinnedMeshRecord MakeHumanoidBodyMesh(const animcore::skeleton::Skeleton& skeleton, const animcore::skeleton::SkeletonPose& restPose)
{
    const uint32_t count = std::min(skeleton.m_Count, restPose.m_Count);
    // Each node's rest place in the root's space.
    std::vector<Vector3f> rest(count, Vector3f(0, 0, 0));
    std::vector<int> children(count, 0);
    for (uint32_t n = 1; n < count; ++n)
    {
        const int parent = skeleton.m_Node[n].m_ParentId;
        const math::float4& t = restPose.m_X[n].t;
        rest[n] = (parent >= 0 && uint32_t(parent) < n ? rest[size_t(parent)] : Vector3f(0, 0, 0)) + Vector3f(t.x, t.y, t.z);
        if (parent >= 0 && uint32_t(parent) < count)
            ++children[size_t(parent)];
    }
    SceneRecords::SkinnedMeshRecord record;
    record.mesh.name = "HumanoidBody";
    std::vector<MeshRecord::Vertex> vertices;
    std::vector<uint16_t> indices;
    for (uint32_t n = 1; n < count; ++n)
    {
        const int parent = skeleton.m_Node[n].m_ParentId;
        // Below the hips every bone is a limb (the spine's thicker); the hips (the root's child) start none.
        const bool spine = n == AnimationData::kRigSpine || n == AnimationData::kRigChest || n == AnimationData::kRigNeck;
        if (parent > 0 && uint32_t(parent) < n)
            AddBox(record, vertices, indices, rest[size_t(parent)], parent, rest[n], int(n), spine ? 0.06f : 0.03f);
        if (children[n] == 0)
            AddBox(record, vertices, indices, rest[n] - Vector3f(0, 0.05f, 0), int(n), rest[n] + Vector3f(0, 0.05f, 0), int(n), 0.05f);
    }
    record.mesh.SetTriangles(vertices, indices);
    for (uint32_t n = 0; n < count; ++n)
    {
        Matrix4x4f bindPose(Matrix4x4f::kIdentity);
        bindPose.SetTranslate(Vector3f(-rest[n].x, -rest[n].y, -rest[n].z));
        record.bindPoses.push_back(bindPose);
    }
    return record;
}
} // namespace ZorvoSample
