// The stored forms of the 2D physics classes (type trees and versions, both byte orders, older
// versions and renamed fields), the repairs made on loading, and the settings' effect on the world.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics2D/Physics2DTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/Serialization/ByteOrderRoundTrip.h"
#include "Tests/Support/Serialization/OldLayout.h"

namespace Physics2DSettingsTesting
{
template<class T>
T* Make(int classID)
{
    StartPhysics2DTestEngine();
    return TestLayouts::MadeWithDefaults<T>(classID);
}

using TestLayouts::Fields;
using TestLayouts::RoundTrip;

using TestLayouts::Old;
using TestLayouts::OldLayout;
// The polygon paths of older data.
struct OldPaths
{
    std::vector<std::vector<Vector2f>> m_Paths{{Vector2f(0, 0), Vector2f(2, 0), Vector2f(0, 2)}};
    DECLARE_SERIALIZE_NO_PPTR(Polygon2D)
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }
};

} // namespace Physics2DSettingsTesting

using namespace Physics2DSettingsTesting;

TEST(Physics2DSerialization, TypeTreesPinTheFieldsAndVersions)
{
    struct Case
    {
        int classID;
        int version;
        std::vector<std::string> fields;
    };
    const std::string collider = "m_Material PPtr<PhysicsMaterial2D> 0";
    const std::vector<std::string> joint = {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", "m_EnableCollision bool 0",
                                            "m_ConnectedRigidBody PPtr<Rigidbody2D> 0", "m_Anchor Vector2f 0x200000",
                                            "m_ConnectedAnchor Vector2f 0x200000"};
    auto jointWith = [&joint](std::vector<std::string> own) {
        std::vector<std::string> all = joint;
        all.insert(all.end(), own.begin(), own.end());
        return all;
    };
    const std::vector<Case> cases = {
        {ClassID_Physics2DSettings, 2,
         {"m_Gravity Vector2f 0x200000", "m_DefaultMaterial PPtr<PhysicsMaterial2D> 0", "m_VelocityIterations int 0",
          "m_PositionIterations int 0", "m_VelocityThreshold float 0", "m_MaxLinearCorrection float 0",
          "m_MaxAngularCorrection float 0", "m_MaxTranslationSpeed float 0", "m_MaxRotationSpeed float 0",
          "m_MinPenetrationForPenalty float 0", "m_BaumgarteScale float 0", "m_BaumgarteTimeOfImpactScale float 0",
          "m_TimeToSleep float 0", "m_LinearSleepTolerance float 0", "m_AngularSleepTolerance float 0",
          "m_QueriesHitTriggers bool 0", "m_QueriesStartInColliders bool 0", "m_ChangeStopsCallbacks bool 0",
          "m_LayerCollisionMatrix vector 0"}},
        {ClassID_PhysicsMaterial2D, 1, {"m_Name string 0x8001", "friction float 0x800", "bounciness float 0x800"}},
        {ClassID_Rigidbody2D, 2,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Mass float 0", "m_LinearDrag float 0", "m_AngularDrag float 0",
          "m_GravityScale float 0", "m_IsKinematic bool 0", "m_Interpolate UInt8 0", "m_SleepingMode UInt8 0",
          "m_CollisionDetection UInt8 0", "m_Constraints int 0x400001"}},
        {ClassID_BoxCollider2D, 2,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", collider, "m_IsTrigger bool 0",
          "m_UsedByEffector bool 0", "m_Offset Vector2f 0x200000", "m_Size Vector2f 0x200000"}},
        {ClassID_CircleCollider2D, 2,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", collider, "m_IsTrigger bool 0",
          "m_UsedByEffector bool 0", "m_Offset Vector2f 0x200000", "m_Radius float 0"}},
        {ClassID_EdgeCollider2D, 1,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", collider, "m_IsTrigger bool 0",
          "m_UsedByEffector bool 0", "m_Offset Vector2f 0x200000", "m_Points vector 0x10"}},
        {ClassID_PolygonCollider2D, 1,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", collider, "m_IsTrigger bool 0",
          "m_UsedByEffector bool 0", "m_Offset Vector2f 0x200000", "m_Points Polygon2D 0x10"}},
        {ClassID_DistanceJoint2D, 3, jointWith({"m_Distance float 0", "m_MaxDistanceOnly bool 0"})},
        {ClassID_HingeJoint2D, 3,
         jointWith({"m_UseMotor bool 0", "m_Motor JointMotor2D 0", "m_UseLimits bool 0", "m_AngleLimits JointAngleLimits2D 0"})},
        {ClassID_SliderJoint2D, 3,
         jointWith({"m_Angle float 0", "m_UseMotor bool 0", "m_Motor JointMotor2D 0", "m_UseLimits bool 0",
                    "m_TranslationLimits JointTranslationLimits2D 0"})},
        {ClassID_SpringJoint2D, 3, jointWith({"m_Distance float 0", "m_DampingRatio float 0", "m_Frequency float 0"})},
        {ClassID_WheelJoint2D, 3, jointWith({"m_Suspension JointSuspension2D 0", "m_UseMotor bool 0", "m_Motor JointMotor2D 0"})},
        {ClassID_AreaEffector2D, 2,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", "m_UseColliderMask bool 0x1",
          "m_ColliderMask BitField 0x1", "m_UseGlobalAngle bool 0", "m_ForceAngle float 0", "m_ForceMagnitude float 0",
          "m_ForceVariation float 0", "m_Drag float 0", "m_AngularDrag float 0", "m_ForceTarget UInt8 0"}},
        {ClassID_PointEffector2D, 1,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", "m_UseColliderMask bool 0x1",
          "m_ColliderMask BitField 0x1", "m_ForceMagnitude float 0", "m_ForceVariation float 0", "m_DistanceScale float 0",
          "m_Drag float 0", "m_AngularDrag float 0", "m_ForceSource UInt8 0", "m_ForceTarget UInt8 0", "m_ForceMode UInt8 0"}},
        {ClassID_PlatformEffector2D, 1,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", "m_UseColliderMask bool 0x1",
          "m_ColliderMask BitField 0x1", "m_UseOneWay bool 0", "m_UseOneWayGrouping bool 0", "m_SurfaceArc float 0",
          "m_UseSideFriction bool 0", "m_UseSideBounce bool 0", "m_SideArc float 0"}},
        {ClassID_SurfaceEffector2D, 1,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", "m_UseColliderMask bool 0x1",
          "m_ColliderMask BitField 0x1", "m_Speed float 0", "m_SpeedVariation float 0", "m_ForceScale float 0",
          "m_UseContactForce bool 0", "m_UseFriction bool 0", "m_UseBounce bool 0"}},
        {ClassID_ConstantForce2D, 1,
         {"m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101", "m_Force Vector2f 0x200000",
          "m_RelativeForce Vector2f 0x200000", "m_Torque float 0"}},
    };
    for (const Case& c : cases)
    {
        Object* object = Make<Object>(c.classID);
        TestLayouts::ExpectFields(*object, c.fields, c.version);
        DestroyObjectChecked(object);
    }
}

