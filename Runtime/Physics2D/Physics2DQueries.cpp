// The 2D manager's queries: segments and rays, circle casts, point and circle overlaps, and the
// camera's ray through depth.

#include <algorithm>
#include <cmath>
#include <limits>

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>

#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr float kFloatMax = 3.4028235e38f;
constexpr float kInfiniteLength = 100000.0f;
constexpr float kMinSegmentSquared = 1.4210855e-14f;
constexpr float kTouchDistance = 2.5e-5f;

struct DepthRange
{
    float minimum;
    float maximum;
    bool IsEverything() const { return minimum <= -kFloatMax && maximum >= kFloatMax; }
};

// Each segment query takes a new stamp, so colliders remember which query last met them.
uint32_t NextQueryStamp()
{
    static uint32_t stamp = 0;
    if (++stamp == 0)
        ++stamp;
    return stamp;
}

DepthRange NormalizeDepth(float minimum, float maximum)
{
    if (minimum == -std::numeric_limits<float>::infinity())
        minimum = -kFloatMax;
    if (maximum == std::numeric_limits<float>::infinity())
        maximum = kFloatMax;
    if (!(minimum < maximum))
        std::swap(minimum, maximum);
    return {minimum, maximum};
}

float DepthOf(const Collider2D& collider)
{
    Zorvo::GameObject* go = collider.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform())->GetPosition().z : 0.0f;
}

bool QueriesHitTriggers()
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetQueriesHitTriggers();
}

bool QueriesStartInColliders()
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetQueriesStartInColliders();
}

// The shared filter: sensors only when queries hit triggers, a collider with a GameObject, its layer
// in the mask, its depth in the range.
bool PassesFilter(b2Fixture* fixture, int32_t layerMask, const DepthRange& depth, bool hitTriggers)
{
    if (fixture->IsSensor() && !hitTriggers)
        return false;
    Collider2D* collider = fixture->GetUserData().collider;
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return false;
    const uint32_t layer = collider->GetGameObjectPtr()->GetLayer();
    if (layer >= 32 || (uint32_t(layerMask) & (1u << layer)) == 0)
        return false;
    if (depth.IsEverything())
        return true;
    const float z = DepthOf(*collider);
    return depth.minimum <= z && z <= depth.maximum;
}

void SortByDepth(std::vector<Collider2D*>& colliders)
{
    if (colliders.size() < 2)
        return;
    std::stable_sort(colliders.begin(), colliders.end(), [](Collider2D* a, Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
}

// What the overlap queries share: the filter, and the colliders found, each once, in depth order.
class OverlapQuery2D : public b2QueryCallback
{
protected:
    OverlapQuery2D(int32_t mask, const DepthRange& depth, std::vector<Collider2D*>& results)
        : m_Mask(mask), m_Depth(depth), m_Results(results), m_HitTriggers(QueriesHitTriggers())
    {
    }
    int RunOver(b2World& world, const b2AABB& box)
    {
        m_Results.clear();
        world.QueryAABB(this, box);
        SortByDepth(m_Results);
        return int(m_Results.size());
    }
    // The fixture's collider when it passes the filter and is not found yet, else null.
    Collider2D* Candidate(b2Fixture* fixture) const
    {
        if (!PassesFilter(fixture, m_Mask, m_Depth, m_HitTriggers))
            return nullptr;
        Collider2D* collider = fixture->GetUserData().collider;
        return std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end() ? nullptr : collider;
    }

    int32_t m_Mask;
    DepthRange m_Depth;
    std::vector<Collider2D*>& m_Results;
    bool m_HitTriggers;
};

class OverlapPointQuery2D final : public OverlapQuery2D
{
public:
    OverlapPointQuery2D(const Vector2f& point, int32_t mask, const DepthRange& depth, std::vector<Collider2D*>& results)
        : OverlapQuery2D(mask, depth, results), m_Point(point.x, point.y)
    {
    }
    int Run(b2World& world)
    {
        b2AABB box;
        box.lowerBound = box.upperBound = m_Point;
        return RunOver(world, box);
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = Candidate(fixture);
        if (collider != nullptr && fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), m_Point))
            m_Results.push_back(collider);
        return true;
    }

private:
    b2Vec2 m_Point;
};

