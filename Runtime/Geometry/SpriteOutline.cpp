#include "Runtime/Geometry/SpriteOutline.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Platform/Tess/Tessellator.h"

namespace
{
const int kNeighbourOffsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

inline int Sign(float v)
{
    return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}

// Code of the step d = from - to: the neighbour index at which a clockwise search around "to"
// starts, one place past "from".
int DirectionCode(float fromX, float fromY, float toX, float toY)
{
    const int sx = Sign(fromX - toX);
    const int sy = Sign(fromY - toY);
    if (sx < 0)
        return sy > 0 ? 0 : (sy == 0 ? 1 : 2);
    if (sx == 0)
        return sy < 0 ? 3 : (sy > 0 ? 7 : -1);
    return sy < 0 ? 4 : (sy == 0 ? 5 : 6);
}

inline Vector2f Pos(const OutlinePoint& p)
{
    return Vector2f(p.x, p.y);
}

inline Vector2f Normal(const OutlinePoint& p)
{
    return Vector2f(p.normalX, p.normalY);
}

OutlinePoint MakePoint(float x, float y)
{
    OutlinePoint p;
    p.x = x;
    p.y = y;
    p.normalX = 0.0f;
    p.normalY = 0.0f;
    p.convexity = 0;
    p.accumulatedCost = 0.0f;
    p.cost = 0.0f;
    p.displacement = 0.0f;
    return p;
}

float SqrDistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float len2 = SqrMagnitude(ab);
    float t = len2 > 0.0f ? Dot(p - a, ab) / len2 : 0.0f;
    t = Clamp(t, 0.0f, 1.0f);
    return SqrMagnitude(p - (a + ab * t));
}

bool IsNearlyOnSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    return std::sqrt(SqrDistanceToSegment(Pos(p), Pos(a), Pos(b))) <= 0.0001f;
}
}

// ---------------------------------------------------------------------------------------------
// Collinear points

void RemoveCollinearPoints(OutlinePoints& points)
{
    size_t i = 1;
    while (i + 1 < points.size())
    {
        if (IsNearlyOnSegment(points[i], points[i - 1], points[i + 1]))
            points.erase(points.begin() + i);
        else
            ++i;
    }
    if (points.size() >= 3 && IsNearlyOnSegment(points[0], points[points.size() - 1], points[1]))
        points.erase(points.begin());
    if (points.size() >= 3 && IsNearlyOnSegment(points[points.size() - 1], points[points.size() - 2], points[0]))
        points.erase(points.begin() + (points.size() - 1));
}

// ---------------------------------------------------------------------------------------------
// Grid

OutlineGrid::OutlineGrid() : m_PointsWide(0), m_PointsHigh(0), m_Bits(kMemSprites)
{
}

void OutlineGrid::Resize(int width, int height)
{
    m_PointsWide = width + 1;
    m_PointsHigh = height + 1;
    m_Bits.clear();
    m_Bits.resize_initialized(((size_t)m_PointsWide * m_PointsHigh + 31) / 32, 0u);
}

bool OutlineGrid::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_PointsWide || y >= m_PointsHigh)
        return false;
    const size_t bit = (size_t)x + (size_t)y * m_PointsWide;
    return (m_Bits[bit >> 5] >> (bit & 31)) & 1u;
}

void OutlineGrid::Set(int x, int y, bool value)
{
    if (x < 0 || y < 0 || x >= m_PointsWide || y >= m_PointsHigh)
        return;
    const size_t bit = (size_t)x + (size_t)y * m_PointsWide;
    if (value)
        m_Bits[bit >> 5] |= 1u << (bit & 31);
    else
        m_Bits[bit >> 5] &= ~(1u << (bit & 31));
}

void OutlineGrid::Toggle(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_PointsWide || y >= m_PointsHigh)
        return;
    const size_t bit = (size_t)x + (size_t)y * m_PointsWide;
    m_Bits[bit >> 5] ^= 1u << (bit & 31);
}

