#pragma once
// The kit's character controllers: upright capsules moved by displacements through a scene, made and
// owned by a controller manager of that scene.
//
// Where the kit is its own:
// - Every value of the descriptor and the setters is stored as given and answered by the getters.
//   A descriptor that is not valid (see isValid) creates nothing.
// - A controller is a kinematic actor of its own with one capsule shape, standing along the up
//   direction, in the manager's scene. Its position is the capsule's centre.
// - move (collide and slide on the scene's sweeps): displacements shorter than the minimum distance
//   do nothing (flags 0). Otherwise the displacement is split along the up direction:
//   1. up pass: the upward part, plus the step offset when there is sideways motion, swept upwards;
//      a hit stops it (flag eCOLLISION_UP when the displacement itself went up);
//   2. side pass: the sideways part, swept in up to four slides; each hit (flag eCOLLISION_SIDES)
//      removes the motion into its normal. A surface steeper than the slope limit is treated as an
//      upright wall (its normal taken without its up component), so it is never climbed by sliding;
//   3. down pass: the downward part plus what the up pass lifted, swept downwards; a hit stops it
//      (flag eCOLLISION_DOWN).
//   When the step lifted the capsule onto a surface steeper than the slope limit, the move is made
//   again without the step. Every sweep is the real capsule and stops the contact offset short of
//   the surface it hits; a surface within the contact offset counts as a hit, except one the capsule
//   touches where a pass begins when the pass leaves it or runs along it (a capsule put down right on
//   a floor lifts off and walks); a pass that goes into such a shape slides along the surface that a
//   ray from the capsule's centre towards the shape's centre meets. Shapes that reach into the
//   capsule (deeper than its contact offset) where a move begins are passed through (there is no
//   overlap recovery).
// - Filtering: the controller's own shape is never hit; another controller's capsule is hit only
//   when the controller filter callback (if any) agrees; then the query filter data, flags and the
//   pre-filter of the filters given to move decide as in scene queries.
// - Hits are reported to the descriptor's report callback once per pass that stops on a shape, in
//   the order of the passes: onControllerHit for another controller's capsule, onShapeHit otherwise.
// - The capsule's actor follows each move through its kinematic target (dynamic bodies are pushed
//   in the next step); setPosition teleports it. invalidateCache counts its calls (no cache is kept).
// - Non-finite displacements, positions and sizes are refused with an invalid-parameter report and
//   change nothing (a refused move returns no flags).

#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"

namespace physx
{
class PxController;
class PxControllerManager;

struct PxExtendedVec3
{
    PxExtendedVec3() = default;
    PxExtendedVec3(double ix, double iy, double iz) : x(ix), y(iy), z(iz) {}
    double x = 0, y = 0, z = 0;
};
inline PxVec3 toVec3(const PxExtendedVec3& v) { return PxVec3(PxReal(v.x), PxReal(v.y), PxReal(v.z)); }

struct PxControllerCollisionFlag
{
    enum Enum
    {
        eCOLLISION_SIDES = 1 << 0,
        eCOLLISION_UP = 1 << 1,
        eCOLLISION_DOWN = 1 << 2,
    };
};
typedef PxU8 PxControllerCollisionFlags;

struct PxControllerShapeType
{
    enum Enum
    {
        eBOX = 0,
        eCAPSULE = 1,
    };
};

struct PxControllerNonWalkableMode
{
    enum Enum
    {
        ePREVENT_CLIMBING = 0,
        ePREVENT_CLIMBING_AND_FORCE_SLIDING = 1,
    };
};

struct PxCapsuleClimbingMode
{
    enum Enum
    {
        eEASY = 0,
        eCONSTRAINED = 1,
    };
};

struct PxControllerHit
{
    PxController* controller = nullptr;
    PxExtendedVec3 worldPos;
    PxVec3 worldNormal;
    PxVec3 dir;
    PxF32 length = 0;
};

struct PxControllerShapeHit : PxControllerHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxU32 triangleIndex = 0xFFFFFFFF;
};

struct PxControllersHit : PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : PxControllerHit
{
    const void* userData = nullptr;
};

class PxUserControllerHitReport
{
public:
    virtual ~PxUserControllerHitReport() {}
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;
};

class PxControllerFilterCallback
{
public:
    virtual ~PxControllerFilterCallback() {}
    virtual bool filter(const PxController& a, const PxController& b) = 0;
};

class PxObstacleContext;

class PxControllerFilters
{
public:
    PxControllerFilters(const PxFilterData* filterData = nullptr, PxQueryFilterCallback* callback = nullptr,
                        PxControllerFilterCallback* cctFilterCallback = nullptr)
        : mFilterData(filterData), mFilterCallback(callback), mCCTFilterCallback(cctFilterCallback)
    {
    }
    const PxFilterData* mFilterData;
    PxQueryFilterCallback* mFilterCallback;
    PxQueryFlags mFilterFlags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER;
    PxControllerFilterCallback* mCCTFilterCallback;
};

class PxControllerDesc
{
public:
    virtual ~PxControllerDesc() {}
    virtual bool isValid() const;
    PxControllerShapeType::Enum getType() const { return mType; }