// The distance between two shapes' children at their transforms, radii included.
float ShapeDistance(const b2Shape& a, int childA, const b2Transform& xfA, const b2Shape& b, int childB, const b2Transform& xfB)
{
    b2DistanceInput input;
    input.proxyA.Set(&a, childA);
    input.proxyB.Set(&b, childB);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance;
}

class OverlapCircleQuery2D final : public OverlapQuery2D
{
public:
    OverlapCircleQuery2D(const Vector2f& point, int32_t mask, std::vector<Collider2D*>& results, float radius, const DepthRange& depth)
        : OverlapQuery2D(mask, depth, results), m_Point(point.x, point.y)
    {
        m_Transform.SetIdentity();
        m_PointMode = !(radius >= 1e-5f);
        if (m_PointMode)
            m_Box.lowerBound = m_Box.upperBound = m_Point;
        else
        {
            m_Circle.m_p = m_Point;
            m_Circle.m_radius = radius;
            m_Circle.ComputeAABB(&m_Box, m_Transform, 0);
        }
    }
    int Run(b2World& world) { return RunOver(world, m_Box); }
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = Candidate(fixture);
        if (collider == nullptr)
            return true;
        const b2Shape& shape = *fixture->GetShape();
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        bool overlaps = false;
        if (m_PointMode)
            overlaps = shape.TestPoint(xf, m_Point);
        else
        {
            const int children = shape.GetType() == b2Shape::e_chain ? shape.GetChildCount() : 1;
            for (int i = 0; i < children && !overlaps; ++i)
                overlaps = ShapeDistance(m_Circle, 0, m_Transform, shape, i, xf) <= kTouchDistance;
        }
        if (overlaps)
            m_Results.push_back(collider);
        return true;
    }

private:
    b2Vec2 m_Point;
    b2CircleShape m_Circle;
    b2Transform m_Transform;
    b2AABB m_Box;
    bool m_PointMode = true;
};

class Raycast2DQuery final : public b2RayCastCallback
{
public:
    Raycast2DQuery(const Vector2f& start, const Vector2f& end, int32_t mask, const DepthRange& depth, std::vector<RaycastHit2D>& results)
        : m_Mask(mask), m_Depth(depth), m_Start(start), m_End(end), m_Results(results), m_HitTriggers(QueriesHitTriggers())
    {
    }

