#include "Platform/PhysX/PxCloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <queue>
#include <tuple>

#include "Platform/PhysX/PxInternal.h"

namespace physx
{
namespace
{
PxVec3 Point(const PxClothMeshDesc& d, PxU32 i)
{
    PxVec3 p;
    std::memcpy(&p, static_cast<const char*>(d.points.data) + size_t(i) * (d.points.stride ? d.points.stride : sizeof(PxVec3)),
                sizeof(PxVec3));
    return p;
}

PxReal InvMass(const PxClothMeshDesc& d, PxU32 i)
{
    if (d.invMasses.data == nullptr)
        return 1.0f;
    PxReal w;
    std::memcpy(&w, static_cast<const char*>(d.invMasses.data) + size_t(i) * (d.invMasses.stride ? d.invMasses.stride : sizeof(PxReal)),
                sizeof(PxReal));
    return w;
}

// Vertex k of face f of a bounded index list with n vertices per face.
PxU32 Index(const PxClothMeshDesc& d, const PxBoundedData& faces, PxU32 n, PxU32 f, PxU32 k)
{
    const bool small = (d.flags & PxMeshFlagExt::e16_BIT_INDICES) != 0;
    const size_t size = small ? 2 : 4;
    const size_t stride = faces.stride ? faces.stride : n * size;
    const char* at = static_cast<const char*>(faces.data) + size_t(f) * stride + k * size;
    if (small)
    {
        PxU16 v;
        std::memcpy(&v, at, 2);
        return v;
    }
    PxU32 v;
    std::memcpy(&v, at, 4);
    return v;
}

template<class F>
void ForEachFace(const PxClothMeshDesc& d, F&& face)
{
    for (PxU32 f = 0; f < d.triangles.count; ++f)
        face(std::vector<PxU32>{Index(d, d.triangles, 3, f, 0), Index(d, d.triangles, 3, f, 1), Index(d, d.triangles, 3, f, 2)});
    for (PxU32 f = 0; f < d.quads.count; ++f)
        face(std::vector<PxU32>{Index(d, d.quads, 4, f, 0), Index(d, d.quads, 4, f, 1), Index(d, d.quads, 4, f, 2),
                                Index(d, d.quads, 4, f, 3)});
}

using Edge = std::pair<PxU32, PxU32>;
Edge Ordered(PxU32 a, PxU32 b) { return a < b ? Edge(a, b) : Edge(b, a); }

template<class T>
PxU32 CopyOut(const std::vector<T>& from, T* buffer, PxU32 size)
{
    if (buffer == nullptr || size < from.size())
        return 0;
    std::copy(from.begin(), from.end(), buffer);
    return PxU32(from.size());
}
} // namespace

bool PxClothMeshDesc::isValid() const
{
    if (points.count == 0 || points.data == nullptr)
        return false;
    if (invMasses.data != nullptr && invMasses.count != points.count)
        return false;
    if ((triangles.count > 0 && triangles.data == nullptr) || (quads.count > 0 && quads.data == nullptr))
        return false;
    for (PxU32 i = 0; i < points.count; ++i)
        if (!Point(*this, i).isFinite() || !std::isfinite(InvMass(*this, i)) || InvMass(*this, i) < 0)
            return false;
    bool inRange = true;
    ForEachFace(*this, [&](const std::vector<PxU32>& face) {
        for (PxU32 v : face)
            inRange = inRange && v < points.count;
    });
    return inRange;
}

void PxClothFabric::release() { delete this; }
PxU32 PxClothFabric::getPhases(PxClothFabricPhase* buffer, PxU32 size) const { return CopyOut(mPhases, buffer, size); }
PxU32 PxClothFabric::getSets(PxU32* buffer, PxU32 size) const { return CopyOut(mSets, buffer, size); }
PxU32 PxClothFabric::getParticleIndices(PxU32* buffer, PxU32 size) const { return CopyOut(mIndices, buffer, size); }
PxU32 PxClothFabric::getRestvalues(PxReal* buffer, PxU32 size) const { return CopyOut(mRestvalues, buffer, size); }
PxU32 PxClothFabric::getTetherAnchors(PxU32* buffer, PxU32 size) const { return CopyOut(mTetherAnchors, buffer, size); }
PxU32 PxClothFabric::getTetherLengths(PxReal* buffer, PxU32 size) const { return CopyOut(mTetherLengths, buffer, size); }

PxClothFabric* PxClothFabricCreate(PxPhysics&, const PxClothMeshDesc& desc, const PxVec3& gravity, bool useGeodesicTether)
{
    if (!desc.isValid() || !gravity.isFinite())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxClothFabricCreate: invalid mesh description.");
        return nullptr;
    }
    const PxU32 n = desc.points.count;
    const PxVec3 down = gravity.isZero() ? PxVec3(0, -1, 0) : gravity.getNormalized();

