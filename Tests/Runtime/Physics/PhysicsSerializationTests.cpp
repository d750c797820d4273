// The stored forms of the physics classes: type trees with their versions, both byte orders, data of
// older versions and renamed fields, and the repairs made on loading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Tools/SampleData/Physics3DRecords.h"
#include "Tools/SampleData/PhysicsRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tests/Support/Serialization/ByteOrderRoundTrip.h"
#include "Tests/Support/Serialization/OldLayout.h"

namespace PhysicsSerializationTesting
{
template<class T>
T* Make(int classID)
{
    StartPhysicsTestEngine();
    return TestLayouts::MadeWithDefaults<T>(classID);
}

using TestLayouts::Fields;
using TestLayouts::RoundTrip;
using TestLayouts::SwapStored;

using TestLayouts::OldLayout;
} // namespace PhysicsSerializationTesting

using namespace PhysicsSerializationTesting;

TEST(PhysicsSerialization, TypeTreesPinTheFieldsAndVersions)
{
    struct Case
    {
        int classID;
        int version;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {ClassID_PhysicsManager, 2,
         {"m_Gravity Vector3f 0x800", "m_DefaultMaterial PPtr<PhysicMaterial> 0x800", "m_BounceThreshold float 0x800",
          "m_SleepThreshold float 0", "m_DefaultContactOffset float 0", "m_SolverIterationCount int 0",
          "m_QueriesHitTriggers bool 0", "m_EnableAdaptiveForce bool 0", "m_LayerCollisionMatrix vector 0x1"}},
        {ClassID_PhysicMaterial, 1,
         {"m_Name string 0x8001", "dynamicFriction float 0x800", "staticFriction float 0x800", "bounciness float 0x800",
          "frictionCombine int 0", "bounceCombine int 0"}},
        {ClassID_Rigidbody, 2,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Mass float 0x800", "m_Drag float 0x800", "m_AngularDrag float 0x800",
          "m_UseGravity bool 0x800", "m_IsKinematic bool 0", "m_Interpolate UInt8 0", "m_Constraints int 0x400001",
          "m_CollisionDetection int 0"}},
        {ClassID_BoxCollider, 2,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Material PPtr<PhysicMaterial> 0x800", "m_IsTrigger bool 0x800",
          "m_Enabled bool 0x101", "m_Size Vector3f 0x200800", "m_Center Vector3f 0x200000"}},
        {ClassID_SphereCollider, 2,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Material PPtr<PhysicMaterial> 0x800", "m_IsTrigger bool 0x800",
          "m_Enabled bool 0x101", "m_Radius float 0x800", "m_Center Vector3f 0x200000"}},
        {ClassID_CapsuleCollider, 1,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Material PPtr<PhysicMaterial> 0x800", "m_IsTrigger bool 0x800",
          "m_Enabled bool 0x101", "m_Radius float 0x800", "m_Height float 0x800", "m_Direction int 0",
          "m_Center Vector3f 0x200000"}},
        {ClassID_MeshCollider, 2,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Material PPtr<PhysicMaterial> 0x800", "m_IsTrigger bool 0x800",
          "m_Enabled bool 0x101", "m_Convex bool 0", "m_Mesh PPtr<Mesh> 0"}},
        {ClassID_ConstantForce, 1,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", "m_Force Vector3f 0", "m_RelativeForce Vector3f 0",
          "m_Torque Vector3f 0", "m_RelativeTorque Vector3f 0"}},
    };
    for (const Case& c : cases)
    {
        Object* object = Make<Object>(c.classID);
        int version = 0;
        const std::vector<std::string> fields = Fields(*object, version);
        EXPECT_EQ(version, c.version) << c.classID;
        EXPECT_EQ(fields, c.fields) << c.classID;
        DestroyObjectChecked(object);
    }
}

