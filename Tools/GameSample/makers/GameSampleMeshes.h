#pragma once
// Meshes of the game sample's makers: flat-shaded boxes, prisms, cones and spheres put together
// vertex by vertex, each vertex with a texture point (the centre of a colour swatch), a colour and
// the bone it follows; written as a plain mesh (with or without colours) or a skinned one.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Tools/SampleData/SampleSkinnedBody.h"

namespace GameSampleMeshes
{
struct Vertex
{
    Vector3f position;
    Vector3f normal;
    float u = 0, v = 0;
    uint8_t color[4] = {255, 255, 255, 255};
    int32_t bone = 0;
};

class MeshBuilder
{
public:
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    // What the next vertices take.
    int32_t bone = 0;
    float u = 0.5f, v = 0.5f;
    uint8_t color[4] = {255, 255, 255, 255};

    void Use(float swatchU, float swatchV, int32_t onBone)
    {
        u = swatchU, v = swatchV, bone = onBone;
    }
    // A flat quad a-b-c-d (counter-clockwise seen from its front).
    void Quad(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d);
    void Triangle(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    // A box around the centre along three unit axes, with the half sizes.
    void Box(const Vector3f& centre, const Vector3f axes[3], const Vector3f& half);
    void Box(const Vector3f& centre, const Vector3f& half);
    // A prism (or frustum, or cone with rb 0) of `sides` faces from a to b, capped at both ends.
    void Prism(const Vector3f& a, const Vector3f& b, float ra, float rb, int sides, bool caps = true);
    // A sphere of `rings` by `segments` faces, squashed along y by yScale.
    void Sphere(const Vector3f& centre, float radius, int rings, int segments, float yScale = 1);
    // The vertices from `first` on moved by the offset.
    void Shift(size_t first, const Vector3f& offset);

    // A plain mesh of positions, normals and texture points, with the colours when asked.
    SceneRecords::MeshRecord Plain(const std::string& name, bool colors) const;
    // A skinned mesh: every vertex wholly on its bone, with the bind poses given.
    SceneRecords::SkinnedMeshRecord Skinned(const std::string& name, const std::vector<Matrix4x4f>& bindPoses) const;

private:
    void Push(const Vector3f& p, const Vector3f& n);
};
} // namespace GameSampleMeshes
