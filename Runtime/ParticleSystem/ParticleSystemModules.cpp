#include "Runtime/ParticleSystem/ParticleSystemModules.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Wind/WindZoneList.h"

namespace
{
std::atomic<uint32_t> gAutomaticSeed{0x1337u};
std::atomic<bool> gGravityWarned{false};
constexpr float kPi = 3.1415927f;

inline float AgeOf(const ParticleBuffer& b, size_t i)
{
    return b.agePercent[i] * 0.01f;
}

inline float SpeedTime(const Vector3f& v, const Vector2f& range)
{
    const float scale = 1.0f / (range.y - range.x);
    const float offset = -range.x * scale;
    return std::clamp(Magnitude(v) * scale + offset, 0.0f, 1.0f);
}

inline float ClampNaN0(float v)
{
    return std::isnan(v) ? 0.0f : v;
}

Vector3f Rotate3(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// The box around the eight corners of a box turned by the rotation part of m.
void TransformBoxDirections(const Matrix4x4f& m, ParticleBounds& box)
{
    ParticleBounds out;
    bool first = true;
    for (int c = 0; c < 8; ++c)
    {
        const Vector3f corner((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y, (c & 4) ? box.max.z : box.min.z);
        const Vector3f p = m.MultiplyVector3(corner);
        if (first)
        {
            out.min = out.max = p;
            first = false;
        }
        else
        {
            out.Encapsulate(p);
        }
    }
    box = out;
}
} // namespace

uint32_t NextAutomaticParticleSeed()
{
    return ++gAutomaticSeed;
}

void ResetAutomaticParticleSeedForTests()
{
    gAutomaticSeed = 0x1337u;
}

void ResetParticleGravityWarningForTests()
{
    gGravityWarned = false;
}

Vector3f ModuleToSimulation(const Vector3f& v, bool moduleInWorld, const ParticleSystemSettings& settings,
                            const PlaybackState& state)
{
    const bool systemInWorld = !settings.moveWithTransform;
    if (moduleInWorld == systemInWorld)
        return v;
    return moduleInWorld ? Rotate3(state.worldToLocal, v) : Rotate3(state.localToWorld, v);
}

// ---- Initial module -------------------------------------------------------------------------------

InitialModule::InitialModule() : ParticleSystemModule(true)
{
    random.Seed(0);
}

void InitialModule::Start(const ParticleSystemSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& matrix,
                          size_t first, float emissionTime)
{
    const float t = emissionTime / settings.lengthInSec;
    OptimizedGradient maxForm, minForm;
    startColor.BuildEvaluationForm(maxForm, minForm);
    const Vector3f origin = matrix.GetPosition();
    const Vector3f forward = matrix.GetAxisZ();
    const size_t end = buffer.GetCount();
    for (size_t i = first; i < end; ++i)
    {
        const uint32_t o1 = random.Next();
        const float sizeWeight = Xorshift128::ToFloat(random.Next());
        const float lifeWeight = Xorshift128::ToFloat(random.Next());
        const float rotationWeight = Xorshift128::ToFloat(random.Next());
        buffer.color[i] = startColor.Evaluate(maxForm, minForm, t, int((o1 >> 15) & 0xFFu));
        const float size = startSize.Evaluate(t, sizeWeight);
        buffer.size[i] = size < 0.0f ? 0.0f : size;
        const float lifetime = startLifetime.Evaluate(t, lifeWeight);
        buffer.inverseLifetime[i] = lifetime > 0.00001f ? 1.0f / lifetime : 100000.0f;
        buffer.rotation[i] = startRotation.Evaluate(t, rotationWeight);
        buffer.position[i] = origin;
        buffer.velocity[i] = forward;
        buffer.moduleVelocity[i] = Vector3f(0, 0, 0);
        buffer.agePercent[i] = 0.0f;
        if (buffer.usesRotationSpeed)
            buffer.rotationSpeed[i] = 0.0f;
        if (buffer.usesRotationAxis)
            buffer.rotationAxis[i] = Vector3f(0, 0, 1);
        buffer.randomSeed[i] = random.Next();
        for (int k = 0; k < buffer.numEmitAccumulators; ++k)
            buffer.emitAccumulator[k][i] = 0.0f;
    }
}

void InitialModule::StartProcedural(const ParticleSystemSettings& settings, const PlaybackState& state,
                                    ParticleBuffer& buffer, const EmissionReplayEntry& entry)
{
    const float t = entry.time / settings.lengthInSec;
    OptimizedGradient maxForm, minForm;
    startColor.BuildEvaluationForm(maxForm, minForm);
    Matrix4x4f matrix;
    if (settings.moveWithTransform)
        matrix.SetIdentity();
    else
        matrix = state.localToWorld;
    for (int i = 0; i < entry.count; ++i)
    {
        const uint32_t o1 = random.Next();
        const float sizeWeight = Xorshift128::ToFloat(random.Next());
        const float lifeWeight = Xorshift128::ToFloat(random.Next());
        const float rotationWeight = Xorshift128::ToFloat(random.Next());
        const uint32_t seed = random.Next();
        const float lifetime = std::max(0.0f, startLifetime.Evaluate(t, lifeWeight));
        const float remaining = i < entry.continuous
                                    ? lifetime - entry.age - (float(i) + entry.interpolationStart) * entry.interpolationStep
                                    : lifetime - entry.age;
        if (!(remaining > 0.0f))
            continue;
        const size_t j = buffer.AddParticles(1, std::numeric_limits<size_t>::max());
        buffer.color[j] = startColor.Evaluate(maxForm, minForm, t, int((o1 >> 15) & 0xFFu));
        const float size = startSize.Evaluate(t, sizeWeight);
        buffer.size[j] = size < 0.0f ? 0.0f : size;
        buffer.rotation[j] = startRotation.Evaluate(t, rotationWeight);
        buffer.position[j] = matrix.GetPosition();
        buffer.velocity[j] = matrix.GetAxisZ();
        buffer.moduleVelocity[j] = Vector3f(0, 0, 0);
        buffer.agePercent[j] = (1.0f - remaining / lifetime) * 100.0f;
        buffer.inverseLifetime[j] = 1.0f / lifetime;
        if (buffer.usesRotationSpeed)
            buffer.rotationSpeed[j] = 0.0f;
        if (buffer.usesRotationAxis)
            buffer.rotationAxis[j] = Vector3f(0, 0, 1);
        buffer.randomSeed[j] = seed;
        for (int k = 0; k < buffer.numEmitAccumulators; ++k)
            buffer.emitAccumulator[k][j] = 0.0f;
    }
}

void InitialModule::Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer,
                           size_t from, size_t to, float dt) const
{
    const Vector3f g = GetGravity(settings, state) * dt;
    if (SqrMagnitude(g) > 9.999999e-9f)
        for (size_t i = from; i < to; ++i)
            buffer.velocity[i] += g;
    std::fill(buffer.moduleVelocity.begin() + from, buffer.moduleVelocity.begin() + to, Vector3f(0, 0, 0));
    if (buffer.usesRotationSpeed)
        std::fill(buffer.rotationSpeed.begin() + from, buffer.rotationSpeed.begin() + to, 0.0f);
}

Vector3f InitialModule::SampleWorldGravity() const
{
    Vector3f g(0, -9.81f, 0);
    if (IPhysics* physics = GetIPhysics())
    {
        g = physics->GetGravity();
    }
    else if (gravityModifier != 0.0f && !gGravityWarned.exchange(true))
    {
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default "
                      "value for gravity. Disable stripping in Player Settings to fix this.");
    }
    return g * gravityModifier;
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const PlaybackState& state) const
{
    return settings.moveWithTransform ? Rotate3(state.worldToLocal, state.gravity) : state.gravity;
}

