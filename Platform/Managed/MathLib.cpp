#include "Platform/Managed/MathLib.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Number.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Type.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace System
{

ZORVO_DEFINE_CLASS_IN(Math, ZORVO_CORLIB, "System", "Math")
{
    b.TypeAttributes(kTypeAttrPublic | kTypeAttrSealed | kTypeAttrAbstract);
    ZORVO_STATIC_METHOD_SIG(Round, double(double))
    ZORVO_STATIC_METHOD_SIG(Floor, double(double))
    ZORVO_STATIC_METHOD_SIG(Sqrt, double(double))
}
ZORVO_DEFINE_CLASS_IN(Convert, ZORVO_CORLIB, "System", "Convert")
{
    b.TypeAttributes(kTypeAttrPublic | kTypeAttrSealed | kTypeAttrAbstract);
    ZORVO_STATIC_METHOD_SIG(ToInt32, int32_t(const Ref<Object>&))
    ZORVO_STATIC_METHOD_SIG(ToDouble, double(const Ref<Object>&))
    ZORVO_STATIC_METHOD_SIG(ToBoolean, bool(const Ref<Object>&))
}
ZORVO_DEFINE_CLASS_IN(Random, ZORVO_CORLIB, "System", "Random")
{
    ZORVO_FIELDS(ZORVO_RANDOM_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD_SIG(Next, int32_t())
    ZORVO_METHOD(NextDouble)
}

// ---- Math --------------------------------------------------------------------------------------------

double Math::Round(double value)
{
    // Ties to even, independent of the current rounding mode.
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}
double Math::Round(double value, MidpointRounding mode)
{
    if (mode == MidpointRounding::ToEven)
        return Round(value);
    if (std::fabs(value) >= 4503599627370496.0) // already integral
        return value;
    const double t = std::trunc(value);
    const double frac = value - t;
    if (std::fabs(frac) >= 0.5)
        return t + (value < 0 ? -1.0 : 1.0);
    return t;
}
double Math::Round(double value, int32_t digits)
{
    return Round(value, digits, MidpointRounding::ToEven);
}
double Math::Round(double value, int32_t digits, MidpointRounding mode)
{
    if (digits < 0 || digits > 15)
        ThrowArgumentOutOfRangeException("digits", "Rounding digits must be between 0 and 15, inclusive.");
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (std::fabs(value) < 1e16)
    {
        const double p = powers[digits];
        value *= p;
        value = Round(value, mode);
        value /= p;
    }
    return value;
}
double Math::Floor(double v) { return std::floor(v); }
double Math::Ceiling(double v) { return std::ceil(v); }
double Math::Truncate(double v) { return std::trunc(v); }
int32_t Math::Abs(int32_t v)
{
    if (v == std::numeric_limits<int32_t>::min())
        ThrowOverflowException("Negating the minimum value of a twos complement number is invalid.");
    return v < 0 ? -v : v;
}
int64_t Math::Abs(int64_t v)
{
    if (v == std::numeric_limits<int64_t>::min())
        ThrowOverflowException("Negating the minimum value of a twos complement number is invalid.");
    return v < 0 ? -v : v;
}
double Math::Abs(double v) { return std::fabs(v); }
float Math::Abs(float v) { return std::fabs(v); }
int32_t Math::Sign(double v)
{
    if (v != v)
        ThrowWithMessage(ArithmeticException::StaticClass(), "Function does not accept floating point Not-a-Number values.");
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
double Math::Sqrt(double v) { return std::sqrt(v); }
double Math::Pow(double x, double y) { return std::pow(x, y); }
double Math::Exp(double v) { return std::exp(v); }
double Math::Log(double v) { return std::log(v); }
double Math::Log10(double v) { return std::log10(v); }
double Math::Sin(double v) { return std::sin(v); }
double Math::Cos(double v) { return std::cos(v); }
double Math::Tan(double v) { return std::tan(v); }
double Math::Atan2(double y, double x) { return std::atan2(y, x); }

// ---- Convert -------------------------------------------------------------------------------------------

namespace
{
[[noreturn]] void Overflow(const char* type)
{
    std::string text = std::string("Value was either too large or too small for ") + type + ".";
    ThrowOverflowException(text.c_str());
}

// A floating-point value rounded ties-to-even and range-checked for [min, max].
int64_t RoundChecked(double value, double min, double max, const char* type)
{
    if (!(value >= min - 0.5 && value < max + 0.5))
        Overflow(type);
    const double r = Math::Round(value);
    if (r < min || r > max)
        Overflow(type);
    return static_cast<int64_t>(r);
}

struct Scalar
{
    enum Kind { kNone, kSigned, kUnsigned, kFloat, kBool, kString } kind = kNone;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    bool b = false;
    Ref<String> s;
};

Scalar Read(const Ref<Object>& o)
{
    Scalar v;
    if (!o.Get())
        return v;
    ClassInfo* k = o->GetClass();
    if (k == String::StaticClass())
    {
        v.kind = Scalar::kString;
        v.s = Ref<String>(static_cast<String*>(o.Get()));
        return v;
    }
    const void* p = RuntimeObjectUnbox(o.Get());
    if (!p)
        ThrowInvalidCastException();
    const ClassInfo* base = k->IsEnum() ? k->enumBaseType : k;
    switch (base->typeCode)
    {
    case kTypeBoolean: v.kind = Scalar::kBool; v.b = *static_cast<const uint8_t*>(p) != 0; break;
    case kTypeI1: v.kind = Scalar::kSigned; v.i = *static_cast<const int8_t*>(p); break;
    case kTypeI2: v.kind = Scalar::kSigned; v.i = *static_cast<const int16_t*>(p); break;
    case kTypeI4: v.kind = Scalar::kSigned; v.i = *static_cast<const int32_t*>(p); break;
    case kTypeI8: v.kind = Scalar::kSigned; v.i = *static_cast<const int64_t*>(p); break;
    case kTypeU1: v.kind = Scalar::kUnsigned; v.u = *static_cast<const uint8_t*>(p); break;
    case kTypeChar: v.kind = Scalar::kUnsigned; v.u = *static_cast<const char16_t*>(p); break;
    case kTypeU2: v.kind = Scalar::kUnsigned; v.u = *static_cast<const uint16_t*>(p); break;
    case kTypeU4: v.kind = Scalar::kUnsigned; v.u = *static_cast<const uint32_t*>(p); break;
    case kTypeU8: v.kind = Scalar::kUnsigned; v.u = *static_cast<const uint64_t*>(p); break;
    case kTypeR4: v.kind = Scalar::kFloat; v.d = *static_cast<const float*>(p); break;
    case kTypeR8: v.kind = Scalar::kFloat; v.d = *static_cast<const double*>(p); break;
    default: ThrowInvalidCastException();
    }
    return v;
}

int64_t ToSignedRange(const Scalar& v, int64_t min, int64_t max, const char* type)
{
    switch (v.kind)
    {
    case Scalar::kNone: return 0;
    case Scalar::kBool: return v.b ? 1 : 0;
    case Scalar::kSigned:
        if (v.i < min || v.i > max)
            Overflow(type);
        return v.i;
    case Scalar::kUnsigned:
        if (v.u > static_cast<uint64_t>(max))
            Overflow(type);
        return static_cast<int64_t>(v.u);
    case Scalar::kFloat:
        return RoundChecked(v.d, static_cast<double>(min), static_cast<double>(max), type);
    case Scalar::kString: return Number::ParseInt64(v.s->View(), min, max);
    }
    return 0;
}

uint64_t ToUnsignedRange(const Scalar& v, uint64_t max, const char* type)
{
    switch (v.kind)
    {
    case Scalar::kNone: return 0;
    case Scalar::kBool: return v.b ? 1 : 0;
    case Scalar::kSigned:
        if (v.i < 0 || static_cast<uint64_t>(v.i) > max)
            Overflow(type);
        return static_cast<uint64_t>(v.i);
    case Scalar::kUnsigned:
        if (v.u > max)
            Overflow(type);
        return v.u;
    case Scalar::kFloat:
        return static_cast<uint64_t>(RoundChecked(v.d, 0.0, static_cast<double>(max), type));
    case Scalar::kString: return Number::ParseUInt64(v.s->View(), max);
    }
    return 0;
}

double ToFloating(const Scalar& v)
{
    switch (v.kind)
    {
    case Scalar::kNone: return 0;
    case Scalar::kBool: return v.b ? 1 : 0;
    case Scalar::kSigned: return static_cast<double>(v.i);
    case Scalar::kUnsigned: return static_cast<double>(v.u);
    case Scalar::kFloat: return v.d;
    case Scalar::kString: return Number::ParseDouble(v.s->View());
    }
    return 0;
}
} // namespace

int32_t Convert::ToInt32(double v) { return static_cast<int32_t>(RoundChecked(v, INT32_MIN, INT32_MAX, "an Int32")); }
int32_t Convert::ToInt32(int64_t v)
{
    if (v < INT32_MIN || v > INT32_MAX)
        Overflow("an Int32");
    return static_cast<int32_t>(v);
}
int32_t Convert::ToInt32(uint32_t v)
{
    if (v > static_cast<uint32_t>(INT32_MAX))
        Overflow("an Int32");
    return static_cast<int32_t>(v);
}
int32_t Convert::ToInt32(const Ref<String>& s)
{
    return s.Get() ? static_cast<int32_t>(Number::ParseInt64(s->View(), INT32_MIN, INT32_MAX)) : 0;
}
int32_t Convert::ToInt32(const Ref<Object>& o) { return static_cast<int32_t>(ToSignedRange(Read(o), INT32_MIN, INT32_MAX, "an Int32")); }
int64_t Convert::ToInt64(double v) { return RoundChecked(v, -9223372036854775808.0, 9223372036854774784.0, "an Int64"); }
int64_t Convert::ToInt64(const Ref<String>& s) { return s.Get() ? Number::ParseInt64(s->View(), INT64_MIN, INT64_MAX) : 0; }
int64_t Convert::ToInt64(const Ref<Object>& o) { return ToSignedRange(Read(o), INT64_MIN, INT64_MAX, "an Int64"); }
int16_t Convert::ToInt16(const Ref<Object>& o) { return static_cast<int16_t>(ToSignedRange(Read(o), INT16_MIN, INT16_MAX, "an Int16")); }
uint8_t Convert::ToByte(const Ref<Object>& o) { return static_cast<uint8_t>(ToUnsignedRange(Read(o), UINT8_MAX, "an unsigned byte")); }
uint32_t Convert::ToUInt32(const Ref<Object>& o) { return static_cast<uint32_t>(ToUnsignedRange(Read(o), UINT32_MAX, "a UInt32")); }
double Convert::ToDouble(const Ref<String>& s) { return s.Get() ? Number::ParseDouble(s->View()) : 0.0; }
double Convert::ToDouble(const Ref<Object>& o) { return ToFloating(Read(o)); }
float Convert::ToSingle(const Ref<Object>& o)
{
    const double d = ToFloating(Read(o));
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        Overflow("a Single");
    return static_cast<float>(d);
}
bool Convert::ToBoolean(const Ref<String>& s)
{
    if (!s.Get())
        return false;
    Ref<String> t = s->Trim();
    const std::string text = t->ToLower()->ToUtf8();
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    ThrowFormatException("String was not recognized as a valid Boolean.");
}
bool Convert::ToBoolean(const Ref<Object>& o)
{
    const Scalar v = Read(o);
    switch (v.kind)
    {
    case Scalar::kNone: return false;
    case Scalar::kBool: return v.b;
    case Scalar::kSigned: return v.i != 0;
    case Scalar::kUnsigned: return v.u != 0;
    case Scalar::kFloat: return v.d != 0;
    case Scalar::kString: return ToBoolean(v.s);
    }
    return false;
}
Ref<String> Convert::ToString(const Ref<Object>& o)
{
    return o.Get() ? o->ToString() : String::Empty();
}

Ref<Object> Convert::ChangeType(const Ref<Object>& value, const Ref<Type>& type)
{
    ClassInfo* k = Type::ClassOf(type);
    if (!k)
        ThrowArgumentNullException("conversionType");
    return ChangeType(value, k);
}

Ref<Object> Convert::ChangeType(const Ref<Object>& value, ClassInfo* target)
{
    if (!target)
        ThrowArgumentNullException("conversionType");
    if (value.Get() && value->GetClass() == target)
        return value;
    if (!target->IsValueType())
    {
        if (target == String::StaticClass())
            return value.Get() ? Ref<Object>(value->ToString()) : Ref<Object>();
        if (!value.Get() || value->GetClass()->IsSubclassOf(target, true))
            return value;
        ThrowInvalidCastException();
    }
    if (!value.Get())
        ThrowInvalidCastException(); // null cannot become a value type
    const Scalar v = Read(value);
    const ClassInfo* base = target->IsEnum() ? target->enumBaseType : target;
    uint64_t raw = 0;
    switch (base->typeCode)
    {
    case kTypeBoolean: { const uint8_t b = ToBoolean(value) ? 1 : 0; return RuntimeValueBox(target, &b); }
    case kTypeI1: raw = static_cast<uint64_t>(ToSignedRange(v, INT8_MIN, INT8_MAX, "a signed byte")); break;
    case kTypeI2: raw = static_cast<uint64_t>(ToSignedRange(v, INT16_MIN, INT16_MAX, "an Int16")); break;
    case kTypeI4: raw = static_cast<uint64_t>(ToSignedRange(v, INT32_MIN, INT32_MAX, "an Int32")); break;
    case kTypeI8: raw = static_cast<uint64_t>(ToSignedRange(v, INT64_MIN, INT64_MAX, "an Int64")); break;
    case kTypeU1: raw = ToUnsignedRange(v, UINT8_MAX, "an unsigned byte"); break;
    case kTypeU2: raw = ToUnsignedRange(v, UINT16_MAX, "a UInt16"); break;
    case kTypeChar: raw = ToUnsignedRange(v, UINT16_MAX, "a character"); break;
    case kTypeU4: raw = ToUnsignedRange(v, UINT32_MAX, "a UInt32"); break;
    case kTypeU8: raw = ToUnsignedRange(v, UINT64_MAX, "a UInt64"); break;
    case kTypeR4: {
        const float f = static_cast<float>(ToFloating(v));
        return RuntimeValueBox(target, &f);
    }
    case kTypeR8: {
        const double d = ToFloating(v);
        return RuntimeValueBox(target, &d);
    }
    default: ThrowInvalidCastException();
    }
    return RuntimeValueBox(target, &raw); // little-endian: the low bytes hold the value
}

// ---- Random --------------------------------------------------------------------------------------------

namespace
{
constexpr int32_t kMBig = INT32_MAX;
constexpr int32_t kMSeed = 161803398;
} // namespace

Ref<Random> Random::New()
{
    return System::New<Random>();
}
Ref<Random> Random::New(int32_t seed)
{
    return System::New<Random>(seed);
}

void Random::Ctor()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    Ctor(static_cast<int32_t>(ticks & 0x7fffffff));
}

void Random::Ctor(int32_t seed)
{
    SeedArray = Array<int32_t>::New(56);
    int32_t* s = SeedArray->Data();
    const int32_t subtraction = seed == INT32_MIN ? INT32_MAX : (seed < 0 ? -seed : seed);
    int32_t mj = kMSeed - subtraction;
    s[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i)
    {
        const int32_t ii = (21 * i) % 55;
        s[ii] = mk;
        mk = mj - mk;
        if (mk < 0)
            mk += kMBig;
        mj = s[ii];
    }
    for (int32_t k = 1; k < 5; ++k)
        for (int32_t i = 1; i < 56; ++i)
        {
            s[i] -= s[1 + (i + 30) % 55];
            if (s[i] < 0)
                s[i] += kMBig;
        }
    inext = 0;
    inextp = 21;
}

int32_t Random::InternalSample()
{
    if (!SeedArray.Get())
        Ctor(0); // made without a constructor: behave as seed 0
    int32_t* s = SeedArray->Data();
    int32_t locINext = inext;
    int32_t locINextp = inextp;
    if (++locINext >= 56)
        locINext = 1;
    if (++locINextp >= 56)
        locINextp = 1;
    int32_t retVal = s[locINext] - s[locINextp];
    if (retVal == kMBig)
        retVal--;
    if (retVal < 0)
        retVal += kMBig;
    s[locINext] = retVal;
    inext = locINext;
    inextp = locINextp;
    return retVal;
}

double Random::Sample()
{
    return InternalSample() * (1.0 / kMBig);
}

double Random::GetSampleForLargeRange()
{
    int32_t result = InternalSample();
    const bool negative = InternalSample() % 2 == 0;
    if (negative)
        result = -result;
    double d = result;
    d += (INT32_MAX - 1);
    d /= 2 * static_cast<uint32_t>(INT32_MAX) - 1;
    return d;
}

int32_t Random::Next()
{
    return InternalSample();
}

int32_t Random::Next(int32_t maxValue)
{
    if (maxValue < 0)
        ThrowArgumentOutOfRangeException("maxValue", "'maxValue' must be greater than zero.");
    return static_cast<int32_t>(Sample() * maxValue);
}

int32_t Random::Next(int32_t minValue, int32_t maxValue)
{
    if (minValue > maxValue)
        ThrowArgumentOutOfRangeException("minValue", "'minValue' cannot be greater than maxValue.");
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range <= INT32_MAX)
        return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minValue;
    return static_cast<int32_t>(static_cast<int64_t>(GetSampleForLargeRange() * static_cast<double>(range)) + minValue);
}

double Random::NextDouble()
{
    return Sample();
}

void Random::NextBytes(const Ref<Array<uint8_t>>& buffer)
{
    if (!buffer.Get())
        ThrowArgumentNullException("buffer");
    for (uint8_t& b : *buffer)
        b = static_cast<uint8_t>(InternalSample() % 256);
}

} // namespace System
