// The kit's character controllers (see PxCharacter.h for what a move does).

#include "Platform/PhysX/PxCharacter.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysX/PxInternal.h"

namespace physx
{
namespace
{
constexpr int kSlides = 4;
constexpr PxReal kTiny = 1e-6f;
// At most so many shapes a capsule touches where a pass begins are passed by in that pass.
constexpr int kMaxTouching = 8;

bool IsFiniteNumber(PxReal v) { return PxIsFinite(v); }

// The rotation that stands the capsule (its axis is the geometry's X) along the up direction.
PxQuat StandUp(const PxVec3& up)
{
    const PxVec3 x(1, 0, 0);
    const PxReal d = x.dot(up);
    if (d < -0.999999f)
        return PxQuat(0, 0, 1, 0);
    const PxVec3 c = x.cross(up);
    return PxQuat(c.x, c.y, c.z, 1.0f + d).getNormalized();
}

// Sweeps and overlaps of one move: the controller's own capsule is never met; other controllers'
// capsules pass the controller filter; then the filters given to the move decide.
class MoveFilter : public PxQueryFilterCallback
{
public:
    PxController* self = nullptr;
    const PxControllerFilters* filters = nullptr;
    std::vector<const PxShape*> passThrough;
    bool collecting = false;

    PxQueryHitType::Enum preFilter(const PxFilterData& data, const PxShape* shape, const PxRigidActor* actor,
                                   PxHitFlags& flags) override
    {
        if (actor == self->getActor())
            return PxQueryHitType::eNONE;
        if (std::find(passThrough.begin(), passThrough.end(), shape) != passThrough.end())
            return PxQueryHitType::eNONE;
        if (PxController* other = self->getManager().findControllerOfActor(actor))
            if (filters->mCCTFilterCallback != nullptr && !filters->mCCTFilterCallback->filter(*self, *other))
                return PxQueryHitType::eNONE;
        PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
        if ((filters->mFilterFlags & PxQueryFlag::ePREFILTER) && filters->mFilterCallback != nullptr)
            type = filters->mFilterCallback->preFilter(data, shape, actor, flags);
        if (collecting && type != PxQueryHitType::eNONE)
            return PxQueryHitType::eTOUCH;
        return type;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eBLOCK; }
};

// The one shape a probe of a move may meet.
class OnlyShape : public PxQueryFilterCallback
{
public:
    const PxShape* shape = nullptr;
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape* s, const PxRigidActor*, PxHitFlags&) override
    {
        return s == shape ? PxQueryHitType::eBLOCK : PxQueryHitType::eNONE;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eBLOCK; }
};

struct Pass
{
    PxReal travelled = 0;
    bool hit = false;
    PxSweepHit sweepHit;
};
} // namespace

// ---- Descriptors -----------------------------------------------------------------------------------

bool PxControllerDesc::isValid() const
{
    return PxIsFinite(PxReal(position.x)) && PxIsFinite(PxReal(position.y)) && PxIsFinite(PxReal(position.z)) &&
           upDirection.isFinite() && std::fabs(upDirection.magnitude() - 1.0f) < 1e-3f && IsFiniteNumber(slopeLimit) &&
           slopeLimit >= 0 && IsFiniteNumber(contactOffset) && contactOffset > 0 && IsFiniteNumber(stepOffset) &&
           stepOffset >= 0 && material != nullptr && IsFiniteNumber(invisibleWallHeight) && invisibleWallHeight >= 0 &&
           IsFiniteNumber(maxJumpHeight) && maxJumpHeight >= 0;
}

bool PxCapsuleControllerDesc::isValid() const
{
    return PxControllerDesc::isValid() && IsFiniteNumber(radius) && radius > 0 && IsFiniteNumber(height) && height > 0 &&
           stepOffset <= height + 2.0f * radius;
}

// ---- Manager ---------------------------------------------------------------------------------------

PxControllerManager* PxCreateControllerManager(PxScene& scene) { return new PxControllerManager(scene); }

void PxControllerManager::release()
{
    purgeControllers();
    delete this;
}

void PxControllerManager::purgeControllers()
{
    while (!mControllers.empty())
        mControllers.back()->release();
}

PxController* PxControllerManager::createController(const PxControllerDesc& desc)
{
    if (desc.getType() != PxControllerShapeType::eCAPSULE || !desc.isValid())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxControllerManager::createController: desc.isValid() fails.");
        return nullptr;
    }
    if (!CheckNotSimulating(mScene, "PxControllerManager::createController"))
        return nullptr;
    PxCapsuleController* controller = new PxCapsuleController(*this, static_cast<const PxCapsuleControllerDesc&>(desc));
    mControllers.push_back(controller);
    return controller;
}