void InitialModule::ResetSeed(const ParticleSystemSettings& settings)
{
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextAutomaticParticleSeed());
}

void InitialModule::CheckConsistency()
{
    startLifetime.scalar = std::clamp(ClampNaN0(startLifetime.scalar), 0.05f, 100000.0f);
    startLifetime.isOptimized = startLifetime.BuildOptimized();
    startSize.scalar = std::max(startSize.scalar, 0.0f);
    startSize.isOptimized = startSize.BuildOptimized();
    maxNumParticles = std::max(maxNumParticles, 0);
}

// ---- Shape module ---------------------------------------------------------------------------------

ShapeModule::ShapeModule() : ParticleSystemModule(true), triangles(kMemParticles), vertices(kMemParticles)
{
    random.Seed(0);
}

ShapeModule::~ShapeModule()
{
    ReleaseMesh();
}

void ShapeModule::ReleaseMesh()
{
    Mesh::RemoveObjectUser(meshNode);
}

void ShapeModule::ResetSeed(const ParticleSystemSettings& settings)
{
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextAutomaticParticleSeed());
}

void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, 12);
    placementMode = std::clamp(placementMode, 0, 2);
    angle = std::clamp(ClampNaN0(angle), 0.0f, 90.0f);
    arc = std::clamp(ClampNaN0(arc), 0.0f, 360.0f);
    if (!(radius > 0.01f))
        radius = 0.01f;
    for (float* v : {&length, &boxX, &boxY, &boxZ})
        if (!(*v > 0.0f))
            *v = 0.0f;
}

void ShapeModule::AwakeFromLoad(ParticleSystem& system, const ParticleSystemSettings& settings)
{
    ReleaseMesh();
    resolvedMesh = m_Mesh;
    if (resolvedMesh != nullptr)
        resolvedMesh->AddObjectUser(meshNode, &system);
    BuildMeshCache();
    ResetSeed(settings);
}

void ShapeModule::OnMeshDeleted()
{
    ReleaseMesh();
    resolvedMesh = nullptr;
}

namespace
{
Vector3f ReadMeshVector(const VertexData& data, int channel, uint32_t v)
{
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.dimension < 3 || info.format != kChannelFormatFloat)
        return Vector3f(0, 0, 0);
    uint32_t stride = 0;
    const uint8_t* p = data.ChannelAt(channel, v, &stride);
    if (p == nullptr)
        return Vector3f(0, 0, 0);
    Vector3f out;
    std::memcpy(&out, p, sizeof(out));
    return out;
}
} // namespace