    int Run(Physics2DManager& manager, b2World& world, bool startInside)
    {
        const size_t first = m_Results.size();
        m_First = first;
        m_Stamp = NextQueryStamp();
        const Vector2f segment = m_End - m_Start;
        const float lengthSquared = Dot(segment, segment);
        m_Length = std::sqrt(lengthSquared);
        if (startInside || QueriesStartInColliders())
        {
            static std::vector<Collider2D*> inside; // main thread only: reused storage
            manager.OverlapPointAll(m_Start, m_Mask, inside, m_Depth.minimum, m_Depth.maximum);
            Vector2f normal(0, 0);
            if (lengthSquared > kMinSegmentSquared)
                normal = (m_Start - m_End) / std::sqrt(lengthSquared);
            for (Collider2D* collider : inside)
            {
                RaycastHit2D hit;
                hit.centroid = hit.point = m_Start;
                hit.normal = normal;
                hit.collider = collider;
                collider->SetQueryMark(m_Stamp, uint32_t(m_Results.size()));
                m_Results.push_back(hit);
            }
        }
        if (lengthSquared > kMinSegmentSquared)
        {
            world.RayCast(this, b2Vec2(m_Start.x, m_Start.y), b2Vec2(m_End.x, m_End.y));
            // Equal fractions come in no particular order.
            std::sort(m_Results.begin() + std::ptrdiff_t(first), m_Results.end(),
                      [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
        }
        return int(m_Results.size() - first);
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        if (!PassesFilter(fixture, m_Mask, m_Depth, m_HitTriggers))
            return -1.0f;
        Collider2D* collider = fixture->GetUserData().collider;
        const Vector2f p(point.x, point.y);
        const float distance = fraction * m_Length;
        if (collider->GetQueryStamp() == m_Stamp)
        {
            RaycastHit2D& hit = m_Results[collider->GetQueryIndex()];
            if (fraction < hit.fraction)
            {
                hit.centroid = hit.point = p;
                hit.normal = Vector2f(normal.x, normal.y);
                hit.distance = distance;
                hit.fraction = fraction;
            }
            return 1.0f;
        }
        collider->SetQueryMark(m_Stamp, uint32_t(m_Results.size()));
        RaycastHit2D hit;
        hit.centroid = hit.point = p;
        hit.normal = Vector2f(normal.x, normal.y);
        hit.distance = distance;
        hit.fraction = fraction;
        hit.collider = collider;
        m_Results.push_back(hit);
        return 1.0f;
    }

private:
    int32_t m_Mask;
    DepthRange m_Depth;
    Vector2f m_Start;
    Vector2f m_End;
    std::vector<RaycastHit2D>& m_Results;
    bool m_HitTriggers;
    size_t m_First = 0;
    uint32_t m_Stamp = 0;
    float m_Length = 0.0f;
};

// A circle swept from start to end: candidates from the swept box, impact times by time of impact,
// and the contact at impact from the library's collide functions (hit shape first, so the normal
// points from the hit collider towards the circle).
class CircleCast2DQuery final : public b2QueryCallback
{
public:
    struct Candidate
    {
        b2Fixture* fixture;
        int child = 0;
        float t = 0.0f;
        float distance = 0.0f;
        b2Vec2 position = b2Vec2(0.0f, 0.0f);
    };

    CircleCast2DQuery(const Vector2f& start, const Vector2f& end, float radius, int32_t mask, const DepthRange& depth,
                      std::vector<RaycastHit2D>& results)
        : m_Start(start.x, start.y), m_End(end.x, end.y), m_Mask(mask), m_Depth(depth), m_Results(results),
          m_HitTriggers(QueriesHitTriggers())
    {
        m_Circle.m_p.SetZero();
        m_Circle.m_radius = radius;
    }

    int Run(b2World& world, bool startInside)
    {
        if (!(m_Circle.m_radius > 1e-4f))
            return 0;
        const size_t first = m_Results.size();
        b2Transform atStart(m_Start, b2Rot(0.0f)), atEnd(m_End, b2Rot(0.0f));
        b2AABB a, b;
        m_Circle.ComputeAABB(&a, atStart, 0);
        m_Circle.ComputeAABB(&b, atEnd, 0);
        b2AABB swept;
        swept.Combine(a, b);
        m_Candidates.clear();
        world.QueryAABB(this, swept);
        if (m_Candidates.empty())
            return 0;
        const bool inside = startInside || QueriesStartInColliders();
        b2Sweep castSweep;
        castSweep.localCenter.SetZero();
        castSweep.c0 = m_Start;
        castSweep.c = m_End;
        castSweep.a0 = castSweep.a = 0.0f;
        castSweep.alpha0 = 0.0f;
        std::vector<Candidate> hits;
        for (Candidate& candidate : m_Candidates)
        {
            b2Body* body = candidate.fixture->GetBody();
            b2Sweep bodySweep;
            bodySweep.localCenter = body->GetLocalCenter();
            bodySweep.c0 = bodySweep.c = body->GetWorldCenter();
            bodySweep.a0 = bodySweep.a = body->GetAngle();
            bodySweep.alpha0 = 0.0f;
            float maxTime = 1.0f;
            bool found = false;
            const b2Shape& shape = *candidate.fixture->GetShape();
            for (int i = 0; i < shape.GetChildCount(); ++i)
            {
                bool hit = false;
                float t = 0.0f;
                bool tryImpact = true;
                if (inside)
                {
                    const float d = ShapeDistance(m_Circle, 0, atStart, shape, i, body->GetTransform());
                    if (d <= kTouchDistance)
                    {
                        hit = true;
                        tryImpact = false;
                    }
                }
                if (tryImpact)
                {
                    b2TOIInput input;
                    input.proxyA.Set(&m_Circle, 0);
                    input.proxyB.Set(&shape, i);
                    input.sweepA = castSweep;
                    input.sweepB = bodySweep;
                    input.tMax = maxTime;
                    b2TOIOutput output;
                    b2TimeOfImpact(&output, &input);
                    if (output.state == b2TOIOutput::e_touching || (output.state == b2TOIOutput::e_overlapped && inside))
                    {
                        hit = true;
                        t = output.state == b2TOIOutput::e_overlapped ? 0.0f : output.t;
                    }
                }
                if (!hit || (found && !(t < candidate.t)))
                    continue;
                found = true;
                candidate.t = t;
                candidate.child = i;
                candidate.position = m_Start + t * (m_End - m_Start);
                candidate.distance = (candidate.position - m_Start).Length();
                maxTime = t;
            }
            if (found)
                hits.push_back(candidate);
        }
        std::sort(hits.begin(), hits.end(), [](const Candidate& x, const Candidate& y) { return x.t < y.t; });
        for (const Candidate& candidate : hits)
            AddHit(candidate, first);
        return int(m_Results.size() - first);
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        if (PassesFilter(fixture, m_Mask, m_Depth, m_HitTriggers))
            m_Candidates.push_back(Candidate{fixture});
        return true;
    }

private:
    void AddHit(const Candidate& candidate, size_t first)
    {
        Collider2D* collider = candidate.fixture->GetUserData().collider;
        for (size_t i = first; i < m_Results.size(); ++i)
            if (m_Results[i].collider == collider)
            {
                RaycastHit2D hit;
                if (candidate.t < m_Results[i].fraction && ComputeContact(candidate, hit))
                    m_Results[i] = hit;
                return;
            }
        RaycastHit2D hit;
        if (ComputeContact(candidate, hit))
            m_Results.push_back(hit);
    }

    bool ComputeContact(const Candidate& candidate, RaycastHit2D& hit) const
    {
        const b2Shape& shape = *candidate.fixture->GetShape();
        const b2Transform& bodyTransform = candidate.fixture->GetBody()->GetTransform();
        const b2Transform circleTransform(candidate.position, b2Rot(0.0f));
        b2Manifold manifold;
        manifold.pointCount = 0;
        float hitRadius = shape.m_radius;
        switch (shape.GetType())
        {
        case b2Shape::e_circle:
            b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(&shape), bodyTransform, &m_Circle, circleTransform);
            break;
        case b2Shape::e_polygon:
            b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&shape), bodyTransform, &m_Circle, circleTransform);
            break;
        case b2Shape::e_edge:
            b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(&shape), bodyTransform, &m_Circle, circleTransform);
            break;
        case b2Shape::e_chain:
        {
            b2EdgeShape edge;
            static_cast<const b2ChainShape&>(shape).GetChildEdge(&edge, candidate.child);
            hitRadius = edge.m_radius;
            b2CollideEdgeAndCircle(&manifold, &edge, bodyTransform, &m_Circle, circleTransform);
            break;
        }
        default:
            break;
        }
        if (manifold.pointCount < 1)
            return false;
        b2WorldManifold world;
        world.Initialize(&manifold, bodyTransform, hitRadius, circleTransform, m_Circle.m_radius);
        hit.collider = candidate.fixture->GetUserData().collider;
        hit.point = Vector2f(world.points[0].x, world.points[0].y);
        hit.normal = Vector2f(world.normal.x, world.normal.y);
        hit.fraction = candidate.t;
        hit.distance = candidate.distance;
        hit.centroid = Vector2f(candidate.position.x, candidate.position.y);
        return true;
    }

    b2Vec2 m_Start;
    b2Vec2 m_End;
    int32_t m_Mask;
    DepthRange m_Depth;
    std::vector<RaycastHit2D>& m_Results;
    bool m_HitTriggers;
    b2CircleShape m_Circle;
    std::vector<Candidate> m_Candidates;
};

