// Scene queries and single-geometry queries. Rays against boxes, spheres and capsules are solved
// exactly here; meshes, hulls and height fields go through Bullet's narrow phase.

#include "Platform/PhysX/PxInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <vector>

namespace physx
{
namespace
{
constexpr PxReal kInfinity = std::numeric_limits<PxReal>::infinity();

// ---- Exact rays against primitives (in the primitive's frame) ----------------------------------------

bool RaySphere(const PxVec3& o, const PxVec3& d, PxReal r, PxReal maxDist, PxReal& t, PxVec3& n)
{
    const PxReal b = o.dot(d);
    const PxReal c = o.dot(o) - r * r;
    if (c <= 0)
    {
        t = 0;
        n = -d;
        return true;
    }
    const PxReal disc = b * b - c;
    if (disc < 0)
        return false;
    t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDist)
        return false;
    n = (o + d * t) / r;
    return true;
}

bool RayBox(const PxVec3& o, const PxVec3& d, const PxVec3& h, PxReal maxDist, PxReal& t, PxVec3& n)
{
    if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z)
    {
        t = 0;
        n = -d;
        return true;
    }
    PxReal tmin = -kInfinity, tmax = kInfinity;
    int axis = -1;
    PxReal sign = 0;
    for (unsigned i = 0; i < 3; ++i)
    {
        if (std::fabs(d[i]) < 1e-12f)
        {
            if (std::fabs(o[i]) > h[i])
                return false;
            continue;
        }
        PxReal t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        PxReal s = -1;
        if (t1 > t2)
        {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin)
        {
            tmin = t1;
            axis = int(i);
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    if (axis < 0 || tmin < 0 || tmin > maxDist)
        return false;
    t = tmin;
    n = PxVec3(0);
    n[unsigned(axis)] = sign;
    return true;
}

bool RayCapsule(const PxVec3& o, const PxVec3& d, PxReal r, PxReal hh, PxReal maxDist, PxReal& t, PxVec3& n)
{
    const PxReal cx = std::clamp(o.x, -hh, hh);
    if ((o - PxVec3(cx, 0, 0)).magnitudeSquared() <= r * r)
    {
        t = 0;
        n = -d;
        return true;
    }
    bool hit = false;
    PxReal best = maxDist;
    const PxReal a = d.y * d.y + d.z * d.z;
    if (a > 1e-12f)
    {
        const PxReal b = o.y * d.y + o.z * d.z;
        const PxReal c = o.y * o.y + o.z * o.z - r * r;
        const PxReal disc = b * b - a * c;
        if (disc >= 0)
        {
            const PxReal tc = (-b - std::sqrt(disc)) / a;
            const PxReal x = o.x + d.x * tc;
            if (tc >= 0 && tc <= best && std::fabs(x) <= hh)
            {
                hit = true;
                best = tc;
                const PxVec3 p = o + d * tc;
                n = PxVec3(0, p.y, p.z) / r;
            }
        }
    }
    for (PxReal side : {-hh, hh})
    {
        PxReal ts;
        PxVec3 ns;
        if (RaySphere(o - PxVec3(side, 0, 0), d, r, best, ts, ns) && ts <= best)
        {
            hit = true;
            best = ts;
            n = ns;
        }
    }
    if (hit)
        t = best;
    return hit;
}

bool IsPrimitive(PxGeometryType::Enum type)
{
    return type == PxGeometryType::eBOX || type == PxGeometryType::eSPHERE || type == PxGeometryType::eCAPSULE;
}

// An exact ray against a box, sphere or capsule at a pose, in world space.
bool RayPrimitive(const PxVec3& origin, const PxVec3& dir, const PxGeometry& geometry, const PxTransform& pose,
                  PxReal maxDist, PxReal& t, PxVec3& position, PxVec3& normal)
{
    const PxVec3 o = pose.transformInv(origin);
    const PxVec3 d = pose.q.rotateInv(dir);
    PxVec3 n;
    bool hit = false;
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX: hit = RayBox(o, d, static_cast<const PxBoxGeometry&>(geometry).halfExtents, maxDist, t, n); break;
    case PxGeometryType::eSPHERE: hit = RaySphere(o, d, static_cast<const PxSphereGeometry&>(geometry).radius, maxDist, t, n); break;
    case PxGeometryType::eCAPSULE:
    {
        const PxCapsuleGeometry& c = static_cast<const PxCapsuleGeometry&>(geometry);
        hit = RayCapsule(o, d, c.radius, c.halfHeight, maxDist, t, n);
        break;
    }
    default: return false;
    }
    if (!hit)
        return false;
    position = t == 0 ? origin : origin + dir * t;
    normal = t == 0 ? -dir : pose.q.rotate(n);
    return true;
}

// Barycentric (u, v) of a point in a mesh triangle: point = (1 - u - v) p0 + u p1 + v p2.
void TriangleUV(const PxTriangleMeshGeometry& g, const PxTransform& pose, PxU32 triangle, const PxVec3& point, PxReal& u, PxReal& v)
{
    u = v = 0;
    const PxTriangleMesh::Data& data = *g.triangleMesh->mData;
    if (size_t(triangle) * 3 + 2 >= data.indices.size())
        return;
    PxVec3 p[3];
    for (int k = 0; k < 3; ++k)
        p[k] = pose.transform(data.vertices[data.indices[size_t(triangle) * 3 + size_t(k)]].multiply(g.scale.scale));
    const PxVec3 e0 = p[1] - p[0], e1 = p[2] - p[0], e2 = point - p[0];
    const PxReal d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = e2.dot(e0), d21 = e2.dot(e1);
    const PxReal denom = d00 * d11 - d01 * d01;
    if (denom == 0)
        return;
    u = (d11 * d20 - d01 * d21) / denom;
    v = (d00 * d21 - d01 * d20) / denom;
}

// What the pre-filter stage decides for one shape.
PxQueryHitType::Enum PreFilter(PxShape& shape, const PxQueryFilterData& fd, PxQueryFilterCallback* callback, PxHitFlags& flags)
{
    if (!(shape.getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE))
        return PxQueryHitType::eNONE;
    PxRigidActor* actor = shape.getActor();
    const bool dynamic = actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC;
    if (!(fd.flags & (dynamic ? PxQueryFlag::eDYNAMIC : PxQueryFlag::eSTATIC)))
        return PxQueryHitType::eNONE;
    const PxFilterData& data = fd.data;
    if (data.word0 | data.word1 | data.word2 | data.word3)
    {
        const PxFilterData q = shape.getQueryFilterData();
        if (((data.word0 & q.word0) | (data.word1 & q.word1) | (data.word2 & q.word2) | (data.word3 & q.word3)) == 0)
            return PxQueryHitType::eNONE;
    }
    if ((fd.flags & PxQueryFlag::ePREFILTER) && callback != nullptr)
        return callback->preFilter(data, &shape, actor, flags);
    return PxQueryHitType::eBLOCK;
}

template<class Hit>
struct Candidate
{
    Hit hit;
    PxQueryHitType::Enum type;
};

// The accepted hits of one query: the first few in place, more on the heap, so that a query meeting
// few shapes allocates nothing.
template<class Hit, size_t N = 8>
class CandidateList
{
public:
    CandidateList() = default;
    CandidateList(const CandidateList&) = delete;
    CandidateList& operator=(const CandidateList&) = delete;

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    Candidate<Hit>& operator[](size_t i) { return data()[i]; }
    const Candidate<Hit>& front() const { return data()[0]; }
    const Candidate<Hit>* begin() const { return data(); }
    const Candidate<Hit>* end() const { return data() + m_Size; }
    void push_back(const Candidate<Hit>& c)
    {
        if (m_Size < N)
            m_Storage.items[m_Size] = c;
        else
        {
            if (m_Size == N)
                m_Spill.assign(m_Storage.items, m_Storage.items + N);
            m_Spill.push_back(c);
        }
        ++m_Size;
    }

private:
    static_assert(std::is_trivially_copyable_v<Candidate<Hit>> && std::is_trivially_destructible_v<Candidate<Hit>>);
    Candidate<Hit>* data() { return m_Size <= N ? m_Storage.items : m_Spill.data(); }
    const Candidate<Hit>* data() const { return m_Size <= N ? m_Storage.items : m_Spill.data(); }

