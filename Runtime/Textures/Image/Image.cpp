#include "Runtime/Textures/Image/Image.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/PixelView.h"
#include "Runtime/Utilities/Log.h"

// ---------------------------------------------------------------------------------------------------
// Pixel layouts

namespace
{
struct LayoutTable
{
    PixelLayout layouts[24];
    PixelLayout abgr;
    bool present[24] = {};

    static void Packed(PixelLayout& l, TextureFormat f, int bytes, int kind, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
    {
        l.format = f;
        l.bytes = bytes;
        l.kind = kind;
        const uint32_t masks[4] = {r, g, b, a};
        for (int c = 0; c < 4; ++c)
        {
            l.masks[c] = masks[c];
            l.bits[c] = __builtin_popcount(masks[c]);
            l.topBit[c] = masks[c] ? 31 - __builtin_clz(masks[c]) : -1;
            l.component[c] = -1;
        }
        l.components = 0;
    }

    static void Float(PixelLayout& l, TextureFormat f, int bytes, int kind, int r, int g, int b, int a)
    {
        l.format = f;
        l.bytes = bytes;
        l.kind = kind;
        const int comps[4] = {r, g, b, a};
        l.components = 0;
        for (int c = 0; c < 4; ++c)
        {
            l.component[c] = comps[c];
            l.masks[c] = comps[c] >= 0 ? 1u << comps[c] : 0;
            l.bits[c] = comps[c] >= 0 ? (kind == kLayoutHalf ? 16 : 32) : 0;
            l.topBit[c] = comps[c];
            if (comps[c] >= 0)
                ++l.components;
        }
    }

    void Set(TextureFormat f, const PixelLayout& l)
    {
        layouts[f] = l;
        present[f] = true;
    }

    LayoutTable()
    {
        PixelLayout l;
        Packed(l, 1, 1, kLayoutAlphaOnly, 0, 0, 0, 0xFF); Set(1, l);
        Packed(l, 2, 2, kLayoutPacked, 0x0F00, 0x00F0, 0x000F, 0xF000); Set(2, l);
        Packed(l, 3, 3, kLayoutPacked, 0x0000FF, 0x00FF00, 0xFF0000, 0); Set(3, l);
        Packed(l, 4, 4, kLayoutPacked, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000); Set(4, l);
        Packed(l, 5, 4, kLayoutPacked, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF); Set(5, l);
        Float(l, 6, 16, kLayoutFloat, 1, 2, 3, 0); Set(6, l);
        Packed(l, 7, 2, kLayoutPacked, 0xF800, 0x07E0, 0x001F, 0); Set(7, l);
        Packed(l, 8, 3, kLayoutPacked, 0xFF0000, 0x00FF00, 0x0000FF, 0); Set(8, l);
        Packed(l, 13, 2, kLayoutPacked, 0xF000, 0x0F00, 0x00F0, 0x000F); Set(13, l);
        Packed(l, 14, 4, kLayoutPacked, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000); Set(14, l);
        Float(l, 15, 2, kLayoutHalf, 0, -1, -1, -1); Set(15, l);
        Float(l, 16, 4, kLayoutHalf, 0, 1, -1, -1); Set(16, l);
        Float(l, 17, 8, kLayoutHalf, 0, 1, 2, 3); Set(17, l);
        Float(l, 18, 4, kLayoutFloat, 0, -1, -1, -1); Set(18, l);
        Float(l, 19, 8, kLayoutFloat, 0, 1, -1, -1); Set(19, l);
        Float(l, 20, 16, kLayoutFloat, 0, 1, 2, 3); Set(20, l);
        Packed(l, 21, 2, kLayoutPacked, 0xFF00, 0x00FF, 0, 0); Set(21, l);
        Float(l, 23, 12, kLayoutFloat, 0, 1, 2, -1); Set(23, l);
        Packed(abgr, 1000, 4, kLayoutPacked, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
    }
};

const LayoutTable& Layouts()
{
    static const LayoutTable table;
    return table;
}
// Built before main so that no image operation races on the first use.
const LayoutTable& gLayoutTableInit = Layouts();

inline uint8_t Widen(uint32_t v, int bits)
{
    switch (bits)
    {
    case 8: return uint8_t(v);
    case 4: return uint8_t(v * 17);
    case 5: return uint8_t((v << 3) | (v >> 2));
    case 6: return uint8_t((v << 2) | (v >> 4));
    default:
        if (bits > 8)
            return uint8_t(v >> (bits - 8));
        {
            // Repeat the bits downward until 8 are filled.
            uint32_t out = 0;
            int filled = 0;
            while (filled < 8)
            {
                out = (out << bits) | v;
                filled += bits;
            }
            return uint8_t(out >> (filled - 8));
        }
    }
}
} // namespace

const PixelLayout* GetImagePixelLayout(TextureFormat format)
{
    const LayoutTable& t = Layouts();
    if (format == kTexFormatABGR32Internal)
        return &t.abgr;
    if (format < 0 || format >= 24 || !t.present[format])
        return nullptr;
    return &t.layouts[format];
}

bool IsValidImageFormat(TextureFormat f)
{
    return (f >= 1 && f <= 8) || (f >= 13 && f <= 21) || f == 23 || f == kTexFormatABGR32Internal;
}

void UnpackPixel8(const PixelLayout* l, const uint8_t* pixel, uint8_t rgba[4])
{
    const uint32_t word = ReadPixelWord(pixel, l->bytes);
    for (int c = 0; c < 4; ++c)
    {
        if (l->masks[c] == 0)
            rgba[c] = c == 3 ? 255 : 0;
        else
            rgba[c] = Widen((word & l->masks[c]) >> (l->topBit[c] + 1 - l->bits[c]), l->bits[c]);
    }
}

void PackPixel8(const PixelLayout* l, uint8_t* pixel, const uint8_t rgba[4])
{
    uint32_t word = 0;
    for (int c = 0; c < 4; ++c)
    {
        if (l->masks[c] == 0)
            continue;
        const int bits = l->bits[c];
        uint32_t v = bits >= 8 ? uint32_t(rgba[c]) << (bits - 8) : uint32_t(rgba[c]) >> (8 - bits);
        word |= (v << (l->topBit[c] + 1 - bits)) & l->masks[c];
    }
    WritePixelWord(pixel, l->bytes, word);
}

// ---------------------------------------------------------------------------------------------------
// Row functions

namespace
{
struct RowJob
{
    uint8_t* destination;
    const uint8_t* source0;
    const uint8_t* source1;
    int64_t count;
    uint32_t x;
    uint32_t step;
    uint32_t fraction;
    int64_t sourceWidth; // bilinear reads of the pixel after the last one stay on the last one
};

typedef void (*RowOperation)(const RowJob& job, const PixelLayout* from, const PixelLayout* to);

// Conversions between packed layouts. The common byte layouts get their own loops; all others go
// channel by channel, which gives exactly what a conversion through BGRA32 gives.
void ConvertRowGeneric(const RowJob& job, const PixelLayout* from, const PixelLayout* to)
{
    const uint8_t* s = job.source0;
    uint8_t* d = job.destination;
    uint8_t rgba[4];
    for (int64_t i = 0; i < job.count; ++i, s += from->bytes, d += to->bytes)
    {
        UnpackPixel8(from, s, rgba);
        PackPixel8(to, d, rgba);
    }
}

void ConvertRow3To4(const RowJob& job, const PixelLayout*, const PixelLayout*)
{
    const uint8_t* s = job.source0;
    uint8_t* d = job.destination;
    for (int64_t i = 0; i < job.count; ++i, s += 3, d += 4)
    {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 255;
    }
}

void ConvertRow4To3(const RowJob& job, const PixelLayout*, const PixelLayout*)
{
    const uint8_t* s = job.source0;
    uint8_t* d = job.destination;
    for (int64_t i = 0; i < job.count; ++i, s += 4, d += 3)
    {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

// 32-bit layouts whose channels are whole bytes: a byte shuffle.
void ConvertRowShuffle32(const RowJob& job, const PixelLayout* from, const PixelLayout* to)
{
    int fromByte[4], toByte[4];
    for (int c = 0; c < 4; ++c)
    {
        fromByte[c] = from->topBit[c] / 8;
        toByte[c] = to->topBit[c] / 8;
    }
    const uint8_t* s = job.source0;
    uint8_t* d = job.destination;
    for (int64_t i = 0; i < job.count; ++i, s += 4, d += 4)
    {
        uint8_t tmp[4];
        for (int c = 0; c < 4; ++c)
            tmp[toByte[c]] = s[fromByte[c]];
        std::memcpy(d, tmp, 4);
    }
}

bool IsByte32(const PixelLayout* l)
{
    if (l->kind != kLayoutPacked || l->bytes != 4)
        return false;
    for (int c = 0; c < 4; ++c)
        if (l->bits[c] != 8)
            return false;
    return true;
}

bool HasRowFunctions(const PixelLayout* l) { return l->format != kTexFormatYUY2 && !IsFloatOrHalfLayout(l); }

RowOperation MakeRowConverter(const PixelLayout* from, const PixelLayout* to)
{
    if (!HasRowFunctions(from) || !HasRowFunctions(to))
        return nullptr;
    if (from->format == kTexFormatRGB24 && to->format == kTexFormatRGBA32)
        return ConvertRow3To4;
    if (from->format == kTexFormatRGBA32 && to->format == kTexFormatRGB24)
        return ConvertRow4To3;
    if (IsByte32(from) && IsByte32(to))
        return ConvertRowShuffle32;
    return ConvertRowGeneric;
}

template<int Bytes>
void NearestRow(const RowJob& job, const PixelLayout*, const PixelLayout*)
{
    uint32_t x = job.x;
    uint8_t* d = job.destination;
    for (int64_t i = 0; i < job.count; ++i, d += Bytes, x += job.step)
        std::memcpy(d, job.source0 + size_t(x >> 16) * Bytes, Bytes);
}

int BilinearWeightBits(const PixelLayout* l)
{
    switch (l->format)
    {
    case 1: case 3: case 8: case 4: case 5: case 14: case kTexFormatABGR32Internal:
        return 8;
    case 7:
        return 5;
    case 2: case 13:
        return 4;
    default:
        return 0;
    }
}

template<int WeightBits>
void BilinearRow(const RowJob& job, const PixelLayout* l, const PixelLayout*)
{
    const int bytes = l->bytes;
    const uint32_t one = 1u << WeightBits;
    const uint32_t g = job.fraction >> (16 - WeightBits);
    int shift[4];
    uint32_t mask[4];
    int channels = 0;
    for (int c = 0; c < 4; ++c)
    {
        if (l->masks[c] == 0)
            continue;
        shift[channels] = l->topBit[c] + 1 - l->bits[c];
        mask[channels] = l->masks[c] >> shift[channels];
        ++channels;
    }
    uint32_t x = job.x;
    uint8_t* d = job.destination;
    if constexpr (WeightBits == 8)
    {
        // Four 8-bit channels filling the word, in any order: every byte is one channel, so the
        // same sums run on the bytes as they lie.
        bool byteLanes = bytes == 4 && channels == 4;
        int lanes = 0;
        for (int c = 0; c < channels && byteLanes; ++c)
        {
            byteLanes = mask[c] == 0xFFu && shift[c] % 8 == 0 && shift[c] <= 24;
            lanes |= byteLanes ? 1 << (shift[c] / 8) : 0;
        }
        if (byteLanes && lanes == 15)
        {
            for (int64_t i = 0; i < job.count; ++i, d += 4, x += job.step)
            {
                const size_t p = size_t(x >> 16) * 4;
                const uint32_t f = (x >> 8) & 0xFFu;
                const size_t q = int64_t(x >> 16) + 1 < job.sourceWidth ? p + 4 : p;
                const uint8_t *a0 = job.source0 + p, *a1 = job.source0 + q, *b0 = job.source1 + p, *b1 = job.source1 + q;
                for (int c = 0; c < 4; ++c)
                {
                    const uint32_t r0 = (uint32_t(a0[c]) * (256 - f) + uint32_t(a1[c]) * f) >> 8;
                    const uint32_t r1 = (uint32_t(b0[c]) * (256 - f) + uint32_t(b1[c]) * f) >> 8;
                    d[c] = uint8_t((r0 * (256 - g) + r1 * g) >> 8);
                }
            }
            return;
        }
    }
    for (int64_t i = 0; i < job.count; ++i, d += bytes, x += job.step)
    {
        const size_t p = size_t(x >> 16) * bytes;
        const uint32_t f = (x >> (16 - WeightBits)) & (one - 1);
        const size_t q = int64_t(x >> 16) + 1 < job.sourceWidth ? p + bytes : p;
        const uint32_t a0 = ReadPixelWord(job.source0 + p, bytes), a1 = ReadPixelWord(job.source0 + q, bytes);
        const uint32_t b0 = ReadPixelWord(job.source1 + p, bytes), b1 = ReadPixelWord(job.source1 + q, bytes);
        uint32_t out = 0;
        for (int c = 0; c < channels; ++c)
        {
            const uint32_t r0 = (((a0 >> shift[c]) & mask[c]) * (one - f) + ((a1 >> shift[c]) & mask[c]) * f) >> WeightBits;
            const uint32_t r1 = (((b0 >> shift[c]) & mask[c]) * (one - f) + ((b1 >> shift[c]) & mask[c]) * f) >> WeightBits;
            out |= (((r0 * (one - g) + r1 * g) >> WeightBits) & mask[c]) << shift[c];
        }
        WritePixelWord(d, bytes, out);
    }
}

RowOperation GetBilinearRow(const PixelLayout* l)
{
    switch (BilinearWeightBits(l))
    {
    case 8: return BilinearRow<8>;
    case 5: return BilinearRow<5>;
    case 4: return BilinearRow<4>;
    default: return nullptr;
    }
}

RowOperation GetNearestRow(const PixelLayout* l)
{
    switch (l->bytes)
    {
    case 1: return NearestRow<1>;
    case 2: return NearestRow<2>;
    case 3: return NearestRow<3>;
    case 4: return NearestRow<4>;
    default: return nullptr;
    }
}

void ComputeSteps(int64_t s, int64_t d, uint32_t mode, uint32_t& step, uint32_t& start)
{
    if (mode == 1)
    {
        step = uint32_t((uint64_t(s) << 16) / uint64_t(d));
        start = step / 2;
    }
    else if (d < s)
    {
        step = uint32_t((uint64_t(s) << 16) / uint64_t(d));
        start = step / 2 - 32768;
    }
    else
    {
        step = uint32_t(((uint64_t(s) << 16) - 65536) / uint64_t(d > 1 ? d - 1 : 1));
        start = 0;
    }
}

struct ScratchBlock
{
    uint8_t* data = nullptr;
    explicit ScratchBlock(size_t bytes) : data(bytes ? static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemTexture, bytes, 16)) : nullptr) {}
    ~ScratchBlock()
    {
        if (data != nullptr)
            ZORVO_FREE(kMemTexture, data);
    }
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
};

void ScalePixelViews(const PixelView& D, const PixelView& S, uint32_t mode)
{
    const PixelLayout* W;
    if (mode == 1)
        W = S.layout == D.layout ? S.layout : (D.width < S.width ? D.layout : S.layout);
    else
    {
        W = nullptr;
        if (S.layout == D.layout)
            W = GetBilinearRow(S.layout) ? S.layout : GetImagePixelLayout(kTexFormatBGRA32);
        else
        {
            static const TextureFormat kPreference[] = {14, 4, 5, kTexFormatABGR32Internal, 8, 3, 7, 2, 13, 1};
            for (TextureFormat f : kPreference)
                if ((S.layout->format == f || D.layout->format == f) && GetBilinearRow(GetImagePixelLayout(f)))
                {
                    W = GetImagePixelLayout(f);
                    break;
                }
            if (W == nullptr)
                W = GetImagePixelLayout(kTexFormatBGRA32);
        }
    }
    RowOperation sourceConvert = nullptr, destinationConvert = nullptr;
    if (S.layout != W && (sourceConvert = MakeRowConverter(S.layout, W)) == nullptr)
        return;
    if (W != D.layout && (destinationConvert = MakeRowConverter(W, D.layout)) == nullptr)
        return;
    RowOperation row = mode == 1 ? GetNearestRow(W) : GetBilinearRow(W);
    if (row == nullptr)
        return;

    const int64_t bufferPixels = std::max(sourceConvert ? S.width : 0, destinationConvert ? D.width : 0) + 1;
    const size_t bufferBytes = size_t(bufferPixels) * W->bytes;
    const int sourceBuffers = sourceConvert ? (mode == 1 ? 1 : 2) : 0;
    ScratchBlock scratch((sourceBuffers + (destinationConvert ? 1 : 0)) * bufferBytes);
    uint8_t* sourceBuffer[2] = {scratch.data, scratch.data + (mode == 1 ? 0 : bufferBytes)};
    uint8_t* destinationBuffer = scratch.data + sourceBuffers * bufferBytes;

    uint32_t xStep, xStart, yStep, yStart;
    ComputeSteps(S.width, D.width, mode, xStep, xStart);
    ComputeSteps(S.height, D.height, mode, yStep, yStart);

    int64_t converted[2] = {-1, -1};
    uint32_t y = yStart;
    for (int64_t dy = 0; dy < D.height; ++dy, y += yStep)
    {
        const int64_t y0 = std::min<int64_t>(y >> 16, S.height - 1);
        const int64_t y1 = (mode == 1 || y0 + 1 >= S.height) ? y0 : y0 + 1;
        const uint8_t* row0 = S.Row(y0);
        const uint8_t* row1 = S.Row(y1);
        if (sourceConvert)
        {
            if (mode != 1 && converted[0] != y0 && converted[1] == y0)
            {
                std::swap(sourceBuffer[0], sourceBuffer[1]);
                std::swap(converted[0], converted[1]);
            }
            if (converted[0] != y0)
            {
                sourceConvert({sourceBuffer[0], row0, nullptr, S.width, 0, 0, 0, 0}, S.layout, W);
                converted[0] = y0;
            }
            row0 = sourceBuffer[0];
            if (mode != 1)
            {
                if (converted[1] != y1)
                {
                    if (y1 == y0)
                        std::memcpy(sourceBuffer[1], sourceBuffer[0], size_t(S.width) * W->bytes);
                    else
                        sourceConvert({sourceBuffer[1], row1, nullptr, S.width, 0, 0, 0, 0}, S.layout, W);
                    converted[1] = y1;
                }
                row1 = sourceBuffer[1];
            }
            else
                row1 = row0;
        }
        uint8_t* target = destinationConvert ? destinationBuffer : D.Row(dy);
        row({target, row0, row1, D.width, xStart, xStep, y & 0xFFFF, S.width}, W, W);
        if (destinationConvert)
            destinationConvert({D.Row(dy), target, nullptr, D.width, 0, 0, 0, 0}, W, D.layout);
    }
}
} // namespace

OwnedPixelView::OwnedPixelView(int64_t w, int64_t h, const PixelLayout* l)
{
    width = w;
    height = h;
    layout = l;
    rowBytes = w * l->bytes;
    data = new (std::nothrow) uint8_t[size_t((1 + w * h) * l->bytes)];
    if (data == nullptr)
        width = height = 0;
}

OwnedPixelView::~OwnedPixelView() { delete[] data; }

PixelView MakePixelView(const ImageDescriptor& image)
{
    PixelView view;
    view.layout = GetImagePixelLayout(image.format);
    if (view.layout == nullptr || image.data == nullptr || image.width <= 0 || image.height <= 0)
        return PixelView();
    view.width = image.width;
    view.height = image.height;
    view.rowBytes = image.rowBytes;
    view.data = image.data;
    return view;
}

void BlitPixelViews(const PixelView& D, const PixelView& S, uint32_t mode)
{
    if (!D.Usable() || !S.Usable())
        return;
    const bool scaling = (S.width != D.width || S.height != D.height) && (mode == 1 || mode == 2);
    if (S.layout == D.layout && !scaling)
    {
        const int64_t rows = std::min(S.height, D.height);
        const size_t bytes = size_t(std::min(S.width, D.width)) * S.layout->bytes;
        for (int64_t y = 0; y < rows; ++y)
            std::memmove(D.Row(y), S.Row(y), bytes);
        return;
    }
    if (IsFloatOrHalfLayout(S.layout) || IsFloatOrHalfLayout(D.layout))
    {
        BlitFloatPixelViews(D, S, mode);
        return;
    }
    if (!scaling)
    {
        RowOperation convert = MakeRowConverter(S.layout, D.layout);
        if (convert == nullptr)
            return;
        const int64_t rows = std::min(S.height, D.height), count = std::min(S.width, D.width);
        for (int64_t y = 0; y < rows; ++y)
            convert({D.Row(y), S.Row(y), nullptr, count, 0, 0, 0, 0}, S.layout, D.layout);
        return;
    }
    ScalePixelViews(D, S, mode);
}

void ClearPixelView(const PixelView& view, const uint8_t colour[4], int channelMask)
{
    if (!view.Usable())
        return;
    if (IsFloatOrHalfLayout(view.layout))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const PixelLayout* l = view.layout;
    uint32_t affected = 0, bits = 0;
    for (int c = 0; c < 4; ++c)
    {
        if (l->masks[c] == 0)
            continue;
        const bool selected = c == 3 ? (channelMask & 2) != 0 : (channelMask & 1) != 0;
        if (!selected)
            continue;
        affected |= l->masks[c];
        // The colour byte's top bit goes onto the channel's top bit; wider channels get low bits 0.
        const int shift = l->topBit[c] - 7;
        uint32_t v = shift >= 0 ? uint32_t(colour[c]) << shift : uint32_t(colour[c]) >> -shift;
        uint32_t topEight = l->bits[c] > 8 ? l->masks[c] & ~((1u << (l->topBit[c] - 7)) - 1) : l->masks[c];
        bits |= v & l->masks[c] & topEight;
    }
    const int bytes = l->bytes;
    for (int64_t y = 0; y < view.height; ++y)
    {
        uint8_t* p = view.Row(y);
        for (int64_t x = 0; x < view.width; ++x, p += bytes)
            WritePixelWord(p, bytes, (ReadPixelWord(p, bytes) & ~affected) | (bits & affected));
    }
}

void FlipPixelViewY(const PixelView& view)
{
    if (!view.Usable() || view.height < 2)
        return;
    const size_t bytes = size_t(view.width) * view.layout->bytes;
    ScratchBlock scratch(bytes);
    if (scratch.data == nullptr)
        return;
    for (int64_t top = 0, bottom = view.height - 1; top < bottom; ++top, --bottom)
    {
        std::memcpy(scratch.data, view.Row(top), bytes);
        std::memcpy(view.Row(top), view.Row(bottom), bytes);
        std::memcpy(view.Row(bottom), scratch.data, bytes);
    }
}

void BlitPixelViewAt(const PixelView& D, int64_t x, int64_t y, const PixelView& S)
{
    if (!D.Usable() || !S.Usable())
        return;
    const int64_t left = std::max<int64_t>(0, x), top = std::max<int64_t>(0, y);
    const int64_t w = std::max<int64_t>(0, std::min(D.width, x + S.width) - left);
    const int64_t h = std::max<int64_t>(0, std::min(D.height, y + S.height) - top);
    if (w == 0 || h == 0)
        return;
    PixelView d = D, s = S;
    d.width = s.width = w;
    d.height = s.height = h;
    d.data = D.data + top * D.rowBytes + left * D.layout->bytes;
    s.data = S.data + (top - y) * S.rowBytes + (left - x) * S.layout->bytes;
    BlitPixelViews(d, s, 0);
}

// ---------------------------------------------------------------------------------------------------
// Image records

void ImageDescriptorInit(ImageDescriptor& image, TextureFormat format, int width, int height, int rowBytes, void* data)
{
    image.format = format;
    image.width = width;
    image.height = height;
    image.rowBytes = rowBytes;
    image.data = (data != nullptr && width > 0 && height > 0 && IsValidImageFormat(format)) ? static_cast<uint8_t*>(data) : nullptr;
}

PixelImage::PixelImage(int width, int height, TextureFormat format, MemLabelIdentifier label) : m_Label(label)
{
    Init(width, height, format);
}

PixelImage::~PixelImage() { Free(); }

void PixelImage::Free()
{
    if (data != nullptr)
        ZORVO_FREE(m_Label, data);
    data = nullptr;
}

uint8_t* PixelImage::ReleaseData()
{
    uint8_t* block = data;
    data = nullptr;
    return block;
}

namespace
{
uint8_t* AllocateImageBlock(int width, int height, TextureFormat format, int64_t rowBytes, MemLabelIdentifier label)
{
    if (width <= 0 || height <= 0 || !IsValidImageFormat(format) || rowBytes > INT32_MAX)
        return nullptr;
    const int64_t bytes = int64_t(height) * rowBytes + GetImageAllocationPadding();
    return static_cast<uint8_t*>(AllocateWithLabel(size_t(bytes), 16, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}
} // namespace

void PixelImage::Init(int w, int h, TextureFormat f)
{
    Free();
    format = f;
    width = w;
    height = h;
    const int64_t row = GetRowBytes(w, f);
    rowBytes = row <= INT32_MAX ? int(row) : 0;
    data = AllocateImageBlock(w, h, f, row, m_Label);
}

void PixelImage::Reformat(int w, int h, TextureFormat f, bool exact)
{
    const int64_t newRow = GetRowBytes(w, f);
    const int64_t oldSize = data ? int64_t(height) * rowBytes + GetBytesPerPixel(format) : -1;
    const int64_t newSize = int64_t(h) * newRow + GetBytesPerPixel(f);
    const bool keep = data != nullptr && (exact ? newSize == oldSize : newSize <= oldSize) && w > 0 && h > 0 && IsValidImageFormat(f);
    format = f;
    width = w;
    height = h;
    rowBytes = newRow <= INT32_MAX ? int(newRow) : 0;
    if (keep)
        return;
    Free();
    data = AllocateImageBlock(w, h, f, newRow, m_Label);
}

void PixelImage::ConvertFrom(const ImageDescriptor& source, int w, int h, TextureFormat f, uint32_t mode)
{
    const int64_t row = GetRowBytes(w, f);
    uint8_t* block = AllocateImageBlock(w, h, f, row, m_Label);
    if (block != nullptr)
    {
        ImageDescriptor target = MakeImageDescriptor(f, w, h, int(row), block);
        BlitImage(target, source, false, mode);
    }
    Free();
    format = f;
    width = w;
    height = h;
    rowBytes = row <= INT32_MAX ? int(row) : 0;
    data = block;
}

void PixelImage::SetSizeAndFormat(int w, int h, TextureFormat f, uint32_t mode)
{
    if (w == width && h == height && f == format)
        return;
    ConvertFrom(*this, w, h, f, mode);
}

void PixelImage::Assign(const ImageDescriptor& source)
{
    if (&source == this)
        return;
    Reformat(source.width, source.height, source.format, true);
    BlitImage(*this, source, false, 0);
}

void BlitImageDirect(const ImageDescriptor& destination, const ImageDescriptor& source, uint32_t mode)
{
    BlitPixelViews(MakePixelView(destination), MakePixelView(source), mode > 2 ? 0 : mode);
}

void FlipImageY(const ImageDescriptor& image)
{
    if (image.data != nullptr)
        FlipPixelViewY(MakePixelView(image));
}

void ClearImage(const ImageDescriptor& image, const uint8_t colour[4], int channelMask)
{
    if (image.data != nullptr)
        ClearPixelView(MakePixelView(image), colour, channelMask);
}

void BlitImageAt(const ImageDescriptor& destination, int x, int y, const ImageDescriptor& source)
{
    if (destination.data != nullptr && source.data != nullptr)
        BlitPixelViewAt(MakePixelView(destination), x, y, MakePixelView(source));
}

ImageDescriptor GetSubImage(const ImageDescriptor& image, int x, int y, int w, int h)
{
    ImageDescriptor out;
    out.format = image.format;
    if (image.data == nullptr)
        return out;
    const int64_t x0 = std::min<int64_t>(std::max(x, 0), image.width);
    const int64_t y0 = std::min<int64_t>(std::max(y, 0), image.height);
    // The far edge stays where the caller put it: a rectangle starting left of the image is shorter.
    const int64_t cw = std::min<int64_t>(int64_t(x) + w, image.width) - x0;
    const int64_t ch = std::min<int64_t>(int64_t(y) + h, image.height) - y0;
    ImageDescriptorInit(out, image.format, int(std::max<int64_t>(cw, 0)), int(std::max<int64_t>(ch, 0)), image.rowBytes,
                        image.data + y0 * image.rowBytes + x0 * GetBytesPerPixel(image.format));
    return out;
}
