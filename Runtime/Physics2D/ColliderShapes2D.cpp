#include "Runtime/Physics2D/ColliderShapes2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "Platform/Tess/Tessellator.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Serialization/DeclareSerialize.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(BoxCollider2D)
IMPLEMENT_OBJECT_CLASS(CircleCollider2D)
IMPLEMENT_OBJECT_CLASS(EdgeCollider2D)
IMPLEMENT_OBJECT_CLASS(PolygonCollider2D)

namespace
{
constexpr float kEdgeWeld = 5.0249997e-5f;
constexpr float kPolygonWeld = 6.25e-6f;
// Shapes stay within this distance of their body (and colliders' sizes and radii below it): beyond
// it the 2D world's float arithmetic loses the contact and impact solvers.
constexpr float kMaxShapeReach = 1e6f;

bool WithinBodyReach(const Vector2f& p)
{
    return Physics2DMath::IsFinite(p) && double(p.x) * p.x + double(p.y) * p.y <= double(kMaxShapeReach) * kMaxShapeReach;
}

bool ShapeOwnerLive(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

float SquaredDistance(const Vector2f& a, const Vector2f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float Cross(const Vector2f& o, const Vector2f& a, const Vector2f& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The serialized form of the polygon's paths.
struct PolygonPaths
{
    std::vector<std::vector<Vector2f>> m_Paths;
    DECLARE_SERIALIZE_TYPE("Polygon2D", false, false)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }
};

} // namespace

// ---- Validity and decomposition ------------------------------------------------------------------------

bool IsValidPolygonShape(const Vector2f* points, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    Vector2f welded[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!Physics2DMath::IsFinite(points[i]))
            return false;
        bool unique = true;
        for (int j = 0; j < n && unique; ++j)
            unique = SquaredDistance(points[i], welded[j]) >= kPolygonWeld;
        if (unique)
            welded[n++] = points[i];
    }
    if (n < 3)
        return false;
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (welded[i].x > welded[start].x || (welded[i].x == welded[start].x && welded[i].y < welded[start].y))
            start = i;
    int hull[b2_maxPolygonVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        if (hullCount == n)
            return false; // no closed wrap: degenerate input
        hull[hullCount++] = current;
        int next = 0;
        for (int j = 1; j < n; ++j)
        {
            if (next == current)
            {
                next = j;
                continue;
            }
            const float c = Cross(welded[current], welded[next], welded[j]);
            if (c < 0.0f || (c == 0.0f && SquaredDistance(welded[j], welded[current]) > SquaredDistance(welded[next], welded[current])))
                next = j;
        }
        current = next;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;
    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = welded[hull[i]];
        const Vector2f& b = welded[hull[(i + 1) % hullCount]];
        if (SquaredDistance(a, b) <= 1.4210855e-14f)
            return false;
        area += a.x * b.y - a.y * b.x;
    }
    area *= 0.5f;
    area = std::fabs(area);
    return std::isfinite(area) && area > 1.1920929e-7f;
}

void DecomposePolygonPaths(const std::vector<std::vector<Vector2f>>& paths, std::vector<std::vector<Vector2f>>& pieces)
{
    pieces.clear();
    Tess::Tessellator tess;
    bool added = false;
    for (const std::vector<Vector2f>& path : paths)
    {
        if (path.size() < 3)
            continue;
        tess.AddContour(2, path.data(), int(sizeof(Vector2f)), int(path.size()));
        added = true;
    }
    if (!added || !tess.Tessellate(Tess::kWindingOdd, b2_maxPolygonVertices, 2))
        return;
    const float* vertices = tess.GetVertices();
    const int* elements = tess.GetElements();
    for (int e = 0; e < tess.GetElementCount(); ++e)
    {
        std::vector<Vector2f> piece;
        for (int k = 0; k < b2_maxPolygonVertices; ++k)
        {
            const int index = elements[e * b2_maxPolygonVertices + k];
            if (index == Tess::Tessellator::kUndef)
                break;
            const Vector2f v(vertices[2 * index], vertices[2 * index + 1]);
            if (!piece.empty() && SquaredDistance(v, piece.back()) <= kPolygonWeld)
                continue;
            piece.push_back(v);
        }
        if (piece.size() >= 3 && IsValidPolygonShape(piece.data(), int(piece.size())))
            pieces.push_back(std::move(piece));
    }
}

// The renderer box of the collider's GameObject in its local space; false without a renderer.
bool LocalRendererBox(const Collider2D& collider, AABB& box)
{
    Zorvo::GameObject* go = collider.GetGameObjectPtr();
    return go != nullptr && CalculateLocalAABBFromRenderer(*go, box);
}

// ---- Box -------------------------------------------------------------------------------------------------

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", 0x200000);
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsOldVersion(1))
            transfer.Transfer(m_Offset, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void BoxCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Size = Vector2f(1, 1);
}

