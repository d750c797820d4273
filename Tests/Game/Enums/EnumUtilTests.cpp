#include "Game/Enums/EnumAttributes.h"
#include "Game/Enums/EnumUtil.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/ThrownClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EnumTest
{
enum class Plain : int32_t { A = 0, B = 1, C = 2 };
enum class Ordered : int32_t { A = 0, B = 1, C = 2 };          // keys 3, 1, 2
enum class Shop : int32_t { A = 1, B = 2, None = 255 };        // keys 2, 1, 255
enum class Signed : int32_t { None = -1, First = 0, Second = 1 };
enum class Shared : int32_t { X = 5, Y = 5, Z = 7 };
enum class Empty : int32_t {};
enum class Mixed : int32_t { A = 0, B = 1 };                   // only A has a key
enum class NoZero : int32_t { One = 1, Big = 255, Bigger = 256, Top = 65535, Over = 65536, Minus = -3 };
enum class Texts : int32_t { A = 0, B = 1 };
enum class Small : uint8_t { P = 0, Q = 7 };
enum class NegativeKey : int32_t { A = -5, B = 0 };             // keys 1, -1
} // namespace EnumTest

using namespace EnumTest;
using Game::EnumTextAttribute;
using Game::EnumUtil;
using Game::EnumValueAttribute;

ZORVO_DEFINE_ENUM(Plain, "Assembly-CSharp.dll", "EnumTest", "Plain")
{
    ZORVO_ENUM_VALUE(A)
    ZORVO_ENUM_VALUE(B)
    ZORVO_ENUM_VALUE(C)
}
ZORVO_DEFINE_ENUM(Ordered, "Assembly-CSharp.dll", "EnumTest", "Ordered")
{
    ZORVO_ENUM_VALUE_WITH(A, EnumValueAttribute::Make(3))
    ZORVO_ENUM_VALUE_WITH(B, EnumValueAttribute::Make(1))
    ZORVO_ENUM_VALUE_WITH(C, EnumValueAttribute::Make(2))
}
ZORVO_DEFINE_ENUM(Shop, "Assembly-CSharp.dll", "EnumTest", "Shop")
{
    GAME_ENUM_MEMBER(A, 2, "first")
    // Attached in the other order: the lookups must not care.
    ZORVO_ENUM_VALUE_WITH(B, EnumTextAttribute::Make("second"), EnumValueAttribute::Make(1))
    GAME_ENUM_MEMBER(None, 255, "無")
}
ZORVO_DEFINE_ENUM(Signed, "Assembly-CSharp.dll", "EnumTest", "Signed")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(First)
    ZORVO_ENUM_VALUE(Second)
}
ZORVO_DEFINE_ENUM(Shared, "Assembly-CSharp.dll", "EnumTest", "Shared")
{
    ZORVO_ENUM_VALUE(X)
    ZORVO_ENUM_VALUE(Y)
    ZORVO_ENUM_VALUE(Z)
}
ZORVO_DEFINE_ENUM(Empty, "Assembly-CSharp.dll", "EnumTest", "Empty") {}
ZORVO_DEFINE_ENUM(Mixed, "Assembly-CSharp.dll", "EnumTest", "Mixed")
{
    ZORVO_ENUM_VALUE_WITH(A, EnumValueAttribute::Make(1))
    ZORVO_ENUM_VALUE(B)
}
ZORVO_DEFINE_ENUM(NoZero, "Assembly-CSharp.dll", "EnumTest", "NoZero")
{
    ZORVO_ENUM_VALUE(One)
    ZORVO_ENUM_VALUE(Big)
    ZORVO_ENUM_VALUE(Bigger)
    ZORVO_ENUM_VALUE(Top)
    ZORVO_ENUM_VALUE(Over)
    ZORVO_ENUM_VALUE(Minus)
}
ZORVO_DEFINE_ENUM(Texts, "Assembly-CSharp.dll", "EnumTest", "Texts")
{
    ZORVO_ENUM_VALUE_WITH(A, EnumTextAttribute::Make("alpha"))
    ZORVO_ENUM_VALUE_WITH(B, EnumTextAttribute::Make("beta"))
}
ZORVO_DEFINE_ENUM(Small, "Assembly-CSharp.dll", "EnumTest", "Small")
{
    ZORVO_ENUM_VALUE(P)
    ZORVO_ENUM_VALUE(Q)
}
ZORVO_DEFINE_ENUM(NegativeKey, "Assembly-CSharp.dll", "EnumTest", "NegativeKey")
{
    ZORVO_ENUM_VALUE_WITH(A, EnumValueAttribute::Make(1))
    ZORVO_ENUM_VALUE_WITH(B, EnumValueAttribute::Make(-1))
}

