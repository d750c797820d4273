#include "Platform/PhysX/PxVehicle.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Platform/PhysX/PxInternal.h"

namespace physx
{
namespace
{
bool Finite(PxReal v) { return std::isfinite(v); }

// Hands each shape to the batch's pre-filter shader with the ray's own filter data (the scene's
// word test is not applied: the shader alone decides).
struct ShaderFilter : PxQueryFilterCallback
{
    PxBatchQueryPreFilterShader shader;
    PxFilterData data;
    const void* block;
    PxU32 blockSize;
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape* shape, const PxRigidActor*, PxHitFlags& flags) override
    {
        if (shader == nullptr)
            return PxQueryHitType::eBLOCK;
        const PxQueryHitType::Enum type = shader(data, shape->getQueryFilterData(), block, blockSize, flags);
        // Batch raycasts here keep only blocking hits.
        return type == PxQueryHitType::eNONE ? PxQueryHitType::eNONE : PxQueryHitType::eBLOCK;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eBLOCK; }
};

// A linear tire limited by the surface friction; shader data is the wheel's tire data.
void DefaultTireForce(const void* shaderData, PxF32 tireFriction, PxF32 longSlip, PxF32 latSlip, PxF32, PxF32,
                      PxF32 wheelRadius, PxF32, PxF32 restTireLoad, PxF32, PxF32 tireLoad, PxF32 gravity, PxF32,
                      PxF32& wheelTorque, PxF32& tireLongForceMag, PxF32& tireLatForceMag, PxF32& tireAlignMoment)
{
    const PxVehicleTireData& tire = *static_cast<const PxVehicleTireData*>(shaderData);
    const PxReal limit = tireFriction * tireLoad;
    const PxReal longStiff = tire.mLongitudinalStiffnessPerUnitGravity * gravity;
    const PxReal latStiff = tire.mLatStiffY * restTireLoad;
    tireLongForceMag = std::clamp(longSlip * longStiff, -limit, limit);
    tireLatForceMag = std::clamp(-latSlip * latStiff, -limit, limit);
    wheelTorque = -tireLongForceMag * wheelRadius;
    tireAlignMoment = 0;
}
} // namespace

// ---- Batch queries ------------------------------------------------------------------------------------

bool PxBatchQueryDesc::isValid() const
{
    if (queryMemory.raycastResultBufferSize > 0 && queryMemory.userRaycastResultBuffer == nullptr)
        return false;
    return filterShaderDataSize == 0 || filterShaderData != nullptr;
}

PxBatchQuery* PxBatchQuery::create(PxScene& scene, const PxBatchQueryDesc& desc)
{
    if (!desc.isValid())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxScene::createBatchQuery: desc.isValid() is false!");
        return nullptr;
    }
    return new PxBatchQuery(scene, desc);
}

PxBatchQuery* PxScene::createBatchQuery(const PxBatchQueryDesc& desc) { return PxBatchQuery::create(*this, desc); }

void PxBatchQuery::release() { delete this; }

void PxBatchQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxU16, PxHitFlags hitFlags,
                           const PxQueryFilterData& filterData, void* userData)
{
    if (!origin.isFinite() || !(unitDir.isFinite() && std::fabs(unitDir.magnitude() - 1.0f) < 1e-3f) || !Finite(distance) || distance < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxBatchQuery::raycast: invalid ray.");
    mPending.push_back(Ray{origin, unitDir, distance, hitFlags, filterData, userData});
}

void PxBatchQuery::execute()
{
    PxRaycastQueryResult* out = mDesc.queryMemory.userRaycastResultBuffer;
    const PxU32 capacity = mDesc.queryMemory.raycastResultBufferSize;
    for (PxU32 i = 0; i < mPending.size(); ++i)
    {
        if (i >= capacity || out == nullptr)
        {
            PX_CHECK_REPORT(PxErrorCode::eDEBUG_WARNING, "PxBatchQuery::execute: raycast result buffer is too small.");
            break;
        }
        const Ray& ray = mPending[i];
        ShaderFilter filter;
        filter.shader = mDesc.preFilterShader;
        filter.data = ray.filter.data;
        filter.block = mDesc.filterShaderData;
        filter.blockSize = mDesc.filterShaderDataSize;
        PxRaycastBuffer buffer;
        mScene->raycast(ray.origin, ray.dir, ray.distance, buffer, ray.flags,
                        PxQueryFilterData(PxFilterData(), PxQueryFlags(ray.filter.flags | PxQueryFlag::ePREFILTER)), &filter);
        PxRaycastQueryResult& result = out[i];
        result = PxRaycastQueryResult();
        result.userData = ray.userData;
        result.hasBlock = buffer.hasBlock;
        if (buffer.hasBlock)
            result.block = buffer.block;
        result.queryStatus = 1;
    }
    mPending.clear();
}

// ---- Surfaces -----------------------------------------------------------------------------------------

PxVehicleDrivableSurfaceToTireFrictionPairs* PxVehicleDrivableSurfaceToTireFrictionPairs::allocate(PxU32 maxNbTireTypes,
                                                                                                   PxU32 maxNbSurfaceTypes)
{
    auto* pairs = new PxVehicleDrivableSurfaceToTireFrictionPairs();
    pairs->mMaxTireTypes = maxNbTireTypes;
    pairs->mMaxSurfaceTypes = maxNbSurfaceTypes;
    return pairs;
}

void PxVehicleDrivableSurfaceToTireFrictionPairs::setup(PxU32 nbTireTypes, PxU32 nbSurfaceTypes,
                                                        const PxMaterial** drivableSurfaceMaterials,
                                                        const PxVehicleDrivableSurfaceType* drivableSurfaceTypes)
{
    if (nbTireTypes > mMaxTireTypes || nbSurfaceTypes > mMaxSurfaceTypes)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER,
                               "PxVehicleDrivableSurfaceToTireFrictionPairs::setup: more types than allocated.");
    mNbTireTypes = nbTireTypes;
    mNbSurfaceTypes = nbSurfaceTypes;
    mMaterials.assign(drivableSurfaceMaterials, drivableSurfaceMaterials + nbSurfaceTypes);
    mTypes.clear();
    for (PxU32 i = 0; i < nbSurfaceTypes; ++i)
        mTypes.push_back(drivableSurfaceTypes[i].mType);
    mFriction.assign(size_t(nbTireTypes) * nbSurfaceTypes, 1.0f);
}

void PxVehicleDrivableSurfaceToTireFrictionPairs::release() { delete this; }

void PxVehicleDrivableSurfaceToTireFrictionPairs::setTypePairFriction(PxU32 surfaceType, PxU32 tireType, PxReal value)
{
    if (surfaceType >= mNbSurfaceTypes || tireType >= mNbTireTypes || !Finite(value) || value < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER,
                               "PxVehicleDrivableSurfaceToTireFrictionPairs::setTypePairFriction: invalid value.");
    mFriction[size_t(surfaceType) * mNbTireTypes + tireType] = value;
}

PxReal PxVehicleDrivableSurfaceToTireFrictionPairs::getTypePairFriction(PxU32 surfaceType, PxU32 tireType) const
{
    if (surfaceType >= mNbSurfaceTypes || tireType >= mNbTireTypes)
        return 1.0f;
    return mFriction[size_t(surfaceType) * mNbTireTypes + tireType];
}

PxU32 PxVehicleDrivableSurfaceToTireFrictionPairs::getSurfaceType(const PxMaterial* material) const
{
    for (size_t i = 0; i < mMaterials.size(); ++i)
        if (mMaterials[i] == material)
            return mTypes[i];
    return 0;
}

// ---- Wheel data ---------------------------------------------------------------------------------------

PxVehicleWheelsSimData* PxVehicleWheelsSimData::allocate(PxU32 nbWheels)
{
    auto* data = new PxVehicleWheelsSimData();
    const PxU32 n = std::min(nbWheels, PX_MAX_NB_WHEELS);
    data->mSuspensions.resize(n);
    data->mWheels.resize(n);
    data->mTires.resize(n);
    data->mSuspDownwardTravelDirections.assign(n, PxVec3(0, -1, 0));
    data->mSuspForceAppPointOffsets.assign(n, PxVec3(0));
    data->mTireForceAppPointOffsets.assign(n, PxVec3(0));
    data->mWheelCentreOffsets.assign(n, PxVec3(0));
    data->mWheelShapeMap.assign(n, -1);
    data->mSqFilterData.assign(n, PxFilterData());
    data->mActiveWheelsBitmapBuffer[0] = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1;
    return data;
}

void PxVehicleWheelsSimData::free() { delete this; }

