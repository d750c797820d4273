// The 2D collider shapes: which point sets make a polygon, how paths are cut into convex pieces, and
// the shapes each collider gives its fixtures under its Transform.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Fuzz/StoredObjectRead.h"
#include "Tests/Support/Physics2D/Physics2DTestSupport.h"
#include "Tests/Support/Textures/SquareTexture.h"

namespace Physics2DShapeTesting
{
float Area(const std::vector<Vector2f>& p)
{
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += p[i].x * p[(i + 1) % p.size()].y - p[i].y * p[(i + 1) % p.size()].x;
    return 0.5f * a;
}

bool Convex(const std::vector<Vector2f>& p)
{
    for (size_t i = 0; i < p.size(); ++i)
    {
        const Vector2f& a = p[i];
        const Vector2f& b = p[(i + 1) % p.size()];
        const Vector2f& c = p[(i + 2) % p.size()];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-6f)
            return false;
    }
    return true;
}

float TotalArea(const std::vector<std::vector<Vector2f>>& pieces)
{
    float total = 0;
    for (const auto& piece : pieces)
        total += std::fabs(Area(piece));
    return total;
}

std::vector<Vector2f> Square(float half, float cx = 0, float cy = 0)
{
    return {Vector2f(cx - half, cy - half), Vector2f(cx + half, cy - half), Vector2f(cx + half, cy + half), Vector2f(cx - half, cy + half)};
}
} // namespace Physics2DShapeTesting
using namespace Physics2DShapeTesting;

TEST(Physics2DShapes, ValidPolygonShapes)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"triangle", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}, true},
        {"two points", {Vector2f(0, 0), Vector2f(1, 0)}, false},
        {"nine points", std::vector<Vector2f>(9, Vector2f(0, 0)), false},
        {"collinear", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0)}, false},
        {"welds to two", {Vector2f(0, 0), Vector2f(0.001f, 0), Vector2f(1, 1)}, false},
        {"tiny area", {Vector2f(0, 0), Vector2f(1e-4f, 0), Vector2f(0, 1e-3f)}, false},
        {"concave points hull to a square", {Vector2f(0, 0), Vector2f(2, 0), Vector2f(1, 0.5f), Vector2f(2, 2), Vector2f(0, 2)}, true},
        {"clockwise square", {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)}, true},
        {"not finite", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, std::nanf(""))}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPolygonShape(c.points.data(), int(c.points.size())), c.valid) << c.name;
}

TEST(Physics2DShapes, DecompositionGivesConvexPiecesOfTheSameArea)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<Vector2f>> paths;
        float area;
        size_t minPieces;
    };
    std::vector<Vector2f> nonagon;
    for (int i = 0; i < 9; ++i)
        nonagon.push_back(Vector2f(2 * std::sin(i * 6.2831853f / 9), 2 * std::cos(i * 6.2831853f / 9)));
    const std::vector<Case> cases = {
        {"square", {Square(1)}, 4.0f, 1},
        {"L", {{Vector2f(0, 0), Vector2f(3, 0), Vector2f(3, 1), Vector2f(1, 1), Vector2f(1, 3), Vector2f(0, 3)}}, 5.0f, 2},
        {"ring by the odd rule", {Square(2), Square(1)}, 12.0f, 4},
        {"nine points in convex position", {nonagon}, std::fabs(Area(nonagon)), 2},
    };
    for (const Case& c : cases)
    {
        std::vector<std::vector<Vector2f>> pieces;
        DecomposePolygonPaths(c.paths, pieces);
        EXPECT_GE(pieces.size(), c.minPieces) << c.name;
        EXPECT_NEAR(TotalArea(pieces), c.area, 1e-4f) << c.name;
        for (const auto& piece : pieces)
        {
            EXPECT_LE(piece.size(), 8u) << c.name;
            EXPECT_TRUE(Convex(piece)) << c.name;
            EXPECT_TRUE(IsValidPolygonShape(piece.data(), int(piece.size()))) << c.name;
        }
    }
}

