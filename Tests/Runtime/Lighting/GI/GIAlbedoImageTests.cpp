// The albedo image's post-processing: the chart-aware fill of empty texels and the 2 x 2 reduction.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Lighting/GI/GIAlbedoRendering.h"
#include "Runtime/Lighting/GI/GIDataFiles.h"

namespace
{
using Image = std::vector<uint8_t>;

Image Blank(int w, int h)
{
    return Image(size_t(w * h * 4), 0);
}

void Put(Image& image, int w, int x, int y, std::vector<uint8_t> rgba)
{
    for (int c = 0; c < 4; ++c)
        image[size_t(y * w + x) * 4 + size_t(c)] = rgba[size_t(c)];
}

std::vector<int> At(const Image& image, int w, int x, int y)
{
    const uint8_t* t = &image[size_t(y * w + x) * 4];
    return {t[0], t[1], t[2], t[3]};
}
} // namespace

TEST(GIAlbedoImage, FillPassWeighsFullNeighboursOfTheSameChart)
{
    // 4 x 3 with one full texel at (1, 1); charts: columns 0-2 are chart 7, column 3 chart 9.
    Image source = Blank(4, 3);
    Put(source, 4, 1, 1, {200, 100, 50, 255});
    ChartMap charts{nullptr, 4, 3};
    std::vector<int32_t> ids(12, 7);
    for (int y = 0; y < 3; ++y)
        ids[size_t(y * 4 + 3)] = 9;
    charts.data = ids.data();

    Image out = Blank(4, 3);
    FillGIImagePass(source.data(), out.data(), 4, 3, &charts);
    EXPECT_EQ(At(out, 4, 1, 1), (std::vector<int>{200, 100, 50, 255})) << "full texels are copied";
    EXPECT_EQ(At(out, 4, 0, 0), (std::vector<int>{200, 100, 50, 255})) << "corner neighbour of the same chart";
    EXPECT_EQ(At(out, 4, 2, 2), (std::vector<int>{200, 100, 50, 255}));
    EXPECT_EQ(At(out, 4, 3, 1), (std::vector<int>{0, 0, 0, 0})) << "the full texel is of another chart";

    // Without charts every neighbour counts; a texel with no full neighbour stays zero.
    Image wide = Blank(5, 3);
    Put(wide, 5, 1, 1, {200, 100, 50, 255});
    Image filled = Blank(5, 3);
    FillGIImagePass(wide.data(), filled.data(), 5, 3, nullptr);
    EXPECT_EQ(At(filled, 5, 2, 1), (std::vector<int>{200, 100, 50, 255}));
    EXPECT_EQ(At(filled, 5, 4, 1), (std::vector<int>{0, 0, 0, 0}));

    // Two neighbours of different alpha: colour weighted by alpha, alpha averaged over them (truncated).
    Image mixed = Blank(3, 1);
    Put(mixed, 3, 0, 0, {255, 0, 0, 255});
    Put(mixed, 3, 2, 0, {0, 0, 255, 51});
    Image blend = Blank(3, 1);
    FillGIImagePass(mixed.data(), blend.data(), 3, 1, nullptr);
    // S = 1.2, C = (1, 0, 0.2): red 255 / 1.2 = 212.5, blue 51 / 1.2 = 42.5, alpha 0.6 x 255 = 153.
    EXPECT_EQ(At(blend, 3, 1, 0), (std::vector<int>{212, 0, 42, 153}));
}

TEST(GIAlbedoImage, ChartMapOfAnotherSizeIsNotUsed)
{
    Image source = Blank(2, 2);
    Put(source, 2, 0, 0, {10, 20, 30, 255});
    std::vector<int32_t> ids = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ChartMap charts{ids.data(), 3, 3};
    Image out = Blank(2, 2);
    FillGIImagePass(source.data(), out.data(), 2, 2, &charts);
    EXPECT_EQ(At(out, 2, 1, 1), (std::vector<int>{10, 20, 30, 255}));
}

TEST(GIAlbedoImage, PostProcessFillsThenHalvesAndCopiesPlainWhenOff)
{
    // 4 x 2: the left 2 x 2 block full of (100, 40, 8, 255), one texel (3, 0) of (4, 8, 12, 255).
    Image image = Blank(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            Put(image, 4, x, y, {100, 40, 8, 255});
    Put(image, 4, 3, 0, {4, 8, 12, 255});
    Image reduced(2 * 1 * 4, 0xCD);
    ReduceGIImage2x2(image.data(), 4, 2);
    std::copy(image.begin(), image.begin() + 8, reduced.begin());
    EXPECT_EQ(At(reduced, 2, 0, 0), (std::vector<int>{100, 40, 8, 255}));
    EXPECT_EQ(At(reduced, 2, 1, 0), (std::vector<int>{1, 2, 3, 63})) << "sums shifted right by two";

    // 16 x 8 -> 8 x 4 with one fill pass: every texel of a uniform full image keeps its colour.
    Image full(16 * 8 * 4);
    for (size_t i = 0; i < full.size(); i += 4)
    {
        full[i] = 9;
        full[i + 1] = 99;
        full[i + 2] = 199;
        full[i + 3] = 255;
    }
    Image destination(8 * 4 * 4, 0);
    PostProcessGIImage(full.data(), 16, 8, destination.data(), 1, 1, nullptr, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(destination, 8, x, y), (std::vector<int>{9, 99, 199, 255}));

    Image plain(16 * 8 * 4, 0);
    PostProcessGIImage(full.data(), 16, 8, plain.data(), 1, 1, nullptr, false);
    EXPECT_EQ(plain, full);
}