// The direction-and-distance forms: the end of the cast, and whether the caller's distance was
// infinite.
Vector2f CastEnd(const Vector2f& origin, Vector2f direction, float distance, bool& infinite)
{
    const float length = Magnitude(direction);
    direction = length > 0.0f ? direction / length : Vector2f(0, 0);
    infinite = std::isinf(distance) && distance > 0.0f;
    if (infinite)
        distance = kInfiniteLength;
    Vector2f end = origin + direction * distance;
    const float span = Magnitude(end - origin);
    if (std::isinf(span) || std::isnan(span))
        end = origin + direction * kInfiniteLength;
    return end;
}

int CopyHits(std::vector<RaycastHit2D>& results, bool infinite, RaycastHit2D* hits, int maxCount)
{
    if (infinite)
        for (RaycastHit2D& hit : results)
            hit.fraction *= kInfiniteLength;
    const int n = std::min(int(results.size()), maxCount);
    std::copy(results.begin(), results.begin() + n, hits);
    return n;
}
} // namespace

int Physics2DManager::OverlapPointAll(const Vector2f& point, int32_t layerMask, std::vector<Collider2D*>& results, float minDepth,
                                      float maxDepth)
{
    results.clear();
    b2World* world = GetBox2DWorld();
    if (world == nullptr)
        return 0;
    OverlapPointQuery2D query(point, layerMask, NormalizeDepth(minDepth, maxDepth), results);
    return query.Run(*world);
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth)
{
    static std::vector<Collider2D*> results; // main thread only: reused storage
    return OverlapPointAll(point, layerMask, results, minDepth, maxDepth) > 0 ? results.front() : nullptr;
}