    union Storage
    {
        Storage() {}
        Candidate<Hit> items[N];
    } m_Storage;
    size_t m_Size = 0;
    std::vector<Candidate<Hit>> m_Spill;
};

// The first accepted hit as the block, for queries that want any hit.
template<class Hit, class List>
bool DeliverAnyHit(const List& candidates, PxHitCallback<Hit>& callback)
{
    if (!candidates.empty())
    {
        callback.block = candidates.front().hit;
        callback.hasBlock = true;
    }
    callback.finalizeQuery();
    return callback.hasAnyHits();
}

// One touch into the callback's buffer, handing over a full buffer first; false once the callback
// wants no more.
template<class Hit>
bool AddTouch(PxHitCallback<Hit>& callback, const Hit& hit)
{
    if (callback.nbTouches == callback.maxNbTouches)
    {
        if (!callback.processTouches(callback.touches, callback.nbTouches))
            return false;
        callback.nbTouches = 0;
    }
    callback.touches[callback.nbTouches++] = hit;
    return true;
}

// Hands over the touches left in the buffer and finishes the query.
template<class Hit>
bool FinishDelivery(PxHitCallback<Hit>& callback, bool more)
{
    if (more && callback.nbTouches > 0 && callback.processTouches(callback.touches, callback.nbTouches))
        callback.nbTouches = 0;
    callback.finalizeQuery();
    return callback.hasAnyHits();
}

// Hands the accepted hits to the callback: the nearest block, and the touches nearer than it (in the
// order they were found), through the touch buffer.
template<class Hit, class List>
bool Deliver(const List& candidates, PxHitCallback<Hit>& callback, PxQueryFlags flags)
{
    callback.hasBlock = false;
    callback.nbTouches = 0;
    const bool anyHit = (flags & PxQueryFlag::eANY_HIT) != 0;
    const bool noBlock = (flags & PxQueryFlag::eNO_BLOCK) != 0;
    if (anyHit)
        return DeliverAnyHit(candidates, callback);
    PxReal blockDistance = kInfinity;
    for (const Candidate<Hit>& c : candidates)
    {
        if (noBlock && c.type == PxQueryHitType::eBLOCK)
            continue;
        if (c.type == PxQueryHitType::eBLOCK && c.hit.distance < blockDistance)
        {
            blockDistance = c.hit.distance;
            callback.block = c.hit;
            callback.hasBlock = true;
        }
    }
    bool more = true;
    for (const Candidate<Hit>& c : candidates)
    {
        const bool touch = c.type == PxQueryHitType::eTOUCH || (noBlock && c.type == PxQueryHitType::eBLOCK);
        if (!touch || c.hit.distance > blockDistance || !more)
            continue;
        if (callback.touches == nullptr || callback.maxNbTouches == 0)
            break;
        more = AddTouch(callback, c.hit);
    }
    return FinishDelivery(callback, more);
}

template<class Hit>
PxQueryHitType::Enum PostFilter(const PxQueryFilterData& fd, PxQueryFilterCallback* callback, const Hit& hit, PxQueryHitType::Enum type)
{
    if ((fd.flags & PxQueryFlag::ePOSTFILTER) && callback != nullptr)
        return callback->postFilter(fd.data, hit);
    return type;
}

// Accepts a hit keeping one per shape, the nearest: the hits of the shape being tested come one after
// another, and currentIndex is the candidate of that shape (-1 before its first).
template<class List, class Hit>
void KeepNearestPerShape(List& candidates, int& currentIndex, const Hit& hit, PxQueryHitType::Enum type)
{
    if (currentIndex >= 0 && candidates[size_t(currentIndex)].hit.shape == hit.shape)
    {
        if (hit.distance < candidates[size_t(currentIndex)].hit.distance)
            candidates[size_t(currentIndex)] = {hit, type};
    }
    else
    {
        currentIndex = int(candidates.size());
        candidates.push_back({hit, type});
    }
}

struct RayCollector : btCollisionWorld::RayResultCallback
{
    PxVec3 origin, dir;
    PxReal maxDist = 0;
    PxReal length = 0; // of the clipped segment Bullet walks
    PxHitFlags hitFlags = 0;
    const PxQueryFilterData* fd = nullptr;
    PxQueryFilterCallback* callback = nullptr;
    mutable CandidateList<PxRaycastHit> candidates;
    mutable PxShape* current = nullptr;
    mutable PxQueryHitType::Enum currentType = PxQueryHitType::eNONE;
    mutable int currentIndex = -1;

