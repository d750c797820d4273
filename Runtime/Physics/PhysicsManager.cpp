#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysXRaycast.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysXServices.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelVehicles.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

IMPLEMENT_OBJECT_CLASS(PhysicsManager)

namespace
{
physx::PxFoundation* gFoundation = nullptr;
physx::PxPhysics* gPhysics = nullptr;
physx::PxCooking* gCooking = nullptr;
physx::PxScene* gScene = nullptr;
physx::PxScene* gClothScene = nullptr;
CompletionTask gCompletionTask;

constexpr int kLayerCount = 32;
constexpr int kStartupErrorMode = kModeError | 0x8010;

template<class TransferFunction>
bool DidRead(TransferFunction& transfer)
{
    if constexpr (requires { transfer.DidReadLastField(); })
        return transfer.DidReadLastField();
    else
        return TransferFunction::IsReading();
}

void PadLayerMatrix(std::vector<uint32_t>& matrix)
{
    if (matrix.size() < size_t(kLayerCount))
        matrix.resize(kLayerCount, 0xFFFFFFFFu);
}

void PhysicsFixedUpdateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FixedUpdate();
}

void PhysicsInterpolateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->Interpolate();
}

void PhysicsRestorePosesHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RestorePoses();
}

void PhysicsClothHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->UpdateClothScene();
        manager->FinishClothUpdate();
    }
}

void CollectPhysicMaterials(std::vector<Object*>& materials)
{
    FindObjectsOfType(ClassID_PhysicMaterial, materials, false);
}
} // namespace

// ---- Module objects --------------------------------------------------------------------------------

physx::PxPhysics* GetPxPhysics() { return gPhysics; }
physx::PxScene* GetPxScene() { return gScene; }
physx::PxCooking* GetPxCooking() { return gCooking; }

physx::PxMaterial* GetDefaultPxMaterial()
{
    if (gPhysics == nullptr)
        return nullptr;
    physx::PxMaterial* material = nullptr;
    gPhysics->getMaterials(&material, 1, 0);
    return material;
}

PhysicsManager* GetPhysicsManagerPtr() { return static_cast<PhysicsManager*>(GetManagerPtrFromSlot(kPhysicsManager)); }
PhysicsManager& GetPhysicsManager() { return *GetPhysicsManagerPtr(); }

namespace
{
physx::PxSceneDesc MakeSceneDesc(bool adaptiveForce)
{
    const physx::PxTolerancesScale& scale = gPhysics->getTolerancesScale();
    physx::PxSceneDesc desc(scale);
    desc.gravity = physx::PxVec3(0, -9.81f, 0);
    desc.filterShader = &PhysicsFilterShader;
    desc.broadPhaseType = physx::PxBroadPhaseType::eSAP;
    desc.meshContactMargin = 0.01f * scale.length;
    desc.frictionType = physx::PxFrictionType::ePATCH;
    desc.contactCorrelationDistance = 0.025f * scale.length;
    desc.bounceThresholdVelocity = 0.2f * scale.speed;
    desc.frictionOffsetThreshold = 0.04f * scale.length;
    desc.flags = adaptiveForce ? (physx::PxSceneFlag::eENABLE_CCD | physx::PxSceneFlag::eADAPTIVE_FORCE)
                               : physx::PxU32(physx::PxSceneFlag::eENABLE_CCD);
    desc.cpuDispatcher = &GetPhysxJobDispatcher();
    desc.staticStructure = physx::PxPruningStructure::eDYNAMIC_AABB_TREE;
    desc.dynamicStructure = physx::PxPruningStructure::eDYNAMIC_AABB_TREE;
    desc.dynamicTreeRebuildRateHint = 100;
    desc.solverBatchSize = 128;
    desc.nbContactDataBlocks = 0;
    desc.maxNbContactDataBlocks = 65536;
    desc.contactReportStreamBufferSize = 8192;
    desc.ccdMaxPasses = 1;
    desc.wakeCounterResetValue = 0.4f;
    return desc;
}
} // namespace

void CreatePhysicsScene(bool adaptiveForce)
{
    if (gPhysics == nullptr)
        return;
    gScene = gPhysics->createScene(MakeSceneDesc(adaptiveForce));
    if (gScene == nullptr)
        return;
    gScene->setGravity(physx::PxVec3(0, -9.81f, 0));
    if (physx::PxMaterial* material = GetDefaultPxMaterial())
    {
        material->setStaticFriction(1.0f);
        material->setDynamicFriction(1.0f);
        material->setRestitution(0.01f);
    }
    else
        gPhysics->createMaterial(1.0f, 1.0f, 0.01f);
    CreateControllerManager(*gScene);
    CreateVehicleRegistry(*gScene);
}

