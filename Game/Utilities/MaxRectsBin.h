#pragma once
// Packs rectangles into one fixed-size bin: the free space is a list of maximal free rectangles that
// may overlap; each placement goes to a corner of the free rectangle a heuristic picks, splits every
// free rectangle it overlaps and drops the free rectangles that end up inside others.

#include "ScriptingAPI/Math/MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Game
{
enum class FreeRectHeuristic : int32_t
{
    BestShortSideFit = 0,
    BestLongSideFit = 1,
    BestAreaFit = 2,
    BottomLeft = 3,
    ContactPoint = 4,
};

class MaxRectsBin
{
public:
    using Rect = ZorvoEngine::Rect;

    MaxRectsBin(int32_t width, int32_t height, bool allowRotations);
    void Init(int32_t width, int32_t height, bool allowRotations);

    // Where the rectangle went, or a rectangle of height 0 when it does not fit (nothing changes).
    Rect Insert(int32_t width, int32_t height, FreeRectHeuristic method);
    // Places the best-scoring request again and again; requests that fit nowhere stay in rects.
    void InsertAll(std::vector<Rect>& rects, std::vector<Rect>& dst, FreeRectHeuristic method);
    Rect ScoreRect(int32_t width, int32_t height, FreeRectHeuristic method, int32_t& score1, int32_t& score2) const;
    void PlaceRect(const Rect& node);
    float Occupancy() const;

    static int32_t CommonIntervalLength(int32_t a0, int32_t a1, int32_t b0, int32_t b1);
    int32_t ContactPointScore(int32_t x, int32_t y, int32_t width, int32_t height) const;
    bool SplitFreeNode(Rect freeNode, const Rect& usedNode);
    void PruneFreeList();
    static bool IsContainedIn(const Rect& a, const Rect& b);

    Rect FindPositionBestShortSideFit(int32_t width, int32_t height, int32_t& bestShort, int32_t& bestLong) const;
    Rect FindPositionBestLongSideFit(int32_t width, int32_t height, int32_t& bestShort, int32_t& bestLong) const;
    Rect FindPositionBestAreaFit(int32_t width, int32_t height, int32_t& bestArea, int32_t& bestShort) const;
    Rect FindPositionBottomLeft(int32_t width, int32_t height, int32_t& bestY, int32_t& bestX) const;
    Rect FindPositionContactPoint(int32_t width, int32_t height, int32_t& bestContact) const;

    int32_t binWidth = 0;
    int32_t binHeight = 0;
    bool allowRotations = false;
    std::vector<Rect> usedRectangles;
    std::vector<Rect> freeRectangles;

private:
    void PruneFreeList(size_t firstNew);
    template <class Consider>
    void ForEachFit(int32_t width, int32_t height, Consider&& consider) const;
    template <class Score>
    Rect FindPositionLowestScore(int32_t width, int32_t height, int32_t& best1, int32_t& best2, Score&& score) const;
    Rect FindPosition(int32_t width, int32_t height, FreeRectHeuristic method, int32_t& score1, int32_t& score2) const;
};
} // namespace Game