PxController* PxControllerManager::findControllerOfActor(const PxRigidActor* actor) const
{
    if (actor == nullptr)
        return nullptr;
    for (PxController* controller : mControllers)
        if (controller->getActor() == actor)
            return controller;
    return nullptr;
}

// ---- Controller ------------------------------------------------------------------------------------

PxController::PxController(PxControllerManager& manager, const PxCapsuleControllerDesc& desc)
    : mManager(&manager), mDesc(desc), mPosition(desc.position)
{
    userData = desc.userData;
    PxPhysics& physics = manager.getScene().getPhysics();
    mActor = physics.createRigidDynamic(PxTransform(toVec3(mPosition), StandUp(mDesc.upDirection)));
    mActor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    mShape = mActor->createShape(PxCapsuleGeometry(mDesc.radius, 0.5f * mDesc.height), *mDesc.material);
    mShape->setContactOffset(mDesc.contactOffset);
    PxRigidBodyExt::updateMassAndInertia(*mActor, mDesc.density);
    manager.getScene().addActor(*mActor);
}

PxController::~PxController() {}

void PxController::release()
{
    if (!CheckNotSimulating(getScene(), "PxController::release"))
        return;
    std::vector<PxController*>& list = mManager->mControllers;
    list.erase(std::find(list.begin(), list.end(), this));
    mActor->release();
    delete this;
}

PxScene* PxController::getScene() const { return &mManager->getScene(); }

PxExtendedVec3 PxController::getFootPosition() const
{
    const PxReal down = 0.5f * mDesc.height + mDesc.radius + mDesc.contactOffset;
    return PxExtendedVec3(mPosition.x - double(mDesc.upDirection.x * down), mPosition.y - double(mDesc.upDirection.y * down),
                          mPosition.z - double(mDesc.upDirection.z * down));
}

bool PxController::setPosition(const PxExtendedVec3& position)
{
    if (!PxIsFinite(PxReal(position.x)) || !PxIsFinite(PxReal(position.y)) || !PxIsFinite(PxReal(position.z)))
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxController::setPosition: invalid position");
        return false;
    }
    if (!CheckNotSimulating(getScene(), "PxController::setPosition"))
        return false;
    mPosition = position;
    mActor->setGlobalPose(PxTransform(toVec3(mPosition), StandUp(mDesc.upDirection)));
    return true;
}