void BoxCollider2D::ResetFromContext()
{
    Super::ResetFromContext();
    AABB box;
    if (!LocalRendererBox(*this, box))
        return;
    m_Size = Vector2f(2.0f * box.m_Extent.x, 2.0f * box.m_Extent.y);
    m_Offset = Vector2f(box.m_Center.x, box.m_Center.y);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!Physics2DMath::IsFinite(m_Size))
        m_Size = Vector2f(1, 1);
    else
        m_Size = Vector2f(std::clamp(m_Size.x, 1e-4f, kMaxShapeReach), std::clamp(m_Size.y, 1e-4f, kMaxShapeReach));
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (!Physics2DMath::IsFinite(size))
        return;
    m_Size = Vector2f(std::clamp(size.x, 1e-4f, kMaxShapeReach), std::clamp(size.y, 1e-4f, kMaxShapeReach));
    RecreateFixtures(true, nullptr);
}

void BoxCollider2D::CreateShapes(const Rigidbody2D* ignore)
{
    if (!ShapeOwnerLive(*this))
        return;
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyMatrix(ignore, matrix);
    if (body == nullptr)
        return;
    const float w = m_Size.x * 0.5f, h = m_Size.y * 0.5f;
    const Vector2f corners[4] = {Vector2f(m_Offset.x - w, m_Offset.y - h), Vector2f(m_Offset.x + w, m_Offset.y - h),
                                 Vector2f(m_Offset.x + w, m_Offset.y + h), Vector2f(m_Offset.x - w, m_Offset.y + h)};
    Vector2f points[4];
    b2Vec2 vertices[4];
    for (int i = 0; i < 4; ++i)
    {
        points[i] = ToBodySpace(matrix, corners[i]);
        if (!WithinBodyReach(points[i]))
            return;
        vertices[i].Set(points[i].x, points[i].y);
    }
    if (!IsValidPolygonShape(points, 4))
        return;
    b2PolygonShape shape;
    shape.Set(vertices, 4);
    shape.m_radius = b2_polygonRadius;
    CreateFixture(matrix, shape, *body);
}

// ---- Circle ----------------------------------------------------------------------------------------------

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsOldVersion(1))
            transfer.Transfer(m_Offset, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Radius = 0.5f;
}

void CircleCollider2D::ResetFromContext()
{
    Super::ResetFromContext();
    AABB box;
    if (!LocalRendererBox(*this, box))
        return;
    m_Radius = std::clamp(std::max(box.m_Extent.x, box.m_Extent.y), 1e-4f, kMaxShapeReach);
    m_Offset = Vector2f(box.m_Center.x, box.m_Center.y);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = std::isnan(m_Radius) ? 0.5f : std::clamp(m_Radius, 1e-4f, kMaxShapeReach);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (!std::isfinite(radius))
        return;
    m_Radius = std::clamp(radius, 1e-4f, kMaxShapeReach);
    RecreateFixtures(true, nullptr);
}