int Physics2DManager::OverlapCircleAll(const Vector2f& point, float radius, int32_t layerMask, std::vector<Collider2D*>& results,
                                       float minDepth, float maxDepth)
{
    results.clear();
    b2World* world = GetBox2DWorld();
    if (world == nullptr)
        return 0;
    OverlapCircleQuery2D query(point, layerMask, results, radius, NormalizeDepth(minDepth, maxDepth));
    return query.Run(*world);
}

Collider2D* Physics2DManager::OverlapCircle(const Vector2f& point, float radius, int32_t layerMask, float minDepth, float maxDepth)
{
    static std::vector<Collider2D*> results; // main thread only: reused storage
    return OverlapCircleAll(point, radius, layerMask, results, minDepth, maxDepth) > 0 ? results.front() : nullptr;
}

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int32_t layerMask, bool startInside,
                                  std::vector<RaycastHit2D>& results, float minDepth, float maxDepth)
{
    b2World* world = GetBox2DWorld();
    if (world == nullptr)
        return 0;
    Raycast2DQuery query(start, end, layerMask, NormalizeDepth(minDepth, maxDepth), results);
    return query.Run(*this, *world, startInside);
}

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int32_t layerMask, bool startInside, RaycastHit2D* hits,
                               int maxCount, float minDepth, float maxDepth)
{
    if (maxCount <= 0 || hits == nullptr)
        return 0;
    std::vector<RaycastHit2D> results;
    LinecastAll(start, end, layerMask, startInside, results, minDepth, maxDepth);
    return CopyHits(results, false, hits, maxCount);
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, bool startInside,
                                 std::vector<RaycastHit2D>& results, float distance, float minDepth, float maxDepth)
{
    results.clear();
    bool infinite = false;
    const Vector2f end = CastEnd(origin, direction, distance, infinite);
    LinecastAll(origin, end, layerMask, startInside, results, minDepth, maxDepth);
    if (infinite)
        for (RaycastHit2D& hit : results)
            hit.fraction *= kInfiniteLength;
    return int(results.size());
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, bool startInside,
                              RaycastHit2D* hits, int maxCount, float distance, float minDepth, float maxDepth)
{
    if (maxCount <= 0 || hits == nullptr)
        return 0;
    std::vector<RaycastHit2D> results;
    RaycastAll(origin, direction, layerMask, startInside, results, distance, minDepth, maxDepth);
    return CopyHits(results, false, hits, maxCount);
}

