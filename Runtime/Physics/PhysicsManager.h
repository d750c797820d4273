#pragma once
// The global manager of 3D physics (manager slot 9): the project's physics settings, the layer
// collision matrix, the physics scene's services to the components, the fixed step with its reports
// and the scene queries. The module around it owns the physics kit's objects: foundation, physics
// object, cooking, the dynamics scene and the default material.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Physics/CollisionReport.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Physics/PhysicsList.h"

class Collider;
class Rigidbody;
class PhysicMaterial;
class SkinnedMeshRenderer;
class Cloth;
struct Ray;

// An entry of the trigger event queue.
struct TriggerEvent
{
    uint32_t status; // 4 touch found, 16 touch lost
    Collider* trigger;
    Collider* other;
};

// A touching trigger pair, keyed by its two shapes.
struct TriggerPairState
{
    uint8_t touched;
    Collider* trigger;
    Collider* other;
};

// A rigid body's interpolation record: its pose before the last step and whether a script moved it.
struct RigidbodyInterpolationInfo
{
    PhysicsListNode<RigidbodyInterpolationInfo> node;
    Vector3f position;
    Quaternionf rotation;
    Rigidbody* body;
    int32_t skip;
    RigidbodyInterpolationInfo() : node(this), position(0, 0, 0), rotation(0, 0, 0, 1), body(nullptr), skip(1) {}
};

// A collider error logged at the next fixed step, with the collider's hierarchy path and mesh name.
struct PendingColliderError
{
    PhysicsListNode<PendingColliderError> node;
    const char* message = nullptr;
    Collider* collider = nullptr;
    PendingColliderError() : node(this) {}
};

class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    DECLARE_SERIALIZED_OBJECT_CLASS(PhysicsManager, GlobalGameManager, ClassID_PhysicsManager)

    typedef std::pair<physx::PxShape*, physx::PxShape*> ShapePair;
    static constexpr int kMaxDepth = 64;

    ~PhysicsManager() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;

    // Simulation events (inside the scene's fetchResults).
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count) override;
    void onConstraintBreak(physx::PxConstraintInfo* infos, physx::PxU32 count) override;
    void onWake(physx::PxActor**, physx::PxU32) override {}
    void onSleep(physx::PxActor**, physx::PxU32) override {}

    // ---- Settings ----
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    // Refused ("The default contact offset must be greater than zero") for values <= 0.
    void SetDefaultContactOffset(float offset);
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    int GetDefaultMaterialInstanceID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterialInstanceID(int id) { m_DefaultMaterial.SetInstanceID(id); }
    PhysicMaterial* GetCachedDefaultMaterial() const { return m_CachedDefaultMaterial; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // True when layers a and b do not collide; out-of-range layers log an error and answer false.
    bool GetIgnoreLayerCollision(int a, int b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    // Whether the first collider ignores the second (the filter words' collider addresses).
    static bool IsColliderPairIgnored(const physx::PxFilterData& a, const physx::PxFilterData& b);
    void ApplyDefaultMaterial();
    bool GetConstraintVisualization() const { return false; }

    // ---- Bodies ----
    void SetRigidbodyDepth(int depth, PhysicsListNode<Rigidbody>& node);
    PhysicsList<RigidbodyInterpolationInfo>& GetInterpolatedBodies() { return m_InterpolatedBodies; }
    PhysicsList<PendingColliderError>& GetPendingErrors() { return m_PendingErrors; }
    double GetSimulatedTime() const { return m_SimulatedTime; }
    bool GetColliderTransformInterest() const { return m_ColliderTransformInterest; }
    void SetCollidersHandleTransformChanged(bool on);

    // ---- The step ----
    void FixedUpdate();
    void ProcessReports();
    void Interpolate();
    void RestorePoses();
    // Once per rendered frame: the renderers that drive cloth are skinned and hand their vertices
    // over, the cloth scene is stepped with the frame's delta time and written back; then the
    // renderers upload what was written.
    void UpdateClothScene();
    void SimulateClothScene();
    void FinishClothUpdate();

    // ---- Trigger pairs ----
    void PromoteTriggerPairsOfCollider(Collider& collider);
    void PromoteTriggerPairsOfRigidbody(Rigidbody& body);
    void ForgetTriggerPairsOfCollider(Collider& collider);
    void ForgetTriggerPairsOfRigidbody(Rigidbody& body);
    void ClearTriggerPairs();
    const std::map<ShapePair, TriggerPairState>& GetTriggerStayPairs() const { return m_TriggerStayPairs; }
    const std::map<ShapePair, TriggerPairState>& GetOtherTriggerPairs() const { return m_OtherTriggerPairs; }

    // ---- Queries ----
    bool RaycastTest(const Ray& ray, float maxDistance, int32_t mask, int triggerInteraction);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t mask, int triggerInteraction);
    // The manager's list, overwritten by the next call.
    const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int32_t mask, int triggerInteraction);
    bool CapsuleCast(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& direction, RaycastHit& hit,
                     float maxDistance, int32_t mask, int triggerInteraction);
    bool CheckSphere(const Vector3f& center, float radius, int32_t mask, int triggerInteraction);
    bool CheckCapsule(const Vector3f& p1, const Vector3f& p2, float radius, int32_t mask, int triggerInteraction);
    bool HitTriggers(int triggerInteraction) const;

    // Tests: the queued reports before they are processed.
    std::vector<CollisionReport>& GetCollisionReports() { return m_CollisionReports; }
    std::vector<TriggerEvent>& GetTriggerEvents() { return m_TriggerEvents; }
    std::vector<int>& GetBrokenJoints() { return m_BrokenJoints; }

    template<class TransferFunction> void TransferLayerMatrix(TransferFunction& transfer);

