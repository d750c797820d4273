#pragma once
// System.DateTime and System.TimeSpan (value types), with OLE automation dates.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Object.h"

#include <cstdint>
#include <string_view>

namespace System
{
class String;

enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

enum class DayOfWeek : int32_t
{
    Sunday = 0,
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
};

struct TimeSpan
{
    ZORVO_VALUE_TYPE(TimeSpan)
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    int64_t _ticks;

    static TimeSpan FromTicks(int64_t t) { return TimeSpan{t}; }
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMilliseconds(double ms);
    int64_t get_Ticks() const { return _ticks; }
    int32_t get_Days() const { return static_cast<int32_t>(_ticks / TicksPerDay); }
    int32_t get_Hours() const { return static_cast<int32_t>((_ticks / TicksPerHour) % 24); }
    int32_t get_Minutes() const { return static_cast<int32_t>((_ticks / TicksPerMinute) % 60); }
    int32_t get_Seconds() const { return static_cast<int32_t>((_ticks / TicksPerSecond) % 60); }
    int32_t get_Milliseconds() const { return static_cast<int32_t>((_ticks / TicksPerMillisecond) % 1000); }
    double get_TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
    double get_TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
    double get_TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
    double get_TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    double get_TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }
    // "[-][d.]hh:mm:ss[.fffffff]"
    Ref<String> ToString() const;
    friend bool operator==(TimeSpan a, TimeSpan b) { return a._ticks == b._ticks; }
    friend bool operator<(TimeSpan a, TimeSpan b) { return a._ticks < b._ticks; }
};

struct DateTime
{
    ZORVO_VALUE_TYPE(DateTime)
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3155378975999999999LL;

    uint64_t dateData; // ticks in the low 62 bits, the kind in the top two

    // ArgumentOutOfRangeException for a date that does not exist.
    static DateTime New(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0, int32_t second = 0,
                        int32_t millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime get_Now();
    static DateTime get_UtcNow();
    static DateTime get_Today();
    static bool IsLeapYear(int32_t year);
    static int32_t DaysInMonth(int32_t year, int32_t month);
    // OLE automation date: days since 1899-12-30, the fraction the time of day (for negative values
    // the fraction still counts forward). ArgumentException outside (-657435, 2958466).
    static DateTime FromOADate(double d);
    // The same conversion without the exception: false (and out untouched) where FromOADate throws.
    static bool TryFromOADate(double d, DateTime& out);
    // OverflowException for dates before 0100-01-01 that are not pure times of day.
    double ToOADate() const;

    int64_t get_Ticks() const { return static_cast<int64_t>(dateData & 0x3FFFFFFFFFFFFFFFULL); }
    DateTimeKind get_Kind() const { return static_cast<DateTimeKind>(dateData >> 62); }
    int32_t get_Year() const;
    int32_t get_Month() const;
    int32_t get_Day() const;
    int32_t get_DayOfYear() const;
    DayOfWeek get_DayOfWeek() const;
    int32_t get_Hour() const;
    int32_t get_Minute() const;
    int32_t get_Second() const;
    int32_t get_Millisecond() const;
    DateTime get_Date() const;
    TimeSpan get_TimeOfDay() const;

    // ArgumentOutOfRangeException when the result leaves the representable range.
    DateTime AddTicks(int64_t ticks) const;
    DateTime Add(TimeSpan span) const { return AddTicks(span._ticks); }
    DateTime AddMilliseconds(double v) const;
    DateTime AddSeconds(double v) const;
    DateTime AddMinutes(double v) const;
    DateTime AddHours(double v) const;
    DateTime AddDays(double v) const;
    DateTime AddMonths(int32_t months) const;
    DateTime AddYears(int32_t years) const;
    TimeSpan Subtract(DateTime other) const { return TimeSpan{get_Ticks() - other.get_Ticks()}; }
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // Invariant culture: "MM/dd/yyyy HH:mm:ss" by default; custom patterns of y, M, d, H, h, m, s,
    // f, t and quoted text.
    Ref<String> ToString() const;
    Ref<String> ToString(std::u16string_view format) const;

    friend bool operator==(DateTime a, DateTime b) { return a.get_Ticks() == b.get_Ticks(); }
    friend bool operator<(DateTime a, DateTime b) { return a.get_Ticks() < b.get_Ticks(); }
};

} // namespace System

ZORVO_DECLARE_ENUM(System::DayOfWeek)
ZORVO_DECLARE_ENUM(System::DateTimeKind)