    PxExtendedVec3 position;
    PxVec3 upDirection = PxVec3(0, 1, 0);
    PxF32 slopeLimit = 0.707f;
    PxF32 invisibleWallHeight = 0.0f;
    PxF32 maxJumpHeight = 0.0f;
    PxF32 contactOffset = 0.1f;
    PxF32 stepOffset = 0.5f;
    PxF32 density = 10.0f;
    PxF32 scaleCoeff = 0.8f;
    PxF32 volumeGrowth = 1.5f;
    PxUserControllerHitReport* reportCallback = nullptr;
    void* behaviorCallback = nullptr;
    PxControllerNonWalkableMode::Enum nonWalkableMode = PxControllerNonWalkableMode::ePREVENT_CLIMBING;
    PxMaterial* material = nullptr;
    bool registerDeletionListener = true;
    void* userData = nullptr;

protected:
    explicit PxControllerDesc(PxControllerShapeType::Enum type) : mType(type) {}
    PxControllerShapeType::Enum mType;
};

class PxCapsuleControllerDesc : public PxControllerDesc
{
public:
    PxCapsuleControllerDesc() : PxControllerDesc(PxControllerShapeType::eCAPSULE) {}
    // Radius and height above 0, contact offset above 0, step offset at least 0 and at most the
    // capsule's full height (height + 2 radius), a unit up direction, a slope limit of at least 0,
    // a material, a finite position.
    bool isValid() const override;
    PxF32 radius = 0.0f;
    PxF32 height = 0.0f; // between the centres of the two caps
    PxCapsuleClimbingMode::Enum climbingMode = PxCapsuleClimbingMode::eEASY;
};

class PxController : public PxUserAllocated
{
public:
    PxControllerShapeType::Enum getType() const { return PxControllerShapeType::eCAPSULE; }
    // Removes the capsule's actor from the scene and frees the controller.
    void release();
    PxControllerCollisionFlags move(const PxVec3& disp, PxF32 minDist, PxF32 elapsedTime, const PxControllerFilters& filters,
                                    const PxObstacleContext* obstacles = nullptr);
    // Teleports the capsule's centre; false (nothing done) for a non-finite position.
    bool setPosition(const PxExtendedVec3& position);
    const PxExtendedVec3& getPosition() const { return mPosition; }
    // The bottom of the capsule's contact skin.
    PxExtendedVec3 getFootPosition() const;
    PxRigidDynamic* getActor() const { return mActor; }
    void setStepOffset(PxF32 offset);
    PxF32 getStepOffset() const { return mDesc.stepOffset; }
    void setContactOffset(PxF32 offset);
    PxF32 getContactOffset() const { return mDesc.contactOffset; }
    void setUpDirection(const PxVec3& up);
    PxVec3 getUpDirection() const { return mDesc.upDirection; }
    void setSlopeLimit(PxF32 slopeLimit);
    PxF32 getSlopeLimit() const { return mDesc.slopeLimit; }
    PxF32 getMaxJumpHeight() const { return mDesc.maxJumpHeight; }
    PxControllerNonWalkableMode::Enum getNonWalkableMode() const { return mDesc.nonWalkableMode; }
    void invalidateCache() { ++mCacheInvalidations; }
    PxU32 getCacheInvalidationCount() const { return mCacheInvalidations; }
    PxScene* getScene() const;
    PxControllerManager& getManager() const { return *mManager; }
    // The descriptor the controller was made with, with the values set since.
    const PxCapsuleControllerDesc& getDesc() const { return mDesc; }
    // The flags of the last move.
    PxControllerCollisionFlags getCollisionFlags() const { return mLastFlags; }
    // The arguments of the last move (what the kit was asked to do).
    PxF32 getLastMinDistance() const { return mLastMinDistance; }
    PxF32 getLastElapsedTime() const { return mLastElapsedTime; }

    void* userData = nullptr;

protected:
    friend class PxControllerManager;
    PxController(PxControllerManager& manager, const PxCapsuleControllerDesc& desc);
    virtual ~PxController();
    void updateShape();

    PxControllerManager* mManager;
    PxCapsuleControllerDesc mDesc;
    PxExtendedVec3 mPosition;
    PxRigidDynamic* mActor = nullptr;
    PxShape* mShape = nullptr;
    PxU32 mCacheInvalidations = 0;
    PxControllerCollisionFlags mLastFlags = 0;
    PxF32 mLastMinDistance = 0, mLastElapsedTime = 0;
};

class PxCapsuleController : public PxController
{
public:
    PxF32 getRadius() const { return mDesc.radius; }
    bool setRadius(PxF32 radius);
    PxF32 getHeight() const { return mDesc.height; }
    bool setHeight(PxF32 height);
    PxCapsuleClimbingMode::Enum getClimbingMode() const { return mDesc.climbingMode; }
    bool setClimbingMode(PxCapsuleClimbingMode::Enum mode);
    // New height keeping the foot position.
    void resize(PxF32 height);

private:
    friend class PxControllerManager;
    using PxController::PxController;
};

class PxControllerManager : public PxUserAllocated
{
public:
    // Releases every controller of the manager, then the manager.
    void release();
    PxScene& getScene() const { return *mScene; }
    PxU32 getNbControllers() const { return PxU32(mControllers.size()); }
    PxController* getController(PxU32 index) { return index < mControllers.size() ? mControllers[index] : nullptr; }
    // Null (with a report) for a descriptor that is not valid.
    PxController* createController(const PxControllerDesc& desc);
    void purgeControllers();
    // The controller whose capsule the actor is (null: none of this manager's).
    PxController* findControllerOfActor(const PxRigidActor* actor) const;

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene);
    friend class PxController;
    explicit PxControllerManager(PxScene& scene) : mScene(&scene) {}
    ~PxControllerManager() = default;
    PxScene* mScene;
    std::vector<PxController*> mControllers;
};

PxControllerManager* PxCreateControllerManager(PxScene& scene);
} // namespace physx