TEST(Physics2DShapes, CollidersBuildTheirShapesUnderTheirTransforms)
{
    // A circle takes the larger lossy scale.
    Zorvo::GameObject& circle = Make2DObject("Circle", {}, Vector3f(0, 0, 0));
    TransformOf2D(circle).SetLocalScale(Vector3f(2, -3, 1));
    AddComponent(circle, ClassID_CircleCollider2D);
    const auto& circleFixtures = Component2D<CircleCollider2D>(circle).GetFixtures();
    ASSERT_EQ(circleFixtures.size(), 1u);
    EXPECT_FLOAT_EQ(circleFixtures[0]->GetShape()->m_radius, 1.5f);

    // A box under a zero scale collapses: no fixture.
    Zorvo::GameObject& flat = Make2DObject("Flat", {}, Vector3f(0, 0, 0));
    TransformOf2D(flat).SetLocalScale(Vector3f(0, 1, 1));
    AddComponent(flat, ClassID_BoxCollider2D);
    EXPECT_TRUE(Component2D<BoxCollider2D>(flat).GetFixtures().empty());

    // An edge drops points within the weld distance of the last kept one.
    Zorvo::GameObject& edge = Make2DObject("Edge", {ClassID_EdgeCollider2D}, Vector3f(0, 0, 0));
    EdgeCollider2D& edgeCollider = Component2D<EdgeCollider2D>(edge);
    const Vector2f strip[] = {Vector2f(0, 0), Vector2f(0.001f, 0), Vector2f(1, 0)};
    ASSERT_TRUE(edgeCollider.SetPoints(strip, 3));
    ASSERT_EQ(edgeCollider.GetFixtures().size(), 1u);
    EXPECT_EQ(static_cast<b2ChainShape*>(edgeCollider.GetFixtures()[0]->GetShape())->m_count, 2);
    const Vector2f close[] = {Vector2f(0, 0), Vector2f(0.005f, 0), Vector2f(0.002f, 0.003f)};
    ASSERT_TRUE(edgeCollider.SetPoints(close, 3));
    EXPECT_TRUE(edgeCollider.GetFixtures().empty());
    EXPECT_FALSE(edgeCollider.SetPoints(close, 1));

    // A polygon path sent beyond 1e6 from the body origin is lost whole; the other paths stay.
    Zorvo::GameObject& polygon = Make2DObject("Polygon", {ClassID_PolygonCollider2D}, Vector3f(0, 0, 0));
    PolygonCollider2D& polygonCollider = Component2D<PolygonCollider2D>(polygon);
    EXPECT_EQ(polygonCollider.GetFixtures().size(), 1u) << "the default pentagon";
    polygonCollider.GetPolygon().SetPathCount(2);
    polygonCollider.GetPolygon().SetPath(0, Square(1, 5, 0));
    polygonCollider.GetPolygon().SetPath(1, Square(1, 2e6f, 0));
    polygonCollider.PathsChanged();
    ASSERT_EQ(polygonCollider.GetFixtures().size(), 1u);
    EXPECT_NEAR(polygonCollider.GetFixtures()[0]->GetAABB(0).GetCenter().x, 5.0f, 1e-3f);

    for (Zorvo::GameObject* go : {&circle, &flat, &edge, &polygon})
        Destroy2DObject(*go);
}

