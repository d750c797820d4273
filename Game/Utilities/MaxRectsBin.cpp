#include "Game/Utilities/MaxRectsBin.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace Game
{
namespace
{
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

int32_t MaxRectsTrunc(float v) { return static_cast<int32_t>(v); }

// The shorter and the longer of the two sides a free rectangle has left over around a w x h piece.
std::pair<int32_t, int32_t> Leftovers(const MaxRectsBin::Rect& f, int32_t w, int32_t h)
{
    const int32_t leftoverX = std::abs(MaxRectsTrunc(f.m_Width) - w);
    const int32_t leftoverY = std::abs(MaxRectsTrunc(f.m_Height) - h);
    return {std::min(leftoverX, leftoverY), std::max(leftoverX, leftoverY)};
}
// Where u overlaps f across the axis (cross), the parts of f before and after u along the axis (pos,
// size) go to the free list. f is a copy: appending may move the list it came from.
void SplitAlong(std::vector<MaxRectsBin::Rect>& freeList, const MaxRectsBin::Rect f, const MaxRectsBin::Rect& u,
                float MaxRectsBin::Rect::*pos, float MaxRectsBin::Rect::*size, float MaxRectsBin::Rect::*crossPos,
                float MaxRectsBin::Rect::*crossSize)
{
    if (!(u.*crossPos < f.*crossPos + f.*crossSize && u.*crossPos + u.*crossSize > f.*crossPos))
        return;
    if (u.*pos > f.*pos && u.*pos < f.*pos + f.*size)
    {
        MaxRectsBin::Rect piece = f;
        piece.*size = u.*pos - piece.*pos;
        freeList.push_back(piece);
    }
    if (u.*pos + u.*size < f.*pos + f.*size)
    {
        MaxRectsBin::Rect piece = f;
        piece.*pos = u.*pos + u.*size;
        piece.*size = f.*pos + f.*size - (u.*pos + u.*size);
        freeList.push_back(piece);
    }
}
} // namespace

// Offers every free rectangle a width x height piece fits in, upright and (where rotations are
// allowed) turned, to consider(freeRect, pieceWidth, pieceHeight), in the free list's order.
template <class Consider>
void MaxRectsBin::ForEachFit(int32_t width, int32_t height, Consider&& consider) const
{
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    for (const Rect& f : freeRectangles)
    {
        if (f.m_Width >= fw && f.m_Height >= fh)
            consider(f, width, height);
        if (allowRotations && f.m_Width >= fh && f.m_Height >= fw)
            consider(f, height, width);
    }
}

MaxRectsBin::MaxRectsBin(int32_t width, int32_t height, bool rotations) { Init(width, height, rotations); }

void MaxRectsBin::Init(int32_t width, int32_t height, bool rotations)
{
    binWidth = width;
    binHeight = height;
    allowRotations = rotations;
    usedRectangles.clear();
    freeRectangles.clear();
    if (width <= 0 || height <= 0)
    {
        // An empty bin has no free space at all; nothing is ever placed in it.
        ErrorString("A rectangle bin of " + std::to_string(width) + " x " + std::to_string(height) +
                    " texels holds nothing.");
        return;
    }
    freeRectangles.push_back(Rect::Make(0, 0, static_cast<float>(width), static_cast<float>(height)));
}

MaxRectsBin::Rect MaxRectsBin::FindPosition(int32_t width, int32_t height, FreeRectHeuristic method, int32_t& score1,
                                            int32_t& score2) const
{
    switch (method)
    {
    case FreeRectHeuristic::BestShortSideFit: return FindPositionBestShortSideFit(width, height, score1, score2);
    case FreeRectHeuristic::BestLongSideFit: return FindPositionBestLongSideFit(width, height, score2, score1);
    case FreeRectHeuristic::BestAreaFit: return FindPositionBestAreaFit(width, height, score1, score2);
    case FreeRectHeuristic::BottomLeft: return FindPositionBottomLeft(width, height, score1, score2);
    case FreeRectHeuristic::ContactPoint:
    {
        Rect r = FindPositionContactPoint(width, height, score1);
        score1 = -score1;
        return r;
    }
    }
    return Rect{};
}

MaxRectsBin::Rect MaxRectsBin::Insert(int32_t width, int32_t height, FreeRectHeuristic method)
{
    int32_t s1 = kIntMax, s2 = kIntMax;
    Rect node = FindPosition(width, height, method, s1, s2);
    if (node.m_Height == 0)
        return node;
    PlaceRect(node);
    return node;
}

void MaxRectsBin::PlaceRect(const Rect& node)
{
    size_t n = freeRectangles.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (SplitFreeNode(freeRectangles[i], node))
        {
            freeRectangles.erase(freeRectangles.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            --n;
        }
    }
    PruneFreeList(n);
    usedRectangles.push_back(node);
}

void MaxRectsBin::InsertAll(std::vector<Rect>& rects, std::vector<Rect>& dst, FreeRectHeuristic method)
{
    dst.clear();
    while (!rects.empty())
    {
        int32_t best1 = kIntMax, best2 = kIntMax;
        int32_t bestIndex = -1;
        Rect bestNode{};
        for (size_t i = 0; i < rects.size(); ++i)
        {
            int32_t s1 = 0, s2 = 0;
            Rect node = ScoreRect(MaxRectsTrunc(rects[i].m_Width), MaxRectsTrunc(rects[i].m_Height), method, s1, s2);
            if (s1 < best1 || (s1 == best1 && s2 < best2))
            {
                best1 = s1;
                best2 = s2;
                bestNode = node;
                bestIndex = static_cast<int32_t>(i);
            }
        }
        if (bestIndex == -1)
            return;
        PlaceRect(bestNode);
        dst.push_back(bestNode);
        rects.erase(rects.begin() + bestIndex);
    }
}

MaxRectsBin::Rect MaxRectsBin::ScoreRect(int32_t width, int32_t height, FreeRectHeuristic method, int32_t& score1,
                                         int32_t& score2) const
{
    score1 = kIntMax;
    score2 = kIntMax;
    Rect node = FindPosition(width, height, method, score1, score2);
    if (node.m_Height == 0)
    {
        score1 = kIntMax;
        score2 = kIntMax;
    }
    return node;
}

float MaxRectsBin::Occupancy() const
{
    uint64_t used = 0;
    for (const Rect& r : usedRectangles)
        used += static_cast<uint32_t>(MaxRectsTrunc(r.m_Width)) * static_cast<uint32_t>(MaxRectsTrunc(r.m_Height));
    const int64_t area = static_cast<int64_t>(binWidth) * binHeight;
    if (area <= 0)
        return 0.0f;
    return static_cast<float>(used) / static_cast<float>(area);
}

MaxRectsBin::Rect MaxRectsBin::FindPositionBottomLeft(int32_t width, int32_t height, int32_t& bestY, int32_t& bestX) const
{
    Rect best{};
    bestY = kIntMax;
    auto consider = [&](const Rect& f, int32_t w, int32_t h) {
        int32_t topSide = MaxRectsTrunc(f.m_YMin) + h;
        if (topSide < bestY || (topSide == bestY && f.m_XMin < static_cast<float>(bestX)))
        {
            best = Rect::Make(f.m_XMin, f.m_YMin, static_cast<float>(w), static_cast<float>(h));
            bestY = topSide;
            bestX = MaxRectsTrunc(f.m_XMin);
        }
    };
    ForEachFit(width, height, consider);
    return best;
}

// The free spot whose score (a pair, compared first by its first number) is lowest; the first such
// spot in the free list's order wins a tie. best1 starts at the largest score; best2 is the caller's.
template <class Score>
MaxRectsBin::Rect MaxRectsBin::FindPositionLowestScore(int32_t width, int32_t height, int32_t& best1, int32_t& best2,
                                                       Score&& score) const
{
    Rect best{};
    best1 = kIntMax;
    auto consider = [&](const Rect& f, int32_t w, int32_t h) {
        const std::pair<int32_t, int32_t> s = score(f, w, h);
        if (s < std::pair<int32_t, int32_t>(best1, best2))
        {
            best = Rect::Make(f.m_XMin, f.m_YMin, static_cast<float>(w), static_cast<float>(h));
            best1 = s.first;
            best2 = s.second;
        }
    };
    ForEachFit(width, height, consider);
    return best;
}

MaxRectsBin::Rect MaxRectsBin::FindPositionBestShortSideFit(int32_t width, int32_t height, int32_t& bestShort,
                                                            int32_t& bestLong) const
{
    return FindPositionLowestScore(width, height, bestShort, bestLong, &Leftovers);
}

MaxRectsBin::Rect MaxRectsBin::FindPositionBestLongSideFit(int32_t width, int32_t height, int32_t& bestShort,
                                                           int32_t& bestLong) const
{
    return FindPositionLowestScore(width, height, bestLong, bestShort, [](const Rect& f, int32_t w, int32_t h) {
        const auto [shortSide, longSide] = Leftovers(f, w, h);
        return std::pair<int32_t, int32_t>(longSide, shortSide);
    });
}

MaxRectsBin::Rect MaxRectsBin::FindPositionBestAreaFit(int32_t width, int32_t height, int32_t& bestArea,
                                                       int32_t& bestShort) const
{
    return FindPositionLowestScore(width, height, bestArea, bestShort, [](const Rect& f, int32_t w, int32_t h) {
        // 32-bit products that wrap like the managed arithmetic (the build uses -fwrapv).
        const int32_t areaFit = MaxRectsTrunc(f.m_Width) * MaxRectsTrunc(f.m_Height) - w * h;
        return std::pair<int32_t, int32_t>(areaFit, Leftovers(f, w, h).first);
    });
}

int32_t MaxRectsBin::CommonIntervalLength(int32_t a0, int32_t a1, int32_t b0, int32_t b1)
{
    if (a1 < b0 || b1 < a0)
        return 0;
    return std::min(a1, b1) - std::max(a0, b0);
}

int32_t MaxRectsBin::ContactPointScore(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    int32_t score = 0;
    if (x == 0 || x + width == binWidth)
        score += height;
    if (y == 0 || y + height == binHeight)
        score += width;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fxw = static_cast<float>(x + width), fyh = static_cast<float>(y + height);
    for (const Rect& u : usedRectangles)
    {
        int32_t ux = MaxRectsTrunc(u.m_XMin), uy = MaxRectsTrunc(u.m_YMin);
        int32_t uw = MaxRectsTrunc(u.m_Width), uh = MaxRectsTrunc(u.m_Height);
        if (u.m_XMin == fxw || u.m_XMin + u.m_Width == fx)
            score += CommonIntervalLength(uy, uy + uh, y, y + height);
        if (u.m_YMin == fyh || u.m_YMin + u.m_Height == fy)
            score += CommonIntervalLength(ux, ux + uw, x, x + width);
    }
    return score;
}

MaxRectsBin::Rect MaxRectsBin::FindPositionContactPoint(int32_t width, int32_t height, int32_t& bestContact) const
{
    Rect best{};
    bestContact = -1;
    auto consider = [&](const Rect& f, int32_t w, int32_t h) {
        int32_t x = MaxRectsTrunc(f.m_XMin), y = MaxRectsTrunc(f.m_YMin);
        int32_t score = ContactPointScore(x, y, w, h);
        if (score > bestContact)
        {
            best = Rect::Make(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
            bestContact = score;
        }
    };
    ForEachFit(width, height, consider);
    return best;
}

bool MaxRectsBin::SplitFreeNode(Rect f, const Rect& u)
{
    // f is a copy: appending below may move the list it came from.
    if (u.m_XMin >= f.m_XMin + f.m_Width || u.m_XMin + u.m_Width <= f.m_XMin || u.m_YMin >= f.m_YMin + f.m_Height ||
        u.m_YMin + u.m_Height <= f.m_YMin)
        return false;
    SplitAlong(freeRectangles, f, u, &Rect::m_YMin, &Rect::m_Height, &Rect::m_XMin, &Rect::m_Width);
    SplitAlong(freeRectangles, f, u, &Rect::m_XMin, &Rect::m_Width, &Rect::m_YMin, &Rect::m_Height);
    return true;
}

bool MaxRectsBin::IsContainedIn(const Rect& a, const Rect& b)
{
    return a.m_XMin >= b.m_XMin && a.m_YMin >= b.m_YMin && a.m_XMin + a.m_Width <= b.m_XMin + b.m_Width &&
           a.m_YMin + a.m_Height <= b.m_YMin + b.m_Height;
}

void MaxRectsBin::PruneFreeList() { PruneFreeList(0); }

// The rectangles before firstNew survived the last pruning, so none of them lies inside another, and
// none lies inside a new piece (each piece lies inside a rectangle that was split away). Only pairs
// with a new piece can match; skipping the others leaves the same list as the full pass.
void MaxRectsBin::PruneFreeList(size_t firstNew)
{
    for (size_t i = 0; i < freeRectangles.size(); ++i)
        for (size_t j = std::max(i + 1, firstNew); j < freeRectangles.size(); ++j)
        {
            if (IsContainedIn(freeRectangles[i], freeRectangles[j]))
            {
                freeRectangles.erase(freeRectangles.begin() + static_cast<std::ptrdiff_t>(i));
                --i;
                break;
            }
            if (IsContainedIn(freeRectangles[j], freeRectangles[i]))
            {
                freeRectangles.erase(freeRectangles.begin() + static_cast<std::ptrdiff_t>(j));
                --j;
            }
        }
}
} // namespace Game
