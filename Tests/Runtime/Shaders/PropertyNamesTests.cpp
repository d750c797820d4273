#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"

#include "Runtime/Shaders/PropertyNames.h"

namespace
{
// Requested before the registry exists, as a static initialiser of another module would.
int32_t g_EarlyA = -1;
int32_t g_EarlyB = -1;

TEST(PropertyNames, QueuedRequestsResolveAtStartUp)
{
    ZORVO_RUN_IN_FRESH_PROCESS();
    CleanupPropertyNameRegistry();
    FastPropertyName::Init(g_EarlyA, "_EarlyName");
    FastPropertyName::Init(g_EarlyB, "_EarlyName");
    EXPECT_EQ(g_EarlyA, -1);
    InitPropertyNameRegistry();
    EXPECT_EQ(g_EarlyA, 0);
    EXPECT_EQ(g_EarlyB, 0);

    EXPECT_EQ(PropertyNameToIndex("_Color"), 1);
    EXPECT_EQ(PropertyNameToIndex("_Next"), 2);
    EXPECT_EQ(PropertyNameToIndex("_Color"), 1);
}

TEST(PropertyNames, BuiltinHandles)
{
    struct Case
    {
        const char* name;
        uint32_t handle;
        const char* canonical;
    } cases[] = {
        {"zorvo_LightColor0", 0x40000000u, "zorvo_LightColor0"},
        {"glstate_light0_diffuse", 0x40000000u, "zorvo_LightColor0"},
        {"glstate_light3_spotDirection", 0x40000013u, "zorvo_SpotDirection3"},
        {"zorvo_SpecCube1_ProbePosition", 0x40000073u, "zorvo_SpecCube1_ProbePosition"},
        {"_Time", 0x40000046u, "_Time"},
        {"zorvo_World2Shadow0", 0x80000005u, "_World2Shadow"},
        {"zorvo_World2Shadow3", 0x80000008u, "_World2Shadow3"},
        {"zorvo_CameraInvProjection", 0x80000010u, "zorvo_CameraInvProjection"},
        {"white", 0xC0000000u, "white"},
        {"_PlanarReflectionTex2", 0xC0000017u, "_PlanarReflectionTex2"},
    };
    for (const Case& c : cases)
    {
        int32_t h = PropertyNameToIndex(c.name);
        EXPECT_EQ(uint32_t(h), c.handle) << c.name;
        EXPECT_STREQ(FastPropertyName::GetName(h), c.canonical) << c.name;
    }
    int32_t mvp = PropertyNameToIndex("glstate_matrix_mvp");
    EXPECT_TRUE(IsRegisteredPropertyName(mvp));
    int index = -1;
    EXPECT_TRUE(BuiltinShaderParamNames::FindInstanceMatrix("glstate_matrix_invtrans_modelview0", index));
    EXPECT_EQ(index, 5);
    EXPECT_STREQ(FastPropertyName::GetName(-1), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(100000), "<noninit>");
}

TEST(PropertyNames, HashLookup)
{
    EXPECT_EQ(FindPropertyNameByHash(ComputePropertyNameHash("bump")), -1);
    EXPECT_EQ(FindPropertyNameByHash(ComputePropertyNameHash("_NeverSeen")), -1);
    int32_t h = PropertyNameToIndex("_Hashed");
    EXPECT_EQ(FindPropertyNameByHash(ComputePropertyNameHash("_Hashed")), h);
    EXPECT_EQ(ComputePropertyNameHash("_Hashed") & 0xF0000000u, 0u);
}
}
