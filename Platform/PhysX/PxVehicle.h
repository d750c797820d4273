#pragma once
// The kit's wheeled vehicles without drive train: a set of wheel slots on one dynamic actor, their
// suspension raycasts made as one batch query, and the update that turns the hits into suspension and
// tire forces on the actor.
//
// Where the kit is its own:
// - Every value written into the simulation and dynamic data is stored as given and answered by the
//   getters. Offsets are in the actor's orientation relative to its centre of mass.
// - Raycasts (PxVehicleSuspensionRaycasts): one ray per enabled wheel, from the wheel centre at full
//   compression (centre offset - direction * max compression) along the travel direction, as long as
//   max compression + max droop + radius. The rays of a vehicle take its wheel count rounded up to a
//   multiple of 4 entries of the result array; vehicles that no longer fit get no rays (in the air).
//   The rays run through the batch's pre-filter shader with the wheel's raycast filter data.
// - Update (PxVehicleUpdates), for each wheel of each vehicle:
//   * jounce = max compression - (hit distance - radius), the compression from the rest position; a
//     wheel whose ray hit nothing, or whose jounce would be below -max droop, is in the air;
//   * suspension force = sprung mass * |gravity| + spring strength * jounce + damper rate * jounce
//     speed (jounce speed 0 on the first update after the rest state), never below 0, along minus the
//     travel direction at the suspension force point; at rest (jounce 0) each wheel carries its sprung
//     mass, so a vehicle whose sprung masses add up to its mass settles with every jounce near 0;
//   * tire frame: longitudinal = the actor's forward axis (+z) projected onto the contact plane,
//     lateral = contact normal x longitudinal; contact velocity = the actor's velocity at the contact
//     point minus that of a dynamic ground;
//   * slips: longitudinal = (wheel speed * radius - forward speed) / max(|forward speed|, min long slip
//     denominator); lateral = atan2(lateral speed, max(|forward speed|, min long slip denominator));
//   * the tire force function (replaceable per vehicle through the dynamic data) gives wheel torque,
//     longitudinal and lateral force and aligning moment; the default one is a linear tire with the
//     tire data's stiffness values, limited by the friction of the surface pair;
//   * wheel spin: the time step is cut into the low or high sub-step count (forward speed below or
//     above the threshold speed); per sub-step the slips and the tire function are evaluated again and
//     the wheel speed integrates drive torque + tire torque - damping rate * speed over the moment of
//     inertia, then brake torque (the larger of brake and hand brake) pulls it towards 0 without
//     reversing it. The tire forces of the sub-steps are averaged and applied at the tire force point;
//   * the rotation angle advances by speed * time step.
//   A kinematic actor gets no forces (its wheels still report their contacts and spin).
//   A vehicle whose actor sleeps, with every wheel speed 0 and no drive torque, is left asleep and its
//   results keep their values. Non-finite results of a wheel are dropped (no force, speed 0).
// - setToRestState: wheel speeds and angles 0, jounce history forgotten, query results in the air.
// - PxVehicleComputeSprungMasses: the masses at the given positions whose weights balance the total
//   mass about the centre of mass (least-squares for more than three wheels); false when the system
//   is singular or a result is not finite (the masses are then left unwritten).

#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"