namespace
{
using System::Ref;
using System::String;

struct LogRecord
{
    int level;
    std::string text;
};
std::vector<LogRecord>* g_Log = nullptr;

// Sees the calls that reach the (otherwise empty) log methods.
class EnumUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Log = &m_Log;
        Game::GameLog::SetObserverForTests([](int level, const Ref<String>& format, const Game::GameLog::ArgArray& args) {
            EXPECT_EQ(args->GetLength(), 0);
            g_Log->push_back({level, format.Get() ? format->ToUtf8() : std::string()});
        });
    }
    void TearDown() override
    {
        Game::GameLog::SetObserverForTests(nullptr);
        g_Log = nullptr;
    }
    std::vector<LogRecord> m_Log;
};


template<class T>
std::vector<int32_t> Numbers(const Ref<System::Array<T>>& a)
{
    std::vector<int32_t> out;
    for (T v : *a)
        out.push_back(static_cast<int32_t>(v));
    return out;
}
} // namespace

TEST_F(EnumUtilTest, PositionsFollowTheValueListWithoutAttributesAndTheDeclaredOrderWithThem)
{
    EXPECT_EQ(EnumUtil::GetIndex(Plain::C), 2);
    EXPECT_EQ(EnumUtil::IndexOfValue(Plain::C), 2);
    EXPECT_EQ(Numbers(EnumUtil::GetOrderedValues<Ordered>()), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(EnumUtil::GetIndex(Ordered::A), 2);
    EXPECT_EQ(EnumUtil::GetIndex(Ordered::B), 0);
    EXPECT_EQ(EnumUtil::IndexOfValue(Ordered::A), 0);
    // A negative key comes first in declared order; a negative number comes last in the value list.
    EXPECT_EQ(Numbers(EnumUtil::GetOrderedValues<NegativeKey>()), (std::vector<int32_t>{0, -5}));
    EXPECT_EQ(EnumUtil::IndexOfValue(Signed::None), 2);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(EnumUtilTest, AValueThatNoMemberHasIsAtPositionZero)
{
    EXPECT_EQ(EnumUtil::IndexOfValue(static_cast<Plain>(9)), 0);
    EXPECT_EQ(EnumUtil::IndexOfOrderedValue(static_cast<Ordered>(9)), 0);
    EXPECT_EQ(EnumUtil::GetIndex(static_cast<Ordered>(9)), 0);
    EXPECT_EQ(EnumUtil::IndexOfValue(Shared::Y), 0); // the first of the two entries of 5
    EXPECT_EQ(EnumUtil::IndexOfValue(static_cast<Empty>(0)), 0);
    EXPECT_EQ(EnumUtil::GetOrderedValues<Empty>()->GetLength(), 0);
}

TEST_F(EnumUtilTest, OrderedValuesAreAFreshArrayEachCall)
{
    auto first = EnumUtil::GetOrderedValues<Ordered>();
    auto second = EnumUtil::GetOrderedValues<Ordered>();
    EXPECT_NE(first.Get(), second.Get());
    first->Data()[0] = Ordered::C;
    EXPECT_EQ(Numbers(EnumUtil::GetOrderedValues<Ordered>()), (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(EnumUtilTest, TypesThatAreNotEnumerationsGetTheNeutralResultAfterOneGuardMessage)
{
    EXPECT_EQ(EnumUtil::IndexOfValue<int32_t>(3), 0);
    EXPECT_EQ(EnumUtil::GetIndex<int32_t>(3), 0);
    EXPECT_EQ(EnumUtil::GetText<int32_t>(3)->ToUtf8(), "");
    EXPECT_EQ(EnumUtil::GetTexts<int32_t>().Get(), nullptr);
    EXPECT_EQ(EnumUtil::ToEnum<Ref<String>>(1).Get(), nullptr);
    EXPECT_FALSE(EnumUtil::IsDefined<Ref<String>>(1));
    EXPECT_EQ(EnumUtil::GetName(Ref<String>())->ToUtf8(), "");
    EXPECT_EQ(EnumUtil::GetValueAt<int32_t>(0), 0);
    ASSERT_EQ(m_Log.size(), 8u);
    for (const LogRecord& r : m_Log)
        EXPECT_EQ(r.level, 2);
    EXPECT_EQ(m_Log[0].text.rfind("Int32", 0), 0u);
    EXPECT_EQ(m_Log[4].text.rfind("String", 0), 0u);
}

TEST_F(EnumUtilTest, MemberAttributesAreReadWhateverTheOrderTheyWereAttachedIn)
{
    EXPECT_EQ(EnumUtil::ValueAttributeOf<Shop>(String::New("B")), 1);
    EXPECT_EQ(EnumUtil::TextAttributeOf<Shop>(String::New("B"))->ToUtf8(), "second");
    EXPECT_EQ(EnumUtil::TextAttributeOf<Shop>(String::New("None"))->ToUtf8(), "無");
    EXPECT_EQ(EnumUtil::GetText(Texts::B)->ToUtf8(), "beta");
    EXPECT_EQ(EnumUtil::GetText(static_cast<Texts>(8))->ToUtf8(), "alpha"); // position 0's text
    EXPECT_EQ(ManagedTest::ThrownClass([] { EnumUtil::ValueAttributeOf<Shop>(String::New("Missing")); }), "NullReferenceException");
    // A member without the attribute when the texts are read.
    EXPECT_EQ(ManagedTest::ThrownClass([] { EnumUtil::GetTexts<Plain>(); }), "IndexOutOfRangeException");
}

TEST_F(EnumUtilTest, ValueAtAPositionIsTheMembersOwnNumber)
{
    // Declared order B, A, None.
    EXPECT_EQ(EnumUtil::GetValueAt<Shop>(0), 2);
    EXPECT_EQ(EnumUtil::GetValueAt<Shop>(1), 1);
    EXPECT_EQ(EnumUtil::GetValueAt<Shop>(2), 255);
    EXPECT_TRUE(m_Log.empty());
    EXPECT_EQ(EnumUtil::GetValueAt<Shop>(3), 0);
    EXPECT_EQ(EnumUtil::GetValueAt<Shop>(-1), 0);
    EXPECT_EQ(EnumUtil::ValueAtIndex<Shop>(0), 1); // value-list order A, B, None
    ASSERT_EQ(m_Log.size(), 2u);
    EXPECT_EQ(m_Log[0].level, 3);
    EXPECT_EQ(m_Log[1].level, 3);
    for (int32_t i = -1; i <= 3; ++i)
        EXPECT_EQ(EnumUtil::GetValueAt<Plain>(i), EnumUtil::ValueAtIndex<Plain>(i)) << i;
    m_Log.clear();
    EXPECT_EQ(EnumUtil::GetValueAt<Empty>(0), 0);
    EXPECT_EQ(m_Log.size(), 1u);
}

TEST_F(EnumUtilTest, AnOrderDeclaredOnSomeMembersOnlyFailsForEveryPosition)
{
    for (int32_t i : {0, 1})
        EXPECT_EQ(ManagedTest::ThrownClass([i] { EnumUtil::GetValueAt<Mixed>(i); }), "IndexOutOfRangeException");
    EXPECT_EQ(ManagedTest::ThrownClass([] { EnumUtil::GetIndex(Mixed::A); }), "IndexOutOfRangeException");
    EXPECT_EQ(ManagedTest::ThrownClass([] { EnumUtil::OrderedValueAtIndex<Plain>(0); }), "IndexOutOfRangeException");
}

TEST_F(EnumUtilTest, ToEnumFindsMembersAndGivesTheZeroValueForOtherNumbers)
{
    EXPECT_EQ(EnumUtil::ToEnum<NoZero>(256), NoZero::Bigger);
    EXPECT_EQ(EnumUtil::ToEnum<NoZero>(-3), NoZero::Minus);
    EXPECT_EQ(EnumUtil::ToEnum<NoZero>(uint8_t{255}), NoZero::Big);
    EXPECT_EQ(EnumUtil::ToEnum<NoZero>(uint16_t{65535}), NoZero::Top);
    EXPECT_EQ(EnumUtil::ToEnum<Shared>(5), Shared::X);
    EXPECT_TRUE(EnumUtil::IsDefined<Shared>(5));
    EXPECT_TRUE(m_Log.empty());

    EXPECT_EQ(static_cast<int32_t>(EnumUtil::ToEnum<NoZero>(2)), 0);
    EXPECT_FALSE(EnumUtil::IsDefined<NoZero>(uint8_t{0}));
    ASSERT_EQ(m_Log.size(), 2u);
    EXPECT_NE(m_Log[0].text.find("2"), std::string::npos);
    EXPECT_EQ(m_Log[1].level, 2);

    EXPECT_EQ(EnumUtil::GetName(NoZero::Big)->ToUtf8(), "Big");
    m_Log.clear();
    EXPECT_EQ(EnumUtil::GetName(static_cast<NoZero>(3)).Get(), nullptr);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(EnumUtilTest, ToEnumOfAnEnumerationOverAnotherWidthIsAnInvalidCast)
{
    EXPECT_EQ(ManagedTest::ThrownClass([] { EnumUtil::ToEnum<Small>(7); }), "InvalidCastException");
}

TEST_F(EnumUtilTest, CheckedConversionsRaiseOverflowInsteadOfCutting)
{
    struct Case
    {
        const char* name;
        std::function<int64_t()> convert;
        int64_t expected; // ignored when an overflow is expected
        bool overflow;
    };
    const Case cases[] = {
        {"byte of 255", [] { return EnumUtil::ToByte(NoZero::Big); }, 255, false},
        {"byte of 256", [] { return EnumUtil::ToByte(NoZero::Bigger); }, 0, true},
        {"byte of -3", [] { return EnumUtil::ToByte(NoZero::Minus); }, 0, true},
        {"int of 256", [] { return EnumUtil::ToInt32(NoZero::Bigger); }, 256, false},
        {"int of -3", [] { return EnumUtil::ToInt32(NoZero::Minus); }, -3, false},
        {"uint16 of 65535", [] { return EnumUtil::ToUInt16(NoZero::Top); }, 65535, false},
        {"uint16 of 65536", [] { return EnumUtil::ToUInt16(NoZero::Over); }, 0, true},
        {"int of uint 2^31", [] { return EnumUtil::ToInt32(2147483648u); }, 0, true},
        {"int of uint 2^31-1", [] { return EnumUtil::ToInt32(2147483647u); }, 2147483647, false},
        {"int of 2.5f", [] { return EnumUtil::ToInt32(2.5f); }, 2, false},
        {"int of 3.5f", [] { return EnumUtil::ToInt32(3.5f); }, 4, false},
        {"int of -2.5f", [] { return EnumUtil::ToInt32(-2.5f); }, -2, false},
        {"int of 2^31 double", [] { return EnumUtil::ToInt32(2147483648.0); }, 0, true},
        {"uint16 of 65535.4f", [] { return EnumUtil::ToUInt16(65535.4f); }, 0, true},
        {"uint16 of -0.4f", [] { return EnumUtil::ToUInt16(-0.4f); }, 0, true},
        {"byte of byte", [] { return EnumUtil::ToByte(uint8_t{200}); }, 200, false},
        {"byte of int 300", [] { return EnumUtil::ToByte(300); }, 0, true},
        {"byte of small enum", [] { return EnumUtil::ToByte(Small::Q); }, 7, false},
    };
    for (const Case& c : cases)
    {
        int64_t got = -1;
        const std::string thrown = ManagedTest::ThrownClass([&] { got = c.convert(); });
        if (c.overflow)
            EXPECT_EQ(thrown, "OverflowException") << c.name;
        else
        {
            EXPECT_EQ(thrown, "") << c.name;
            EXPECT_EQ(got, c.expected) << c.name;
        }
    }
    EXPECT_EQ(ManagedTest::ThrownClass([] { EnumUtil::ToInt32(Ref<String>()); }), "InvalidCastException");
}

TEST_F(EnumUtilTest, FlagTests)
{
    EXPECT_TRUE(EnumUtil::HasFlags(5, 4));
    EXPECT_FALSE(EnumUtil::HasFlags(5, 6));
    for (int32_t v : {0, 1, 77})
        EXPECT_TRUE(EnumUtil::HasFlags(v, 0));
    EXPECT_EQ(ManagedTest::ThrownClass([] { EnumUtil::HasFlags(NoZero::One, NoZero::Minus); }), "OverflowException");
}

TEST_F(EnumUtilTest, FromIndexAndTabNames)
{
    EXPECT_EQ(EnumUtil::FromIndex<Shop>(0), Shop::B);
    EXPECT_EQ(EnumUtil::FromIndex<Plain>(2), Plain::C);
    EXPECT_EQ(EnumUtil::FromIndexName<Plain>(String::New("Tab1")), Plain::B);
    EXPECT_EQ(EnumUtil::FromIndexName<Shop>(String::New("Tab2")), Shop::None);
    EXPECT_EQ(EnumUtil::FromIndexName<Shop>(String::New("NoSuchTab")), EnumUtil::FromIndex<Shop>(0));
    EXPECT_EQ(EnumUtil::FromIndexName<Shop>(Ref<String>()), EnumUtil::FromIndex<Shop>(0));
}