    // Edges with the faces' opposite vertices, and quad diagonals.
    std::map<Edge, std::vector<PxU32>> edges;
    std::map<Edge, int> diagonals;
    ForEachFace(desc, [&](const std::vector<PxU32>& face) {
        const PxU32 k = PxU32(face.size());
        for (PxU32 i = 0; i < k; ++i)
        {
            const PxU32 a = face[i], b = face[(i + 1) % k];
            if (a == b)
                continue;
            // Opposite vertex: for triangles the third one, for quads the vertex after the edge.
            edges[Ordered(a, b)].push_back(face[(i + 2) % k]);
        }
        if (k == 4)
        {
            diagonals[Ordered(face[0], face[2])] = 1;
            diagonals[Ordered(face[1], face[3])] = 1;
        }
    });

    std::vector<std::pair<Edge, PxReal>> kinds[PxClothFabricPhaseType::eCOUNT];
    auto add = [&](PxClothFabricPhaseType::Enum kind, const Edge& e) {
        if (e.first == e.second || (InvMass(desc, e.first) == 0 && InvMass(desc, e.second) == 0))
            return;
        kinds[kind].emplace_back(e, (Point(desc, e.first) - Point(desc, e.second)).magnitude());
    };
    for (const auto& [edge, opposite] : edges)
    {
        const PxVec3 d = Point(desc, edge.second) - Point(desc, edge.first);
        const PxReal len = d.magnitude();
        const bool vertical = len > 0 && std::fabs(d.dot(down)) / len >= 0.70710678f;
        add(vertical ? PxClothFabricPhaseType::eVERTICAL : PxClothFabricPhaseType::eHORIZONTAL, edge);
        if (opposite.size() == 2)
            add(PxClothFabricPhaseType::eBENDING, Ordered(opposite[0], opposite[1]));
    }
    for (const auto& [edge, unused] : diagonals)
        if (edges.find(edge) == edges.end())
            add(PxClothFabricPhaseType::eSHEARING, edge);

