// What the module hands the physics kit, read back from the kit: the scene, cooking and material
// settings, the shapes' flags, filter words and poses, mass properties, forces, and the filter
// shader's answers.

#include <gtest/gtest.h>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/PhysXServices.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

using namespace physx;

namespace PhysicsReadBackTesting
{
std::vector<std::string> CallsSince(size_t start)
{
    const std::vector<std::string>& log = GetPxScene()->getCallLog();
    return std::vector<std::string>(log.begin() + long(start), log.end());
}

template<class T>
std::vector<std::string> CallsOf(const std::vector<std::string>& calls, const T& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}
} // namespace PhysicsReadBackTesting
using namespace PhysicsReadBackTesting;

TEST(PhysicsReadBack, TheSceneCookingAndDefaultMaterialCarryTheModulesSettings)
{
    StartPhysicsTestEngine();
    ASSERT_NE(GetPxScene(), nullptr);
    const PxSceneDesc& desc = GetPxScene()->getDesc();
    EXPECT_EQ(desc.flags, PxU32(PxSceneFlag::eENABLE_CCD));
    EXPECT_EQ(desc.filterShader, &PhysicsFilterShader);
    EXPECT_EQ(desc.cpuDispatcher, &GetPhysxJobDispatcher());
    EXPECT_EQ(desc.simulationEventCallback, static_cast<PxSimulationEventCallback*>(&GetPhysicsManager()));
    EXPECT_FLOAT_EQ(desc.meshContactMargin, 0.01f);
    EXPECT_FLOAT_EQ(desc.contactCorrelationDistance, 0.025f);
    EXPECT_FLOAT_EQ(desc.frictionOffsetThreshold, 0.04f);
    EXPECT_FLOAT_EQ(desc.bounceThresholdVelocity, 2.0f) << "the manager's bounce threshold";
    EXPECT_EQ(desc.gravity, PxVec3(0, -9.81f, 0));
    EXPECT_EQ(desc.solverBatchSize, 128u);
    EXPECT_EQ(desc.maxNbContactDataBlocks, 65536u);
    EXPECT_EQ(desc.contactReportStreamBufferSize, 8192u);
    EXPECT_EQ(desc.ccdMaxPasses, 1u);
    EXPECT_FLOAT_EQ(desc.wakeCounterResetValue, 0.4f);
    EXPECT_EQ(desc.staticStructure, PxPruningStructure::eDYNAMIC_AABB_TREE);

    const PxCookingParams& cooking = GetPxCooking()->getParams();
    EXPECT_EQ(cooking.targetPlatform, PxPlatform::eARM);
    EXPECT_FLOAT_EQ(cooking.skinWidth, 0.025f);
    EXPECT_FLOAT_EQ(cooking.areaTestEpsilon, 0.06f);
    EXPECT_FALSE(cooking.suppressTriangleMeshRemapTable);
    EXPECT_FLOAT_EQ(cooking.meshSizePerformanceTradeOff, 0.55f);

    // Without a default material asset, material 0 has the manager's own values.
    PxMaterial* zero = GetDefaultPxMaterial();
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getIndex(), 0);
    EXPECT_FLOAT_EQ(zero->getDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(zero->getStaticFriction(), 0.6f);
    EXPECT_FLOAT_EQ(zero->getRestitution(), 0.0f);

    // A default material asset copies itself onto material 0, also when it changes later.
    PhysicMaterial* asset = static_cast<PhysicMaterial*>(ProduceObject(ClassID_PhysicMaterial, 0, kMemBaseObject, kCreateObjectDefault));
    asset->ResetToDefaults();
    asset->SetBounciness(1.5f);
    asset->SetDynamicFriction(0.25f);
    asset->SetFrictionCombine(PxCombineMode::eMAX);
    asset->PostLoad(kPostLoadInactive);
    EXPECT_FLOAT_EQ(asset->GetPxMaterial()->getRestitution(), 1.0f) << "clamped for the kit";
    EXPECT_FLOAT_EQ(asset->GetBounciness(), 1.5f) << "kept as stored";
    GetPhysicsManager().SetDefaultMaterialInstanceID(asset->GetInstanceID());
    GetPhysicsManager().ApplyDefaultMaterial();
    EXPECT_FLOAT_EQ(zero->getDynamicFriction(), 0.25f);
    EXPECT_EQ(zero->getFrictionCombineMode(), PxCombineMode::eMAX);
    asset->SetDynamicFriction(0.75f);
    asset->SetBounciness(-0.2f);
    asset->PostLoad(kPostLoadInactive);
    EXPECT_FLOAT_EQ(zero->getDynamicFriction(), 0.75f);
    EXPECT_FLOAT_EQ(zero->getRestitution(), 0.0f);
    // Stored modes outside the kit's list reach it unchanged and are refused there.
    for (int mode : {-16777161, 4})
    {
        asset->SetFrictionCombine(mode);
        asset->PostLoad(kPostLoadInactive);
        EXPECT_EQ(zero->getFrictionCombineMode(), PxCombineMode::eMAX) << mode;
        EXPECT_EQ(asset->GetFrictionCombine(), mode) << "kept as stored";
    }
    GetPhysicsManager().SetDefaultMaterialInstanceID(0);
    GetPhysicsManager().ApplyDefaultMaterial();
    DestroyObjectChecked(asset);
}

