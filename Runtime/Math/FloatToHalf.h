#pragma once

#include <cstdint>

// Look-up tables for float to half conversion, indexed by the float's exponent byte. A half is
// base[exponent] + (mantissa >> shift[exponent]); the caller handles the sign.
struct FloatToHalfTables
{
    uint16_t base[256];
    uint8_t shift[256];
    uint8_t initialized; // 1 once the tables are filled
};

void BuildFloatToHalfTables(FloatToHalfTables& tables);