    void Accept(const PxRaycastHit& hit) const
    {
        const PxQueryHitType::Enum type = PostFilter(*fd, callback, hit, currentType);
        if (type == PxQueryHitType::eNONE)
            return;
        KeepNearestPerShape(candidates, currentIndex, hit, type);
        RayCollector* self = const_cast<RayCollector*>(this);
        if (fd->flags & PxQueryFlag::eANY_HIT)
            self->m_closestHitFraction = 0;
        else if (type == PxQueryHitType::eBLOCK && length > 0)
            self->m_closestHitFraction = std::min(self->m_closestHitFraction, hit.distance / length);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        PxShape* shape = static_cast<PxShape*>(object->getUserPointer());
        if (shape == nullptr)
            return false;
        PxHitFlags flags = hitFlags;
        currentType = PreFilter(*shape, *fd, callback, flags);
        if (currentType == PxQueryHitType::eNONE)
            return false;
        current = shape;
        currentIndex = -1;
        if (!IsPrimitive(shape->getGeometryType()))
            return true;
        const PxGeometryHolder geometry = shape->getGeometry();
        PxReal t;
        PxVec3 position, normal;
        const PxReal limit = length > 0 ? std::min(maxDist, m_closestHitFraction * length) : maxDist;
        if (RayPrimitive(origin, dir, geometry.any(), ToPx(object->getWorldTransform()), limit, t, position, normal))
        {
            PxRaycastHit hit;
            hit.shape = shape;
            hit.actor = shape->getActor();
            hit.faceIndex = 0xFFFFFFFF;
            hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
            hit.position = position;
            hit.normal = normal;
            hit.distance = t;
            Accept(hit);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        if (current == nullptr)
            return m_closestHitFraction;
        const btCollisionObject* object = result.m_collisionObject;
        PxRaycastHit hit;
        hit.shape = current;
        hit.actor = current->getActor();
        hit.distance = result.m_hitFraction * length;
        hit.position = origin + dir * hit.distance;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = ToPx(normal.safeNormalize());
        hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV);
        if (result.m_localShapeInfo != nullptr)
            hit.faceIndex = PxU32(result.m_localShapeInfo->m_triangleIndex);
        if (current->getGeometryType() == PxGeometryType::eTRIANGLEMESH && result.m_localShapeInfo != nullptr &&
            (hitFlags & PxHitFlag::eUV))
        {
            const PxGeometryHolder geometry = current->getGeometry();
            const btTransform pose = object->getWorldTransform();
            TriangleUV(geometry.triangleMesh(), ToPx(pose), hit.faceIndex, hit.position, hit.u, hit.v);
        }
        Accept(hit);
        return m_closestHitFraction;
    }
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback
{
    PxVec3 origin, dir;
    PxReal length = 0;
    PxHitFlags hitFlags = 0;
    const PxQueryFilterData* fd = nullptr;
    PxQueryFilterCallback* callback = nullptr;
    const std::vector<PxShape*>* overlapping = nullptr;
    mutable std::vector<Candidate<PxSweepHit>> candidates;
    mutable PxShape* current = nullptr;
    mutable PxQueryHitType::Enum currentType = PxQueryHitType::eNONE;
    mutable int currentIndex = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        PxShape* shape = static_cast<PxShape*>(object->getUserPointer());
        if (shape == nullptr || std::find(overlapping->begin(), overlapping->end(), shape) != overlapping->end())
            return false;
        PxHitFlags flags = hitFlags;
        currentType = PreFilter(*shape, *fd, callback, flags);
        current = shape;
        currentIndex = -1;
        return currentType != PxQueryHitType::eNONE;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        if (current == nullptr)
            return m_closestHitFraction;
        PxSweepHit hit;
        hit.shape = current;
        hit.actor = current->getActor();
        hit.distance = result.m_hitFraction * length;
        hit.position = ToPx(result.m_hitPointLocal);
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = ToPx(normal.safeNormalize());
        hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
        if (result.m_localShapeInfo != nullptr)
            hit.faceIndex = PxU32(result.m_localShapeInfo->m_triangleIndex);
        const PxQueryHitType::Enum type = PostFilter(*fd, callback, hit, currentType);
        if (type == PxQueryHitType::eNONE)
            return m_closestHitFraction;
        KeepNearestPerShape(candidates, currentIndex, hit, type);
        if (fd->flags & PxQueryFlag::eANY_HIT)
            m_closestHitFraction = 0;
        else if (type == PxQueryHitType::eBLOCK)
            m_closestHitFraction = std::min(m_closestHitFraction, result.m_hitFraction);
        return m_closestHitFraction;
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback
{
    const PxQueryFilterData* fd = nullptr;
    PxQueryFilterCallback* callback = nullptr;
    const btCollisionObject* self = nullptr;
    mutable std::vector<std::pair<PxShape*, PxQueryHitType::Enum>> accepted;
    std::vector<PxShape*> hits;
    std::vector<PxQueryHitType::Enum> types;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self)
            return false;
        PxShape* shape = static_cast<PxShape*>(object->getUserPointer());
        if (shape == nullptr)
            return false;
        PxHitFlags flags = 0;
        const PxQueryHitType::Enum type = PreFilter(*shape, *fd, callback, flags);
        if (type == PxQueryHitType::eNONE)
            return false;
        accepted.push_back({shape, type});
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override
    {
        if (point.getDistance() > 0)
            return 0;
        const btCollisionObject* object = wrapper0->getCollisionObject() == self ? wrapper1->getCollisionObject()
                                                                                  : wrapper0->getCollisionObject();
        PxShape* shape = static_cast<PxShape*>(object->getUserPointer());
        if (shape == nullptr || std::find(hits.begin(), hits.end(), shape) != hits.end())
            return 0;
        PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
        for (auto& a : accepted)
            if (a.first == shape)
                type = a.second;
        hits.push_back(shape);
        types.push_back(type);
        return 0;
    }
};

bool CheckQueryArguments(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, const char* name)
{
    if (!origin.isFinite() || !unitDir.isFinite() || std::fabs(unitDir.magnitude() - 1.0f) > 1e-3f)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "%s: origin or direction is not valid (the direction must be normalized).", name);
        return false;
    }
    if (!(distance >= 0))
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "%s: distance must be non-negative.", name);
        return false;
    }
    return true;
}

