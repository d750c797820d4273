#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/BatchVertexTransforms.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace BatchTransformTesting
{
// A vertex of one stream: position, normal, two words of uv, tangent.
struct SourceVertex
{
    float position[3];
    float normal[3];
    float uv[2];
    float tangent[4];
};

std::vector<SourceVertex> MakeSource()
{
    return {
        {{1, 2, 3}, {1, 1, 0}, {0.25f, 0.5f}, {0, 1, 0, -1}},
        {{-4, 0.5f, 2}, {0, 0, 1}, {0.75f, 1}, {1, 0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0}, {0, 0, 1, -1}},
    };
}

float ReadFloat(const std::vector<uint8_t>& bytes, size_t offset)
{
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

void ExpectVector(const std::vector<uint8_t>& bytes, size_t offset, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(ReadFloat(bytes, offset), expected.x, 1e-4f) << what << " x at " << offset;
    EXPECT_NEAR(ReadFloat(bytes, offset + 4), expected.y, 1e-4f) << what << " y at " << offset;
    EXPECT_NEAR(ReadFloat(bytes, offset + 8), expected.z, 1e-4f) << what << " z at " << offset;
}

Matrix4x4f UniformMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, -2, 5), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f), Vector3f(2, 2, 2));
    return m;
}
} // namespace BatchTransformTesting
using namespace BatchTransformTesting;

TEST(BatchVertexTransforms, PositionNormalAndOtherWordsUnderEitherScale)
{
    const std::vector<SourceVertex> source = MakeSource();
    const auto* base = reinterpret_cast<const uint8_t*>(source.data());
    const int stride = int(sizeof(SourceVertex));
    const struct
    {
        Matrix4x4f matrix;
        uint32_t flags;
    } cases[] = {
        {UniformMatrix(), 0},
        {Matrix4x4f().SetScale(Vector3f(2, 1, 1)), kBatchNonUniformScale},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> out(source.size() * 32 + 4, 0xCD);
        uint8_t* end = TransformVerticesForBatch(out.data(), c.matrix, uint32_t(source.size()), base, 12, -1, stride,
                                                 base + offsetof(SourceVertex, uv), 8, stride, c.flags);
        ASSERT_EQ(end, out.data() + source.size() * 32);
        EXPECT_EQ(out.back(), 0xCD) << "nothing written past the packed vertices";
        Matrix4x4f normalMatrix = c.matrix;
        if (c.flags != 0)
        {
            // The inverse-transpose of a scale by (2, 1, 1) halves x.
            normalMatrix.SetScale(Vector3f(0.5f, 1, 1));
        }
        for (size_t i = 0; i < source.size(); ++i)
        {
            const SourceVertex& v = source[i];
            const size_t at = i * 32;
            ExpectVector(out, at, c.matrix.MultiplyPoint3(Vector3f(v.position[0], v.position[1], v.position[2])),
                         "position");
            ExpectVector(out, at + 12, normalMatrix.MultiplyVector3(Vector3f(v.normal[0], v.normal[1], v.normal[2])),
                         "normal");
            EXPECT_EQ(std::memcmp(out.data() + at + 24, v.uv, 8), 0);
        }
    }
    // Not renormalised: the stretched normal keeps its length.
    std::vector<uint8_t> out(32);
    TransformVerticesForBatch(out.data(), Matrix4x4f().SetScale(Vector3f(2, 1, 1)), 1, base, 12, -1, stride, nullptr, 0,
                              0, kBatchNonUniformScale);
    EXPECT_FLOAT_EQ(ReadFloat(out, 12), 0.5f);
    EXPECT_FLOAT_EQ(ReadFloat(out, 16), 1.0f);
}