TEST(Physics2DSerialization, BothByteOrdersRoundTrip)
{
    Physics2DSettings* settings = Make<Physics2DSettings>(ClassID_Physics2DSettings);
    settings->SetGravity(Vector2f(1, -4));
    settings->SetVelocityIterations(12);
    settings->SetChangeStopsCallbacks(true);
    settings->IgnoreLayerCollision(3, 5, true);
    Rigidbody2D* body = Make<Rigidbody2D>(ClassID_Rigidbody2D);
    body->SetMass(2.5f);
    body->SetInterpolation(2);
    body->SetConstraints(kFreezeRotation2D | kFreezePositionY2D);
    PolygonCollider2D* polygon = Make<PolygonCollider2D>(ClassID_PolygonCollider2D);
    polygon->GetPolygon().SetPathCount(2);
    polygon->GetPolygon().SetPath(1, {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)});
    for (int swap = 0; swap < 2; ++swap)
    {
        Physics2DSettings* s = Make<Physics2DSettings>(ClassID_Physics2DSettings);
        Rigidbody2D* b = Make<Rigidbody2D>(ClassID_Rigidbody2D);
        PolygonCollider2D* p = Make<PolygonCollider2D>(ClassID_PolygonCollider2D);
        RoundTrip(swap != 0, *settings, *s);
        RoundTrip(swap != 0, *body, *b);
        RoundTrip(swap != 0, *polygon, *p);
        EXPECT_EQ(s->GetGravity(), Vector2f(1, -4)) << swap;
        EXPECT_EQ(s->GetVelocityIterations(), 12) << swap;
        EXPECT_TRUE(s->GetChangeStopsCallbacks()) << swap;
        EXPECT_TRUE(s->GetIgnoreLayerCollision(3, 5)) << swap;
        EXPECT_FALSE(s->GetIgnoreLayerCollision(5, 3)) << "only entry a, bit b is read";
        EXPECT_EQ(b->GetMass(), 2.5f) << swap;
        EXPECT_EQ(b->GetInterpolation(), 2) << swap;
        EXPECT_EQ(b->GetConstraints(), kFreezeRotation2D | kFreezePositionY2D) << swap;
        ASSERT_EQ(p->GetPolygon().GetPathCount(), 2) << swap;
        EXPECT_EQ(p->GetPolygon().GetPath(1).size(), 3u) << swap;
        DestroyObjectChecked(s);
        DestroyObjectChecked(b);
        DestroyObjectChecked(p);
    }
    DestroyObjectChecked(settings);
    DestroyObjectChecked(body);
    DestroyObjectChecked(polygon);
}