// A Bullet shape for one query geometry, without the shape's own state.
struct QueryShape
{
    BulletGeometry geometry;
    explicit QueryShape(const PxGeometry& g) : geometry(CreateBulletGeometry(g)) {}
    ~QueryShape() { geometry.Release(); }
};
} // namespace

PxReal PxSceneCore::ClipQueryDistance(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxReal inflation) const
{
    btVector3 mn, mx;
    queryBroadphase->getBroadphaseAabb(mn, mx);
    if (mn.x() > mx.x())
        return 0;
    PxReal tmin = 0, tmax = kInfinity;
    for (int i = 0; i < 3; ++i)
    {
        const PxReal lo = mn[i] - inflation - 1.0f, hi = mx[i] + inflation + 1.0f;
        const PxReal o = origin[unsigned(i)], d = unitDir[unsigned(i)];
        if (std::fabs(d) < 1e-12f)
        {
            if (o < lo || o > hi)
                return 0;
            continue;
        }
        PxReal t1 = (lo - o) / d, t2 = (hi - o) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
    }
    if (tmax < tmin)
        return 0;
    return std::min(distance, tmax);
}

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxReal distance, PxRaycastCallback& hitCall,
                      PxHitFlags hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall,
                      const void*) const
{
    hitCall.hasBlock = false;
    hitCall.nbTouches = 0;
    if (!CheckQueryArguments(origin, unitDir, distance, "PxScene::raycast") || !CheckNotSimulating(this, "PxScene::raycast"))
        return false;
    RayCollector collector;
    collector.origin = origin;
    collector.dir = unitDir;
    collector.maxDist = distance;
    mCore->FlushQueryObjects();
    collector.length = mCore->ClipQueryDistance(origin, unitDir, distance, 0);
    collector.hitFlags = hitFlags;
    collector.fd = &filterData;
    collector.callback = filterCall;
    collector.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    if (collector.length > 0)
        mCore->queryWorld->rayTest(ToBt(origin), ToBt(origin + unitDir * collector.length), collector);
    return Deliver(collector.candidates, hitCall, filterData.flags);
}

