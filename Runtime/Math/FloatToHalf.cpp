#include "Runtime/Math/FloatToHalf.h"

void BuildFloatToHalfTables(FloatToHalfTables& tables)
{
    for (int i = 0; i < 256; ++i)
    {
        const int e = i - 127;
        if (e < -24)
        {
            // Too small for a half: zero.
            tables.base[i] = 0x0000;
            tables.shift[i] = 24;
        }
        else if (e < -14)
        {
            // Half denormals.
            tables.base[i] = (uint16_t)(0x0400 >> (-e - 14));
            tables.shift[i] = (uint8_t)(-e - 1);
        }
        else if (e <= 15)
        {
            tables.base[i] = (uint16_t)((e + 15) << 10);
            tables.shift[i] = 13;
        }
        else if (e < 128)
        {
            // Too large: infinity.
            tables.base[i] = 0x7C00;
            tables.shift[i] = 24;
        }
        else
        {
            // Infinity and NaN keep their mantissa bits.
            tables.base[i] = 0x7C00;
            tables.shift[i] = 13;
        }
    }
    tables.initialized = 1;
}