void PxVehicleWheelsSimData::copy(const PxVehicleWheelsSimData& src, PxU32 srcWheel, PxU32 trgWheel)
{
    mSuspensions[trgWheel] = src.mSuspensions[srcWheel];
    mWheels[trgWheel] = src.mWheels[srcWheel];
    mTires[trgWheel] = src.mTires[srcWheel];
    mSuspDownwardTravelDirections[trgWheel] = src.mSuspDownwardTravelDirections[srcWheel];
    mSuspForceAppPointOffsets[trgWheel] = src.mSuspForceAppPointOffsets[srcWheel];
    mTireForceAppPointOffsets[trgWheel] = src.mTireForceAppPointOffsets[srcWheel];
    mWheelCentreOffsets[trgWheel] = src.mWheelCentreOffsets[srcWheel];
    mWheelShapeMap[trgWheel] = src.mWheelShapeMap[srcWheel];
    mSqFilterData[trgWheel] = src.mSqFilterData[srcWheel];
    if (src.getIsWheelDisabled(srcWheel))
        disableWheel(trgWheel);
    else
        enableWheel(trgWheel);
}

#define PX_VEHICLE_CHECK(cond, what)                                                                                 \
    if (!(cond))                                                                                                     \
    return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, what)

void PxVehicleWheelsSimData::setSuspensionData(PxU32 id, const PxVehicleSuspensionData& d)
{
    PX_VEHICLE_CHECK(id < getNbWheels() && Finite(d.mSpringStrength) && Finite(d.mSpringDamperRate) &&
                         Finite(d.mMaxCompression) && Finite(d.mMaxDroop) && Finite(d.mSprungMass) &&
                         d.mSpringStrength >= 0 && d.mSpringDamperRate >= 0 && d.mMaxCompression >= 0 &&
                         d.mMaxDroop >= 0 && d.mSprungMass > 0,
                     "PxVehicleWheelsSimData::setSuspensionData: invalid suspension data.");
    mSuspensions[id] = d;
}

void PxVehicleWheelsSimData::setWheelData(PxU32 id, const PxVehicleWheelData& d)
{
    PX_VEHICLE_CHECK(id < getNbWheels() && Finite(d.mRadius) && Finite(d.mMass) && Finite(d.mMOI) &&
                         Finite(d.mDampingRate) && Finite(d.mMaxBrakeTorque) && d.mRadius > 0 && d.mMass > 0 &&
                         d.mMOI > 0 && d.mDampingRate >= 0,
                     "PxVehicleWheelsSimData::setWheelData: invalid wheel data.");
    mWheels[id] = d;
}

void PxVehicleWheelsSimData::setTireData(PxU32 id, const PxVehicleTireData& d)
{
    PX_VEHICLE_CHECK(id < getNbWheels(), "PxVehicleWheelsSimData::setTireData: invalid wheel.");
    mTires[id] = d;
}

void PxVehicleWheelsSimData::setSuspTravelDirection(PxU32 id, const PxVec3& dir)
{
    PX_VEHICLE_CHECK(id < getNbWheels() && dir.isFinite() && std::fabs(dir.magnitude() - 1.0f) < 1e-3f, "PxVehicleWheelsSimData::setSuspTravelDirection: invalid direction.");
    mSuspDownwardTravelDirections[id] = dir;
}

void PxVehicleWheelsSimData::setSuspForceAppPointOffset(PxU32 id, const PxVec3& offset)
{
    PX_VEHICLE_CHECK(id < getNbWheels() && offset.isFinite(), "PxVehicleWheelsSimData::setSuspForceAppPointOffset: invalid offset.");
    mSuspForceAppPointOffsets[id] = offset;
}

void PxVehicleWheelsSimData::setTireForceAppPointOffset(PxU32 id, const PxVec3& offset)
{
    PX_VEHICLE_CHECK(id < getNbWheels() && offset.isFinite(), "PxVehicleWheelsSimData::setTireForceAppPointOffset: invalid offset.");
    mTireForceAppPointOffsets[id] = offset;
}

void PxVehicleWheelsSimData::setWheelCentreOffset(PxU32 id, const PxVec3& offset)
{
    PX_VEHICLE_CHECK(id < getNbWheels() && offset.isFinite(), "PxVehicleWheelsSimData::setWheelCentreOffset: invalid offset.");
    mWheelCentreOffsets[id] = offset;
}

void PxVehicleWheelsSimData::setWheelShapeMapping(PxU32 id, PxI32 shapeId)
{
    PX_VEHICLE_CHECK(id < getNbWheels(), "PxVehicleWheelsSimData::setWheelShapeMapping: invalid wheel.");
    mWheelShapeMap[id] = shapeId;
}

void PxVehicleWheelsSimData::setSubStepCount(PxReal threshold, PxU32 low, PxU32 high)
{
    PX_VEHICLE_CHECK(Finite(threshold) && threshold > 0 && low > 0 && high > 0,
                     "PxVehicleWheelsSimData::setSubStepCount: invalid sub-step settings.");
    mThresholdLongitudinalSpeed = threshold;
    mLowForwardSpeedSubStepCount = low;
    mHighForwardSpeedSubStepCount = high;
}