bool PxScene::sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, const PxReal distance,
                    PxSweepCallback& hitCall, PxHitFlags hitFlags, const PxQueryFilterData& filterData,
                    PxQueryFilterCallback* filterCall, const void*, const PxReal) const
{
    hitCall.hasBlock = false;
    hitCall.nbTouches = 0;
    if (!CheckQueryArguments(pose.p, unitDir, distance, "PxScene::sweep") || !pose.isSane() ||
        !CheckNotSimulating(this, "PxScene::sweep"))
        return false;
    const PxGeometryType::Enum type = geometry.getType();
    if (!IsGeometryValid(geometry) || type == PxGeometryType::ePLANE || type == PxGeometryType::eTRIANGLEMESH ||
        type == PxGeometryType::eHEIGHTFIELD)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxScene::sweep: the geometry must be a valid box, sphere, capsule or convex mesh.");
        return false;
    }
    mCore->FlushQueryObjects();
    QueryShape cast(geometry);
    btConvexShape* convex = static_cast<btConvexShape*>(cast.geometry.shape);
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(geometry, PxTransform(), 1.0f);
    const PxReal reach = bounds.getExtents().magnitude();

    // Shapes the geometry overlaps where it starts are hit at distance 0.
    std::vector<Candidate<PxSweepHit>> startHits;
    std::vector<PxShape*> overlapping;
    {
        btCollisionObject probe;
        probe.setCollisionShape(convex);
        probe.setWorldTransform(ToBt(pose));
        OverlapCollector overlap;
        overlap.fd = &filterData;
        overlap.callback = filterCall;
        overlap.self = &probe;
        mCore->queryWorld->contactTest(&probe, overlap);
        for (size_t i = 0; i < overlap.hits.size(); ++i)
        {
            PxSweepHit hit;
            hit.shape = overlap.hits[i];
            hit.actor = hit.shape->getActor();
            hit.distance = 0;
            hit.position = pose.p;
            hit.normal = -unitDir;
            hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
            const PxQueryHitType::Enum accepted = PostFilter(filterData, filterCall, hit, overlap.types[i]);
            overlapping.push_back(hit.shape);
            if (accepted != PxQueryHitType::eNONE)
                startHits.push_back({hit, accepted});
        }
    }
    SweepCollector collector;
    collector.origin = pose.p;
    collector.dir = unitDir;
    collector.length = mCore->ClipQueryDistance(pose.p, unitDir, distance, reach);
    collector.hitFlags = hitFlags;
    collector.fd = &filterData;
    collector.callback = filterCall;
    collector.overlapping = &overlapping;
    collector.candidates = std::move(startHits);
    const bool stop = (filterData.flags & PxQueryFlag::eANY_HIT) && !collector.candidates.empty();
    if (!stop && collector.length > 0)
    {
        const btTransform from = ToBt(pose);
        const btTransform to(from.getRotation(), ToBt(pose.p + unitDir * collector.length));
        mCore->queryWorld->convexSweepTest(convex, from, to, collector, 0);
    }
    return Deliver(collector.candidates, hitCall, filterData.flags);
}