TEST(PhysicsReadBack, ShapeFlagsAndFilterWordsFollowTheColliderAndItsBody)
{
    struct Case
    {
        const char* name;
        bool body;
        bool trigger;
        int collisionDetection;
        bool detectCollisions;
        uint32_t supported;
        uint8_t flags;
        uint32_t word0Reports;
        uint32_t word2;
    };
    const Case cases[] = {
        {"static", false, false, 0, true, 0, 11, 0, 1},
        {"static trigger", false, true, 0, true, 0, 14, 0, 1},
        {"body", true, false, 0, true, 0, 11, 0, 2},
        {"continuous", true, false, 1, true, 0, 11, 0, 6},
        {"continuous dynamic", true, false, 2, true, 0, 11, 0, 14},
        {"no collisions", true, false, 0, false, 0, 11, 0, 0x12},
        {"enter script", false, false, 0, true, 0x2, 11, 0x21400, 1},
        {"stay script", true, false, 0, true, 0x1, 11, 0x21C00, 2},
    };
    for (const Case& c : cases)
    {
        Zorvo::GameObject& go = MakePhysicsObject(c.name, {ClassID_BoxCollider});
        go.SetLayer(7);
        if (c.supported != 0)
            AddRecorder(go, c.supported);
        if (c.body)
        {
            Rigidbody& body = *static_cast<Rigidbody*>(AddComponent(go, ClassID_Rigidbody));
            body.SetCollisionDetectionMode(c.collisionDetection);
            body.SetDetectCollisions(c.detectCollisions);
        }
        BoxCollider& box = ComponentOf<BoxCollider>(go);
        box.SetIsTrigger(c.trigger);
        PxShape* shape = box.GetShape();
        ASSERT_NE(shape, nullptr) << c.name;
        EXPECT_EQ(shape->getFlags(), c.flags) << c.name;
        const PxFilterData simulation = shape->getSimulationFilterData();
        const PxFilterData query = shape->getQueryFilterData();
        const uint64_t address = reinterpret_cast<uint64_t>(&box);
        EXPECT_EQ(simulation.word0, 7u | c.word0Reports) << c.name;
        EXPECT_EQ(simulation.word1, uint32_t(address)) << c.name;
        EXPECT_EQ(simulation.word2, c.word2) << c.name;
        EXPECT_EQ(simulation.word3, uint32_t(address >> 32)) << c.name;
        EXPECT_EQ(query.word0 & 0xFF, 7u) << c.name;
        EXPECT_EQ(query.word2, 0u) << c.name;
        EXPECT_FLOAT_EQ(shape->getContactOffset(), 0.01f) << c.name;
        EXPECT_EQ(shape->getRestOffset(), 0.0f) << c.name;
        // A new layer reaches both words.
        go.SetLayer(9);
        EXPECT_EQ(shape->getSimulationFilterData().word0 & 0xFF, 9u) << c.name;
        EXPECT_EQ(shape->getQueryFilterData().word0 & 0xFF, 9u) << c.name;
        DestroyPhysicsObject(go);
    }
}

