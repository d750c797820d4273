#include "Platform/Managed/DateTime.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace System
{

ZORVO_DEFINE_VALUE_TYPE_IN(TimeSpan, ZORVO_CORLIB, "System", "TimeSpan")
{
    b.AddField("_ticks", offsetof(TimeSpan, _ticks), TypeRefOf<int64_t>(), kFieldPrivate);
}
ZORVO_DEFINE_VALUE_TYPE_IN(DateTime, ZORVO_CORLIB, "System", "DateTime")
{
    b.AddField("dateData", offsetof(DateTime, dateData), TypeRefOf<uint64_t>(), kFieldPrivate);
}

namespace
{
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
constexpr int64_t kTicksPerMillisecond = TimeSpan::TicksPerMillisecond;
constexpr int64_t kMillisPerDay = 86400000;
constexpr int64_t kDaysTo1899 = 693593;
constexpr int64_t kDaysTo10000 = 3652059;
constexpr int64_t kDoubleDateOffset = kDaysTo1899 * kTicksPerDay;
constexpr int64_t kOADateMinAsTicks = (36524 - 365) * kTicksPerDay;
constexpr double kOADateMinAsDouble = -657435.0;
constexpr double kOADateMaxAsDouble = 2958466.0;
constexpr int64_t kMaxMillis = kDaysTo10000 * kMillisPerDay;
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

const int32_t kDaysToMonth365[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const int32_t kDaysToMonth366[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

enum DatePart
{
    kYear,
    kDayOfYear,
    kMonth,
    kDay
};

int32_t GetDatePart(int64_t ticks, DatePart part)
{
    int64_t n = ticks / kTicksPerDay;
    const int64_t y400 = n / 146097;
    n -= y400 * 146097;
    int64_t y100 = n / 36524;
    if (y100 == 4)
        y100 = 3;
    n -= y100 * 36524;
    const int64_t y4 = n / 1461;
    n -= y4 * 1461;
    int64_t y1 = n / 365;
    if (y1 == 4)
        y1 = 3;
    if (part == kYear)
        return static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    n -= y1 * 365;
    if (part == kDayOfYear)
        return static_cast<int32_t>(n + 1);
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int32_t* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    int32_t m = static_cast<int32_t>((n >> 5) + 1);
    while (n >= days[m])
        ++m;
    if (part == kMonth)
        return m;
    return static_cast<int32_t>(n - days[m - 1] + 1);
}

int64_t DateToTicks(int32_t year, int32_t month, int32_t day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        ThrowArgumentOutOfRangeException(nullptr, "Year, Month, and Day parameters describe an un-representable DateTime.");
    const int32_t* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > days[month] - days[month - 1])
        ThrowArgumentOutOfRangeException(nullptr, "Year, Month, and Day parameters describe an un-representable DateTime.");
    const int64_t y = year - 1;
    const int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * kTicksPerDay;
}

int64_t LocalOffsetTicks(int64_t utcTicks)
{
    const std::time_t seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / TimeSpan::TicksPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    return static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}
} // namespace

TimeSpan TimeSpan::FromSeconds(double s)
{
    return TimeSpan{static_cast<int64_t>(std::llround(s * 1000.0)) * TicksPerMillisecond};
}
TimeSpan TimeSpan::FromMilliseconds(double ms)
{
    return TimeSpan{static_cast<int64_t>(std::llround(ms)) * TicksPerMillisecond};
}
Ref<String> TimeSpan::ToString() const
{
    int64_t t = _ticks;
    std::string text;
    if (t < 0)
    {
        text = "-";
        t = -t;
    }
    char buffer[64];
    const int64_t days = t / TicksPerDay;
    if (days)
        text += std::to_string(days) + ".";
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>((t / TicksPerHour) % 24),
                  static_cast<int>((t / TicksPerMinute) % 60), static_cast<int>((t / TicksPerSecond) % 60));
    text += buffer;
    if (t % TicksPerSecond)
    {
        std::snprintf(buffer, sizeof buffer, ".%07d", static_cast<int>(t % TicksPerSecond));
        text += buffer;
    }
    return String::New(text);
}

bool DateTime::IsLeapYear(int32_t year)
{
    if (year < 1 || year > 9999)
        ThrowArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t DateTime::DaysInMonth(int32_t year, int32_t month)
{
    if (month < 1 || month > 12)
        ThrowArgumentOutOfRangeException("month", "Month must be between one and twelve.");
    const int32_t* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind)
{
    if (ticks < MinTicks || ticks > MaxTicks)
        ThrowArgumentOutOfRangeException("ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    return DateTime{static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62)};
}

DateTime DateTime::New(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                       int32_t millisecond, DateTimeKind kind)
{
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60)
        ThrowArgumentOutOfRangeException(nullptr, "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (millisecond < 0 || millisecond >= 1000)
        ThrowArgumentOutOfRangeException("millisecond", "Valid values are between 0 and 999, inclusive.");
    const int64_t ticks = DateToTicks(year, month, day) + (hour * 3600LL + minute * 60LL + second) * TimeSpan::TicksPerSecond +
                          millisecond * kTicksPerMillisecond;
    return FromTicks(ticks, kind);
}

DateTime DateTime::get_UtcNow()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ticks = kUnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
    return FromTicks(ticks, DateTimeKind::Utc);
}
DateTime DateTime::get_Now()
{
    const DateTime utc = get_UtcNow();
    return FromTicks(utc.get_Ticks() + LocalOffsetTicks(utc.get_Ticks()), DateTimeKind::Local);
}
DateTime DateTime::get_Today()
{
    return get_Now().get_Date();
}
DateTime DateTime::ToUniversalTime() const
{
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    const int64_t ticks = get_Ticks() - LocalOffsetTicks(get_Ticks());
    return FromTicks(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks), DateTimeKind::Utc);
}
DateTime DateTime::ToLocalTime() const
{
    if (get_Kind() == DateTimeKind::Local)
        return *this;
    const int64_t ticks = get_Ticks() + LocalOffsetTicks(get_Ticks());
    return FromTicks(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks), DateTimeKind::Local);
}

