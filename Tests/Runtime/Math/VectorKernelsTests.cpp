#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Math/VectorKernels.h"

namespace
{
std::mt19937 gRandom(1234);

void RandomMatrix(float* m)
{
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    for (int i = 0; i < 16; ++i)
        m[i] = d(gRandom);
}

// Reference forms written lane by lane from the operation order.
void RefProduct(const float* a, const float* b, float* out)
{
    for (int j = 0; j < 4; ++j)
        for (int lane = 0; lane < 4; ++lane)
        {
            float r = a[lane] * b[4 * j];
            r = std::fmaf(a[4 + lane], b[4 * j + 1], r);
            r = std::fmaf(a[8 + lane], b[4 * j + 2], r);
            r = std::fmaf(a[12 + lane], b[4 * j + 3], r);
            out[4 * j + lane] = r;
        }
}

float RefPosUnfused(const float* m, int lane, const float* p)
{
    float r = std::fmaf(m[lane], p[0], m[12 + lane]);
    r = r + m[4 + lane] * p[1];
    return r + m[8 + lane] * p[2];
}

float RefPosFused(const float* m, int lane, const float* p)
{
    float r = std::fmaf(m[lane], p[0], m[12 + lane]);
    r = std::fmaf(m[4 + lane], p[1], r);
    return std::fmaf(m[8 + lane], p[2], r);
}

float RefDir(const float* m, int lane, const float* n)
{
    float r = m[lane] * n[0];
    r = std::fmaf(m[4 + lane], n[1], r);
    return std::fmaf(m[8 + lane], n[2], r);
}

float RefSkinPos(const float* m, int lane, const float* p)
{
    return RefDir(m, lane, p) + m[12 + lane];
}
}

TEST(MatrixKernels, ProductsFollowTheOperationOrderAndAllowAliasing)
{
    float a[16], b[16], expected[16], out[16];
    RandomMatrix(a);
    RandomMatrix(b);
    RefProduct(a, b, expected);
    MatrixProduct4x4(a, b, out);
    EXPECT_EQ(std::memcmp(out, expected, sizeof(out)), 0);
    float a2[16];
    std::memcpy(a2, a, sizeof(a));
    MatrixProduct4x4(a2, b, a2);
    EXPECT_EQ(std::memcmp(a2, expected, sizeof(out)), 0);
    float b2[16];
    std::memcpy(b2, b, sizeof(b));
    MatrixProduct4x4(a, b2, b2);
    EXPECT_EQ(std::memcmp(b2, expected, sizeof(out)), 0);

    const int count = 3;
    float m[16], p[16 * count], q[16 * count], separate[16 * count], pairs[16 * count];
    RandomMatrix(m);
    for (int i = 0; i < count; ++i)
    {
        RandomMatrix(p + 16 * i);
        RandomMatrix(q + 16 * i);
    }
    SkinMatrixProducts(m, p, q, separate, count);
    for (int i = 0; i < count; ++i)
    {
        float t[16], r[16];
        RefProduct(m, p + 16 * i, t);
        RefProduct(t, q + 16 * i, r);
        EXPECT_EQ(std::memcmp(separate + 16 * i, r, sizeof(r)), 0) << i;
    }
    SkinMatrixProducts(m, p, q, p, count); // out equal to P
    EXPECT_EQ(std::memcmp(p, separate, sizeof(separate)), 0);

    MatrixProductPairs(separate, q, pairs, count);
    for (int i = 0; i < count; ++i)
    {
        float r[16];
        RefProduct(separate + 16 * i, q + 16 * i, r);
        EXPECT_EQ(std::memcmp(pairs + 16 * i, r, sizeof(r)), 0) << i;
    }
}

TEST(StreamKernels, EveryTableEntryWritesItsPackedLayoutAndNothingMore)
{
    float m[16];
    RandomMatrix(m);
    const int stride = 48; // position, normal, then unrelated bytes
    const int count = 2;
    std::vector<float> src(stride / 4 * count);
    std::vector<unsigned char> copy(stride * count), tangents(stride * count);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    for (float& f : src)
        f = d(gRandom);
    for (size_t i = 0; i < copy.size(); ++i)
        copy[i] = static_cast<unsigned char>(i * 7 + 1);
    for (int v = 0; v < count; ++v)
    {
        float t[4] = {d(gRandom), d(gRandom), d(gRandom), v == 0 ? -1.0f : 1.0f};
        std::memcpy(tangents.data() + stride * v, t, 16);
    }
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
        {
            const int n = column * 4;
            const int vertexSize = (row == 0 ? 12 : 24) + n + (row == 2 ? 16 : 0);
            std::vector<unsigned char> out(vertexSize * count + 32, 0xEE);
            StreamTransformKernelTable[row][column](src.data(), src.data() + stride / 4 * count, copy.data(), m,
                                                    out.data(), stride, tangents.data());
            for (size_t i = vertexSize * count; i < out.size(); ++i)
                ASSERT_EQ(out[i], 0xEE) << "row " << row << " N " << n << " wrote past its end";
            for (int v = 0; v < count; ++v)
            {
                const float* p = src.data() + stride / 4 * v;
                const unsigned char* o = out.data() + vertexSize * v;
                float pos[3], nrm[3], tan[4];
                std::memcpy(pos, o, 12);
                for (int lane = 0; lane < 3; ++lane)
                    EXPECT_EQ(pos[lane], row == 0 ? RefPosUnfused(m, lane, p) : RefPosFused(m, lane, p));
                int offset = 12;
                if (row > 0)
                {
                    std::memcpy(nrm, o + 12, 12);
                    for (int lane = 0; lane < 3; ++lane)
                        EXPECT_EQ(nrm[lane], RefDir(m, lane, p + 3));
                    offset = 24;
                }
                EXPECT_EQ(std::memcmp(o + offset, copy.data() + stride * v, n), 0);
                if (row == 2)
                {
                    std::memcpy(tan, o + offset + n, 16);
                    float in[4];
                    std::memcpy(in, tangents.data() + stride * v, 16);
                    for (int lane = 0; lane < 3; ++lane)
                        EXPECT_EQ(tan[lane], RefDir(m, lane, in));
                    EXPECT_EQ(tan[3], in[3]); // handedness passes through
                }
            }
        }
}

