#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/Misc/BitPack.h"
#include "Game/UI/Misc/MiscWidgets.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

namespace
{
Ref<GameObject> Child(const Ref<GameObject>& parent, const char* name)
{
    Ref<GameObject> go = System::New<GameObject>(System::String::New(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

// Steps a routine to its end: the number of waits it yielded and their seconds.
int RunRoutine(const Ref<System::IEnumerator>& routine, float& waited)
{
    int waits = 0;
    waited = 0;
    while (routine->MoveNext())
    {
        Ref<WaitForSeconds> w = System::As<WaitForSeconds>(routine->get_Current());
        EXPECT_TRUE(w);
        if (w)
            waited += w->m_Seconds;
        ++waits;
    }
    return waits;
}
} // namespace

TEST(MiscUtilTest, WaitForConditionPollsEveryHalfSecondForTenSeconds)
{
    BehaviourTest::StartEngine();
    int tests = 0;
    float waited = 0;
    EXPECT_EQ(RunRoutine(MiscUtil::WaitForCondition(System::Func<bool>::New([&] { return ++tests < 0; })), waited), 20);
    EXPECT_EQ(tests, 20);
    EXPECT_EQ(waited, 10.0f);

    tests = 0;
    EXPECT_EQ(RunRoutine(MiscUtil::WaitForCondition(System::Func<bool>::New([&] { return ++tests == 3; })), waited), 2);
    EXPECT_EQ(tests, 3);
    EXPECT_EQ(RunRoutine(MiscUtil::WaitForCondition(System::Func<bool>::New([] { return true; })), waited), 0);
    EXPECT_EQ(RunRoutine(MiscUtil::WaitForCondition(nullptr), waited), 0);
}

TEST(MiscUtilTest, ParseIntOrZero)
{
    struct Case
    {
        const char* text;
        int32_t value;
    };
    for (const Case& c : {Case{"-12", -12}, Case{"", 0}, Case{"12a", 0}, Case{"2147483648", 0}, Case{"2147483647", 2147483647}})
        EXPECT_EQ(MiscUtil::ParseIntOrZero(System::String::New(c.text)), c.value) << c.text;
    EXPECT_EQ(MiscUtil::ParseIntOrZero(nullptr), 0);
}

TEST(MiscUtilTest, FindChildByNamePrefersDirectChildrenThenDepthFirst)
{
    BehaviourTest::StartEngine();
    Ref<GameObject> root = System::New<GameObject>(System::String::New("Root"));
    Ref<GameObject> first = Child(root, "First");
    Ref<GameObject> deepX = Child(first, "X");
    Ref<GameObject> directX = Child(root, "X");
    Ref<GameObject> second = Child(root, "Second");
    Ref<GameObject> deepY = Child(Child(second, "Inner"), "Y");
    Ref<GameObject> firstY = Child(Child(first, "Other"), "Y");
    EXPECT_EQ(MiscUtil::FindChildByName(root, System::String::New("X")).Get(), directX.Get());
    EXPECT_EQ(MiscUtil::FindChildByName(root, System::String::New("Y")).Get(), firstY.Get());
    EXPECT_FALSE(MiscUtil::FindChildByName(root, System::String::New("Root")));
    MiscUtil::SetLocalY(directX->get_transform(), 3);
    EXPECT_EQ(directX->get_transform()->get_localPosition().y, 3.0f);
    (void)deepX;
    (void)deepY;
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(root.Get()));
}

TEST(MiscUtilTest, BezierCurveFollowsItsHandles)
{
    Ref<BezierCurve> curve = System::New<BezierCurve>(0.f, 0.f, 0.f, 1.f, 0.f, 0.f, -1.f, 0.f, 0.f, 4.f, 2.f, 0.f);
    EXPECT_EQ(curve->GetPoint(0), (Vector3{0, 0, 0}));
    EXPECT_EQ(curve->GetPoint(1), (Vector3{4, 2, 0}));
    const Vector3 mid = curve->GetPoint(0.5f);
    EXPECT_NEAR(mid.x, 2.0f, 1e-5f);
    EXPECT_NEAR(mid.y, 1.0f, 1e-5f);
    curve->startHandle = Vector3{0, 4, 0};
    EXPECT_GT(curve->GetPoint(0.5f).y, 1.5f); // the moved handle takes effect at the next call
    EXPECT_EQ(curve->GetPoint(1), (Vector3{4, 2, 0}));
}

TEST(MiscUtilTest, BitFields)
{
    EXPECT_EQ(BitPack::HighNibble(0xAB), 0xAu);
    EXPECT_EQ(BitPack::LowHalf(0x12345678), 0x5678u);
    EXPECT_EQ(BitPack::HighHalf(0x12345678), 0x1234u);
    EXPECT_EQ(BitPack::PackBytes(0x1FF, 0x2), 0x2FFu);
    EXPECT_EQ(BitPack::PackHalves(0x1, 0x12345), 0x23450001u);
    EXPECT_EQ(BitPack::SetLowNibble(0x3F, 0x1F), 0x3Fu); // the new low part is not masked
    EXPECT_EQ(BitPack::SetLowHalf(0x12345678, 0x9), 0x12340009u);
}
