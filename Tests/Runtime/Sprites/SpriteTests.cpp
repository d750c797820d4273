#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Sprites/Polygon2D.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/Textures/SquareTexture.h"

namespace
{
::testing::Environment* const gSpriteEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterTextureClasses};
        startup.lastStage = kEngineStartClasses;
    });

class SpriteTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Object* object : objects)
            DeleteObject(object);
    }
    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(object);
        return object;
    }
    // A 16 x 16 texture, transparent but for an opaque square (4..11, 4..11).
    Texture2D* SquareTexture()
    {
        Texture2D* texture = Make<Texture2D>();
        PaintOpaqueSquare(*texture);
        return texture;
    }
    // A sprite over the whole texture with one quad of 16 x 16 pixels at 100 pixels per unit.
    Sprite* QuadSprite(Texture2D* texture, uint32_t settings)
    {
        Sprite* sprite = Make<Sprite>();
        sprite->SetRect(Rectf(0, 0, 16, 16));
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = texture;
        rd.textureRect = Rectf(0, 0, 16, 16);
        rd.settingsRaw = settings;
        rd.uvTransform = Vector4f(100, 8, 100, 8);
        for (auto [x, y] : {std::pair{-0.08f, -0.08f}, {0.08f, -0.08f}, {0.08f, 0.08f}, {-0.08f, 0.08f}})
        {
            SpriteVertex v;
            v.pos = Vector3f(x, y, 0);
            rd.vertices.push_back(v);
        }
        rd.indices = {0, 1, 2, 0, 2, 3};
        return sprite;
    }

    std::vector<Object*> objects;
};
}

TEST_F(SpriteTest, TextureCoordinatesFollowThePackingRotation)
{
    Texture2D* texture = SquareTexture();
    const struct
    {
        uint32_t rotation;
        float u0, v0, u1, v1; // vertex 1 (right, bottom) and vertex 3 (left, top)
    } cases[] = {
        {0, 1.0f, 0.0f, 0.0f, 1.0f},
        {1, 0.0f, 0.0f, 1.0f, 1.0f},
        {2, 1.0f, 1.0f, 0.0f, 0.0f},
        {3, 0.0f, 1.0f, 1.0f, 0.0f},
        {4, 0.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        Sprite* sprite = QuadSprite(texture, kSpritePacked | (c.rotation << kSpritePackingRotationShift));
        sprite->PostLoad(kPostLoadCreated);
        const SpriteRenderData& rd = sprite->GetRenderData();
        EXPECT_FALSE(rd.dirty);
        EXPECT_NEAR(rd.vertices[1].uv.x, c.u0, 1e-5f) << c.rotation;
        EXPECT_NEAR(rd.vertices[1].uv.y, c.v0, 1e-5f) << c.rotation;
        EXPECT_NEAR(rd.vertices[3].uv.x, c.u1, 1e-5f) << c.rotation;
        EXPECT_NEAR(rd.vertices[3].uv.y, c.v1, 1e-5f) << c.rotation;
    }
    Sprite* orphan = QuadSprite(nullptr, 0);
    orphan->PostLoad(kPostLoadCreated);
    EXPECT_TRUE(orphan->GetRenderData().dirty) << "without a texture the coordinates stay dirty";
    EXPECT_EQ(orphan->GetOuterUV(), Vector4f(0, 0, 1, 1));
}

TEST_F(SpriteTest, GeometricQueries)
{
    Texture2D* texture = SquareTexture();
    Sprite* sprite = QuadSprite(texture, kSpritePacked);
    EXPECT_TRUE(sprite->GetRenderData().IsPackedTight());
    EXPECT_EQ(sprite->GetPadding(), Vector4f(0, 0, 0, 0));
    sprite->GetRenderData().textureRect = Rectf(4, 4, 8, 8);
    sprite->GetRenderData().textureRectOffset = Vector2f(4, 4);
    sprite->SetBorder(Vector4f(5, 6, 5, 6));
    EXPECT_EQ(sprite->GetPadding(), Vector4f(4, 4, 4, 4));
    EXPECT_EQ(sprite->GetOuterUV(), Vector4f(0.25f, 0.25f, 0.75f, 0.75f));
    EXPECT_EQ(sprite->GetInnerUV(), Vector4f(5.0f / 16, 6.0f / 16, 11.0f / 16, 10.0f / 16));
    EXPECT_EQ(sprite->GetMinSize(), Vector2f(10, 12));
    Vector3f center, extents;
    sprite->SetRect(Rectf(0, 0, -16, 16));
    sprite->GetBounds(1, 2, center, extents);
    EXPECT_FLOAT_EQ(extents.x, 0.08f) << "a negative width still gives a positive extent";
    EXPECT_FLOAT_EQ(center.y, 2.0f);
    EXPECT_EQ(sprite->GetVertexChannels(0xFF), 0x8Fu);
}

TEST_F(SpriteTest, OutlinesComeFromTheTexturesAlpha)
{
    Texture2D* texture = SquareTexture();
    Sprite* sprite = QuadSprite(texture, 0);
    std::vector<std::vector<Vector2f>> zero, one, far;
    sprite->GenerateOutlinePaths(200, true, 0, 0.25f, zero);
    sprite->GenerateOutlinePaths(200, true, 1, 0.25f, one);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero, one) << "extrude 0 is extrude 1";
    for (const Vector2f& p : zero[0])
    {
        EXPECT_LE(std::abs(p.x), 0.06f);
        EXPECT_LE(std::abs(p.y), 0.06f);
    }

    sprite->SetRect(Rectf(0, 0, 16.5f, 16));
    sprite->GenerateOutlinePaths(200, true, 0, 0.25f, far);
    EXPECT_EQ(far.size(), 1u) << "one pixel past the edge is accepted and clamped";

    LogCapture capture;
    sprite->SetRect(Rectf(-1, 0, 8, 8));
    sprite->GenerateOutlinePaths(200, true, 0, 0.25f, far);
    EXPECT_TRUE(far.empty());
    EXPECT_EQ(capture.Size(), 0u);

    // Uploaded and made non-readable: the pixels live only on the device.
    NullGfxDevice device;
    SetGfxDevice(&device);
    texture->Apply(false, true);
    SetGfxDevice(nullptr);
    sprite->SetRect(Rectf(0, 0, 16, 16));
    sprite->GenerateOutlinePaths(200, true, 0, 0.25f, far);
    EXPECT_TRUE(far.empty());
    EXPECT_TRUE(capture.Contains("Sprite outline generation failed - could not read texture pixel data. Did you forget "
                                 "to make the texture readable?"));
}

