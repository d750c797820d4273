// Wind zones: defaults and stored form, list membership, direction and force of directional and
// spherical zones against hand-computed values, and the summed force.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Wind/WindZone.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace WindZoneTesting
{
class WindEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartPhysicsTestEngine(1, &RegisterWindZoneClass); }
};
::testing::Environment* const gWindEnvironment = ::testing::AddGlobalTestEnvironment(new WindEnvironment());

WindZone& MakeZone(const char* name, const Vector3f& position, int mode = kWindZoneDirectional)
{
    Zorvo::GameObject& go = MakePhysicsObject(name, {ClassID_Transform, ClassID_WindZone}, position);
    WindZone& zone = ComponentOf<WindZone>(go);
    zone.GetParameters().m_Mode = mode;
    return zone;
}

std::vector<const WindZone*> Listed()
{
    std::vector<const WindZone*> zones;
    const WindZoneListNode& root = GetWindZoneList();
    for (const WindZoneListNode* node = root.next; node != &root; node = node->next)
        zones.push_back(static_cast<const WindZone*>(node->zone));
    return zones;
}

float Pulse(float magnitude, float angle)
{
    return 1.0f + magnitude * ((std::cos(angle) + std::cos(0.375f * angle) + std::cos(0.05f * angle)) * 0.333f);
}
} // namespace WindZoneTesting

using namespace WindZoneTesting;

TEST(WindZone, DefaultsAndStoredFields)
{
    WindZone& zone = MakeZone("Defaults", Vector3f(0, 0, 0));
    const WindZoneParameters& p = zone.GetParameters();
    EXPECT_EQ(p.m_Mode, 0);
    EXPECT_EQ(p.m_Radius, 20.0f);
    EXPECT_EQ(p.m_WindMain, 1.0f);
    EXPECT_EQ(p.m_WindTurbulence, 1.0f);
    EXPECT_EQ(p.m_WindPulseMagnitude, 0.5f);
    EXPECT_EQ(p.m_WindPulseFrequency, 0.01f);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    zone.VirtualTransferTypeTree(build);
    std::string names;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
        names += std::string(i.Name()) + ":" + i.Type() + " ";
    EXPECT_EQ(names, "m_GameObject:PPtr<GameObject> m_Enabled:UInt8 m_Mode:int m_Radius:float m_WindMain:float "
                     "m_WindTurbulence:float m_WindPulseMagnitude:float m_WindPulseFrequency:float ");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 1);
    zone.GetParameters().m_Mode = 1;
    zone.GetParameters().m_Radius = 7;
    zone.GetParameters().m_WindPulseFrequency = 3;
    // After the behaviour part (reference 12 bytes, enabled byte, padding): six 4-byte values.
    const dynamic_array<uint8_t> bytes = WriteFields(zone);
    ASSERT_EQ(bytes.size(), 16u + 24u);
    int32_t mode = 0;
    float values[5];
    std::memcpy(&mode, bytes.data() + 16, 4);
    std::memcpy(values, bytes.data() + 20, sizeof(values));
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(values[0], 7.0f);
    EXPECT_EQ(values[1], 1.0f);
    EXPECT_EQ(values[4], 3.0f);
    DestroyPhysicsObject(zone.GetGameObject());
}

TEST(WindZone, ListHoldsEnabledZonesInTheOrderLastAdded)
{
    WindZone& a = MakeZone("A", Vector3f(0, 0, 0));
    WindZone& b = MakeZone("B", Vector3f(0, 0, 0));
    EXPECT_EQ(Listed(), (std::vector<const WindZone*>{&a, &b}));
    a.SetEnabled(false);
    EXPECT_EQ(Listed(), (std::vector<const WindZone*>{&b}));
    a.SetEnabled(true);
    EXPECT_EQ(Listed(), (std::vector<const WindZone*>{&b, &a}));
    b.GetGameObject().SetActive(false);
    EXPECT_EQ(Listed(), (std::vector<const WindZone*>{&a}));
    DestroyPhysicsObject(a.GetGameObject());
    DestroyPhysicsObject(b.GetGameObject());
    EXPECT_TRUE(Listed().empty());
}