bool PxScene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hitCall,
                      const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    hitCall.hasBlock = false;
    hitCall.nbTouches = 0;
    if (!IsGeometryValid(geometry) || !pose.isSane() || geometry.getType() == PxGeometryType::ePLANE)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxScene::overlap: geometry or pose is not valid.");
        return false;
    }
    if (!CheckNotSimulating(this, "PxScene::overlap"))
        return false;
    mCore->FlushQueryObjects();
    QueryShape shape(geometry);
    btCollisionObject probe;
    probe.setCollisionShape(shape.geometry.shape);
    probe.setWorldTransform(ToBt(pose) * shape.geometry.offset);
    OverlapCollector collector;
    collector.fd = &filterData;
    collector.callback = filterCall;
    collector.self = &probe;
    mCore->queryWorld->contactTest(&probe, collector);
    std::vector<Candidate<PxOverlapHit>> candidates;
    for (size_t i = 0; i < collector.hits.size(); ++i)
    {
        PxOverlapHit hit;
        hit.shape = collector.hits[i];
        hit.actor = hit.shape->getActor();
        PxLocationHit forPostFilter;
        static_cast<PxQueryHit&>(forPostFilter) = hit;
        forPostFilter.distance = 0;
        const PxQueryHitType::Enum type = PostFilter(filterData, filterCall, static_cast<const PxQueryHit&>(forPostFilter), collector.types[i]);
        if (type == PxQueryHitType::eNONE)
            continue;
        PxOverlapHit stored = hit;
        candidates.push_back({stored, type});
        if (filterData.flags & PxQueryFlag::eANY_HIT)
            break;
    }
    // Overlaps have no distance: every touch counts, blocks end the query.
    hitCall.hasBlock = false;
    hitCall.nbTouches = 0;
    if (filterData.flags & PxQueryFlag::eANY_HIT)
        return DeliverAnyHit(candidates, hitCall);
    bool more = true;
    for (const auto& c : candidates)
    {
        const bool touch = c.type == PxQueryHitType::eTOUCH || (filterData.flags & PxQueryFlag::eNO_BLOCK);
        if (!touch)
        {
            if (!hitCall.hasBlock)
            {
                hitCall.block = c.hit;
                hitCall.hasBlock = true;
            }
            continue;
        }
        if (!more || hitCall.touches == nullptr || hitCall.maxNbTouches == 0)
            continue;
        more = AddTouch(hitCall, c.hit);
    }
    return FinishDelivery(hitCall, more);
}

