#pragma once
#include "Runtime/Serialization/DeclareSerialize.h"

#include <cstdint>
#include <string_view>

// Packed 8-bit colour, bytes in memory order r, g, b, a.
struct ColorRGBA32
{
    uint8_t r = 0, g = 0, b = 0, a = 0;

    ColorRGBA32() = default;
    ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}

    uint8_t& operator[](int i) { return (&r)[i]; }
    const uint8_t& operator[](int i) const { return (&r)[i]; }
    bool operator==(const ColorRGBA32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBA32& o) const { return !(*this == o); }

    // The colour as one 32-bit word holding the bytes in memory order.
    uint32_t GetUInt32() const;
    void SetUInt32(uint32_t v);

    // Serialized as "ColorRGBA" version 2: one "unsigned int" field "rgba" (memory order r, g, b, a). Version 1
    // was the four-float layout of ColorRGBAf.
    DECLARE_SERIALIZE_TYPE("ColorRGBA", true, false)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba = GetUInt32();
        transfer.Transfer(rgba, "rgba");
        SetUInt32(rgba);
    }
};
static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is a packed 32-bit colour");

// Float colour (r, g, b, a).
struct ColorRGBAf
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    ColorRGBAf() = default;
    ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    bool operator==(const ColorRGBAf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

// Reads "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or one of the named colours (ASCII case ignored).
// out starts as opaque white and keeps that value when the text is not a colour.
bool ParseHtmlColor(std::string_view text, ColorRGBA32& out);

// One colour channel from gamma (sRGB) space to linear space: the sRGB curve up to 1, a 2.2 power
// above it.
float GammaToLinearSpace(float x);
// One colour channel from linear space to gamma (sRGB) space: 0 at and below 0, the sRGB curve up to
// 1, a 1/2.2 power above it.
float LinearToGammaSpace(float x);
