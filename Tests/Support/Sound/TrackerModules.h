#pragma once
// Four-channel tracker modules ("M.K." layout) written byte by byte, for the audio tests and the
// seeds of the module harness: a long silent song and a short tune on one square-wave sample.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace TrackerModules
{
using Bytes = std::vector<unsigned char>;

constexpr size_t kHeaderBytes = 1084;
constexpr size_t kPatternBytes = 64 * 4 * 4;

// A silent module of `orders` positions, all playing one pattern whose first row sets 31 ticks a
// row at 32 beats a minute: 2.42 s a row, 155 s a position, in about 2 KB.
inline Bytes LongSilentModule(int orders)
{
    Bytes mod(kHeaderBytes + kPatternBytes, 0);
    std::memcpy(mod.data(), "long song", 9);
    mod[950] = uint8_t(orders); // song length; the order table (all pattern 0) follows the restart byte
    mod[951] = 127;
    std::memcpy(&mod[1080], "M.K.", 4);
    uint8_t* row0 = &mod[kHeaderBytes];
    row0[2] = 0x0F, row0[3] = 0x1F; // channel 1: speed 31
    row0[6] = 0x0F, row0[7] = 0x20; // channel 2: tempo 32
    return mod;
}

// A tune of `patterns` patterns (each played once) on sample 1, a looping square wave of
// `sampleWords` words: a note every `step` rows on every channel, with volume slides, a portamento
// and a pattern break in the last pattern.
inline Bytes SquareTune(int patterns, int sampleWords = 32, int step = 4)
{
    Bytes mod(kHeaderBytes + size_t(patterns) * kPatternBytes + size_t(sampleWords) * 2, 0);
    std::memcpy(mod.data(), "square tune", 11);
    uint8_t* sample = &mod[20];
    std::copy_n("square", 6, sample);
    sample[22] = uint8_t(sampleWords >> 8), sample[23] = uint8_t(sampleWords);
    sample[25] = 48;                                                           // volume
    sample[28] = uint8_t(sampleWords >> 8), sample[29] = uint8_t(sampleWords); // loop of the whole sample
    mod[950] = uint8_t(patterns);
    mod[951] = 127;
    for (int p = 0; p < patterns; ++p)
        mod[952 + p] = uint8_t(p);
    std::memcpy(&mod[1080], "M.K.", 4);
    static const uint16_t kPeriods[] = {428, 381, 339, 320, 285, 254, 226, 214};
    for (int p = 0; p < patterns; ++p)
        for (int row = 0; row < 64; row += step)
            for (int channel = 0; channel < 4; ++channel)
            {
                uint8_t* cell = &mod[kHeaderBytes + size_t(p) * kPatternBytes + size_t(row * 4 + channel) * 4];
                const uint16_t period = kPeriods[(row / step + channel * 2 + p) % 8];
                cell[0] = uint8_t(period >> 8);
                cell[1] = uint8_t(period);
                cell[2] = 0x10 | (channel == 1 ? 0x0A : channel == 2 ? 0x03 : 0x00);
                cell[3] = channel == 1 ? 0x02 : channel == 2 ? 0x08 : 0x00;
            }
    if (patterns > 0)
    {
        uint8_t* last = &mod[kHeaderBytes + size_t(patterns - 1) * kPatternBytes + size_t(32 * 4 + 3) * 4];
        last[2] = 0x0D; // pattern break at row 32
    }
    uint8_t* wave = &mod[kHeaderBytes + size_t(patterns) * kPatternBytes];
    for (int i = 0; i < sampleWords * 2; ++i)
        wave[i] = i < sampleWords ? 0x60 : 0xA0;
    return mod;
}
} // namespace TrackerModules