physx::PxScene* GetClothScenePtr() { return gClothScene; }

std::vector<Cloth*> GetClothsOfScene(physx::PxScene& scene)
{
    std::vector<physx::PxActor*> actors(scene.getNbActors(physx::PxActorTypeSelectionFlag::eCLOTH));
    if (!actors.empty())
        scene.getActors(physx::PxActorTypeSelectionFlag::eCLOTH, actors.data(), physx::PxU32(actors.size()));
    std::vector<Cloth*> cloths;
    for (physx::PxActor* actor : actors)
        if (actor->userData != nullptr)
            cloths.push_back(static_cast<Cloth*>(actor->userData));
    return cloths;
}

physx::PxScene* GetClothScene()
{
    if (gClothScene != nullptr || gPhysics == nullptr)
        return gClothScene;
    physx::PxSceneDesc desc = MakeSceneDesc(false);
    desc.filterShader = &physx::PxDefaultSimulationFilterShader;
    desc.flags = 0;
    gClothScene = gPhysics->createScene(desc);
    if (gClothScene != nullptr)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            gClothScene->setGravity(ToPx(manager->GetGravity()));
    return gClothScene;
}

void ReleaseClothScene()
{
    if (gClothScene == nullptr)
        return;
    gClothScene->fetchResults(false);
    // A cloth still in the scene drops its kit cloth (it is built again at its next hand-over)
    // rather than keep an actor of a released scene.
    for (Cloth* cloth : GetClothsOfScene(*gClothScene))
        cloth->DestroyCloth();
    gClothScene->release();
    gClothScene = nullptr;
}

void ReleasePhysicsScene()
{
    ReleaseClothScene();
    ReleaseVehicleRegistry();
    ReleaseControllerManager();
    if (gScene != nullptr)
        gScene->release();
    gScene = nullptr;
}

void InitializePhysics()
{
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    CreatePhysXRaycast();
    gFoundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, GetNovodexAllocator(), GetPhysXErrorStream());
    if (gFoundation == nullptr)
    {
        LogMessage("Couldn't load physics", 0, "", 0, kStartupErrorMode, 0);
        return;
    }
    gPhysics = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *gFoundation, physx::PxTolerancesScale(), false, nullptr);
    if (gPhysics == nullptr)
    {
        LogMessage("Couldn't load physics", 0, "", 0, kStartupErrorMode, 0);
        return;
    }
    if (!physx::PxInitExtensions(*gPhysics))
        LogMessage("PxInitExtensions failed!", 0, "", 0, kStartupErrorMode, 0);
    const physx::PxTolerancesScale& scale = gPhysics->getTolerancesScale();
    physx::PxCookingParams params(scale);
    params.targetPlatform = physx::PxPlatform::eARM;
    params.skinWidth = 0.025f * scale.length;
    params.areaTestEpsilon = 0.06f * scale.length * scale.length;
    params.suppressTriangleMeshRemapTable = false;
    params.buildTriangleAdjacencies = false;
    params.meshPreprocessParams = 0;
    params.meshWeldTolerance = 0.0f;
    params.meshCookingHint = physx::PxMeshCookingHint::eSIM_PERFORMANCE;
    params.meshSizePerformanceTradeOff = 0.55f;
    gCooking = physx::PxCreateCooking(physx::PX_PHYSICS_VERSION, *gFoundation, params);
    CreatePhysicsScene(false);
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.physicsFixedUpdate = &PhysicsFixedUpdateHook;
    hooks.physicsInterpolate = &PhysicsInterpolateHook;
    hooks.physicsSyncTransforms = &PhysicsRestorePosesHook;
    hooks.physicsClothUpdate = &PhysicsClothHook;
    GetGlobalCallbacks()[kCallbackAfterSceneTeardown].Register(&ResetPhysicsSceneIfEmpty);
}

void CleanupPhysics()
{
    DestroyPhysXRaycast();
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.physicsFixedUpdate == &PhysicsFixedUpdateHook)
        hooks.physicsFixedUpdate = nullptr;
    if (hooks.physicsInterpolate == &PhysicsInterpolateHook)
        hooks.physicsInterpolate = nullptr;
    if (hooks.physicsSyncTransforms == &PhysicsRestorePosesHook)
        hooks.physicsSyncTransforms = nullptr;
    if (hooks.physicsClothUpdate == &PhysicsClothHook)
        hooks.physicsClothUpdate = nullptr;
    GetGlobalCallbacks()[kCallbackAfterSceneTeardown].Unregister(&ResetPhysicsSceneIfEmpty);
    if (gPhysics != nullptr)
    {
        std::vector<Object*> materials;
        CollectPhysicMaterials(materials);
        for (Object* material : materials)
            static_cast<PhysicMaterial*>(material)->ReleasePxMaterial();
        if (gScene != nullptr)
        {
            gScene->fetchResults(true);
            gScene->setSimulationEventCallback(nullptr);
        }
        ReleasePhysicsScene();
        if (gCooking != nullptr)
            gCooking->release();
        physx::PxCloseExtensions();
        gPhysics->release();
    }
    if (gFoundation != nullptr)
        gFoundation->release();
    gCooking = nullptr;
    gPhysics = nullptr;
    gFoundation = nullptr;
    gScene = nullptr;
}