TEST(Physics2DSerialization, OlderVersionsAndRenamedFieldsLoad)
{
    // Settings of version 1 keep their query switches under the old names; the callback switch was
    // once called m_DeleteStopsCallbacks; a short matrix is padded with all-colliding entries.
    auto settingsData = Old("Physics2DSettings", 1, [](auto& t) {
        bool hits = false, starts = false, stops = true;
        std::vector<uint32_t> matrix = {0xFFFFFFF7u};
        t.Transfer(hits, "m_RaycastsHitTriggers");
        t.Transfer(starts, "m_RaycastsStartInColliders");
        t.Transfer(stops, "m_DeleteStopsCallbacks");
        t.Align();
        t.Transfer(matrix, "m_LayerCollisionMatrix");
    });
    Physics2DSettings* settings = Make<Physics2DSettings>(ClassID_Physics2DSettings);
    ReadFieldsTolerant(*settings, StoreFields(settingsData));
    EXPECT_FALSE(settings->GetQueriesHitTriggers());
    EXPECT_FALSE(settings->GetQueriesStartInColliders());
    EXPECT_TRUE(settings->GetChangeStopsCallbacks());
    ASSERT_EQ(settings->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(0, 3));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(31, 3));
    EXPECT_EQ(settings->GetVelocityIterations(), 8) << "missing fields keep their defaults";

    auto boxData = Old("BoxCollider2D", 1, [](auto& t) {
        Vector2f center(2, 3);
        t.Transfer(center, "m_Center");
    });
    BoxCollider2D* box = Make<BoxCollider2D>(ClassID_BoxCollider2D);
    ReadFieldsTolerant(*box, StoreFields(boxData));
    EXPECT_EQ(box->GetOffset(), Vector2f(2, 3));

    auto polygonData = Old("PolygonCollider2D", 1, [](auto& t) {
        OldPaths paths;
        t.Transfer(paths, "m_Poly");
    });
    PolygonCollider2D* polygon = Make<PolygonCollider2D>(ClassID_PolygonCollider2D);
    ReadFieldsTolerant(*polygon, StoreFields(polygonData));
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1);
    EXPECT_EQ(polygon->GetPolygon().GetPath(0).size(), 3u);

    for (bool fixedAngle : {true, false})
    {
        auto bodyData = Old("Rigidbody2D", 1, [fixedAngle](auto& t) {
            bool f = fixedAngle;
            int constraints = kFreezePositionX2D | kFreezeRotation2D;
            t.Transfer(constraints, "m_Constraints");
            t.Transfer(f, "m_FixedAngle");
        });
        Rigidbody2D* body = Make<Rigidbody2D>(ClassID_Rigidbody2D);
        ReadFieldsTolerant(*body, StoreFields(bodyData));
        EXPECT_EQ(body->GetConstraints(), kFreezePositionX2D | (fixedAngle ? kFreezeRotation2D : 0)) << fixedAngle;
        DestroyObjectChecked(body);
    }
    DestroyObjectChecked(settings);
    DestroyObjectChecked(box);
    DestroyObjectChecked(polygon);
}