ColorRGBA32 ReadMeshVertexColor(const VertexData& data, uint32_t v)
{
    const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
    uint32_t stride = 0;
    const uint8_t* p = info.dimension != 0 ? data.ChannelAt(kShaderChannelColor, v, &stride) : nullptr;
    if (p == nullptr)
        return ColorRGBA32(255, 255, 255, 255);
    if (info.format == kChannelFormatFloat && info.dimension >= 4)
    {
        float f[4];
        std::memcpy(f, p, sizeof(f));
        auto c = [](float x) { return uint8_t(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return ColorRGBA32(c(f[0]), c(f[1]), c(f[2]), c(f[3]));
    }
    ColorRGBA32 out;
    std::memcpy(&out, p, sizeof(out));
    return out;
}

void ShapeModule::BuildMeshCache()
{
    triangles.clear();
    vertices.clear();
    totalArea = 0.0f;
    Mesh* mesh = resolvedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    const SubMesh& sub = mesh->GetSubMesh(0);
    const uint16_t* indices = mesh->GetSubMeshIndices(0);
    const uint32_t vertexCount = mesh->GetVertexCount();
    if (indices == nullptr || vertexCount == 0)
        return;
    dynamic_array<uint16_t> list(kMemTempAlloc);
    if (sub.topology == kPrimitiveTriangles)
    {
        list.assign(indices, indices + sub.indexCount);
    }
    else if (sub.topology == kPrimitiveTriangleStrip)
    {
        StripToTriangleList16(indices, int(sub.indexCount), list);
    }
    else
    {
        OnMeshDeleted();
        return;
    }
    const VertexData& data = mesh->GetVertexData();
    vertices.resize_uninitialized(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        vertices[v].position = ReadMeshVector(data, kShaderChannelVertex, v);
        vertices[v].normal = ReadMeshVector(data, kShaderChannelNormal, v);
        vertices[v].color = ReadMeshVertexColor(data, v);
    }
    for (size_t k = 0; k + 2 < list.size(); k += 3)
    {
        MeshTriangle tri;
        std::memcpy(tri.indices, &list[k], sizeof(tri.indices));
        if (tri.indices[0] >= vertexCount || tri.indices[1] >= vertexCount || tri.indices[2] >= vertexCount)
            continue;
        const Vector3f a = vertices[tri.indices[0]].position;
        tri.area = 0.5f * Magnitude(Cross(vertices[tri.indices[1]].position - a, vertices[tri.indices[2]].position - a));
        totalArea += tri.area;
        triangles.push_back(tri);
    }
    std::stable_sort(triangles.begin(), triangles.end(), [](const MeshTriangle& x, const MeshTriangle& y) { return x.area > y.area; });
}

namespace
{
inline float Phi(float u)
{
    return 2.0f * kPi * (1.0f - u);
}

inline float Rho(float u)
{
    return std::sqrt(1.0f - u);
}

inline Vector3f UnitOrZero(const Vector3f& v)
{
    const float m = Magnitude(v);
    return m > 0.00001f ? v / m : Vector3f(0, 0, 0);
}

ColorRGBA32 ColorFromFloats(float r, float g, float b, float a)
{
    auto c = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ColorRGBA32(c(r), c(g), c(b), c(a));
}
} // namespace

void ShapeModule::Start(const PlaybackState& state, ParticleBuffer& buffer, const Matrix4x4f& matrix, size_t first)
{
    const float angleRad = angle / 360.0f * 2.0f * kPi;
    const float sinA = std::sin(angleRad), cosA = std::cos(angleRad);
    const float arcRad = arc / 360.0f * 2.0f * kPi;
    const size_t end = buffer.GetCount();
    for (size_t i = first; i < end; ++i)
    {
        Vector3f p(0, 0, 0), d(0, 0, 1);
        switch (type)
        {
        case kShapeSphereVolume:
        case kShapeSphereSurface:
        case kShapeHemisphereVolume:
        case kShapeHemisphereSurface:
        {
            const float z = 1.0f - 2.0f * random.NextFloat();
            const float phi = Phi(random.NextFloat());
            const float c = (type == kShapeSphereVolume || type == kShapeHemisphereVolume) ? std::pow(random.NextFloat(), 0.33333334f) : 1.0f;
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            p = Vector3f(s * std::cos(phi), s * std::sin(phi), z) * (radius * c);
            if (type == kShapeHemisphereVolume || type == kShapeHemisphereSurface)
                p.z = std::fabs(p.z);
            d = p;
            break;
        }
        case kShapeConeBase:
        {
            const float phi = Phi(random.NextFloat());
            const float r = Rho(random.NextFloat());
            p = Vector3f(std::cos(phi), std::sin(phi), 0) * (radius * r);
            float phi2 = phi, r2 = r;
            if (randomDirection)
            {
                phi2 = Phi(random.NextFloat());
                r2 = Rho(random.NextFloat());
            }
            d = Vector3f(sinA * r2 * std::cos(phi2), sinA * r2 * std::sin(phi2), cosA);
            break;
        }
        case kShapeConeBaseRim:
        case kShapeConeSurface:
        {
            const float phi = Phi(random.NextFloat());
            Vector3f c(std::cos(phi), std::sin(phi), 0);
            c = UnitOrZero(c);
            p = c * radius;
            if (type == kShapeConeBaseRim && randomDirection)
            {
                const float phi2 = Phi(random.NextFloat());
                const float r2 = Rho(random.NextFloat());
                d = Vector3f(sinA * r2 * std::cos(phi2), sinA * r2 * std::sin(phi2), cosA);
            }
            else
            {
                d = Vector3f(sinA * c.x, sinA * c.y, cosA);
            }
            if (type == kShapeConeSurface)
                p += UnitOrZero(d) * (length * random.NextFloat());
            break;
        }
        case kShapeConeVolume:
        {
            const float phi = Phi(random.NextFloat());
            const float r = Rho(random.NextFloat());
            d = Vector3f(sinA * r * std::cos(phi), sinA * r * std::sin(phi), cosA);
            p = Vector3f(std::cos(phi), std::sin(phi), 0) * (radius * r) + UnitOrZero(d) * (length * random.NextFloat());
            break;
        }
        case kShapeBox:
        {
            const float u1 = random.NextFloat(), u2 = random.NextFloat(), u3 = random.NextFloat();
            p = Vector3f(boxX * 0.5f * (1.0f - u1) - boxX * 0.5f * u1, boxY * 0.5f * (1.0f - u2) - boxY * 0.5f * u2,
                         boxZ * 0.5f * (1.0f - u3) - boxZ * 0.5f * u3);
            d = Vector3f(0, 0, 1);
            break;
        }
        case kShapeArcArea:
        case kShapeArcRim:
        {
            const float theta = arcRad * (1.0f - random.NextFloat());
            float r = radius;
            if (type == kShapeArcArea)
            {
                const float u2 = random.NextFloat();
                r = 0.00001f * u2 + radius * (1.0f - u2);
            }
            p = Vector3f(r * std::cos(theta), r * std::sin(theta), 0);
            d = p;
            break;
        }
        case kShapeLine:
        {
            const float u = random.NextFloat();
            p = Vector3f(radius * (1.0f - u) - radius * u, 0, 0);
            d = Vector3f(0, 1, 0);
            break;
        }
        case kShapeMeshSurface:
        {
            if (resolvedMesh == nullptr || triangles.empty() || vertices.empty())
                continue;
            ColorRGBA32 color;
            if (placementMode == 0)
            {
                const MeshVertex& v = vertices[random.Next() % uint32_t(vertices.size())];
                p = v.position;
                d = v.normal;
                color = v.color;
            }
            else
            {
                const float a = (1.0f - random.NextFloat()) * totalArea;
                size_t chosen = 0;
                float sum = 0.0f;
                for (size_t k = 0; k < triangles.size(); ++k)
                {
                    sum += triangles[k].area;
                    if (a <= sum)
                    {
                        chosen = k;
                        break;
                    }
                }
                float m = random.NextFloat(), o = random.NextFloat();
                if (m + o > 1.0f)
                {
                    m = 1.0f - m;
                    o = 1.0f - o;
                }
                float v = 1.0f - m - o;
                if (placementMode == 1)
                {
                    if (random.Next() & 1u)
                    {
                        m += o / 2.0f;
                        v += o / 2.0f;
                        o = 0.0f;
                    }
                    else
                    {
                        o += m / 2.0f;
                        v += m / 2.0f;
                        m = 0.0f;
                    }
                }
                const MeshTriangle& tri = triangles[chosen];
                const MeshVertex& A = vertices[tri.indices[0]];
                const MeshVertex& B = vertices[tri.indices[1]];
                const MeshVertex& C = vertices[tri.indices[2]];
                p = A.position * m + B.position * o + C.position * v;
                d = A.normal * m + B.normal * o + C.normal * v;
                float ch[4];
                for (int c = 0; c < 4; ++c)
                    ch[c] = (float(A.color[c]) * m + float(B.color[c]) * o + float(C.color[c]) * v) / 255.0f;
                color = ColorFromFloats(ch[0], ch[1], ch[2], ch[3]);
            }
            buffer.color[i] = MultiplyColor32(buffer.color[i], color);
            break;
        }
        default:
            break;
        }
        ApplyShape(state, buffer, matrix, i, p, d);
    }
}

void ShapeModule::ApplyShape(const PlaybackState& state, ParticleBuffer& buffer, const Matrix4x4f& matrix, size_t i,
                             Vector3f p, Vector3f d)
{
    if (randomDirection && type != kShapeConeBase && type != kShapeConeBaseRim)
    {
        const float z = 1.0f - 2.0f * random.NextFloat();
        const float phi = Phi(random.NextFloat());
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        d = Vector3f(s * std::cos(phi), s * std::sin(phi), z);
    }
    d = UnitOrZero(d);
    p = Vector3f(p.x * state.emitterScale.x, p.y * state.emitterScale.y, p.z * state.emitterScale.z);
    p = matrix.MultiplyVector3(p);
    buffer.position[i] += p;
    buffer.velocity[i] = matrix.MultiplyVector3(d) * Magnitude(buffer.velocity[i]);
    if (buffer.usesRotationAxis)
    {
        Vector3f axis = Cross(Vector3f(0, 0, 1), d);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Cross(Vector3f(0, 0, 1), p);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f(0, 1, 0);
        buffer.rotationAxis[i] = Normalize(axis);
    }
}

void ShapeModule::GetBounds(ParticleBounds& bounds, const Vector3f& scale, float dL, float dH) const
{
    const float angleRad = angle / 360.0f * 2.0f * kPi;
    const float sinA = std::sin(angleRad);
    ParticleBounds box;
    switch (type)
    {
    case kShapeSphereVolume:
    case kShapeSphereSurface:
        box.min = Vector3f(-radius, -radius, -radius);
        box.max = Vector3f(radius, radius, radius);
        break;
    case kShapeHemisphereVolume:
    case kShapeHemisphereSurface:
        box.min = Vector3f(-radius, -radius, 0);
        box.max = Vector3f(radius, radius, radius);
        break;
    case kShapeConeBase:
    case kShapeConeBaseRim:
        box.min = Vector3f(-radius, -radius, 0);
        box.max = Vector3f(radius, radius, 0);
        break;
    case kShapeConeVolume:
    case kShapeConeSurface:
    {
        const float e = radius + length * sinA;
        box.min = Vector3f(-e, -e, 0);
        box.max = Vector3f(e, e, length * std::cos(angleRad));
        break;
    }
    case kShapeBox:
        box.min = Vector3f(-boxX, -boxY, -boxZ) * 0.5f;
        box.max = Vector3f(boxX, boxY, boxZ) * 0.5f;
        break;
    case kShapeMeshSurface:
        if (resolvedMesh != nullptr)
        {
            const AABB& local = resolvedMesh->GetBounds();
            box.min = local.m_Center - local.m_Extent;
            box.max = local.m_Center + local.m_Extent;
        }
        break;
    case kShapeArcArea:
    case kShapeArcRim:
        box.min = Vector3f(-radius, -radius, -0.1f);
        box.max = Vector3f(radius, radius, 0.1f);
        break;
    default:
        box.min = Vector3f(-radius, -0.1f, -0.1f);
        box.max = Vector3f(radius, 0.1f, 0.1f);
        break;
    }
    box.min = Vector3f(box.min.x * scale.x, box.min.y * scale.y, box.min.z * scale.z);
    box.max = Vector3f(box.max.x * scale.x, box.max.y * scale.y, box.max.z * scale.z);
    const bool cone = type == kShapeConeBase || type == kShapeConeBaseRim || type == kShapeConeVolume || type == kShapeConeSurface;
    Vector3f rmin(-1, -1, -1), rmax(1, 1, 1);
    if (type == kShapeHemisphereVolume || type == kShapeHemisphereSurface)
        rmin.z = 0;
    else if (cone)
    {
        rmin = Vector3f(-sinA, -sinA, 0);
        rmax = Vector3f(sinA, sinA, 1);
    }
    else if (type == kShapeBox)
    {
        rmin = Vector3f(0, 0, 0);
        rmax = Vector3f(0, 0, 1);
    }
    else if (type == kShapeLine)
    {
        rmin = Vector3f(0, 0, 0);
        rmax = Vector3f(0, 1, 0);
    }
    if (randomDirection && type != kShapeConeBase && type != kShapeConeBaseRim)
    {
        rmin = Vector3f(-1, -1, -1);
        rmax = Vector3f(1, 1, 1);
        dL = std::fabs(dL);
        dH = std::fabs(dH);
    }
    for (int a = 0; a < 3; ++a)
    {
        bounds.min[a] = std::min({box.min[a], box.min[a] + dH * rmin[a], dL * rmin[a], dL * rmax[a]});
        bounds.max[a] = std::max({box.max[a], box.max[a] + dH * rmax[a], dL * rmin[a], dL * rmax[a]});
    }
}

// ---- Emission module ------------------------------------------------------------------------------

EmissionModule::EmissionModule() : ParticleSystemModule(true)
{
    rate.scalar = 10.0f;
    rate.isOptimized = rate.BuildOptimized();
}

void EmissionModule::CheckConsistency()
{
    rate.scalar = std::max(ClampNaN0(rate.scalar), 0.0f);
    rate.isOptimized = rate.BuildOptimized();
    for (int i = 0; i < GetBurstCount(); ++i)
        if (!(burstTimes[i] > 0.0f))
            burstTimes[i] = 0.0f;
}

std::pair<int, int> EmissionModule::ComputeCount(float state[2], const Vector3f& emitterVelocity, float t0, float t1,
                                                 float dt, float duration) const
{
    auto R = [this](float x) { return std::max(0.0f, rate.EvaluateMax(x)); };
    float amount;
    const float a = std::max(t0, 0.0f), b = std::max(t1, 0.0f);
    const bool wrapped = b < a;
    if (m_Type == 1)
        amount = R(t1 / duration) * dt * Magnitude(emitterVelocity);
    else if (wrapped)
        amount = b * R(b / duration) + (duration - a) * R(1.0f);
    else
        amount = (b - a) * R(b / duration);
    amount = ClampNaN0(amount);
    state[0] = amount < 0.0001f ? 1.0f : 1.0f / amount;
    // The whole part is clamped in float before the conversion, so huge rates cannot overflow it.
    const float sum = amount + state[1];
    const float whole = std::floor(std::clamp(ClampNaN0(sum), 0.0f, 1.0e9f));
    const int n = int(whole);
    state[1] = ClampNaN0(sum - whole);
    int total = n;
    if (m_Type == 0)
    {
        float e = b;
        for (int i = 0; i < GetBurstCount(); ++i)
            if (wrapped && burstTimes[i] >= 0.0f && burstTimes[i] < b)
                total += burstCounts[i];
        if (wrapped)
            e = duration + 0.0001f;
        for (int i = 0; i < GetBurstCount(); ++i)
            if (burstTimes[i] >= a && burstTimes[i] < e)
                total += burstCounts[i];
    }
    return std::pair<int, int>(total, n);
}

// ---- Size, rotation, colour and texture sheet -------------------------------------------------------

void SizeModule::ApplyRenderSizes(const ParticleBuffer& buffer, float* sizes, size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i)
    {
        const float k = curve.Evaluate(AgeOf(buffer, i), SeededRandom01(buffer.randomSeed[i] + ParticleRandom::kSize));
        sizes[i] *= std::max(k, 0.0f);
    }
}

void SizeBySpeedModule::ApplyRenderSizes(const ParticleBuffer& buffer, float* sizes, size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i)
    {
        const float t = SpeedTime(buffer.velocity[i] + buffer.moduleVelocity[i], range);
        const float k = curve.Evaluate(t, SeededRandom01(buffer.randomSeed[i] + ParticleRandom::kSizeBySpeed));
        sizes[i] *= std::max(k, 0.0f);
    }
}