    auto* fabric = new PxClothFabric();
    fabric->mNbParticles = n;
    const PxClothFabricPhaseType::Enum order[] = {PxClothFabricPhaseType::eVERTICAL, PxClothFabricPhaseType::eHORIZONTAL,
                                                  PxClothFabricPhaseType::eSHEARING, PxClothFabricPhaseType::eBENDING};
    for (PxClothFabricPhaseType::Enum kind : order)
    {
        auto& list = kinds[kind];
        if (list.empty())
            continue;
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        list.erase(std::unique(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                   list.end());
        for (const auto& [edge, rest] : list)
        {
            fabric->mIndices.push_back(edge.first);
            fabric->mIndices.push_back(edge.second);
            fabric->mRestvalues.push_back(rest);
        }
        PxClothFabricPhase phase;
        phase.phaseType = kind;
        phase.setIndex = PxU32(fabric->mSets.size());
        fabric->mPhases.push_back(phase);
        fabric->mSets.push_back(PxU32(fabric->mRestvalues.size()));
    }

    // Tethers towards the nearest fixed particle.
    std::vector<PxU32> fixed;
    for (PxU32 i = 0; i < n; ++i)
        if (InvMass(desc, i) == 0)
            fixed.push_back(i);
    if (!fixed.empty())
    {
        std::vector<PxReal> distance(n, PX_MAX_F32);
        std::vector<PxU32> anchor(n, 0xFFFFFFFFu);
        if (useGeodesicTether)
        {
            std::vector<std::vector<std::pair<PxU32, PxReal>>> links(n);
            for (const auto& [edge, unused] : edges)
            {
                const PxReal len = (Point(desc, edge.first) - Point(desc, edge.second)).magnitude();
                links[edge.first].emplace_back(edge.second, len);
                links[edge.second].emplace_back(edge.first, len);
            }
            using Item = std::tuple<PxReal, PxU32, PxU32>; // distance, anchor, particle
            std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
            for (PxU32 f : fixed)
                open.emplace(0.0f, f, f);
            while (!open.empty())
            {
                const auto [d, a, p] = open.top();
                open.pop();
                if (d > distance[p] || (d == distance[p] && a >= anchor[p]))
                    continue;
                distance[p] = d;
                anchor[p] = a;
                for (const auto& [q, len] : links[p])
                    if (d + len < distance[q] || (d + len == distance[q] && a < anchor[q]))
                        open.emplace(d + len, a, q);
            }
        }
        for (PxU32 i = 0; i < n; ++i)
        {
            if (anchor[i] != 0xFFFFFFFFu)
                continue;
            for (PxU32 f : fixed)
            {
                const PxReal d = (Point(desc, i) - Point(desc, f)).magnitude();
                if (d < distance[i])
                {
                    distance[i] = d;
                    anchor[i] = f;
                }
            }
        }
        fabric->mTetherAnchors = anchor;
        fabric->mTetherLengths = distance;
    }
    return fabric;
}

// ---- Cloth ----------------------------------------------------------------------------------------------

namespace
{
bool Finite(const PxClothParticle& p) { return p.pos.isFinite() && std::isfinite(p.invWeight) && p.invWeight >= 0; }
bool FiniteScalar(PxReal v) { return std::isfinite(v); }
PxVec3 Mul(const PxVec3& a, const PxVec3& b) { return PxVec3(a.x * b.x, a.y * b.y, a.z * b.z); }
} // namespace

#define PX_CLOTH_CHECK(cond, what)                                                                                   \
    if (!(cond))                                                                                                     \
    return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, what)

PxCloth* PxCloth::create(const PxTransform& pose, PxClothFabric& fabric, const PxClothParticle* particles, PxU32 flags)
{
    const PxU32 n = fabric.getNbParticles();
    bool valid = pose.isValid() && particles != nullptr;
    for (PxU32 i = 0; valid && i < n; ++i)
        valid = Finite(particles[i]);
    if (!valid)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createCloth: invalid pose or particles.");
        return nullptr;
    }
    auto* cloth = new PxCloth();
    cloth->mFabric = &fabric;
    cloth->mPose = cloth->mTargetPose = pose;
    cloth->mParticles.assign(particles, particles + n);
    cloth->mPrevious = cloth->mParticles;
    cloth->mFlags = flags;
    return cloth;
}

PxCloth* PxPhysics::createCloth(const PxTransform& globalPose, PxClothFabric& fabric, const PxClothParticle* particles,
                                PxU32 flags)
{
    return PxCloth::create(globalPose, fabric, particles, flags);
}

void PxCloth::setParticles(const PxClothParticle* current, const PxClothParticle* previous)
{
    const PxU32 n = getNbParticles();
    for (PxU32 i = 0; i < n; ++i)
        PX_CLOTH_CHECK((current == nullptr || Finite(current[i])) && (previous == nullptr || Finite(previous[i])),
                       "PxCloth::setParticles: invalid particle.");
    if (current != nullptr)
        mParticles.assign(current, current + n);
    if (previous != nullptr)
        mPrevious.assign(previous, previous + n);
    wakeUp();
}

PxClothParticleData* PxCloth::lockParticleData()
{
    mLock.particles = mParticles.data();
    mLock.previousParticles = mPrevious.data();
    return &mLock;
}