TEST(Physics2DShapes, ShapesBeyondTheBodysReachAreLeftOut)
{
    // Sizes are held to 1e6; a shape with a point farther than 1e6 from its body gets no fixture.
    Zorvo::GameObject& big = Make2DObject("Big", {ClassID_BoxCollider2D}, Vector3f(0, 0, 0));
    BoxCollider2D& bigBox = Component2D<BoxCollider2D>(big);
    bigBox.SetSize(Vector2f(3e6f, 2));
    EXPECT_EQ(bigBox.GetSize(), Vector2f(1e6f, 2));
    EXPECT_EQ(bigBox.GetFixtures().size(), 1u);

    struct Case
    {
        const char* name;
        int classID;
        Vector2f offset;
        size_t fixtures;
    };
    const Case cases[] = {
        {"box near", ClassID_BoxCollider2D, Vector2f(5e5f, 0), 1},
        {"box far", ClassID_BoxCollider2D, Vector2f(2e6f, 0), 0},
        {"circle near", ClassID_CircleCollider2D, Vector2f(0, -5e5f), 1},
        {"circle far", ClassID_CircleCollider2D, Vector2f(0, -2e6f), 0},
        {"edge near", ClassID_EdgeCollider2D, Vector2f(7e5f, 7e5f), 1},
        {"edge far", ClassID_EdgeCollider2D, Vector2f(0, 2e6f), 0},
    };
    for (const Case& c : cases)
    {
        Zorvo::GameObject& go = Make2DObject(c.name, {c.classID}, Vector3f(0, 0, 0));
        Collider2D& collider = *static_cast<Collider2D*>(go.GetComponentExactClassID(c.classID));
        collider.SetOffset(c.offset);
        EXPECT_EQ(collider.GetFixtures().size(), c.fixtures) << c.name;
        Destroy2DObject(go);
    }
    Destroy2DObject(big);
}

TEST(Physics2DShapes, AStoredBoxOfHugeSizeAndOffsetFallsWithoutAShape)
{
    // A stored box read as loading reads it: size 6.7e28 x 3831 at offset (3.8e22, 0). Its corners
    // once reached the world and stopped the impact solver in the first step of its body.
    const uint8_t stored[] = {0x6c, 0x61, 0x79, 0x65, 0x72, 0x8b, 0x43, 0x6f, 0x6c, 0x6c, 0x69, 0xa1, 0xa1, 0xa1, 0xa1, 0xa1,
                              0xa1, 0xa1, 0xa1, 0x64, 0x65, 0x72, 0x31, 0x44, 0xf2, 0xff, 0xff, 0xff, 0x00, 0x93, 0xff, 0x15,
                              0xf5, 0x00, 0x00, 0x65, 0x28, 0x00, 0xff, 0x17, 0x25, 0x0c, 0x5a, 0x6f, 0x72, 0x76, 0x6f, 0x45};
    Zorvo::GameObject& floor = Make2DObject("Floor", {ClassID_BoxCollider2D}, Vector3f(0, -0.5f, 0));
    Component2D<BoxCollider2D>(floor).SetSize(Vector2f(20, 1));
    Zorvo::GameObject& go = Make2DObject("Stored", {}, Vector3f(0, 2, 0));
    BoxCollider2D& box = *static_cast<BoxCollider2D*>(AddComponent(go, ClassID_BoxCollider2D));
    ASSERT_EQ(ReadStoredObjectFields(box, false, stored, sizeof(stored)), sizeof(stored));
    box.SetGameObjectInternal(&go); // the stored reference to its game object is not one here
    box.CheckConsistency();
    box.PostLoad(kPostLoadLoadedFromFile);
    EXPECT_EQ(box.GetSize().x, 1e6f);
    AddComponent(go, ClassID_Rigidbody2D);
    EXPECT_TRUE(box.GetFixtures().empty());
    StepPhysics2D(60);
    const Vector3f p = TransformOf2D(go).GetPosition();
    EXPECT_TRUE(std::isfinite(p.y) && p.y < 2.0f) << p.y;
    Destroy2DObject(go);
    Destroy2DObject(floor);
}

TEST(Physics2DShapes, ABoxMeetsAnEdgeFromEitherSide)
{
    Zorvo::GameObject& edge = Make2DObject("Edge", {ClassID_EdgeCollider2D}, Vector3f(0, 0, 0));
    const Vector2f line[] = {Vector2f(-5, 0), Vector2f(5, 0)};
    Component2D<EdgeCollider2D>(edge).SetPoints(line, 2);
    for (float side : {1.0f, -1.0f})
    {
        Zorvo::GameObject& box = Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 2 * side, 0));
        Rigidbody2D& body = Component2D<Rigidbody2D>(box);
        body.SetGravityScale(0);
        body.SetVelocity(Vector2f(0, -3 * side));
        StepPhysics2D(60);
        EXPECT_NEAR(body.GetPosition().y, 0.5f * side, 0.05f) << side;
        Destroy2DObject(box);
    }
    Destroy2DObject(edge);
}