TEST(PhysicsSerialization, BothByteOrdersRoundTrip)
{
    Rigidbody* source = Make<Rigidbody>(ClassID_Rigidbody);
    source->SetMass(2.5f);
    source->SetDrag(0.25f);
    source->SetConstraints(kFreezePositionY | kFreezeRotation);
    source->SetCollisionDetectionMode(2);
    source->SetInterpolation(kExtrapolate);
    BoxCollider* box = Make<BoxCollider>(ClassID_BoxCollider);
    box->SetSize(Vector3f(1, 2, 3));
    box->SetCenter(Vector3f(-1, 0.5f, 4));
    box->SetIsTrigger(true);
    PhysicMaterial* material = Make<PhysicMaterial>(ClassID_PhysicMaterial);
    material->SetBounciness(0.75f);
    material->SetBounceCombine(3);
    for (int swapped = 0; swapped < 2; ++swapped)
    {
        Rigidbody* body = Make<Rigidbody>(ClassID_Rigidbody);
        BoxCollider* target = Make<BoxCollider>(ClassID_BoxCollider);
        PhysicMaterial* targetMaterial = Make<PhysicMaterial>(ClassID_PhysicMaterial);
        if (swapped)
        {
            RoundTrip(true, *source, *body);
            RoundTrip(true, *box, *target);
            RoundTrip(true, *material, *targetMaterial);
        }
        else
        {
            RoundTrip(false, *source, *body);
            RoundTrip(false, *box, *target);
            RoundTrip(false, *material, *targetMaterial);
        }
        EXPECT_EQ(body->GetMassSetting(), 2.5f) << swapped;
        EXPECT_EQ(body->GetDrag(), 0.25f) << swapped;
        EXPECT_EQ(body->GetConstraints(), kFreezePositionY | kFreezeRotation) << swapped;
        EXPECT_EQ(body->GetCollisionDetectionMode(), 2) << swapped;
        EXPECT_EQ(body->GetInterpolation(), kExtrapolate) << swapped;
        EXPECT_EQ(target->GetSize(), Vector3f(1, 2, 3)) << swapped;
        EXPECT_EQ(target->GetCenter(), Vector3f(-1, 0.5f, 4)) << swapped;
        EXPECT_TRUE(target->GetIsTrigger()) << swapped;
        EXPECT_EQ(targetMaterial->GetBounciness(), 0.75f) << swapped;
        EXPECT_EQ(targetMaterial->GetBounceCombine(), 3) << swapped;
        DestroyObjectChecked(body);
        DestroyObjectChecked(target);
        DestroyObjectChecked(targetMaterial);
    }
    DestroyObjectChecked(source);
    DestroyObjectChecked(box);
    DestroyObjectChecked(material);
}

TEST(PhysicsSerialization, StoredBoolBytesOtherThanZeroAndOneReadAsTrue)
{
    // The collider's trigger and enabled flags stored as 0x3F and 0x00: plainly, swapped and tolerantly.
    BoxCollider* source = Make<BoxCollider>(ClassID_BoxCollider);
    dynamic_array<uint8_t> bytes = WriteFields(*source);
    const size_t triggerAt = 12 + 12; // after the two references
    ASSERT_GT(bytes.size(), triggerAt + 1);
    bytes[triggerAt] = 0x3F;
    bytes[triggerAt + 1] = 0x00;
    for (int swapped = 0; swapped < 2; ++swapped)
    {
        BoxCollider* target = Make<BoxCollider>(ClassID_BoxCollider);
        if (swapped)
        {
            dynamic_array<uint8_t> other = bytes;
            TypeTree tree;
            TypeTreeBuildTransfer build(tree, 0);
            source->VirtualTransferTypeTree(build);
            ASSERT_EQ(SwapStored(tree.Root(), other.data(), 0), other.size());
            ReadFields<SwappedReadTransfer>(*target, other, kSwapEndianess);
        }
        else
            ReadFields<ReadTransfer>(*target, bytes);
        EXPECT_EQ(int(target->GetIsTrigger()), 1) << swapped;
        EXPECT_EQ(int(target->GetEnabled()), 0) << swapped;
        DestroyObjectChecked(target);
    }
    auto storedFlag = [](auto& t) {
        uint8_t flag = 0x3F;
        t.Transfer(flag, "m_IsTrigger");
    };
    OldLayout<decltype(storedFlag)> stored{"BoxCollider", 2, storedFlag};
    StoredFields fields = StoreFields(stored);
    // Stored under the bool type, as a data file would carry it.
    for (TypeTreeNode& node : fields.tree.Nodes())
        if (std::strcmp(fields.tree.GetString(node.m_NameStrOffset), "m_IsTrigger") == 0)
            node.m_TypeStrOffset = fields.tree.StoreString("bool");
    BoxCollider* tolerant = Make<BoxCollider>(ClassID_BoxCollider);
    ReadFieldsTolerant(*tolerant, fields);
    EXPECT_EQ(int(tolerant->GetIsTrigger()), 1);
    DestroyObjectChecked(tolerant);
    DestroyObjectChecked(source);
}