// ---- Single geometries -----------------------------------------------------------------------------

PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
                               const PxTransform& pose, PxReal maxDist, PxHitFlags hitFlags, PxU32 maxHits,
                               PxRaycastHit* rayHits, bool)
{
    if (maxHits == 0 || rayHits == nullptr || !CheckQueryArguments(origin, unitDir, maxDist, "PxGeometryQuery::raycast") ||
        !pose.isSane() || !IsGeometryValid(geometry))
        return 0;
    PxRaycastHit& hit = rayHits[0];
    hit = PxRaycastHit();
    if (IsPrimitive(geometry.getType()))
    {
        PxReal t;
        if (!RayPrimitive(origin, unitDir, geometry, pose, maxDist, t, hit.position, hit.normal))
            return 0;
        hit.distance = t;
        hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
        return 1;
    }
    if (geometry.getType() == PxGeometryType::ePLANE)
    {
        // The plane x = 0 of the pose, solid behind.
        const PxVec3 o = pose.transformInv(origin), d = pose.q.rotateInv(unitDir);
        if (o.x <= 0)
        {
            hit.distance = 0;
            hit.position = origin;
            hit.normal = -unitDir;
            return 1;
        }
        if (d.x >= 0)
            return 0;
        const PxReal t = -o.x / d.x;
        if (t > maxDist)
            return 0;
        hit.distance = t;
        hit.position = origin + unitDir * t;
        hit.normal = pose.q.rotate(PxVec3(1, 0, 0));
        return 1;
    }
    QueryShape shape(geometry);
    if (shape.geometry.shape == nullptr)
        return 0;
    const PxReal length = std::min(maxDist, 1e7f);
    btCollisionObject object;
    object.setCollisionShape(shape.geometry.shape);
    const btTransform transform = ToBt(pose) * shape.geometry.offset;
    object.setWorldTransform(transform);
    struct WithTriangle : btCollisionWorld::ClosestRayResultCallback
    {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        int triangle = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
        {
            if (result.m_localShapeInfo != nullptr)
                triangle = result.m_localShapeInfo->m_triangleIndex;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
    } callback(ToBt(origin), ToBt(origin + unitDir * length));
    callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                                    btTransform(btQuaternion::getIdentity(), ToBt(origin + unitDir * length)), &object,
                                    shape.geometry.shape, transform, callback);
    if (!callback.hasHit())
        return 0;
    hit.distance = callback.m_closestHitFraction * length;
    hit.position = origin + unitDir * hit.distance;
    hit.normal = ToPx(callback.m_hitNormalWorld.safeNormalize());
    hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
    if (callback.triangle >= 0)
    {
        hit.faceIndex = PxU32(callback.triangle);
        if (geometry.getType() == PxGeometryType::eTRIANGLEMESH && (hitFlags & PxHitFlag::eUV))
            TriangleUV(static_cast<const PxTriangleMeshGeometry&>(geometry), pose, hit.faceIndex, hit.position, hit.u, hit.v);
    }
    return 1;
}