void ResetPhysicsSceneIfEmpty()
{
    if (gPhysics == nullptr || gScene == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ClearTriggerPairs();
    gScene->fetchResults(true);
    if (gScene->getNbActors(physx::PxActorTypeSelectionFlag::eRIGID_DYNAMIC) != 0 ||
        gScene->getNbActors(physx::PxActorTypeSelectionFlag::eRIGID_STATIC) != 0)
        return;
    std::vector<Object*> materials;
    CollectPhysicMaterials(materials);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleasePxMaterial();
    gScene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    CreatePhysicsScene(manager != nullptr && manager->GetEnableAdaptiveForce());
    if (gScene != nullptr && manager != nullptr)
        gScene->setSimulationEventCallback(manager);
    for (Object* material : materials)
        material->PostLoad(kPostLoadInactive);
    if (manager != nullptr)
        manager->PostLoad(kPostLoadInactive);
}

// ---- Filter shader ---------------------------------------------------------------------------------

physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData filterData0,
                                         physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1,
                                         physx::PxPairFlags& pairFlags, const void*, physx::PxU32)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool ignoreLayers = manager != nullptr &&
                              manager->GetIgnoreLayerCollision(int(filterData0.word0 & 0xFF), int(filterData1.word0 & 0xFF));
    const bool ignorePair = PhysicsManager::IsColliderPairIgnored(filterData0, filterData1);
    if (((filterData0.word2 | filterData1.word2) & 0x10) != 0 || ignoreLayers || ignorePair)
        return physx::PxFilterFlag::eSUPPRESS;
    uint32_t flags = ((filterData0.word0 | filterData1.word0) >> 8) & 0xFFFF;
    if (((attributes0 | attributes1) & physx::PxFilterObjectFlag::eTRIGGER) != 0)
        flags |= physx::PxPairFlag::eNOTIFY_TOUCH_FOUND | physx::PxPairFlag::eNOTIFY_TOUCH_LOST;
    else
        flags |= physx::PxPairFlag::eSOLVE_CONTACT | physx::PxPairFlag::eDETECT_DISCRETE_CONTACT;
    const uint32_t w0 = filterData0.word2, w1 = filterData1.word2;
    if ((((w0 >> 2) & w1) | ((w1 >> 2) & w0)) & 0x3FF3)
        flags |= physx::PxPairFlag::eSOLVE_CONTACT | physx::PxPairFlag::eDETECT_CCD_CONTACT;
    pairFlags = physx::PxPairFlags(flags);
    return physx::PxFilterFlag::eDEFAULT;
}

// ---- Manager ---------------------------------------------------------------------------------------

PhysicsManager::PhysicsManager(int memLabel)
    : GlobalGameManager(memLabel), m_Gravity(0, -9.81f, 0), m_BounceThreshold(2.0f), m_SleepThreshold(0.005f),
      m_DefaultContactOffset(0.01f), m_SolverIterationCount(6), m_QueriesHitTriggers(true),
      m_EnableAdaptiveForce(false), m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
    m_TouchBuffer.resize_uninitialized(128);
    m_RaycastAllResults.reserve(128);
    if (gPhysics != nullptr)
    {
        ClassRegistry::FindDerivedClasses(ClassID_Collider, m_ColliderClassIDs, true);
        m_InterpolationAvailable = IsClassRegistered(ClassID_Rigidbody);
        if (gScene != nullptr)
            gScene->setSimulationEventCallback(this);
    }
}

PhysicsManager::~PhysicsManager() {}