int OutlineGrid::FindFirstSet() const
{
    const size_t total = (size_t)m_PointsWide * m_PointsHigh;
    for (size_t w = 0; w < m_Bits.size(); ++w)
    {
        if (m_Bits[w] != 0)
        {
            const size_t bit = w * 32 + (size_t)std::countr_zero(m_Bits[w]);
            return bit < total ? (int)bit : -1;
        }
    }
    return -1;
}

void CityBlockDistanceTransform(const dynamic_array<uint8_t>& opaque, int width, int height, dynamic_array<int>& distance)
{
    const int far = width + height;
    distance.resize_uninitialized((size_t)width * height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const size_t i = (size_t)y * width + x;
            if (opaque[i])
            {
                distance[i] = 0;
                continue;
            }
            int d = far;
            if (y > 0)
                d = std::min(d, distance[i - width] + 1);
            if (x > 0)
                d = std::min(d, distance[i - 1] + 1);
            distance[i] = d;
        }
    }
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = width - 1; x >= 0; --x)
        {
            const size_t i = (size_t)y * width + x;
            int d = distance[i];
            if (y + 1 < height)
                d = std::min(d, distance[i + width] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[i + 1] + 1);
            distance[i] = d;
        }
    }
}

void BuildOutlineGrid(const uint8_t* pixels, int width, int height, int alphaTolerance, int extrude, OutlineGrid& grid)
{
    grid.Resize(width, height);
    dynamic_array<uint8_t> opaque(kMemSprites);
    opaque.resize_initialized((size_t)width * height, 0);
    for (size_t i = 0; i < opaque.size(); ++i)
        opaque[i] = pixels[4 * i + 3] > alphaTolerance ? 1 : 0;

    if (extrude != 0)
    {
        dynamic_array<int> distance(kMemSprites);
        CityBlockDistanceTransform(opaque, width, height, distance);
        for (size_t i = 0; i < opaque.size(); ++i)
        {
            if (distance[i] <= extrude)
                opaque[i] = 1;
        }
    }

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (!opaque[(size_t)y * width + x])
                continue;
            grid.Set(x, y, true);
            grid.Set(x + 1, y, true);
            grid.Set(x, y + 1, true);
            grid.Set(x + 1, y + 1, true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Tracing

SpriteOutline::SpriteOutline() : m_Paths(kMemSprites)
{
}

bool SpriteOutline::FindNextPoint(const OutlineTracePoint& previous, const OutlineTracePoint& current, OutlineTracePoint& next) const
{
    const int code = DirectionCode((float)previous.x, (float)previous.y, (float)current.x, (float)current.y);
    if (code < 0)
        return false;
    for (int i = 0; i < 8; ++i)
    {
        const int* offset = kNeighbourOffsets[(code + i) % 8];
        const int x = current.x + offset[0];
        const int y = current.y + offset[1];
        if (m_WorkingGrid.Get(x, y))
        {
            next.x = x;
            next.y = y;
            return true;
        }
    }
    return false;
}

void SpriteOutline::ErasePathArea(const dynamic_array<OutlineTracePoint>& points)
{
    // Even-odd filling: each row's run toggles the cells between the first point's column and the
    // run's end, so cells inside the path flip an odd number of times.
    const size_t n = points.size();
    if (n == 0)
        return;
    const int x0 = points[0].x;
    int runY = points[0].y;
    int endX = points[0].x;
    int previousRunY = points[n - 1].y;
    size_t i = 1;
    for (;;)
    {
        while (i < n && points[i].y == runY)
        {
            const int dx = points[i].x - points[i - 1].x;
            if ((dx > 0 && previousRunY < runY) || (dx < 0 && previousRunY > runY))
                endX = points[i].x;
            ++i;
        }
        const int from = std::min(x0, endX);
        const int to = std::max(x0, endX);
        for (int x = from; x < to; ++x)
            m_WorkingGrid.Toggle(x, runY);
        if (i >= n)
            break;
        const int newRow = points[i].y;
        if (newRow == previousRunY)
        {
            for (int x = from; x < to; ++x)
                m_WorkingGrid.Toggle(x, runY);
        }
        previousRunY = runY;
        runY = newRow;
        endX = points[i].x;
        ++i;
    }
}

bool SpriteOutline::TracePath(dynamic_array<OutlineTracePoint>& points, int& sign, float& area)
{
    const int pointsWide = m_WorkingGrid.GetPointsWide();
    for (;;)
    {
        const int first = m_WorkingGrid.FindFirstSet();
        if (first < 0)
            return false;
        const OutlineTracePoint start{first % pointsWide, first / pointsWide};
        sign = m_ReferenceGrid.Get(start.x, start.y) ? OutlinePath::kOuter : OutlinePath::kHole;

        // Moore-neighbour trace. A closed boundary visits each corner at most a few times; the cap
        // only guards against a walk that never comes back to its start.
        const size_t maxSteps = 8 * (size_t)pointsWide * m_WorkingGrid.GetPointsHigh() + 8;
        points.clear();
        OutlineTracePoint previous{start.x - 1, start.y};
        OutlineTracePoint current = start;
        float signedArea = 0.0f;
        for (size_t step = 0; step < maxSteps; ++step)
        {
            points.push_back(current);
            OutlineTracePoint next;
            if (!FindNextPoint(previous, current, next))
                break;
            signedArea += (float)(current.x * next.y - current.y * next.x) * 0.5f;
            previous = current;
            current = next;
            if (current.x == start.x && current.y == start.y)
                break;
        }

        ErasePathArea(points);
        for (const OutlineTracePoint& p : points)
            m_WorkingGrid.Set(p.x, p.y, false);

        if (std::fabs(signedArea) < 4.0f)
            continue;
        if ((sign == OutlinePath::kOuter && signedArea < 0.0f) || (sign == OutlinePath::kHole && signedArea > 0.0f))
            std::reverse(points.begin(), points.end());
        area = std::fabs(signedArea);
        return true;
    }
}

OutlinePoints SpriteOutline::GetPath(int index) const
{
    OutlinePoints copy(m_Paths[index].GetPoints());
    RemoveCollinearPoints(copy);
    return copy;
}

bool SpriteOutline::GetBounds(Rectf& out) const
{
    if (m_Paths.empty())
        return false;
    float minX = m_Paths[0].GetBounds()[0], minY = m_Paths[0].GetBounds()[1];
    float maxX = m_Paths[0].GetBounds()[2], maxY = m_Paths[0].GetBounds()[3];
    for (const OutlinePath& path : m_Paths)
    {
        const float* b = path.GetBounds();
        minX = std::min(minX, b[0]);
        minY = std::min(minY, b[1]);
        maxX = std::max(maxX, b[2]);
        maxY = std::max(maxY, b[3]);
    }
    out = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Paths

OutlinePath::OutlinePath()
    : m_Points(kMemSprites), m_Width(0), m_Height(0), m_Sign(kOuter), m_Area(0.0f), m_Bounds{0, 0, 0, 0}, m_FittedPoints(kMemSprites),
      m_UpdateList(kMemSprites)
{
}

void OutlinePath::Build(const dynamic_array<OutlineTracePoint>& traced, int width, int height, int sign, float area, float offset)
{
    m_Width = width;
    m_Height = height;
    m_Sign = sign;
    m_Area = area;
    m_Points.clear();
    for (const OutlineTracePoint& p : traced)
        m_Points.push_back(MakePoint((float)p.x, (float)p.y));

    FitPolygon(offset);

    if (!m_Points.empty())
    {
        float minX = m_Points[0].x, minY = m_Points[0].y, maxX = minX, maxY = minY;
        for (const OutlinePoint& p : m_Points)
        {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        m_Bounds[0] = Clamp(minX, 0.0f, (float)width);
        m_Bounds[1] = Clamp(minY, 0.0f, (float)height);
        m_Bounds[2] = Clamp(maxX, 0.0f, (float)width);
        m_Bounds[3] = Clamp(maxY, 0.0f, (float)height);
    }
    m_FittedPoints = m_Points;
}

void OutlinePath::SplitRecursive(int start, int end, dynamic_array<int>& kept) const
{
    if (end - start < 2)
        return;
    const Vector2f s = Pos(At(start));
    const Vector2f chord = Pos(At(end)) - s;
    const float threshold = std::max(std::fabs(chord.x), std::fabs(chord.y)) * 0.5f;
    int farthest = -1;
    float farthestDistance = 0.0f;
    for (int i = start + 1; i < end; ++i)
    {
        const float d = std::fabs(Cross(chord, Pos(At(i)) - s));
        if (farthest < 0 || d > farthestDistance)
        {
            farthest = i;
            farthestDistance = d;
        }
    }
    if (farthestDistance <= threshold)
        return;
    SplitRecursive(start, farthest, kept);
    kept.push_back(farthest);
    SplitRecursive(farthest, end, kept);
}

void OutlinePath::FitPolygon(float offset)
{
    const int n = (int)m_Points.size();
    if (n < 3)
        return;

    // Break the path where it stops being one digital straight line: at most two neighbouring
    // step directions per run.
    dynamic_array<int> breaks(kMemSprites);
    breaks.push_back(0);
    unsigned seen = 0;
    int runCode = -1;
    for (int i = 0; i < n; ++i)
    {
        const OutlinePoint& a = At(i);
        const OutlinePoint& b = At(i + 1);
        const int code = DirectionCode(a.x, a.y, b.x, b.y);
        if (code < 0)
            continue;
        seen |= 1u << code;
        if (runCode < 0)
        {
            runCode = code;
            continue;
        }
        const bool neighbourCode = code == runCode || code == (runCode + 7) % 8 || code == (runCode + 1) % 8;
        if (!neighbourCode || std::popcount(seen) > 2)
        {
            if (i != breaks[breaks.size() - 1])
                breaks.push_back(i);
            seen = 0;
            runCode = -1;
        }
    }

    dynamic_array<int> kept(kMemSprites);
    for (size_t b = 0; b < breaks.size(); ++b)
    {
        const int start = breaks[b];
        const int end = b + 1 < breaks.size() ? breaks[b + 1] : n + breaks[0];
        kept.push_back(start);
        SplitRecursive(start, end, kept);
    }

    OutlinePoints fitted(kMemSprites);
    fitted.reserve(kept.size());
    for (int index : kept)
        fitted.push_back(MakePoint(At(index).x, At(index).y));
    m_Points.swap(fitted);

    const int count = (int)m_Points.size();
    for (int i = 0; i < count; ++i)
        UpdateNormal(i);
    for (OutlinePoint& p : m_Points)
    {
        p.x += p.normalX * offset;
        p.y += p.normalY * offset;
    }
}

void OutlinePath::UpdateNormal(int i)
{
    if (m_Points.size() < 3)
        return;
    const Vector2f prev = Pos(At(i - 1));
    const Vector2f cur = Pos(At(i));
    const Vector2f next = Pos(At(i + 1));

    auto edgeNormal = [](const Vector2f& d) {
        const float length = Magnitude(d);
        return length > 1e-5f ? Vector2f(d.y, -d.x) / length : Vector2f(0.0f, 0.0f);
    };
    const Vector2f sum = edgeNormal(cur - prev) + edgeNormal(next - cur);
    const float length = Magnitude(sum);
    const Vector2f normal = length > 1e-5f ? sum / length : Vector2f(0.0f, 0.0f);
    OutlinePoint& p = At(i);
    p.normalX = normal.x;
    p.normalY = normal.y;
}

namespace
{
float ConvexityCross(const OutlinePoint& prev, const OutlinePoint& cur, const OutlinePoint& next)
{
    return (next.x - prev.x) * (cur.y - prev.y) - (next.y - prev.y) * (cur.x - prev.x);
}
}

void OutlinePath::UpdateConvexity(int i)
{
    const OutlinePoint& prev = At(i - 1);
    const OutlinePoint& next = At(i + 1);
    const float k = ConvexityCross(prev, At(i), next);
    bool positive = k > 0.0f;
    if (k == 0.0f)
        positive = prev.y == next.y ? next.x < prev.x : prev.y < next.y;
    At(i).convexity = positive ? 1 : -1;
}

void OutlinePath::CalculateTriangleCost(int i)
{
    const float k = ConvexityCross(At(i - 1), At(i), At(i + 1));
    OutlinePoint& p = At(i);
    p.cost = (k > 0.0f || IsWithinUlps(k, 0.0f, 10)) ? k : -1.0f;
    p.displacement = 0.0f;
}

void OutlinePath::CalculateCollapseCost(int i)
{
    OutlinePoint& p = At(i);
    p.cost = -1.0f;
    p.displacement = 0.0f;
    if (m_Points.size() <= 4)
        return;

    const Vector2f nA = Normal(At(i - 1));
    const Vector2f nB = Normal(At(i + 1));
    const float normalDot = Dot(nA, nB);
    if (normalDot < 0.0f || IsWithinUlps(normalDot, 0.0f, 10) || IsWithinUlps(normalDot, 1.0f, 10))
        return;

    // K moves both neighbours along their normals so that point i lies on the segment between
    // them: G K^2 - H K + I = 0.
    const Vector2f pPrev2 = Pos(At(i - 2));
    const Vector2f pPrev = Pos(At(i - 1));
    const Vector2f pCur = Pos(At(i));
    const Vector2f pNext = Pos(At(i + 1));
    const Vector2f pNext2 = Pos(At(i + 2));
    const Vector2f D = pNext - pPrev;
    const Vector2f N = nB - nA;
    const Vector2f Q = pCur - pPrev;
    const float G = nA.y * nB.x - nB.y * nA.x;
    const float H = Cross(N, Q) - Cross(D, nA);
    const float I = -Cross(D, Q);

    float K;
    if (std::fabs(G) < 1e-5f)
    {
        if (std::fabs(H) <= 1e-5f)
            return;
        K = I / H;
    }
    else
    {
        const float discriminant = H * H - 4.0f * G * I;
        if (discriminant < 0.0f)
            return;
        const float root = std::sqrt(discriminant);
        const float k1 = (H + root) / (2.0f * G);
        const float k2 = (H - root) / (2.0f * G);
        K = (k1 > 0.0f && k2 > 0.0f) ? std::min(k1, k2) : std::max(k1, k2);
    }
    if (!(K > 0.0f || IsWithinUlps(K, 0.0f, 10)))
        return;

    const Vector2f p1 = pPrev + nA * K;
    const Vector2f p2 = pNext + nB * K;
    p.cost = -Cross(pNext - pCur, p2 - pCur) + Cross(pCur - p1, pPrev - p1) - Cross(pPrev - pPrev2, p1 - pPrev2) -
        Cross(pNext - p2, pNext2 - p2);
    p.displacement = K;
}

bool OutlinePath::IntersectsSegment(const Vector2f& a, const Vector2f& b, int excludeStart, int excludeCount) const
{
    const int n = (int)m_Points.size();
    const Vector2f r = b - a;
    for (int e = 0; e < n; ++e)
    {
        if (Wrap(e - excludeStart) < excludeCount)
            continue;
        const Vector2f p = Pos(At(e));
        const Vector2f q = Pos(At(e + 1));
        if (p == a || p == b || q == a || q == b)
            continue;
        const Vector2f s = q - p;
        const float denominator = Cross(r, s);
        if (std::fabs(denominator) < 1e-5f)
            continue;
        const double ax = (double)p.x - a.x, ay = (double)p.y - a.y;
        const double t = (ax * s.y - ay * s.x) / denominator;
        const double u = (ax * r.y - ay * r.x) / denominator;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
            return true;
    }
    return false;
}

bool OutlinePath::RemoveCheapestVertex()
{
    const int n = (int)m_Points.size();
    if (n < 5)
        return false;

    for (int attempt = 0; attempt < n; ++attempt)
    {
        int best = -1;
        float bestCost = 0.0f;
        for (int j = 0; j < n; ++j)
        {
            const OutlinePoint& p = m_Points[j];
            if (p.cost < 0.0f)
                continue;
            const float total = p.cost + p.accumulatedCost;
            if (best < 0 || total < bestCost)
            {
                best = j;
                bestCost = total;
            }
        }
        if (best < 0)
            return false;

        const int i = best;
        const OutlinePoint& p = m_Points[i];
        const bool collapse = p.convexity <= 0;
        Vector2f p1, p2;
        bool intersects;
        if (collapse)
        {
            p1 = Pos(At(i - 1)) + Normal(At(i - 1)) * p.displacement;
            p2 = Pos(At(i + 1)) + Normal(At(i + 1)) * p.displacement;
            // The four edges around i are the ones being replaced.
            intersects = IntersectsSegment(Pos(At(i - 2)), p1, i - 2, 4) || IntersectsSegment(p1, p2, i - 2, 4) ||
                IntersectsSegment(p2, Pos(At(i + 2)), i - 2, 4);
        }
        else
        {
            intersects = IntersectsSegment(Pos(At(i - 1)), Pos(At(i + 1)), i - 1, 2);
        }
        if (intersects)
        {
            m_Points[i].cost = -1.0f;
            continue;
        }

        const float cost = p.cost;
        OutlinePoint& prev = At(i - 1);
        OutlinePoint& next = At(i + 1);
        if (collapse)
        {
            prev.x = p1.x;
            prev.y = p1.y;
            next.x = p2.x;
            next.y = p2.y;
            m_UpdateList.push_back(Wrap(i - 2));
        }
        m_UpdateList.push_back(Wrap(i - 1));
        m_UpdateList.push_back(Wrap(i + 1));
        if (collapse)
            m_UpdateList.push_back(Wrap(i + 2));
        prev.accumulatedCost += cost;
        next.accumulatedCost += cost;

        m_Points.erase(m_Points.begin() + i);
        for (int& index : m_UpdateList)
        {
            if (index > i)
                --index;
        }
        return true;
    }
    return false;
}

void OutlinePath::ClipToBounds()
{
    const float minX = m_Bounds[0], minY = m_Bounds[1], maxX = m_Bounds[2], maxY = m_Bounds[3];
    for (int side = 0; side < 4; ++side)
    {
        const size_t n = m_Points.size();
        if (n == 0)
            return;
        auto inside = [&](const OutlinePoint& p) {
            switch (side)
            {
                case 0: return p.x >= minX;
                case 1: return p.x <= maxX;
                case 2: return p.y >= minY;
                default: return p.y <= maxY;
            }
        };
        auto crossing = [&](const OutlinePoint& a, const OutlinePoint& b) {
            if (side < 2)
            {
                const float x = side == 0 ? minX : maxX;
                const float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
                return MakePoint(x, y);
            }
            const float y = side == 2 ? minY : maxY;
            const float x = b.x == a.x ? a.x : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            return MakePoint(x, y);
        };

        OutlinePoints clipped(kMemSprites);
        clipped.reserve(n + 4);
        for (size_t k = 0; k < n; ++k)
        {
            const OutlinePoint& a = m_Points[k];
            const OutlinePoint& b = m_Points[(k + 1) % n];
            const bool aIn = inside(a), bIn = inside(b);
            if (aIn && bIn)
            {
                clipped.push_back(b);
            }
            else if (aIn && !bIn)
            {
                clipped.push_back(crossing(a, b));
            }
            else if (!aIn && bIn)
            {
                clipped.push_back(crossing(a, b));
                clipped.push_back(b);
            }
        }
        m_Points.swap(clipped);
    }
}

namespace
{
struct SubdivisionSegment
{
    int start, end; // end > start; indices taken modulo the point count
    int farthest;
    int order;
};
}

void OutlinePath::Simplify(int mode, float detail)
{
    m_Points = m_FittedPoints;
    const int n = (int)m_Points.size();
    if (n > 4)
    {
        int target = (int)((float)n * (1.0f - Clamp(detail, 0.0f, 1.0f)));
        if (mode == 1)
        {
            target = std::max(target, 5);
            m_UpdateList.clear();
            for (int i = 0; i < n; ++i)
                m_UpdateList.push_back(i);
            for (;;)
            {
                const int countAtStart = (int)m_Points.size();
                for (int index : m_UpdateList)
                {
                    UpdateNormal(index);
                    UpdateConvexity(index);
                }
                for (int index : m_UpdateList)
                {
                    if (At(index).convexity >= 1)
                        CalculateTriangleCost(index);
                    else
                        CalculateCollapseCost(index);
                }
                m_UpdateList.clear();
                const bool removed = RemoveCheapestVertex();
                if (!(countAtStart > target && removed))
                    break;
            }
        }
        else
        {
            auto sqrDistance = [this](int a, int b) { return SqrMagnitude(Pos(At(a)) - Pos(At(b))); };
            int c = 0;
            for (int i = 0; i < n; ++i)
                if (sqrDistance(0, i) >= sqrDistance(0, c))
                    c = i;
            int e = c;
            for (int i = 0; i < n; ++i)
                if (sqrDistance(c, i) >= sqrDistance(c, e))
                    e = i;

            int order = 0;
            auto makeSegment = [&](int start, int end) {
                SubdivisionSegment s{start, end, -1, order++};
                float best = -1.0f;
                for (int i = start + 1; i < end; ++i)
                {
                    const float d = SqrDistanceToSegment(Pos(At(i)), Pos(At(start)), Pos(At(end)));
                    if (d >= best)
                    {
                        best = d;
                        s.farthest = i;
                    }
                }
                return s;
            };
            // Largest span first; among equal spans the segment queued first.
            auto lower = [](const SubdivisionSegment& a, const SubdivisionSegment& b) {
                const int spanA = a.end - a.start, spanB = b.end - b.start;
                return spanA != spanB ? spanA < spanB : a.order > b.order;
            };
            dynamic_array<SubdivisionSegment> queue(kMemSprites);
            auto push = [&](int start, int end) {
                if (end - start < 2)
                    return;
                queue.push_back(makeSegment(start, end));
                std::push_heap(queue.begin(), queue.end(), lower);
            };

            dynamic_array<uint8_t> kept(kMemSprites);
            kept.resize_initialized(n, 0);
            kept[c] = 1;
            kept[e] = 1;
            if (c != e)
            {
                push(c, e > c ? e : e + n);
                push(e, c > e ? c : c + n);
            }
            else
            {
                push(c, c + n);
            }
            const int splits = target < 5 ? 2 : target - 2;
            for (int k = 0; k < splits && !queue.empty(); ++k)
            {
                std::pop_heap(queue.begin(), queue.end(), lower);
                const SubdivisionSegment top = queue[queue.size() - 1];
                queue.pop_back();
                kept[Wrap(top.farthest)] = 1;
                if (k == splits - 1)
                    break;
                push(top.start, top.farthest);
                push(top.farthest, top.end);
            }

            OutlinePoints result(kMemSprites);
            for (int i = 0; i < n; ++i)
                if (kept[i])
                    result.push_back(m_Points[i]);
            m_Points.swap(result);
        }
    }
    if (mode == 1 && m_Sign == kOuter)
        ClipToBounds();
}

// ---------------------------------------------------------------------------------------------
// Generation and tessellation

float CalculateAutomaticDetail(const SpriteOutline& outline, float k, float totalArea)
{
    float s = 0.0f;
    for (const OutlinePath& path : outline.GetPaths())
        s += path.GetSign() == OutlinePath::kHole ? 2.0f : (float)path.GetPoints().size() - 2.0f;
    if (s <= 0.0f)
        return 0.0f;
    return Clamp(1.0f - k * totalArea / s, 0.0f, 1.0f);
}

void GenerateSpriteOutline(SpriteOutline& outline, const uint8_t* pixels, int width, int height, int alphaTolerance, uint32_t flags,
    int extrude, int mode, float detail, float offset)
{
    dynamic_array<OutlinePath>& paths = outline.GetPaths();
    paths.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;

    BuildOutlineGrid(pixels, width, height, alphaTolerance, extrude, outline.GetReferenceGrid());
    outline.GetWorkingGrid() = outline.GetReferenceGrid();

    dynamic_array<OutlineTracePoint> traced(kMemSprites);
    float totalArea = 0.0f;
    int sign;
    float area;
    while (outline.TracePath(traced, sign, area))
    {
        if (sign == OutlinePath::kHole)
        {
            if ((flags & kSpriteOutlineDetectHoles) == 0)
                continue;
            if (detail < 0.0f && area < (float)width * (float)height * 0.25f)
                continue;
        }
        totalArea += sign == OutlinePath::kOuter ? area : -area;
        paths.emplace_back();
        paths[paths.size() - 1].Build(traced, width, height, sign, area, offset);
    }

    if (detail < 0.0f)
        detail = CalculateAutomaticDetail(outline, 0.00040690103f, totalArea);
    for (OutlinePath& path : paths)
        path.Simplify(mode, detail);
    for (OutlinePath& path : paths)
    {
        for (OutlinePoint& p : path.GetPoints())
        {
            p.x = std::floor(p.x + 0.5f);
            p.y = std::floor(p.y + 0.5f);
        }
    }
}

void TessellateSpriteOutline(const SpriteOutline& outline, dynamic_array<Vector2f>& vertices, dynamic_array<int>& indices)
{
    if (outline.GetPathCount() == 0)
        return;
    vertices.clear();
    indices.clear();

    Tess::Tessellator tess;
    for (int i = 0; i < outline.GetPathCount(); ++i)
    {
        const OutlinePoints contour = outline.GetPath(i);
        tess.AddContour(2, contour.data(), sizeof(OutlinePoint), (int)contour.size());
    }
    if (!tess.Tessellate(Tess::kWindingNonZero, 3, 2))
        return;

    const float* tessVertices = tess.GetVertices();
    const int* elements = tess.GetElements();
    for (int corner = 0; corner < tess.GetElementCount() * 3; ++corner)
    {
        const Vector2f v(tessVertices[2 * elements[corner]], tessVertices[2 * elements[corner] + 1]);
        int found = -1;
        for (size_t k = 0; k < vertices.size(); ++k)
        {
            if (std::fabs(vertices[k].x - v.x) <= 1e-5f && std::fabs(vertices[k].y - v.y) <= 1e-5f)
            {
                found = (int)k;
                break;
            }
        }
        if (found < 0)
        {
            found = (int)vertices.size();
            vertices.push_back(v);
        }
        indices.push_back(found);
    }
    for (Vector2f& v : vertices)
    {
        v.x = std::floor(v.x + 0.5f);
        v.y = std::floor(v.y + 0.5f);
    }
}