namespace physx
{
constexpr PxU32 PX_MAX_NB_WHEELS = 20;

// ---- Batch queries ----------------------------------------------------------------------------------

typedef PxQueryHitType::Enum (*PxBatchQueryPreFilterShader)(PxFilterData queryFilterData, PxFilterData objectFilterData,
                                                            const void* constantBlock, PxU32 constantBlockSize,
                                                            PxHitFlags& hitFlags);
typedef PxQueryHitType::Enum (*PxBatchQueryPostFilterShader)(PxFilterData queryFilterData, PxFilterData objectFilterData,
                                                             const void* constantBlock, PxU32 constantBlockSize,
                                                             const PxQueryHit& hit);

struct PxRaycastQueryResult
{
    PxRaycastHit block;
    PxRaycastHit* touches = nullptr;
    PxU32 nbTouches = 0;
    void* userData = nullptr;
    PxU8 queryStatus = 0; // 0 pending, 1 done, 2 overflow
    bool hasBlock = false;
};

struct PxBatchQueryMemory
{
    PxBatchQueryMemory(PxU32 raycasts, PxU32 sweeps, PxU32 overlaps)
        : raycastResultBufferSize(raycasts), sweepResultBufferSize(sweeps), overlapResultBufferSize(overlaps)
    {
    }
    PxRaycastQueryResult* userRaycastResultBuffer = nullptr;
    PxRaycastHit* userRaycastTouchBuffer = nullptr;
    void* userSweepResultBuffer = nullptr;
    void* userSweepTouchBuffer = nullptr;
    void* userOverlapResultBuffer = nullptr;
    void* userOverlapTouchBuffer = nullptr;
    PxU32 raycastTouchBufferSize = 0;
    PxU32 sweepTouchBufferSize = 0;
    PxU32 overlapTouchBufferSize = 0;
    PxU32 raycastResultBufferSize;
    PxU32 sweepResultBufferSize;
    PxU32 overlapResultBufferSize;
};

class PxBatchQueryDesc
{
public:
    PxBatchQueryDesc(PxU32 maxRaycasts, PxU32 maxSweeps, PxU32 maxOverlaps)
        : queryMemory(maxRaycasts, maxSweeps, maxOverlaps)
    {
    }
    bool isValid() const;
    void* filterShaderData = nullptr;
    PxU32 filterShaderDataSize = 0;
    PxBatchQueryPreFilterShader preFilterShader = nullptr;
    PxBatchQueryPostFilterShader postFilterShader = nullptr;
    PxBatchQueryMemory queryMemory;
};

// Raycasts queued, then run in order by execute into the result buffer of the descriptor's memory;
// each keeps the closest hit the pre-filter shader lets block.
class PxBatchQuery : public PxUserAllocated
{
public:
    static PxBatchQuery* create(PxScene& scene, const PxBatchQueryDesc& desc);
    void release();
    void raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxU16 maxTouchHits = 0,
                 PxHitFlags hitFlags = PxHitFlag::eDEFAULT, const PxQueryFilterData& filterData = PxQueryFilterData(),
                 void* userData = nullptr);
    void execute();
    const PxBatchQueryDesc& getDesc() const { return mDesc; }
    PxScene& getScene() const { return *mScene; }
    PxU32 getNbPendingRaycasts() const { return PxU32(mPending.size()); }

private:
    struct Ray
    {
        PxVec3 origin, dir;
        PxReal distance;
        PxHitFlags flags;
        PxQueryFilterData filter;
        void* userData;
    };
    PxBatchQuery(PxScene& scene, const PxBatchQueryDesc& desc) : mScene(&scene), mDesc(desc) {}
    PxScene* mScene;
    PxBatchQueryDesc mDesc;
    std::vector<Ray> mPending;
};

// ---- Surfaces and tires -----------------------------------------------------------------------------

struct PxVehicleDrivableSurfaceType
{
    PxU32 mType = 0;
};

class PxVehicleDrivableSurfaceToTireFrictionPairs : public PxUserAllocated
{
public:
    static PxVehicleDrivableSurfaceToTireFrictionPairs* allocate(PxU32 maxNbTireTypes, PxU32 maxNbSurfaceTypes);
    // Friction 1 for every pair until set.
    void setup(PxU32 nbTireTypes, PxU32 nbSurfaceTypes, const PxMaterial** drivableSurfaceMaterials,
               const PxVehicleDrivableSurfaceType* drivableSurfaceTypes);
    void release();
    void setTypePairFriction(PxU32 surfaceType, PxU32 tireType, PxReal value);
    PxReal getTypePairFriction(PxU32 surfaceType, PxU32 tireType) const;
    // The surface type of a material (0 for one not listed).
    PxU32 getSurfaceType(const PxMaterial* material) const;
    PxU32 getNbSurfaceTypes() const { return mNbSurfaceTypes; }
    PxU32 getNbTireTypes() const { return mNbTireTypes; }
    const std::vector<const PxMaterial*>& getMaterials() const { return mMaterials; }

private:
    PxVehicleDrivableSurfaceToTireFrictionPairs() {}
    PxU32 mMaxTireTypes = 0, mMaxSurfaceTypes = 0;
    PxU32 mNbTireTypes = 0, mNbSurfaceTypes = 0;
    std::vector<const PxMaterial*> mMaterials;
    std::vector<PxU32> mTypes;
    std::vector<PxReal> mFriction;
};

