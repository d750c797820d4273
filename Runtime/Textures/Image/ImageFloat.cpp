// The float and half-float side of the blitter: conversions to and from integer layouts, among the
// float and half layouts, bilinear scaling of four-float images and the float-to-half converter.

#include <algorithm>
#include <cfenv>
#include <cstring>

#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Textures/Image/PixelView.h"
#include "Runtime/Utilities/Log.h"

namespace
{
struct HalfTables
{
    float toFloat[65536];
    uint16_t exponent[512];
    FloatToHalfTables truncating;

    HalfTables()
    {
        for (uint32_t h = 0; h < 65536; ++h)
        {
            const uint32_t sign = (h & 0x8000) << 16;
            const uint32_t e = (h >> 10) & 0x1F, m = h & 0x3FF;
            uint32_t bits;
            if (e == 0)
            {
                if (m == 0)
                    bits = sign;
                else
                {
                    // Denormal: normalise the mantissa.
                    int shift = 0;
                    uint32_t mm = m;
                    while ((mm & 0x400) == 0)
                    {
                        mm <<= 1;
                        ++shift;
                    }
                    bits = sign | uint32_t(113 - shift) << 23 | (mm & 0x3FF) << 13;
                }
            }
            else if (e == 31)
                bits = sign | 0x7F800000u | m << 13;
            else
                bits = sign | (e + 112) << 23 | m << 13;
            std::memcpy(&toFloat[h], &bits, 4);
        }
        for (uint32_t i = 0; i < 512; ++i)
        {
            const uint32_t e = i & 0xFF, sign = (i & 0x100) << 7;
            exponent[i] = (e >= 113 && e <= 141) ? uint16_t(sign | (e - 112) << 10) : 0;
        }
        BuildFloatToHalfTables(truncating);
    }
};

const HalfTables& Tables()
{
    static const HalfTables tables;
    return tables;
}
const HalfTables& gHalfTablesInit = Tables();

inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
} // namespace

uint16_t FloatToHalf(float value)
{
    if (value == 0.0f)
        return 0;
    const uint32_t f = FloatBits(value);
    const uint16_t e = Tables().exponent[f >> 23];
    if (e != 0)
        return uint16_t(e + (((f & 0x7FFFFF) + 0x1000) >> 13));
    const uint32_t s = (f >> 16) & 0x8000;
    int e8 = int((f >> 23) & 0xFF);
    uint32_t m = f & 0x7FFFFF;
    if (e8 <= 112)
    {
        if (e8 < 102)
            return 0;
        m = (m | 0x800000) >> (113 - e8);
        if (m & 0x1000)
            m += 0x2000;
        return uint16_t(s | (m >> 13));
    }
    if (e8 == 255)
        return uint16_t(s | 0x7C00 | (m >> 13));
    if (m & 0x1000)
    {
        m += 0x2000;
        if (m & 0x800000)
        {
            m = 0;
            ++e8;
        }
    }
    if (e8 - 112 >= 31)
    {
        std::feraiseexcept(FE_OVERFLOW);
        return uint16_t(s | 0x7C00);
    }
    return uint16_t(s | uint32_t(e8 - 112) << 10 | (m >> 13));
}

float HalfToFloat(uint16_t half) { return Tables().toFloat[half]; }

uint16_t ConvertFloatToHalfTruncating(float value)
{
    const FloatToHalfTables& t = Tables().truncating;
    const uint32_t bits = FloatBits(value);
    const uint32_t exponent = (bits >> 23) & 0xFF, mantissa = bits & 0x7FFFFF;
    return uint16_t(((bits >> 16) & 0x8000) | (t.base[exponent] + (mantissa >> t.shift[exponent])));
}