void PxVehicleWheelsSimData::setMinLongSlipDenominator(PxReal value)
{
    PX_VEHICLE_CHECK(Finite(value) && value > 0, "PxVehicleWheelsSimData::setMinLongSlipDenominator: invalid value.");
    mMinLongSlipDenominator = value;
}

void PxVehicleWheelsSimData::disableWheel(PxU32 id)
{
    PX_VEHICLE_CHECK(id < getNbWheels(), "PxVehicleWheelsSimData::disableWheel: invalid wheel.");
    mActiveWheelsBitmapBuffer[0] &= ~(1u << id);
}

void PxVehicleWheelsSimData::enableWheel(PxU32 id)
{
    PX_VEHICLE_CHECK(id < getNbWheels(), "PxVehicleWheelsSimData::enableWheel: invalid wheel.");
    mActiveWheelsBitmapBuffer[0] |= 1u << id;
}

void PxVehicleWheelsDynData::setToRestState()
{
    std::fill(mWheelSpeeds.begin(), mWheelSpeeds.end(), 0.0f);
    std::fill(mWheelRotationAngles.begin(), mWheelRotationAngles.end(), 0.0f);
    std::fill(mJounces.begin(), mJounces.end(), PX_MAX_F32);
}

// ---- Vehicles -----------------------------------------------------------------------------------------

PxVehicleWheels::PxVehicleWheels(PxU32 nbWheels)
{
    const PxU32 n = std::min(nbWheels, PX_MAX_NB_WHEELS);
    PxVehicleWheelsSimData* sim = PxVehicleWheelsSimData::allocate(n);
    mWheelsSimData = *sim;
    sim->free();
    mWheelsDynData.mWheelSpeeds.assign(n, 0.0f);
    mWheelsDynData.mWheelRotationAngles.assign(n, 0.0f);
    mWheelsDynData.mJounces.assign(n, PX_MAX_F32);
    mWheelsDynData.mUserDatas.assign(n, nullptr);
    mWheelsDynData.mTireForceShaderData.assign(n, nullptr);
    mRaycastResults.resize(n);
}

void PxVehicleWheels::setupWheels(PxPhysics*, PxRigidDynamic* actor, const PxVehicleWheelsSimData& wheelsData)
{
    mActor = actor;
    const PxU32 n = std::min(getNbWheels(), wheelsData.getNbWheels());
    for (PxU32 i = 0; i < n; ++i)
        mWheelsSimData.copy(wheelsData, i, i);
    mWheelsSimData.mThresholdLongitudinalSpeed = wheelsData.mThresholdLongitudinalSpeed;
    mWheelsSimData.mLowForwardSpeedSubStepCount = wheelsData.mLowForwardSpeedSubStepCount;
    mWheelsSimData.mHighForwardSpeedSubStepCount = wheelsData.mHighForwardSpeedSubStepCount;
    mWheelsSimData.mMinLongSlipDenominator = wheelsData.mMinLongSlipDenominator;
    mWheelsSimData.mNormalisedLoadFilter = wheelsData.mNormalisedLoadFilter;
}

PxReal PxVehicleWheels::computeForwardSpeed() const
{
    const PxTransform pose = mActor->getGlobalPose();
    return mActor->getLinearVelocity().dot(pose.rotate(PxVec3(0, 0, 1)));
}

PxReal PxVehicleWheels::computeSidewaysSpeed() const
{
    const PxTransform pose = mActor->getGlobalPose();
    return mActor->getLinearVelocity().dot(pose.rotate(PxVec3(1, 0, 0)));
}

void PxVehicleWheels::release() { delete this; }

PxVehicleNoDrive::PxVehicleNoDrive(PxU32 nbWheels) : PxVehicleWheels(nbWheels)
{
    const PxU32 n = getNbWheels();
    mBrakeTorques.assign(n, 0.0f);
    mDriveTorques.assign(n, 0.0f);
    mSteerAngles.assign(n, 0.0f);
}

PxVehicleNoDrive* PxVehicleNoDrive::allocate(PxU32 nbWheels)
{
    if (nbWheels == 0 || nbWheels > PX_MAX_NB_WHEELS)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxVehicleNoDrive::allocate: wheel count out of range.");
        return nullptr;
    }
    return new PxVehicleNoDrive(nbWheels);
}

void PxVehicleNoDrive::setup(PxPhysics* physics, PxRigidDynamic* vehActor, const PxVehicleWheelsSimData& wheelsData)
{
    if (vehActor == nullptr)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxVehicleNoDrive::setup: null actor.");
    setupWheels(physics, vehActor, wheelsData);
}

