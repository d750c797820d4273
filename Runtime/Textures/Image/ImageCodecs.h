#pragma once
// PNG and JPEG decoding (libpng, libjpeg-turbo) into image records and encoding of image records into
// byte arrays. Images are handled bottom row first: the first row of a file is the last image row.

#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Textures/Image/TextureFormat.h"

struct ImageDescriptor;
class PixelImage;

// Delivers up to `count` bytes into destination; returns how many arrived.
typedef size_t (*ImageReadFunction)(void* context, void* destination, size_t count);

struct ImageMemoryInput
{
    const uint8_t* data = nullptr;
    uint32_t remaining = 0;
};

class ImageDecoder
{
public:
    virtual ~ImageDecoder() {}
    // Stores the input and reads the header.
    void SetInput(void* context, ImageReadFunction read);
    virtual void ReadHeader() = 0;
    // Writes height rows of rowBytes bytes; flip writes the file's first row into the last row.
    virtual void Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format) = 0;

    bool HasFailed() const { return m_Failed; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // The memory input record that ImageDecoderSetMemorySource reads from.
    ImageMemoryInput m_Memory;

protected:
    void Fail()
    {
        m_Failed = true;
        m_Width = m_Height = 0;
    }
    size_t Read(void* destination, size_t count) { return m_ReadFunction ? m_ReadFunction(m_Input, destination, count) : 0; }

    bool m_Failed = false;
    int m_Width = 0;
    int m_Height = 0;
    void* m_Input = nullptr;
    ImageReadFunction m_ReadFunction = nullptr;
};

class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    // Formats 4 "RGBA32", 5 "ARGB32" and 14 "BGRA32"; others fail.
    void Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format) override;
    // Set: CRC errors stop the decode. Clear (the default): mismatching CRCs are ignored and the data used.
    bool m_StrictCRC = false;

private:
    void Destroy();
    struct State;
    State* m_State = nullptr;
    friend struct PngCallbacks;
};

class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void ReadHeader() override;
    // Formats 3 "RGB24", 4 "RGBA32", 5 "ARGB32", 8 (B, G, R) and 14 "BGRA32"; others fail.
    void Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Destroy();
    struct State;
    State* m_State = nullptr;
    friend struct JpegCallbacks;
};

// With data, reads from that block (the header is read at once); without, the decoder fails.
void ImageDecoderSetMemorySource(ImageDecoder& decoder, const void* data, size_t size);

// Decodes PNG (first byte 0x89) or JPEG (first byte 0xFF) bytes into image, which becomes
// width x height of pngFormat or jpegFormat, bottom row first. False for other bytes, for pictures
// larger than 16384 on a side and for any decoder failure.
bool DecodeImageFromMemory(const void* data, size_t size, TextureFormat pngFormat, TextureFormat jpegFormat, PixelImage& image);

// The 8 x 8 "RGB24" picture of a red question mark on white that a texture gets when loading fails.
const uint8_t* GetPlaceholderImagePixels(); // 192 bytes, row 0 first

typedef void (*ImageAppendFunction)(dynamic_array<uint8_t>& output, const void* bytes, size_t count);
// Grows the array to the larger of the needed size and 1.5 times its capacity, then appends.
void AppendImageBytes(dynamic_array<uint8_t>& output, const void* bytes, size_t count);

bool WritePNG(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format, dynamic_array<uint8_t>& output,
              ImageAppendFunction append);
bool WriteJPEG(const uint8_t* pixels, int width, int height, int rowBytes, int quality, dynamic_array<uint8_t>& output,
               ImageAppendFunction append);
// RGBA when the image's format has alpha, else RGB; other formats are converted first. True when the
// output holds any bytes.
bool EncodeImageToPNG(const ImageDescriptor& image, dynamic_array<uint8_t>& output);
bool EncodeImageToJPG(const ImageDescriptor& image, dynamic_array<uint8_t>& output, int quality);
