#include "Platform/Managed/Number.h"

#include "Platform/Managed/Exception.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace System::Number
{
namespace
{
// value = 0.d1 d2 d3 ... x 10^scale; digits has no leading zeros ("" is zero).
struct Decimal
{
    bool negative = false;
    std::string digits;
    int scale = 0;
};

void Trim(Decimal& n)
{
    size_t end = n.digits.find_last_not_of('0');
    n.digits.resize(end == std::string::npos ? 0 : end + 1);
    if (n.digits.empty())
        n.scale = 0;
}

Decimal FromUnsigned(uint64_t v, bool negative)
{
    Decimal n;
    n.negative = negative && v != 0;
    if (v == 0)
        return n;
    char buffer[24];
    const int len = std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(v));
    n.digits.assign(buffer, static_cast<size_t>(len));
    n.scale = len;
    Trim(n);
    return n;
}

Decimal FromInt(int64_t v)
{
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return FromUnsigned(magnitude, v < 0);
}

// The decimal digits of a double rounded to `precision` significant digits.
Decimal FromDouble(double v, int precision)
{
    Decimal n;
    n.negative = std::signbit(v);
    if (v == 0)
    {
        n.negative = false;
        return n;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, std::fabs(v));
    const char* e = std::strchr(buffer, 'e');
    for (const char* p = buffer; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            n.digits.push_back(*p);
    n.scale = std::atoi(e + 1) + 1;
    Trim(n);
    return n;
}

// Rounds half away from zero so that `count` digits remain after the point of position `pos`
// (pos = digits kept counted from the start of the digit string).
void RoundAt(Decimal& n, int keep)
{
    if (keep < 0)
    {
        n.digits.clear();
        n.scale = 0;
        return;
    }
    if (static_cast<size_t>(keep) >= n.digits.size())
        return;
    const bool up = n.digits[static_cast<size_t>(keep)] >= '5';
    n.digits.resize(static_cast<size_t>(keep));
    if (up)
    {
        int i = keep - 1;
        while (i >= 0 && n.digits[static_cast<size_t>(i)] == '9')
        {
            n.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
        {
            n.digits.insert(n.digits.begin(), '1');
            ++n.scale;
        }
        else
            ++n.digits[static_cast<size_t>(i)];
    }
    Trim(n);
}

char DigitAt(const Decimal& n, int index)
{
    return index >= 0 && static_cast<size_t>(index) < n.digits.size() ? n.digits[static_cast<size_t>(index)] : '0';
}

// Fixed notation with the given decimals; minInt: at least this many integer digits.
std::string Fixed(Decimal n, int decimals, bool group, int minInt = 1)
{
    RoundAt(n, n.scale + decimals);
    std::string intPart;
    for (int i = 0; i < n.scale; ++i)
        intPart.push_back(DigitAt(n, i));
    while (static_cast<int>(intPart.size()) < minInt)
        intPart.insert(intPart.begin(), '0');
    if (group && intPart.size() > 3)
    {
        std::string grouped;
        const size_t len = intPart.size();
        for (size_t i = 0; i < len; ++i)
        {
            if (i > 0 && (len - i) % 3 == 0)
                grouped.push_back(',');
            grouped.push_back(intPart[i]);
        }
        intPart = grouped;
    }
    std::string result = intPart;
    if (decimals > 0)
    {
        result.push_back('.');
        for (int i = 0; i < decimals; ++i)
            result.push_back(DigitAt(n, n.scale + i));
    }
    const bool isZero = n.digits.empty();
    if (n.negative && !isZero)
        result.insert(result.begin(), '-');
    return result;
}

std::string Scientific(Decimal n, int decimals, char e, int minExpDigits, bool plusSign)
{
    RoundAt(n, decimals + 1);
    std::string result;
    if (n.negative && !n.digits.empty())
        result.push_back('-');
    result.push_back(DigitAt(n, 0));
    if (decimals > 0)
    {
        result.push_back('.');
        for (int i = 1; i <= decimals; ++i)
            result.push_back(DigitAt(n, i));
    }
    const int exponent = n.digits.empty() ? 0 : n.scale - 1;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", minExpDigits, exponent < 0 ? -exponent : exponent);
    result.push_back(e);
    if (exponent < 0)
        result.push_back('-');
    else if (plusSign)
        result.push_back('+');
    result += buffer;
    return result;
}

// General format: the shortest of fixed and scientific notation at `precision` digits.
std::string General(Decimal n, int precision, char e)
{
    RoundAt(n, precision);
    if (n.digits.empty())
        return "0";
    const int exponent = n.scale - 1;
    if (exponent > -5 && exponent < precision)
    {
        const int decimals = std::max(0, static_cast<int>(n.digits.size()) - n.scale);
        return Fixed(n, decimals, false);
    }
    return Scientific(n, static_cast<int>(n.digits.size()) - 1, e, 2, true);
}

std::string Custom(Decimal n, std::string_view pattern, bool isZeroInput)
{
    // Sections: positive;negative;zero.
    std::string_view sections[3];
    int count = 0;
    size_t start = 0;
    for (size_t i = 0; i <= pattern.size() && count < 3; ++i)
        if (i == pattern.size() || pattern[i] == ';')
        {
            sections[count++] = pattern.substr(start, i - start);
            start = i + 1;
        }
    std::string_view section = sections[0];
    bool negativeSection = false;
    if (n.negative && count >= 2 && !sections[1].empty())
    {
        section = sections[1];
        negativeSection = true;
    }
    if (isZeroInput && count >= 3 && !sections[2].empty())
        section = sections[2];

    int minInt = 0, minDec = 0, maxDec = 0;
    bool group = false, percent = false, seenPoint = false;
    size_t firstPlaceholder = std::string::npos, lastPlaceholder = 0;
    for (size_t i = 0; i < section.size(); ++i)
    {
        const char c = section[i];
        if (c == '\\' || c == '\'' || c == '"')
        {
            if (c == '\\')
                ++i;
            else
                while (++i < section.size() && section[i] != c)
                {
                }
            continue;
        }
        if (c == '0' || c == '#')
        {
            if (firstPlaceholder == std::string::npos)
                firstPlaceholder = i;
            lastPlaceholder = i;
            if (seenPoint)
            {
                ++maxDec;
                if (c == '0')
                    minDec = maxDec;
            }
            else if (c == '0' || minInt > 0)
                minInt += c == '0' ? 1 : 0;
        }
        else if (c == '.' && !seenPoint)
        {
            seenPoint = true;
            if (firstPlaceholder == std::string::npos)
                firstPlaceholder = i;
            lastPlaceholder = i;
        }
        else if (c == ',' && !seenPoint && firstPlaceholder != std::string::npos)
            group = true;
        else if (c == '%')
            percent = true;
    }
    if (percent)
        n.scale += 2;
    Decimal rounded = n;
    RoundAt(rounded, rounded.scale + maxDec);
    std::string body = Fixed(rounded, maxDec, group, minInt);
    if (!body.empty() && body[0] == '-')
        body.erase(0, 1);
    // Drop optional decimals ('#') that are zero.
    if (maxDec > minDec)
    {
        size_t point = body.find('.');
        if (point != std::string::npos)
        {
            size_t keep = body.size();
            while (keep > point + 1 + static_cast<size_t>(minDec) && body[keep - 1] == '0')
                --keep;
            if (keep == point + 1)
                keep = point;
            body.resize(keep);
        }
    }
    if (body.empty())
        body = minInt > 0 ? "0" : "";
    std::string result;
    const bool showMinus = n.negative && !negativeSection && !rounded.digits.empty();
    if (firstPlaceholder == std::string::npos)
    {
        // No digits in the pattern: literal text only.
        firstPlaceholder = section.size();
        lastPlaceholder = section.size();
        body.clear();
    }
    auto literal = [&](std::string_view part) {
        for (size_t i = 0; i < part.size(); ++i)
        {
            const char c = part[i];
            if (c == '\\' && i + 1 < part.size())
                result.push_back(part[++i]);
            else if (c == '\'' || c == '"')
            {
                while (++i < part.size() && part[i] != c)
                    result.push_back(part[i]);
            }
            else if (c == ',' || c == '#' || c == '0' || c == '.')
            {
            }
            else
                result.push_back(c);
        }
    };
    if (showMinus)
        result.push_back('-');
    literal(section.substr(0, firstPlaceholder));
    result += body;
    if (lastPlaceholder + 1 <= section.size())
        literal(section.substr(std::min(section.size(), lastPlaceholder + 1)));
    return result;
}

bool ParseFormat(std::string_view format, char& letter, int& precision)
{
    if (format.empty())
    {
        letter = 'G';
        precision = -1;
        return true;
    }
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return false;
    if (format.size() > 3)
        return false;
    precision = -1;
    if (format.size() > 1)
    {
        precision = 0;
        for (size_t i = 1; i < format.size(); ++i)
        {
            if (format[i] < '0' || format[i] > '9')
                return false;
            precision = precision * 10 + (format[i] - '0');
        }
    }
    letter = c;
    return true;
}

std::string Standard(const Decimal& n, char letter, int precision, bool isInteger, int defaultDigits)
{
    const char upper = static_cast<char>(letter & ~0x20);
    switch (upper)
    {
    case 'G':
        if (isInteger && precision <= 0)
            return Fixed(n, 0, false);
        return General(n, precision > 0 ? precision : defaultDigits, letter == 'g' ? 'e' : 'E');
    case 'D': {
        if (!isInteger)
            ThrowFormatException("Format specifier was invalid.");
        std::string text = Fixed(n, 0, false, precision > 0 ? precision : 1);
        return text;
    }
    case 'F':
        return Fixed(n, precision >= 0 ? precision : 2, false);
    case 'N':
        return Fixed(n, precision >= 0 ? precision : 2, true);
    case 'P': {
        Decimal p = n;
        if (!p.digits.empty())
            p.scale += 2;
        return Fixed(p, precision >= 0 ? precision : 2, true) + " %";
    }
    case 'E':
        return Scientific(n, precision >= 0 ? precision : 6, letter == 'e' ? 'e' : 'E', 3, true);
    case 'R':
        return General(n, defaultDigits == 7 ? 9 : 17, 'E');
    default:
        ThrowFormatException("Format specifier was invalid.");
    }
}

std::string Hex(uint64_t value, int bytes, char letter, int precision)
{
    if (bytes < 8)
        value &= (uint64_t(1) << (bytes * 8)) - 1;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, letter == 'x' ? "%llx" : "%llX", static_cast<unsigned long long>(value));
    std::string text = buffer;
    while (precision > 0 && static_cast<int>(text.size()) < precision)
        text.insert(text.begin(), '0');
    return text;
}
} // namespace

std::string FormatInt64(int64_t value, std::string_view format, int bytes)
{
    char letter;
    int precision;
    if (!ParseFormat(format, letter, precision))
        return Custom(FromInt(value), format, value == 0);
    if ((letter | 0x20) == 'x')
        return Hex(static_cast<uint64_t>(value), bytes, letter, precision);
    return Standard(FromInt(value), letter, precision, true, 19);
}

std::string FormatUInt64(uint64_t value, std::string_view format, int bytes)
{
    char letter;
    int precision;
    if (!ParseFormat(format, letter, precision))
        return Custom(FromUnsigned(value, false), format, value == 0);
    if ((letter | 0x20) == 'x')
        return Hex(value, bytes, letter, precision);
    return Standard(FromUnsigned(value, false), letter, precision, true, 20);
}

std::string FormatDouble(double value, std::string_view format, bool isSingle)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    const int digits = isSingle ? 7 : 15;
    char letter;
    int precision;
    if (!ParseFormat(format, letter, precision))
        return Custom(FromDouble(value, digits), format, value == 0);
    if ((letter | 0x20) == 'x')
        ThrowFormatException("Format specifier was invalid.");
    if ((letter | 0x20) == 'r')
    {
        // The shortest of the default precision and the full one that reads back the same value.
        std::string shortText = General(FromDouble(value, digits), digits, 'E');
        const double back = std::strtod(shortText.c_str(), nullptr);
        if (isSingle ? static_cast<float>(back) == static_cast<float>(value) : back == value)
            return shortText;
        return General(FromDouble(value, isSingle ? 9 : 17), isSingle ? 9 : 17, 'E');
    }
    const int sig = ((letter | 0x20) == 'g' && precision > digits) ? precision : digits;
    return Standard(FromDouble(value, sig), letter, precision, false, digits);
}