void PxController::setStepOffset(PxF32 offset)
{
    if (!IsFiniteNumber(offset) || offset < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxController::setStepOffset: invalid step offset");
    mDesc.stepOffset = offset;
}

void PxController::setContactOffset(PxF32 offset)
{
    if (!IsFiniteNumber(offset) || offset <= 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxController::setContactOffset: invalid contact offset");
    mDesc.contactOffset = offset;
    mShape->setContactOffset(offset);
}

void PxController::setUpDirection(const PxVec3& up)
{
    if (!up.isFinite() || up.magnitude() < kTiny)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxController::setUpDirection: invalid direction");
    mDesc.upDirection = up.getNormalized();
    mActor->setGlobalPose(PxTransform(toVec3(mPosition), StandUp(mDesc.upDirection)));
}

void PxController::setSlopeLimit(PxF32 slopeLimit)
{
    if (!IsFiniteNumber(slopeLimit) || slopeLimit < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxController::setSlopeLimit: invalid slope limit");
    mDesc.slopeLimit = slopeLimit;
}

void PxController::updateShape()
{
    mShape->setGeometry(PxCapsuleGeometry(mDesc.radius, 0.5f * mDesc.height));
}

bool PxCapsuleController::setRadius(PxF32 radius)
{
    if (!IsFiniteNumber(radius) || radius <= 0)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxCapsuleController::setRadius: invalid radius");
        return false;
    }
    mDesc.radius = radius;
    updateShape();
    return true;
}

bool PxCapsuleController::setHeight(PxF32 height)
{
    if (!IsFiniteNumber(height) || height <= 0)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxCapsuleController::setHeight: invalid height");
        return false;
    }
    mDesc.height = height;
    updateShape();
    return true;
}

bool PxCapsuleController::setClimbingMode(PxCapsuleClimbingMode::Enum mode)
{
    if (mode != PxCapsuleClimbingMode::eEASY && mode != PxCapsuleClimbingMode::eCONSTRAINED)
        return false;
    mDesc.climbingMode = mode;
    return true;
}

void PxCapsuleController::resize(PxF32 height)
{
    const PxExtendedVec3 foot = getFootPosition();
    if (!setHeight(height))
        return;
    const PxReal up = 0.5f * mDesc.height + mDesc.radius + mDesc.contactOffset;
    const PxVec3& u = mDesc.upDirection;
    setPosition(PxExtendedVec3(foot.x + double(u.x * up), foot.y + double(u.y * up), foot.z + double(u.z * up)));
}

PxControllerCollisionFlags PxController::move(const PxVec3& disp, PxF32 minDist, PxF32 elapsedTime,
                                              const PxControllerFilters& filters, const PxObstacleContext*)
{
    if (!disp.isFinite() || !IsFiniteNumber(minDist) || !IsFiniteNumber(elapsedTime))
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxController::move: invalid displacement");
        return 0;
    }
    PxScene& scene = *getScene();
    if (!CheckNotSimulating(&scene, "PxController::move"))
        return 0;
    mLastMinDistance = minDist;
    mLastElapsedTime = elapsedTime;
    if (disp.magnitude() < minDist)
        return 0;

    const PxVec3 up = mDesc.upDirection;
    const PxReal co = mDesc.contactOffset;
    const PxCapsuleGeometry capsule(mDesc.radius, 0.5f * mDesc.height);
    const PxQuat standing = StandUp(up);
    MoveFilter filter;
    filter.self = this;
    filter.filters = &filters;
    const PxQueryFilterData queryData(filters.mFilterData != nullptr ? *filters.mFilterData : PxFilterData(),
                                      PxQueryFlags(filters.mFilterFlags | PxQueryFlag::ePREFILTER));
    const PxVec3 start = toVec3(mPosition);
    // Only what reaches into the capsule's core counts as overlapping, not what lies within its
    // contact offset.
    const PxCapsuleGeometry core(std::max(mDesc.radius - co, 0.5f * mDesc.radius), 0.5f * mDesc.height);
    auto coreTouches = [&](const PxVec3& at, const PxShape* only) {
        PxOverlapHit touches[64];
        PxOverlapBuffer overlaps(touches, 64);
        filter.collecting = true;
        scene.overlap(core, PxTransform(at, standing), overlaps, queryData, &filter);
        filter.collecting = false;
        std::vector<const PxShape*> shapes;
        for (PxU32 i = 0; i < overlaps.nbTouches; ++i)
            if (only == nullptr || touches[i].shape == only)
                shapes.push_back(touches[i].shape);
        return shapes;
    };
    // What the capsule already overlaps is passed through.
    filter.passThrough = coreTouches(start, nullptr);
    auto sweep = [&](const PxVec3& from, const PxVec3& dir, PxReal length) {
        Pass pass;
        pass.travelled = length;
        if (length <= kTiny)
        {
            pass.travelled = 0;
            return pass;
        }
        // A shape the capsule only touches where the pass begins (within its contact offset) stops
        // the pass when the pass goes into it; a pass that leaves it or runs along it (a capsule
        // put down right on a floor, lifting off or walking) passes it by.
        const size_t kept = filter.passThrough.size();
        PxSweepBuffer buffer;
        for (int touching = 0; touching < kMaxTouching; ++touching)
        {
            buffer = PxSweepBuffer();
            scene.sweep(capsule, PxTransform(from, standing), dir, length + co, buffer, PxHitFlag::eDEFAULT, queryData, &filter);
            if (!buffer.hasBlock || buffer.block.distance > 0 || buffer.block.shape == nullptr ||
                !coreTouches(from + dir * (2 * co), buffer.block.shape).empty())
                break;
            filter.passThrough.push_back(buffer.block.shape);
        }
        filter.passThrough.resize(kept);
        if (buffer.hasBlock && buffer.block.distance <= 0 && buffer.block.shape != nullptr && buffer.block.actor != nullptr)
        {
            // A touched shape the pass goes into: its surface faces the capsule where a ray from the
            // capsule's centre towards the shape's centre meets it, so a pass can slide along it.
            OnlyShape only;
            only.shape = buffer.block.shape;
            const PxVec3 towards = (buffer.block.actor->getGlobalPose() * buffer.block.shape->getLocalPose()).p - from;
            PxRaycastBuffer ray;
            if (towards.magnitude() > kTiny &&
                scene.raycast(from, towards.getNormalized(), towards.magnitude(), ray, PxHitFlag::eDEFAULT,
                              PxQueryFilterData(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER), &only) &&
                ray.hasBlock && ray.block.normal.dot(dir) < 0)
                buffer.block.normal = ray.block.normal;
        }
        if (buffer.hasBlock && buffer.block.distance <= length + co)
        {
            pass.hit = true;
            pass.sweepHit = buffer.block;
            pass.travelled = std::clamp(buffer.block.distance - co, 0.0f, length);
        }
        return pass;
    };

    // The slope under a contact is the normal of the surface there (a ray down onto it), not the
    // contact normal, which tilts on edges and corners.
    auto surfaceNormal = [&](const PxSweepHit& hit) {
        PxRaycastBuffer ray;
        if (scene.raycast(hit.position + up * 0.05f, -up, 0.1f, ray, PxHitFlag::eDEFAULT, queryData, &filter) && ray.hasBlock)
            return ray.block.normal;
        return hit.normal;
    };
    const PxReal vertical = disp.dot(up);
    const PxVec3 side = disp - up * vertical;
    const bool walking = side.magnitude() > kTiny;
    const bool anyWalkable = mDesc.slopeLimit <= 0.0f;
    struct Reported
    {
        Pass pass;
        PxVec3 dir;
        PxReal length;
    };
    std::vector<Reported> hits;
    PxControllerCollisionFlags flags = 0;
    PxVec3 position = start;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const PxReal step = walking && attempt == 0 ? mDesc.stepOffset : 0.0f;
        hits.clear();
        flags = 0;
        position = start;
        // Up.
        const PxReal upLength = std::max(vertical, 0.0f) + step;
        const Pass upPass = sweep(position, up, upLength);
        position += up * upPass.travelled;
        if (upPass.hit)
        {
            if (vertical > 0)
                flags |= PxControllerCollisionFlag::eCOLLISION_UP;
            hits.push_back({upPass, up, upLength});
        }
        const PxReal lifted = std::min(upPass.travelled, step);
        // Side: slides along what it meets.
        PxVec3 remaining = side;
        for (int slide = 0; slide < kSlides && remaining.magnitude() > kTiny; ++slide)
        {
            const PxReal length = remaining.magnitude();
            const PxVec3 dir = remaining * (1.0f / length);
            const Pass sidePass = sweep(position, dir, length);
            position += dir * sidePass.travelled;
            if (!sidePass.hit)
                break;
            flags |= PxControllerCollisionFlag::eCOLLISION_SIDES;
            hits.push_back({sidePass, dir, length});
            PxVec3 normal = sidePass.sweepHit.normal;
            if (!anyWalkable && normal.dot(up) < mDesc.slopeLimit)
            {
                normal -= up * normal.dot(up);
                if (normal.magnitude() < kTiny)
                    break;
                normal = normal.getNormalized();
            }
            const PxVec3 rest = dir * (length - sidePass.travelled);
            remaining = rest - normal * rest.dot(normal);
        }
        // Down.
        const PxReal downLength = std::max(-vertical, 0.0f) + lifted;
        const Pass downPass = sweep(position, -up, downLength);
        position -= up * downPass.travelled;
        if (downPass.hit)
        {
            flags |= PxControllerCollisionFlag::eCOLLISION_DOWN;
            hits.push_back({downPass, -up, downLength});
        }
        const bool climbedSteep = step > 0 && downPass.hit && !anyWalkable && (position - start).dot(up) > 1e-4f &&
                                  surfaceNormal(downPass.sweepHit).dot(up) < mDesc.slopeLimit;
        if (!climbedSteep)
            break;
    }
    mPosition = PxExtendedVec3(position.x, position.y, position.z);
    const PxTransform pose(position, standing);
    if (mActor->getScene() != nullptr)
        mActor->setKinematicTarget(pose);
    else
        mActor->setGlobalPose(pose, false);
    mLastFlags = flags;
    if (PxUserControllerHitReport* report = mDesc.reportCallback)
        for (const Reported& r : hits)
        {
            PxController* other = mManager->findControllerOfActor(r.pass.sweepHit.actor);
            PxControllerHit base;
            base.controller = this;
            base.worldPos = PxExtendedVec3(r.pass.sweepHit.position.x, r.pass.sweepHit.position.y, r.pass.sweepHit.position.z);
            base.worldNormal = r.pass.sweepHit.normal;
            base.dir = r.dir;
            base.length = r.length;
            if (other != nullptr)
            {
                PxControllersHit hit;
                static_cast<PxControllerHit&>(hit) = base;
                hit.other = other;
                report->onControllerHit(hit);
            }
            else
            {
                PxControllerShapeHit hit;
                static_cast<PxControllerHit&>(hit) = base;
                hit.shape = r.pass.sweepHit.shape;
                hit.actor = r.pass.sweepHit.actor;
                report->onShapeHit(hit);
            }
        }
    return flags;
}
} // namespace physx