void PxCloth::setGlobalPose(const PxTransform& pose)
{
    PX_CLOTH_CHECK(pose.isValid(), "PxCloth::setGlobalPose: invalid pose.");
    mPose = mTargetPose = pose;
    mHasTarget = false;
    wakeUp();
}

void PxCloth::setTargetPose(const PxTransform& pose)
{
    PX_CLOTH_CHECK(pose.isValid(), "PxCloth::setTargetPose: invalid pose.");
    mTargetPose = pose;
    mHasTarget = true;
    wakeUp();
}

void PxCloth::setMotionConstraints(const PxClothParticleMotionConstraint* constraints)
{
    if (constraints == nullptr)
        return mMotion.clear();
    for (PxU32 i = 0; i < getNbParticles(); ++i)
        PX_CLOTH_CHECK(constraints[i].pos.isFinite() && FiniteScalar(constraints[i].radius),
                       "PxCloth::setMotionConstraints: invalid constraint.");
    mMotion.assign(constraints, constraints + getNbParticles());
}

bool PxCloth::getMotionConstraints(PxClothParticleMotionConstraint* buffer) const
{
    if (buffer == nullptr || mMotion.empty())
        return false;
    std::copy(mMotion.begin(), mMotion.end(), buffer);
    return true;
}

void PxCloth::setSeparationConstraints(const PxClothParticleSeparationConstraint* constraints)
{
    if (constraints == nullptr)
        return mSeparation.clear();
    for (PxU32 i = 0; i < getNbParticles(); ++i)
        PX_CLOTH_CHECK(constraints[i].pos.isFinite() && FiniteScalar(constraints[i].radius),
                       "PxCloth::setSeparationConstraints: invalid constraint.");
    mSeparation.assign(constraints, constraints + getNbParticles());
}

void PxCloth::setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
        PX_CLOTH_CHECK(spheres[i].pos.isFinite() && FiniteScalar(spheres[i].radius) && spheres[i].radius >= 0,
                       "PxCloth::setCollisionSpheres: invalid sphere.");
    mSpheres.assign(spheres, spheres + count);
    // Capsules that now reach past the spheres are dropped.
    std::vector<PxU32> kept;
    for (size_t c = 0; c + 1 < mCapsules.size(); c += 2)
        if (mCapsules[c] < count && mCapsules[c + 1] < count)
            kept.insert(kept.end(), {mCapsules[c], mCapsules[c + 1]});
    mCapsules = kept;
}

void PxCloth::getCollisionData(PxClothCollisionSphere* spheres, PxU32* capsules) const
{
    if (spheres != nullptr)
        std::copy(mSpheres.begin(), mSpheres.end(), spheres);
    if (capsules != nullptr)
        std::copy(mCapsules.begin(), mCapsules.end(), capsules);
}

bool PxCloth::addCollisionCapsule(PxU32 first, PxU32 second)
{
    if (first >= mSpheres.size() || second >= mSpheres.size())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxCloth::addCollisionCapsule: sphere index out of range.");
        return false;
    }
    mCapsules.insert(mCapsules.end(), {first, second});
    return true;
}

void PxCloth::setVirtualParticles(PxU32 numParticles, const PxU32* indices, PxU32 numWeights, const PxVec3* weights)
{
    for (PxU32 i = 0; i < numParticles; ++i)
        PX_CLOTH_CHECK(indices[4 * i] < getNbParticles() && indices[4 * i + 1] < getNbParticles() &&
                           indices[4 * i + 2] < getNbParticles() && indices[4 * i + 3] < numWeights,
                       "PxCloth::setVirtualParticles: index out of range.");
    for (PxU32 i = 0; i < numWeights; ++i)
        PX_CLOTH_CHECK(weights[i].isFinite(), "PxCloth::setVirtualParticles: invalid weight.");
    mVirtual.assign(indices, indices + 4 * numParticles);
    mVirtualWeights.assign(weights, weights + numWeights);
}