TEST(PhysicsSerialization, OlderVersionsAndRenamedFieldsAreRead)
{
    // The manager of version 1: the trigger setting under its old name, the bounce threshold misspelt,
    // a solver count out of range and a short layer matrix.
    auto managerFields = [](auto& t) {
        bool hits = false;
        float bounce = 3.5f;
        int iterations = 250;
        std::vector<uint32_t> matrix(10, 0x0Fu);
        t.Transfer(bounce, "m_BounceTreshold");
        t.Transfer(iterations, "m_SolverIterationCount");
        t.Transfer(hits, "m_RaycastsHitTriggers");
        t.Align();
        t.Transfer(matrix, "m_LayerCollisionMatrix", 1);
    };
    OldLayout<decltype(managerFields)> oldManager{"PhysicsManager", 1, managerFields};
    PhysicsManager* manager = Make<PhysicsManager>(ClassID_PhysicsManager);
    ReadFieldsTolerant(*manager, StoreFields(oldManager));
    EXPECT_FALSE(manager->GetQueriesHitTriggers());
    EXPECT_EQ(manager->GetBounceThreshold(), 3.5f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 100);
    ASSERT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[9], 0x0Fu);
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[10], 0xFFFFFFFFu) << "missing rows collide with everything";
    auto fewIterations = [](auto& t) {
        int iterations = -4;
        t.Transfer(iterations, "m_SolverIterationCount");
    };
    OldLayout<decltype(fewIterations)> low{"PhysicsManager", 2, fewIterations};
    ReadFieldsTolerant(*manager, StoreFields(low));
    EXPECT_EQ(manager->GetSolverIterationCount(), 1);
    DestroyObjectChecked(manager);

    auto materialFields = [](auto& t) {
        float bounciness = 0.4f;
        t.Transfer(bounciness, "bouncyness");
    };
    OldLayout<decltype(materialFields)> oldMaterial{"PhysicMaterial", 1, materialFields};
    PhysicMaterial* material = Make<PhysicMaterial>(ClassID_PhysicMaterial);
    ReadFieldsTolerant(*material, StoreFields(oldMaterial));
    EXPECT_FLOAT_EQ(material->GetBounciness(), 0.4f);
    DestroyObjectChecked(material);

    auto boxFields = [](auto& t) {
        Vector3f extents(0.5f, 1, 2);
        t.Transfer(extents, "m_Extents");
    };
    OldLayout<decltype(boxFields)> oldBox{"BoxCollider", 1, boxFields};
    BoxCollider* box = Make<BoxCollider>(ClassID_BoxCollider);
    ReadFieldsTolerant(*box, StoreFields(oldBox));
    EXPECT_EQ(box->GetSize(), Vector3f(1, 2, 4));
    DestroyObjectChecked(box);

    auto bodyFields = [](auto& t) {
        bool freeze = true;
        t.Transfer(freeze, "m_FreezeRotation");
    };
    OldLayout<decltype(bodyFields)> oldBody{"Rigidbody", 1, bodyFields};
    Rigidbody* body = Make<Rigidbody>(ClassID_Rigidbody);
    ReadFieldsTolerant(*body, StoreFields(oldBody));
    EXPECT_EQ(body->GetConstraints(), kFreezeRotation);
    DestroyObjectChecked(body);
}

TEST(PhysicsSerialization, LoadedValuesAreRepaired)
{
    Rigidbody* body = Make<Rigidbody>(ClassID_Rigidbody);
    auto nanMass = [](auto& t) {
        float mass = std::numeric_limits<float>::quiet_NaN();
        float drag = -1;
        int detection = 9;
        t.Transfer(mass, "m_Mass");
        t.Transfer(drag, "m_Drag");
        t.Transfer(detection, "m_CollisionDetection");
    };
    OldLayout<decltype(nanMass)> stored{"Rigidbody", 2, nanMass};
    ReadFieldsTolerant(*body, StoreFields(stored));
    body->CheckConsistency();
    EXPECT_FLOAT_EQ(body->GetMassSetting(), 1e-7f);
    EXPECT_EQ(body->GetDrag(), 0.0f);
    EXPECT_EQ(body->GetCollisionDetectionMode(), 0);
    DestroyObjectChecked(body);

    CapsuleCollider* capsule = Make<CapsuleCollider>(ClassID_CapsuleCollider);
    auto direction = [](auto& t) {
        int d = 7;
        t.Transfer(d, "m_Direction");
    };
    OldLayout<decltype(direction)> storedCapsule{"CapsuleCollider", 1, direction};
    ReadFieldsTolerant(*capsule, StoreFields(storedCapsule));
    capsule->CheckConsistency();
    EXPECT_EQ(capsule->GetDirection(), 1);
    DestroyObjectChecked(capsule);
}

