#include "Runtime/Math/Gradient.h"

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = ColorRGBA32(255, 255, 255, 255);
    m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::ValidateKeysAfterRead()
{
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
}

namespace
{
// Index k of the segment [times[k], times[k + 1]] holding tau (clamped into the key range) and
// the 8-bit weight 0-256 of key k + 1 in it.
void FindSegmentWeight(const uint16_t* times, int count, uint32_t tau, int& k, int& weight)
{
    const uint32_t first = times[0];
    const uint32_t last = times[count - 1];
    if (tau < first)
        tau = first;
    if (tau > last)
        tau = last;
    k = count - 2;
    for (int i = 0; i < count - 1; ++i)
    {
        if (times[i + 1] >= tau)
        {
            k = i;
            break;
        }
    }
    const int32_t start = times[k];
    int32_t span = (int32_t)times[k + 1] - start;
    if (span == 0)
        span = 1;
    const int64_t offset = (int64_t)tau - start;
    weight = (int)(((offset << 16) / span) >> 8);
    if (weight < 0)
        weight = 0;
    if (weight > 256)
        weight = 256;
}

uint8_t Blend(uint8_t a, uint8_t b, int weight)
{
    // Arithmetic shift: a floor division for negative differences.
    return (uint8_t)(a + ((((int)b - (int)a) * weight) >> 8));
}
}

void Gradient::BuildOptimized(OptimizedGradient& out) const
{
    const int colorCount = m_NumColorKeys > kMaxKeys ? (int)kMaxKeys : (int)m_NumColorKeys;
    const int alphaCount = m_NumAlphaKeys > kMaxKeys ? (int)kMaxKeys : (int)m_NumAlphaKeys;

    uint32_t collected[2 * kMaxKeys];
    int collectedCount = 0;
    for (int i = 0; i < colorCount; ++i)
        collected[collectedCount++] = m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        collected[collectedCount++] = m_AlphaTimes[i];

    uint32_t times[2 * kMaxKeys];
    int count = 0;
    for (int i = 0; i < collectedCount; ++i)
    {
        bool seen = false;
        for (int j = 0; j < count && !seen; ++j)
            seen = times[j] == collected[i];
        if (!seen)
            times[count++] = collected[i];
    }
    // Exchange sort, stepping back one place after each swap.
    for (int i = 1; i < count;)
    {
        if (times[i - 1] > times[i])
        {
            const uint32_t t = times[i - 1];
            times[i - 1] = times[i];
            times[i] = t;
            if (i > 1)
                --i;
        }
        else
        {
            ++i;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        const uint32_t tau = times[i];
        ColorRGBA32 color(255, 255, 255, 255);
        if (colorCount >= 2)
        {
            int k, weight;
            FindSegmentWeight(m_ColorTimes, colorCount, tau, k, weight);
            const ColorRGBA32& a = m_Keys[k];
            const ColorRGBA32& b = m_Keys[k + 1];
            color = ColorRGBA32(Blend(a.r, b.r, weight), Blend(a.g, b.g, weight), Blend(a.b, b.b, weight), Blend(a.a, b.a, weight));
        }
        if (alphaCount >= 2)
        {
            int k, weight;
            FindSegmentWeight(m_AlphaTimes, alphaCount, tau, k, weight);
            color.a = Blend(m_Keys[k].a, m_Keys[k + 1].a, weight);
        }
        out.words[i] = color.GetUInt32();
        out.words[16 + i] = tau;
    }

    out.words[48] = (uint32_t)count;
    for (int k = 1; k < count; ++k)
        out.words[32 + k] = 1u + (1u << 24) / (times[k] - times[k - 1]);
}