void PxCloth::setStretchConfig(PxClothFabricPhaseType::Enum type, const PxClothStretchConfig& c)
{
    PX_CLOTH_CHECK(type > PxClothFabricPhaseType::eINVALID && type < PxClothFabricPhaseType::eCOUNT &&
                       FiniteScalar(c.stiffness) && c.stiffness >= 0 && c.stiffness <= 1 && FiniteScalar(c.stiffnessMultiplier) &&
                       FiniteScalar(c.compressionLimit) && FiniteScalar(c.stretchLimit),
                   "PxCloth::setStretchConfig: invalid configuration.");
    mStretch[type] = c;
}

PxClothStretchConfig PxCloth::getStretchConfig(PxClothFabricPhaseType::Enum type) const
{
    return type < PxClothFabricPhaseType::eCOUNT ? mStretch[type] : PxClothStretchConfig();
}

void PxCloth::setTetherConfig(const PxClothTetherConfig& c)
{
    PX_CLOTH_CHECK(FiniteScalar(c.stiffness) && c.stiffness >= 0 && c.stiffness <= 1 && FiniteScalar(c.stretchLimit) &&
                       c.stretchLimit >= 1,
                   "PxCloth::setTetherConfig: invalid configuration.");
    mTether = c;
}

void PxCloth::setDampingCoefficient(const PxVec3& d)
{
    PX_CLOTH_CHECK(d.isFinite() && d.x >= 0 && d.y >= 0 && d.z >= 0 && d.x <= 1 && d.y <= 1 && d.z <= 1,
                   "PxCloth::setDampingCoefficient: invalid damping.");
    mDamping = d;
}

void PxCloth::setFrictionCoefficient(PxReal f)
{
    PX_CLOTH_CHECK(FiniteScalar(f) && f >= 0 && f <= 1, "PxCloth::setFrictionCoefficient: invalid friction.");
    mFriction = f;
}

void PxCloth::setCollisionMassScale(PxReal s)
{
    PX_CLOTH_CHECK(FiniteScalar(s) && s >= 0, "PxCloth::setCollisionMassScale: invalid scale.");
    mCollisionMassScale = s;
}

void PxCloth::setLinearInertiaScale(const PxVec3& s)
{
    PX_CLOTH_CHECK(s.isFinite(), "PxCloth::setLinearInertiaScale: invalid scale.");
    mLinearInertia = s;
}

void PxCloth::setAngularInertiaScale(const PxVec3& s)
{
    PX_CLOTH_CHECK(s.isFinite(), "PxCloth::setAngularInertiaScale: invalid scale.");
    mAngularInertia = s;
}

void PxCloth::setExternalAcceleration(const PxVec3& a)
{
    PX_CLOTH_CHECK(a.isFinite(), "PxCloth::setExternalAcceleration: invalid acceleration.");
    mExternalAcceleration = a;
}

void PxCloth::setSolverFrequency(PxReal f)
{
    PX_CLOTH_CHECK(FiniteScalar(f) && f > 0, "PxCloth::setSolverFrequency: invalid frequency.");
    mSolverFrequency = f;
}

void PxCloth::setSleepLinearVelocity(PxReal v)
{
    PX_CLOTH_CHECK(FiniteScalar(v) && v >= 0, "PxCloth::setSleepLinearVelocity: invalid threshold.");
    mSleepVelocity = v;
}

void PxCloth::setClothFlag(PxClothFlag::Enum flag, bool value) { mFlags = value ? (mFlags | flag) : (mFlags & ~PxU32(flag)); }

void PxCloth::wakeUp()
{
    mSleeping = false;
    mStillTime = 0;
}

void PxCloth::putToSleep()
{
    mSleeping = true;
    mPrevious = mParticles;
}

PxBounds3 PxCloth::getWorldBounds(float inflation) const
{
    PxBounds3 bounds = PxBounds3::empty();
    for (const PxClothParticle& p : mParticles)
        bounds.include(mPose.transform(p.pos));
    if (bounds.isEmpty())
        return bounds;
    const PxVec3 c = bounds.getCenter(), e = bounds.getExtents() * inflation;
    return PxBounds3(c - e, c + e);
}

