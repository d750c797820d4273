// The physics object, materials, actors and shapes, and the mass and force helpers.

#include "Platform/PhysX/PxInternal.h"
#include "Platform/PhysX/PxJoints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace physx
{
namespace
{
PxPhysics* gPhysics = nullptr;
bool gExtensions = false;
std::atomic<PxU64> gNextShapeID{1};


void LogCall(PxScene* scene, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
void LogCall(PxScene* scene, const char* format, ...)
{
    if (scene == nullptr || !scene->isCallLogEnabled())
        return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    scene->logCall(text);
}

btEmptyShape& EmptyShape()
{
    static btEmptyShape shape;
    return shape;
}
} // namespace

bool CheckNotSimulating(const PxScene* scene, const char* operation)
{
    if (scene != nullptr && scene->core()->Simulating())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "%s: not allowed while the scene is simulating", operation);
        return false;
    }
    return true;
}

// ---- Physics object --------------------------------------------------------------------------------

PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool, void*)
{
    if (version != PX_PHYSICS_VERSION)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "Wrong version: PhysX version is 0x03030100");
        return nullptr;
    }
    if (gPhysics != nullptr || !scale.isValid())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxCreatePhysics: a physics object exists already or the scale is invalid");
        return nullptr;
    }
    gPhysics = new PxPhysics(foundation, scale);
    return gPhysics;
}

bool PxInitExtensions(PxPhysics& physics)
{
    gExtensions = gPhysics == &physics;
    return gExtensions;
}

void PxCloseExtensions() { gExtensions = false; }

namespace
{
// Bit j of row i: groups i and j collide.
PxU32 gGroupCollision[32] = {
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
};
} // namespace

void PxSetGroupCollisionFlag(PxU16 group1, PxU16 group2, bool enable)
{
    if (group1 >= 32 || group2 >= 32)
        return;
    const PxU32 bit1 = 1u << group1, bit2 = 1u << group2;
    gGroupCollision[group1] = enable ? (gGroupCollision[group1] | bit2) : (gGroupCollision[group1] & ~bit2);
    gGroupCollision[group2] = enable ? (gGroupCollision[group2] | bit1) : (gGroupCollision[group2] & ~bit1);
}

bool PxGetGroupCollisionFlag(PxU16 group1, PxU16 group2)
{
    return group1 < 32 && group2 < 32 && (gGroupCollision[group1] & (1u << group2)) != 0;
}

PxFilterFlags PxDefaultSimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                              PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                              PxPairFlags& pairFlags, const void*, PxU32)
{
    if ((attributes0 & PxFilterObjectFlag::eTRIGGER) != 0 || (attributes1 & PxFilterObjectFlag::eTRIGGER) != 0)
    {
        pairFlags = PxPairFlags(PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST);
        return PxFilterFlags(PxFilterFlag::eDEFAULT);
    }
    if (!PxGetGroupCollisionFlag(PxU16(filterData0.word0 & 31u), PxU16(filterData1.word0 & 31u)))
        return PxFilterFlags(PxFilterFlag::eSUPPRESS);
    pairFlags = PxPairFlags(PxPairFlag::eCONTACT_DEFAULT);
    return PxFilterFlags(PxFilterFlag::eDEFAULT);
}

namespace
{
btRigidBody* gFixedBody = nullptr;
}

btRigidBody& KitFixedBody()
{
    if (gFixedBody == nullptr)
    {
        gFixedBody = new btRigidBody(0, nullptr, nullptr);
        gFixedBody->setMassProps(0, btVector3(0, 0, 0));
    }
    return *gFixedBody;
}

void ReleaseKitFixedBody()
{
    delete gFixedBody;
    gFixedBody = nullptr;
}

void PxPhysics::release()
{
    while (!mScenes.empty())
        mScenes.back()->release();
    ReleaseKitFixedBody();
    for (PxMaterial* material : mMaterials)
        delete material;
    mMaterials.clear();
    if (gPhysics == this)
        gPhysics = nullptr;
    delete this;
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    if (!desc.isValid())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createScene: desc.isValid() is false!");
        return nullptr;
    }
    PxScene* scene = new PxScene(*this, desc);
    mScenes.push_back(scene);
    return scene;
}

void PxPhysics::removeScene(PxScene& scene) { mScenes.erase(std::remove(mScenes.begin(), mScenes.end(), &scene), mScenes.end()); }

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    if (!pose.isSane())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createRigidStatic: pose is not valid.");
        return nullptr;
    }
    PxRigidStatic* actor = new PxRigidStatic();
    actor->mPhysics = this;
    actor->mGlobalPose = pose;
    actor->mCore = nullptr;
    PxActorCore* core = new PxActorCore();
    core->owner = actor;
    core->compound = new btCompoundShape(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &EmptyShape());
    core->body = new btRigidBody(info);
    core->body->setUserPointer(core);
    core->body->setCollisionFlags(core->body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT |
                                  btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    actor->mCore = core;
    core->PushPose(true);
    return actor;
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    if (!pose.isSane())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createRigidDynamic: pose is not valid.");
        return nullptr;
    }
    PxRigidDynamic* actor = new PxRigidDynamic();
    actor->mPhysics = this;
    actor->mGlobalPose = pose;
    PxActorCore* core = new PxActorCore();
    core->owner = actor;
    core->compound = new btCompoundShape(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &EmptyShape(), btVector3(1, 1, 1));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = 0;
    info.m_angularSleepingThreshold = 0;
    core->body = new btRigidBody(info);
    core->body->setUserPointer(core);
    core->body->setCollisionFlags(core->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    core->body->forceActivationState(DISABLE_DEACTIVATION);
    actor->mCore = core;
    core->PushMass();
    core->PushPose(true);
    return actor;
}