int Physics2DManager::CircleCastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask,
                                    std::vector<RaycastHit2D>& results, float radius, float distance, float minDepth, float maxDepth)
{
    results.clear();
    b2World* world = GetBox2DWorld();
    if (world == nullptr)
        return 0;
    bool infinite = false;
    const Vector2f end = CastEnd(origin, direction, distance, infinite);
    CircleCast2DQuery query(origin, end, radius, layerMask, NormalizeDepth(minDepth, maxDepth), results);
    query.Run(*world, false);
    if (infinite)
        for (RaycastHit2D& hit : results)
            hit.fraction *= kInfiniteLength;
    return int(results.size());
}

int Physics2DManager::CircleCast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, RaycastHit2D* hits,
                                 int maxCount, float radius, float distance, float minDepth, float maxDepth)
{
    if (maxCount <= 0 || hits == nullptr)
        return 0;
    std::vector<RaycastHit2D> results;
    CircleCastAll(origin, direction, layerMask, results, radius, distance, minDepth, maxDepth);
    return CopyHits(results, false, hits, maxCount);
}

int Physics2DManager::GetRayIntersectionAll(const Ray& ray, int32_t layerMask, std::vector<RaycastHit2D>& results, float distance)
{
    results.clear();
    const float length3 = Magnitude(ray.direction);
    if (!(length3 > 0.0f))
        return 0;
    const Vector3f d = ray.direction / length3;
    const Vector3f& o = ray.origin;
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    const float length = infinite ? kInfiniteLength : distance;
    const float endZ = o.z + length * d.z;
    if (!(std::fabs(o.z - endZ) > 1e-6f))
        return 0;
    std::vector<RaycastHit2D> line;
    LinecastAll(Vector2f(o.x, o.y), Vector2f(o.x + length * d.x, o.y + length * d.y), layerMask, true, line, o.z, endZ);
    const bool towardsPlusZ = o.z < endZ;
    std::stable_sort(line.begin(), line.end(), [towardsPlusZ](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = DepthOf(*a.collider), zb = DepthOf(*b.collider);
        return towardsPlusZ ? za < zb : za > zb;
    });
    const Ray unitRay(o, d);
    for (RaycastHit2D& hit : line)
    {
        const float z = DepthOf(*hit.collider);
        float t = 0.0f;
        if (!IntersectRayPlane(unitRay, Plane(Vector3f(0, 0, 1), -z), &t))
            continue;
        const Vector2f p(o.x + t * d.x, o.y + t * d.y);
        if (!hit.collider->OverlapPoint(p))
            continue;
        hit.point = p;
        hit.fraction = hit.distance = infinite ? t : t / distance;
        results.push_back(hit);
    }
    return int(results.size());
}

bool Physics2DManager::GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance)
{
    std::vector<RaycastHit2D> results;
    if (GetRayIntersectionAll(ray, layerMask, results, distance) == 0)
        return false;
    hit = results.front();
    return true;
}

Zorvo::GameObject* Physics2DManager::GetHitGameObject(const RaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody2D* rigidbody = hit.collider->GetAttachedRigidbody())
        return rigidbody->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}