void PxVehicleNoDrive::setToRestState()
{
    mWheelsDynData.setToRestState();
    std::fill(mRaycastResults.begin(), mRaycastResults.end(), PxRaycastQueryResult());
    mHasRaycasts = false;
}

// ---- Raycasts and update ------------------------------------------------------------------------------

namespace
{
PxU32 RoundUp4(PxU32 n) { return (n + 3) & ~3u; }

struct WheelRay
{
    PxVec3 start, dir;
    PxReal length;
};

WheelRay RayOf(const PxVehicleWheels& vehicle, const PxTransform& centre, PxU32 i)
{
    const PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    const PxVehicleSuspensionData& susp = sim.getSuspensionData(i);
    const PxVec3 dir = centre.rotate(sim.getSuspTravelDirection(i));
    const PxVec3 wheel = centre.transform(sim.getWheelCentreOffset(i));
    return WheelRay{wheel - dir * susp.mMaxCompression, dir,
                    susp.mMaxCompression + susp.mMaxDroop + sim.getWheelData(i).mRadius};
}

// The actor's orientation placed at its centre of mass (the frame wheel offsets are given in).
PxTransform CentreOfMass(const PxRigidDynamic& actor)
{
    const PxTransform pose = actor.getGlobalPose();
    return PxTransform(pose.transform(actor.getCMassLocalPose().p), pose.q);
}
} // namespace

struct PxVehicleUpdate
{
    static void Raycasts(PxBatchQuery& batch, PxU32 nbVehicles, PxVehicleWheels** vehicles, PxU32 capacity,
                         PxRaycastQueryResult* results, const bool* selection)
    {
        std::vector<std::pair<PxVehicleWheels*, PxU32>> firsts; // vehicle, first result
        PxU32 next = 0;
        for (PxU32 v = 0; v < nbVehicles; ++v)
        {
            PxVehicleWheels* vehicle = vehicles[v];
            vehicle->mHasRaycasts = false;
            if (vehicle->mActor == nullptr || (selection != nullptr && !selection[v]))
                continue;
            const PxU32 n = vehicle->getNbWheels();
            if (next + RoundUp4(n) > capacity)
            {
                PX_CHECK_REPORT(PxErrorCode::eDEBUG_WARNING,
                                "PxVehicleSuspensionRaycasts: not enough raycast results for every vehicle.");
                break;
            }
            const PxTransform centre = CentreOfMass(*vehicle->mActor);
            for (PxU32 i = 0; i < RoundUp4(n); ++i)
            {
                // Padding and disabled wheels take a zero-length ray that hits nothing.
                if (i < n && !vehicle->mWheelsSimData.getIsWheelDisabled(i))
                {
                    const WheelRay ray = RayOf(*vehicle, centre, i);
                    batch.raycast(ray.start, ray.dir, ray.length, 0, PxHitFlag::eDEFAULT,
                                  PxQueryFilterData(vehicle->mWheelsSimData.getSceneQueryFilterData(i),
                                                    PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER));
                }
                else
                {
                    batch.raycast(centre.p, PxVec3(0, -1, 0), 0.0f, 0, 0, PxQueryFilterData(PxQueryFlags(0)));
                }
            }
            firsts.emplace_back(vehicle, next);
            next += RoundUp4(n);
        }
        batch.execute();
        for (auto& [vehicle, first] : firsts)
        {
            for (PxU32 i = 0; i < vehicle->getNbWheels(); ++i)
                vehicle->mRaycastResults[i] = results[first + i];
            vehicle->mHasRaycasts = true;
        }
    }

    static PxReal Brake(const PxVehicleWheels& vehicle, PxU32 i)
    {
        if (auto* noDrive = dynamic_cast<const PxVehicleNoDrive*>(&vehicle))
            return std::max(0.0f, noDrive->mBrakeTorques[i]);
        return 0;
    }
    static PxReal Drive(const PxVehicleWheels& vehicle, PxU32 i)
    {
        if (auto* noDrive = dynamic_cast<const PxVehicleNoDrive*>(&vehicle))
            return noDrive->mDriveTorques[i];
        return 0;
    }
    static PxReal Steer(const PxVehicleWheels& vehicle, PxU32 i)
    {
        if (auto* noDrive = dynamic_cast<const PxVehicleNoDrive*>(&vehicle))
            return noDrive->mSteerAngles[i];
        return 0;
    }

    // Brake torque pulls the speed towards 0 without reversing it.
    static PxReal ApplyBrake(PxReal omega, PxReal brake, PxReal moi, PxReal h)
    {
        const PxReal drop = brake * h / moi;
        return std::fabs(omega) <= drop ? 0.0f : omega - (omega > 0 ? drop : -drop);
    }