namespace
{
bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0d) || c == 0xa0;
}
std::u16string_view TrimView(std::u16string_view t)
{
    while (!t.empty() && IsSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && IsSpace(t.back()))
        t.remove_suffix(1);
    return t;
}
// 0 ok, 1 format error, 2 overflow
int ParseIntCore(std::u16string_view text, bool& negative, uint64_t& magnitude)
{
    text = TrimView(text);
    negative = false;
    magnitude = 0;
    if (!text.empty() && (text[0] == u'-' || text[0] == u'+'))
    {
        negative = text[0] == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return 1;
    bool overflow = false;
    for (char16_t c : text)
    {
        if (c < u'0' || c > u'9')
            return 1;
        const uint64_t d = static_cast<uint64_t>(c - u'0');
        if (magnitude > (UINT64_MAX - d) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + d;
    }
    return overflow ? 2 : 0;
}
} // namespace

bool TryParseInt64(std::u16string_view text, int64_t min, int64_t max, int64_t& out)
{
    bool negative;
    uint64_t magnitude;
    if (ParseIntCore(text, negative, magnitude) != 0)
        return false;
    constexpr uint64_t kMaxMagnitude = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (magnitude > kMaxMagnitude + (negative ? 1 : 0))
        return false;
    const int64_t value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    if (value < min || value > max)
        return false;
    out = value;
    return true;
}

int64_t ParseInt64(std::u16string_view text, int64_t min, int64_t max)
{
    bool negative;
    uint64_t magnitude;
    const int status = ParseIntCore(text, negative, magnitude);
    if (status == 1)
        ThrowFormatException("Input string was not in the correct format");
    int64_t value = 0;
    if (status == 2 || !TryParseInt64(text, min, max, value))
        ThrowOverflowException("Value is too large or too small.");
    return value;
}

uint64_t ParseUInt64(std::u16string_view text, uint64_t max)
{
    bool negative;
    uint64_t magnitude;
    const int status = ParseIntCore(text, negative, magnitude);
    if (status == 1)
        ThrowFormatException("Input string was not in the correct format");
    if (status == 2 || (negative && magnitude != 0) || magnitude > max)
        ThrowOverflowException("Value is too large or too small.");
    return magnitude;
}

bool TryParseDouble(std::u16string_view text, double& out)
{
    text = TrimView(text);
    if (text.empty() || text.size() > 256)
        return false;
    std::string ascii;
    for (char16_t c : text)
    {
        if (c > 0x7f)
            return false;
        ascii.push_back(static_cast<char>(c));
    }
    if (ascii == "NaN")
    {
        out = NAN;
        return true;
    }
    if (ascii == "Infinity" || ascii == "+Infinity")
    {
        out = INFINITY;
        return true;
    }
    if (ascii == "-Infinity")
    {
        out = -INFINITY;
        return true;
    }
    // Only decimal notation: sign, digits, point, digits, exponent.
    size_t i = 0;
    if (ascii[i] == '+' || ascii[i] == '-')
        ++i;
    bool digits = false;
    while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i])))
        ++i, digits = true;
    if (i < ascii.size() && ascii[i] == '.')
    {
        ++i;
        while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i])))
            ++i, digits = true;
    }
    if (!digits)
        return false;
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E'))
    {
        ++i;
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
            ++i;
        bool expDigits = false;
        while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i])))
            ++i, expDigits = true;
        if (!expDigits)
            return false;
    }
    if (i != ascii.size())
        return false;
    out = std::strtod(ascii.c_str(), nullptr);
    return true;
}