void CircleCollider2D::CreateShapes(const Rigidbody2D* ignore)
{
    if (!ShapeOwnerLive(*this))
        return;
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyMatrix(ignore, matrix);
    if (body == nullptr)
        return;
    const Vector3f scale = static_cast<Transform*>(GetGameObjectPtr()->GetTransform())->GetLossyScale();
    float radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!(radius >= 1e-4f))
        radius = 1e-4f;
    radius = std::min(radius, kMaxShapeReach);
    const Vector2f center = ToBodySpace(matrix, m_Offset);
    if (!WithinBodyReach(center))
        return;
    b2CircleShape shape;
    shape.m_p.Set(center.x, center.y);
    shape.m_radius = radius;
    CreateFixture(matrix, shape, *body);
}

// ---- Edge ------------------------------------------------------------------------------------------------

template<class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Points, "m_Points", 16);
}

IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

void EdgeCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

void EdgeCollider2D::ResetFromContext()
{
    Super::ResetFromContext();
    AABB box;
    if (!LocalRendererBox(*this, box))
        return;
    if (box.m_Extent.x < 5.0249997e-5f)
    {
        m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
        return;
    }
    const Vector2f ends[2] = {Vector2f(box.m_Center.x - box.m_Extent.x, box.m_Center.y),
                              Vector2f(box.m_Center.x + box.m_Extent.x, box.m_Center.y)};
    SetPoints(ends, 2);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (points == nullptr || count < 2)
        return false;
    for (int i = 0; i < count; ++i)
        if (!Physics2DMath::IsFinite(points[i]))
            return false;
    m_Points.assign(points, points + count);
    RecreateFixtures(true, nullptr);
    return true;
}

void EdgeCollider2D::CreateShapes(const Rigidbody2D* ignore)
{
    if (!ShapeOwnerLive(*this) || m_Points.size() < 2)
        return;
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyMatrix(ignore, matrix);
    if (body == nullptr)
        return;
    std::vector<b2Vec2> kept;
    kept.reserve(m_Points.size());
    for (const Vector2f& p : m_Points)
    {
        const Vector2f q = ToBodySpace(matrix, p + m_Offset);
        if (!WithinBodyReach(q))
            return;
        if (!kept.empty())
        {
            const float dx = q.x - kept.back().x, dy = q.y - kept.back().y;
            if (dx * dx + dy * dy <= kEdgeWeld)
                continue;
        }
        kept.push_back(b2Vec2(q.x, q.y));
    }
    if (kept.size() < 2)
        return;
    b2ChainShape shape;
    shape.CreateChain(kept.data(), int32(kept.size()));
    shape.m_radius = b2_polygonRadius;
    CreateFixture(matrix, shape, *body);
}

// ---- Polygon ---------------------------------------------------------------------------------------------

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    PolygonPaths paths;
    for (int i = 0; i < m_Points.GetPathCount(); ++i)
        paths.m_Paths.push_back(m_Points.GetPath(i));
    transfer.Transfer(paths, "m_Points", 16);
    if constexpr (TransferFunction::IsReading())
    {
        m_Points.SetPathCount(int(paths.m_Paths.size()));
        for (size_t i = 0; i < paths.m_Paths.size(); ++i)
            m_Points.SetPath(int(i), paths.m_Paths[i]);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

void PolygonCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    CreatePrimitive(5, false);
}

void PolygonCollider2D::ResetFromContext()
{
    Super::ResetFromContext();
    // The outline of the sprite the GameObject draws, when it has one.
    if (Zorvo::GameObject* go = GetGameObjectPtr())
        if (Sprite* sprite = FindGameObjectSprite(*go))
        {
            m_Points.GenerateFromSprite(*sprite, Vector2f(0, 0), 200, 1, 0.25f);
            if (m_Points.GetPathCount() > 0)
                return;
        }
    AABB box;
    if (!LocalRendererBox(*this, box))
    {
        CreatePrimitive(5, false);
        return;
    }
    float radius = std::max(box.m_Extent.x, box.m_Extent.y);
    if (!(radius > 0.0f))
        radius = 1.0f;
    CreatePrimitive(5, false, Vector2f(radius, radius), Vector2f(box.m_Center.x, box.m_Center.y));
}

