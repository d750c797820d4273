#include "Game/Data/ConfigTables.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace System;
namespace GameUtil = Game::GameUtil;

namespace
{
std::string TimeU(const Ref<String>& s) { return s->ToUtf8(); }
DateTime At(int day, int hour, int minute = 0, int second = 0) { return DateTime::New(2026, 3, day, hour, minute, second); }
} // namespace

TEST(TimeFormat, TenThousands)
{
    EXPECT_EQ(TimeU(GameUtil::FormatTenThousands(9999, true)), "9999");
    EXPECT_EQ(TimeU(GameUtil::FormatTenThousands(10000, false)), "10k");
    EXPECT_EQ(TimeU(GameUtil::FormatTenThousands(19999, true)), "19k");
    EXPECT_EQ(TimeU(GameUtil::FormatTenThousands(10999, true)), "10k");
    EXPECT_EQ(TimeU(GameUtil::FormatTenThousands(4294967295u, true)), "4294967k");
    // Both forms read the same: without the decimal 12000 would read "10k".
    EXPECT_EQ(TimeU(GameUtil::FormatTenThousands(12000, false)), "12k");
    EXPECT_EQ(TimeU(GameUtil::FormatTenThousands(19999, false)), "19k");
    EXPECT_EQ(TimeU(GameUtil::FormatTenThousands(120000, false)), "120k");
}

// A shortened amount reads at most its last shown digit's worth (a thousand) below the amount,
// never above it.
TEST(TimeFormat, TenThousandsNeverReadLessThanTheirLastDigit)
{
    for (bool withDecimal : {false, true})
        for (uint32_t amount = 9000; amount <= 260000; amount += 37)
        {
            std::string text = TimeU(GameUtil::FormatTenThousands(amount, withDecimal));
            uint64_t shown = 0;
            if (!text.empty() && text.back() == 'k')
                shown = std::stoull(text.substr(0, text.size() - 1)) * 1000;
            else
                shown = std::stoull(text);
            ASSERT_LE(shown, amount) << text;
            ASSERT_LT(amount - shown, 1000u) << amount << " reads " << text;
        }
}

TEST(TimeFormat, Durations)
{
    EXPECT_EQ(TimeU(GameUtil::FormatDuration(90061)), "1h 1m 1s");
    EXPECT_EQ(TimeU(GameUtil::FormatDuration(59)), "59s");
    EXPECT_EQ(TimeU(GameUtil::FormatDuration(61)), "1m 1s");
    EXPECT_EQ(TimeU(GameUtil::FormatDuration(-1)), "0s");
    EXPECT_EQ(TimeU(GameUtil::FormatDuration(86400)), "0s");
    EXPECT_EQ(TimeU(GameUtil::FormatTimeLeft(At(1, 0), At(2, 2))), "26:00:00");
    EXPECT_EQ(TimeU(GameUtil::FormatTimeLeft(At(1, 0, 0, 1), At(1, 0))), "Expired");
    EXPECT_EQ(TimeU(GameUtil::FormatMonthDayTime(At(7, 9, 5))), "3-7 09:05");
    EXPECT_EQ(GameUtil::AbsTimeDifference(At(2, 0), At(1, 0)).get_Days(), 1);
}

TEST(TimeFormat, DaysTimeLeftUsesTheDayText)
{
    auto table = Game::ConfigTables::TextTable::New();
    table->set_Item(GameUtil::kDaysLeftText, String::New("%112&0% days"));
    Game::ConfigTables::SetTextTable(table);
    EXPECT_EQ(TimeU(GameUtil::FormatDaysTimeLeft(At(1, 0), At(2, 2))), "1 days 02:00:00");
    EXPECT_EQ(TimeU(GameUtil::FormatDaysTimeLeft(At(3, 0), At(1, 22))), "1 days 00:00:00");
    Game::ConfigTables::SetTextTable(nullptr);
}

TEST(TimeFormat, ServerDates)
{
    const DateTime d = GameUtil::FromServerDate(46000.5);
    EXPECT_EQ(d.get_Kind(), DateTimeKind::Local);
    EXPECT_EQ(d.get_Hour(), 12);
    EXPECT_EQ(GameUtil::FromServerDate(-1.25).get_Hour(), 6);
    DateTime out = d;
    EXPECT_TRUE(GameUtil::TryFromServerDate(45000.25, out));
    EXPECT_EQ(out.get_Kind(), DateTimeKind::Local);
    EXPECT_EQ(out.get_Hour(), 6);
    // Not a number, infinite, outside the OLE range or rounding past its end: no date, never a throw.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 2958466.0, -657435.0,
                             std::nextafter(2958466.0, 0.0)})
    {
        out = d;
        EXPECT_FALSE(GameUtil::TryFromServerDate(bad, out)) << bad;
        EXPECT_EQ(out, d) << "left untouched";
        EXPECT_EQ(GameUtil::FromServerDate(bad).get_Ticks(), 0) << bad;
        EXPECT_EQ(GameUtil::FromServerDate(bad).get_Kind(), DateTimeKind::Local);
        EXPECT_EQ(GameUtil::RecordDate(bad), DateTime::FromTicks(0)) << bad;
    }
    EXPECT_EQ(GameUtil::RecordDate(1.5), DateTime::FromOADate(1.5));
}

TEST(TimeFormat, SizesPairsAndSuffixes)
{
    EXPECT_EQ(TimeU(GameUtil::FormatByteSize(1024)), "1024B");
    EXPECT_EQ(TimeU(GameUtil::FormatByteSize(3 * 1024 * 1024)), "3MB");
    EXPECT_EQ(TimeU(GameUtil::FormatByteSize(1536)), "1.5KB");
    EXPECT_EQ(TimeU(GameUtil::FormatByteSize(int64_t{5} << 40)), "5120GB");
    EXPECT_EQ(TimeU(GameUtil::FormatBytePairA(1, 2)), "1.2");
    EXPECT_EQ(GameUtil::ParseSuffixNumber(String::New("a12"), 100), 112);
    EXPECT_EQ(GameUtil::ParseSuffixNumber(String::New("a0"), 100), 100);
    EXPECT_EQ(GameUtil::ParseSuffixNumber(String::New("a"), 100), -1);
    EXPECT_EQ(GameUtil::ParseSuffixNumber(String::New("ax"), 100), -1);
}
