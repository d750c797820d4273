#include <gtest/gtest.h>

#include "Runtime/Mesh/RotationCurveCodec.h"

namespace RotationCodecTesting
{
AnimationCurveTpl<Quaternionf> MakeRotationCurve(std::initializer_list<float> times)
{
    AnimationCurveTpl<Quaternionf> curve;
    int i = 0;
    for (float t : times)
    {
        KeyframeTpl<Quaternionf> key(t, Quaternionf(0, 0, 0, 1));
        key.value = i % 2 == 0 ? Quaternionf(0, 0, 0, 1) : Quaternionf(0, 0.70710677f, 0, 0.70710677f);
        key.inSlope = Quaternionf(0.25f * float(i), -0.5f, 0, 1);
        key.outSlope = key.inSlope;
        curve.GetKeys().push_back(key);
        ++i;
    }
    curve.InvalidateCache();
    return curve;
}
} // namespace RotationCodecTesting
using namespace RotationCodecTesting;

TEST(RotationCurveCodec, TimesValuesSlopesModesAndPathRoundTrip)
{
    AnimationCurveTpl<Quaternionf> curve = MakeRotationCurve({0.0f, 0.5f, 1.0f});
    curve.SetStoredInfinityModes(kCurveWrapRepeat, kCurveWrapPingPong);
    CompressedAnimationCurve packed;
    CompressRotationCurve(curve, "Root/Arm", packed);
    EXPECT_EQ(packed.m_Times.numItems, 3u);
    EXPECT_EQ(packed.m_Times.bitSize, 6) << "deltas 0, 50, 50";
    std::vector<uint32_t> deltas(3);
    ASSERT_TRUE(packed.m_Times.UnpackInts(deltas.data()));
    EXPECT_EQ(deltas, (std::vector<uint32_t>{0, 50, 50}));
    EXPECT_EQ(packed.m_Slopes.numItems, 12u) << "equal in- and out-slopes are stored once";

    AnimationCurveTpl<Quaternionf> back;
    std::string path;
    ASSERT_TRUE(DecompressRotationCurve(packed, back, path));
    EXPECT_EQ(path, "Root/Arm");
    EXPECT_EQ(back.GetPreInfinity(), kCurveWrapRepeat);
    EXPECT_EQ(back.GetPostInfinity(), kCurveWrapPingPong);
    ASSERT_EQ(back.GetKeyCount(), 3);
    const float times[] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        const auto& key = back.GetKey(i);
        EXPECT_EQ(key.time, times[i]);
        EXPECT_NEAR(key.value.y, curve.GetKey(i).value.y, 2e-3f);
        EXPECT_NEAR(key.value.w, curve.GetKey(i).value.w, 2e-3f);
        EXPECT_NEAR(key.inSlope.x, curve.GetKey(i).inSlope.x, 0.03f);
        EXPECT_EQ(key.outSlope.x, key.inSlope.x);
    }

    // One differing out-slope component stores both lists.
    curve.GetKeys()[1].outSlope.z = 0.75f;
    CompressRotationCurve(curve, "", packed);
    EXPECT_EQ(packed.m_Slopes.numItems, 24u);
    ASSERT_TRUE(DecompressRotationCurve(packed, back, path));
    EXPECT_NEAR(back.GetKey(1).outSlope.z, 0.75f, 0.03f);
    EXPECT_NEAR(back.GetKey(1).inSlope.z, 0.0f, 0.03f);
}

TEST(RotationCurveCodec, TimesInHundredthsAndNegativeStartShifted)
{
    CompressedAnimationCurve packed;
    AnimationCurveTpl<Quaternionf> back;
    std::string path;
    CompressRotationCurve(MakeRotationCurve({0.333f}), "", packed);
    ASSERT_TRUE(DecompressRotationCurve(packed, back, path));
    EXPECT_EQ(back.GetKey(0).time, 0.33f);

    CompressRotationCurve(MakeRotationCurve({-1.0f, 0.0f, 0.25f}), "", packed);
    ASSERT_TRUE(DecompressRotationCurve(packed, back, path));
    ASSERT_EQ(back.GetKeyCount(), 3);
    EXPECT_EQ(back.GetKey(0).time, 0.0f);
    EXPECT_EQ(back.GetKey(1).time, 1.0f);
    EXPECT_EQ(back.GetKey(2).time, 1.25f);

    // An empty curve stays empty.
    CompressRotationCurve(AnimationCurveTpl<Quaternionf>(), "", packed);
    ASSERT_TRUE(DecompressRotationCurve(packed, back, path));
    EXPECT_EQ(back.GetKeyCount(), 0);
}

TEST(RotationCurveCodec, RecordsWhoseCountsDisagreeAreRefused)
{
    CompressedAnimationCurve good;
    CompressRotationCurve(MakeRotationCurve({0.0f, 1.0f}), "", good);
    AnimationCurveTpl<Quaternionf> back;
    std::string path;

    CompressedAnimationCurve moreTimes = good;
    moreTimes.m_Times.PackInts(std::vector<uint32_t>{0, 10, 10}.data(), 3);
    CompressedAnimationCurve oddSlopes = good;
    oddSlopes.m_Slopes.numItems = 5;
    CompressedAnimationCurve shortValues = good;
    shortValues.m_Values.data.resize(4);
    for (const CompressedAnimationCurve* damaged : {&moreTimes, &oddSlopes, &shortValues})
    {
        back = MakeRotationCurve({3.0f});
        EXPECT_FALSE(DecompressRotationCurve(*damaged, back, path));
        EXPECT_EQ(back.GetKeyCount(), 0);
    }
}