private:
    void DeliverTriggerEvents();
    void DeliverTriggerStays();
    void DeliverCollisions();
    void DeliverBrokenJoints();
    void WriteBackPoses();
    void LogPendingErrors();

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int m_SolverIterationCount;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    std::vector<uint32_t> m_LayerCollisionMatrix;

    bool m_ColliderTransformInterest = true;
    PhysicMaterial* m_CachedDefaultMaterial = nullptr;
    std::vector<TriggerEvent> m_TriggerEvents;
    std::vector<CollisionReport> m_CollisionReports;
    std::vector<int> m_BrokenJoints;
    std::vector<int> m_ColliderClassIDs;
    PhysicsList<RigidbodyInterpolationInfo> m_InterpolatedBodies;
    float m_AverageFrameTime = 0.0f;
    double m_SimulatedTime = 0.0;
    PhysicsList<Rigidbody> m_DepthLists[kMaxDepth];
    PhysicsList<PendingColliderError> m_PendingErrors;
    std::map<ShapePair, TriggerPairState> m_TriggerStayPairs;
    std::map<ShapePair, TriggerPairState> m_OtherTriggerPairs;
    dynamic_array<physx::PxRaycastHit> m_TouchBuffer;
    dynamic_array<RaycastHit> m_RaycastAllResults;
    bool m_InterpolationAvailable = false;
    std::vector<SkinnedMeshRenderer*> m_ClothWork;
};

PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

// The module's kit objects; null while the module does not run (or the kit failed to start).
physx::PxPhysics* GetPxPhysics();
physx::PxScene* GetPxScene();
physx::PxCooking* GetPxCooking();
physx::PxMaterial* GetDefaultPxMaterial();
// The second scene, for cloth only: made on first use, released when it holds no cloth.
physx::PxScene* GetClothScene();
physx::PxScene* GetClothScenePtr();
void ReleaseClothScene();
// The cloths whose kit cloths are in the scene (an actor's user data is its Cloth).
std::vector<Cloth*> GetClothsOfScene(physx::PxScene& scene);

// Start-up and shutdown of the module's kit objects (PhysicsManager's class hooks).
void InitializePhysics();
void CleanupPhysics();
void CreatePhysicsScene(bool adaptiveForce);
void ReleasePhysicsScene();
void ResetPhysicsSceneIfEmpty();

physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData filterData0,
                                         physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1,
                                         physx::PxPairFlags& pairFlags, const void* constantBlock,
                                         physx::PxU32 constantBlockSize);

void RegisterPhysicsManagerClass();
