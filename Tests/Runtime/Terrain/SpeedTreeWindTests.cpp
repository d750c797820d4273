// The tree wind simulation: time steps, strength samples, direction and strength transitions and the
// shader vectors, against hand-computed values.

#include <gtest/gtest.h>

#include "Runtime/Terrain/SpeedTreeWindAsset.h"

namespace SpeedTreeWindSimulationTesting
{
// Oscillation channel n at sample j is (n + 1) * (j + 1); the global distance table is j * 10.
SpeedTreeWind MakeWind()
{
    SpeedTreeWind wind;
    for (int n = 0; n < 10; ++n)
        for (int j = 0; j < 10; ++j)
            wind.m_sParams.m_afOscillation[n][j] = float((n + 1) * (j + 1));
    for (int j = 0; j < 10; ++j)
        wind.m_sParams.m_afGlobalDistance[j] = float(j * 10);
    wind.m_sParams.m_fStrengthResponse = 4;
    wind.m_sParams.m_fDirectionResponse = 2;
    return wind;
}
} // namespace SpeedTreeWindSimulationTesting

using namespace SpeedTreeWindSimulationTesting;

TEST(SpeedTreeWind, StepsAdvancePhasesByTheSampledOscillation)
{
    SpeedTreeWind wind = MakeWind();
    wind.Advance(true, 10.0); // the first step has no length
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(wind.GetPhases()[n], 0.0f);
    EXPECT_EQ(wind.GetVector(kWindGlobal)[2], 1.0f / 50);

    // Strength 0: sample 0. A disabled step records its time only.
    wind.Advance(false, 12.0);
    EXPECT_EQ(wind.GetVector(kWindVector)[0], 1.0f);
    EXPECT_EQ(wind.GetVector(kWindFrondRipple)[3], 1.0f);
    EXPECT_EQ(wind.GetPhases()[0], 0.0f);
    wind.Advance(true, 12.5);
    EXPECT_FLOAT_EQ(wind.GetPhases()[0], 0.5f * 1);
    EXPECT_FLOAT_EQ(wind.GetPhases()[9], 0.5f * 10);
    float phases[10] = {};
    wind.AddPhaseDeltas(phases);
    EXPECT_FLOAT_EQ(phases[2], 0.5f * 3);

    // A strength of 0.5 blends the fifth and sixth samples half and half (once reached).
    wind.SetWind(1, 0, 0, 0.5f);
    wind.Advance(true, 100.0);
    EXPECT_EQ(wind.GetCurrentStrength(), 0.5f);
    EXPECT_FALSE(wind.IsChanging());
    EXPECT_FLOAT_EQ(wind.GetVector(kWindGlobal)[1], 45.0f);
    const float before = wind.GetPhases()[1];
    wind.Advance(true, 101.0);
    EXPECT_FLOAT_EQ(wind.GetPhases()[1] - before, 2 * 5.5f);

    // A target above 1 is reached, but the samples and the vector use 1 (the tenth sample alone).
    wind.SetWind(1, 0, 0, 3.0f);
    wind.Advance(true, 1000.0);
    EXPECT_EQ(wind.GetCurrentStrength(), 3.0f);
    EXPECT_EQ(wind.GetVector(kWindVector)[3], 1.0f);
    EXPECT_FLOAT_EQ(wind.GetVector(kWindGlobal)[1], 90.0f);
}

TEST(SpeedTreeWind, TransitionsTakeTheirResponseTimes)
{
    SpeedTreeWind wind = MakeWind();
    wind.Advance(true, 0.0);
    // 0 -> 1 takes the whole strength response (4 s); the ease is v^2 (3 - 2v).
    wind.SetWind(1, 0, 0, 1.0f);
    wind.Advance(true, 1.0);
    EXPECT_FLOAT_EQ(wind.GetCurrentStrength(), 0.25f * 0.25f * (3 - 0.5f));
    EXPECT_TRUE(wind.IsChanging());
    wind.Advance(true, 4.0);
    EXPECT_EQ(wind.GetCurrentStrength(), 1.0f);
    EXPECT_FALSE(wind.IsChanging());
    // A change by 0.5 takes 0.75 of it: 3 s.
    wind.SetWind(1, 0, 0, 0.5f);
    wind.Advance(true, 5.5);
    EXPECT_FLOAT_EQ(wind.GetCurrentStrength(), 0.75f);
    wind.Advance(true, 7.0);
    EXPECT_EQ(wind.GetCurrentStrength(), 0.5f);
    // Repeating the targets starts nothing.
    wind.SetWind(1, 0, 0, 0.5f);
    EXPECT_FALSE(wind.IsChanging());

    // Turning to the opposite direction takes the direction response (2 s) and passes through nothing.
    wind.SetWind(-1, 0, 0, 0.5f);
    wind.Advance(true, 8.0);
    EXPECT_EQ(wind.GetCurrentDirection()[0], 0.0f);
    EXPECT_EQ(wind.GetCurrentDirection()[1], 0.0f);
    wind.Advance(true, 9.0);
    EXPECT_EQ(wind.GetCurrentDirection()[0], -1.0f);
    EXPECT_FALSE(wind.IsChanging());
    // A quarter turn takes 0.75 of it.
    wind.SetWind(0, 0, 1, 0.5f);
    wind.Advance(true, 9.0 + 1.5);
    EXPECT_FLOAT_EQ(wind.GetCurrentDirection()[2], 1.0f);
}