void SizeBySpeedModule::CheckConsistency()
{
    if (range.x > range.y - 0.001f)
        range.x = range.y - 0.001f;
}

void RotationModule::Update(ParticleBuffer& buffer, size_t from, size_t to) const
{
    if (!buffer.usesRotationSpeed)
        return;
    for (size_t i = from; i < to; ++i)
        buffer.rotationSpeed[i] += curve.Evaluate(AgeOf(buffer, i), SeededRandom01(buffer.randomSeed[i] + ParticleRandom::kRotation));
}

void RotationModule::UpdateProcedural(ParticleBuffer& buffer) const
{
    for (size_t i = 0; i < buffer.GetCount(); ++i)
    {
        const float lifetime = 1.0f / buffer.inverseLifetime[i];
        buffer.rotation[i] += lifetime * curve.EvaluateIntegral(AgeOf(buffer, i), SeededRandom01(buffer.randomSeed[i] + ParticleRandom::kRotation));
    }
}

void RotationBySpeedModule::Update(ParticleBuffer& buffer, size_t from, size_t to) const
{
    if (!buffer.usesRotationSpeed)
        return;
    for (size_t i = from; i < to; ++i)
    {
        const float t = SpeedTime(buffer.velocity[i] + buffer.moduleVelocity[i], range);
        buffer.rotationSpeed[i] += curve.Evaluate(t, SeededRandom01(buffer.randomSeed[i] + ParticleRandom::kRotationBySpeed));
    }
}