TEST(Physics2DSerialization, ConsistencyChecksRepairStoredValues)
{
    auto settingsData = Old("Physics2DSettings", 2, [](auto& t) {
        int velocity = 0, position = 2;
        float penetration = 5, rotation = 0;
        t.Transfer(velocity, "m_VelocityIterations");
        t.Transfer(position, "m_PositionIterations");
        t.Transfer(rotation, "m_MaxRotationSpeed");
        t.Transfer(penetration, "m_MinPenetrationForPenalty");
    });
    Physics2DSettings* settings = Make<Physics2DSettings>(ClassID_Physics2DSettings);
    ReadFieldsTolerant(*settings, StoreFields(settingsData));
    settings->CheckConsistency();
    EXPECT_EQ(settings->GetVelocityIterations(), 1);
    EXPECT_EQ(settings->GetPositionIterations(), 2);
    EXPECT_FLOAT_EQ(settings->GetMinPenetrationForPenalty(), 1.0f);
    EXPECT_FLOAT_EQ(settings->GetMaxRotationSpeed(), 1e-4f);

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PhysicsMaterial2D* material = Make<PhysicsMaterial2D>(ClassID_PhysicsMaterial2D);
    EXPECT_EQ(material->GetFriction(), 0.4f);
    EXPECT_EQ(material->GetBounciness(), 0.0f);
    auto materialData = Old("PhysicsMaterial2D", 1, [](auto& t) {
        float friction = -1, bounciness = 2e5f;
        t.Transfer(friction, "friction");
        t.Transfer(bounciness, "bounciness");
    });
    ReadFieldsTolerant(*material, StoreFields(materialData));
    material->CheckConsistency();
    EXPECT_EQ(material->GetFriction(), 0.0f);
    EXPECT_EQ(material->GetBounciness(), 100000.0f);

    auto boxData = Old("BoxCollider2D", 2, [inf](auto& t) {
        Vector2f offset(inf, 0), size(0, 0);
        t.Transfer(offset, "m_Offset");
        t.Transfer(size, "m_Size");
    });
    BoxCollider2D* box = Make<BoxCollider2D>(ClassID_BoxCollider2D);
    ReadFieldsTolerant(*box, StoreFields(boxData));
    box->CheckConsistency();
    EXPECT_EQ(box->GetOffset(), Vector2f(0, 0));
    EXPECT_EQ(box->GetSize(), Vector2f(1e-4f, 1e-4f));

    auto bodyData = Old("Rigidbody2D", 2, [nan](auto& t) {
        float mass = 0, drag = -3, gravity = 5e6f;
        uint8_t interpolate = 7, sleeping = 9, detection = 4;
        t.Transfer(mass, "m_Mass");
        t.Transfer(drag, "m_LinearDrag");
        t.Transfer(gravity, "m_GravityScale");
        t.Transfer(interpolate, "m_Interpolate");
        t.Transfer(sleeping, "m_SleepingMode");
        t.Transfer(detection, "m_CollisionDetection");
        (void)nan;
    });
    Rigidbody2D* body = Make<Rigidbody2D>(ClassID_Rigidbody2D);
    ReadFieldsTolerant(*body, StoreFields(bodyData));
    body->CheckConsistency();
    EXPECT_FLOAT_EQ(body->GetMass(), 1e-4f);
    EXPECT_EQ(body->GetLinearDrag(), 0.0f);
    EXPECT_EQ(body->GetGravityScale(), 1e6f);
    EXPECT_EQ(body->GetInterpolation(), 0);
    EXPECT_EQ(body->GetSleepingMode(), 1);
    EXPECT_EQ(body->GetCollisionDetection(), 0);
    for (Object* o : std::initializer_list<Object*>{settings, material, box, body})
        DestroyObjectChecked(o);
}

TEST(Physics2DSettings, TuningValuesReachTheWorldInRadiansAndSquared)
{
    StartPhysics2DTestEngine();
    Physics2DSettings& settings = *GetPhysics2DSettingsPtr();
    settings.ResetToDefaults();
    EXPECT_FLOAT_EQ(b2_maxRotation, 6.2831855f);
    EXPECT_FLOAT_EQ(b2_maxRotationSquared, 39.47842f);
    EXPECT_FLOAT_EQ(b2_maxTranslationSquared, 10000.0f);
    EXPECT_FLOAT_EQ(b2_angularSleepTolerance, 2.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(b2_polygonRadius, 0.01f);
    EXPECT_FLOAT_EQ(b2_velocityThreshold, 1.0f);
}

TEST(Physics2DSettings, LayerQueriesOutsideTheRangeLogAndAnswerNotIgnored)
{
    StartPhysics2DTestEngine();
    Physics2DSettings& settings = *GetPhysics2DSettingsPtr();
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            ASSERT_FALSE(settings.GetIgnoreLayerCollision(a, b));
    LogCapture log;
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(3, 40));
    EXPECT_TRUE(log.Contains("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));
}

TEST(Physics2DSettings, LoadingWithGravityWakesDynamicBodiesThatFeelIt)
{
    StartPhysics2DTestEngine();
    Physics2DSettings& settings = *GetPhysics2DSettingsPtr();
    Zorvo::GameObject& a = Make2DObject("A", {ClassID_Rigidbody2D});
    Zorvo::GameObject& b = Make2DObject("B", {ClassID_Rigidbody2D});
    Component2D<Rigidbody2D>(b).SetGravityScale(0);
    for (Zorvo::GameObject* go : {&a, &b})
        Component2D<Rigidbody2D>(*go).GetBody()->SetAwake(false);
    settings.SetGravity(Vector2f(0, 0));
    EXPECT_TRUE(Component2D<Rigidbody2D>(a).IsSleeping());
    settings.SetGravity(Vector2f(0, -20));
    EXPECT_FALSE(Component2D<Rigidbody2D>(a).IsSleeping());
    EXPECT_TRUE(Component2D<Rigidbody2D>(b).IsSleeping());
    EXPECT_EQ(GetBox2DWorld()->GetGravity().y, -20.0f);
    settings.SetGravity(Vector2f(0, -9.81f));
    Destroy2DObject(a);
    Destroy2DObject(b);
}