PxMaterial* PxPhysics::createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
{
    if (!(staticFriction >= 0) || !(dynamicFriction >= 0) || !(restitution >= 0 && restitution <= 1))
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createMaterial: friction and restitution must be non-negative and restitution at most 1");
        return nullptr;
    }
    size_t index = 0;
    while (index < mMaterials.size() && mMaterials[index] != nullptr)
        ++index;
    if (index >= 0xFFFF)
    {
        PX_CHECK_REPORT(PxErrorCode::eOUT_OF_MEMORY, "PxPhysics::createMaterial: limit of 64K materials reached.");
        return nullptr;
    }
    PxMaterial* material = new PxMaterial();
    material->mPhysics = this;
    material->mIndex = PxU16(index);
    material->mStaticFriction = staticFriction;
    material->mDynamicFriction = dynamicFriction;
    material->mRestitution = restitution;
    if (index == mMaterials.size())
        mMaterials.push_back(material);
    else
        mMaterials[index] = material;
    return material;
}

PxU32 PxPhysics::getNbMaterials() const
{
    return PxU32(std::count_if(mMaterials.begin(), mMaterials.end(), [](PxMaterial* m) { return m != nullptr; }));
}

PxU32 PxPhysics::getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0, seen = 0;
    for (PxMaterial* material : mMaterials)
    {
        if (material == nullptr)
            continue;
        if (seen++ < startIndex)
            continue;
        if (written == bufferSize)
            break;
        buffer[written++] = material;
    }
    return written;
}

void PxPhysics::removeMaterial(PxMaterial& material)
{
    if (material.mIndex < mMaterials.size() && mMaterials[material.mIndex] == &material)
        mMaterials[material.mIndex] = nullptr;
}

// ---- Materials -------------------------------------------------------------------------------------

void PxMaterial::release()
{
    if (mPhysics != nullptr)
        mPhysics->removeMaterial(*this);
    delete this;
}

void PxMaterial::setDynamicFriction(PxReal coefficient)
{
    if (!(coefficient >= 0) || !PxIsFinite(coefficient))
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setDynamicFriction: invalid float");
    mDynamicFriction = coefficient;
}
void PxMaterial::setStaticFriction(PxReal coefficient)
{
    if (!(coefficient >= 0) || !PxIsFinite(coefficient))
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setStaticFriction: invalid float");
    mStaticFriction = coefficient;
}
void PxMaterial::setRestitution(PxReal restitution)
{
    if (!(restitution >= 0 && restitution <= 1))
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setRestitution: Invalid value %f", double(restitution));
    mRestitution = restitution;
}
void PxMaterial::setFrictionCombineMode(PxCombineMode::Enum mode)
{
    if (mode < PxCombineMode::eAVERAGE || mode > PxCombineMode::eMAX)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setFrictionCombineMode: invalid mode %d", int(mode));
    mFrictionCombine = mode;
}
void PxMaterial::setRestitutionCombineMode(PxCombineMode::Enum mode)
{
    if (mode < PxCombineMode::eAVERAGE || mode > PxCombineMode::eMAX)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setRestitutionCombineMode: invalid mode %d", int(mode));
    mRestitutionCombine = mode;
}

// ---- Actor cores -----------------------------------------------------------------------------------

btTransform PxActorCore::MassFrame() const
{
    if (!IsDynamic())
        return btTransform::getIdentity();
    return ToBt(static_cast<PxRigidBody*>(owner)->getCMassLocalPose());
}

namespace
{
// The pose a single shape has in the mass frame when the mass properties came from that shape: equal
// to the identity but for rounding.
bool IsIdentityPose(const btTransform& pose)
{
    const btQuaternion q = pose.getRotation();
    return pose.getOrigin().length2() <= btScalar(1e-12) && q.getX() * q.getX() + q.getY() * q.getY() + q.getZ() * q.getZ() <= btScalar(1e-12);
}

// Whether the compound's one child can be the body's collision shape itself.
bool ChildCanBeTheBodyShape(const btCompoundShape& compound)
{
    return compound.getNumChildShapes() == 1 && compound.getChildShape(0)->isConvex() &&
           IsIdentityPose(compound.getChildTransform(0));
}
} // namespace

void PxActorCore::RebuildCompound()
{
    PxSceneCore* scene = Scene() != nullptr ? Scene()->core() : nullptr;
    const bool wasInWorld = inWorld && scene != nullptr;
    const int activation = body->getActivationState();
    if (wasInWorld)
        scene->world->removeRigidBody(body);
    while (compound->getNumChildShapes() > 0)
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    const btTransform massInverse = MassFrame().inverse();
    for (PxShape* shape : owner->mShapes)
    {
        PxShapeCore* sc = shape->core();
        sc->childIndex = -1;
        if (!(shape->getFlags() & PxShapeFlag::eSIMULATION_SHAPE) || sc->geometry.shape == nullptr)
            continue;
        sc->childIndex = compound->getNumChildShapes();
        compound->addChildShape(massInverse * sc->GeometryPoseInActor(), sc->geometry.shape);
    }
    compound->recalculateLocalAabb();
    usesCompound = compound->getNumChildShapes() > 0;
    directShape = nullptr;
    if (ChildCanBeTheBodyShape(*compound))
    {
        for (PxShape* shape : owner->mShapes)
            if (shape->core()->childIndex == 0)
                directShape = shape;
    }
    body->setCollisionShape(directShape != nullptr ? directShape->core()->geometry.shape
                            : usesCompound         ? static_cast<btCollisionShape*>(compound)
                                                   : &EmptyShape());
    if (wasInWorld)
    {
        scene->world->addRigidBody(body);
        body->forceActivationState(activation);
        scene->world->updateSingleAabb(body);
    }
}