struct PxVehicleSuspensionData
{
    PxReal mSpringStrength = 0, mSpringDamperRate = 0, mMaxCompression = 0.3f, mMaxDroop = 0.1f, mSprungMass = 0;
    PxReal mCamberAtRest = 0, mCamberAtMaxCompression = 0, mCamberAtMaxDroop = 0;
};

struct PxVehicleWheelData
{
    PxReal mRadius = 0, mWidth = 0, mMass = 20, mMOI = 0, mDampingRate = 0.25f, mMaxBrakeTorque = 1500,
           mMaxHandBrakeTorque = 0, mMaxSteer = 0, mToeAngle = 0;
};

struct PxVehicleTireData
{
    PxReal mLatStiffX = 2, mLatStiffY = 17.9f, mLongitudinalStiffnessPerUnitGravity = 1000,
           mCamberStiffnessPerUnitGravity = 5.7295775f;
    PxReal mFrictionVsSlipGraph[3][2] = {{0, 1}, {0.1f, 1}, {1, 1}};
    PxU32 mType = 0;
};

// Inputs and outputs of the tire force function of one wheel.
typedef void (*PxVehicleComputeTireForce)(const void* shaderData, PxF32 tireFriction, PxF32 longSlip, PxF32 latSlip,
                                          PxF32 camber, PxF32 wheelOmega, PxF32 wheelRadius, PxF32 recipWheelRadius,
                                          PxF32 restTireLoad, PxF32 normalisedTireLoad, PxF32 tireLoad, PxF32 gravity,
                                          PxF32 recipGravity, PxF32& wheelTorque, PxF32& tireLongForceMag,
                                          PxF32& tireLatForceMag, PxF32& tireAlignMoment);

// ---- Wheel data -------------------------------------------------------------------------------------

class PxVehicleWheelsSimData : public PxUserAllocated
{
public:
    static PxVehicleWheelsSimData* allocate(PxU32 nbWheels);
    void free();

    PxU32 getNbWheels() const { return PxU32(mSuspensions.size()); }
    // Copies wheel srcWheel of src (every per-wheel value and its enabled state) into trgWheel.
    void copy(const PxVehicleWheelsSimData& src, PxU32 srcWheel, PxU32 trgWheel);

    void setSuspensionData(PxU32 id, const PxVehicleSuspensionData& data);
    const PxVehicleSuspensionData& getSuspensionData(PxU32 id) const { return mSuspensions[id]; }
    void setWheelData(PxU32 id, const PxVehicleWheelData& data);
    const PxVehicleWheelData& getWheelData(PxU32 id) const { return mWheels[id]; }
    void setTireData(PxU32 id, const PxVehicleTireData& data);
    const PxVehicleTireData& getTireData(PxU32 id) const { return mTires[id]; }
    void setSuspTravelDirection(PxU32 id, const PxVec3& dir);
    const PxVec3& getSuspTravelDirection(PxU32 id) const { return mSuspDownwardTravelDirections[id]; }
    void setSuspForceAppPointOffset(PxU32 id, const PxVec3& offset);
    const PxVec3& getSuspForceAppPointOffset(PxU32 id) const { return mSuspForceAppPointOffsets[id]; }
    void setTireForceAppPointOffset(PxU32 id, const PxVec3& offset);
    const PxVec3& getTireForceAppPointOffset(PxU32 id) const { return mTireForceAppPointOffsets[id]; }
    void setWheelCentreOffset(PxU32 id, const PxVec3& offset);
    const PxVec3& getWheelCentreOffset(PxU32 id) const { return mWheelCentreOffsets[id]; }
    void setWheelShapeMapping(PxU32 id, PxI32 shapeId);
    PxI32 getWheelShapeMapping(PxU32 id) const { return mWheelShapeMap[id]; }
    void setSceneQueryFilterData(PxU32 id, const PxFilterData& data) { mSqFilterData[id] = data; }
    const PxFilterData& getSceneQueryFilterData(PxU32 id) const { return mSqFilterData[id]; }