namespace
{
enum class OADateFault { None, NotLegal, OutOfRange };

OADateFault OADateTicks(double value, int64_t& ticks)
{
    if (!(value < kOADateMaxAsDouble) || !(value > kOADateMinAsDouble))
        return OADateFault::NotLegal;
    int64_t millis = static_cast<int64_t>(value * kMillisPerDay + (value >= 0 ? 0.5 : -0.5));
    // A negative date keeps its fraction as a positive time of day.
    if (millis < 0)
        millis -= (millis % kMillisPerDay) * 2;
    millis += kDoubleDateOffset / kTicksPerMillisecond;
    if (millis < 0 || millis >= kMaxMillis)
        return OADateFault::OutOfRange;
    ticks = millis * kTicksPerMillisecond;
    return OADateFault::None;
}
} // namespace

DateTime DateTime::FromOADate(double value)
{
    int64_t ticks = 0;
    switch (OADateTicks(value, ticks))
    {
        case OADateFault::NotLegal: ThrowArgumentException("Not a legal OleAut date.", nullptr);
        case OADateFault::OutOfRange: ThrowArgumentException("OLE Aut date is out of range.", nullptr);
        case OADateFault::None: break;
    }
    return FromTicks(ticks);
}

bool DateTime::TryFromOADate(double value, DateTime& out)
{
    int64_t ticks = 0;
    if (OADateTicks(value, ticks) != OADateFault::None)
        return false;
    out = FromTicks(ticks);
    return true;
}

double DateTime::ToOADate() const
{
    int64_t value = get_Ticks();
    if (value == 0)
        return 0.0;
    if (value < kTicksPerDay) // a time of day alone counts from 1899-12-30
        value += kDoubleDateOffset;
    if (value < kOADateMinAsTicks)
        ThrowOverflowException("Not a legal OleAut date.");
    int64_t millis = (value - kDoubleDateOffset) / kTicksPerMillisecond;
    if (millis < 0)
    {
        const int64_t frac = millis % kMillisPerDay;
        if (frac != 0)
            millis -= (kMillisPerDay + frac) * 2;
    }
    return static_cast<double>(millis) / kMillisPerDay;
}

int32_t DateTime::get_Year() const { return GetDatePart(get_Ticks(), kYear); }
int32_t DateTime::get_Month() const { return GetDatePart(get_Ticks(), kMonth); }
int32_t DateTime::get_Day() const { return GetDatePart(get_Ticks(), kDay); }
int32_t DateTime::get_DayOfYear() const { return GetDatePart(get_Ticks(), kDayOfYear); }
DayOfWeek DateTime::get_DayOfWeek() const { return static_cast<DayOfWeek>((get_Ticks() / kTicksPerDay + 1) % 7); }
int32_t DateTime::get_Hour() const { return static_cast<int32_t>((get_Ticks() / TimeSpan::TicksPerHour) % 24); }
int32_t DateTime::get_Minute() const { return static_cast<int32_t>((get_Ticks() / TimeSpan::TicksPerMinute) % 60); }
int32_t DateTime::get_Second() const { return static_cast<int32_t>((get_Ticks() / TimeSpan::TicksPerSecond) % 60); }
int32_t DateTime::get_Millisecond() const { return static_cast<int32_t>((get_Ticks() / kTicksPerMillisecond) % 1000); }
DateTime DateTime::get_Date() const { return FromTicks(get_Ticks() - get_Ticks() % kTicksPerDay, get_Kind()); }
TimeSpan DateTime::get_TimeOfDay() const { return TimeSpan{get_Ticks() % kTicksPerDay}; }

DateTime DateTime::AddTicks(int64_t ticks) const
{
    const int64_t t = get_Ticks();
    if (ticks > MaxTicks - t || ticks < -t)
        ThrowArgumentOutOfRangeException("value", "The added or subtracted value results in an un-representable DateTime.");
    return FromTicks(t + ticks, get_Kind());
}