TEST_F(SpriteTest, SerializedFormStoresPositionsOnlyAndListenersLetGo)
{
    Texture2D* texture = SquareTexture();
    Sprite* sprite = QuadSprite(texture, 2);
    sprite->SetName("hero");
    const dynamic_array<uint8_t> bytes = WriteFields(*sprite);
    Sprite* copy = Make<Sprite>();
    ReadFields(*copy, bytes);
    EXPECT_EQ(copy->GetRenderData().vertices.size(), 4u);
    EXPECT_EQ(copy->GetRenderData().vertices[2].pos.x, 0.08f);
    EXPECT_EQ(copy->GetRenderData().indices.size(), 6u);
    EXPECT_EQ(copy->GetRenderData().texture.GetInstanceID(), texture->GetInstanceID());
    EXPECT_EQ(copy->GetRenderData().uvTransform, Vector4f(100, 8, 100, 8));
    // Texture coordinates are not stored: the copy writes the same bytes.
    const dynamic_array<uint8_t> again = WriteFields(*copy);
    EXPECT_TRUE(again.size() == bytes.size() && std::equal(again.begin(), again.end(), bytes.begin()));

    struct Counting : SpriteListener
    {
        int calls = 0;
        void OnSpriteDestroyed() override { ++calls; }
    } listener;
    copy->AddListener(listener);
    copy->SetPendingFence(3);
    objects.pop_back();
    DeleteObject(copy);
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(SpriteTest, PolygonPathListStartsSquareAndTakesSpriteOutlines)
{
    LogCapture capture;
    Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0), (Polygon2D::Path{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));

    const Polygon2D::Path triangle = {{0, 0}, {1, 0}, {0, 1}};
    polygon.SetPath(1, triangle);
    EXPECT_TRUE(capture.Contains("Failed setting path. Index is out of bounds."));
    polygon.SetPath(-1, triangle);
    EXPECT_EQ(capture.Size(), 2u);
    EXPECT_EQ(polygon.GetPathCount(), 1);
    polygon.SetPathCount(0);
    polygon.SetPath(0, triangle);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0), triangle);
    polygon.SetPath(0, polygon.GetPath(0)); // its own path: unchanged
    EXPECT_EQ(polygon.GetPath(0), triangle);
    polygon.SetPathCount(3);
    EXPECT_TRUE(polygon.GetPath(2).empty());
    polygon.Reset();
    EXPECT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0).size(), 4u);

    Sprite* sprite = QuadSprite(SquareTexture(), 0);
    std::vector<std::vector<Vector2f>> outline;
    sprite->GenerateOutlinePaths(200, true, 0, 0.25f, outline);
    ASSERT_EQ(outline.size(), 1u);
    polygon.GenerateFromSprite(*sprite, Vector2f(0, 0), 200, 1, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0), outline[0]);
    polygon.GenerateFromSprite(*sprite, Vector2f(2, -1), 200, 1, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    ASSERT_EQ(polygon.GetPath(0).size(), outline[0].size());
    for (size_t i = 0; i < outline[0].size(); ++i)
    {
        EXPECT_FLOAT_EQ(polygon.GetPath(0)[i].x, outline[0][i].x + 2);
        EXPECT_FLOAT_EQ(polygon.GetPath(0)[i].y, outline[0][i].y - 1);
    }
}
