#pragma once
// ImageDescriptor: a view of uncompressed pixels that it does not own. Row 0 is the first row in
// memory (the bottom row of a picture); rows are rowBytes apart.

#include <cstdint>

struct ImageDescriptor
{
    int32_t format = 0; // texture format code
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;

    bool HasData() const { return data != nullptr; }
    uint8_t* GetRow(int y) const { return data + int64_t(y) * rowBytes; }
};

// A view of the pixels as given, nothing checked (MakeImageDescriptor in Image.h checks them).
inline ImageDescriptor ImageView(int32_t format, int32_t width, int32_t height, int32_t rowBytes, void* data)
{
    ImageDescriptor image;
    image.format = format;
    image.width = width;
    image.height = height;
    image.rowBytes = rowBytes;
    image.data = static_cast<uint8_t*>(data);
    return image;
}