void PolygonCollider2D::CreatePrimitive(int sides, bool rebuild, const Vector2f& scale, const Vector2f& offset)
{
    if (sides < 3)
        return;
    Polygon2D::Path path;
    for (int i = 0; i < sides; ++i)
    {
        const float a = float(i) * 2.0f * 3.14159265f / float(sides);
        path.push_back(Vector2f(offset.x + scale.x * std::sin(a), offset.y + scale.y * std::cos(a)));
    }
    m_Points.SetPathCount(1);
    m_Points.SetPath(0, path);
    if (rebuild)
        RecreateFixtures(true, nullptr);
}

void PolygonCollider2D::PathsChanged() { RecreateFixtures(true, nullptr); }

void PolygonCollider2D::CreateShapes(const Rigidbody2D* ignore)
{
    if (!ShapeOwnerLive(*this) || m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() < 3)
        return;
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyMatrix(ignore, matrix);
    if (body == nullptr)
        return;
    std::vector<std::vector<Vector2f>> paths;
    for (int i = 0; i < m_Points.GetPathCount(); ++i)
    {
        const Polygon2D::Path& source = m_Points.GetPath(i);
        if (source.size() < 3)
            continue;
        std::vector<Vector2f> kept;
        bool rejected = false;
        for (const Vector2f& p : source)
        {
            const Vector2f local = p + m_Offset;
            const float x = matrix.Get(0, 0) * local.x + matrix.Get(0, 1) * local.y + matrix.Get(0, 3);
            const float y = matrix.Get(1, 0) * local.x + matrix.Get(1, 1) * local.y + matrix.Get(1, 3);
            const float z = matrix.Get(2, 0) * local.x + matrix.Get(2, 1) * local.y + matrix.Get(2, 3);
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || double(x) * x + double(y) * y + double(z) * z > 1e12)
            {
                rejected = true;
                break;
            }
            const Vector2f q(x, y);
            if (!kept.empty() && SquaredDistance(q, kept.back()) <= kPolygonWeld)
                continue;
            kept.push_back(q);
        }
        if (rejected)
            kept.clear();
        paths.push_back(std::move(kept));
    }
    std::vector<std::vector<Vector2f>> pieces;
    DecomposePolygonPaths(paths, pieces);
    if (pieces.empty())
        return;
    std::vector<b2PolygonShape> shapes(pieces.size());
    std::vector<b2Shape*> list;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        b2Vec2 vertices[b2_maxPolygonVertices];
        for (size_t k = 0; k < pieces[i].size(); ++k)
            vertices[k].Set(pieces[i][k].x, pieces[i][k].y);
        shapes[i].Set(vertices, int32(pieces[i].size()));
        shapes[i].m_radius = b2_polygonRadius;
        list.push_back(&shapes[i]);
    }
    b2FixtureDef def;
    CreateFixtures(matrix, def, *body, &list);
}

void PolygonCollider2D::InitializeClass() { RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points"); }

void RegisterColliderShape2DClasses()
{
    SetClassImplementation(ClassID_CircleCollider2D, &CircleCollider2D::ProduceInstance, int(sizeof(CircleCollider2D)));
    SetClassImplementation(ClassID_PolygonCollider2D, &PolygonCollider2D::ProduceInstance, int(sizeof(PolygonCollider2D)),
                           &PolygonCollider2D::InitializeClass);
    SetClassImplementation(ClassID_BoxCollider2D, &BoxCollider2D::ProduceInstance, int(sizeof(BoxCollider2D)));
    SetClassImplementation(ClassID_EdgeCollider2D, &EdgeCollider2D::ProduceInstance, int(sizeof(EdgeCollider2D)));
}