void RotationBySpeedModule::CheckConsistency()
{
    if (range.y < range.x + 0.001f)
        range.y = range.x + 0.001f;
}

namespace
{
int RandomByte(uint32_t seed)
{
    return int(SeededRandom01(seed) * 256.0f) & 0xFF;
}
} // namespace

void ColorModule::Apply(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t from, size_t to) const
{
    OptimizedGradient maxForm, minForm;
    gradient.BuildEvaluationForm(maxForm, minForm);
    for (size_t i = from; i < to; ++i)
    {
        const ColorRGBA32 tint = gradient.Evaluate(maxForm, minForm, AgeOf(buffer, i), RandomByte(buffer.randomSeed[i] + ParticleRandom::kColor));
        colors[i] = MultiplyColor32(colors[i], tint);
    }
}

void ColorBySpeedModule::Apply(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t from, size_t to) const
{
    OptimizedGradient maxForm, minForm;
    gradient.BuildEvaluationForm(maxForm, minForm);
    for (size_t i = from; i < to; ++i)
    {
        const float t = SpeedTime(buffer.velocity[i] + buffer.moduleVelocity[i], range);
        const ColorRGBA32 tint = gradient.Evaluate(maxForm, minForm, t, RandomByte(buffer.randomSeed[i] + ParticleRandom::kColorBySpeed));
        colors[i] = MultiplyColor32(colors[i], tint);
    }
}

void ColorBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}

void UVModule::ComputeSheetFrames(const ParticleBuffer& buffer, float* frames, size_t from, size_t to) const
{
    const float h = (1.0f / float(tilesX * tilesY)) * float(tilesX);
    const float fixedRow = h * std::floor(float(tilesY) * (h * float(rowIndex)));
    for (size_t i = from; i < to; ++i)
    {
        const float k = frameOverTime.Evaluate(AgeOf(buffer, i), SeededRandom01(buffer.randomSeed[i] + ParticleRandom::kSheetFrame));
        const float c = cycles * k;
        float u = c - std::floor(c);
        if (!(u >= 0.0f && u < 1.0f))
            u = 0.0f;
        if (animationType == 0)
        {
            frames[i] = u;
        }
        else if (!randomRow)
        {
            frames[i] = (fixedRow + h) * u + fixedRow * (1.0f - u);
        }
        else
        {
            const float s = h * std::floor(float(tilesY) * SeededRandom01(buffer.randomSeed[i] + ParticleRandom::kSheetRow));
            frames[i] = (1.0f - u) * s + u * (s + h);
        }
    }
}

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    // At most 2^16 tiles per side: the tile arithmetic of the vertex writers stays exact.
    tilesX = tilesX < 2 ? 1 : std::min(tilesX, 65536);
    tilesY = tilesY < 2 ? 1 : std::min(tilesY, 65536);
    const float whole = std::trunc(std::clamp(ClampNaN0(cycles), -1.0e9f, 1.0e9f));
    cycles = whole < 2.0f ? 1.0f : whole;
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.scalar = std::clamp(ClampNaN0(frameOverTime.scalar), 0.0f, 1.0f);
    frameOverTime.isOptimized = frameOverTime.BuildOptimized();
}

// ---- Velocity, force and external forces ------------------------------------------------------------