void PxActorCore::PushPose(bool resetInterpolation)
{
    const btTransform world = ToBt(owner->mGlobalPose) * MassFrame();
    body->setWorldTransform(world);
    if (resetInterpolation)
    {
        body->setInterpolationWorldTransform(world);
        body->setInterpolationLinearVelocity(body->getLinearVelocity());
        body->setInterpolationAngularVelocity(body->getAngularVelocity());
    }
    if (inWorld && Scene() != nullptr)
        Scene()->core()->world->updateSingleAabb(body);
    UpdateQueryObjects();
}

void PxActorCore::PullPose() { owner->mGlobalPose = ToPx(body->getWorldTransform() * MassFrame().inverse()); }

bool PxActorCore::PullPoseIfFinite()
{
    const PxTransform pose = ToPx(body->getWorldTransform() * MassFrame().inverse());
    if (!pose.isFinite())
        return false;
    owner->mGlobalPose = pose;
    return true;
}

void PxActorCore::PushMass()
{
    if (!IsDynamic())
        return;
    PxRigidDynamic* dynamic = static_cast<PxRigidDynamic*>(owner);
    const bool kinematic = IsKinematic();
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    const btVector3 gravity = body->getGravity();
    if (kinematic)
        body->setMassProps(0, btVector3(0, 0, 0));
    else
        body->setMassProps(dynamic->getMass(), ToBt(dynamic->getMassSpaceInertiaTensor()));
    body->updateInertiaTensor();
    const bool noGravity = kinematic || (owner->getActorFlags() & PxActorFlag::eDISABLE_GRAVITY);
    body->setFlags(noGravity ? (body->getFlags() | BT_DISABLE_WORLD_GRAVITY) : (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
    if (noGravity)
        body->setGravity(btVector3(0, 0, 0));
    else if (Scene() != nullptr)
        body->setGravity(ToBt(Scene()->getGravity()));
    else
        body->setGravity(gravity);
}

void PxActorCore::ResetPairs()
{
    if (!inWorld || Scene() == nullptr || body->getBroadphaseHandle() == nullptr)
        return;
    PxSceneCore* scene = Scene()->core();
    scene->broadphase->getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), scene->dispatcher);
}

void PxActorCore::UpdateQueryObjects()
{
    for (PxShape* shape : owner->mShapes)
    {
        PxShapeCore* sc = shape->core();
        if (sc->queryObject == nullptr)
            continue;
        sc->queryObject->setWorldTransform(sc->GeometryPoseInWorld());
        if (Scene() != nullptr)
            Scene()->core()->queryWorld->updateSingleAabb(sc->queryObject);
    }
}

btTransform PxShapeCore::GeometryPoseInActor() const { return ToBt(owner->getLocalPose()) * geometry.offset; }

btTransform PxShapeCore::GeometryPoseInWorld() const
{
    const PxRigidActor* actor = owner->getActor();
    return ToBt(actor->getGlobalPose()) * GeometryPoseInActor();
}

// ---- Actors ----------------------------------------------------------------------------------------

PxActor::~PxActor() {}

void PxActor::release()
{
    if (!CheckNotSimulating(mScene, "PxActor::release"))
        return;
    if (mScene != nullptr)
        mScene->removeActor(*this, true);
    delete this;
}

PxActorType::Enum PxActor::getType() const
{
    if (mConcreteType == PxConcreteType::eCLOTH)
        return PxActorType::eCLOTH;
    return mConcreteType == PxConcreteType::eRIGID_DYNAMIC ? PxActorType::eRIGID_DYNAMIC : PxActorType::eRIGID_STATIC;
}

void PxActor::setActorFlag(PxActorFlag::Enum flag, bool value)
{
    setActorFlags(value ? PxU8(mActorFlags | flag) : PxU8(mActorFlags & ~flag));
}

void PxActor::setActorFlags(PxU8 flags)
{
    if (!CheckNotSimulating(mScene, "PxActor::setActorFlags"))
        return;
    const bool gravityOff = (flags & PxActorFlag::eDISABLE_GRAVITY) != 0;
    const bool wasOff = (mActorFlags & PxActorFlag::eDISABLE_GRAVITY) != 0;
    mActorFlags = flags;
    LogCall(mScene, "setActorFlags(%u)", unsigned(flags));
    if (gravityOff != wasOff && mCore != nullptr)
        mCore->PushMass();
}

PxRigidActor::~PxRigidActor()
{
    PxJointsActorReleased(*this);
    while (!mShapes.empty())
    {
        PxShape* shape = mShapes.back();
        mShapes.pop_back();
        shape->mActor = nullptr;
        delete shape;
    }
    if (mCore != nullptr)
    {
        delete mCore->body;
        delete mCore->compound;
        delete mCore;
        mCore = nullptr;
    }
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    if (!pose.isSane())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::setGlobalPose: pose is not valid.");
    if (!CheckNotSimulating(mScene, "PxRigidActor::setGlobalPose"))
        return;
    mGlobalPose = PxTransform(pose.p, pose.q.getNormalized());
    LogCall(mScene, "setGlobalPose(%g,%g,%g; %g,%g,%g,%g; wake=%d)", double(pose.p.x), double(pose.p.y),
            double(pose.p.z), double(pose.q.x), double(pose.q.y), double(pose.q.z), double(pose.q.w), int(autowake));
    mCore->PushPose(true);
    if (autowake && mConcreteType == PxConcreteType::eRIGID_DYNAMIC && mScene != nullptr)
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, const PxMaterial& material, PxU8 shapeFlags)
{
    PxMaterial* materials[1] = {const_cast<PxMaterial*>(&material)};
    return createShape(geometry, materials, 1, shapeFlags);
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount,
                                   PxU8 shapeFlags)
{
    if (!IsGeometryValid(geometry))
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: geometry is not valid.");
        return nullptr;
    }
    if (materials == nullptr || materialCount == 0 || materials[0] == nullptr)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: material pointer is NULL");
        return nullptr;
    }
    if ((shapeFlags & PxShapeFlag::eSIMULATION_SHAPE) && (shapeFlags & PxShapeFlag::eTRIGGER_SHAPE))
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: shapes cannot simulate and be triggers at once.");
        return nullptr;
    }
    if (!CheckNotSimulating(mScene, "PxRigidActor::createShape"))
        return nullptr;
    PxShape* shape = new PxShape();
    shape->mActor = this;
    shape->mGeometry.storeAny(geometry);
    AcquireGeometryReferences(geometry);
    shape->mMaterials.assign(materials, materials + materialCount);
    shape->mFlags = shapeFlags;
    shape->mCore = new PxShapeCore();
    shape->mCore->owner = shape;
    shape->mCore->id = gNextShapeID.fetch_add(1);
    shape->mCore->geometry = CreateBulletGeometry(geometry);
    shape->mCore->geometry.shape->setUserPointer(shape);
    mShapes.push_back(shape);
    LogCall(mScene, "createShape(type=%d, flags=%u)", int(geometry.getType()), unsigned(shapeFlags));
    if (mScene != nullptr)
        mScene->core()->AddShapeToQueryWorld(*shape);
    mCore->RebuildCompound();
    return shape;
}