TEST(PhysicsReadBack, LocalPosesMassAndInertiaComeFromTheColliders)
{
    Zorvo::GameObject& go = MakePhysicsObject("Body", {ClassID_Rigidbody, ClassID_CapsuleCollider}, Vector3f(3, 4, 5));
    Rigidbody& body = ComponentOf<Rigidbody>(go);
    body.SetMass(2.0f);
    CapsuleCollider& capsule = ComponentOf<CapsuleCollider>(go);
    // The capsule lies along y: the kit's x axis turned by -90 degrees about z.
    const PxTransform pose = capsule.GetShape()->getLocalPose();
    EXPECT_NEAR(pose.q.z, -0.70710677f, 1e-6f);
    EXPECT_NEAR(pose.q.w, 0.70710677f, 1e-6f);
    EXPECT_EQ(pose.p, PxVec3(0));
    PxCapsuleGeometry geometry;
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(geometry));
    EXPECT_FLOAT_EQ(geometry.radius, 0.5f);
    EXPECT_FLOAT_EQ(geometry.halfHeight, 0.000005f);
    capsule.SetCenter(Vector3f(0, 1, 0));
    EXPECT_NEAR(capsule.GetShape()->getLocalPose().p.y, 1.0f, 1e-6f);
    EXPECT_NEAR(body.GetCenterOfMass().y, 1.0f, 1e-5f) << "the centre of mass follows the centre";
    EXPECT_FLOAT_EQ(body.GetActor()->getMass(), 2.0f);
    // A unit box alone on a body of mass 2: inertia 2 / 12 x (1 + 1) about each axis.
    Zorvo::GameObject& boxObject = MakePhysicsObject("BoxBody", {ClassID_Rigidbody, ClassID_BoxCollider});
    Rigidbody& boxBody = ComponentOf<Rigidbody>(boxObject);
    boxBody.SetMass(2.0f);
    const Vector3f inertia = boxBody.GetInertiaTensor();
    EXPECT_NEAR(inertia.x, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(inertia.y, 1.0f / 3.0f, 1e-5f);
    // Only triggers: the mass at the body origin with unit inertia.
    ComponentOf<BoxCollider>(boxObject).SetIsTrigger(true);
    EXPECT_EQ(boxBody.GetInertiaTensor(), Vector3f(1, 1, 1));
    EXPECT_EQ(boxBody.GetCenterOfMass(), Vector3f(0, 0, 0));
    // Masses are clamped; a mass that is not a number is the smallest.
    boxBody.SetMass(0.0f);
    EXPECT_FLOAT_EQ(boxBody.GetMassSetting(), 1e-7f);
    boxBody.SetMass(-3.0f);
    EXPECT_FLOAT_EQ(boxBody.GetMassSetting(), 1e-7f);
    boxBody.SetMass(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(boxBody.GetMassSetting(), 1e-7f);
    boxBody.SetMass(5e9f);
    EXPECT_FLOAT_EQ(boxBody.GetMassSetting(), 1e9f);
    // Explicit inertia stops the automatic properties; a non-positive one is refused.
    LogCapture log;
    boxBody.SetInertiaTensor(Vector3f(1, 0, 1));
    EXPECT_EQ(log.Count("Inertia tensor must be larger then zero in all coordinates."), 1);
    EXPECT_FALSE(boxBody.GetAutomaticMassProperties());
    DestroyPhysicsObject(boxObject);
    DestroyPhysicsObject(go);
}

TEST(PhysicsReadBack, ForceModesReachTheKitConverted)
{
    Zorvo::GameObject& go = MakePhysicsObject("Pushed", {ClassID_Rigidbody}, Vector3f(0, 200, 0));
    Rigidbody& body = ComponentOf<Rigidbody>(go);
    body.SetMass(2.0f);
    GetPxScene()->setCallLogEnabled(true);
    const struct
    {
        int mode;
        const char* force;
    } forces[] = {
        {kForceModeForce, "addForce(1,2,3; mode=0; wake=1)"},
        {kForceModeImpulse, "addForce(1,2,3; mode=1; wake=1)"},
        {kForceModeVelocityChange, "addForce(2,4,6; mode=1; wake=1)"},
        {kForceModeAcceleration, "addForce(2,4,6; mode=0; wake=1)"},
        {3, "addForce(1,2,3; mode=0; wake=1)"},
    };
    for (const auto& f : forces)
    {
        const size_t start = GetPxScene()->getCallLog().size();
        body.AddForce(Vector3f(1, 2, 3), f.mode);
        EXPECT_EQ(CallsOf(CallsSince(start), "addForce"), std::vector<std::string>{f.force}) << f.mode;
    }
    const struct
    {
        int mode;
        const char* torque;
    } torques[] = {
        {kForceModeVelocityChange, "addTorque(1,2,3; mode=2; wake=1)"},
        {kForceModeAcceleration, "addTorque(1,2,3; mode=3; wake=1)"},
    };
    for (const auto& t : torques)
    {
        const size_t start = GetPxScene()->getCallLog().size();
        body.AddTorque(Vector3f(1, 2, 3), t.mode);
        EXPECT_EQ(CallsOf(CallsSince(start), "addTorque"), std::vector<std::string>{t.torque}) << t.mode;
    }
    // Zero vectors and kinematic bodies: nothing reaches the kit.
    const size_t start = GetPxScene()->getCallLog().size();
    body.AddForce(Vector3f(0, 0, 0), kForceModeForce);
    body.SetIsKinematic(true);
    body.AddForce(Vector3f(1, 0, 0), kForceModeForce);
    EXPECT_TRUE(CallsOf(CallsSince(start), "addForce").empty());
    GetPxScene()->setCallLogEnabled(false);
    DestroyPhysicsObject(go);
}

TEST(PhysicsReadBack, TheFilterShaderAnswersByLayersReportsTriggersAndContinuousBits)
{
    GetPhysicsManager().IgnoreLayerCollision(3, 5, true);
    struct Case
    {
        const char* name;
        PxFilterObjectAttributes a0, a1;
        PxFilterData d0, d1;
        PxFilterFlags flags;
        PxPairFlags pairFlags;
    };
    const PxU32 trigger = PxFilterObjectFlag::eTRIGGER;
    const Case cases[] = {
        {"plain", 0, 1, {0, 0, 1, 0}, {0, 0, 2, 0}, PxFilterFlag::eDEFAULT, 1025},
        {"reports", 0, 1, {0x21400, 0, 1, 0}, {0, 0, 2, 0}, PxFilterFlag::eDEFAULT, 1025 | 0x214},
        {"stay reports", 0, 1, {0, 0, 1, 0}, {0x21C00, 0, 2, 0}, PxFilterFlag::eDEFAULT, 1025 | 0x21C},
        {"trigger", trigger, 1, {0x21400, 0, 1, 0}, {0, 0, 2, 0}, PxFilterFlag::eDEFAULT, 20 | 0x214},
        {"ignored layers", 0, 1, {3, 0, 1, 0}, {5, 0, 2, 0}, PxFilterFlag::eSUPPRESS, 0},
        {"ignored the other way", 0, 1, {5, 0, 1, 0}, {3, 0, 2, 0}, PxFilterFlag::eSUPPRESS, 0},
        {"same layer", 0, 1, {3, 0, 1, 0}, {3, 0, 2, 0}, PxFilterFlag::eDEFAULT, 1025},
        {"excluded", 0, 1, {0, 0, 1, 0}, {0, 0, 0x12, 0}, PxFilterFlag::eSUPPRESS, 0},
        {"continuous against static", 0, 1, {0, 0, 1, 0}, {0, 0, 6, 0}, PxFilterFlag::eDEFAULT, 1025 | 2049},
        {"continuous dynamic against dynamic", 1, 1, {0, 0, 2, 0}, {0, 0, 14, 0}, PxFilterFlag::eDEFAULT, 1025 | 2049},
        {"continuous against dynamic", 1, 1, {0, 0, 2, 0}, {0, 0, 6, 0}, PxFilterFlag::eDEFAULT, 1025},
    };
    for (const Case& c : cases)
    {
        PxPairFlags pairFlags = 0;
        EXPECT_EQ(PhysicsFilterShader(c.a0, c.d0, c.a1, c.d1, pairFlags, nullptr, 0), c.flags) << c.name;
        if (c.flags == PxFilterFlag::eDEFAULT)
        {
            EXPECT_EQ(pairFlags, c.pairFlags) << c.name;
        }
    }
    GetPhysicsManager().IgnoreLayerCollision(3, 5, false);
    EXPECT_FALSE(GetPhysicsManager().GetIgnoreLayerCollision(3, 5));
    LogCapture log;
    EXPECT_FALSE(GetPhysicsManager().GetIgnoreLayerCollision(32, 1));
    EXPECT_EQ(log.Count("layer numbers must be between 0 and 31"), 1);
}

TEST(PhysicsReadBack, TheKitsReportsReachTheLogByCode)
{
    StartPhysicsTestEngine();
    LogCapture log;
    GetPhysXErrorStream().reportError(PxErrorCode::eDEBUG_WARNING, "warning", "kit.cpp", 3);
    GetPhysXErrorStream().reportError(PxErrorCode::ePERF_WARNING, "slow", "kit.cpp", 4);
    EXPECT_EQ(log.Entries().size(), 0u);
    GetPhysXErrorStream().reportError(PxErrorCode::eDEBUG_INFO, "info", "kit.cpp", 5);
    GetPhysXErrorStream().reportError(PxErrorCode::eINVALID_OPERATION, "refused", "kit.cpp", 6);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "info");
    EXPECT_EQ(log.Entries()[0].mode, kModeLog);
    EXPECT_EQ(log.Entries()[1].message, "refused");
    EXPECT_EQ(log.Entries()[1].mode, kModeError);
    EXPECT_EQ(log.Entries()[1].file, "kit.cpp");
    EXPECT_EQ(log.Entries()[1].line, 6);
}

TEST(PhysicsReadBack, SettingsRefuseABadContactOffsetAndAnEmptyUnloadKeepsAPopulatedScene)
{
    StartPhysicsTestEngine();
    PhysicsManager& manager = GetPhysicsManager();
    LogCapture log;
    manager.SetDefaultContactOffset(0.0f);
    EXPECT_EQ(log.Count("The default contact offset must be greater than zero"), 1);
    EXPECT_FLOAT_EQ(manager.GetDefaultContactOffset(), 0.01f);
    Zorvo::GameObject& wall = MakePhysicsObject("Wall", {ClassID_BoxCollider});
    PxScene* scene = GetPxScene();
    ResetPhysicsSceneIfEmpty();
    EXPECT_EQ(GetPxScene(), scene) << "static actors remain: the scene stays";
    DestroyPhysicsObject(wall);
}
