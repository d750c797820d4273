// The byte codec and the record codec: field encodings, short payloads, and records walked by
// their one field description.

#include "Game/Network/PacketIO.h"
#include "Game/Records/FixedSizeAttribute.h"
#include "Game/Records/PlayerRecords.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/IO.h"
#include "Tests/Support/GameReplies/PacketBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Game
{
using System::Array;
using System::IO::MemoryStream;
using System::Ref;
using System::String;

#define TEST_INNER_FIELDS(F)                                                                     \
    F(uint16_t, A, Public)                                                                       \
    F(System::Boolean, Flag, Public)

struct TestInner
{
    GAME_RECORD(TestInner, TEST_INNER_FIELDS)
};

#define TEST_OUTER_FIELDS(F)                                                                     \
    F(int32_t, Id, Public)                                                                       \
    F(System::Ref<System::String>, Name, Public | FixedSize(4))                                  \
    F(uint8_t, B, Public | Padding(1))                                                           \
    F(System::Ref<System::Array<uint16_t>>, Values, Public | FixedSize(3))                       \
    F(System::Ref<System::Array<TestInner>>, Inners, Public | FixedSize(2))                      \
    F(TestInner, Nested, Public)                                                                 \
    F(double, D, Public)                                                                         \
    F(float, Fl, Public)                                                                         \
    F(int64_t, Big, Public)                                                                      \
    F(System::DateTime, When, Public)                                                            \
    F(System::Ref<System::String>, Untagged, Public)

struct TestOuter
{
    GAME_RECORD(TestOuter, TEST_OUTER_FIELDS)
};

#define TEST_SIMPLE_FIELDS(F)                                                                    \
    F(int32_t, I, Public)                                                                        \
    F(System::Ref<System::String>, S, Public | FixedSize(4))                                     \
    F(uint8_t, B, Public)

struct TestSimple
{
    GAME_RECORD(TestSimple, TEST_SIMPLE_FIELDS)
};

#define TEST_BYTES_FIELDS(F)                                                                     \
    F(System::Ref<System::Array<uint8_t>>, Bytes, Public | FixedSize(4) | Padding(1))            \
    F(uint8_t, After, Public)

struct TestBytes
{
    GAME_RECORD(TestBytes, TEST_BYTES_FIELDS)
};

GAME_DEFINE_RECORD(TestInner, "Tests", "TestInner", TEST_INNER_FIELDS)
GAME_DEFINE_RECORD(TestBytes, "Tests", "TestBytes", TEST_BYTES_FIELDS)
GAME_DEFINE_RECORD(TestOuter, "Tests", "TestOuter", TEST_OUTER_FIELDS)
GAME_DEFINE_RECORD(TestSimple, "Tests", "TestSimple", TEST_SIMPLE_FIELDS)

static_assert(TestInner::PackedSize() == 3);
static_assert(TestOuter::PackedSize() == 4 + 8 + 1 + 1 + 6 + 6 + 3 + 8 + 4 + 8 + 8 + 0);
static_assert(TestSimple::PackedSize() == 13);

namespace
{
using NetTest::Written;

class RecordCodecTest : public NetTest::PacketTest
{
protected:
    static std::u16string Units(const Ref<String>& s) { return std::u16string(s->View()); }
};

TEST_F(RecordCodecTest, WritersDropAFieldThatDoesNotFitAndKeepGoing)
{
    PacketBuffer& c = PacketIO::Current();
    c.Length = PacketIO::kSendBufferSize - 1;
    PacketIO::WriteUInt16(0x1234);
    EXPECT_EQ(c.Length, PacketIO::kSendBufferSize - 1);
    EXPECT_TRUE(PacketIO::RequestOverflowed());
    PacketIO::WriteByte(0x7F);
    EXPECT_EQ(c.Length, PacketIO::kSendBufferSize);
    EXPECT_EQ(c.Data->Data()[PacketIO::kSendBufferSize - 1], 0x7F);
    PacketIO::BeginRequest();
    EXPECT_FALSE(PacketIO::RequestOverflowed());
    EXPECT_EQ(PacketIO::Current().Length, 0);
}

TEST_F(RecordCodecTest, StringEncodings)
{
    PacketIO::WriteString(String::Empty());
    EXPECT_EQ(Written(), (std::vector<uint8_t>{0, 0}));
    PacketIO::BeginRequest();
    PacketIO::WriteFixedString(String::New("AB"), 4);
    EXPECT_EQ(Written(), (std::vector<uint8_t>{0x41, 0, 0x42, 0, 0, 0, 0, 0}));
    PacketIO::BeginRequest();
    PacketIO::WriteFixedString(String::New("ABCDEF"), 4);
    EXPECT_EQ(Written(), (std::vector<uint8_t>{0x41, 0, 0x42, 0, 0x43, 0, 0x44, 0}));
    EXPECT_THROW(PacketIO::WriteString(nullptr), System::ManagedException);
    EXPECT_THROW(PacketIO::WriteFixedString(nullptr, 2), System::ManagedException);
}

TEST_F(RecordCodecTest, ReadersOnShortPayloads)
{
    PacketBuffer b = NetTest::BufferOver({3, 0, 0x41, 0});
    EXPECT_EQ(Units(PacketIO::ReadString(b)), u"");
    EXPECT_EQ(b.Pos, 2);

    PacketBuffer i = NetTest::BufferOver({1, 2, 3});
    EXPECT_EQ(PacketIO::ReadInt32(i), 0);
    EXPECT_EQ(i.Pos, 0);
    PacketBuffer t = NetTest::BufferOver({2});
    EXPECT_TRUE(PacketIO::ReadBoolean(t));

    // Length, not the storage size, ends the readable bytes.
    PacketBuffer l = NetTest::BufferOver({1, 0, 0, 0, 9});
    l.Length = 3;
    EXPECT_EQ(PacketIO::ReadInt32(l), 0);
    EXPECT_EQ(PacketIO::ReadUInt16(l), 1);

    PacketBuffer f = NetTest::BufferOver({0x41, 0, 0x42, 0, 0, 0});
    EXPECT_EQ(Units(PacketIO::ReadFixedString(f, 4)), u"");
    EXPECT_EQ(f.Pos, 0);
    EXPECT_EQ(Units(PacketIO::ReadFixedString(f, 3)), std::u16string(u"AB\0", 3));
    f.Pos = 0;
    EXPECT_EQ(Units(PacketIO::ReadFixedString(f, 3, true)), u"AB");
}

TEST_F(RecordCodecTest, AppendBufferTakesPosToLength)
{
    PacketBuffer b = NetTest::BufferOver({10, 11, 12, 13, 14, 15});
    b.Pos = 2;
    b.Length = 5;
    PacketIO::AppendBuffer(b);
    EXPECT_EQ(Written(), (std::vector<uint8_t>{12, 13, 14}));
}

TEST_F(RecordCodecTest, CompressedBlocks)
{
    std::vector<uint8_t> plain(5000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 7);
    PacketBuffer src = NetTest::BufferOver(plain);
    Ref<Array<uint8_t>> z = PacketIO::Deflate(src.Data, 0, src.Length);
    ASSERT_TRUE(z);
    Ref<Array<uint8_t>> back = PacketIO::Inflate(z, 0, z->GetLength());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetLength(), 5000);
    EXPECT_EQ(std::memcmp(back->Data(), plain.data(), plain.size()), 0);
    EXPECT_FALSE(PacketIO::Inflate(z, 0, z->GetLength(), 4999)) << "the output cap holds";
    EXPECT_FALSE(PacketIO::Inflate(z, 0, z->GetLength() - 1)) << "a cut stream fails";

    std::vector<uint8_t> msg = {static_cast<uint8_t>(z->GetLength()), static_cast<uint8_t>(z->GetLength() >> 8)};
    msg.insert(msg.end(), z->Data(), z->Data() + z->GetLength());
    msg.push_back(0x5A);
    PacketBuffer m = NetTest::BufferOver(msg);
    PacketBuffer out{};
    ASSERT_TRUE(PacketIO::ReadCompressed(m, out));
    EXPECT_EQ(out.Length, 5000);
    EXPECT_EQ(PacketIO::ReadByte(m), 0x5A);

    // A corrupt block is skipped whole, so the field behind it still reads.
    PacketBuffer bad = NetTest::BufferOver({3, 0, 1, 2, 3, 0x5A});
    EXPECT_FALSE(PacketIO::ReadCompressed(bad, out));
    EXPECT_EQ(bad.Pos, 5);
    EXPECT_EQ(PacketIO::ReadByte(bad), 0x5A);
    PacketBuffer cut = NetTest::BufferOver({9, 0, 1});
    EXPECT_FALSE(PacketIO::ReadCompressed(cut, out));
    EXPECT_EQ(cut.Pos, 2);

    // Whole streams: read from their start whatever the position, a new stream back; null for a
    // stream that does not inflate or passes the cap.
    Ref<MemoryStream> in = MemoryStream::New();
    in->Write(src.Data, 0, src.Length);
    Ref<MemoryStream> packed = PacketIO::DeflateStream(in);
    ASSERT_TRUE(packed);
    Ref<MemoryStream> unpacked = PacketIO::InflateStream(packed);
    ASSERT_TRUE(unpacked);
    Ref<Array<uint8_t>> again = unpacked->ToArray();
    ASSERT_EQ(again->GetLength(), 5000);
    EXPECT_EQ(std::memcmp(again->Data(), plain.data(), plain.size()), 0);
    EXPECT_FALSE(PacketIO::InflateStream(packed, 4999));
    EXPECT_FALSE(PacketIO::InflateStream(in));
    EXPECT_FALSE(PacketIO::DeflateStream(nullptr));
}

TEST_F(RecordCodecTest, BoxedValuesByTheirOwnKind)
{
    using System::Box;
    using System::Unbox;
    Game::FieldMeta text;
    text.fixedSize = 3;
    text.hasFixedSize = true;
    const Game::FieldMeta none;
    EXPECT_TRUE(PacketIO::WriteValue(Box(uint16_t(0x1234)), none));
    EXPECT_TRUE(PacketIO::WriteValue(Box(true), none));
    EXPECT_TRUE(PacketIO::WriteValue(Ref<System::Object>(String::New("AB").Get()), text));
    EXPECT_TRUE(PacketIO::WriteValue(Box(System::DateTime::FromOADate(2.5)), none));
    EXPECT_FALSE(PacketIO::WriteValue(nullptr, none));
    EXPECT_FALSE(PacketIO::WriteValue(Box(int64_t(5)), none)) << "signed 64-bit is not a kind of the model";
    const std::vector<uint8_t> written = Written();
    ASSERT_EQ(written.size(), 2u + 1u + 6u + 8u);
    EXPECT_EQ(written[0], 0x34);
    EXPECT_EQ(written[2], 1);
    EXPECT_EQ(written[3], 'A');
    EXPECT_EQ(written[7], 0) << "the text is padded to its fixed size";

    PacketBuffer in = NetTest::BufferOver(written);
    Ref<System::Object> a = Box(uint16_t(0)), b = Box(false), c = Ref<System::Object>(String::Empty().Get()),
                        d = Box(System::DateTime::FromOADate(0)), e = nullptr;
    ASSERT_TRUE(PacketIO::ReadValue(in, a, none));
    ASSERT_TRUE(PacketIO::ReadValue(in, b, none));
    ASSERT_TRUE(PacketIO::ReadValue(in, c, text));
    ASSERT_TRUE(PacketIO::ReadValue(in, d, none));
    EXPECT_FALSE(PacketIO::ReadValue(in, e, none));
    EXPECT_EQ(Unbox<uint16_t>(a), 0x1234);
    EXPECT_TRUE(Unbox<bool>(b));
    EXPECT_EQ(System::As<String>(c)->Length(), 3) << "read without stripping the padding";
    EXPECT_EQ(Unbox<System::DateTime>(d).ToOADate(), 2.5);
    // Past the end numbers read as 0.
    Ref<System::Object> f = Box(int32_t(7));
    ASSERT_TRUE(PacketIO::ReadValue(in, f, none));
    EXPECT_EQ(Unbox<int32_t>(f), 0);
}

TEST_F(RecordCodecTest, SimpleRecordRoundTrip)
{
    TestSimple r = NewRecord<TestSimple>();
    r.I = 1;
    r.S = String::New("AB");
    r.B = 7;
    PacketIO::WriteRecord(r);
    const std::vector<uint8_t> expect = {1, 0, 0, 0, 0x41, 0, 0x42, 0, 0, 0, 0, 0, 7};
    EXPECT_EQ(Written(), expect);

    PacketBuffer b = NetTest::BufferOver(expect);
    TestSimple back{};
    ASSERT_TRUE(PacketIO::ReadStruct(b, back));
    EXPECT_EQ(back.I, 1);
    EXPECT_EQ(Units(back.S), std::u16string(u"AB\0\0", 4));
    EXPECT_EQ(back.B, 7);
}

TEST_F(RecordCodecTest, NestedArraysPaddingDatesRoundTrip)
{
    TestOuter r = NewRecord<TestOuter>();
    ASSERT_EQ(r.Values->GetLength(), 3);
    ASSERT_EQ(r.Inners->GetLength(), 2);
    EXPECT_EQ(Units(r.Name), u"");
    r.Id = -5;
    r.Name = String::New("xyz");
    r.B = 0xAB;
    (*r.Values)[0] = 1;
    (*r.Values)[2] = 0xFFFF;
    (*r.Inners)[1].A = 0x0102;
    (*r.Inners)[1].Flag = System::Boolean::FromByte(2);
    r.Nested.A = 9;
    r.D = 2.5;
    r.Fl = -1.25f;
    r.Big = -2;
    r.When = System::DateTime::FromOADate(1.5);
    PacketIO::WriteStruct(r);
    const std::vector<uint8_t> bytes = Written();
    ASSERT_EQ(static_cast<int32_t>(bytes.size()), TestOuter::PackedSize());
    EXPECT_EQ(bytes[12], 0xAB);
    EXPECT_EQ(bytes[13], 0) << "padding is written as zero";
    double when;
    std::memcpy(&when, bytes.data() + bytes.size() - 8, 8);
    EXPECT_EQ(when, 1.5);

    PacketBuffer b = NetTest::BufferOver(bytes);
    TestOuter back{};
    back.Values = Array<uint16_t>::New(7); // replaced by a new array of the fixed size
    ASSERT_TRUE(PacketIO::ReadStruct(b, back));
    EXPECT_EQ(b.Pos, b.Length);
    EXPECT_EQ(back.Id, -5);
    EXPECT_EQ(Units(back.Name), std::u16string(u"xyz\0", 4));
    EXPECT_EQ(back.B, 0xAB);
    ASSERT_EQ(back.Values->GetLength(), 3);
    EXPECT_EQ((*back.Values)[2], 0xFFFF);
    EXPECT_EQ((*back.Inners)[1].A, 0x0102);
    EXPECT_EQ((*back.Inners)[1].Flag.m_Value, 2);
    EXPECT_EQ(back.Nested.A, 9);
    EXPECT_EQ(back.D, 2.5);
    EXPECT_EQ(back.Fl, -1.25f);
    EXPECT_EQ(back.Big, -2);
    EXPECT_EQ(back.When.ToOADate(), 1.5);
    EXPECT_EQ(Units(back.Untagged), u"") << "a text without a size takes no bytes";

    // A day count that is no date reads as the empty date, the fields around it as they are.
    for (const double bad : {std::nan(""), HUGE_VAL, 1e300, -1e300})
    {
        std::vector<uint8_t> changed = bytes;
        std::memcpy(changed.data() + changed.size() - 8, &bad, 8);
        PacketBuffer c = NetTest::BufferOver(changed);
        TestOuter other{};
        ASSERT_TRUE(PacketIO::ReadStruct(c, other)) << bad;
        EXPECT_EQ(other.When, System::DateTime::FromTicks(0)) << bad;
        EXPECT_EQ(other.Big, -2);
        PacketBuffer boxed = NetTest::BufferOver(std::vector<uint8_t>(changed.end() - 8, changed.end()));
        Ref<System::Object> d = Box(System::DateTime::FromOADate(3));
        ASSERT_TRUE(PacketIO::ReadValue(boxed, d, Game::FieldMeta{}));
        EXPECT_EQ(System::Unbox<System::DateTime>(d), System::DateTime::FromTicks(0)) << bad;
    }
}

TEST_F(RecordCodecTest, ShortPayloads)
{
    // ReadStruct: fields read so far kept, the rest initial, false.
    PacketBuffer b = NetTest::BufferOver({1, 0, 0, 0, 0x41, 0});
    TestSimple s{};
    s.B = 99;
    EXPECT_FALSE(PacketIO::ReadStruct(b, s));
    EXPECT_EQ(s.I, 1);
    EXPECT_EQ(Units(s.S), u"");
    EXPECT_EQ(s.B, 0);

    // ReadRecord: the variable and the position unchanged.
    PacketBuffer c = NetTest::BufferOver({1, 0, 0, 0, 0x41, 0, 0x42, 0, 0, 0, 0, 0});
    TestSimple keep = NewRecord<TestSimple>();
    keep.I = 42;
    EXPECT_FALSE(PacketIO::ReadRecord(c, keep));
    EXPECT_EQ(keep.I, 42);
    EXPECT_EQ(c.Pos, 0);

    // An empty buffer: a record of zeros and empty texts.
    PacketBuffer e = NetTest::BufferOver({});
    TestOuter o{};
    EXPECT_FALSE(PacketIO::ReadStruct(e, o));
    EXPECT_EQ(o.Values->GetLength(), 3);
    EXPECT_EQ(Units(o.Name), u"");
    EXPECT_EQ(o.Inners->GetLength(), 2);

    // A byte array: the bytes there are, the rest zero; the padding after it counts too.
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool ok;
        std::vector<uint8_t> array;
        uint8_t after;
        int32_t pos;
    } cases[] = {
        {{1, 2, 3, 4, 0, 9}, true, {1, 2, 3, 4}, 9, 6},
        {{1, 2}, false, {1, 2, 0, 0}, 0, 2},
        {{1, 2, 3, 4}, false, {1, 2, 3, 4}, 0, 4},
        {{}, false, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& k : cases)
    {
        PacketBuffer pb = NetTest::BufferOver(k.bytes);
        TestBytes t{};
        t.After = 77;
        EXPECT_EQ(PacketIO::ReadStruct(pb, t), k.ok) << k.bytes.size() << " bytes";
        ASSERT_EQ(t.Bytes->GetLength(), 4);
        EXPECT_EQ(std::vector<uint8_t>(t.Bytes->Data(), t.Bytes->Data() + 4), k.array) << k.bytes.size() << " bytes";
        EXPECT_EQ(t.After, k.after) << k.bytes.size() << " bytes";
        EXPECT_EQ(pb.Pos, k.pos) << k.bytes.size() << " bytes";
    }
}

TEST_F(RecordCodecTest, WriteRefusesBadRecordsBeforeWritingAnything)
{
    TestOuter r = NewRecord<TestOuter>();
    r.Values = Array<uint16_t>::New(4);
    EXPECT_THROW(PacketIO::WriteStruct(r), System::ManagedException);
    EXPECT_EQ(PacketIO::Current().Length, 0);

    r = NewRecord<TestOuter>();
    (*r.Inners)[0].A = 1;
    r.Name = nullptr;
    EXPECT_THROW(PacketIO::WriteStruct(r), System::ManagedException);
    EXPECT_EQ(PacketIO::Current().Length, 0);

    // A short or missing array is completed with zero entries: the record keeps its size.
    r = NewRecord<TestOuter>();
    r.Values = nullptr;
    r.Inners = Array<TestInner>::New(1);
    PacketIO::WriteStruct(r);
    EXPECT_EQ(PacketIO::Current().Length, TestOuter::PackedSize());
}

TEST_F(RecordCodecTest, PlayerRecordsOnTheWire)
{
    PlayerProfile p = NewRecord<PlayerProfile>();
    p.PlayerId = 0x01020304;
    p.Name = String::New("Liu");
    p.Tier.Tier = 3;
    p.Tier.TierPoints = 77;
    p.Text2 = String::New("abcdef");
    PacketIO::WriteRecord(p);
    std::vector<uint8_t> w = Written();
    ASSERT_EQ(w.size(), 242u);
    EXPECT_EQ(w[0], 4);
    EXPECT_EQ(w[5], 'L');
    // id 4 + byte 1 + name 32 + 2 bytes + 5 x u32 = 59: the tier byte, then its points.
    EXPECT_EQ(w[59], 3);
    EXPECT_EQ(w[60], 77);
    PacketBuffer b = NetTest::BufferOver(w);
    PlayerProfile back{};
    ASSERT_TRUE(PacketIO::ReadRecord(b, back));
    EXPECT_EQ(back.PlayerId, 0x01020304u);
    EXPECT_EQ(Units(back.Text2), u"abcd");
    EXPECT_EQ(back.Tier.TierPoints, 77u);
}

// The runtime's class records carry the same sizes the compile-time visitor uses.
template<class R>
void ExpectRuntimeMatchesVisitor()
{
    const System::ClassInfo* k = R::StaticClass();
    size_t i = 0;
    R::VisitFieldTypes([&](const FieldMeta& m, const char* name, auto) {
        ASSERT_LT(i, k->fields.size());
        const System::FieldDef* f = k->fields[i++];
        EXPECT_STREQ(f->name, name);
        EXPECT_EQ(PacketIO::GetFixedSize(f), m.fixedSize) << name;
        if (m.hasFixedSize)
        {
            EXPECT_EQ(PacketIO::GetStringSize(f), m.fixedSize) << name;
        }
    });
    EXPECT_EQ(i, k->fields.size());
}

TEST_F(RecordCodecTest, RuntimeDescriptionMatchesTheVisitor)
{
    ExpectRuntimeMatchesVisitor<TestOuter>();
    ExpectRuntimeMatchesVisitor<PlayerProfile>();
    ExpectRuntimeMatchesVisitor<PlayerBrief>();
    ExpectRuntimeMatchesVisitor<CounterEntry>();
    const System::FieldDef* name = PlayerProfile::StaticClass()->FindField("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(FixedSizeOf(name), 16);
    EXPECT_EQ(PacketIO::GetStringSize(PlayerProfile::StaticClass()->FindField("PlayerId")), 0);
}
} // namespace
} // namespace Game