TEST(StreamKernels, SpriteVerticesCarryConstantNormalTangentAndColour)
{
    float m[16];
    RandomMatrix(m);
    float src[2 * 5] = {1, 2, 3, 0.25f, 0.75f, -4, 5, -6, 1, 0};
    const uint32_t color = 0x80FF4020;
    unsigned char out[2 * 52 + 8];
    std::memset(out, 0xEE, sizeof(out));
    TransformSpriteVerticesWithNormalTangent(src, src + 10, m, out, color);
    for (int v = 0; v < 2; ++v)
    {
        const unsigned char* o = out + 52 * v;
        float f[13];
        std::memcpy(f, o, 12);
        std::memcpy(f + 3, o + 12, 12);
        uint32_t c;
        std::memcpy(&c, o + 24, 4);
        std::memcpy(f + 6, o + 28, 24);
        for (int lane = 0; lane < 3; ++lane)
        {
            EXPECT_EQ(f[lane], RefPosUnfused(m, lane, src + 5 * v));
            EXPECT_EQ(f[3 + lane], -m[8 + lane]);
            EXPECT_EQ(f[8 + lane], m[lane]);
        }
        EXPECT_EQ(c, color);
        EXPECT_EQ(f[6], src[5 * v + 3]);
        EXPECT_EQ(f[7], src[5 * v + 4]);
        EXPECT_EQ(f[11], -1.0f);
    }
    EXPECT_EQ(out[104], 0xEE);

    unsigned char plain[2 * 24 + 4];
    std::memset(plain, 0xEE, sizeof(plain));
    TransformSpriteVertices(src, src + 10, m, plain, color);
    EXPECT_EQ(plain[48], 0xEE);
    unsigned char normal[2 * 36 + 4];
    std::memset(normal, 0xEE, sizeof(normal));
    TransformSpriteVerticesWithNormal(src, src + 10, m, normal, color);
    EXPECT_EQ(normal[72], 0xEE);
    EXPECT_EQ(std::memcmp(normal + 36 + 24, plain + 24 + 12, 4), 0); // colour after the normal
}

TEST(SkinKernels, WeightsAreNotNormalisedAndTranslationIsAddedLast)
{
    float bones[2 * 16];
    RandomMatrix(bones);
    std::memcpy(bones + 16, bones, 64);
    float vertex[10] = {1.5f, -2.25f, 0.75f, 0.0f, 1.0f, 0.0f, 0.6f, 0.8f, 0.0f, -1.0f};
    int32_t one[1] = {1};
    struct
    {
        float w[2];
        int32_t i[2];
    } two = {{0.25f, 0.25f}, {0, 1}};
    struct
    {
        float w[4];
        int32_t i[4];
    } four = {{0.5f, 0.25f, 0.125f, 0.125f}, {0, 1, 0, 1}};

    float oneOut[10], twoOut[10], fourOut[10];
    SkinOneBonePNT(bones, vertex, vertex + 10, one, oneOut);
    SkinTwoBonesPNT(bones, vertex, vertex + 10, &two, twoOut);
    SkinFourBonesPNT(bones, vertex, vertex + 10, &four, fourOut);
    for (int lane = 0; lane < 3; ++lane)
    {
        EXPECT_EQ(oneOut[lane], RefSkinPos(bones, lane, vertex));
        EXPECT_FLOAT_EQ(twoOut[lane], oneOut[lane] * 0.5f);
        EXPECT_FLOAT_EQ(twoOut[3 + lane], oneOut[3 + lane] * 0.5f);
        EXPECT_FLOAT_EQ(fourOut[lane], oneOut[lane]);
    }
    EXPECT_EQ(oneOut[9], -1.0f);
    EXPECT_EQ(twoOut[9], -1.0f);
    EXPECT_EQ(fourOut[9], -1.0f);

    // Layouts P and PN write 12 and 24 bytes per vertex.
    float pOut[4] = {0, 0, 0, 99}, pnOut[7] = {0, 0, 0, 0, 0, 0, 99};
    SkinOneBoneP(bones, vertex, vertex + 3, one, pOut);
    SkinOneBonePN(bones, vertex, vertex + 6, one, pnOut);
    EXPECT_EQ(pOut[3], 99);
    EXPECT_EQ(pnOut[6], 99);
    EXPECT_EQ(pOut[0], oneOut[0]);
    EXPECT_EQ(pnOut[4], oneOut[4]);
}