void PxRigidActor::detachShape(PxShape& shape, bool wakeOnLostTouch)
{
    auto it = std::find(mShapes.begin(), mShapes.end(), &shape);
    if (it == mShapes.end())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::detachShape: shape is not attached to this actor!");
    if (!CheckNotSimulating(mScene, "PxRigidActor::detachShape"))
        return;
    LogCall(mScene, "detachShape(wake=%d)", int(wakeOnLostTouch));
    if (mScene != nullptr)
    {
        mScene->core()->ForgetShape(shape, wakeOnLostTouch);
        mScene->core()->RemoveShapeFromQueryWorld(shape);
    }
    mShapes.erase(it);
    shape.mActor = nullptr;
    mCore->RebuildCompound();
    delete &shape;
}

PxU32 PxRigidActor::getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0;
    for (size_t i = startIndex; i < mShapes.size() && written < bufferSize; ++i)
        buffer[written++] = mShapes[i];
    return written;
}

// ---- Shapes ----------------------------------------------------------------------------------------

PxShape::~PxShape()
{
    if (mCore != nullptr)
    {
        ReleaseGeometryReferences(mGeometry.any());
        mCore->geometry.Release();
        delete mCore;
    }
}

void PxShape::release()
{
    if (mActor != nullptr)
        mActor->detachShape(*this, true);
    else
        delete this;
}

void PxShape::setGeometry(const PxGeometry& geometry)
{
    if (!IsGeometryValid(geometry))
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxShape::setGeometry: geometry is not valid.");
    if (geometry.getType() != mGeometry.getType())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxShape::setGeometry: the geometry type cannot be changed.");
    PxScene* scene = mActor != nullptr ? mActor->getScene() : nullptr;
    if (!CheckNotSimulating(scene, "PxShape::setGeometry"))
        return;
    AcquireGeometryReferences(geometry);
    ReleaseGeometryReferences(mGeometry.any());
    mGeometry.storeAny(geometry);
    BulletGeometry old = mCore->geometry;
    mCore->geometry = CreateBulletGeometry(geometry);
    mCore->geometry.shape->setUserPointer(this);
    if (mCore->queryObject != nullptr)
    {
        mCore->queryObject->setCollisionShape(mCore->geometry.shape);
        mCore->queryObject->setWorldTransform(mCore->GeometryPoseInWorld());
        scene->core()->RefreshQueryObject(*mCore->queryObject);
    }
    LogCall(scene, "setGeometry(type=%d)", int(geometry.getType()));
    if (mActor != nullptr)
        mActor->core()->RebuildCompound();
    old.Release();
}

bool PxShape::getBoxGeometry(PxBoxGeometry& geometry) const
{
    if (mGeometry.getType() != PxGeometryType::eBOX)
        return false;
    geometry = mGeometry.box();
    return true;
}
bool PxShape::getSphereGeometry(PxSphereGeometry& geometry) const
{
    if (mGeometry.getType() != PxGeometryType::eSPHERE)
        return false;
    geometry = mGeometry.sphere();
    return true;
}
bool PxShape::getCapsuleGeometry(PxCapsuleGeometry& geometry) const
{
    if (mGeometry.getType() != PxGeometryType::eCAPSULE)
        return false;
    geometry = mGeometry.capsule();
    return true;
}
bool PxShape::getConvexMeshGeometry(PxConvexMeshGeometry& geometry) const
{
    if (mGeometry.getType() != PxGeometryType::eCONVEXMESH)
        return false;
    geometry = mGeometry.convexMesh();
    return true;
}
bool PxShape::getTriangleMeshGeometry(PxTriangleMeshGeometry& geometry) const
{
    if (mGeometry.getType() != PxGeometryType::eTRIANGLEMESH)
        return false;
    geometry = mGeometry.triangleMesh();
    return true;
}
bool PxShape::getHeightFieldGeometry(PxHeightFieldGeometry& geometry) const
{
    if (mGeometry.getType() != PxGeometryType::eHEIGHTFIELD)
        return false;
    geometry = mGeometry.heightField();
    return true;
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    if (!pose.isSane())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxShape::setLocalPose: pose is not valid.");
    PxScene* scene = mActor != nullptr ? mActor->getScene() : nullptr;
    if (!CheckNotSimulating(scene, "PxShape::setLocalPose"))
        return;
    mLocalPose = PxTransform(pose.p, pose.q.getNormalized());
    LogCall(scene, "setLocalPose(%g,%g,%g; %g,%g,%g,%g)", double(pose.p.x), double(pose.p.y), double(pose.p.z),
            double(pose.q.x), double(pose.q.y), double(pose.q.z), double(pose.q.w));
    if (mActor == nullptr)
        return;
    if (mCore->childIndex >= 0)
    {
        mActor->core()->compound->updateChildTransform(mCore->childIndex,
                                                       mActor->core()->MassFrame().inverse() * mCore->GeometryPoseInActor());
        // A single shape that leaves the mass frame, or comes to it, changes whether the body needs the
        // compound.
        PxActorCore* actor = mActor->core();
        if ((actor->directShape != nullptr) != ChildCanBeTheBodyShape(*actor->compound))
            actor->RebuildCompound();
    }
    if (scene != nullptr && mActor->core()->inWorld)
        scene->core()->world->updateSingleAabb(mActor->core()->body);
    if (mCore->queryObject != nullptr)
    {
        mCore->queryObject->setWorldTransform(mCore->GeometryPoseInWorld());
        scene->core()->RefreshQueryObject(*mCore->queryObject);
    }
}