    static void Update(PxReal dt, const PxVec3& gravity, const PxVehicleDrivableSurfaceToTireFrictionPairs& pairs,
                       PxVehicleWheels& vehicle, PxVehicleWheelQueryResult* query)
    {
        PxRigidDynamic* actor = vehicle.mActor;
        if (actor == nullptr || actor->getScene() == nullptr)
            return;
        PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
        PxVehicleWheelsDynData& dyn = vehicle.mWheelsDynData;
        const PxU32 n = vehicle.getNbWheels();
        bool idle = actor->isSleeping();
        for (PxU32 i = 0; i < n && idle; ++i)
            idle = dyn.mWheelSpeeds[i] == 0 && Drive(vehicle, i) == 0;
        if (idle)
            return;

        const PxReal g = gravity.magnitude();
        const PxTransform centre = CentreOfMass(*actor);
        const PxVec3 up = g > 0 ? -gravity / g : PxVec3(0, 1, 0);
        const PxVec3 forwardAxis = centre.rotate(PxVec3(0, 0, 1));
        const PxReal speed = actor->getLinearVelocity().dot(forwardAxis);
        const PxU32 subSteps = std::fabs(speed) < sim.mThresholdLongitudinalSpeed ? sim.mLowForwardSpeedSubStepCount
                                                                                  : sim.mHighForwardSpeedSubStepCount;
        const PxReal h = dt / PxReal(subSteps);
        PxVehicleComputeTireForce shader = dyn.mTireForceShader != nullptr ? dyn.mTireForceShader : &DefaultTireForce;

        for (PxU32 i = 0; i < n; ++i)
        {
            PxWheelQueryResult scratch;
            PxWheelQueryResult& out =
                query != nullptr && query->wheelQueryResults != nullptr && i < query->nbWheelQueryResults
                    ? query->wheelQueryResults[i]
                    : scratch;
            if (sim.getIsWheelDisabled(i))
            {
                out.isInAir = true;
                out.tireContactActor = nullptr;
                out.tireContactShape = nullptr;
                continue;
            }
            const PxVehicleSuspensionData& susp = sim.getSuspensionData(i);
            const PxVehicleWheelData& wheel = sim.getWheelData(i);
            const WheelRay ray = RayOf(vehicle, centre, i);
            out.suspLineStart = ray.start;
            out.suspLineDir = ray.dir;
            out.suspLineLength = ray.length;
            out.steerAngle = Steer(vehicle, i);

            const PxRaycastQueryResult& hit = vehicle.mRaycastResults[i];
            PxReal jounce = -susp.mMaxDroop;
            const bool grounded = vehicle.mHasRaycasts && hit.hasBlock;
            if (grounded)
                jounce = std::min(susp.mMaxCompression, susp.mMaxCompression - (hit.block.distance - wheel.mRadius));
            const PxReal moi = wheel.mMOI;
            PxReal omega = dyn.mWheelSpeeds[i];
            const PxReal drive = Drive(vehicle, i);
            const PxReal brake = Brake(vehicle, i);

            out.isInAir = !grounded;
            out.suspJounce = jounce;
            if (!grounded)
            {
                out.tireContactActor = nullptr;
                out.tireContactShape = nullptr;
                out.tireSurfaceMaterial = nullptr;
                out.tireSurfaceType = 0xFFFFFFFF;
                out.suspSpringForce = 0;
                out.tireFriction = 0;
                out.longitudinalSlip = out.lateralSlip = 0;
                dyn.mJounces[i] = PX_MAX_F32;
                for (PxU32 s = 0; s < subSteps; ++s)
                {
                    omega = (omega * moi + h * drive) / (moi + h * wheel.mDampingRate);
                    omega = ApplyBrake(omega, brake, moi, h);
                }
            }
            else
            {
                const PxReal jounceSpeed = dyn.mJounces[i] == PX_MAX_F32 || dt <= 0 ? 0.0f : (jounce - dyn.mJounces[i]) / dt;
                dyn.mJounces[i] = jounce;
                const PxReal spring = std::max(0.0f, susp.mSprungMass * g + susp.mSpringStrength * jounce +
                                                         susp.mSpringDamperRate * jounceSpeed);
                const PxVec3 normal = hit.block.normal.isFinite() && !hit.block.normal.isZero() ? hit.block.normal : up;
                PxVec3 forward = forwardAxis;
                const PxReal steer = Steer(vehicle, i);
                if (steer != 0)
                    forward = PxQuat(steer, centre.rotate(-sim.getSuspTravelDirection(i))).rotate(forward);
                PxVec3 longDir = (forward - normal * forward.dot(normal));
                longDir = longDir.isZero() ? forward : longDir.getNormalized();
                const PxVec3 latDir = normal.cross(longDir);
                const PxVec3 contact = hit.block.position;
                PxVec3 velocity = PxRigidBodyExt::getVelocityAtPos(*actor, contact);
                if (hit.block.actor != nullptr)
                    if (PxRigidDynamic* ground = hit.block.actor->is<PxRigidDynamic>())
                        velocity -= PxRigidBodyExt::getVelocityAtPos(*ground, contact);
                const PxReal vLong = velocity.dot(longDir), vLat = velocity.dot(latDir);
                const PxReal denom = std::max(std::fabs(vLong), sim.mMinLongSlipDenominator);
                const PxReal latSlip = std::atan2(vLat, denom);
                const PxReal restLoad = susp.mSprungMass * g;
                const PxReal normalisedLoad = restLoad > 0 ? spring / restLoad : 0.0f;
                PxMaterial* material = nullptr;
                if (hit.block.shape != nullptr && hit.block.shape->getNbMaterials() > 0)
                    hit.block.shape->getMaterials(&material, 1);
                const PxU32 surfaceType = pairs.getSurfaceType(material);
                const PxReal friction = pairs.getTypePairFriction(surfaceType, sim.getTireData(i).mType);
                const void* shaderData =
                    dyn.mTireForceShader != nullptr ? dyn.mTireForceShaderData[i] : &sim.getTireData(i);

                auto tire = [&](PxReal w, PxReal& longForce, PxReal& latForce, PxReal& longSlip) {
                    longSlip = (w * wheel.mRadius - vLong) / denom;
                    PxReal torque = 0, align = 0;
                    shader(shaderData, friction, longSlip, latSlip, 0.0f, w, wheel.mRadius, 1.0f / wheel.mRadius,
                           restLoad, normalisedLoad, spring, g, g > 0 ? 1.0f / g : 0.0f, torque, longForce, latForce, align);
                    return torque;
                };
                PxReal longSum = 0, latSum = 0, longSlip = 0;
                for (PxU32 s = 0; s < subSteps; ++s)
                {
                    // Implicit in the tire and damping torque (linearised around the current speed), so
                    // stiff tires stay stable at any sub-step length.
                    PxReal f0, l0, s0, f1, l1, s1;
                    const PxReal eps = 1e-3f;
                    const PxReal t0 = tire(omega, f0, l0, s0) + drive - wheel.mDampingRate * omega;
                    const PxReal t1 = tire(omega + eps, f1, l1, s1) + drive - wheel.mDampingRate * (omega + eps);
                    const PxReal slope = std::min(0.0f, (t1 - t0) / eps);
                    omega += h * t0 / (moi - h * slope);
                    omega = ApplyBrake(omega, brake, moi, h);
                    PxReal longForce, latForce;
                    tire(omega, longForce, latForce, longSlip);
                    longSum += longForce;
                    latSum += latForce;
                }
                const PxReal longForce = longSum / PxReal(subSteps), latForce = latSum / PxReal(subSteps);
                const PxVec3 suspForce = -ray.dir * spring;
                const PxVec3 tireForce = longDir * longForce + latDir * latForce;
                const bool kinematic = (actor->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC) != 0;
                if (suspForce.isFinite() && tireForce.isFinite() && std::isfinite(omega))
                {
                    if (!kinematic)
                    {
                    PxRigidBodyExt::addForceAtPos(*actor, suspForce, centre.transform(sim.getSuspForceAppPointOffset(i)));
                        PxRigidBodyExt::addForceAtPos(*actor, tireForce, centre.transform(sim.getTireForceAppPointOffset(i)));
                    }
                }
                else
                {
                    omega = 0;
                }
                out.tireContactActor = hit.block.actor;
                out.tireContactShape = hit.block.shape;
                out.tireSurfaceMaterial = material;
                out.tireSurfaceType = surfaceType;
                out.tireContactPoint = contact;
                out.tireContactNormal = normal;
                out.tireFriction = friction;
                out.suspSpringForce = spring;
                out.tireLongitudinalDir = longDir;
                out.tireLateralDir = latDir;
                out.longitudinalSlip = longSlip;
                out.lateralSlip = latSlip;
            }
            if (!std::isfinite(omega))
                omega = 0;
            dyn.mWheelSpeeds[i] = omega;
            dyn.mWheelRotationAngles[i] = std::remainder(dyn.mWheelRotationAngles[i] + omega * dt, 6.28318530718f);
            // Wheel pose in the actor's frame: the centre moved up by the jounce, turned by steer and spin.
            const PxVec3 local = sim.getWheelCentreOffset(i) - sim.getSuspTravelDirection(i) * jounce;
            const PxQuat spin = PxQuat(Steer(vehicle, i), PxVec3(0, 1, 0)) * PxQuat(dyn.mWheelRotationAngles[i], PxVec3(1, 0, 0));
            out.localPose = PxTransform(actor->getCMassLocalPose().p + local, spin);
        }
    }
};

