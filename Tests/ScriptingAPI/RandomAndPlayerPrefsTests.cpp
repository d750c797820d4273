#include "ScriptingAPI/Bindings/PlayerPrefsBindings.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"

#include "Runtime/Math/Random.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "Tests/Support/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace ZorvoEngine;
using System::Ref;
using System::String;

TEST(RandomGenerator, SeedingRule)
{
    Random::set_seed(0);
    const Rand& r = GetGlobalRandom();
    EXPECT_EQ(r.s0, 0u);
    EXPECT_EQ(r.s1, 1u);
    EXPECT_EQ(r.s2, 1812433254u);
    EXPECT_EQ(r.s3, 1900727103u);
}

TEST(RandomGenerator, SameSeedSameSequence)
{
    std::vector<float> first, second;
    Random::set_seed(1234);
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::Range(-5.0f, 5.0f));
    Random::set_seed(1234);
    for (int i = 0; i < 20; ++i)
        second.push_back(Random::Range(-5.0f, 5.0f));
    EXPECT_EQ(first, second);
}

TEST(RandomGenerator, IntegerRanges)
{
    Random::set_seed(99);
    std::set<int32_t> reversed;
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(Random::Range(0, 1), 0);
        reversed.insert(Random::Range(3, 0));
    }
    EXPECT_EQ(reversed, (std::set<int32_t>{1, 2, 3}));

    const Rand before = GetGlobalRandom();
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(GetGlobalRandom().s3, before.s3); // nothing drawn

    // A span wider than int32 still lands inside the range.
    for (int i = 0; i < 50; ++i)
    {
        const int32_t v = Random::Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

TEST(RandomGenerator, FloatRangeReachesBothEnds)
{
    // The unit float is 1 when the next word has its low 23 bits set and 0 when they are clear.
    Rand& r = GetGlobalRandom();
    r.s0 = 0; r.s1 = 0; r.s2 = 0; r.s3 = 0; // next word is 0
    EXPECT_EQ(Random::Range(2.0f, 7.0f), 7.0f);
    r.s0 = 0; r.s1 = 0; r.s2 = 0; r.s3 = 0x007FFFF0u; // w ^ (w >> 19) = 0x7FFFFF
    EXPECT_EQ(Random::Range(2.0f, 7.0f), 2.0f);
}

TEST(RandomGenerator, SpherePoints)
{
    Random::set_seed(7);
    for (int i = 0; i < 100; ++i)
    {
        const Vector3 in = Random::get_insideUnitSphere();
        EXPECT_LE(in.get_length(), 1.0f + 1e-5f);
        const Vector3 on = Random::get_onUnitSphere();
        EXPECT_NEAR(on.get_length(), 1.0f, 1e-5f);
    }
    // The on-sphere point draws two words, the inside point three.
    Random::set_seed(7);
    (void)Random::get_onUnitSphere();
    const float afterTwo = Random::Range(0.0f, 1.0f);
    Random::set_seed(7);
    (void)Random::Range(0.0f, 1.0f);
    (void)Random::Range(0.0f, 1.0f);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), afterTwo);
}

namespace
{
using MapStore = MemorySettingsStore;
} // namespace

TEST(Preferences, StringsThroughThePlatformStore)
{
    MapStore store;
    SetPlatformSettingsStore(&store);
    EXPECT_EQ(PlayerPrefs::GetString(String::New("never"), String::New("dflt"))->ToUtf8(), "dflt");
    PlayerPrefs::SetString(String::New("name"), String::New("Liu Bei"));
    EXPECT_EQ(PlayerPrefs::GetString(String::New("name"))->ToUtf8(), "Liu Bei");
    PlayerPrefs::SetString(String::New("empty"), Ref<String>());
    EXPECT_EQ(store.values.at("empty"), "");
    EXPECT_EQ(PlayerPrefs::GetString(String::New("empty"), String::New("x"))->ToUtf8(), "");
    PlayerPrefs::Save();
    EXPECT_EQ(store.syncs, 1);
    SetPlatformSettingsStore(nullptr);
}