void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    PxScene* scene = mActor != nullptr ? mActor->getScene() : nullptr;
    if (!CheckNotSimulating(scene, "PxShape::setSimulationFilterData"))
        return;
    LogCall(scene, "setSimulationFilterData(%#x,%#x,%#x,%#x)", data.word0, data.word1, data.word2, data.word3);
    const bool changed = data != mSimulationFilterData;
    mSimulationFilterData = data;
    if (changed)
    {
        ++mCore->filterVersion;
        if (mActor != nullptr)
            mActor->core()->ResetPairs();
    }
}

void PxShape::setQueryFilterData(const PxFilterData& data)
{
    PxScene* scene = mActor != nullptr ? mActor->getScene() : nullptr;
    LogCall(scene, "setQueryFilterData(%#x,%#x,%#x,%#x)", data.word0, data.word1, data.word2, data.word3);
    mQueryFilterData = data;
}

void PxShape::setMaterials(PxMaterial* const* materials, PxU16 materialCount)
{
    if (materials == nullptr || materialCount == 0 || materials[0] == nullptr)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxShape::setMaterials: material pointer is NULL");
    PxScene* scene = mActor != nullptr ? mActor->getScene() : nullptr;
    if (!CheckNotSimulating(scene, "PxShape::setMaterials"))
        return;
    LogCall(scene, "setMaterials(index=%u, count=%u)", unsigned(materials[0]->getIndex()), unsigned(materialCount));
    mMaterials.assign(materials, materials + materialCount);
}

PxU32 PxShape::getMaterials(PxMaterial** buffer, PxU32 bufferSize) const
{
    PxU32 n = std::min(bufferSize, PxU32(mMaterials.size()));
    for (PxU32 i = 0; i < n; ++i)
        buffer[i] = mMaterials[i];
    return n;
}

void PxShape::setFlag(PxShapeFlag::Enum flag, bool value)
{
    setFlags(value ? PxU8(mFlags | flag) : PxU8(mFlags & ~flag));
}

void PxShape::setFlags(PxU8 flags)
{
    if ((flags & PxShapeFlag::eSIMULATION_SHAPE) && (flags & PxShapeFlag::eTRIGGER_SHAPE))
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxShape::setFlags: shapes cannot simulate and be triggers at once.");
    PxScene* scene = mActor != nullptr ? mActor->getScene() : nullptr;
    if (!CheckNotSimulating(scene, "PxShape::setFlags"))
        return;
    const PxU8 old = mFlags;
    mFlags = flags;
    LogCall(scene, "setFlags(%u)", unsigned(flags));
    if (mActor == nullptr)
        return;
    if ((old ^ flags) & (PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSIMULATION_SHAPE))
    {
        // A shape that changes role starts its pairs over.
        if (scene != nullptr)
            scene->core()->ForgetShape(*this, true);
        ++mCore->filterVersion;
    }
    if ((old ^ flags) & PxShapeFlag::eSIMULATION_SHAPE)
        mActor->core()->RebuildCompound();
}

void PxShape::setContactOffset(PxReal offset)
{
    if (!PxIsFinite(offset) || offset < 0 || offset <= mRestOffset)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxShape::setContactOffset: contactOffset should be positive, and greater than restOffset!");
    mContactOffset = offset;
}

void PxShape::setRestOffset(PxReal offset)
{
    if (!PxIsFinite(offset) || offset >= mContactOffset)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxShape::setRestOffset: restOffset should be less than contactOffset!");
    mRestOffset = offset;
}

// ---- Bodies ----------------------------------------------------------------------------------------

void PxRigidBody::setCMassLocalPose(const PxTransform& pose)
{
    if (!pose.isSane())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setCMassLocalPose: pose is not valid.");
    if (!CheckNotSimulating(mScene, "PxRigidBody::setCMassLocalPose"))
        return;
    mCMassLocalPose = PxTransform(pose.p, pose.q.getNormalized());
    LogCall(mScene, "setCMassLocalPose(%g,%g,%g; %g,%g,%g,%g)", double(pose.p.x), double(pose.p.y), double(pose.p.z),
            double(pose.q.x), double(pose.q.y), double(pose.q.z), double(pose.q.w));
    mCore->RebuildCompound();
    mCore->PushPose(false);
}