template<class TransferFunction>
void PhysicsManager::TransferLayerMatrix(TransferFunction& transfer)
{
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
    if (TransferFunction::IsReading())
        PadLayerMatrix(m_LayerCollisionMatrix);
}

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Gravity, "m_Gravity", 0x800);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", 0x800);

    float sleepThreshold = m_SleepThreshold;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    const bool readOffset = DidRead(transfer);
    int iterations = m_SolverIterationCount;
    transfer.Transfer(iterations, "m_SolverIterationCount");
    if (TransferFunction::IsReading())
    {
        // Settings the kit uses are taken only while it exists.
        if (gPhysics != nullptr)
        {
            m_SleepThreshold = sleepThreshold;
            m_SolverIterationCount = std::clamp(iterations, 1, 100);
        }
        if (readOffset)
            SetDefaultContactOffset(contactOffset);
    }
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsOldVersion(1))
            transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    TransferLayerMatrix(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (gPhysics == nullptr)
        return;
    if (!(offset > 0.0f))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (gScene != nullptr && std::isfinite(gravity.x) && std::isfinite(gravity.y) && std::isfinite(gravity.z))
        gScene->setGravity(physx::PxVec3(gravity.x, gravity.y, gravity.z));
}

void PhysicsManager::PostLoad(int mode)
{
    Super::PostLoad(mode);
    PadLayerMatrix(m_LayerCollisionMatrix);
    if (gPhysics != nullptr && gScene != nullptr)
    {
        SetGravity(m_Gravity);
        if (m_BounceThreshold > 0 && std::isfinite(m_BounceThreshold))
            gScene->setBounceThresholdVelocity(m_BounceThreshold);
    }
    if (GetPhysicsManagerPtr() != nullptr)
        GetPhysicsManagerPtr()->ApplyDefaultMaterial();
}

void PhysicsManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    if (gPhysics == nullptr)
        return;
    m_Gravity = Vector3f(0, -9.81f, 0);
    m_BounceThreshold = 2.0f;
    PadLayerMatrix(m_LayerCollisionMatrix);
    m_SolverIterationCount = 6;
    ClearTriggerPairs();
}

void PhysicsManager::CleanupBeforeDestroy()
{
    m_InterpolatedBodies.Clear();
    for (PhysicsList<Rigidbody>& list : m_DepthLists)
        list.Clear();
    m_PendingErrors.Clear();
    if (gScene != nullptr && gScene->getSimulationEventCallback() == this)
        gScene->setSimulationEventCallback(nullptr);
    Super::CleanupBeforeDestroy();
}

bool PhysicsManager::GetIgnoreLayerCollision(int a, int b) const
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    if (size_t(a) >= m_LayerCollisionMatrix.size())
        return false;
    return (m_LayerCollisionMatrix[size_t(a)] & (1u << b)) == 0;
}

void PhysicsManager::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kLayerCount - 1));
        return;
    }
    PadLayerMatrix(m_LayerCollisionMatrix);
    auto set = [&](int row, int bit) {
        if (ignore)
            m_LayerCollisionMatrix[size_t(row)] &= ~(1u << bit);
        else
            m_LayerCollisionMatrix[size_t(row)] |= 1u << bit;
    };
    set(a, b);
    set(b, a);
}

bool PhysicsManager::IsColliderPairIgnored(const physx::PxFilterData& a, const physx::PxFilterData& b)
{
    const Collider* first = reinterpret_cast<const Collider*>((uint64_t(a.word3) << 32) | a.word1);
    const Collider* second = reinterpret_cast<const Collider*>((uint64_t(b.word3) << 32) | b.word1);
    if (first == nullptr || second == nullptr)
        return false;
    return first->IsIgnoring(*second);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    m_CachedDefaultMaterial = PPtr<PhysicMaterial>::Deref(m_DefaultMaterial.GetInstanceID());
    if (m_CachedDefaultMaterial != nullptr)
    {
        m_CachedDefaultMaterial->ApplyToDefaultPxMaterial();
        return;
    }
    if (physx::PxMaterial* material = GetDefaultPxMaterial())
    {
        material->setDynamicFriction(0.6f);
        material->setStaticFriction(0.6f);
        material->setRestitution(0.0f);
    }
}

void PhysicsManager::SetRigidbodyDepth(int depth, PhysicsListNode<Rigidbody>& node)
{
    if (depth >= kMaxDepth - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kMaxDepth - 1;
    }
    if (depth < 0)
        depth = 0;
    if (m_DepthLists[depth].Contains(node))
        return;
    m_DepthLists[depth].PushBack(node);
}

void PhysicsManager::SetCollidersHandleTransformChanged(bool on)
{
    MessageHandler* handler = GetMessageHandlerTablesPtr();
    if (handler != nullptr && kOnTransformChanged.messageIndex >= 0)
        for (int classID : m_ColliderClassIDs)
            handler->SetHandlerEnabled(classID, kOnTransformChanged.messageIndex, on);
    m_ColliderTransformInterest = on;
}

void RegisterPhysicsManagerClass()
{
    SetClassImplementation(ClassID_PhysicsManager, &PhysicsManager::ProduceInstance, int(sizeof(PhysicsManager)),
                           &InitializePhysics, nullptr, &CleanupPhysics);
}