    void setSubStepCount(PxReal thresholdLongitudinalSpeed, PxU32 lowForwardSpeedSubStepCount,
                         PxU32 highForwardSpeedSubStepCount);
    PxReal getThresholdLongitudinalSpeed() const { return mThresholdLongitudinalSpeed; }
    PxU32 getLowForwardSpeedSubStepCount() const { return mLowForwardSpeedSubStepCount; }
    PxU32 getHighForwardSpeedSubStepCount() const { return mHighForwardSpeedSubStepCount; }
    void setMinLongSlipDenominator(PxReal value);
    PxReal getMinLongSlipDenominator() const { return mMinLongSlipDenominator; }
    void setTireLoadFilterData(PxReal normalisedLoadFilter) { mNormalisedLoadFilter = normalisedLoadFilter; }
    PxReal getTireLoadFilterData() const { return mNormalisedLoadFilter; }

    // Slots start enabled.
    void disableWheel(PxU32 id);
    void enableWheel(PxU32 id);
    bool getIsWheelDisabled(PxU32 id) const { return (mActiveWheelsBitmapBuffer[id >> 5] & (1u << (id & 31))) == 0; }
    PxU32 getNbActiveWheels() const { return getNbWheels(); }

private:
    friend class PxVehicleWheels;
    friend struct PxVehicleUpdate;
    PxVehicleWheelsSimData() {}
    std::vector<PxVehicleSuspensionData> mSuspensions;
    std::vector<PxVehicleWheelData> mWheels;
    std::vector<PxVehicleTireData> mTires;
    std::vector<PxVec3> mSuspDownwardTravelDirections, mSuspForceAppPointOffsets, mTireForceAppPointOffsets,
        mWheelCentreOffsets;
    std::vector<PxI32> mWheelShapeMap;
    std::vector<PxFilterData> mSqFilterData;
    PxU32 mActiveWheelsBitmapBuffer[1] = {0};
    PxReal mThresholdLongitudinalSpeed = 5.0f;
    PxU32 mLowForwardSpeedSubStepCount = 3, mHighForwardSpeedSubStepCount = 1;
    PxReal mMinLongSlipDenominator = 4.0f;
    PxReal mNormalisedLoadFilter = 0.0f;
};

class PxVehicleWheelsDynData
{
public:
    void setToRestState();
    void setWheelRotationSpeed(PxU32 id, PxReal speed) { mWheelSpeeds[id] = speed; }
    PxReal getWheelRotationSpeed(PxU32 id) const { return mWheelSpeeds[id]; }
    void setWheelRotationAngle(PxU32 id, PxReal angle) { mWheelRotationAngles[id] = angle; }
    PxReal getWheelRotationAngle(PxU32 id) const { return mWheelRotationAngles[id]; }
    void setUserData(PxU32 id, void* userData) { mUserDatas[id] = userData; }
    void* getUserData(PxU32 id) const { return mUserDatas[id]; }
    // The function every wheel's tire forces come from; null restores the default one.
    void setTireForceShaderFunction(PxVehicleComputeTireForce function) { mTireForceShader = function; }
    PxVehicleComputeTireForce getTireForceShaderFunction() const { return mTireForceShader; }
    void setTireForceShaderData(PxU32 id, const void* data) { mTireForceShaderData[id] = data; }
    const void* getTireForceShaderData(PxU32 id) const { return mTireForceShaderData[id]; }
    PxU32 getNbWheels() const { return PxU32(mWheelSpeeds.size()); }

private:
    friend class PxVehicleWheels;
    friend struct PxVehicleUpdate;
    std::vector<PxReal> mWheelSpeeds, mWheelRotationAngles, mJounces;
    std::vector<void*> mUserDatas;
    std::vector<const void*> mTireForceShaderData;
    PxVehicleComputeTireForce mTireForceShader = nullptr;
};

// ---- Vehicles ---------------------------------------------------------------------------------------