void PxCloth::Collide(PxVec3& x, const PxVec3& previous, const std::vector<PxClothCollisionSphere>& spheres)
{
    auto pushOut = [&](const PxVec3& centre, PxReal radius) {
        const PxVec3 d = x - centre;
        const PxReal len = d.magnitude();
        if (len >= radius)
            return;
        const PxVec3 normal = len > 1e-6f ? d / len : PxVec3(0, 1, 0);
        x = centre + normal * radius;
        // Friction: remove part of the motion along the surface.
        PxVec3 motion = x - previous;
        motion -= normal * motion.dot(normal);
        x -= motion * mFriction;
    };
    for (const PxClothCollisionSphere& s : spheres)
        pushOut(s.pos, s.radius);
    for (size_t c = 0; c + 1 < mCapsules.size(); c += 2)
    {
        const PxClothCollisionSphere& a = spheres[mCapsules[c]];
        const PxClothCollisionSphere& b = spheres[mCapsules[c + 1]];
        const PxVec3 axis = b.pos - a.pos;
        const PxReal len2 = axis.magnitudeSquared();
        const PxReal t = len2 > 0 ? std::clamp((x - a.pos).dot(axis) / len2, 0.0f, 1.0f) : 0.0f;
        pushOut(a.pos + axis * t, a.radius + (b.radius - a.radius) * t);
    }
}

