#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Serialization/DeclareSerialize.h"

// Compact table a gradient is turned into for the particle system's integer interpolation.
// Words 0-15: packed colour at each distinct key time; 16-31: the times (0-65535) ascending;
// 33-47: 1 + 2^24 / (time[k] - time[k - 1]) at word 32 + k; 48: the number of distinct times.
struct OptimizedGradient
{
    uint32_t words[49];

    uint32_t GetColor(int i) const { return words[i]; }
    uint32_t GetTime(int i) const { return words[16 + i]; }
    uint32_t GetReciprocal(int k) const { return words[32 + k]; }
    uint32_t GetCount() const { return words[48]; }
};

// Up to eight colour keys and eight alpha keys with 16-bit times (0 start, 65535 end). Colour key i
// uses r, g, b of m_Keys[i]; alpha key i uses a of m_Keys[i]. Gradients interpolate linearly.
class Gradient
{
public:
    enum { kMaxKeys = 8 };

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

    // White and opaque from start to end.
    Gradient();

    void BuildOptimized(OptimizedGradient& out) const;

    DECLARE_SERIALIZE_TYPE("GradientNEW", false, false)

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i]);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i]);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i]);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
        transfer.Align();
        if (transfer.IsReading())
            ValidateKeysAfterRead();
    }

    // Repairs key counts read from data: fewer than two keys become a constant two-key gradient of
    // key 0, more than eight are clamped to eight.
    void ValidateKeysAfterRead();
};