namespace
{
constexpr float kByteToFloat = 0.003921569f; // 0x3B808081

// Reads channel c of a float or half pixel; missing channels read 1.
inline float ReadChannel(const PixelLayout* l, const uint8_t* p, int c)
{
    const int index = l->component[c];
    if (index < 0)
        return 1.0f;
    if (l->kind == kLayoutHalf)
    {
        uint16_t h;
        std::memcpy(&h, p + index * 2, 2);
        return Tables().toFloat[h];
    }
    float f;
    std::memcpy(&f, p + index * 4, 4);
    return f;
}

inline void WriteChannel(const PixelLayout* l, uint8_t* p, int c, float v)
{
    const int index = l->component[c];
    if (index < 0)
        return;
    if (l->kind == kLayoutHalf)
    {
        const uint16_t h = FloatToHalf(v);
        std::memcpy(p + index * 2, &h, 2);
    }
    else
        std::memcpy(p + index * 4, &v, 4);
}

inline uint8_t FloatToByte(float v)
{
    // A NaN lands on 0 like a negative value.
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return uint8_t(int(c * 255.0f + 0.5f));
}

// Calls convert(destination pixel, source pixel) over the area both views share.
template<class Convert>
void ForEachSharedPixel(const PixelView& D, const PixelView& S, Convert convert)
{
    const int64_t rows = std::min(S.height, D.height), count = std::min(S.width, D.width);
    for (int64_t y = 0; y < rows; ++y)
    {
        const uint8_t* s = S.Row(y);
        uint8_t* d = D.Row(y);
        for (int64_t x = 0; x < count; ++x, s += S.layout->bytes, d += D.layout->bytes)
            convert(d, s);
    }
}

void ConvertToFloatView(const PixelView& D, const PixelView& S)
{
    ForEachSharedPixel(D, S, [&](uint8_t* d, const uint8_t* s) {
        uint8_t rgba[4];
        UnpackPixel8(S.layout, s, rgba);
        for (int c = 0; c < 4; ++c)
            WriteChannel(D.layout, d, c, float(rgba[c]) * kByteToFloat);
    });
}

void ConvertFromFloatView(const PixelView& D, const PixelView& S)
{
    if (D.layout->format == kTexFormatYUY2)
        return;
    ForEachSharedPixel(D, S, [&](uint8_t* d, const uint8_t* s) {
        uint8_t rgba[4];
        for (int c = 0; c < 4; ++c)
            rgba[c] = S.layout->component[c] < 0 ? 255 : FloatToByte(ReadChannel(S.layout, s, c));
        PackPixel8(D.layout, d, rgba);
    });
}

void ConvertFloatRows(const PixelView& D, const PixelView& S)
{
    const int64_t rows = std::min(S.height, D.height), count = std::min(S.width, D.width);
    for (int64_t y = 0; y < rows; ++y)
    {
        const uint8_t* s = S.Row(y);
        uint8_t* d = D.Row(y);
        for (int64_t x = 0; x < count; ++x, s += S.layout->bytes, d += D.layout->bytes)
            for (int c = 0; c < 4; ++c)
                WriteChannel(D.layout, d, c, ReadChannel(S.layout, s, c));
    }
}

void BilinearScaleFloat4(const PixelView& D, const PixelView& S)
{
    auto steps = [](int64_t s, int64_t d, uint32_t& step, uint32_t& start) {
        if (d < s)
        {
            step = uint32_t((uint64_t(s) << 16) / uint64_t(d));
            start = step / 2 - 32768;
        }
        else
        {
            step = uint32_t(((uint64_t(s) << 16) - 65536) / uint64_t(std::max<int64_t>(d - 1, 1)));
            start = 0;
        }
    };
    uint32_t xStep, xStart, yStep, yStart;
    steps(S.width, D.width, xStep, xStart);
    steps(S.height, D.height, yStep, yStart);
    uint32_t y = yStart;
    for (int64_t dy = 0; dy < D.height; ++dy, y += yStep)
    {
        const int64_t y0 = std::min<int64_t>(y >> 16, S.height - 1);
        const int64_t y1 = std::min<int64_t>(y0 + 1, S.height - 1);
        const float ty = float(y & 0xFFFF) / 65536.0f;
        const float* r0 = reinterpret_cast<const float*>(S.Row(y0));
        const float* r1 = reinterpret_cast<const float*>(S.Row(y1));
        float* out = reinterpret_cast<float*>(D.Row(dy));
        uint32_t x = xStart;
        for (int64_t dx = 0; dx < D.width; ++dx, x += xStep)
        {
            const int64_t x0 = std::min<int64_t>(x >> 16, S.width - 1);
            const int64_t x1 = std::min<int64_t>(x0 + 1, S.width - 1);
            const float tx = float(x & 0xFFFF) / 65536.0f;
            for (int c = 0; c < 4; ++c)
            {
                float a, b, cc, d;
                std::memcpy(&a, r0 + x0 * 4 + c, 4);
                std::memcpy(&b, r0 + x1 * 4 + c, 4);
                std::memcpy(&cc, r1 + x0 * 4 + c, 4);
                std::memcpy(&d, r1 + x1 * 4 + c, 4);
                const float v = (a * (1 - tx) + b * tx) * (1 - ty) + (cc * (1 - tx) + d * tx) * ty;
                std::memcpy(out + dx * 4 + c, &v, 4);
            }
        }
    }
}

bool IsFloat4(const PixelLayout* l) { return l->format == kTexFormatRGBAFloat || l->format == kTexFormatARGBFloat; }

// Scales between two float views; false (logged) when the formats do not allow it.
bool ScaleFloatViews(const PixelView& D, const PixelView& S)
{
    if (S.layout != D.layout)
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return false;
    }
    if (!IsFloat4(S.layout))
    {
        ErrorString("Bilinear floating-point blitter is only supported for RGBA float formats");
        return false;
    }
    BilinearScaleFloat4(D, S);
    return true;
}

// A conversion with a scale runs through a float view of the size given; the layout is checked
// first, so that a refused scale logs once and touches nothing.
template<class Steps>
void ThroughFloatView(int64_t width, int64_t height, const PixelLayout* layout, Steps steps)
{
    if (!IsFloat4(layout))
    {
        ErrorString("Bilinear floating-point blitter is only supported for RGBA float formats");
        return;
    }
    OwnedPixelView temporary(width, height, layout);
    if (temporary.Usable())
        steps(temporary);
}
} // namespace

void BlitFloatPixelViews(const PixelView& D, const PixelView& S, uint32_t mode)
{
    const bool scaling = (S.width != D.width || S.height != D.height) && (mode == 1 || mode == 2);
    const bool sourceFloat = IsFloatOrHalfLayout(S.layout), destinationFloat = IsFloatOrHalfLayout(D.layout);
    if (sourceFloat && destinationFloat)
    {
        if (scaling)
            ScaleFloatViews(D, S);
        else
            ConvertFloatRows(D, S);
        return;
    }
    if (destinationFloat)
    {
        if (S.layout->format == kTexFormatYUY2)
            return;
        if (!scaling)
            ConvertToFloatView(D, S);
        else
            ThroughFloatView(S.width, S.height, D.layout, [&](const PixelView& converted) {
                ConvertToFloatView(converted, S);
                ScaleFloatViews(D, converted);
            });
        return;
    }
    if (!scaling)
        ConvertFromFloatView(D, S);
    else
        ThroughFloatView(D.width, D.height, S.layout, [&](const PixelView& scaled) {
            if (ScaleFloatViews(scaled, S))
                ConvertFromFloatView(D, scaled);
        });
}