void PxCloth::step(PxReal dt, const PxVec3& sceneGravity)
{
    if (dt <= 0 || mSleeping || mParticles.empty())
        return;
    // The frame moves to its target; particles keep (linear inertia scale) of their world place.
    if (mHasTarget)
    {
        const PxVec3 shift = mPose.q.rotateInv(mTargetPose.p - mPose.p);
        const PxVec3 carried = Mul(shift, mLinearInertia);
        for (size_t i = 0; i < mParticles.size(); ++i)
            if (mParticles[i].invWeight > 0)
            {
                mParticles[i].pos -= carried;
                mPrevious[i].pos -= carried;
            }
        mPose = mTargetPose;
        mHasTarget = false;
    }
    const PxU32 iterations = std::max<PxU32>(1, PxU32(mSolverFrequency * dt + 0.5f));
    const PxReal h = dt / PxReal(iterations);
    const PxVec3 gravity = (getActorFlags() & PxActorFlag::eDISABLE_GRAVITY) ? PxVec3(0) : mPose.q.rotateInv(sceneGravity);
    const PxVec3 acceleration = (gravity + mExternalAcceleration) * (h * h);
    const PxVec3 keep = PxVec3(1) - mDamping;

    std::vector<PxClothFabricPhase> phases(mFabric->getNbPhases());
    std::vector<PxU32> sets(mFabric->getNbSets()), indices(mFabric->getNbParticleIndices()), anchors(mFabric->getNbTethers());
    std::vector<PxReal> rest(mFabric->getNbRestvalues()), lengths(mFabric->getNbTethers());
    mFabric->getPhases(phases.data(), PxU32(phases.size()));
    mFabric->getSets(sets.data(), PxU32(sets.size()));
    mFabric->getParticleIndices(indices.data(), PxU32(indices.size()));
    mFabric->getRestvalues(rest.data(), PxU32(rest.size()));
    mFabric->getTetherAnchors(anchors.data(), PxU32(anchors.size()));
    mFabric->getTetherLengths(lengths.data(), PxU32(lengths.size()));

    const size_t n = mParticles.size();
    std::vector<PxVec3> starts(n);
    for (size_t i = 0; i < n; ++i)
        starts[i] = mParticles[i].pos;
    for (PxU32 it = 0; it < iterations; ++it)
    {
        std::vector<PxVec3> before(n);
        for (size_t i = 0; i < n; ++i)
        {
            PxClothParticle& p = mParticles[i];
            before[i] = p.pos;
            if (p.invWeight <= 0)
                continue;
            const PxVec3 velocity = Mul(p.pos - mPrevious[i].pos, keep);
            mPrevious[i].pos = p.pos;
            p.pos += velocity + acceleration;
        }
        for (const PxClothFabricPhase& phase : phases)
        {
            const PxReal stiffness = mStretch[phase.phaseType].stiffness;
            if (stiffness <= 0)
                continue;
            const PxU32 first = phase.setIndex == 0 ? 0 : sets[phase.setIndex - 1], last = sets[phase.setIndex];
            for (PxU32 c = first; c < last; ++c)
            {
                PxClothParticle& a = mParticles[indices[2 * c]];
                PxClothParticle& b = mParticles[indices[2 * c + 1]];
                const PxReal w = a.invWeight + b.invWeight;
                const PxVec3 d = b.pos - a.pos;
                const PxReal len = d.magnitude();
                if (w <= 0 || len <= 1e-9f)
                    continue;
                const PxVec3 correction = d * ((len - rest[c]) / (len * w) * stiffness);
                a.pos += correction * a.invWeight;
                b.pos -= correction * b.invWeight;
            }
        }
        if (mTether.stiffness > 0)
            for (size_t i = 0; i < anchors.size(); ++i)
            {
                PxClothParticle& p = mParticles[i];
                if (p.invWeight <= 0)
                    continue;
                const PxVec3 d = p.pos - mParticles[anchors[i]].pos;
                const PxReal limit = lengths[i] * mTether.stretchLimit, len = d.magnitude();
                if (len > limit && len > 0)
                    p.pos -= d * ((len - limit) / len * mTether.stiffness);
            }
        for (size_t i = 0; i < mMotion.size() && i < n; ++i)
        {
            PxClothParticle& p = mParticles[i];
            const PxVec3 d = p.pos - mMotion[i].pos;
            const PxReal len = d.magnitude();
            if (mMotion[i].radius <= 0)
                p.pos = mMotion[i].pos;
            else if (len > mMotion[i].radius)
                p.pos = mMotion[i].pos + d * (mMotion[i].radius / len);
        }
        for (size_t i = 0; i < mSeparation.size() && i < n; ++i)
        {
            PxClothParticle& p = mParticles[i];
            const PxVec3 d = p.pos - mSeparation[i].pos;
            const PxReal len = d.magnitude();
            if (len < mSeparation[i].radius && len > 1e-9f)
                p.pos = mSeparation[i].pos + d * (mSeparation[i].radius / len);
        }
        if (!mSpheres.empty())
        {
            for (size_t i = 0; i < n; ++i)
                if (mParticles[i].invWeight > 0)
                    Collide(mParticles[i].pos, before[i], mSpheres);
            for (size_t v = 0; v + 3 < mVirtual.size(); v += 4)
            {
                const PxU32 i0 = mVirtual[v], i1 = mVirtual[v + 1], i2 = mVirtual[v + 2];
                const PxVec3 w = mVirtualWeights[mVirtual[v + 3]];
                const PxVec3 x = mParticles[i0].pos * w.x + mParticles[i1].pos * w.y + mParticles[i2].pos * w.z;
                PxVec3 moved = x;
                Collide(moved, x, mSpheres);
                const PxVec3 delta = moved - x;
                const PxReal norm = w.x * w.x + w.y * w.y + w.z * w.z;
                if (delta.isZero() || norm <= 0)
                    continue;
                const PxU32 ids[3] = {i0, i1, i2};
                const PxReal ws[3] = {w.x, w.y, w.z};
                for (int k = 0; k < 3; ++k)
                    if (mParticles[ids[k]].invWeight > 0)
                        mParticles[ids[k]].pos += delta * (ws[k] / norm);
            }
        }
    }
    // Non-finite results put the particle back where the step began, at rest.
    PxReal fastest = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (!mParticles[i].pos.isFinite())
            mParticles[i].pos = mPrevious[i].pos = starts[i];
        fastest = std::max(fastest, (mParticles[i].pos - starts[i]).magnitude() / dt);
    }
    mStillTime = fastest < mSleepVelocity ? mStillTime + dt : 0.0f;
    if (mSleepVelocity > 0 && mStillTime >= 0.4f)
        putToSleep();
}

void PxClothStepAll(PxSceneCore& scene, PxReal dt)
{
    const PxVec3 gravity = scene.owner->getGravity();
    for (PxActor* actor : scene.cloths)
        static_cast<PxCloth*>(actor)->step(dt, gravity);
}
} // namespace physx
