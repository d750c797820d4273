#include "Platform/Managed/Box.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/IO.h"
#include "Platform/Managed/MathLib.h"
#include "Platform/Managed/Number.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/Text.h"
#include "Platform/Managed/Type.h"
#include "Tests/Support/TestFolders.h"
#include "Tests/Platform/Managed/ExpectManagedException.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unistd.h>

using namespace System;

namespace
{
const bool g_LibraryInitialized = (RuntimeInitialize("Brelun Root Domain"), true);

template<class... A>
std::string Fmt(std::u16string_view format, const A&... a)
{
    return String::Format(format, a...)->ToUtf8();
}
} // namespace

TEST(ManagedFormat, CompositeFormattingItemsAlignmentAndBraces)
{
    ASSERT_TRUE(g_LibraryInitialized);
    EXPECT_EQ(Fmt(u"{0} of {1}", 3, 7), "3 of 7");
    EXPECT_EQ(Fmt(u"[{0,5}|{1,-4}|{0}]", 42, String::New("ab")), "[   42|ab  |42]");
    EXPECT_EQ(Fmt(u"{{{0}}}", String::New("x")), "{x}");
    EXPECT_EQ(Fmt(u"{0}{1}{2}", true, u'c', nullptr), "Truec");
    // A C++ text or any raw pointer would print as a boolean: it does not compile as an argument.
    static_assert(std::is_constructible_v<FormatArg, bool> && !std::is_constructible_v<FormatArg, const char16_t*> &&
                  !std::is_constructible_v<FormatArg, const char*> && !std::is_constructible_v<FormatArg, char16_t*> &&
                  !std::is_constructible_v<FormatArg, const char16_t (&)[3]> && !std::is_constructible_v<FormatArg, Object*>);
    Ref<Object> boxed = Box<int32_t>(-5);
    EXPECT_EQ(Fmt(u"{0:D3}", boxed), "-005");
    EXPECT_EQ(ExpectManagedException<FormatException>([] { Fmt(u"{0", 1); }), "Input string was not in a correct format.");
    ExpectManagedException<FormatException>([] { Fmt(u"{0}}", 1); });
    ExpectManagedException<FormatException>([] { Fmt(u"{a}", 1); });
    EXPECT_EQ(ExpectManagedException<FormatException>([] { Fmt(u"{1}", 1); }),
              "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    ExpectManagedException<ArgumentNullException>([] { String::FormatArgs(Ref<String>(), nullptr, 0); });
}

TEST(ManagedFormat, NumberFormats)
{
    struct Case
    {
        std::u16string format;
        FormatArg value;
        const char* expected;
    };
    const Case cases[] = {
        {u"{0:N2}", 1234.5, "1,234.50"},
        {u"{0:N0}", 1234567, "1,234,567"},
        {u"{0:F1}", 2.25, "2.3"},
        {u"{0:F2}", 0.125, "0.13"},
        {u"{0:F0}", -0.4, "0"},
        {u"{0:D3}", 7, "007"},
        {u"{0:X}", 255, "FF"},
        {u"{0:x8}", -1, "ffffffff"},
        {u"{0:X2}", static_cast<uint8_t>(10), "0A"},
        {u"{0:P1}", 0.125, "12.5 %"},
        {u"{0:E2}", 12345.678, "1.23E+004"},
        {u"{0:0.00}", 3.14159, "3.14"},
        {u"{0:#,##0}", 1234567, "1,234,567"},
        {u"{0:0.##}", 2.5, "2.5"},
        {u"{0:00}", 5, "05"},
        {u"{0:0%}", 0.25, "25%"},
        {u"{0}", 0.1, "0.1"},
        {u"{0}", 1.0 / 3, "0.333333333333333"},
        {u"{0}", 1e20, "1E+20"},
        {u"{0}", 1e-5, "1E-05"},
        {u"{0}", 0.0001, "0.0001"},
        {u"{0}", -0.0, "0"},
        {u"{0}", 0.1f, "0.1"},
        {u"{0}", 3.4028235e38f, "3.402823E+38"},
        {u"{0}", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {u"{0}", -std::numeric_limits<double>::infinity(), "-Infinity"},
        {u"{0}", std::numeric_limits<int32_t>::min(), "-2147483648"},
        {u"{0}", std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
        {u"{0:G}", 100.0, "100"},
        {u"{0:R}", 0.1, "0.1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(String::FormatArgs(c.format, &c.value, 1)->ToUtf8(), c.expected);
    }
    ExpectManagedException<FormatException>([] { Fmt(u"{0:X}", 1.5); });
    ExpectManagedException<FormatException>([] { Fmt(u"{0:D}", 1.5); });
}

TEST(ManagedMath, RoundingAndChecks)
{
    EXPECT_EQ(Math::Round(2.5), 2.0);
    EXPECT_EQ(Math::Round(3.5), 4.0);
    EXPECT_EQ(Math::Round(-2.5), -2.0);
    EXPECT_EQ(Math::Round(2.5, MidpointRounding::AwayFromZero), 3.0);
    EXPECT_EQ(Math::Round(-2.5, MidpointRounding::AwayFromZero), -3.0);
    EXPECT_DOUBLE_EQ(Math::Round(2.125, 2), 2.12);
    EXPECT_DOUBLE_EQ(Math::Round(2.135, 2), 2.13); // 2.135 x 100 lies just below the midpoint
    ExpectManagedException<ArgumentOutOfRangeException>([] { Math::Round(1.0, 16); });
    EXPECT_EQ(ExpectManagedException<OverflowException>([] { Math::Abs(std::numeric_limits<int32_t>::min()); }),
              "Negating the minimum value of a twos complement number is invalid.");
    ExpectManagedException<ArithmeticException>([] { Math::Sign(std::nan("")); });
    EXPECT_EQ(Math::Max(3, 9), 9);
    EXPECT_TRUE(std::isnan(Math::Min(1.0, std::nan(""))));
}

TEST(ManagedConvert, CheckedConversionsWithBankersRounding)
{
    EXPECT_EQ(Convert::ToInt32(2.5), 2);
    EXPECT_EQ(Convert::ToInt32(3.5), 4);
    EXPECT_EQ(Convert::ToInt32(-2.5), -2);
    EXPECT_EQ(Convert::ToInt32(2147483647.4), 2147483647);
    EXPECT_EQ(ExpectManagedException<OverflowException>([] { Convert::ToInt32(2147483647.6); }),
              "Value was either too large or too small for an Int32.");
    ExpectManagedException<OverflowException>([] { Convert::ToInt32(std::nan("")); });
    ExpectManagedException<OverflowException>([] { Convert::ToInt32(int64_t(1) << 40); });
    EXPECT_EQ(Convert::ToInt32(String::New("  42 ")), 42);
    EXPECT_EQ(Convert::ToInt32(String::New("-2147483648")), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Convert::ToInt32(Ref<String>()), 0);
    ExpectManagedException<FormatException>([] { Convert::ToInt32(String::New("4x")); });
    ExpectManagedException<FormatException>([] { Convert::ToInt32(String::New("")); });
    ExpectManagedException<OverflowException>([] { Convert::ToInt32(String::New("99999999999")); });
    EXPECT_EQ(Convert::ToInt32(Box(1.5)), 2);
    EXPECT_EQ(Convert::ToInt32(Box(true)), 1);
    ExpectManagedException<InvalidCastException>([] { Convert::ToInt32(Ref<Object>(Type::Of<int32_t>())); });
    EXPECT_EQ(Convert::ToByte(Box<int32_t>(255)), 255);
    ExpectManagedException<OverflowException>([] { Convert::ToByte(Box<int32_t>(256)); });
    ExpectManagedException<OverflowException>([] { Convert::ToUInt32(Box<int32_t>(-1)); });
    EXPECT_DOUBLE_EQ(Convert::ToDouble(String::New("1.5e3")), 1500.0);
    ExpectManagedException<FormatException>([] { Convert::ToDouble(String::New("1,5")); });
    EXPECT_TRUE(Convert::ToBoolean(String::New(" TRUE ")));
    EXPECT_EQ(ExpectManagedException<FormatException>([] { Convert::ToBoolean(String::New("yes")); }),
              "String was not recognized as a valid Boolean.");
    EXPECT_EQ(Unbox<int32_t>(Convert::ChangeType(Box(3.7), PrimitiveClass(kTypeI4))), 4);
    EXPECT_EQ(Unbox<int16_t>(Convert::ChangeType(String::New("12"), Type::Of<int16_t>())), 12);
    EXPECT_FLOAT_EQ(Unbox<float>(Convert::ChangeType(Box<int32_t>(3), Type::Of<float>())), 3.0f);
    ExpectManagedException<InvalidCastException>([] { Convert::ChangeType(nullptr, Type::Of<int32_t>()); });
}

TEST(ManagedConvert, TryParseInt64KeepsToBothBounds)
{
    struct Case
    {
        const char16_t* text;
        int64_t min, max;
        bool ok;
        int64_t value;
    };
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    for (const Case& c : {Case{u" 42 ", 0, 255, true, 42}, Case{u"-1", 0, 255, false, 0}, Case{u"-0", 0, 255, true, 0},
                          Case{u"3", 5, 10, false, 0}, Case{u"-3", 5, 10, false, 0}, Case{u"5", 5, 10, true, 5},
                          Case{u"256", 0, 255, false, 0}, Case{u"-5", -10, -2, true, -5}, Case{u"7", -10, -2, false, 0},
                          Case{u"-11", -10, -2, false, 0}, Case{u"-9223372036854775808", lo, hi, true, lo},
                          Case{u"9223372036854775807", lo, hi, true, hi}, Case{u"9223372036854775808", lo, hi, false, 0},
                          Case{u"-9223372036854775809", lo, hi, false, 0}, Case{u"12x", lo, hi, false, 0}, Case{u"", lo, hi, false, 0}})
    {
        int64_t out = 77;
        EXPECT_EQ(Number::TryParseInt64(c.text, c.min, c.max, out), c.ok) << String::New(c.text)->ToUtf8() << " in " << c.min << ".." << c.max;
        EXPECT_EQ(out, c.ok ? c.value : 77) << String::New(c.text)->ToUtf8();
    }
    EXPECT_EQ(ExpectManagedException<OverflowException>([] { Number::ParseInt64(u"-1", 0, 255); }), "Value is too large or too small.");
}

TEST(ManagedRandom, SameSeedSameSequenceWithinRanges)
{
    Ref<Random> a = Random::New(1234);
    Ref<Random> b = Random::New(1234);
    Ref<Random> c = Random::New(-1234); // the seed's absolute value is used
    for (int i = 0; i < 100; ++i)
    {
        const int32_t x = a->Next(10, 20);
        EXPECT_EQ(x, b->Next(10, 20));
        EXPECT_EQ(x, c->Next(10, 20));
        EXPECT_GE(x, 10);
        EXPECT_LT(x, 20);
        const double d = a->NextDouble();
        b->NextDouble();
        c->NextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    EXPECT_EQ(a->Next(0), 0);
    EXPECT_EQ(a->Next(5, 5), 5);
    const int32_t wide = a->Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    (void)wide;
    ExpectManagedException<ArgumentOutOfRangeException>([&] { a->Next(-1); });
    ExpectManagedException<ArgumentOutOfRangeException>([&] { a->Next(2, 1); });
    Random::New(std::numeric_limits<int32_t>::min())->Next(); // no overflow on the smallest seed
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(16);
    a->NextBytes(bytes);
}

TEST(ManagedDateTime, CalendarOleDatesAndFormatting)
{
    const DateTime d = DateTime::New(2024, 1, 31, 13, 5, 9, 250);
    EXPECT_EQ(d.get_Year(), 2024);
    EXPECT_EQ(d.get_Month(), 1);
    EXPECT_EQ(d.get_Day(), 31);
    EXPECT_EQ(d.get_DayOfWeek(), DayOfWeek::Wednesday);
    EXPECT_EQ(String::Format(u"{0}", d.get_DayOfWeek())->ToUtf8(), "Wednesday");
    EXPECT_EQ(d.get_DayOfYear(), 31);
    EXPECT_EQ(d.AddMonths(1).get_Day(), 29); // clamped to the leap day
    EXPECT_EQ(d.AddDays(1.5).get_Hour(), 1);
    EXPECT_EQ(d.ToString()->ToUtf8(), "01/31/2024 13:05:09");
    EXPECT_EQ(d.ToString(u"yyyy-MM-dd HH:mm:ss.fff tt")->ToUtf8(), "2024-01-31 13:05:09.250 PM");
    EXPECT_EQ(DateTime::New(1, 1, 1).get_Ticks(), 0);
    ExpectManagedException<ArgumentOutOfRangeException>([] { DateTime::New(2023, 2, 29); });
    ExpectManagedException<ArgumentOutOfRangeException>([] { DateTime::New(2023, 1, 1, 24); });
    ExpectManagedException<ArgumentOutOfRangeException>([] { DateTime::New(9999, 12, 31).AddDays(1); });

    // OLE automation dates: day 0 is 1899-12-30; a negative date's fraction still counts forward.
    EXPECT_EQ(DateTime::FromOADate(0).ToString(u"yyyy-MM-dd HH:mm")->ToUtf8(), "1899-12-30 00:00");
    EXPECT_EQ(DateTime::FromOADate(1.5).ToString(u"yyyy-MM-dd HH:mm")->ToUtf8(), "1899-12-31 12:00");
    EXPECT_EQ(DateTime::FromOADate(-1.25).ToString(u"yyyy-MM-dd HH:mm")->ToUtf8(), "1899-12-29 06:00");
    EXPECT_DOUBLE_EQ(DateTime::FromOADate(-1.25).ToOADate(), -1.25);
    EXPECT_DOUBLE_EQ(DateTime::New(2000, 1, 1, 6).ToOADate(), 36526.25);
    EXPECT_DOUBLE_EQ(DateTime::FromOADate(45000.75).ToOADate(), 45000.75);
    EXPECT_EQ(DateTime::FromTicks(0).ToOADate(), 0.0);
    EXPECT_EQ(ExpectManagedException<ArgumentException>([] { DateTime::FromOADate(2958466.0); }), "Not a legal OleAut date.");
    ExpectManagedException<ArgumentException>([] { DateTime::FromOADate(std::nan("")); });
    // Just inside the range the day count can still round past 9999-12-31.
    EXPECT_EQ(ExpectManagedException<ArgumentException>([] { DateTime::FromOADate(std::nextafter(2958466.0, 0.0)); }),
              "OLE Aut date is out of range.");
    DateTime oa = DateTime::FromTicks(5);
    EXPECT_TRUE(DateTime::TryFromOADate(1.5, oa));
    EXPECT_EQ(oa, DateTime::FromOADate(1.5));
    for (const double bad : {std::nan(""), 2958466.0, std::nextafter(2958466.0, 0.0), -657435.0})
    {
        oa = DateTime::FromTicks(5);
        EXPECT_FALSE(DateTime::TryFromOADate(bad, oa)) << bad;
        EXPECT_EQ(oa, DateTime::FromTicks(5));
    }
    ExpectManagedException<OverflowException>([] { DateTime::New(50, 1, 1).ToOADate(); });
    EXPECT_EQ(DateTime::New(2024, 1, 2).Subtract(DateTime::New(2024, 1, 1)).get_TotalHours(), 24.0);
    EXPECT_EQ(TimeSpan::FromSeconds(90061.5).ToString()->ToUtf8(), "1.01:01:01.5000000");
    EXPECT_EQ(DateTime::get_UtcNow().get_Kind(), DateTimeKind::Utc);
}

TEST(ManagedText, StringBuilderAndEncodings)
{
    Ref<Text::StringBuilder> sb = Text::StringBuilder::New(String::New("Wei"));
    sb->Append(u'-').Append(String::New("Shu")).AppendFormat(u"-{0}", 3).Append(FormatArg(1.5)).AppendLine();
    EXPECT_EQ(sb->ToString()->ToUtf8(), "Wei-Shu-31.5\n");
    sb->Insert(0, String::New(">")).Remove(1, 3).Replace(String::New("-"), String::New("+"));
    EXPECT_EQ(sb->ToString()->ToUtf8(), ">+Shu+31.5\n");
    sb->set_Length(4);
    EXPECT_EQ(sb->ToString()->ToUtf8(), ">+Sh");
    ExpectManagedException<ArgumentOutOfRangeException>([&] { sb->Remove(3, 5); });
    ExpectManagedException<IndexOutOfRangeException>([&] { sb->get_Chars(4); });

    Ref<String> text = String::New("Cáo 曹");
    Ref<Array<uint8_t>> utf8 = Text::Encoding::get_UTF8()->GetBytes(text);
    EXPECT_EQ(utf8->GetLength(), 8);
    EXPECT_EQ(Text::Encoding::get_UTF8()->GetString(utf8)->ToUtf8(), "Cáo 曹");
    Ref<Array<uint8_t>> broken = Array<uint8_t>::From({0x41, 0xFF, 0x42});
    EXPECT_EQ(Text::Encoding::get_UTF8()->GetString(broken)->View(), u"A\xFFFD" "B");
    Ref<Array<uint8_t>> utf16 = Text::Encoding::get_Unicode()->GetBytes(text);
    EXPECT_EQ(utf16->GetLength(), 10);
    EXPECT_EQ((*utf16)[8], 0xF9); // 曹 is U+66F9, little-endian
    EXPECT_EQ((*utf16)[9], 0x66);
    EXPECT_EQ(Text::Encoding::get_Unicode()->GetString(utf16)->ToUtf8(), "Cáo 曹");
    EXPECT_EQ(Text::Encoding::get_ASCII()->GetString(Text::Encoding::get_ASCII()->GetBytes(text))->ToUtf8(), "C?o ?");
    EXPECT_EQ(Text::Encoding::get_UTF8()->GetPreamble()->GetLength(), 3);
    ExpectManagedException<ArgumentOutOfRangeException>([&] { Text::Encoding::get_UTF8()->GetString(utf8, 4, 5); });
    ExpectManagedException<ArgumentNullException>([&] { Text::Encoding::get_UTF8()->GetBytes(nullptr); });
}

TEST(ManagedIO, MemoryStreamWithBinaryReaderAndWriter)
{
    Ref<IO::MemoryStream> ms = IO::MemoryStream::New();
    Ref<IO::BinaryWriter> w = IO::BinaryWriter::New(ms);
    w->Write(int32_t(-2));
    w->Write(true);
    w->Write(3.5);
    w->Write(String::New("Lü Bu"));
    w->Write(uint16_t(0xBEEF));
    w->Write7BitEncodedInt(300);
    Ref<Array<uint8_t>> bytes = ms->ToArray();
    EXPECT_EQ(bytes->GetLength(), 4 + 1 + 8 + 1 + 6 + 2 + 2);
    EXPECT_EQ((*bytes)[0], 0xFE);
    EXPECT_EQ((*bytes)[13], 6); // the string's byte length

    Ref<IO::BinaryReader> r = IO::BinaryReader::New(IO::MemoryStream::New(bytes, false));
    EXPECT_EQ(r->ReadInt32(), -2);
    EXPECT_TRUE(r->ReadBoolean());
    EXPECT_EQ(r->ReadDouble(), 3.5);
    EXPECT_EQ(r->ReadString()->ToUtf8(), "Lü Bu");
    EXPECT_EQ(r->ReadUInt16(), 0xBEEF);
    EXPECT_EQ(r->PeekChar(), 0xAC);
    EXPECT_EQ(r->Read7BitEncodedInt(), 300);
    EXPECT_EQ(ExpectManagedException<EndOfStreamException>([&] { r->ReadByte(); }), "Unable to read beyond the end of the stream.");
    EXPECT_EQ(r->ReadBytes(4)->GetLength(), 0);

    // A stream over a fixed buffer does not grow; reads and seeks stay in range.
    Ref<IO::MemoryStream> fixed = IO::MemoryStream::New(Array<uint8_t>::New(4), true);
    fixed->Write(Array<uint8_t>::From({1, 2, 3}), 0, 3);
    EXPECT_EQ(ExpectManagedException<NotSupportedException>([&] { fixed->Write(Array<uint8_t>::From({1, 2}), 0, 2); }),
              "Memory stream is not expandable.");
    ExpectManagedException<ArgumentException>([&] { fixed->Write(Array<uint8_t>::From({1}), 1, 1); });
    ExpectManagedException<IOException>([&] { fixed->Seek(-1, IO::SeekOrigin::Begin); });
    EXPECT_EQ(fixed->Seek(-1, IO::SeekOrigin::End), 3);
    EXPECT_EQ(fixed->ReadByte(), 0);
    EXPECT_EQ(fixed->ReadByte(), -1);
    fixed->Close();
    ExpectManagedException<ObjectDisposedException>([&] { fixed->get_Length(); });
    ExpectManagedException<ArgumentNullException>([] { IO::BinaryReader::New(nullptr); });
}

TEST(ManagedIO, FileStreamModesAndErrors)
{
    const std::string dir = NewTestFolder("zorvo-managed");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/data.bin";
    Ref<String> name = String::New(path);
    EXPECT_EQ(ExpectManagedException<FileNotFoundException>([&] { IO::FileStream::New(name, IO::FileMode::Open); }),
              "Could not find file \"" + path + "\".");
    ExpectManagedException<DirectoryNotFoundException>(
        [&] { IO::FileStream::New(String::New(dir + "/none/x"), IO::FileMode::Create); });
    {
        Ref<IO::FileStream> f = IO::FileStream::New(name, IO::FileMode::Create);
        Ref<IO::BinaryWriter> w = IO::BinaryWriter::New(f);
        w->Write(int64_t(1) << 40);
        w->Write(String::New("end"));
        f->Close();
        ExpectManagedException<ObjectDisposedException>([&] { f->get_Length(); });
    }
    ExpectManagedException<IOException>([&] { IO::FileStream::New(name, IO::FileMode::CreateNew); });
    {
        Ref<IO::FileStream> f = IO::FileStream::New(name, IO::FileMode::Open, IO::FileAccess::Read);
        EXPECT_EQ(f->get_Length(), 12);
        Ref<IO::BinaryReader> r = IO::BinaryReader::New(f);
        EXPECT_EQ(r->ReadInt64(), int64_t(1) << 40);
        EXPECT_EQ(r->ReadString()->ToUtf8(), "end");
        ExpectManagedException<NotSupportedException>([&] { f->WriteByte(1); });
    }
    {
        Ref<IO::FileStream> f = IO::FileStream::New(name, IO::FileMode::Append, IO::FileAccess::Write);
        f->WriteByte(7);
        EXPECT_EQ(f->get_Length(), 13);
    }
    std::remove(path.c_str());
    rmdir(dir.c_str());
}
