#pragma once
// Text helpers of the game that work on a text alone: the formulas of description texts (value
// tags between at-signs, integer arithmetic between hash signs, formatted tags between per-cent
// signs), and the number, time and size layouts shown everywhere.

#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
namespace GameUtil
{
// Value tags, then the first expression, then formatted tags.
System::Ref<System::String> ResolveFormula(const System::Ref<System::String>& text);
System::Ref<System::String> ResolveValueTags(const System::Ref<System::String>& text, int32_t start);
System::Ref<System::String> EvaluateFirstExpression(const System::Ref<System::String>& text, int32_t start);
System::Ref<System::String> ResolvePercentTags(const System::Ref<System::String>& text, int32_t start);
// The first expression of the text evaluated and read as an integer (0 when it is none).
int32_t EvaluateNumber(const System::Ref<System::String>& text);
// Parentheses first, then multiplication and division, then addition and subtraction.
System::Ref<System::String> EvaluateExpression(const System::Ref<System::String>& expr, int32_t start);
System::Ref<System::String> ApplyOperators(const System::Ref<System::String>& expr, bool multiplicative);
// Type 1: 1, type 2: the value, others 0.
int32_t ResolveTagValue(int32_t type, int32_t value);
// Type 2: the value with its sign, type 1: the fixed word, others the empty text.
System::Ref<System::String> FormatPercentTag(int32_t type, int32_t value);

// Amounts of ten thousand and more in ten-thousands, with the cut first decimal when asked.
System::Ref<System::String> FormatTenThousands(uint32_t amount, bool withDecimal);
// Server dates: OLE automation day counts (ArgumentException outside the OLE range).
System::DateTime FromServerDate(double days);
System::DateTime FromServerDateAlt(double days);
// Seconds of the day (whole days dropped) in the seconds, minutes or hours layout.
System::Ref<System::String> FormatDuration(int32_t seconds);
System::Ref<System::String> FormatTimeLeft(System::DateTime start, System::DateTime end);
System::Ref<System::String> FormatDaysTimeLeft(System::DateTime start, System::DateTime end);
System::Ref<System::String> FormatMonthDayTime(System::DateTime time);
System::TimeSpan AbsTimeDifference(System::DateTime a, System::DateTime b);
System::Ref<System::String> FormatByteSize(int64_t bytes);
System::Ref<System::String> FormatBytePairA(uint8_t a, uint8_t b);
System::Ref<System::String> FormatBytePairB(uint8_t a, uint8_t b);
System::Ref<System::String> FormatBytePairC(uint8_t a, uint8_t b);
// base + the number after the first character; -1 when there is none.
int32_t ParseSuffixNumber(const System::Ref<System::String>& text, int32_t base);

// The time layouts: {0}.. are the placeholders in the order the operations name them.
inline constexpr const char16_t* kTimeExpiredText = u"Expired";
inline constexpr const char16_t* kSecondsFormat = u"{0}s";
inline constexpr const char16_t* kMinutesFormat = u"{0}m {1}s";
inline constexpr const char16_t* kHoursFormat = u"{0}h {1}m {2}s";
inline constexpr const char16_t* kClockFormat = u"{0}:{1}:{2}";
inline constexpr const char16_t* kDateFormat = u"{0}-{1} {2}:{3}";
inline constexpr int32_t kDaysLeftText = 38057;

// Small lookups from a number to a text id or text (texts fetched without arguments).
int32_t OffsetTextIdM(int32_t n);
System::Ref<System::String> OffsetTextM(int32_t n);
System::Ref<System::String> OffsetTextN(int32_t n);
int32_t OffsetTextIdN(int32_t n);
int32_t OffsetTextIdO(int32_t n);
System::Ref<System::String> GetChannelLabel(int32_t channel);
System::Ref<System::String> GetChannelName(int32_t channel);
// Kind 0-2 formatted with the argument as its single placeholder; alt picks the second texts of
// kinds 1 and 2.
System::Ref<System::String> FormatKindText(int32_t kind, const System::Ref<System::String>& argument, bool alt);
System::Ref<System::String> FormatOneBased(int32_t index);
inline void OrBits(int32_t bits, int32_t& flags) { flags |= bits; }
inline void XorBits(int32_t bits, int32_t& flags) { flags ^= bits; }
inline int32_t GetBuildSwitch() { return 0; }

// The most substitutions one pass makes; a text that needs more is returned as far as it got.
inline constexpr int32_t kMaxFormulaSteps = 4096;
} // namespace GameUtil
} // namespace Game
