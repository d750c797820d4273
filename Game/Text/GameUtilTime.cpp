#include "Game/Data/ConfigTables.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Game
{
using namespace System;

namespace
{
// Ten thousands read as thousands ("k"): 50000 is "50k", 12000 "12k". The thousands digit is the
// ten-thousand's decimal, cut and not rounded, so a shortened amount never reads more than 999 less
// than it is.
constexpr const char16_t* kTenThousandsFormat = u"{0}0k";
constexpr const char16_t* kTenThousandsDecimalFormat = u"{0}{1}k";
constexpr const char16_t* kDaysSeparator = u" ";
constexpr const char16_t* kSizeFormat = u"{0}{1}";
constexpr const char* kSizeUnits[] = {"B", "KB", "MB", "GB"};

Ref<String> Two(int32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    return String::New(buffer);
}

Ref<String> Clock(int64_t hours, int32_t minutes, int32_t seconds)
{
    return String::Format(GameUtil::kClockFormat, Two(static_cast<int32_t>(hours)), Two(minutes), Two(seconds));
}
} // namespace

Ref<String> GameUtil::FormatTenThousands(uint32_t amount, bool /*withDecimal*/)
{
    if (amount < 10000)
        return String::New(std::to_string(amount));
    // Written in thousands, a ten-thousand without its decimal would show a zero it does not have
    // (19999 as "10k"): every amount keeps its decimal, whichever form the caller asks for.
    if (amount % 10000 >= 1000)
        return String::Format(kTenThousandsDecimalFormat, static_cast<int64_t>(amount / 10000),
                              static_cast<int32_t>(amount % 10000 / 1000));
    return String::Format(kTenThousandsFormat, static_cast<int64_t>(amount / 10000));
}

bool GameUtil::TryFromServerDate(double days, DateTime& out)
{
    DateTime date;
    if (!DateTime::TryFromOADate(days, date))
        return false;
    out = DateTime::FromTicks(date.get_Ticks(), DateTimeKind::Local);
    return true;
}

DateTime GameUtil::FromServerDate(double days)
{
    return DateTime::FromTicks(RecordDate(days).get_Ticks(), DateTimeKind::Local);
}

DateTime GameUtil::FromServerDateAlt(double days)
{
    return DateTime::FromTicks(RecordDate(days).get_Ticks(), ConfigTables::GetServerTime().get_Kind());
}

DateTime GameUtil::RecordDate(double days)
{
    DateTime date = DateTime::FromTicks(0);
    DateTime::TryFromOADate(days, date);
    return date;
}

Ref<String> GameUtil::FormatDuration(int32_t seconds)
{
    if (seconds < 0)
        return String::Format(kSecondsFormat, 0);
    const int32_t s = seconds % 86400;
    const int32_t h = s / 3600, m = s % 3600 / 60, r = s % 60;
    if (s >= 3600)
        return String::Format(kHoursFormat, h, m, r);
    if (s >= 60)
        return String::Format(kMinutesFormat, m, r);
    return String::Format(kSecondsFormat, r);
}

Ref<String> GameUtil::FormatTimeLeft(DateTime start, DateTime end)
{
    if (end < start)
        return String::New(kTimeExpiredText);
    const TimeSpan d = AbsTimeDifference(start, end);
    return Clock(static_cast<int64_t>(d.get_Days()) * 24 + d.get_Hours(), d.get_Minutes(), d.get_Seconds());
}

Ref<String> GameUtil::FormatDaysTimeLeft(DateTime start, DateTime end)
{
    const TimeSpan d = AbsTimeDifference(start, end);
    const Ref<String> clock = end < start ? Clock(0, 0, 0) : Clock(d.get_Hours(), d.get_Minutes(), d.get_Seconds());
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
    (*args)[0] = String::New(std::to_string(std::max(d.get_Days(), 0)));
    const Ref<String> day = GameText::GetText(kDaysLeftText, args);
    return String::Concat(day, String::New(kDaysSeparator), clock);
}

Ref<String> GameUtil::FormatMonthDayTime(DateTime time)
{
    return String::Format(kDateFormat, time.get_Month(), time.get_Day(), Two(time.get_Hour()), Two(time.get_Minute()));
}

TimeSpan GameUtil::AbsTimeDifference(DateTime a, DateTime b)
{
    const int64_t ticks = b.get_Ticks() - a.get_Ticks();
    return TimeSpan::FromTicks(ticks < 0 ? -ticks : ticks);
}

Ref<String> GameUtil::FormatByteSize(int64_t bytes)
{
    double v = static_cast<double>(bytes);
    int unit = 0;
    for (int i = 0; i < 3; ++i)
        if (v / 1024 > 1)
        {
            v /= 1024;
            ++unit;
        }
    // At most two decimals, trailing zeros dropped.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string number = buffer;
    if (number.find('.') != std::string::npos)
    {
        while (number.back() == '0')
            number.pop_back();
        if (number.back() == '.')
            number.pop_back();
    }
    return String::Format(kSizeFormat, String::New(number), String::New(kSizeUnits[unit]));
}

Ref<String> GameUtil::FormatBytePairA(uint8_t a, uint8_t b) { return String::Format(u"{0}.{1}", a, b); }
Ref<String> GameUtil::FormatBytePairB(uint8_t a, uint8_t b) { return String::Format(u"{0}-{1}", a, b); }
Ref<String> GameUtil::FormatBytePairC(uint8_t a, uint8_t b) { return String::Format(u"{0}/{1}", a, b); }

int32_t GameUtil::ParseSuffixNumber(const Ref<String>& text, int32_t base)
{
    if (!text || text->get_Length() < 2)
        return -1;
    int32_t n = 0;
    if (!GameText::TryParseInt(text->View().substr(1), n))
        return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(n));
}
} // namespace Game