TEST(BatchVertexTransforms, TangentsWithoutNormalsAndWideOrSplitChannels)
{
    const std::vector<SourceVertex> source = MakeSource();
    const auto* base = reinterpret_cast<const uint8_t*>(source.data());
    const int stride = int(sizeof(SourceVertex));
    const Matrix4x4f m = UniformMatrix();

    // Tangent without normal: position, uv, tangent with its w copied.
    std::vector<uint8_t> out(source.size() * 36);
    uint8_t* end = TransformVerticesForBatch(out.data(), m, uint32_t(source.size()), base, -1,
                                             int(offsetof(SourceVertex, tangent)), stride,
                                             base + offsetof(SourceVertex, uv), 8, stride, 0);
    ASSERT_EQ(end, out.data() + out.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        const SourceVertex& v = source[i];
        ExpectVector(out, i * 36 + 20, m.MultiplyVector3(Vector3f(v.tangent[0], v.tangent[1], v.tangent[2])), "tangent");
        EXPECT_EQ(ReadFloat(out, i * 36 + 32), v.tangent[3]);
    }

    // Six other words (more than the kernels take) and other words from a stream of their own.
    std::vector<uint32_t> otherStream;
    for (uint32_t i = 0; i < source.size() * 6; ++i)
        otherStream.push_back(0xA0000000u + i);
    const struct
    {
        int words;
        int otherStride;
    } layouts[] = {{6, 24}, {2, 24}};
    for (const auto& layout : layouts)
    {
        const int packed = 24 + layout.words * 4 + 16;
        std::vector<uint8_t> wide(source.size() * size_t(packed));
        end = TransformVerticesForBatch(wide.data(), m, uint32_t(source.size()), base, 12,
                                        int(offsetof(SourceVertex, tangent)), stride,
                                        reinterpret_cast<const uint8_t*>(otherStream.data()), layout.words * 4,
                                        layout.otherStride, 0);
        ASSERT_EQ(end, wide.data() + wide.size());
        for (size_t i = 0; i < source.size(); ++i)
        {
            const size_t at = i * size_t(packed);
            const SourceVertex& v = source[i];
            ExpectVector(wide, at, m.MultiplyPoint3(Vector3f(v.position[0], v.position[1], v.position[2])), "position");
            EXPECT_EQ(std::memcmp(wide.data() + at + 24, otherStream.data() + i * 6, size_t(layout.words) * 4), 0)
                << layout.words << " words, vertex " << i;
            EXPECT_EQ(ReadFloat(wide, at + 24 + size_t(layout.words) * 4 + 12), v.tangent[3]);
        }
    }
}

TEST(BatchVertexTransforms, SpriteVerticesFaceMinusZ)
{
    const float sprite[2][5] = {{1, 2, 0, 0.25f, 0.75f}, {-1, 0, 0, 1, 0}};
    const auto* src = reinterpret_cast<const uint8_t*>(sprite);
    const uint32_t color = 0x80402010u;
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    const struct
    {
        bool normal, tangent;
        size_t size;
        int normalAt, colorAt, tangentAt;
    } cases[] = {
        {false, false, 24, -1, 12, -1},
        {true, false, 36, 12, 24, -1},
        {true, true, 52, 12, 24, 36},
        {false, true, 40, -1, 12, 24},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> out(2 * c.size);
        uint8_t* end = WriteSpriteVertices(out.data(), identity, sizeof(sprite), src, color, c.normal, c.tangent);
        ASSERT_EQ(end, out.data() + out.size()) << c.normal << c.tangent;
        for (size_t i = 0; i < 2; ++i)
        {
            const size_t at = i * c.size;
            ExpectVector(out, at, Vector3f(sprite[i][0], sprite[i][1], sprite[i][2]), "position");
            if (c.normalAt >= 0)
                ExpectVector(out, at + size_t(c.normalAt), Vector3f(0, 0, -1), "normal");
            uint32_t written;
            std::memcpy(&written, out.data() + at + size_t(c.colorAt), 4);
            EXPECT_EQ(written, color);
            EXPECT_EQ(std::memcmp(out.data() + at + size_t(c.colorAt) + 4, &sprite[i][3], 8), 0);
            if (c.tangentAt >= 0)
            {
                ExpectVector(out, at + size_t(c.tangentAt), Vector3f(1, 0, 0), "tangent");
                EXPECT_EQ(ReadFloat(out, at + size_t(c.tangentAt) + 12), -1.0f);
            }
        }
    }
}
