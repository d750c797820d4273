#pragma once
// The four 2D colliders: a box, a circle, an open edge strip and a polygon of outline paths cut into
// convex pieces.

#include <vector>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Sprites/Polygon2D.h"

class b2PolygonShape;

class BoxCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D, ClassID_BoxCollider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit BoxCollider2D(int memLabel) : Collider2D(memLabel) {}
    // Sized from the GameObject's renderer bounds in local space, when it has a renderer.
    void ResetFromContext() override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateShapes(const Rigidbody2D* ignore) override;

    const Vector2f& GetSize() const { return m_Size; }
    // Non-finite sizes are refused; the fixtures are rebuilt keeping contacts.
    void SetSize(const Vector2f& size);

private:
    Vector2f m_Size = Vector2f(1, 1);
};

class CircleCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D, ClassID_CircleCollider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CircleCollider2D(int memLabel) : Collider2D(memLabel) {}
    // Sized from the GameObject's renderer bounds in local space, when it has a renderer.
    void ResetFromContext() override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateShapes(const Rigidbody2D* ignore) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

private:
    float m_Radius = 0.5f;
};

class EdgeCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D, ClassID_EdgeCollider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit EdgeCollider2D(int memLabel) : Collider2D(memLabel) {}
    // Sized from the GameObject's renderer bounds in local space, when it has a renderer.
    void ResetFromContext() override;
    void ResetToDefaults() override;
    void CreateShapes(const Rigidbody2D* ignore) override;

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // False and no change for fewer than 2 points (or any non-finite one); else rebuilds.
    bool SetPoints(const Vector2f* points, int count);

private:
    std::vector<Vector2f> m_Points;
};

class PolygonCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(PolygonCollider2D, Collider2D, ClassID_PolygonCollider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PolygonCollider2D(int memLabel) : Collider2D(memLabel) {}
    // Sized from the GameObject's renderer bounds in local space, when it has a renderer.
    void ResetFromContext() override;
    void ResetToDefaults() override;
    void CreateShapes(const Rigidbody2D* ignore) override;

    virtual Polygon2D& GetPolygon() { return m_Points; }
    // A regular polygon of n sides scaled and moved, first point at the top, clockwise.
    void CreatePrimitive(int sides, bool rebuild, const Vector2f& scale = Vector2f(1, 1), const Vector2f& offset = Vector2f(0, 0));
    // Rebuilds after the paths were changed through GetPolygon.
    void PathsChanged();

    static void InitializeClass();

private:
    Polygon2D m_Points;
};

// Whether Box2D can make a convex polygon of the points (3..8 points that do not weld to fewer than 3,
// a hull without tiny edges and with a positive area).
bool IsValidPolygonShape(const Vector2f* points, int count);

// The convex pieces of the paths (already in body space) under the odd winding rule, at most 8
// vertices each, every piece accepted by IsValidPolygonShape.
void DecomposePolygonPaths(const std::vector<std::vector<Vector2f>>& paths, std::vector<std::vector<Vector2f>>& pieces);

void RegisterColliderShape2DClasses();
