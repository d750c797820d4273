// Particle collisions with planes given by transforms and with the colliders of the physics world.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Hash.h"

namespace
{
constexpr float kNoHit = std::numeric_limits<float>::max();
// The voxel cache stays bounded: it is emptied before it grows past this many surfaces.
constexpr size_t kMaxVoxelEntries = size_t(1) << 16;

int DirectionClass(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

// Float to cell number: clamped in float, NaN as 0.
int32_t Cell(float v)
{
    if (!(v == v))
        return 0;
    const float f = std::floor(std::clamp(v, -2.0e9f, 2.0e9f));
    return int32_t(f);
}
} // namespace

uint64_t CollisionModule::VoxelKey(const Vector3f& start, const Vector3f& direction, float s)
{
    const int32_t cells[3] = {Cell(start.x / s), Cell(start.y / (4.0f * s)), Cell(start.z / s)};
    return MurmurHash64A(cells, sizeof(cells), 0xDEADBEEF186726FEull) ^ uint64_t(DirectionClass(direction));
}

void CollisionModule::CheckConsistency()
{
    auto clean = [](float v) { return v == v ? v : 0.0f; };
    dampen = std::clamp(clean(dampen), 0.0f, 1.0f);
    energyLossOnCollision = std::clamp(clean(energyLossOnCollision), 0.0f, 1.0f);
    bounce = std::clamp(clean(bounce), 0.0f, 2.0f);
    if (!(particleRadius >= 0.01f))
        particleRadius = 0.01f;
}

void CollisionModule::PreUpdate(const ParticleSystemSettings& settings, PlaybackState& state) const
{
    state.collisionPlaneList.clear();
    for (const PPtr<Transform>& reference : planes)
    {
        Transform* t = reference;
        if (t == nullptr)
            continue;
        Vector3f normal = RotateVectorByQuat(t->GetRotation(), Vector3f(0, 1, 0));
        Vector3f point = t->GetPosition();
        if (settings.moveWithTransform)
        {
            normal = state.worldToLocal.MultiplyVector3(normal);
            point = state.worldToLocal.MultiplyPoint3(point);
        }
        CollisionPlane plane;
        if (std::fabs(normal.x) <= 0.00001f && std::fabs(normal.y) <= 0.00001f && std::fabs(normal.z) <= 0.00001f)
        {
            plane.normal = Vector3f(0, 1, 0);
            plane.d = 0.0f;
        }
        else
        {
            const float length = Magnitude(normal);
            plane.normal = normal / length;
            plane.d = -Dot(point, normal) / length;
        }
        state.collisionPlaneList.push_back(plane);
    }
}

void CollisionModule::FinishUpdate(PlaybackState& state)
{
    state.collisionPlaneList.clear_dealloc();
}

void CollisionModule::Update(ParticleSystem& system, size_t from, float dt)
{
    ParticleBuffer& b = system.GetParticles();
    const size_t count = b.GetCount();
    if (from >= count)
        return;
    const ParticleSystemSettings& settings = system.GetSettings();
    PlaybackState& state = system.GetState();
    b.SetUsesCollisionEvents(collisionMessages);
    const bool useCache = quality > 0;
    IRaycast* raycast = GetIRaycast();
    const int64_t budget = std::max<int64_t>(0, state.collisionBudget);
    size_t start = state.collisionCursor < int64_t(count) ? size_t(std::max<int64_t>(0, state.collisionCursor)) : from;
    start = std::max(start, from);

    dynamic_array<CollisionHit> hits(count, kMemTempAlloc);
    for (CollisionHit& h : hits)
    {
        h.plane.d = kNoHit;
        h.exact = false;
        h.colliderInstanceID = h.targetInstanceID = 0;
    }
    bool anyHit = false;
    int64_t raycasts = 0;
    const bool local = settings.moveWithTransform;
    if (type == 0)
    {
        for (size_t i = from; i < count; ++i)
            for (const CollisionPlane& plane : state.collisionPlaneList)
                if (Dot(plane.normal, b.position[i]) + plane.d <= particleRadius)
                {
                    hits[i].plane = plane;
                    anyHit = true;
                    break;
                }
    }
    else if (raycast != nullptr)
    {
        const size_t setEnd = useCache ? std::min<size_t>(count, size_t(std::min<int64_t>(int64_t(count), int64_t(start) + budget))) : count;
        const size_t setStart = useCache ? start : from;
        dynamic_array<RaycastSegment> rays(kMemTempAlloc);
        for (size_t i = setStart; i < setEnd; ++i)
        {
            const Vector3f v = b.velocity[i] + b.moduleVelocity[i];
            Vector3f q = b.position[i] - v * dt;
            Vector3f end = b.position[i];
            if (useCache)
            {
                const Vector3f dir = b.position[i] - q;
                const float len = Magnitude(dir);
                end = q + (len > 0.0f ? dir / len : Vector3f(0, 0, 0)) * (4.0f * voxelSize);
            }
            if (local)
            {
                q = state.localToWorld.MultiplyPoint3(q);
                end = state.localToWorld.MultiplyPoint3(end);
            }
            rays.push_back(RaycastSegment{uint32_t(i), q, end});
        }
        raycasts = int64_t(rays.size());
        dynamic_array<SegmentHit> results(rays.size(), kMemTempAlloc);
        const size_t n = rays.empty() ? 0 : raycast->IntersectSegments(rays, results.data(), results.size(),
                                                                         int32_t(collidesWith.m_Bits), useCache, 0);
        for (size_t k = 0; k < n; ++k)
        {
            const SegmentHit& hit = results[k];
            if (hit.segmentIndex >= rays.size())
                continue;
            const size_t i = rays[hit.segmentIndex].tag;
            Vector3f point = hit.point, normal = hit.normal;
            if (local)
            {
                point = state.worldToLocal.MultiplyPoint3(point);
                normal = state.worldToLocal.MultiplyVector3(normal);
            }
            CollisionHit h;
            h.plane.normal = normal;
            h.plane.d = -Dot(point, normal);
            h.exact = !useCache;
            h.colliderInstanceID = hit.colliderInstanceID;
            h.targetInstanceID = hit.bodyInstanceID;
            hits[i] = h;
            anyHit = true;
            if (useCache)
            {
                if (voxelCache.size() >= kMaxVoxelEntries)
                    voxelCache.clear();
                const RaycastSegment& ray = rays[hit.segmentIndex];
                voxelCache[VoxelKey(ray.from, ray.to - ray.from, voxelSize)] = h;
            }
        }
        if (useCache)
        {
            for (size_t i = from; i < count; ++i)
            {
                if (i >= setStart && i < setEnd)
                    continue;
                const Vector3f v = b.velocity[i] + b.moduleVelocity[i];
                Vector3f q = b.position[i] - v * dt;
                Vector3f p = b.position[i];
                if (local)
                {
                    q = state.localToWorld.MultiplyPoint3(q);
                    p = state.localToWorld.MultiplyPoint3(p);
                }
                auto found = voxelCache.find(VoxelKey(q, p - q, voxelSize));
                if (found != voxelCache.end())
                {
                    CollisionHit h = found->second;
                    if (local)
                    {
                        // Cached surfaces are stored in the space of the step that found them.
                        h.plane = found->second.plane;
                    }
                    h.exact = false;
                    hits[i] = h;
                    anyHit = true;
                }
            }
        }
    }
    state.collisionCursor = budget + int64_t(start);
    state.collisionBudget = std::max<int64_t>(0, budget - raycasts);
    if (!anyHit)
        return;

    const float k = 1.0f - dampen;
    const float minKill2 = minKillSpeed * minKillSpeed;
    size_t i = from;
    while (i < b.GetCount())
    {
        const CollisionHit hit = hits[i];
        bool collided = false;
        if (hit.plane.d != kNoHit)
        {
            const Vector3f n = hit.plane.normal;
            const Vector3f v = b.velocity[i] + b.moduleVelocity[i];
            Vector3f P;
            bool ok = true;
            if (type == 1)
            {
                const Vector3f E = v * dt;
                const float h = Dot(n, E);
                // A crossing this close to parallel gives no usable contact.
                if (std::fabs(h) < 1e-12f || (!hit.exact && h >= 0.0f))
                    ok = false;
                else
                {
                    const float f = -(hit.plane.d + Dot(n, b.position[i] - E)) / h;
                    if (!hit.exact && (f < 0.0f || f > 1.0f))
                        ok = false;
                    P = b.position[i] - E + E * f + n * 0.00001f;
                }
            }
            else
            {
                const float s = Dot(n, b.position[i]) + hit.plane.d;
                const float nv = Dot(n, v);
                if (s > particleRadius || nv == 0.0f)
                    ok = false;
                else
                    P = b.position[i] + v * (-(s - particleRadius) / nv);
            }
            if (ok)
            {
                collided = true;
                const Vector3f o = b.position[i] - P;
                const Vector3f on = n * Dot(n, o), ot = o - on;
                b.position[i] = P + (ot - on * bounce) * k;
                const Vector3f vn = n * Dot(n, v), vt = v - vn;
                b.velocity[i] = (vt - vn * bounce) * k - b.moduleVelocity[i];
                for (size_t s = 0; s < state.collisionSubEmitters.size(); ++s)
                    system.EmitSubEmitter(1, int(s), i, 1e-4f, 1e-4f, 1.0f);
                b.agePercent[i] += energyLossOnCollision * 100.0f;
                if (b.usesCollisionEvents && hit.colliderInstanceID != 0)
                {
                    CollisionEvent e;
                    e.intersection = local ? state.localToWorld.MultiplyPoint3(P) : P;
                    e.normal = local ? state.localToWorld.MultiplyVector3(n) : n;
                    e.velocity = local ? state.localToWorld.MultiplyVector3(v) : v;
                    e.colliderInstanceID = hit.colliderInstanceID;
                    e.targetInstanceID = hit.targetInstanceID;
                    b.collisionEvents.Add(e);
                }
            }
        }
        if (collided && (b.agePercent[i] > 100.0f || SqrMagnitude(b.velocity[i] + b.moduleVelocity[i]) < minKill2))
        {
            const size_t last = b.GetCount() - 1;
            system.KillParticle(i);
            hits[i] = hits[last];
            b.Resize(last);
            continue;
        }
        ++i;
    }
    if (b.usesCollisionEvents)
        b.collisionEvents.SortCurrent();
}