namespace
{
// The random weights of the three axis curves, drawn in x, y, z order.
struct AxisWeights
{
    float x, y, z;
};

AxisWeights DrawAxisWeights(Xorshift128& r)
{
    const float wx = r.NextFloat(), wy = r.NextFloat(), wz = r.NextFloat();
    return {wx, wy, wz};
}

using AxisCurveValue = float (MinMaxCurve::*)(float t, float r) const;

// value (the curve, its integral or its double integral) of each axis at t with its weight.
Vector3f EvaluateAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, float t, const AxisWeights& w,
                      AxisCurveValue value = &MinMaxCurve::Evaluate)
{
    return Vector3f((x.*value)(t, w.x), (y.*value)(t, w.y), (z.*value)(t, w.z));
}

Vector3f EvaluateAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, float t, uint32_t seed)
{
    Xorshift128 r(seed);
    return EvaluateAxes(x, y, z, t, DrawAxisWeights(r));
}

// The procedural path's walk: every particle with its age, its lifetime and the axis weights drawn
// from its seed plus the module's salt.
template<class Visit>
void ForEachProceduralParticle(ParticleBuffer& buffer, uint32_t salt, Visit visit)
{
    for (size_t i = 0; i < buffer.GetCount(); ++i)
    {
        Xorshift128 r(buffer.randomSeed[i] + salt);
        visit(i, AgeOf(buffer, i), 1.0f / buffer.inverseLifetime[i], DrawAxisWeights(r));
    }
}

void AxisIntegralBounds(const MinMaxCurve* axes[3], bool doubleIntegral, float scale, ParticleBounds& out)
{
    for (int a = 0; a < 3; ++a)
    {
        const std::pair<float, float> r = doubleIntegral ? axes[a]->FindMinMaxDoubleIntegrated() : axes[a]->FindMinMaxIntegrated();
        out.min[a] = r.first * scale;
        out.max[a] = r.second * scale;
    }
}
} // namespace

void VelocityModule::Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer,
                            size_t from, size_t to) const
{
    if (x.minMaxState == kMMCScalar && y.minMaxState == kMMCScalar && z.minMaxState == kMMCScalar)
    {
        const Vector3f v = ModuleToSimulation(Vector3f(x.scalar, y.scalar, z.scalar), inWorldSpace, settings, state);
        for (size_t i = from; i < to; ++i)
            buffer.moduleVelocity[i] += v;
        return;
    }
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f v = EvaluateAxes(x, y, z, AgeOf(buffer, i), buffer.randomSeed[i] + ParticleRandom::kVelocity);
        buffer.moduleVelocity[i] += ModuleToSimulation(v, inWorldSpace, settings, state);
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer) const
{
    ForEachProceduralParticle(buffer, ParticleRandom::kVelocity, [&](size_t i, float t, float lifetime, const AxisWeights& w) {
        const Vector3f V = EvaluateAxes(x, y, z, t, w, &MinMaxCurve::EvaluateIntegral);
        buffer.position[i] += ModuleToSimulation(V * lifetime, inWorldSpace, settings, state);
        buffer.moduleVelocity[i] += ModuleToSimulation(EvaluateAxes(x, y, z, t, w), inWorldSpace, settings, state);
    });
}

void VelocityModule::CalculateProceduralBounds(ParticleBounds& bounds, const PlaybackState& state, float maxLifetime) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    AxisIntegralBounds(axes, false, maxLifetime, bounds);
    if (inWorldSpace)
        TransformBoxDirections(state.worldToLocal, bounds);
}

void ForceModule::Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer,
                         size_t from, size_t to, float dt)
{
    for (size_t i = from; i < to; ++i)
    {
        const float t = AgeOf(buffer, i);
        Vector3f f;
        if (randomizePerFrame)
        {
            f = EvaluateAxes(x, y, z, t, DrawAxisWeights(random));
        }
        else
        {
            f = EvaluateAxes(x, y, z, t, buffer.randomSeed[i] + ParticleRandom::kForce);
        }
        buffer.velocity[i] += ModuleToSimulation(f, inWorldSpace, settings, state) * dt;
    }
}

void ForceModule::UpdateProcedural(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer) const
{
    ForEachProceduralParticle(buffer, ParticleRandom::kForce, [&](size_t i, float t, float lifetime, const AxisWeights& w) {
        const Vector3f I1 = EvaluateAxes(x, y, z, t, w, &MinMaxCurve::EvaluateIntegral);
        const Vector3f I2 = EvaluateAxes(x, y, z, t, w, &MinMaxCurve::EvaluateDoubleIntegral);
        buffer.velocity[i] += ModuleToSimulation(I1 * lifetime, inWorldSpace, settings, state);
        buffer.position[i] += ModuleToSimulation(I2 * (lifetime * lifetime), inWorldSpace, settings, state);
    });
}

void ForceModule::CalculateProceduralBounds(ParticleBounds& bounds, const PlaybackState& state, float maxLifetime) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    AxisIntegralBounds(axes, true, maxLifetime * maxLifetime, bounds);
    if (inWorldSpace)
        TransformBoxDirections(state.worldToLocal, bounds);
}