struct PxWheelQueryResult
{
    PxVec3 suspLineStart, suspLineDir;
    PxReal suspLineLength = 0;
    bool isInAir = true;
    PxActor* tireContactActor = nullptr;
    PxShape* tireContactShape = nullptr;
    const PxMaterial* tireSurfaceMaterial = nullptr;
    PxU32 tireSurfaceType = 0xFFFFFFFF;
    PxVec3 tireContactPoint, tireContactNormal;
    PxReal tireFriction = 0, suspJounce = 0, suspSpringForce = 0;
    PxVec3 tireLongitudinalDir, tireLateralDir;
    PxReal longitudinalSlip = 0, lateralSlip = 0, steerAngle = 0;
    PxTransform localPose;
};

struct PxVehicleWheelQueryResult
{
    PxWheelQueryResult* wheelQueryResults = nullptr;
    PxU32 nbWheelQueryResults = 0;
};

class PxVehicleWheels : public PxUserAllocated
{
public:
    PxVehicleWheelsSimData mWheelsSimData;
    PxVehicleWheelsDynData mWheelsDynData;

    PxRigidDynamic* getRigidDynamicActor() { return mActor; }
    const PxRigidDynamic* getRigidDynamicActor() const { return mActor; }
    PxU32 getNbWheels() const { return mWheelsSimData.getNbWheels(); }
    // Forward speed of the actor (along its +z axis).
    PxReal computeForwardSpeed() const;
    PxReal computeSidewaysSpeed() const;
    // Frees the vehicle (the actor stays).
    void release();

protected:
    friend struct PxVehicleUpdate;
    explicit PxVehicleWheels(PxU32 nbWheels);
    virtual ~PxVehicleWheels() {}
    void setupWheels(PxPhysics* physics, PxRigidDynamic* actor, const PxVehicleWheelsSimData& wheelsData);

    PxRigidDynamic* mActor = nullptr;
    // Raycast results of the last batch, one per wheel (valid when the vehicle got its rays).
    std::vector<PxRaycastQueryResult> mRaycastResults;
    bool mHasRaycasts = false;
};

class PxVehicleNoDrive : public PxVehicleWheels
{
public:
    static PxVehicleNoDrive* allocate(PxU32 nbWheels);
    // Copies the simulation data for the actor (which must be a dynamic actor in a scene or not).
    void setup(PxPhysics* physics, PxRigidDynamic* vehActor, const PxVehicleWheelsSimData& wheelsData);
    void setToRestState();

    void setBrakeTorque(PxU32 id, PxReal brakeTorque) { mBrakeTorques[id] = brakeTorque; }
    void setDriveTorque(PxU32 id, PxReal driveTorque) { mDriveTorques[id] = driveTorque; }
    void setSteerAngle(PxU32 id, PxReal steerAngle) { mSteerAngles[id] = steerAngle; }
    PxReal getBrakeTorque(PxU32 id) const { return mBrakeTorques[id]; }
    PxReal getDriveTorque(PxU32 id) const { return mDriveTorques[id]; }
    PxReal getSteerAngle(PxU32 id) const { return mSteerAngles[id]; }

private:
    friend struct PxVehicleUpdate;
    explicit PxVehicleNoDrive(PxU32 nbWheels);
    std::vector<PxReal> mBrakeTorques, mDriveTorques, mSteerAngles;
};

// One ray per enabled wheel of each vehicle (selected vehicles only, when a selection is given).
void PxVehicleSuspensionRaycasts(PxBatchQuery* batchQuery, PxU32 nbVehicles, PxVehicleWheels** vehicles,
                                 PxU32 nbSceneQueryResults, PxRaycastQueryResult* sceneQueryResults,
                                 const bool* vehiclesToRaycast = nullptr);
void PxVehicleUpdates(PxReal timestep, const PxVec3& gravity,
                      const PxVehicleDrivableSurfaceToTireFrictionPairs& vehicleDrivableSurfaceToTireFrictionPairs,
                      PxU32 nbVehicles, PxVehicleWheels** vehicles, PxVehicleWheelQueryResult* vehicleWheelQueryResults,
                      void* vehicleConcurrentUpdates = nullptr);
// gravityDirection: 0 x, 1 y, 2 z.
bool PxVehicleComputeSprungMasses(PxU32 nbSprungMasses, const PxVec3* sprungMassCoordinates, const PxVec3& centreOfMass,
                                  PxReal totalMass, PxU32 gravityDirection, PxReal* sprungMasses);

} // namespace physx