void PxVehicleSuspensionRaycasts(PxBatchQuery* batchQuery, PxU32 nbVehicles, PxVehicleWheels** vehicles,
                                 PxU32 nbSceneQueryResults, PxRaycastQueryResult* sceneQueryResults,
                                 const bool* vehiclesToRaycast)
{
    if (batchQuery == nullptr || (nbVehicles > 0 && vehicles == nullptr) ||
        sceneQueryResults != batchQuery->getDesc().queryMemory.userRaycastResultBuffer)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER,
                               "PxVehicleSuspensionRaycasts: the results must be the batch query's result buffer.");
    const PxU32 capacity = std::min(nbSceneQueryResults, batchQuery->getDesc().queryMemory.raycastResultBufferSize);
    PxVehicleUpdate::Raycasts(*batchQuery, nbVehicles, vehicles, capacity, sceneQueryResults, vehiclesToRaycast);
}

void PxVehicleUpdates(PxReal timestep, const PxVec3& gravity, const PxVehicleDrivableSurfaceToTireFrictionPairs& pairs,
                      PxU32 nbVehicles, PxVehicleWheels** vehicles, PxVehicleWheelQueryResult* results, void*)
{
    if (!Finite(timestep) || timestep < 0 || !gravity.isFinite())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxVehicleUpdates: invalid time step or gravity.");
    for (PxU32 v = 0; v < nbVehicles; ++v)
        PxVehicleUpdate::Update(timestep, gravity, pairs, *vehicles[v], results != nullptr ? &results[v] : nullptr);
}