TEST(PhysicsSerialization, DataFilesInEitherByteOrderLoadTheStoredComponentsPlainly)
{
    // The stored records are written by the data tools independently of the classes: a layout that
    // matches reads plainly (no tolerant read), and a big-endian file is swapped while reading.
    SetPersistentIDConversion([](int, int64_t pathID) { return pathID != 0 ? int(1000 + pathID) : 0; },
                              [](int id, int& fileID, int64_t& pathID) {
                                  fileID = 0;
                                  pathID = id != 0 ? id - 1000 : 0;
                              });
    for (bool bigEndian : {false, true})
    {
        SceneRecords::RigidbodyRecord storedBody;
        storedBody.mass = 3.0f;
        storedBody.drag = 0.5f;
        storedBody.useGravity = false;
        storedBody.interpolate = 1;
        storedBody.constraints = kFreezePositionY | kFreezeRotationZ;
        storedBody.collisionDetection = 1;
        SceneRecords::BoxColliderRecord storedBox;
        storedBox.isTrigger = true;
        storedBox.size = {2, 3, 4};
        storedBox.center = {0, 1.5f, 0};
        SerializedFileWriter writer(15, bigEndian);
        writer.AddObject(1, int16_t(ClassID_Rigidbody), storedBody, ClassID_Rigidbody);
        writer.AddObject(2, int16_t(ClassID_BoxCollider), storedBox, ClassID_BoxCollider);
        std::vector<uint8_t> bytes = writer.Finish();
        SerializedDataFile* file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeRead(ZORVO_NEW(MemoryCacheReader, kMemFile)(bytes.data(), bytes.size()), nullptr, 0), 0);

        Rigidbody* body = Make<Rigidbody>(ClassID_Rigidbody);
        BoxCollider* box = Make<BoxCollider>(ClassID_BoxCollider);
        bool tolerant = true;
        EXPECT_NE(file->ReadObject(1, kObjectReadDefault, false, *body, tolerant), nullptr);
        EXPECT_FALSE(tolerant) << bigEndian;
        tolerant = true;
        EXPECT_NE(file->ReadObject(2, kObjectReadDefault, false, *box, tolerant), nullptr);
        EXPECT_FALSE(tolerant) << bigEndian;
        EXPECT_EQ(body->GetMassSetting(), 3.0f) << bigEndian;
        EXPECT_EQ(body->GetDrag(), 0.5f) << bigEndian;
        EXPECT_FALSE(body->GetUseGravity()) << bigEndian;
        EXPECT_EQ(body->GetInterpolation(), 1) << bigEndian;
        EXPECT_EQ(body->GetConstraints(), kFreezePositionY | kFreezeRotationZ) << bigEndian;
        EXPECT_EQ(body->GetCollisionDetectionMode(), 1) << bigEndian;
        EXPECT_TRUE(box->GetIsTrigger()) << bigEndian;
        EXPECT_EQ(box->GetSize(), Vector3f(2, 3, 4)) << bigEndian;
        EXPECT_EQ(box->GetCenter(), Vector3f(0, 1.5f, 0)) << bigEndian;
        DestroyObjectChecked(body);
        DestroyObjectChecked(box);
        file->Release();
    }
    SetPersistentIDConversion(nullptr, nullptr);
}