double ParseDouble(std::u16string_view text)
{
    double value;
    if (!TryParseDouble(text, value))
        ThrowFormatException("Input string was not in the correct format");
    if (std::isinf(value))
    {
        const std::u16string_view t = TrimView(text);
        if (t.find(u"Infinity") == std::u16string_view::npos)
            ThrowOverflowException("Value is too large or too small.");
    }
    return value;
}

int TryParseSingle(std::u16string_view text, float& out)
{
    text = TrimView(text);
    if (text == u"NaN")
        return out = NAN, 0;
    if (text == u"Infinity")
        return out = INFINITY, 0;
    if (text == u"-Infinity")
        return out = -INFINITY, 0;
    // The number without its group separators, as ASCII for from_chars.
    std::string ascii;
    ascii.reserve(text.size());
    size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
    {
        if (text[i] == u'-')
            ascii.push_back('-');
        ++i;
    }
    bool digits = false;
    auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= u'0' && text[k] <= u'9'; };
    while (i < text.size() && (isDigit(i) || (digits && text[i] == u',')))
    {
        if (text[i] != u',')
        {
            ascii.push_back(static_cast<char>(text[i]));
            digits = true;
        }
        ++i;
    }
    if (i < text.size() && text[i] == u'.')
    {
        ascii.push_back('.');
        ++i;
        while (isDigit(i))
        {
            ascii.push_back(static_cast<char>(text[i]));
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return 1;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E'))
    {
        size_t k = i + 1;
        std::string exponent = "e";
        if (k < text.size() && (text[k] == u'+' || text[k] == u'-'))
            exponent.push_back(static_cast<char>(text[k++]));
        if (isDigit(k))
        {
            while (isDigit(k))
                exponent.push_back(static_cast<char>(text[k++]));
            ascii += exponent;
            i = k;
        }
    }
    if (i != text.size())
        return 1;
    float value = 0;
    const char* first = ascii.data();
    const char* last = ascii.data() + ascii.size();
    const std::from_chars_result r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range)
    {
        // Out of range either way: beyond the largest float, or below the smallest one.
        const double wide = std::strtod(ascii.c_str(), nullptr);
        if (std::fabs(wide) >= 1.0)
            return 2;
        out = ascii[0] == '-' ? -0.0f : 0.0f;
        return 0;
    }
    if (r.ec != std::errc() || r.ptr != last)
        return 1;
    out = value;
    return 0;
}

float ParseSingle(std::u16string_view text)
{
    float value = 0;
    switch (TryParseSingle(text, value))
    {
    case 1: ThrowFormatException("Input string was not in the correct format");
    case 2: ThrowOverflowException("Value is too large or too small.");
    default: return value;
    }
}

} // namespace System::Number
