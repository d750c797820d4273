#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Geometry/SpriteOutline.h"

namespace
{
// RGBA pixels from rows of characters: '#' opaque, anything else transparent.
struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    explicit Image(const std::vector<std::string>& rows)
    {
        height = (int)rows.size();
        width = (int)rows[0].size();
        pixels.resize((size_t)width * height * 4, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[4 * ((size_t)y * width + x) + 3] = rows[y][x] == '#' ? 255 : 0;
    }
};

Image Filled(int width, int height)
{
    return Image(std::vector<std::string>(height, std::string(width, '#')));
}

float SignedArea(const OutlinePoints& points)
{
    float area = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const OutlinePoint& a = points[i];
        const OutlinePoint& b = points[(i + 1) % points.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return area * 0.5f;
}

// Traces every path without fitting, as the generator sees them.
std::vector<std::pair<int, float>> TraceAll(const Image& image, uint32_t extrude = 0)
{
    SpriteOutline outline;
    BuildOutlineGrid(image.pixels.data(), image.width, image.height, 0, extrude, outline.GetReferenceGrid());
    outline.GetWorkingGrid() = outline.GetReferenceGrid();
    std::vector<std::pair<int, float>> result;
    dynamic_array<OutlineTracePoint> points(kMemTempAlloc);
    int sign;
    float area;
    while (outline.TracePath(points, sign, area))
        result.push_back({sign, area});
    return result;
}
}

TEST(SpriteOutlineTraceTest, OpaqueSquareGivesOneOuterPath)
{
    const Image image = Filled(4, 4);
    SpriteOutline outline;
    BuildOutlineGrid(image.pixels.data(), 4, 4, 0, 0, outline.GetReferenceGrid());
    outline.GetWorkingGrid() = outline.GetReferenceGrid();
    dynamic_array<OutlineTracePoint> points(kMemTempAlloc);
    int sign = 0;
    float area = 0;
    ASSERT_TRUE(outline.TracePath(points, sign, area));
    EXPECT_EQ('+', sign);
    EXPECT_EQ(16u, points.size());
    EXPECT_EQ(16.0f, area);
    // The trace consumed the whole working grid.
    EXPECT_FALSE(outline.TracePath(points, sign, area));
    EXPECT_EQ(-1, outline.GetWorkingGrid().FindFirstSet());
}

TEST(SpriteOutlineTraceTest, HolesTinyPathsAndSeparateBlocks)
{
    const Image framed({"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"});
    std::vector<std::pair<int, float>> paths = TraceAll(framed);
    ASSERT_EQ(2u, paths.size());
    EXPECT_EQ('+', paths[0].first);
    EXPECT_EQ(64.0f, paths[0].second);
    EXPECT_EQ('-', paths[1].first);
    EXPECT_EQ(4.0f, paths[1].second);

    // A 2x2 hole leaves a single unset corner: no hole path.
    const Image small({"######", "######", "##..##", "##..##", "######", "######"});
    paths = TraceAll(small);
    ASSERT_EQ(1u, paths.size());
    EXPECT_EQ(36.0f, paths[0].second);

    // A single pixel encloses an area of 1: dropped.
    EXPECT_TRUE(TraceAll(Image({"....", ".#..", "...."})).empty());

    const Image blocks({"##..##", "##..##", "##..##"});
    paths = TraceAll(blocks);
    ASSERT_EQ(2u, paths.size());
    EXPECT_EQ(6.0f, paths[0].second);
    EXPECT_EQ(6.0f, paths[1].second);

    // Dilation by one joins the blocks across the two-pixel gap.
    paths = TraceAll(blocks, 1);
    ASSERT_EQ(1u, paths.size());
    EXPECT_EQ(6.0f * 3.0f, paths[0].second);
}

TEST(SpriteOutlineTraceTest, CityBlockDistance)
{
    dynamic_array<uint8_t> opaque(kMemTempAlloc);
    opaque.resize_initialized(5 * 3, 0);
    opaque[1 * 5 + 2] = 1;
    dynamic_array<int> distance(kMemTempAlloc);
    CityBlockDistanceTransform(opaque, 5, 3, distance);
    const int expected[15] = {3, 2, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 2, 3};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(expected[i], distance[i]) << i;

    // Nothing opaque: every distance is w + h.
    opaque[7] = 0;
    CityBlockDistanceTransform(opaque, 5, 3, distance);
    EXPECT_EQ(8, distance[0]);
}

TEST(SpriteOutlineTest, GeneratedSquareIsOffsetOutwards)
{
    const Image image = Filled(4, 4);
    SpriteOutline outline;
    GenerateSpriteOutline(outline, image.pixels.data(), 4, 4, 0, 0, 0, 0, 0.0f, 1.0f);
    ASSERT_EQ(1, outline.GetPathCount());
    const OutlinePoints& points = outline.GetRawPath(0).GetPoints();
    // Fitting keeps the four corners; each moves one unit along its diagonal normal.
    ASSERT_EQ(4u, points.size());
    for (const OutlinePoint& p : points)
    {
        EXPECT_TRUE(p.x == -1.0f || p.x == 5.0f) << p.x;
        EXPECT_TRUE(p.y == -1.0f || p.y == 5.0f) << p.y;
    }
    EXPECT_GT(SignedArea(points), 0.0f);

    // Bounds are clamped to the sprite rectangle.
    Rectf bounds;
    ASSERT_TRUE(outline.GetBounds(bounds));
    EXPECT_EQ(Rectf(0, 0, 4, 4), bounds);

    // The area mode clips outer paths to the sprite rectangle.
    GenerateSpriteOutline(outline, image.pixels.data(), 4, 4, 0, 0, 0, 1, 0.0f, 1.0f);
    for (const OutlinePoint& p : outline.GetRawPath(0).GetPoints())
    {
        EXPECT_TRUE(p.x == 0.0f || p.x == 4.0f) << p.x;
        EXPECT_TRUE(p.y == 0.0f || p.y == 4.0f) << p.y;
    }

    SpriteOutline empty;
    const Image clear({"....", "...."});
    GenerateSpriteOutline(empty, clear.pixels.data(), 4, 2, 0, 1, 0, 1, 0.0f, 1.0f);
    EXPECT_EQ(0, empty.GetPathCount());
    EXPECT_FALSE(empty.GetBounds(bounds));
}

TEST(SpriteOutlineTest, HoleDetectionFlag)
{
    const Image framed({"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"});
    SpriteOutline outline;
    GenerateSpriteOutline(outline, framed.pixels.data(), 8, 8, 0, kSpriteOutlineDetectHoles, 0, 0, 0.0f, 0.0f);
    ASSERT_EQ(2, outline.GetPathCount());
    EXPECT_EQ('-', outline.GetRawPath(1).GetSign());
    // The hole runs the other way round.
    EXPECT_LT(SignedArea(outline.GetRawPath(1).GetPoints()), 0.0f);

    GenerateSpriteOutline(outline, framed.pixels.data(), 8, 8, 0, 0, 0, 0, 0.0f, 0.0f);
    EXPECT_EQ(1, outline.GetPathCount());

    // Automatic detail drops holes smaller than a quarter of the sprite.
    GenerateSpriteOutline(outline, framed.pixels.data(), 8, 8, 0, kSpriteOutlineDetectHoles, 0, 0, -1.0f, 0.0f);
    EXPECT_EQ(1, outline.GetPathCount());
}

namespace
{
// A blob with a ragged edge, so that fitting leaves many vertices.
Image Blob()
{
    return Image({
        "......####......",
        "....########....",
        "...##########...",
        "..############..",
        ".##############.",
        ".#############..",
        "################",
        "###############.",
        ".##############.",
        ".#############..",
        "..###########...",
        "...#########....",
        "....#######.....",
        "......###.......",
    });
}
}

TEST(SpriteOutlineTest, AreaModeRemovesVerticesWithoutShrinkingTheShape)
{
    const Image blob = Blob();
    SpriteOutline full;
    GenerateSpriteOutline(full, blob.pixels.data(), blob.width, blob.height, 0, 0, 0, 1, 1.0f, 0.0f);
    ASSERT_EQ(1, full.GetPathCount());
    OutlinePath fittedOnly = full.GetRawPath(0);
    fittedOnly.Simplify(0, 0.0f);
    const size_t fittedCount = fittedOnly.GetPoints().size();
    ASSERT_GE(fittedCount, 6u);

    // Detail 1 (target 0, raised to 5) still removes at least one vertex.
    EXPECT_LT(full.GetRawPath(0).GetPoints().size(), fittedCount);

    // Half detail: about half the vertices; every opaque pixel centre stays inside the outline.
    SpriteOutline half;
    GenerateSpriteOutline(half, blob.pixels.data(), blob.width, blob.height, 0, 0, 0, 1, 0.5f, 0.0f);
    const OutlinePoints& points = half.GetRawPath(0).GetPoints();
    EXPECT_LE(points.size(), fittedCount);
    for (int y = 0; y < blob.height; ++y)
    {
        for (int x = 0; x < blob.width; ++x)
        {
            if (!blob.pixels[4 * ((size_t)y * blob.width + x) + 3])
                continue;
            // Even-odd point in polygon.
            const float px = x + 0.5f, py = y + 0.5f;
            bool inside = false;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
            {
                const OutlinePoint& a = points[i];
                const OutlinePoint& b = points[j];
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            EXPECT_TRUE(inside) << x << "," << y;
        }
    }
}

TEST(SpriteOutlineTest, SubdivisionModeKeepsTheTargetCount)
{
    const Image blob = Blob();
    SpriteOutline outline;
    GenerateSpriteOutline(outline, blob.pixels.data(), blob.width, blob.height, 0, 0, 0, 0, 0.0f, 0.0f);
    OutlinePath path = outline.GetRawPath(0);
    path.Simplify(0, 0.0f);
    const size_t n = path.GetPoints().size();
    ASSERT_GT(n, 8u);
    path.Simplify(0, 0.5f);
    EXPECT_EQ((size_t)(n * 0.5f), path.GetPoints().size());
    // A target below 5 keeps the two extremes and two splits.
    path.Simplify(0, 0.9f);
    EXPECT_EQ(4u, path.GetPoints().size());
}

namespace
{
// The outline's points at the given coordinates, in order.
template<size_t N>
void SetOutlinePoints(OutlinePoints& points, const float (&coords)[N][2])
{
    points.clear();
    for (const auto& c : coords)
    {
        OutlinePoint p = {};
        p.x = c[0];
        p.y = c[1];
        points.push_back(p);
    }
}
} // namespace

TEST(SpriteOutlineTest, CollinearPointsAndAutomaticDetail)
{
    OutlinePoints points(kMemTempAlloc);
    const float coords[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}};
    SetOutlinePoints(points, coords);
    RemoveCollinearPoints(points);
    ASSERT_EQ(4u, points.size());
    EXPECT_EQ(0.0f, points[0].x);
    EXPECT_EQ(2.0f, points[1].x);
    EXPECT_EQ(2.0f, points[2].y);
    EXPECT_EQ(0.0f, points[3].x);

    // The first and last points are tested against their cyclic neighbours too.
    const float ring[][2] = {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    SetOutlinePoints(points, ring);
    RemoveCollinearPoints(points);
    ASSERT_EQ(4u, points.size());
    EXPECT_EQ(2.0f, points[0].x);

    const Image image = Filled(4, 4);
    SpriteOutline outline;
    GenerateSpriteOutline(outline, image.pixels.data(), 4, 4, 0, 0, 0, 0, 0.0f, 0.0f);
    // One outer path of 4 points: s = 2.
    EXPECT_FLOAT_EQ(1.0f - 0.05f * 16.0f / 2.0f, CalculateAutomaticDetail(outline, 0.05f, 16.0f));
    EXPECT_EQ(0.0f, CalculateAutomaticDetail(outline, 1.0f, 16.0f));
}

TEST(SpriteOutlineTest, TessellationSharesCornerVertices)
{
    const Image framed({"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"});
    SpriteOutline outline;
    GenerateSpriteOutline(outline, framed.pixels.data(), 8, 8, 0, kSpriteOutlineDetectHoles, 0, 0, 0.0f, 0.0f);
    dynamic_array<Vector2f> vertices(kMemTempAlloc);
    dynamic_array<int> indices(kMemTempAlloc);
    TessellateSpriteOutline(outline, vertices, indices);
    // A square ring: 8 corners, 8 triangles; the hole's outline runs through the corners inside
    // the hole, a 2x2 square.
    EXPECT_EQ(8u, vertices.size());
    ASSERT_EQ(24u, indices.size());
    float area = 0.0f;
    for (size_t t = 0; t < indices.size(); t += 3)
    {
        const Vector2f a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
        area += std::fabs(Cross(b - a, c - a)) * 0.5f;
    }
    EXPECT_FLOAT_EQ(64.0f - 4.0f, area);

    // No paths: the outputs stay as they were.
    SpriteOutline empty;
    vertices.push_back(Vector2f(1, 1));
    TessellateSpriteOutline(empty, vertices, indices);
    EXPECT_EQ(9u, vertices.size());
}

TEST(SpriteOutlineTest, RandomImagesGiveConsistentOutlines)
{
    // Fixed-seed noise images of many sizes and densities, through every mode and detail.
    uint32_t state = 12345u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 300; ++round)
    {
        const int width = 1 + (int)(next() % 14);
        const int height = 1 + (int)(next() % 14);
        const int density = (int)(next() % 100);
        std::vector<uint8_t> pixels((size_t)width * height * 4, 0);
        for (size_t i = 0; i < (size_t)width * height; ++i)
            pixels[4 * i + 3] = (int)(next() % 100) < density ? 200 : 0;

        const int mode = round % 2;
        const float detail = round % 3 == 0 ? -1.0f : (float)(next() % 5) * 0.25f;
        const int extrude = round % 4 == 0 ? 1 : 0;
        SpriteOutline outline;
        GenerateSpriteOutline(outline, pixels.data(), width, height, 100, kSpriteOutlineDetectHoles, extrude, mode, detail, 1.0f);
        EXPECT_EQ(-1, outline.GetWorkingGrid().FindFirstSet()) << round;
        for (int p = 0; p < outline.GetPathCount(); ++p)
        {
            const OutlinePath& path = outline.GetRawPath(p);
            EXPECT_GE(path.GetArea(), 4.0f);
            EXPECT_GE(path.GetPoints().size(), 2u) << round;
            for (const OutlinePoint& point : path.GetPoints())
            {
                EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << round;
                EXPECT_EQ(std::floor(point.x), point.x);
            }
        }

        dynamic_array<Vector2f> vertices(kMemTempAlloc);
        dynamic_array<int> indices(kMemTempAlloc);
        TessellateSpriteOutline(outline, vertices, indices);
        EXPECT_EQ(0u, indices.size() % 3);
        for (int index : indices)
            ASSERT_TRUE(index >= 0 && index < (int)vertices.size()) << round;
    }
}
