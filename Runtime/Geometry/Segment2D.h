#pragma once
// Closest points on 2D segments.

#include <algorithm>
#include <cmath>

#include "Runtime/Math/Vector2.h"

// The point of segment [a, b] closest to p; a when the segment has no length.
inline Vector2f ClosestPointOnSegment2D(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 1e-5f)
    {
        dx /= length;
        dy /= length;
    }
    float s = (p.x - a.x) * dx + (p.y - a.y) * dy;
    s = s < 0.0f ? 0.0f : std::min(s, length);
    return Vector2f(a.x + s * dx, a.y + s * dy);
}
