// The rectangle packer: placements and the free list after them, rotations, refusals, the greedy
// insertion of a whole list, and the free-list invariants over random requests of every heuristic.
#include "Game/Utilities/MaxRectsBin.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace
{
using Game::FreeRectHeuristic;
using Game::MaxRectsBin;
using ZorvoEngine::Rect;

std::tuple<float, float, float, float> Of(const Rect& r) { return {r.m_XMin, r.m_YMin, r.m_Width, r.m_Height}; }

bool Overlap(const Rect& a, const Rect& b)
{
    return a.m_XMin < b.m_XMin + b.m_Width && b.m_XMin < a.m_XMin + a.m_Width && a.m_YMin < b.m_YMin + b.m_Height &&
           b.m_YMin < a.m_YMin + a.m_Height;
}

void ExpectInvariants(const MaxRectsBin& bin)
{
    for (size_t i = 0; i < bin.freeRectangles.size(); ++i)
    {
        for (size_t j = 0; j < bin.freeRectangles.size(); ++j)
            if (i != j)
            {
                ASSERT_FALSE(MaxRectsBin::IsContainedIn(bin.freeRectangles[i], bin.freeRectangles[j]))
                    << "free " << i << " inside free " << j;
            }
        for (const Rect& used : bin.usedRectangles)
            ASSERT_FALSE(Overlap(bin.freeRectangles[i], used)) << "free " << i << " overlaps a used rectangle";
    }
    for (size_t i = 0; i < bin.usedRectangles.size(); ++i)
    {
        const Rect& u = bin.usedRectangles[i];
        ASSERT_GE(u.m_XMin, 0.0f);
        ASSERT_GE(u.m_YMin, 0.0f);
        ASSERT_LE(u.m_XMin + u.m_Width, static_cast<float>(bin.binWidth));
        ASSERT_LE(u.m_YMin + u.m_Height, static_cast<float>(bin.binHeight));
        for (size_t j = i + 1; j < bin.usedRectangles.size(); ++j)
            ASSERT_FALSE(Overlap(u, bin.usedRectangles[j])) << "used " << i << " and " << j << " overlap";
    }
}

TEST(MaxRectsBin, BottomLeftSplitsTheFreshBinIntoTwoMaximalPieces)
{
    MaxRectsBin bin(8, 8, false);
    EXPECT_EQ(Of(bin.Insert(4, 4, FreeRectHeuristic::BottomLeft)), Of(Rect::Make(0, 0, 4, 4)));
    ASSERT_EQ(bin.freeRectangles.size(), 2u);
    EXPECT_EQ(Of(bin.freeRectangles[0]), Of(Rect::Make(0, 4, 8, 4)));
    EXPECT_EQ(Of(bin.freeRectangles[1]), Of(Rect::Make(4, 0, 4, 8)));
    EXPECT_FLOAT_EQ(bin.Occupancy(), 0.25f);

    // Exactly filling the right-hand column leaves nothing of it behind.
    EXPECT_EQ(Of(bin.Insert(4, 8, FreeRectHeuristic::BestAreaFit)), Of(Rect::Make(4, 0, 4, 8)));
    ASSERT_EQ(bin.freeRectangles.size(), 1u);
    EXPECT_EQ(Of(bin.freeRectangles[0]), Of(Rect::Make(0, 4, 4, 4)));
}

TEST(MaxRectsBin, RefusedRequestsChangeNothing)
{
    struct Case
    {
        const char* name;
        int32_t w, h, method;
    };
    for (const Case& c : {Case{"larger than every free rectangle", 9, 2, 0}, Case{"height 0", 2, 0, 3},
                          Case{"heuristic out of range", 2, 2, 5}, Case{"negative heuristic", 2, 2, -1}})
    {
        SCOPED_TRACE(c.name);
        MaxRectsBin bin(8, 8, false);
        bin.Insert(3, 3, FreeRectHeuristic::BestShortSideFit);
        const auto freeBefore = bin.freeRectangles.size();
        Rect r = bin.Insert(c.w, c.h, static_cast<FreeRectHeuristic>(c.method));
        EXPECT_EQ(r.m_Height, 0.0f);
        EXPECT_EQ(bin.freeRectangles.size(), freeBefore);
        EXPECT_EQ(bin.usedRectangles.size(), 1u);
        int32_t s1 = 0, s2 = 0;
        bin.ScoreRect(c.w, c.h, static_cast<FreeRectHeuristic>(c.method), s1, s2);
        EXPECT_EQ(s1, INT32_MAX);
        EXPECT_EQ(s2, INT32_MAX);
    }
}

TEST(MaxRectsBin, RotationFillsAGapOnlyTheTurnedRequestFits)
{
    for (int method = 0; method <= 4; ++method)
    {
        SCOPED_TRACE(method);
        MaxRectsBin bin(6, 8, true);
        bin.PlaceRect(Rect::Make(0, 0, 6, 6)); // leaves a 6 x 2 strip on top
        Rect r = bin.Insert(2, 6, static_cast<FreeRectHeuristic>(method));
        EXPECT_EQ(Of(r), Of(Rect::Make(0, 6, 6, 2)));
        EXPECT_TRUE(bin.freeRectangles.empty());

        MaxRectsBin upright(6, 8, false);
        upright.PlaceRect(Rect::Make(0, 0, 6, 6));
        EXPECT_EQ(upright.Insert(2, 6, static_cast<FreeRectHeuristic>(method)).m_Height, 0.0f);
    }
}

TEST(MaxRectsBin, ContactPointPrefersTouchingEdges)
{
    EXPECT_EQ(MaxRectsBin::CommonIntervalLength(0, 4, 2, 8), 2);
    EXPECT_EQ(MaxRectsBin::CommonIntervalLength(0, 4, 5, 8), 0);
    MaxRectsBin bin(8, 8, false);
    bin.Insert(4, 4, FreeRectHeuristic::ContactPoint);
    // A 4 x 4 corner in an 8 x 8 bin touches two walls; beside the first it touches that one too.
    EXPECT_EQ(bin.ContactPointScore(4, 0, 4, 4), 4 + 4 + 4);
    EXPECT_EQ(Of(bin.Insert(4, 4, FreeRectHeuristic::ContactPoint)), Of(Rect::Make(0, 4, 4, 4)));
}

TEST(MaxRectsBin, InsertAllPlacesWhatFitsAndLeavesTheRest)
{
    MaxRectsBin bin(10, 10, false);
    std::vector<Rect> requests{Rect::Make(0, 0, 6, 6), Rect::Make(0, 0, 4, 10), Rect::Make(0, 0, 6, 4),
                               Rect::Make(0, 0, 5, 5)};
    std::vector<Rect> placed{Rect::Make(1, 1, 1, 1)};
    bin.InsertAll(requests, placed, FreeRectHeuristic::BestShortSideFit);
    ASSERT_EQ(placed.size(), 3u);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].m_Width, 5.0f);
    EXPECT_EQ(bin.usedRectangles.size(), 3u);
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(Of(placed[i]), Of(bin.usedRectangles[i]));
    EXPECT_FLOAT_EQ(bin.Occupancy(), 1.0f);
    ExpectInvariants(bin);
}

