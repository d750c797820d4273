#pragma once
// A non-owning view of uncompressed pixels in memory: row 0 first (the bottom row of a picture),
// rows rowBytes apart.

#include <cstdint>

struct ImageDescriptor
{
    int32_t format = 0; // texture format code (4 = RGBA32)
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;
};
