#include "Runtime/Math/VectorKernels.h"

#include <cmath>
#include <cstring>

// Portable four-lane arithmetic: every lane is rounded exactly as one vector lane would be, and
// fma is a single-rounding multiply-add (the build forbids the compiler from fusing anything else).
//
// On x86-64 the skinning entry points are also built for CPUs with the FMA instructions and the
// loader picks that copy where the CPU has them: fmaf then becomes one instruction instead of a
// library call. Both copies compute the same operations in the same order, so results are the same
// to the bit. Helpers are forced inline so that each copy carries its own instructions.
// The thread sanitizer's run-time is not ready when the loader runs clone resolvers, so its
// builds take the plain copy.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define ZORVO_KERNEL_CLONES __attribute__((target_clones("fma", "default")))
#else
#define ZORVO_KERNEL_CLONES
#endif
#if defined(__GNUC__)
#define ZORVO_KERNEL_INLINE inline __attribute__((always_inline))
#else
#define ZORVO_KERNEL_INLINE inline
#endif

namespace
{
// Four lanes in one register where the target has them; each operation stays lane by lane.
typedef float KernelLanes __attribute__((vector_size(16)));

struct V4
{
    KernelLanes v;
};

ZORVO_KERNEL_INLINE V4 Load(const float* p)
{
    V4 r;
    std::memcpy(&r.v, p, sizeof(r.v));
    return r;
}

ZORVO_KERNEL_INLINE V4 Mul(const V4& c, float s)
{
    return {c.v * s};
}

ZORVO_KERNEL_INLINE V4 Fma(const V4& acc, const V4& c, float s)
{
    return {KernelLanes{std::fmaf(c.v[0], s, acc.v[0]), std::fmaf(c.v[1], s, acc.v[1]), std::fmaf(c.v[2], s, acc.v[2]),
                        std::fmaf(c.v[3], s, acc.v[3])}};
}

ZORVO_KERNEL_INLINE V4 Add(const V4& a, const V4& b)
{
    return {a.v + b.v};
}

struct M4
{
    V4 c[4];
};

ZORVO_KERNEL_INLINE M4 LoadMatrix(const float* p)
{
    return {{Load(p), Load(p + 4), Load(p + 8), Load(p + 12)}};
}

ZORVO_KERNEL_INLINE M4 Product(const M4& a, const M4& b)
{
    M4 out;
    for (int j = 0; j < 4; ++j)
    {
        const KernelLanes bj = b.c[j].v;
        V4 r = Mul(a.c[0], bj[0]);
        r = Fma(r, a.c[1], bj[1]);
        r = Fma(r, a.c[2], bj[2]);
        r = Fma(r, a.c[3], bj[3]);
        out.c[j] = r;
    }
    return out;
}

ZORVO_KERNEL_INLINE void StoreMatrix(float* p, const M4& m)
{
    for (int j = 0; j < 4; ++j)
        std::memcpy(p + 4 * j, &m.c[j].v, 16);
}

ZORVO_KERNEL_INLINE void Read3(const unsigned char* p, float& x, float& y, float& z)
{
    float f[3];
    std::memcpy(f, p, 12);
    x = f[0];
    y = f[1];
    z = f[2];
}

ZORVO_KERNEL_INLINE unsigned char* Write3(unsigned char* dst, const V4& r)
{
    std::memcpy(dst, &r.v, 12);
    return dst + 12;
}

// Stream and sprite positions: fused first step, then separately rounded products added in order.
ZORVO_KERNEL_INLINE V4 PositionUnfused(const M4& m, float x, float y, float z)
{
    V4 r = Fma(m.c[3], m.c[0], x);
    r = Add(r, Mul(m.c[1], y));
    r = Add(r, Mul(m.c[2], z));
    return r;
}

ZORVO_KERNEL_INLINE V4 PositionFused(const M4& m, float x, float y, float z)
{
    V4 r = Fma(m.c[3], m.c[0], x);
    r = Fma(r, m.c[1], y);
    r = Fma(r, m.c[2], z);
    return r;
}

ZORVO_KERNEL_INLINE V4 Direction(const M4& m, float x, float y, float z)
{
    V4 r = Mul(m.c[0], x);
    r = Fma(r, m.c[1], y);
    r = Fma(r, m.c[2], z);
    return r;
}

ZORVO_KERNEL_INLINE unsigned char* WriteTangent(unsigned char* dst, const M4& m, const unsigned char* tangent)
{
    float t[4];
    std::memcpy(t, tangent, 16);
    V4 r = Direction(m, t[0], t[1], t[2]);
    r.v[3] = t[3];
    std::memcpy(dst, &r.v, 16);
    return dst + 16;
}

template <int Channels, int N>
void StreamKernel(const void* srcStart, const void* srcEnd, const void* copySrc, const float* matrix, void* dst,
                  int stride, const void* tangentSrc)
{
    const M4 m = LoadMatrix(matrix);
    auto src = static_cast<const unsigned char*>(srcStart);
    auto end = static_cast<const unsigned char*>(srcEnd);
    auto copy = static_cast<const unsigned char*>(copySrc);
    auto tangent = static_cast<const unsigned char*>(tangentSrc);
    auto out = static_cast<unsigned char*>(dst);
    do
    {
        float x, y, z;
        Read3(src, x, y, z);
        if constexpr (Channels == 0)
            out = Write3(out, PositionUnfused(m, x, y, z));
        else
        {
            out = Write3(out, PositionFused(m, x, y, z));
            float nx, ny, nz;
            Read3(src + 12, nx, ny, nz);
            out = Write3(out, Direction(m, nx, ny, nz));
        }
        if constexpr (N > 0)
        {
            std::memcpy(out, copy, N);
            out += N;
        }
        if constexpr (Channels == 2)
        {
            out = WriteTangent(out, m, tangent);
            tangent += stride;
        }
        src += stride;
        copy += stride;
    } while (src != end);
}

enum SpriteChannels
{
    kSpritePosition,
    kSpriteNormal,
    kSpriteNormalTangent,
};

template <int Channels>
void SpriteKernel(const void* srcStart, const void* srcEnd, const float* matrix, void* dst, uint32_t color)
{
    const M4 m = LoadMatrix(matrix);
    const V4 normal = {-m.c[2].v};
    const float tangent[4] = {m.c[0].v[0], m.c[0].v[1], m.c[0].v[2], -1.0f};
    auto src = static_cast<const unsigned char*>(srcStart);
    auto end = static_cast<const unsigned char*>(srcEnd);
    auto out = static_cast<unsigned char*>(dst);
    do
    {
        float x, y, z;
        Read3(src, x, y, z);
        out = Write3(out, PositionUnfused(m, x, y, z));
        if constexpr (Channels != kSpritePosition)
            out = Write3(out, normal);
        std::memcpy(out, &color, 4);
        out += 4;
        std::memcpy(out, src + 12, 8);
        out += 8;
        if constexpr (Channels == kSpriteNormalTangent)
        {
            std::memcpy(out, tangent, 16);
            out += 16;
        }
        src += 20;
    } while (src < end);
}

// Eight lanes: two matrix columns side by side. Each lane still computes exactly what the four-lane
// form computes for its column; the wider registers only halve the instruction count where the CPU
// has them.
typedef float KernelLanes8 __attribute__((vector_size(32)));

// (Eight-lane values pass by reference only: by value they would change the calling convention
// between the two builds of a kernel.)
ZORVO_KERNEL_INLINE void Load8(KernelLanes8& r, const float* p)
{
    std::memcpy(&r, p, sizeof(r));
}

ZORVO_KERNEL_INLINE void Fma8(KernelLanes8& acc, const float* p, float s)
{
    KernelLanes8 c;
    Load8(c, p);
    for (int i = 0; i < 8; ++i)
        acc[i] = std::fmaf(c[i], s, acc[i]);
}

ZORVO_KERNEL_INLINE void Split8(const KernelLanes8& v, V4& low, V4& high)
{
    low.v = __builtin_shufflevector(v, v, 0, 1, 2, 3);
    high.v = __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

ZORVO_KERNEL_INLINE float ReadFloat(const unsigned char* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Three lanes stored straight from the register: two as one 8-byte move, the third on its own.
ZORVO_KERNEL_INLINE unsigned char* Store3(unsigned char* dst, const V4& r)
{
    typedef double KernelPair __attribute__((vector_size(16)));
    const double low = ((KernelPair)r.v)[0];
    const float z = r.v[2];
    std::memcpy(dst, &low, 8);
    std::memcpy(dst + 8, &z, 4);
    return dst + 12;
}

// The blended bone matrix of one vertex; advances the influence pointer. Columns are blended two
// at a time (each bone matrix is 16 contiguous floats).
template <int Bones>
ZORVO_KERNEL_INLINE M4 BlendBones(const float* bones, const unsigned char*& influence)
{
    if constexpr (Bones == 1)
    {
        uint32_t i0;
        std::memcpy(&i0, influence, 4);
        influence += 4;
        return LoadMatrix(bones + 16 * static_cast<uint64_t>(i0));
    }
    else
    {
        const float* m[Bones];
        float w[Bones];
#pragma GCC unroll 4
        for (int n = 0; n < Bones; ++n)
        {
            uint32_t index;
            std::memcpy(&index, influence + 4 * Bones + 4 * n, 4);
            m[n] = bones + 16 * static_cast<uint64_t>(index);
            w[n] = ReadFloat(influence + 4 * n);
        }
        influence += 8 * Bones;
        KernelLanes8 low, high;
        Load8(low, m[0]);
        Load8(high, m[0] + 8);
        low *= w[0];
        high *= w[0];
#pragma GCC unroll 4
        for (int n = 1; n < Bones; ++n)
        {
            Fma8(low, m[n], w[n]);
            Fma8(high, m[n] + 8, w[n]);
        }
        M4 b;
        Split8(low, b.c[0], b.c[1]);
        Split8(high, b.c[2], b.c[3]);
        return b;
    }
}

template <int Bones, int Channels>
ZORVO_KERNEL_INLINE void SkinKernel(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst)
{
    constexpr int stride = Channels == 0 ? 12 : Channels == 1 ? 24 : 40;
    auto src = static_cast<const unsigned char*>(srcStart);
    auto end = static_cast<const unsigned char*>(srcEnd);
    auto influence = static_cast<const unsigned char*>(influences);
    auto out = static_cast<unsigned char*>(dst);
    do
    {
        const M4 b = BlendBones<Bones>(bones, influence);
        V4 r = Mul(b.c[0], ReadFloat(src));
        r = Fma(r, b.c[1], ReadFloat(src + 4));
        r = Fma(r, b.c[2], ReadFloat(src + 8));
        r = Add(r, b.c[3]); // translation last, with its own rounding
        out = Store3(out, r);
        if constexpr (Channels >= 1)
            out = Store3(out, Direction(b, ReadFloat(src + 12), ReadFloat(src + 16), ReadFloat(src + 20)));
        if constexpr (Channels == 2)
        {
            V4 t = Direction(b, ReadFloat(src + 24), ReadFloat(src + 28), ReadFloat(src + 32));
            t.v[3] = ReadFloat(src + 36);
            std::memcpy(out, &t.v, 16);
            out += 16;
        }
        src += stride;
    } while (src < end);
}
}

ZORVO_KERNEL_CLONES void MatrixProduct4x4(const float* a, const float* b, float* out)
{
    const M4 ma = LoadMatrix(a);
    const M4 mb = LoadMatrix(b);
    StoreMatrix(out, Product(ma, mb));
}

ZORVO_KERNEL_CLONES void SkinMatrixProducts(const float* m, const float* p, const float* q, float* out, int count)
{
    const M4 mm = LoadMatrix(m);
    int i = 0;
    do
    {
        const M4 t = Product(mm, LoadMatrix(p + 16 * i));
        StoreMatrix(out + 16 * i, Product(t, LoadMatrix(q + 16 * i)));
    } while (++i < count);
}

ZORVO_KERNEL_CLONES void MatrixProductPairs(const float* a, const float* b, float* out, int count)
{
    int i = 0;
    do
    {
        StoreMatrix(out + 16 * i, Product(LoadMatrix(a + 16 * i), LoadMatrix(b + 16 * i)));
    } while (++i < count);
}

template <int N>
void TransformPositionStream(const void* s, const void* e, const void* c, const float* m, void* d, int stride,
                             const void* t)
{
    StreamKernel<0, N>(s, e, c, m, d, stride, t);
}

template <int N>
void TransformPositionNormalStream(const void* s, const void* e, const void* c, const float* m, void* d, int stride,
                                   const void* t)
{
    StreamKernel<1, N>(s, e, c, m, d, stride, t);
}

template <int N>
void TransformPositionNormalTangentStream(const void* s, const void* e, const void* c, const float* m, void* d,
                                          int stride, const void* t)
{
    StreamKernel<2, N>(s, e, c, m, d, stride, t);
}

#define ZORVO_STREAM_KERNELS(N)                                                                                       \
    template void TransformPositionStream<N>(const void*, const void*, const void*, const float*, void*, int,        \
                                             const void*);                                                           \
    template void TransformPositionNormalStream<N>(const void*, const void*, const void*, const float*, void*, int,  \
                                                   const void*);                                                     \
    template void TransformPositionNormalTangentStream<N>(const void*, const void*, const void*, const float*, void*, \
                                                          int, const void*);
ZORVO_STREAM_KERNELS(0)
ZORVO_STREAM_KERNELS(4)
ZORVO_STREAM_KERNELS(8)
ZORVO_STREAM_KERNELS(12)
ZORVO_STREAM_KERNELS(16)
ZORVO_STREAM_KERNELS(20)
#undef ZORVO_STREAM_KERNELS

const StreamTransformKernel StreamTransformKernelTable[3][6] = {
    {TransformPositionStream<0>, TransformPositionStream<4>, TransformPositionStream<8>, TransformPositionStream<12>,
     TransformPositionStream<16>, TransformPositionStream<20>},
    {TransformPositionNormalStream<0>, TransformPositionNormalStream<4>, TransformPositionNormalStream<8>,
     TransformPositionNormalStream<12>, TransformPositionNormalStream<16>, TransformPositionNormalStream<20>},
    {TransformPositionNormalTangentStream<0>, TransformPositionNormalTangentStream<4>,
     TransformPositionNormalTangentStream<8>, TransformPositionNormalTangentStream<12>,
     TransformPositionNormalTangentStream<16>, TransformPositionNormalTangentStream<20>},
};

void TransformSpriteVertices(const void* s, const void* e, const float* m, void* d, uint32_t color)
{
    SpriteKernel<kSpritePosition>(s, e, m, d, color);
}

void TransformSpriteVerticesWithNormal(const void* s, const void* e, const float* m, void* d, uint32_t color)
{
    SpriteKernel<kSpriteNormal>(s, e, m, d, color);
}

void TransformSpriteVerticesWithNormalTangent(const void* s, const void* e, const float* m, void* d, uint32_t color)
{
    SpriteKernel<kSpriteNormalTangent>(s, e, m, d, color);
}

ZORVO_KERNEL_CLONES void SkinOneBoneP(const float* b, const void* s, const void* e, const void* i, void* d) { SkinKernel<1, 0>(b, s, e, i, d); }
ZORVO_KERNEL_CLONES void SkinOneBonePN(const float* b, const void* s, const void* e, const void* i, void* d) { SkinKernel<1, 1>(b, s, e, i, d); }
ZORVO_KERNEL_CLONES void SkinOneBonePNT(const float* b, const void* s, const void* e, const void* i, void* d) { SkinKernel<1, 2>(b, s, e, i, d); }
ZORVO_KERNEL_CLONES void SkinTwoBonesP(const float* b, const void* s, const void* e, const void* i, void* d) { SkinKernel<2, 0>(b, s, e, i, d); }
ZORVO_KERNEL_CLONES void SkinTwoBonesPN(const float* b, const void* s, const void* e, const void* i, void* d) { SkinKernel<2, 1>(b, s, e, i, d); }
ZORVO_KERNEL_CLONES void SkinTwoBonesPNT(const float* b, const void* s, const void* e, const void* i, void* d) { SkinKernel<2, 2>(b, s, e, i, d); }
ZORVO_KERNEL_CLONES void SkinFourBonesP(const float* b, const void* s, const void* e, const void* i, void* d) { SkinKernel<4, 0>(b, s, e, i, d); }
ZORVO_KERNEL_CLONES void SkinFourBonesPN(const float* b, const void* s, const void* e, const void* i, void* d) { SkinKernel<4, 1>(b, s, e, i, d); }
ZORVO_KERNEL_CLONES void SkinFourBonesPNT(const float* b, const void* s, const void* e, const void* i, void* d) { SkinKernel<4, 2>(b, s, e, i, d); }
