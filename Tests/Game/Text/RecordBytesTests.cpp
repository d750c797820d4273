// Records to bytes and back in their marshalled layout.

#include "Game/Text/GameUtilRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Game;
using System::Array;
using System::Ref;
using System::String;

#define RBT_INNER_FIELDS(F)                                                                      \
    F(uint16_t, A, Public)                                                                       \
    F(System::Boolean, Flag, Public)

struct RbtInner
{
    GAME_RECORD(RbtInner, RBT_INNER_FIELDS)
};

#define RBT_SAMPLE_FIELDS(F)                                                                     \
    F(int32_t, Id, Public)                                                                       \
    F(System::Ref<System::String>, Name, Public | FixedSize(3))                                  \
    F(uint8_t, B, Public | Padding(2))                                                           \
    F(System::Ref<System::Array<RbtInner>>, Inners, Public | FixedSize(2))                       \
    F(System::Ref<System::Array<uint16_t>>, Values, Public | FixedSize(2))                       \
    F(System::DateTime, When, Public)

struct RbtSample
{
    GAME_RECORD(RbtSample, RBT_SAMPLE_FIELDS)
};

GAME_DEFINE_RECORD(RbtInner, "Tests", "RbtInner", RBT_INNER_FIELDS)
GAME_DEFINE_RECORD(RbtSample, "Tests", "RbtSample", RBT_SAMPLE_FIELDS)

namespace
{
RbtSample RbtFilled()
{
    RbtSample s = NewRecord<RbtSample>();
    s.Id = 0x01020304;
    s.Name = String::New(u"Li");
    s.B = 7;
    (*s.Inners)[1].A = 0xBEEF;
    (*s.Inners)[1].Flag = true;
    (*s.Values)[0] = 0x1234;
    s.When = System::DateTime::FromOADate(45000.5);
    return s;
}

std::vector<uint8_t> RbtVec(const Ref<Array<uint8_t>>& a) { return std::vector<uint8_t>(a->begin(), a->end()); }
} // namespace

TEST(RecordBytes, LayoutIsPackedInFieldOrder)
{
    static_assert(RbtSample::PackedSize() == 4 + 6 + 1 + 2 + 2 * 3 + 2 * 2 + 8);
    const std::vector<uint8_t> b = RbtVec(GameUtil::StructToBytes(RbtFilled()));
    ASSERT_EQ(b.size(), 31u);
    const std::vector<uint8_t> head{0x04, 0x03, 0x02, 0x01, 'L', 0, 'i', 0, 0, 0, 7, 0, 0, 0, 0, 0, 0xEF, 0xBE, 1, 0x34, 0x12, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 23), head);
}

TEST(RecordBytes, RoundTripAndShortInput)
{
    const Ref<Array<uint8_t>> bytes = GameUtil::StructToBytes(RbtFilled());
    const RbtSample back = GameUtil::BytesToStruct(bytes, NewRecord<RbtSample>());
    EXPECT_EQ(back.Id, 0x01020304);
    EXPECT_EQ(std::u16string_view(back.Name->Chars(), back.Name->Length()), u"Li"); // read up to the first zero unit
    EXPECT_EQ(back.B, 7);
    EXPECT_EQ((*back.Inners)[1].A, 0xBEEF);
    EXPECT_TRUE(static_cast<bool>((*back.Inners)[1].Flag));
    EXPECT_EQ((*back.Values)[0], 0x1234);
    EXPECT_DOUBLE_EQ(back.When.ToOADate(), 45000.5);
    EXPECT_EQ(RbtVec(GameUtil::StructToBytes(back)), RbtVec(bytes));

    // Bytes after the record are not read.
    Ref<Array<uint8_t>> longer = Array<uint8_t>::New(bytes->GetLength() + 5);
    std::copy(bytes->begin(), bytes->end(), longer->begin());
    EXPECT_EQ(GameUtil::BytesToStruct(longer, NewRecord<RbtSample>()).Id, 0x01020304);

    // Too few bytes, or none: the template comes back as it was.
    RbtSample templ = NewRecord<RbtSample>();
    templ.Id = 99;
    Ref<Array<uint8_t>> shortBytes = Array<uint8_t>::New(bytes->GetLength() - 1);
    std::copy(bytes->begin(), bytes->end() - 1, shortBytes->begin());
    for (const Ref<Array<uint8_t>>& input : {shortBytes, Ref<Array<uint8_t>>(), Array<uint8_t>::New(0)})
    {
        const RbtSample r = GameUtil::BytesToStruct(input, templ);
        EXPECT_EQ(r.Id, 99);
        EXPECT_EQ(r.Inners.Get(), templ.Inners.Get());
    }

    // A day count that is no date reads as the empty date.
    for (const double bad : {std::nan(""), -HUGE_VAL, 1e300})
    {
        Ref<Array<uint8_t>> changed = Array<uint8_t>::New(bytes->GetLength());
        std::copy(bytes->begin(), bytes->end(), changed->begin());
        std::memcpy(changed->Data() + changed->GetLength() - 8, &bad, 8);
        const RbtSample r = GameUtil::BytesToStruct(changed, NewRecord<RbtSample>());
        EXPECT_EQ(r.When, System::DateTime::FromTicks(0)) << bad;
        EXPECT_EQ(r.Id, 0x01020304);
    }
}

TEST(RecordBytes, TextsAndArraysTakeTheirFixedWidth)
{
    // A longer text is cut to its width, a longer array to its entries, a missing one is zeros.
    RbtSample s = NewRecord<RbtSample>();
    s.Name = String::New(u"Zhuge");
    s.Values = Array<uint16_t>::New(3);
    (*s.Values)[1] = 5;
    (*s.Values)[2] = 6;
    s.Inners = Ref<Array<RbtInner>>();
    const Ref<Array<uint8_t>> bytes = GameUtil::StructToBytes(s);
    ASSERT_EQ(bytes->GetLength(), RbtSample::PackedSize());
    const RbtSample back = GameUtil::BytesToStruct(bytes, NewRecord<RbtSample>());
    EXPECT_EQ(std::u16string_view(back.Name->Chars(), back.Name->Length()), u"Zhu");
    ASSERT_EQ(back.Values->GetLength(), 2);
    EXPECT_EQ((*back.Values)[1], 5);
    ASSERT_EQ(back.Inners->GetLength(), 2);
    EXPECT_EQ((*back.Inners)[0].A, 0);
}
