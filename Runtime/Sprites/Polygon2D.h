#pragma once
// The path list of a 2D polygon collider: a list of closed paths of 2D points. A new list holds one
// path, the square from (-1, -1) to (1, 1).

#include <vector>

#include "Runtime/Math/Vector2.h"

class Sprite;

class Polygon2D
{
public:
    typedef std::vector<Vector2f> Path;

    Polygon2D();

    // One path: the unit square (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    void SetPathCount(int count);
    int GetPathCount() const { return int(m_Paths.size()); }
    const Path& GetPath(int index) const { return m_Paths[size_t(index)]; }
    // Replaces path index by a copy of points; index 0 on an empty list creates the path. Any other
    // index outside the list is an error and changes nothing.
    void SetPath(int index, const Path& points);
    // The outline of the sprite's opaque area (alpha threshold and hole detection as given, the
    // given detail), every point moved by offset.
    void GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, int alphaThreshold, int holeDetection, float detail);

private:
    std::vector<Path> m_Paths;
};