namespace
{
DateTime AddScaled(const DateTime& d, double value, int64_t scale)
{
    if (std::isnan(value))
        ThrowArgumentOutOfRangeException("value", "Value to add was out of range.");
    const double scaled = value * static_cast<double>(scale) + (value >= 0 ? 0.5 : -0.5);
    if (scaled <= -static_cast<double>(kMaxMillis) || scaled >= static_cast<double>(kMaxMillis))
        ThrowArgumentOutOfRangeException("value", "Value to add was out of range.");
    return d.AddTicks(static_cast<int64_t>(scaled) * kTicksPerMillisecond);
}
} // namespace

DateTime DateTime::AddMilliseconds(double v) const { return AddScaled(*this, v, 1); }
DateTime DateTime::AddSeconds(double v) const { return AddScaled(*this, v, 1000); }
DateTime DateTime::AddMinutes(double v) const { return AddScaled(*this, v, 60000); }
DateTime DateTime::AddHours(double v) const { return AddScaled(*this, v, 3600000); }
DateTime DateTime::AddDays(double v) const { return AddScaled(*this, v, kMillisPerDay); }

DateTime DateTime::AddMonths(int32_t months) const
{
    if (months < -120000 || months > 120000)
        ThrowArgumentOutOfRangeException("months", "Months value must be between +/-120000.");
    int32_t y = get_Year(), m = get_Month(), d = get_Day();
    const int32_t i = m - 1 + months;
    if (i >= 0)
    {
        m = i % 12 + 1;
        y += i / 12;
    }
    else
    {
        m = 12 + (i + 1) % 12;
        y += (i - 11) / 12;
    }
    if (y < 1 || y > 9999)
        ThrowArgumentOutOfRangeException("months", "The added or subtracted value results in an un-representable DateTime.");
    const int32_t days = DaysInMonth(y, m);
    if (d > days)
        d = days;
    return FromTicks(DateToTicks(y, m, d) + get_Ticks() % kTicksPerDay, get_Kind());
}

DateTime DateTime::AddYears(int32_t years) const
{
    if (years < -10000 || years > 10000)
        ThrowArgumentOutOfRangeException("years", "Years value must be between +/-10000.");
    return AddMonths(years * 12);
}

Ref<String> DateTime::ToString() const
{
    return ToString(u"MM/dd/yyyy HH:mm:ss");
}

Ref<String> DateTime::ToString(std::u16string_view format) const
{
    if (format.empty())
        return ToString();
    std::string out;
    char buffer[32];
    size_t i = 0;
    while (i < format.size())
    {
        const char16_t c = format[i];
        size_t n = 1;
        while (i + n < format.size() && format[i + n] == c)
            ++n;
        auto number = [&](int64_t v, size_t width) {
            std::snprintf(buffer, sizeof buffer, "%0*lld", static_cast<int>(width), static_cast<long long>(v));
            out += buffer;
        };
        switch (c)
        {
        case u'y': number(n <= 2 ? get_Year() % 100 : get_Year(), n == 1 ? 1 : (n == 2 ? 2 : n)); break;
        case u'M': number(get_Month(), n >= 2 ? 2 : 1); break;
        case u'd': number(get_Day(), n >= 2 ? 2 : 1); break;
        case u'H': number(get_Hour(), n >= 2 ? 2 : 1); break;
        case u'h': number(get_Hour() % 12 == 0 ? 12 : get_Hour() % 12, n >= 2 ? 2 : 1); break;
        case u'm': number(get_Minute(), n >= 2 ? 2 : 1); break;
        case u's': number(get_Second(), n >= 2 ? 2 : 1); break;
        case u'f': {
            const size_t digits = n > 7 ? 7 : n;
            int64_t fraction = get_Ticks() % TimeSpan::TicksPerSecond;
            for (size_t k = digits; k < 7; ++k)
                fraction /= 10;
            number(fraction, digits);
            break;
        }
        case u't': out += n == 1 ? (get_Hour() < 12 ? "A" : "P") : (get_Hour() < 12 ? "AM" : "PM"); break;
        case u'\'':
        case u'"': {
            size_t end = format.find(c, i + 1);
            if (end == std::u16string_view::npos)
                ThrowFormatException("Input string was not in a correct format.");
            for (size_t k = i + 1; k < end; ++k)
                out += static_cast<char>(format[k] < 0x80 ? format[k] : '?');
            n = end - i + 1;
            break;
        }
        case u'\\':
            if (i + 1 < format.size())
                out += static_cast<char>(format[i + 1] < 0x80 ? format[i + 1] : '?');
            n = 2;
            break;
        default:
            for (size_t k = 0; k < n; ++k)
                out += static_cast<char>(c < 0x80 ? c : '?');
        }
        i += n;
    }
    return String::New(out);
}

} // namespace System