TEST(WindZone, DirectionalZonesBlowAlongTheirForwardAxis)
{
    WindZone& zone = MakeZone("Directional", Vector3f(100, 0, 0));
    TransformOf(zone.GetGameObject()).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f / 2));
    zone.GetParameters().m_WindMain = 2;
    zone.GetParameters().m_WindPulseMagnitude = 0; // the pulse is exactly 1
    for (const Vector3f& where : {Vector3f(0, 0, 0), Vector3f(-500, 30, 900)})
    {
        Vector3f direction;
        float strength = 0;
        ASSERT_TRUE(zone.ComputeWindDirection(AABB(where, Vector3f(1, 1, 1)), direction, strength));
        EXPECT_NEAR(direction.x, 1, 1e-6f);
        EXPECT_NEAR(direction.z, 0, 1e-6f);
        EXPECT_EQ(strength, 2);
        const Vector4f force = zone.ComputeWindForce(AABB(where, Vector3f(1, 1, 1)), 12.5f);
        EXPECT_NEAR(force.x, 2, 1e-6f);
        EXPECT_NEAR(force.z, 0, 1e-6f);
        EXPECT_EQ(force.w, 1);
    }
    // The pulse with zero frequency still varies with the box centre.
    zone.GetParameters().m_WindPulseMagnitude = 0.5f;
    zone.GetParameters().m_WindPulseFrequency = 0;
    const AABB box(Vector3f(10, 0, 20), Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(zone.ComputeWindForce(box, 99).w, Pulse(0.5f, 10 * 0.1f + 20 * 0.1f));
    zone.GetParameters().m_WindPulseFrequency = 0.01f;
    const float angle = (10 * 0.1f + 3.0f * 3.1415927f * 0.01f) + 20 * 0.1f;
    EXPECT_FLOAT_EQ(zone.ComputeWindForce(box, 3.0f).x, Pulse(0.5f, angle) * 2);
    DestroyPhysicsObject(zone.GetGameObject());
}

TEST(WindZone, SphericalZonesReachBoxesWithinTheirRadius)
{
    WindZone& zone = MakeZone("Spherical", Vector3f(0, 0, 0), kWindZoneSpherical);
    zone.GetParameters().m_Radius = 10;
    zone.GetParameters().m_WindPulseMagnitude = 0;
    Vector3f direction(7, 7, 7);
    float strength = -1;
    // A box whose corner lies 9 away is reached; one exactly 10 away is not.
    const AABB touched(Vector3f(10, 0, 0), Vector3f(1, 1, 1));
    ASSERT_TRUE(zone.ComputeWindDirection(touched, direction, strength));
    const Vector3f target(10, 0.5f, 0); // three quarters up the box
    const float length = std::sqrt(target.x * target.x + target.y * target.y);
    EXPECT_FLOAT_EQ(direction.x, target.x / length);
    EXPECT_FLOAT_EQ(direction.y, target.y / length);
    EXPECT_EQ(strength, 1);
    const Vector4f force = zone.ComputeWindForce(touched, 0);
    EXPECT_FLOAT_EQ(force.w, 1 - 81.0f / 100);
    EXPECT_FLOAT_EQ(force.x, (1 - 81.0f / 100) * (10 / length));

    const AABB atRadius(Vector3f(11, 0, 0), Vector3f(1, 1, 1));
    direction = Vector3f(7, 7, 7);
    EXPECT_FALSE(zone.ComputeWindDirection(atRadius, direction, strength));
    EXPECT_EQ(direction, Vector3f(7, 7, 7));
    EXPECT_EQ(zone.ComputeWindForce(atRadius, 0).w, 0);

    zone.GetParameters().m_Radius = 0;
    EXPECT_FALSE(zone.ComputeWindDirection(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), direction, strength));
    EXPECT_EQ(zone.ComputeWindForce(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0).w, 0);

    // Standing on the box point the zone pushes nowhere (but still adds its turbulence).
    zone.GetParameters().m_Radius = 10;
    const Vector4f still = zone.ComputeWindForce(AABB(Vector3f(0, -0.5f, 0), Vector3f(1, 1, 1)), 0);
    EXPECT_EQ(still.x, 0);
    EXPECT_EQ(still.y, 0);
    EXPECT_EQ(still.z, 0);
    EXPECT_FALSE(std::isnan(still.w));
    DestroyPhysicsObject(zone.GetGameObject());
}

TEST(WindZone, OppositeZonesCancelButAddTurbulence)
{
    const AABB box(Vector3f(3, 1, 4), Vector3f(1, 2, 1));
    const Vector4f none = SumWindForce(GetWindZoneList(), box);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.w, 0);
    WindZone& forward = MakeZone("Forward", Vector3f(0, 0, 0));
    WindZone& backward = MakeZone("Backward", Vector3f(0, 0, 0));
    TransformOf(backward.GetGameObject()).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
    const Vector4f sum = SumWindForce(GetWindZoneList(), box);
    const float single = forward.ComputeWindForce(box, 0).w;
    EXPECT_NEAR(sum.x, 0, 1e-5f);
    EXPECT_NEAR(sum.y, 0, 1e-5f);
    EXPECT_NEAR(sum.z, 0, 1e-5f);
    EXPECT_FLOAT_EQ(sum.w, 2 * single);
    DestroyPhysicsObject(forward.GetGameObject());
    DestroyPhysicsObject(backward.GetGameObject());
}
