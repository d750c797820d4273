#include "Tools/SampleData/SampleSkinnedBody.h"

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
} // namespace ZorvoSample