void PxRigidBody::setMass(PxReal mass)
{
    if (!PxIsFinite(mass) || mass < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setMass: mass must be non-negative!");
    if (!CheckNotSimulating(mScene, "PxRigidBody::setMass"))
        return;
    mMass = mass;
    LogCall(mScene, "setMass(%g)", double(mass));
    mCore->PushMass();
}

void PxRigidBody::setMassSpaceInertiaTensor(const PxVec3& m)
{
    if (!m.isFinite() || m.x < 0 || m.y < 0 || m.z < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setMassSpaceInertiaTensor: components must be non-negative");
    if (!CheckNotSimulating(mScene, "PxRigidBody::setMassSpaceInertiaTensor"))
        return;
    mInertia = m;
    LogCall(mScene, "setMassSpaceInertiaTensor(%g,%g,%g)", double(m.x), double(m.y), double(m.z));
    mCore->PushMass();
}

PxVec3 PxRigidBody::getLinearVelocity() const { return ToPx(mCore->body->getLinearVelocity()); }
PxVec3 PxRigidBody::getAngularVelocity() const { return ToPx(mCore->body->getAngularVelocity()); }

void PxRigidBody::setLinearVelocity(const PxVec3& v, bool autowake)
{
    if (!v.isFinite())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setLinearVelocity: velocity is not valid.");
    if (!CheckNotSimulating(mScene, "PxRigidBody::setLinearVelocity"))
        return;
    LogCall(mScene, "setLinearVelocity(%g,%g,%g; wake=%d)", double(v.x), double(v.y), double(v.z), int(autowake));
    mCore->body->setLinearVelocity(ToBt(v));
    if (autowake && !v.isZero() && mScene != nullptr && mConcreteType == PxConcreteType::eRIGID_DYNAMIC)
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

void PxRigidBody::setAngularVelocity(const PxVec3& w, bool autowake)
{
    if (!w.isFinite())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setAngularVelocity: velocity is not valid.");
    if (!CheckNotSimulating(mScene, "PxRigidBody::setAngularVelocity"))
        return;
    LogCall(mScene, "setAngularVelocity(%g,%g,%g; wake=%d)", double(w.x), double(w.y), double(w.z), int(autowake));
    mCore->body->setAngularVelocity(ToBt(w));
    if (autowake && !w.isZero() && mScene != nullptr && mConcreteType == PxConcreteType::eRIGID_DYNAMIC)
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

void PxRigidBody::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake)
{
    if (!force.isFinite())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::addForce: force is not valid.");
    if (mScene == nullptr)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxRigidBody::addForce: Body must be in a scene!");
    if (mBodyFlags & PxRigidBodyFlag::eKINEMATIC)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxRigidBody::addForce: Body must be non-kinematic!");
    if (!CheckNotSimulating(mScene, "PxRigidBody::addForce"))
        return;
    LogCall(mScene, "addForce(%g,%g,%g; mode=%d; wake=%d)", double(force.x), double(force.y), double(force.z), int(mode),
            int(autowake));
    switch (mode)
    {
    case PxForceMode::eFORCE: mCore->force += force; break;
    case PxForceMode::eIMPULSE: mCore->impulse += force; break;
    case PxForceMode::eVELOCITY_CHANGE: mCore->velocityChange += force; break;
    case PxForceMode::eACCELERATION: mCore->acceleration += force; break;
    }
    if (autowake && !force.isZero())
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

void PxRigidBody::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake)
{
    if (!torque.isFinite())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::addTorque: torque is not valid.");
    if (mScene == nullptr)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxRigidBody::addTorque: Body must be in a scene!");
    if (mBodyFlags & PxRigidBodyFlag::eKINEMATIC)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxRigidBody::addTorque: Body must be non-kinematic!");
    if (!CheckNotSimulating(mScene, "PxRigidBody::addTorque"))
        return;
    LogCall(mScene, "addTorque(%g,%g,%g; mode=%d; wake=%d)", double(torque.x), double(torque.y), double(torque.z),
            int(mode), int(autowake));
    switch (mode)
    {
    case PxForceMode::eFORCE: mCore->torque += torque; break;
    case PxForceMode::eIMPULSE: mCore->angularImpulse += torque; break;
    case PxForceMode::eVELOCITY_CHANGE: mCore->angularVelocityChange += torque; break;
    case PxForceMode::eACCELERATION: mCore->angularAcceleration += torque; break;
    }
    if (autowake && !torque.isZero())
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

void PxRigidBody::clearForce(PxForceMode::Enum mode)
{
    switch (mode)
    {
    case PxForceMode::eFORCE: mCore->force = PxVec3(0); break;
    case PxForceMode::eIMPULSE: mCore->impulse = PxVec3(0); break;
    case PxForceMode::eVELOCITY_CHANGE: mCore->velocityChange = PxVec3(0); break;
    case PxForceMode::eACCELERATION: mCore->acceleration = PxVec3(0); break;
    }
}

void PxRigidBody::clearTorque(PxForceMode::Enum mode)
{
    switch (mode)
    {
    case PxForceMode::eFORCE: mCore->torque = PxVec3(0); break;
    case PxForceMode::eIMPULSE: mCore->angularImpulse = PxVec3(0); break;
    case PxForceMode::eVELOCITY_CHANGE: mCore->angularVelocityChange = PxVec3(0); break;
    case PxForceMode::eACCELERATION: mCore->angularAcceleration = PxVec3(0); break;
    }
}

void PxRigidBody::setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value)
{
    setRigidBodyFlags(value ? PxU8(mBodyFlags | flag) : PxU8(mBodyFlags & ~flag));
}

void PxRigidBody::setRigidBodyFlags(PxU8 flags)
{
    if (!CheckNotSimulating(mScene, "PxRigidBody::setRigidBodyFlags"))
        return;
    const bool wasKinematic = (mBodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0;
    const bool kinematic = (flags & PxRigidBodyFlag::eKINEMATIC) != 0;
    if (wasKinematic && !kinematic)
    {
        // Simulated shapes without volume cannot move freely.
        for (PxShape* shape : mShapes)
        {
            const PxGeometryType::Enum type = shape->getGeometryType();
            if ((shape->getFlags() & PxShapeFlag::eSIMULATION_SHAPE) &&
                (type == PxGeometryType::eTRIANGLEMESH || type == PxGeometryType::ePLANE || type == PxGeometryType::eHEIGHTFIELD))
                return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER,
                                       "RigidBody::setRigidBodyFlag: dynamic meshes/planes/heightfields are not supported!");
        }
    }
    mBodyFlags = flags;
    LogCall(mScene, "setRigidBodyFlags(%u)", unsigned(flags));
    if (wasKinematic != kinematic)
    {
        mCore->hasTarget = false;
        mCore->PushMass();
        // Static-or-kinematic bodies sit in another collision group: take the body out and back in.
        mCore->RebuildCompound();
        if (!kinematic)
            mCore->body->setLinearVelocity(btVector3(0, 0, 0)), mCore->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    const bool ccd = (flags & PxRigidBodyFlag::eENABLE_CCD) != 0;
    btVector3 mn, mx;
    mCore->body->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 extent = mx - mn;
    btScalar size = std::min(extent.x(), std::min(extent.y(), extent.z()));
    if (!(size > 0) || !std::isfinite(size))
        size = 0;
    mCore->body->setCcdMotionThreshold(ccd ? 0.5f * size : 0.0f);
    mCore->body->setCcdSweptSphereRadius(ccd ? 0.25f * size : 0.0f);
}

// ---- Dynamic actors --------------------------------------------------------------------------------

void PxRigidDynamic::setKinematicTarget(const PxTransform& destination)
{
    if (!destination.isSane())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setKinematicTarget: destination is not valid.");
    if (!(mBodyFlags & PxRigidBodyFlag::eKINEMATIC))
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setKinematicTarget: Body must be kinematic!");
    if (mScene == nullptr)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxRigidDynamic::setKinematicTarget: Body must be in a scene!");
    if (!CheckNotSimulating(mScene, "PxRigidDynamic::setKinematicTarget"))
        return;
    LogCall(mScene, "setKinematicTarget(%g,%g,%g; %g,%g,%g,%g)", double(destination.p.x), double(destination.p.y),
            double(destination.p.z), double(destination.q.x), double(destination.q.y), double(destination.q.z),
            double(destination.q.w));
    mCore->hasTarget = true;
    mCore->target = PxTransform(destination.p, destination.q.getNormalized());
    wakeUp();
}

bool PxRigidDynamic::getKinematicTarget(PxTransform& target) const
{
    if (!mCore->hasTarget)
        return false;
    target = mCore->target;
    return true;
}

void PxRigidDynamic::setLinearDamping(PxReal damping)
{
    if (!PxIsFinite(damping) || damping < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setLinearDamping: The linear damping must be nonnegative!");
    mLinearDamping = damping;
    LogCall(mScene, "setLinearDamping(%g)", double(damping));
}

void PxRigidDynamic::setAngularDamping(PxReal damping)
{
    if (!PxIsFinite(damping) || damping < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setAngularDamping: The angular damping must be nonnegative!");
    mAngularDamping = damping;
    LogCall(mScene, "setAngularDamping(%g)", double(damping));
}

void PxRigidDynamic::setMaxAngularVelocity(PxReal velocity)
{
    if (!PxIsFinite(velocity) || velocity < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setMaxAngularVelocity: velocity must be non-negative!");
    mMaxAngularVelocity = velocity;
}

bool PxRigidDynamic::isSleeping() const
{
    if (mScene == nullptr)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxRigidDynamic::isSleeping: Body must be in a scene.");
        return true;
    }
    return mCore->sleeping;
}

void PxRigidDynamic::setSleepThreshold(PxReal threshold)
{
    if (!PxIsFinite(threshold) || threshold < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setSleepThreshold: threshold must be non-negative!");
    mSleepThreshold = threshold;
    LogCall(mScene, "setSleepThreshold(%g)", double(threshold));
}

void PxRigidDynamic::setWakeCounter(PxReal wakeCounterValue)
{
    if (!PxIsFinite(wakeCounterValue) || wakeCounterValue < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setWakeCounter: wakeCounterValue must be non-negative!");
    if (!CheckNotSimulating(mScene, "PxRigidDynamic::setWakeCounter"))
        return;
    mCore->wakeCounter = wakeCounterValue;
    if (wakeCounterValue > 0 && mCore->sleeping && mScene != nullptr)
    {
        mCore->sleeping = false;
        mCore->body->forceActivationState(DISABLE_DEACTIVATION);
    }
}

PxReal PxRigidDynamic::getWakeCounter() const { return mCore->wakeCounter; }

void PxRigidDynamic::wakeUp()
{
    if (mScene == nullptr)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxRigidDynamic::wakeUp: Body must be in a scene.");
    if (!CheckNotSimulating(mScene, "PxRigidDynamic::wakeUp"))
        return;
    LogCall(mScene, "wakeUp()");
    mCore->wakeCounter = std::max(mCore->wakeCounter, mScene->getDesc().wakeCounterResetValue);
    mCore->sleeping = false;
    mCore->body->forceActivationState(DISABLE_DEACTIVATION);
}

void PxRigidDynamic::putToSleep()
{
    if (mScene == nullptr)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxRigidDynamic::putToSleep: Body must be in a scene.");
    if (!CheckNotSimulating(mScene, "PxRigidDynamic::putToSleep"))
        return;
    LogCall(mScene, "putToSleep()");
    mCore->wakeCounter = 0;
    mCore->sleeping = true;
    mCore->hasTarget = false;
    mCore->force = mCore->impulse = mCore->velocityChange = mCore->acceleration = PxVec3(0);
    mCore->torque = mCore->angularImpulse = mCore->angularVelocityChange = mCore->angularAcceleration = PxVec3(0);
    mCore->body->setLinearVelocity(btVector3(0, 0, 0));
    mCore->body->setAngularVelocity(btVector3(0, 0, 0));
    mCore->body->forceActivationState(ISLAND_SLEEPING);
}

void PxRigidDynamic::setSolverIterationCounts(PxU32 minPositionIters, PxU32 minVelocityIters)
{
    if (minPositionIters < 1 || minPositionIters > 255 || minVelocityIters < 1 || minVelocityIters > 255)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setSolverIterationCounts: counts must be 1..255");
    mPositionIterations = minPositionIters;
    mVelocityIterations = minVelocityIters;
    LogCall(mScene, "setSolverIterationCounts(%u,%u)", minPositionIters, minVelocityIters);
}

void PxRigidDynamic::getSolverIterationCounts(PxU32& minPositionIters, PxU32& minVelocityIters) const
{
    minPositionIters = mPositionIterations;
    minVelocityIters = mVelocityIterations;
}

// ---- Extensions ------------------------------------------------------------------------------------

bool PxRigidBodyExt::updateMassAndInertia(PxRigidBody& body, PxReal density, const PxVec3* massLocalPose,
                                          bool includeNonSimShapes)
{
    if (!PxIsFinite(density) || density <= 0)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidBodyExt::updateMassAndInertia: density must be greater than 0");
        return false;
    }
    // Mass, centre and inertia about the centre, in the actor's frame, at density 1.
    double mass = 0;
    PxVec3 weighted(0);
    struct Part
    {
        PxReal mass;
        PxVec3 centre;
        PxReal inertia[9];
    };
    std::vector<Part> parts;
    PxShape* shapes[64];
    for (PxU32 start = 0; start < body.getNbShapes(); start += 64)
    {
        const PxU32 n = body.getShapes(shapes, 64, start);
        for (PxU32 i = 0; i < n; ++i)
        {
            PxShape* shape = shapes[i];
            if (!includeNonSimShapes && !(shape->getFlags() & PxShapeFlag::eSIMULATION_SHAPE))
                continue;
            Part part;
            PxVec3 centre;
            PxReal inertia[9];
            if (!ComputeGeometryMass(shape->getGeometry().any(), part.mass, centre, inertia))
                continue;
            const PxTransform local = shape->getLocalPose();
            part.centre = local.transform(centre);
            // R I R^T into the actor's frame.
            btMatrix3x3 r(ToBt(local.q));
            btMatrix3x3 in(inertia[0], inertia[1], inertia[2], inertia[3], inertia[4], inertia[5], inertia[6], inertia[7], inertia[8]);
            btMatrix3x3 world = r * in * r.transpose();
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    part.inertia[a * 3 + b] = world[a][b];
            mass += part.mass;
            weighted += part.centre * part.mass;
            parts.push_back(part);
        }
    }
    if (!(mass > 0))
    {
        // Nothing with volume: the density cannot give a mass.
        body.setCMassLocalPose(PxTransform(massLocalPose != nullptr ? *massLocalPose : PxVec3(0)));
        body.setMassSpaceInertiaTensor(PxVec3(1.0f));
        return false;
    }
    const PxVec3 centre = massLocalPose != nullptr ? *massLocalPose : weighted * PxReal(1.0 / mass);
    btMatrix3x3 total(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Part& part : parts)
    {
        const PxVec3 d = part.centre - centre;
        const PxReal m = part.mass;
        btMatrix3x3 shift(m * (d.y * d.y + d.z * d.z), -m * d.x * d.y, -m * d.x * d.z, -m * d.x * d.y,
                          m * (d.x * d.x + d.z * d.z), -m * d.y * d.z, -m * d.x * d.z, -m * d.y * d.z,
                          m * (d.x * d.x + d.y * d.y));
        btMatrix3x3 own(part.inertia[0], part.inertia[1], part.inertia[2], part.inertia[3], part.inertia[4],
                        part.inertia[5], part.inertia[6], part.inertia[7], part.inertia[8]);
        for (int a = 0; a < 3; ++a)
            total[a] += own[a] + shift[a];
    }
    for (int a = 0; a < 3; ++a)
        total[a] *= density;
    // Principal axes: the rotation whose columns are the eigenvectors.
    btMatrix3x3 rotation;
    btMatrix3x3 diagonal = total;
    diagonal.diagonalize(rotation, 1e-9f, 24);
    btQuaternion q;
    rotation.getRotation(q);
    PxQuat frame = ToPx(q).getNormalized();
    if (!frame.isFinite())
        frame = PxQuat();
    body.setMass(PxReal(mass) * density);
    body.setCMassLocalPose(PxTransform(centre, frame));
    body.setMassSpaceInertiaTensor(PxVec3(std::max(0.0f, diagonal[0][0]), std::max(0.0f, diagonal[1][1]),
                                          std::max(0.0f, diagonal[2][2])));
    return true;
}

bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidBody& body, PxReal mass, const PxVec3* massLocalPose,
                                             bool includeNonSimShapes)
{
    if (!PxIsFinite(mass) || mass <= 0)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxRigidBodyExt::setMassAndUpdateInertia: mass must be greater than 0");
        return false;
    }
    if (!updateMassAndInertia(body, 1.0f, massLocalPose, includeNonSimShapes))
    {
        body.setMass(mass);
        return false;
    }
    // Scale to the wanted total mass.
    const PxReal factor = mass / body.getMass();
    const PxVec3 inertia = body.getMassSpaceInertiaTensor() * factor;
    body.setMass(mass);
    body.setMassSpaceInertiaTensor(inertia);
    return true;
}

void PxRigidBodyExt::addLocalForceAtLocalPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                             PxForceMode::Enum mode, bool wakeup)
{
    const PxTransform pose = body.getGlobalPose();
    addForceAtPos(body, pose.rotate(force), pose.transform(pos), mode, wakeup);
}

void PxRigidBodyExt::addForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos, PxForceMode::Enum mode,
                                   bool wakeup)
{
    const PxTransform centre = body.getGlobalPose().transform(body.getCMassLocalPose());
    const PxVec3 torque = (pos - centre.p).cross(force);
    body.addForce(force, mode, wakeup);
    if (!torque.isZero())
        body.addTorque(torque, mode, wakeup);
}

PxVec3 PxRigidBodyExt::getVelocityAtPos(const PxRigidBody& body, const PxVec3& pos)
{
    const PxTransform centre = body.getGlobalPose().transform(body.getCMassLocalPose());
    return body.getLinearVelocity() + body.getAngularVelocity().cross(pos - centre.p);
}
} // namespace physx