// The sprite lookup of the renderers, stood in for: the sprite of one GameObject.
Zorvo::GameObject* gSpriteOwner = nullptr;
Sprite* gOwnedSprite = nullptr;
Sprite* OwnedSprite(Zorvo::GameObject& go) { return &go == gSpriteOwner ? gOwnedSprite : nullptr; }

TEST(Physics2DShapes, APolygonResetOnASpritesGameObjectTakesTheSpritesOutline)
{
    StartPhysics2DTestEngine();
    // 16 x 16 pixels at 100 per unit, opaque only in the square 4..11: an outline within 0.04 of the centre.
    Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    PaintOpaqueSquare(*texture);
    Sprite* sprite = static_cast<Sprite*>(ProduceObject(ClassID_Sprite, 0, kMemBaseObject, kCreateObjectDefault));
    sprite->SetRect(Rectf(0, 0, 16, 16));
    sprite->GetRenderData().texture = texture;
    sprite->GetRenderData().textureRect = Rectf(0, 0, 16, 16);

    Zorvo::GameObject& go = Make2DObject("Sprite", {}, Vector3f(0, 0, 0));
    const GameObjectSpriteLookup saved = GetGameObjectSpriteLookup();
    SetGameObjectSpriteLookup(&OwnedSprite);
    gSpriteOwner = &go;
    gOwnedSprite = sprite;
    AddComponent(go, ClassID_PolygonCollider2D);
    PolygonCollider2D& polygon = Component2D<PolygonCollider2D>(go);
    ASSERT_EQ(polygon.GetPolygon().GetPathCount(), 1);
    std::vector<std::vector<Vector2f>> outline;
    sprite->GenerateOutlinePaths(200, true, 0, 0.25f, outline);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(polygon.GetPolygon().GetPath(0), outline[0]);
    for (const Vector2f& p : polygon.GetPolygon().GetPath(0))
        EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), 0.06f);

    // A sprite without opaque pixels gives no outline: the pentagon of radius 1 stands.
    const std::vector<ColorRGBA32> clear(256, ColorRGBA32(0, 0, 0, 0));
    texture->SetPixels32(0, clear.data(), 256);
    polygon.ResetFromContext();
    ASSERT_EQ(polygon.GetPolygon().GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPolygon().GetPath(0).size(), 5u);

    SetGameObjectSpriteLookup(saved);
    gSpriteOwner = nullptr;
    gOwnedSprite = nullptr;
    Destroy2DObject(go);
    DeleteObject(sprite);
    DeleteObject(texture);
}

TEST(Physics2DShapes, ResettingFromAGameObjectWithoutRendererKeepsOrDefaultsTheGeometry)
{
    Zorvo::GameObject& go = Make2DObject("Plain", {ClassID_BoxCollider2D, ClassID_PolygonCollider2D}, Vector3f(0, 0, 0));
    BoxCollider2D& box = Component2D<BoxCollider2D>(go);
    box.SetSize(Vector2f(3, 4));
    box.ResetFromContext();
    EXPECT_EQ(box.GetSize(), Vector2f(3, 4)) << "no renderer: unchanged";
    PolygonCollider2D& polygon = Component2D<PolygonCollider2D>(go);
    polygon.GetPolygon().SetPathCount(2);
    polygon.ResetFromContext();
    ASSERT_EQ(polygon.GetPolygon().GetPathCount(), 1);
    ASSERT_EQ(polygon.GetPolygon().GetPath(0).size(), 5u);
    EXPECT_NEAR(polygon.GetPolygon().GetPath(0)[0].y, 1.0f, 1e-6f) << "the pentagon of radius 1, first point on top";
    Destroy2DObject(go);
}