TEST(MaxRectsBin, AnEmptyBinIsRefused)
{
    MaxRectsBin bin(0, 64, false);
    EXPECT_TRUE(bin.freeRectangles.empty());
    EXPECT_EQ(bin.Insert(1, 1, FreeRectHeuristic::BottomLeft).m_Height, 0.0f);
    EXPECT_EQ(bin.Occupancy(), 0.0f);
}

TEST(MaxRectsBin, RandomRequestsKeepTheFreeListMaximalAndDisjointFromPlacements)
{
    std::mt19937 random(41);
    for (int method = 0; method <= 4; ++method)
        for (bool rotations : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "method " << method << " rotations " << rotations);
            MaxRectsBin bin(256, 192, rotations);
            MaxRectsBin reference(256, 192, rotations);
            for (int i = 0; i < 120; ++i)
            {
                const int32_t w = 1 + static_cast<int32_t>(random() % 48), h = 1 + static_cast<int32_t>(random() % 48);
                const size_t before = bin.usedRectangles.size();
                Rect r = bin.Insert(w, h, static_cast<FreeRectHeuristic>(method));
                if (r.m_Height != 0)
                {
                    ASSERT_EQ(bin.usedRectangles.size(), before + 1);
                    const bool upright = r.m_Width == w && r.m_Height == h;
                    const bool turned = rotations && r.m_Width == h && r.m_Height == w;
                    ASSERT_TRUE(upright || turned);
                }
                ExpectInvariants(bin);
                // The placement as written out with a full pruning pass leaves the same free list,
                // in the same order.
                if (r.m_Height != 0)
                {
                    size_t n = reference.freeRectangles.size();
                    for (size_t k = 0; k < n; ++k)
                        if (reference.SplitFreeNode(reference.freeRectangles[k], r))
                        {
                            reference.freeRectangles.erase(reference.freeRectangles.begin() + static_cast<std::ptrdiff_t>(k));
                            --k;
                            --n;
                        }
                    reference.PruneFreeList();
                    reference.usedRectangles.push_back(r);
                }
                ASSERT_EQ(reference.freeRectangles.size(), bin.freeRectangles.size());
                for (size_t k = 0; k < bin.freeRectangles.size(); ++k)
                    ASSERT_EQ(Of(reference.freeRectangles[k]), Of(bin.freeRectangles[k]));
                if (HasFatalFailure())
                    return;
            }
            EXPECT_GT(bin.Occupancy(), 0.5f);
        }
}
} // namespace
