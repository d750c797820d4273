#include "Runtime/Sprites/Polygon2D.h"

#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Utilities/Log.h"

Polygon2D::Polygon2D()
{
    Reset();
}

void Polygon2D::Reset()
{
    m_Paths.resize(1);
    Path().swap(m_Paths[0]);
    Path& path = m_Paths[0];
    path.reserve(4);
    path.push_back(Vector2f(-1.0f, -1.0f));
    path.push_back(Vector2f(-1.0f, 1.0f));
    path.push_back(Vector2f(1.0f, 1.0f));
    path.push_back(Vector2f(1.0f, -1.0f));
}

void Polygon2D::SetPathCount(int count)
{
    m_Paths.resize(size_t(count < 0 ? 0 : count));
}

void Polygon2D::SetPath(int index, const Path& points)
{
    if (index == 0 && m_Paths.empty())
        SetPathCount(1);
    if (index < 0 || size_t(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    if (&m_Paths[size_t(index)] != &points)
        m_Paths[size_t(index)] = points;
}

void Polygon2D::GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, int alphaThreshold, int holeDetection,
                                   float detail)
{
    while (!m_Paths.empty())
        m_Paths.pop_back();
    sprite.GenerateOutlinePaths(alphaThreshold, holeDetection != 0, 0, detail, m_Paths);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
        {
            point.x += offset.x;
            point.y += offset.y;
        }
}