TEST(SpeedTreeWind, VectorsOfBranchesLeavesAndAnchor)
{
    SpeedTreeWind wind = MakeWind();
    wind.m_sParams.m_fGlobalHeight = 0;
    wind.m_sParams.m_fStrengthResponse = 0; // a transition of no length jumps to its target
    for (int j = 0; j < 10; ++j)
    {
        wind.m_sParams.m_afOscillation[5][j] = 0; // leaf group 1's twitch channel stands still
        wind.m_sParams.m_sBranch2.m_afDirectionAdherence[j] = 2;
    }
    wind.m_sParams.m_sLeaf2.m_fTwitchSharpness = 4;
    wind.m_afBranchWindAnchor[1] = 3;
    wind.m_fMaxBranchLevel1Length = 4;
    wind.m_sParams.m_fAnchorOffset = 0;
    wind.m_abOptions[kWindOptionBranchDirectional2] = true;
    wind.Advance(true, 0.0);
    wind.SetWind(1, 0, 0, 1.0f);
    wind.Advance(true, 0.0);
    EXPECT_EQ(wind.GetCurrentStrength(), 1.0f);
    EXPECT_EQ(wind.GetVector(kWindGlobal)[2], 1.0f);
    EXPECT_EQ(wind.GetVector(kWindLeaf1Twitch)[1], 0.0f);
    EXPECT_FLOAT_EQ(wind.GetVector(kWindLeaf2Twitch)[1], (1.0f / 90) * 4 * 10); // channel 8, sample 9: 9 * 10
    EXPECT_FLOAT_EQ(wind.GetVector(kWindBranchAdherences)[2], 2 * 4);
    // Anchor: (0, 3, 0) + (1, 0, 0) * 4 * 1 -> length 5.
    EXPECT_FLOAT_EQ(wind.GetVector(kWindBranchAnchor)[0], 0.8f);
    EXPECT_FLOAT_EQ(wind.GetVector(kWindBranchAnchor)[1], 0.6f);
    EXPECT_FLOAT_EQ(wind.GetVector(kWindBranchAnchor)[3], 5.0f);
    EXPECT_EQ(wind.GetVector(kWindLeaf1Ripple)[2], 1.0f);

    SpeedTreeWind copy;
    copy.CopyParameters(wind);
    EXPECT_EQ(copy.m_fMaxBranchLevel1Length, 4.0f);
    EXPECT_EQ(copy.GetCurrentStrength(), 0.0f);
}

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Wind/WindZone.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

