// The meshes of the game sample's makers, put together vertex by vertex (GameSampleMeshes.h).

#include "Tools/GameSample/makers/GameSampleMeshes.h"

#include <cmath>
#include <cstring>

namespace GameSampleMeshes
{
namespace
{
constexpr float kPi = 3.14159265f;

Vector3f Unit(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? v / length : Vector3f(0, 1, 0);
}

Vector3f CrossOf(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The record's bounds from its vertices.
template<class Mesh>
void SetBounds(Mesh& mesh, const std::vector<Vertex>& vertices)
{
    mesh.localAABB = SceneRecords::BoundsOf(vertices.size(), [&](size_t i) { return vertices[i].position.GetPtr(); });
    for (auto& subMesh : mesh.subMeshes)
        subMesh.localAABB = mesh.localAABB;
}
} // namespace

void MeshBuilder::Push(const Vector3f& p, const Vector3f& n)
{
    Vertex vertex;
    vertex.position = p;
    vertex.normal = n;
    vertex.u = u;
    vertex.v = v;
    std::memcpy(vertex.color, color, 4);
    vertex.bone = bone;
    vertices.push_back(vertex);
}

void MeshBuilder::Quad(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d)
{
    const Vector3f n = Unit(CrossOf(b - a, c - a));
    const uint16_t first = uint16_t(vertices.size());
    for (const Vector3f* p : {&a, &b, &c, &d})
        Push(*p, n);
    indices.insert(indices.end(), {first, uint16_t(first + 2), uint16_t(first + 1), first, uint16_t(first + 3), uint16_t(first + 2)});
}

void MeshBuilder::Triangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f n = Unit(CrossOf(b - a, c - a));
    const uint16_t first = uint16_t(vertices.size());
    for (const Vector3f* p : {&a, &b, &c})
        Push(*p, n);
    indices.insert(indices.end(), {first, uint16_t(first + 2), uint16_t(first + 1)});
}

void MeshBuilder::Box(const Vector3f& centre, const Vector3f axes[3], const Vector3f& half)
{
    const Vector3f x = axes[0] * half.x, y = axes[1] * half.y, z = axes[2] * half.z;
    auto corner = [&](float sx, float sy, float sz) { return centre + x * sx + y * sy + z * sz; };
    // Each face counter-clockwise seen from outside.
    Quad(corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1));
    Quad(corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1), corner(-1, -1, -1));
    Quad(corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1));
    Quad(corner(-1, -1, 1), corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1));
    Quad(corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1));
    Quad(corner(1, -1, -1), corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1));
}

void MeshBuilder::Box(const Vector3f& centre, const Vector3f& half)
{
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    Box(centre, axes, half);
}

void MeshBuilder::Prism(const Vector3f& a, const Vector3f& b, float ra, float rb, int sides, bool caps)
{
    const Vector3f d = Unit(b - a);
    const Vector3f side = std::fabs(d.y) < 0.9f ? Vector3f(0, 1, 0) : Vector3f(1, 0, 0);
    const Vector3f p = Unit(CrossOf(d, side));
    const Vector3f q = CrossOf(d, p);
    auto ring = [&](const Vector3f& c, float r, int i) {
        const float t = 2 * kPi * float(i) / float(sides);
        return c + p * (std::cos(t) * r) + q * (std::sin(t) * r);
    };
    for (int i = 0; i < sides; ++i)
    {
        const Vector3f a0 = ring(a, ra, i), a1 = ring(a, ra, i + 1), b0 = ring(b, rb, i), b1 = ring(b, rb, i + 1);
        if (rb > 0)
            Quad(a0, a1, b1, b0);
        else
            Triangle(a0, a1, b);
        if (caps)
        {
            if (ra > 0)
                Triangle(a, a1, a0);
            if (rb > 0)
                Triangle(b, b0, b1);
        }
    }
}

void MeshBuilder::Sphere(const Vector3f& centre, float radius, int rings, int segments, float yScale)
{
    auto point = [&](int ring, int segment) {
        const float polar = kPi * float(ring) / float(rings);
        const float around = 2 * kPi * float(segment) / float(segments);
        return Vector3f(std::sin(polar) * std::cos(around), std::cos(polar) * yScale, std::sin(polar) * std::sin(around));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const Vector3f a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            const uint16_t first = uint16_t(vertices.size());
            for (const Vector3f* n : {&a, &b, &c, &d})
                Push(centre + *n * radius, Unit(Vector3f(n->x, n->y / (yScale * yScale), n->z)));
            indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first, uint16_t(first + 2), uint16_t(first + 3)});
        }
}

void MeshBuilder::Shift(size_t first, const Vector3f& offset)
{
    for (size_t i = first; i < vertices.size(); ++i)
        vertices[i].position = vertices[i].position + offset;
}

SceneRecords::MeshRecord MeshBuilder::Plain(const std::string& name, bool colors) const
{
    using SceneRecords::MeshRecord;
    MeshRecord mesh;
    mesh.name = name;
    if (!colors)
    {
        std::vector<MeshRecord::Vertex> plain;
        for (const Vertex& vertex : vertices)
            plain.push_back({{vertex.position.x, vertex.position.y, vertex.position.z},
                             {vertex.normal.x, vertex.normal.y, vertex.normal.z},
                             {vertex.u, vertex.v}});
        mesh.SetTriangles(plain, indices);
        return mesh;
    }
    // One stream: position, normal, colour (four bytes) and texture point, 36 bytes a vertex.
    constexpr uint8_t kFloat = 0, kColor = 2;
    constexpr size_t kStride = 36;
    std::vector<MeshRecord::Vertex> none;
    mesh.SetTriangles(none, indices);
    mesh.vertexData.currentChannels = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3);
    mesh.vertexData.vertexCount = uint32_t(vertices.size());
    mesh.vertexData.channels.assign(8, SceneRecords::ChannelRecord{});
    mesh.vertexData.channels[0] = SceneRecords::ChannelRecord{0, 0, kFloat, 3};
    mesh.vertexData.channels[1] = SceneRecords::ChannelRecord{0, 12, kFloat, 3};
    mesh.vertexData.channels[2] = SceneRecords::ChannelRecord{0, 24, kColor, 4};
    mesh.vertexData.channels[3] = SceneRecords::ChannelRecord{0, 28, kFloat, 2};
    mesh.vertexData.data.resize(vertices.size() * kStride);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        uint8_t* out = mesh.vertexData.data.data() + i * kStride;
        const Vertex& vertex = vertices[i];
        const float floats[8] = {vertex.position.x, vertex.position.y, vertex.position.z, vertex.normal.x,
                                 vertex.normal.y,   vertex.normal.z,   vertex.u,          vertex.v};
        std::memcpy(out, floats, 24);
        std::memcpy(out + 24, vertex.color, 4);
        std::memcpy(out + 28, floats + 6, 8);
    }
    mesh.subMeshes[0].vertexCount = uint32_t(vertices.size());
    SetBounds(mesh, vertices);
    return mesh;
}

SceneRecords::SkinnedMeshRecord MeshBuilder::Skinned(const std::string& name, const std::vector<Matrix4x4f>& bindPoses) const
{
    SceneRecords::SkinnedMeshRecord record;
    record.mesh = Plain(name, false);
    record.bindPoses = bindPoses;
    for (const Vertex& vertex : vertices)
    {
        BoneInfluence influence;
        influence.weight[0] = 1.0f;
        influence.boneIndex[0] = vertex.bone;
        record.skin.push_back(influence);
    }
    return record;
}
} // namespace GameSampleMeshes