// The physics demo's records (hinge joint, character controller, wheel collider, cloth) have the
// classes' layouts: each reads plainly and gives back what was written.
TEST(PhysicsSerialization, TheDemoRecordsReadPlainly)
{
    SetPersistentIDConversion([](int, int64_t pathID) { return pathID != 0 ? int(1000 + pathID) : 0; },
                              [](int id, int& fileID, int64_t& pathID) {
                                  fileID = 0;
                                  pathID = id != 0 ? id - 1000 : 0;
                              });
    SceneRecords::HingeJointRecord hinge;
    hinge.axis = {0, 1, 0};
    hinge.useLimits = true;
    hinge.limits.max = 100.0f;
    hinge.connectedBody.pathID = 9;
    SceneRecords::CharacterControllerRecord controller;
    controller.stepOffset = 0.45f;
    controller.center = {0, 1, 0};
    SceneRecords::WheelColliderRecord wheel;
    wheel.radius = 0.35f;
    wheel.sidewaysFriction.stiffness = 2.0f;
    SceneRecords::ClothRecord cloth;
    cloth.coefficients.resize(3);
    cloth.coefficients[1].maxDistance = 0.0f;
    cloth.externalAcceleration = {1, 0, 0};
    cloth.sphereColliders.resize(1);
    cloth.sphereColliders[0].first.pathID = cloth.sphereColliders[0].second.pathID = 7;
    SerializedFileWriter writer(15, false);
    writer.AddObject(1, int16_t(ClassID_HingeJoint), hinge, ClassID_HingeJoint);
    writer.AddObject(2, int16_t(ClassID_CharacterController), controller, ClassID_CharacterController);
    writer.AddObject(3, int16_t(ClassID_WheelCollider), wheel, ClassID_WheelCollider);
    writer.AddObject(4, int16_t(ClassID_Cloth), cloth, ClassID_Cloth);
    std::vector<uint8_t> bytes = writer.Finish();
    SerializedDataFile* file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
    ASSERT_EQ(file->InitializeRead(ZORVO_NEW(MemoryCacheReader, kMemFile)(bytes.data(), bytes.size()), nullptr, 0), 0);
    auto read = [&](int64_t id, Object& object) {
        bool tolerant = true;
        EXPECT_NE(file->ReadObject(id, kObjectReadDefault, false, object, tolerant), nullptr) << id;
        EXPECT_FALSE(tolerant) << id;
    };
    auto* hingeJoint = Make<HingeJoint>(ClassID_HingeJoint);
    auto* characterController = Make<CharacterController>(ClassID_CharacterController);
    auto* wheelCollider = Make<WheelCollider>(ClassID_WheelCollider);
    auto* clothComponent = Make<Cloth>(ClassID_Cloth);
    read(1, *hingeJoint);
    read(2, *characterController);
    read(3, *wheelCollider);
    read(4, *clothComponent);
    EXPECT_EQ(hingeJoint->GetAxis(), Vector3f(0, 1, 0));
    EXPECT_EQ(hingeJoint->GetLimits().max, 100.0f);
    EXPECT_EQ(characterController->GetStepOffset(), 0.45f);
    EXPECT_EQ(characterController->GetCenter(), Vector3f(0, 1, 0));
    EXPECT_EQ(wheelCollider->GetRadius(), 0.35f);
    EXPECT_EQ(wheelCollider->GetSidewaysFriction().m_Stiffness, 2.0f);
    ASSERT_EQ(clothComponent->GetCoefficients().size(), 3u);
    EXPECT_EQ(clothComponent->GetCoefficients()[1].maxDistance, 0.0f);
    EXPECT_EQ(clothComponent->GetExternalAcceleration(), Vector3f(1, 0, 0));
    ASSERT_EQ(clothComponent->GetSphereColliders().size(), 1u);
    EXPECT_EQ(clothComponent->GetSphereColliders()[0].second.GetInstanceID(), 1007);
    for (Object* object : std::initializer_list<Object*>{hingeJoint, characterController, wheelCollider, clothComponent})
        DestroyObjectChecked(object);
    file->Release();
    SetPersistentIDConversion(nullptr, nullptr);
}

// ---- Joints ----------------------------------------------------------------------------------------

namespace PhysicsSerializationTesting
{
// Records as older data stored them, under the current type names.
struct OldJointLimits
{
    float min = -20, max = 40, minBounce = 0.3f, maxBounce = 0.5f;
    DECLARE_SERIALIZE_NO_PPTR(JointLimits)
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(min, "min");
        t.Transfer(max, "max");
        t.Transfer(minBounce, "minBounce");
        t.Transfer(maxBounce, "maxBounce");
    }
};

struct OldJointDrive
{
    int32_t mode = 1;
    float positionSpring = 30, positionDamper = 2, maximumForce = 5;
    DECLARE_SERIALIZE_NO_PPTR(JointDrive)
    template<class TF>
    void Transfer(TF& t)
    {
        t.SetVersion(1);
        t.Transfer(mode, "mode");
        t.Transfer(positionSpring, "positionSpring");
        t.Transfer(positionDamper, "positionDamper");
        t.Transfer(maximumForce, "maximumForce");
    }
};
} // namespace PhysicsSerializationTesting