bool PxVehicleComputeSprungMasses(PxU32 n, const PxVec3* positions, const PxVec3& com, PxReal totalMass,
                                  PxU32 gravityDirection, PxReal* sprungMasses)
{
    if (n == 0 || positions == nullptr || sprungMasses == nullptr || gravityDirection > 2 || !Finite(totalMass))
        return false;
    // The two horizontal coordinates, relative to the centre of mass.
    const PxU32 a = gravityDirection == 0 ? 1 : 0, b = gravityDirection == 2 ? 1 : 2;
    auto coord = [&](PxU32 i, PxU32 axis) { return (&positions[i].x)[axis] - (&com.x)[axis]; };
    std::vector<double> result(n);
    if (n == 1)
    {
        result[0] = totalMass;
    }
    else if (n == 2)
    {
        const double dx = coord(1, a) - coord(0, a), dz = coord(1, b) - coord(0, b);
        const double len2 = dx * dx + dz * dz;
        if (len2 < 1e-12)
            return false;
        const double t = -(coord(0, a) * dx + coord(0, b) * dz) / len2;
        result[0] = totalMass * (1 - t);
        result[1] = totalMass * t;
    }
    else
    {
        // Minimum-norm masses with sum = total and first moments about the centre of mass = 0:
        // m = A^T (A A^T)^-1 (M, 0, 0) with rows A = (1, x_i, z_i).
        double s[3][3] = {};
        for (PxU32 i = 0; i < n; ++i)
        {
            const double row[3] = {1.0, coord(i, a), coord(i, b)};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    s[r][c] += row[r] * row[c];
        }
        const double det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                           s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                           s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
        if (!std::isfinite(det) || std::fabs(det) < 1e-12)
            return false;
        // First column of the inverse (the right side is (M, 0, 0)).
        const double y0 = (s[1][1] * s[2][2] - s[1][2] * s[2][1]) / det * totalMass;
        const double y1 = -(s[1][0] * s[2][2] - s[1][2] * s[2][0]) / det * totalMass;
        const double y2 = (s[1][0] * s[2][1] - s[1][1] * s[2][0]) / det * totalMass;
        for (PxU32 i = 0; i < n; ++i)
            result[i] = y0 + y1 * coord(i, a) + y2 * coord(i, b);
    }
    for (double m : result)
        if (!std::isfinite(m))
            return false;
    for (PxU32 i = 0; i < n; ++i)
        sprungMasses[i] = PxReal(result[i]);
    return true;
}
} // namespace physx