void ExternalForcesModule::PreUpdate(PlaybackState& state) const
{
    state.forceFieldList.clear();
    WindZoneListNode& root = GetWindZoneList();
    TimeManager* time = GetTimeManagerPtr();
    const float T = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    for (WindZoneListNode* n = root.next; n != &root && n != nullptr; n = n->next)
    {
        if (n->parameters == nullptr || n->zone == nullptr || n->zone->GetGameObjectPtr() == nullptr)
            continue;
        Transform* transform = static_cast<Transform*>(n->zone->GetGameObject().GetTransform());
        if (transform == nullptr)
            continue;
        const WindZoneParameters& z = *n->parameters;
        WindZoneRecord record;
        record.position = transform->GetPosition();
        Matrix4x4f world;
        transform->GetWorldMatrix(world);
        record.direction = world.GetAxisZ();
        record.mode = z.m_Mode;
        record.radius = z.m_Radius;
        const float a = T * kPi * z.m_WindPulseFrequency;
        const float pulse = (std::cos(a) + std::cos(a * 0.375f) + std::cos(a * 0.05f)) * 0.333f;
        record.strength = z.m_WindMain * (z.m_WindPulseMagnitude * pulse + 1.0f);
        state.forceFieldList.push_back(record);
    }
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer,
                                  size_t from, size_t to, float dt) const
{
    Matrix4x4f M;
    if (settings.moveWithTransform)
        M = state.worldToLocal;
    else
        M.SetIdentity();
    for (const WindZoneRecord& zone : state.forceFieldList)
    {
        const float E = zone.strength * multiplier;
        if (zone.mode == 0)
        {
            const Vector3f w = M.MultiplyVector3(zone.direction) * (E * dt);
            for (size_t i = from; i < to; ++i)
                buffer.velocity[i] += w;
        }
        else if (zone.mode == 1)
        {
            const Vector3f c = M.MultiplyPoint3(zone.position);
            const float r = zone.radius;
            float d2 = 0.0f;
            for (int a = 0; a < 3; ++a)
            {
                const float v = c[a] < state.bounds.min[a] ? state.bounds.min[a] - c[a] : (c[a] > state.bounds.max[a] ? c[a] - state.bounds.max[a] : 0.0f);
                d2 += v * v;
            }
            if (!(d2 < r * r))
                continue;
            for (size_t i = from; i < to; ++i)
            {
                const Vector3f d = c - buffer.position[i];
                const float l = Magnitude(d);
                const Vector3f u = l > 0.00001f ? d / l : Vector3f(0, 0, 0);
                const float q = std::clamp(l / r, 0.0f, 1.0f);
                buffer.velocity[i] += u * (E * (1.0f - q * q) * dt);
            }
        }
    }
}

void ExternalForcesModule::FinishUpdate(PlaybackState& state)
{
    state.forceFieldList.clear_dealloc();
}

// ---- Velocity limit -----------------------------------------------------------------------------------

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::clamp(ClampNaN0(dampen), 0.0f, 1.0f);
    for (MinMaxCurve* c : {&x, &y, &z, &magnitude})
    {
        c->scalar = std::max(ClampNaN0(c->scalar), 0.0f);
        c->isOptimized = c->BuildOptimized();
    }
}

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer,
                                 size_t from, size_t to, float dt) const
{
    const float k = 1.0f - std::pow(1.0f - dampen, dt * 30.0f);
    const bool systemInWorld = !settings.moveWithTransform;
    const bool convert = separateAxis && systemInWorld != inWorldSpace;
    Matrix4x4f A, B;
    if (convert)
    {
        if (systemInWorld)
        {
            // System in world space with local limits: into the emitter's frame and back.
            A = state.worldToLocal;
            B = state.localToWorld;
        }
        else
        {
            A = state.localToWorld;
            B = state.worldToLocal;
        }
    }
    for (size_t i = from; i < to; ++i)
    {
        const float t = AgeOf(buffer, i);
        const Vector3f v = buffer.velocity[i] + buffer.moduleVelocity[i];
        Xorshift128 r(buffer.randomSeed[i] + ParticleRandom::kClampVelocity);
        const float r1 = r.NextFloat(), r2 = r.NextFloat(), r3 = r.NextFloat();
        if (!separateAxis)
        {
            float L;
            if (magnitude.minMaxState == kMMCTwoConstants)
                L = magnitude.isOptimized ? (1.0f - r1) * magnitude.minPolynomial.Evaluate(t) + r1 * magnitude.maxPolynomial.Evaluate(t)
                                          : magnitude.maxCurve.Evaluate(t) * magnitude.scalar;
            else
                L = magnitude.Evaluate(t, r1);
            const float s = Magnitude(v);
            const float s2 = L < s ? L * k + (1.0f - k) * s : s;
            const Vector3f dir = s > 0.00001f ? v / s : Vector3f(0, 0, 0);
            buffer.velocity[i] = dir * s2 - buffer.moduleVelocity[i];
        }
        else
        {
            Vector3f u = convert ? A.MultiplyVector3(v) : v;
            const float limits[3] = {x.Evaluate(t, r1), y.Evaluate(t, r2), z.Evaluate(t, r3)};
            for (int c = 0; c < 3; ++c)
            {
                const float a = std::fabs(u[c]);
                if (limits[c] < a)
                    u[c] = std::copysign(k * limits[c] + (1.0f - k) * a, u[c]);
            }
            Vector3f w = u - buffer.moduleVelocity[i];
            if (convert)
                w = B.MultiplyVector3(w);
            buffer.velocity[i] = w;
        }
    }
}