TEST(SpeedTreeWindManager, SharedAndLocalWindsFollowTheZones)
{
    SpeedTreeWindManager& manager = *GetSpeedTreeWindManager();
    // The directional wind is cached per wind time: start from a time of its own.
    const float t0 = manager.GetWindTime() + 10.0f;
    manager.Update(t0);
    SpeedTreeWindAsset* asset = static_cast<SpeedTreeWindAsset*>(ProduceObject(ClassID_SpeedTreeWindAsset, 0, kMemBaseObject, kCreateObjectDefault));
    asset->GetWind().m_sParams.m_fStrengthResponse = 0;
    asset->GetWind().m_sParams.m_fDirectionResponse = 0;
    asset->PostLoad(0);
    asset->PostLoad(0); // a second load keeps one registration
    EXPECT_TRUE(manager.IsRegistered(asset->GetWind()));
    const int registered = manager.GetWindCount();

    // Calm and no zones: no wind for the renderer.
    SpeedTreeLocalWind* slot = nullptr;
    SpeedTreeWindInstance instance;
    const AABB tree(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(manager.GetWindForInstance(instance, slot, tree, asset), nullptr);

    // A directional zone along +z, strength 2: the shared wind turns to it on the next update.
    Zorvo::GameObject& directional = MakePhysicsObject("Breeze", {ClassID_Transform, ClassID_WindZone});
    ComponentOf<WindZone>(directional).GetParameters().m_WindMain = 2;
    manager.Update(t0 + 1);
    EXPECT_EQ(manager.GetGlobalWind(), Vector3f(0, 0, 2));
    EXPECT_EQ(manager.GetWindForInstance(instance, slot, tree, asset), &asset->GetWind());
    manager.Update(t0 + 2);
    EXPECT_EQ(asset->GetWind().GetCurrentStrength(), 2.0f);
    EXPECT_EQ(asset->GetWind().GetCurrentDirection()[2], 1.0f);
    EXPECT_EQ(slot, nullptr);

    // A spherical zone reaching the tree gives it a local wind of its own; out of reach it goes back.
    Zorvo::GameObject& gust = MakePhysicsObject("Gust", {ClassID_Transform, ClassID_WindZone}, Vector3f(-3, 1, 0));
    ComponentOf<WindZone>(gust).GetParameters().m_Mode = kWindZoneSpherical;
    ComponentOf<WindZone>(gust).GetParameters().m_Radius = 5;
    SpeedTreeWind* local = manager.GetWindForInstance(instance, slot, tree, asset);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(local, &slot->wind);
    EXPECT_EQ(manager.GetLocalWindCount(), 1);
    manager.Update(t0 + 3);
    EXPECT_GT(slot->wind.GetCurrentDirection()[0], 0.0f); // pushed away from the zone, towards +x
    DestroyPhysicsObject(gust);
    EXPECT_EQ(manager.GetWindForInstance(instance, slot, tree, asset), &slot->wind); // still blending back
    manager.Update(t0 + 4);
    EXPECT_EQ(manager.GetWindForInstance(instance, slot, tree, asset), &asset->GetWind());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(manager.GetLocalWindCount(), 0);

    DestroyPhysicsObject(directional);
    DestroyObjectChecked(asset);
    EXPECT_EQ(manager.GetWindCount(), registered - 1);
}

#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"

TEST(SpeedTreeWindManager, PropertyBlocksCarryTheWindAndTheRenderersPhases)
{
    // Property names resolve through the registry the shader module makes; this engine has no shaders.
    if (!IsPropertyNameRegistryCreated())
        InitPropertyNameRegistry();
    SpeedTreeWind wind = MakeWind();
    wind.m_sParams.m_fStrengthResponse = 0;
    wind.Advance(true, 0.0);
    wind.SetWind(1, 0, 0, 1.0f);
    wind.Advance(true, 1.0);
    SpeedTreeWindInstance instance;
    for (int n = 0; n < 10; ++n)
        instance.phases[n] = float(100 + n);
    FastPropertyName enabled, global, branch, frond, vector;
    enabled.Init("_WindEnabled");
    global.Init("_ST_WindGlobal");
    branch.Init("_ST_WindBranch");
    frond.Init("_ST_WindFrondRipple");
    vector.Init("_ST_WindVector");

    MaterialPropertyBlock full;
    ApplyWindToPropertyBlock(full, false, false, &wind, instance);
    EXPECT_EQ(*full.GetFloat(enabled.index), 1.0f);
    EXPECT_EQ(full.GetVector(global.index)[0], 100.0f); // the renderer's phase, not the wind's
    EXPECT_EQ(full.GetVector(global.index)[3], wind.GetVector(kWindGlobal)[3]);
    EXPECT_EQ(full.GetVector(branch.index)[2], 102.0f);
    EXPECT_EQ(full.GetVector(frond.index)[0], 109.0f);
    EXPECT_NE(full.GetHash(), MaterialPropertyBlock::EmptyHash());

    MaterialPropertyBlock reduced;
    CopyReducedWindProperties(reduced, full);
    EXPECT_EQ(*reduced.GetFloat(enabled.index), 1.0f);
    EXPECT_EQ(reduced.GetVector(global.index)[0], 0.0f);
    EXPECT_EQ(reduced.GetVector(vector.index)[3], 1.0f);
    EXPECT_EQ(reduced.GetVector(branch.index), nullptr);
    EXPECT_NE(reduced.GetHash(), MaterialPropertyBlock::EmptyHash());

    // Without a wind the block is cleared once and keeps the empty hash.
    ApplyWindToPropertyBlock(full, true, false, nullptr, instance);
    EXPECT_EQ(*full.GetFloat(enabled.index), 0.0f);
    EXPECT_EQ(full.GetVector(frond.index)[0], 0.0f);
    EXPECT_EQ(full.GetHash(), MaterialPropertyBlock::EmptyHash());
}