bool PxGeometryQuery::overlap(const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1,
                              const PxTransform& pose1)
{
    if (!IsGeometryValid(geometry0) || !IsGeometryValid(geometry1) || !pose0.isSane() || !pose1.isSane())
        return false;
    QueryShape a(geometry0), b(geometry1);
    if (a.geometry.shape == nullptr || b.geometry.shape == nullptr)
        return false;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject oa, ob;
    oa.setCollisionShape(a.geometry.shape);
    oa.setWorldTransform(ToBt(pose0) * a.geometry.offset);
    ob.setCollisionShape(b.geometry.shape);
    ob.setWorldTransform(ToBt(pose1) * b.geometry.offset);
    struct Touch : btCollisionWorld::ContactResultCallback
    {
        bool touching = false;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int, int) override
        {
            touching |= p.getDistance() <= 0;
            return 0;
        }
    } touch;
    world.contactPairTest(&oa, &ob, touch);
    return touch.touching;
}

bool PxGeometryQuery::sweep(const PxVec3& unitDir, const PxReal maxDist, const PxGeometry& geometry0,
                            const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1,
                            PxSweepHit& sweepHit, PxHitFlags hitFlags, const PxReal)
{
    if (!CheckQueryArguments(pose0.p, unitDir, maxDist, "PxGeometryQuery::sweep") || !IsGeometryValid(geometry0) ||
        !IsGeometryValid(geometry1))
        return false;
    if (overlap(geometry0, pose0, geometry1, pose1))
    {
        sweepHit = PxSweepHit();
        sweepHit.distance = 0;
        sweepHit.position = pose0.p;
        sweepHit.normal = -unitDir;
        sweepHit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
        return true;
    }
    QueryShape cast(geometry0), target(geometry1);
    if (cast.geometry.shape == nullptr || target.geometry.shape == nullptr || !cast.geometry.shape->isConvex())
        return false;
    const PxReal length = std::min(maxDist, 1e7f);
    btCollisionObject object;
    object.setCollisionShape(target.geometry.shape);
    const btTransform transform = ToBt(pose1) * target.geometry.offset;
    object.setWorldTransform(transform);
    const btTransform from = ToBt(pose0);
    const btTransform to(from.getRotation(), ToBt(pose0.p + unitDir * length));
    btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
    btCollisionWorld::objectQuerySingle(static_cast<btConvexShape*>(cast.geometry.shape), from, to, &object,
                                        target.geometry.shape, transform, callback, 0);
    if (!callback.hasHit())
        return false;
    sweepHit = PxSweepHit();
    sweepHit.distance = callback.m_closestHitFraction * length;
    sweepHit.position = ToPx(callback.m_hitPointWorld);
    sweepHit.normal = ToPx(callback.m_hitNormalWorld.safeNormalize());
    sweepHit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
    return true;
}
} // namespace physx
