#pragma once
// System.Math, System.Convert and System.Random of the class library.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Object.h"

#include <cstdint>

namespace System
{
class String;
class Type;
template<class T> class Array;

enum class MidpointRounding : int32_t
{
    ToEven = 0,
    AwayFromZero = 1,
};

class Math final : public Object
{
    ZORVO_CLASS(Math, Object)
    static constexpr double PI = 3.14159265358979323846;
    static constexpr double E = 2.7182818284590452354;

    // Rounding to the nearest integer, ties to even unless told otherwise.
    static double Round(double value);
    static double Round(double value, MidpointRounding mode);
    // Rounding to a number of fractional digits (0..15; ArgumentOutOfRangeException otherwise).
    static double Round(double value, int32_t digits);
    static double Round(double value, int32_t digits, MidpointRounding mode);
    static double Floor(double v);
    static double Ceiling(double v);
    static double Truncate(double v);
    // Abs of the minimum integer throws OverflowException.
    static int32_t Abs(int32_t v);
    static int64_t Abs(int64_t v);
    static double Abs(double v);
    static float Abs(float v);
    // NaN throws ArithmeticException.
    static int32_t Sign(double v);
    static int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
    static double Sqrt(double v);
    static double Pow(double x, double y);
    static double Exp(double v);
    static double Log(double v);
    static double Log10(double v);
    static double Sin(double v);
    static double Cos(double v);
    static double Tan(double v);
    static double Atan2(double y, double x);
    template<class T>
    static T Max(T a, T b)
    {
        if constexpr (std::is_floating_point_v<T>)
            if (a != a || b != b)
                return a != a ? a : b;
        return a > b ? a : b;
    }
    template<class T>
    static T Min(T a, T b)
    {
        if constexpr (std::is_floating_point_v<T>)
            if (a != a || b != b)
                return a != a ? a : b;
        return a < b ? a : b;
    }
};

// Checked conversions; floating-point values become integers with ties to even; text is parsed with
// the invariant culture (null text gives 0 or false). OverflowException for values out of range,
// FormatException for bad text, InvalidCastException for objects that convert to nothing.
class Convert final : public Object
{
    ZORVO_CLASS(Convert, Object)
    static int32_t ToInt32(double v);
    static int32_t ToInt32(float v) { return ToInt32(static_cast<double>(v)); }
    static int32_t ToInt32(int64_t v);
    static int32_t ToInt32(uint32_t v);
    static int32_t ToInt32(bool v) { return v ? 1 : 0; }
    static int32_t ToInt32(const Ref<String>& s);
    static int32_t ToInt32(const Ref<Object>& o);
    static int64_t ToInt64(double v);
    static int64_t ToInt64(const Ref<String>& s);
    static int64_t ToInt64(const Ref<Object>& o);
    static int16_t ToInt16(const Ref<Object>& o);
    static uint8_t ToByte(const Ref<Object>& o);
    static uint32_t ToUInt32(const Ref<Object>& o);
    static double ToDouble(const Ref<String>& s);
    static double ToDouble(const Ref<Object>& o);
    static float ToSingle(const Ref<Object>& o);
    static bool ToBoolean(const Ref<String>& s);
    static bool ToBoolean(const Ref<Object>& o);
    static Ref<String> ToString(const Ref<Object>& o);
    // Convert.ChangeType: the value converted to the type (boxed), null for null reference types.
    static Ref<Object> ChangeType(const Ref<Object>& value, const Ref<Type>& type);
    static Ref<Object> ChangeType(const Ref<Object>& value, ClassInfo* target);
};

// System.Random: the subtractive generator of the class library; the same seed gives the same
// sequence.
class Random final : public Object
{
    ZORVO_CLASS(Random, Object)
    static Ref<Random> New();             // seeded from the clock
    static Ref<Random> New(int32_t seed);

    void Ctor();
    void Ctor(int32_t seed);
    // [0, Int32.MaxValue)
    int32_t Next();
    // [0, maxValue); ArgumentOutOfRangeException for a negative maximum.
    int32_t Next(int32_t maxValue);
    // [minValue, maxValue); ArgumentOutOfRangeException when min > max.
    int32_t Next(int32_t minValue, int32_t maxValue);
    double NextDouble();
    void NextBytes(const Ref<Array<uint8_t>>& buffer);

#define ZORVO_RANDOM_FIELDS(F)                                                                   \
    F(int32_t, inext, Private)                                                                   \
    F(int32_t, inextp, Private)                                                                  \
    F(Ref<Array<int32_t>>, SeedArray, Private)
    ZORVO_DECLARE_FIELDS(ZORVO_RANDOM_FIELDS)

private:
    int32_t InternalSample();
    double Sample();
    double GetSampleForLargeRange();
};

} // namespace System

ZORVO_DECLARE_ENUM(System::MidpointRounding)