TEST(PhysicsSerialization, JointTypeTreesPinTheFieldsAndVersions)
{
    const std::vector<std::string> head = {"m_GameObject PPtr<GameObject> 0x10041", "m_ConnectedBody PPtr<Rigidbody> 0x800"};
    const std::vector<std::string> anchors = {"m_Anchor Vector3f 0x200800", "m_Axis Vector3f 0x200800",
                                              "m_AutoConfigureConnectedAnchor bool 0x800", "m_ConnectedAnchor Vector3f 0x200800"};
    const std::vector<std::string> tail = {"m_BreakForce float 0", "m_BreakTorque float 0", "m_EnableCollision bool 0",
                                           "m_EnablePreprocessing bool 0"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case
    {
        int classID;
        int version;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {ClassID_HingeJoint, 1,
         join({head, anchors,
               {"m_UseSpring bool 0", "m_Spring JointSpring 0", "m_UseMotor bool 0", "m_Motor JointMotor 0", "m_UseLimits bool 0",
                "m_Limits JointLimits 0"},
               tail})},
        {ClassID_FixedJoint, 1, join({head, tail})},
        {ClassID_SpringJoint, 2,
         join({head,
               {"m_Anchor Vector3f 0x200800", "m_AutoConfigureConnectedAnchor bool 0x800", "m_ConnectedAnchor Vector3f 0x200800",
                "m_Spring float 0x800", "m_Damper float 0x800", "m_MinDistance float 0x800", "m_MaxDistance float 0x800",
                "m_Tolerance float 0x800"},
               tail})},
        {ClassID_CharacterJoint, 2,
         join({head, anchors,
               {"m_SwingAxis Vector3f 0x200000", "m_TwistLimitSpring SoftJointLimitSpring 0", "m_LowTwistLimit SoftJointLimit 0",
                "m_HighTwistLimit SoftJointLimit 0", "m_SwingLimitSpring SoftJointLimitSpring 0", "m_Swing1Limit SoftJointLimit 0",
                "m_Swing2Limit SoftJointLimit 0", "m_EnableProjection bool 0", "m_ProjectionDistance float 0",
                "m_ProjectionAngle float 0"},
               tail})},
        {ClassID_ConfigurableJoint, 2,
         join({head, anchors,
               {"m_SecondaryAxis Vector3f 0x200000", "m_XMotion int 0", "m_YMotion int 0", "m_ZMotion int 0",
                "m_AngularXMotion int 0", "m_AngularYMotion int 0", "m_AngularZMotion int 0",
                "m_LinearLimitSpring SoftJointLimitSpring 0", "m_LinearLimit SoftJointLimit 0",
                "m_AngularXLimitSpring SoftJointLimitSpring 0", "m_LowAngularXLimit SoftJointLimit 0",
                "m_HighAngularXLimit SoftJointLimit 0", "m_AngularYZLimitSpring SoftJointLimitSpring 0",
                "m_AngularYLimit SoftJointLimit 0", "m_AngularZLimit SoftJointLimit 0", "m_TargetPosition Vector3f 0x200000",
                "m_TargetVelocity Vector3f 0x200000", "m_XDrive JointDrive 0", "m_YDrive JointDrive 0", "m_ZDrive JointDrive 0",
                "m_TargetRotation Quaternionf 0", "m_TargetAngularVelocity Vector3f 0x200000", "m_RotationDriveMode int 0",
                "m_AngularXDrive JointDrive 0", "m_AngularYZDrive JointDrive 0", "m_SlerpDrive JointDrive 0",
                "m_ProjectionMode int 0", "m_ProjectionDistance float 0", "m_ProjectionAngle float 0",
                "m_ConfiguredInWorldSpace bool 0", "m_SwapBodies bool 0"},
               tail})},
    };
    for (const Case& c : cases)
    {
        Object* object = Make<Object>(c.classID);
        TestLayouts::ExpectFields(*object, c.fields, c.version);
        DestroyObjectChecked(object);
    }
    // Inside the records: the motor's free spin is an int shown as a bool; drives are version 2.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    ConfigurableJoint* joint = Make<ConfigurableJoint>(ClassID_ConfigurableJoint);
    joint->VirtualTransferTypeTree(build);
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
        if (std::string(i.Name()) == "m_XDrive")
        {
            EXPECT_EQ(i.GetNode().m_Version, 2);
            EXPECT_EQ(std::string(i.FirstChild().Name()), "mode");
            EXPECT_EQ(i.FirstChild().MetaFlags() & ~0x4000u, 0x800u);
        }
    DestroyObjectChecked(joint);
    TypeTree hingeTree;
    TypeTreeBuildTransfer hingeBuild(hingeTree, 0);
    HingeJoint* hinge = Make<HingeJoint>(ClassID_HingeJoint);
    hinge->VirtualTransferTypeTree(hingeBuild);
    for (TypeTreeIterator i = hingeTree.Root().FirstChild(); !i.IsNull(); i = i.Next())
        if (std::string(i.Name()) == "m_Motor")
        {
            const TypeTreeIterator freeSpin = i.FirstChild().Next().Next();
            EXPECT_EQ(std::string(freeSpin.Name()), "freeSpin");
            EXPECT_EQ(std::string(freeSpin.Type()), "int");
            EXPECT_EQ(freeSpin.MetaFlags() & ~0x4000u, 0x100u);
        }
    DestroyObjectChecked(hinge);
}

TEST(PhysicsSerialization, JointsRoundTripInBothByteOrders)
{
    ConfigurableJoint* source = Make<ConfigurableJoint>(ClassID_ConfigurableJoint);
    source->SetMotion(4, 1);
    source->m_AngularYLimit = SoftJointLimit{25, 0.5f, 2};
    source->m_Drives[ConfigurableJoint::kSlerpDrive] = JointDrive{3, 10, 1, 50};
    source->m_TargetRotation = Quaternionf(0, 0.6f, 0, 0.8f);
    source->m_SwapBodies = true;
    source->SetBreakForce(12);
    HingeJoint* hinge = Make<HingeJoint>(ClassID_HingeJoint);
    hinge->SetMotor(JointMotor{90, 4, 1});
    hinge->SetLimits(JointLimits{-10, 20, 0.1f, 0.3f, 1});
    hinge->SetUseLimits(true);
    for (int swapped = 0; swapped < 2; ++swapped)
    {
        ConfigurableJoint* target = Make<ConfigurableJoint>(ClassID_ConfigurableJoint);
        HingeJoint* hingeTarget = Make<HingeJoint>(ClassID_HingeJoint);
        if (swapped)
        {
            RoundTrip(true, *source, *target);
            RoundTrip(true, *hinge, *hingeTarget);
        }
        else
        {
            RoundTrip(false, *source, *target);
            RoundTrip(false, *hinge, *hingeTarget);
        }
        EXPECT_EQ(target->GetMotion(4), 1) << swapped;
        EXPECT_EQ(target->m_AngularYLimit.contactDistance, 2.0f) << swapped;
        EXPECT_EQ(target->m_Drives[ConfigurableJoint::kSlerpDrive].maximumForce, 50.0f) << swapped;
        EXPECT_EQ(target->m_TargetRotation.y, 0.6f) << swapped;
        EXPECT_TRUE(target->m_SwapBodies) << swapped;
        EXPECT_EQ(target->GetBreakForce(), 12.0f) << swapped;
        EXPECT_EQ(target->GetBreakTorque(), std::numeric_limits<float>::infinity()) << swapped;
        EXPECT_EQ(hingeTarget->GetMotor().freeSpin, 1) << swapped;
        EXPECT_EQ(hingeTarget->GetLimits().bounceMinVelocity, 0.3f) << swapped;
        EXPECT_TRUE(hingeTarget->GetUseLimits()) << swapped;
        DestroyObjectChecked(target);
        DestroyObjectChecked(hingeTarget);
    }
    DestroyObjectChecked(source);
    DestroyObjectChecked(hinge);
}

TEST(PhysicsSerialization, OldJointDataIsConverted)
{
    // Limits that kept a bounce per side.
    auto hingeFields = [](auto& t) {
        OldJointLimits limits;
        t.Transfer(limits, "m_Limits");
    };
    OldLayout<decltype(hingeFields)> oldHinge{"HingeJoint", 1, hingeFields};
    HingeJoint* hinge = Make<HingeJoint>(ClassID_HingeJoint);
    ReadFieldsTolerant(*hinge, StoreFields(oldHinge));
    EXPECT_EQ(hinge->GetLimits().bounciness, 0.5f);
    EXPECT_EQ(hinge->GetLimits().min, -20.0f);
    EXPECT_EQ(hinge->GetLimits().max, 40.0f);
    DestroyObjectChecked(hinge);

    // Version 1 character joints: springs inside each limit.
    auto characterFields = [](auto& t) {
        SoftJointLimit_Zorvo4 low{-30, 0.1f, 5, 1}, high{60, 0.2f, 8, 0.5f}, swing1{20, 0, 2, 3};
        t.Transfer(low, "m_LowTwistLimit");
        t.Transfer(high, "m_HighTwistLimit");
        t.Transfer(swing1, "m_Swing1Limit");
    };
    OldLayout<decltype(characterFields)> oldCharacter{"CharacterJoint", 1, characterFields};
    CharacterJoint* character = Make<CharacterJoint>(ClassID_CharacterJoint);
    ReadFieldsTolerant(*character, StoreFields(oldCharacter));
    EXPECT_EQ(character->GetTwistLimitSpring().spring, 8.0f);
    EXPECT_EQ(character->GetTwistLimitSpring().damper, 1.0f);
    EXPECT_EQ(character->GetLowTwistLimit().limit, -30.0f);
    EXPECT_EQ(character->GetHighTwistLimit().bounciness, 0.2f);
    EXPECT_EQ(character->GetSwingLimitSpring().damper, 3.0f);
    EXPECT_EQ(character->GetSwing2Limit().limit, 0.0f) << "a missing old record counts as 0";
    DestroyObjectChecked(character);

    // Version 1 configurable joints and drives.
    auto configurableFields = [](auto& t) {
        SoftJointLimit_Zorvo4 linear{2, 0.5f, 40, 4}, low{-10, 0, 1, 0}, high{10, 0, 3, 0};
        OldJointDrive drive, other;
        other.mode = 3;
        t.Transfer(linear, "m_LinearLimit");
        t.Transfer(low, "m_LowAngularXLimit");
        t.Transfer(high, "m_HighAngularXLimit");
        t.Transfer(drive, "m_XDrive");
        t.Transfer(other, "m_YDrive");
    };
    OldLayout<decltype(configurableFields)> oldConfigurable{"ConfigurableJoint", 1, configurableFields};
    ConfigurableJoint* configurable = Make<ConfigurableJoint>(ClassID_ConfigurableJoint);
    ReadFieldsTolerant(*configurable, StoreFields(oldConfigurable));
    EXPECT_EQ(configurable->m_LinearLimitSpring.spring, 40.0f);
    EXPECT_EQ(configurable->m_LinearLimit.limit, 2.0f);
    EXPECT_EQ(configurable->m_LinearLimit.contactDistance, 0.0f);
    EXPECT_EQ(configurable->m_AngularXLimitSpring.spring, 3.0f);
    EXPECT_EQ(configurable->m_Drives[ConfigurableJoint::kXDrive].maximumForce, std::numeric_limits<float>::max());
    EXPECT_EQ(configurable->m_Drives[ConfigurableJoint::kXDrive].positionSpring, 30.0f);
    EXPECT_EQ(configurable->m_Drives[ConfigurableJoint::kYDrive].maximumForce, 5.0f) << "only mode 1 is converted";
    DestroyObjectChecked(configurable);
}

TEST(PhysicsSerialization, CharacterControllerFieldsAndItsOldSlopeLimit)
{
    Object* object = Make<Object>(ClassID_CharacterController);
    int version = 0;
    EXPECT_EQ(Fields(*object, version),
              (std::vector<std::string>{"m_GameObject PPtr<GameObject> 0x10041", "m_Material PPtr<PhysicMaterial> 0x800",
                                        "m_IsTrigger bool 0x800", "m_Enabled bool 0x101", "m_Height float 0x800",
                                        "m_Radius float 0x800", "m_SlopeLimit float 0x800", "m_StepOffset float 0x800",
                                        "m_SkinWidth float 0x800", "m_MinMoveDistance float 0", "m_Center Vector3f 0x200000"}));
    EXPECT_EQ(version, 2);
    DestroyObjectChecked(object);
    for (int storedVersion : {1, 2})
    {
        auto fields = [](auto& t) {
            float slope = 60;
            t.Transfer(slope, "m_SlopeLimit");
        };
        OldLayout<decltype(fields)> stored{"CharacterController", storedVersion, fields};
        CharacterController* controller = Make<CharacterController>(ClassID_CharacterController);
        ReadFieldsTolerant(*controller, StoreFields(stored));
        EXPECT_EQ(controller->GetSlopeLimit(), storedVersion == 1 ? 45.0f : 60.0f) << storedVersion;
        DestroyObjectChecked(controller);
    }
}
