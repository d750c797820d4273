#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Tests/Support/Transform/TransformTestSupport.h"

namespace
{
const float kRectEpsilon = 1e-4f;

void ExpectRect(const UI::RectTransform::Rect& r, float x, float y, float width, float height)
{
    EXPECT_NEAR(x, r.x, kRectEpsilon);
    EXPECT_NEAR(y, r.y, kRectEpsilon);
    EXPECT_NEAR(width, r.width, kRectEpsilon);
    EXPECT_NEAR(height, r.height, kRectEpsilon);
}

class RectTransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartTransformTestEngine();
        TransformMessageRecorder::Clear();
    }
    void TearDown() override
    {
        for (Transform* root : m_Roots)
            DestroyTransformHierarchy(*root);
        m_Roots.clear();
    }
    UI::RectTransform& Root(const char* name, bool recorder = false)
    {
        UI::RectTransform& t = MakeRectTransform(name, nullptr, recorder);
        m_Roots.push_back(&t);
        return t;
    }
    std::vector<Transform*> m_Roots;
};

class FakeRectTransformServices : public UI::RectTransformServices
{
public:
    void SendReapplyDrivenProperties(UI::RectTransform& rect) override { reapplied.push_back(&rect); }
    SpriteInfo GetSpriteInfo(Zorvo::GameObject&) override { return sprite; }
    std::vector<UI::RectTransform*> reapplied;
    SpriteInfo sprite;
};
}

TEST_F(RectTransformTest, DefaultChildUnderADefaultParent)
{
    UI::RectTransform& parent = Root("Parent");
    ExpectRect(parent.GetRect(), -50, -50, 100, 100);
    UI::RectTransform& child = MakeRectTransform("Child", &parent);
    ExpectRect(child.GetRect(), -50, -50, 100, 100);
    EXPECT_EQ(Vector3f(0, 0, 0), child.GetLocalPosition());
    // z is the rect transform's own
    child.SetLocalPosition(Vector3f(0, 0, 7));
    EXPECT_EQ(0, child.UpdateRect());
    EXPECT_EQ(Vector3f(0, 0, 7), child.GetLocalPosition());
}

TEST_F(RectTransformTest, StretchAnchorsFollowTheParentSize)
{
    UI::RectTransform& parent = Root("Parent");
    parent.SetSizeDelta(Vector2f(200, 100));
    UI::RectTransform& child = MakeRectTransform("Child", &parent);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetSizeDelta(Vector2f(0, 0));
    for (Vector2f pivot : {Vector2f(0, 0), Vector2f(0.5f, 0.5f), Vector2f(1, 0.25f)})
    {
        child.SetPivot(pivot);
        EXPECT_NEAR(200.0f, child.GetRect().width, kRectEpsilon);
        EXPECT_NEAR(100.0f, child.GetRect().height, kRectEpsilon);
        EXPECT_NEAR(-200.0f * pivot.x, child.GetRect().x, kRectEpsilon);
    }
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition)
{
    UI::RectTransform& parent = Root("Parent");
    UI::RectTransform& child = MakeRectTransform("Child", &parent, true);
    child.GetRect();
    TransformMessageRecorder::Clear();
    child.SetLocalPosition(child.GetLocalPosition() + Vector3f(10, 0, 0));
    EXPECT_NEAR(10.0f, child.GetAnchoredPosition().x, kRectEpsilon);
    EXPECT_NEAR(0.0f, child.GetAnchoredPosition().y, kRectEpsilon);
    EXPECT_NEAR(10.0f, child.GetLocalPosition().x, kRectEpsilon);
    // the rectangle kept its size and its offset from the pivot
    EXPECT_TRUE(TransformMessageRecorder::Of("OnRectTransformDimensionsChange").empty());
}

TEST_F(RectTransformTest, ChangesBelowTheToleranceAreIgnored)
{
    UI::RectTransform& t = Root("T", true);
    t.GetRect();
    TransformMessageRecorder::Clear();
    t.SetSizeDelta(Vector2f(100.00001f, 100));
    EXPECT_EQ(Vector2f(100, 100), t.GetSizeDelta());
    EXPECT_TRUE(TransformMessageRecorder::Messages().empty());

    t.SetSizeDelta(Vector2f(120, 100));
    ExpectRect(t.GetRect(), -60, -50, 120, 100);
    EXPECT_EQ(1u, TransformMessageRecorder::Of("OnRectTransformDimensionsChange", "T").size());
}

TEST_F(RectTransformTest, PropagationSkipsPlainTransformsAndReportsDeepestFirst)
{
    UI::RectTransform& root = Root("Root", true);
    UI::RectTransform& child = MakeRectTransform("Child", &root, true);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetSizeDelta(Vector2f(0, 0));
    Transform& plain = MakeTransform("Plain", &root, true);
    plain.SetLocalPosition(Vector3f(1, 2, 3));
    UI::RectTransform& fixedSize = MakeRectTransform("Fixed", &root, true);
    fixedSize.GetRect();
    TransformMessageRecorder::Clear();

    root.SetSizeDelta(Vector2f(300, 300));
    std::vector<RecordedMessage> dims = TransformMessageRecorder::Of("OnRectTransformDimensionsChange");
    ASSERT_EQ(2u, dims.size());
    EXPECT_EQ("Child", dims[0].gameObject);
    EXPECT_EQ("Root", dims[1].gameObject);
    EXPECT_EQ(Vector3f(1, 2, 3), plain.GetLocalPosition());
    ExpectRect(child.GetRect(), -150, -150, 300, 300);
}

TEST_F(RectTransformTest, ReparentingKeepsTheRectangleWithOption1)
{
    UI::RectTransform& small = Root("Small");
    UI::RectTransform& large = Root("Large");
    large.SetSizeDelta(Vector2f(400, 200));
    large.SetLocalPosition(Vector3f(30, 40, 0));
    UI::RectTransform& t = MakeRectTransform("T", &small);
    t.SetAnchorMin(Vector2f(0, 0));
    t.SetAnchorMax(Vector2f(1, 1));
    t.SetSizeDelta(Vector2f(-20, -20));
    ExpectRect(t.GetRect(), -40, -40, 80, 80);
    Vector3f world = t.GetPosition();

    ASSERT_TRUE(t.SetParent(&large, kTransformWorldPositionStays));
    EXPECT_NEAR(80.0f, t.GetRect().width, kRectEpsilon);
    EXPECT_NEAR(80.0f, t.GetRect().height, kRectEpsilon);
    EXPECT_NEAR(world.x, t.GetPosition().x, kRectEpsilon);
    EXPECT_NEAR(world.y, t.GetPosition().y, kRectEpsilon);

    // without keeping the placement the rectangle follows the anchors under the new parent
    ASSERT_TRUE(t.SetParent(&small, kTransformLocalPositionStays));
    t.SetSizeDelta(Vector2f(0, 0));
    t.SetAnchoredPosition(Vector2f(0, 0));
    ASSERT_TRUE(t.SetParent(&large, kTransformLocalPositionStays));
    ExpectRect(t.GetRect(), -200, -100, 400, 200);
}

TEST_F(RectTransformTest, DrivenPropertiesNeedTheScriptManager)
{
    FakeRectTransformServices services;
    UI::SetRectTransformServices(&services);
    UI::RectTransform& t = Root("T");
    t.PostLoad(kPostLoadLoadedFromFile);
    EXPECT_TRUE(services.reapplied.empty());

    SetManagerInSlot(kMonoManager, &t); // any object stands for the script manager here
    t.PostLoad(kPostLoadLoadedFromFile);
    t.GetGameObject().SetActive(false);
    SetManagerInSlot(kMonoManager, nullptr);
    UI::SetRectTransformServices(nullptr);
    ASSERT_EQ(2u, services.reapplied.size());
    EXPECT_EQ(&t, services.reapplied[0]);
    EXPECT_EQ(nullptr, t.GetDriver());
}

TEST_F(RectTransformTest, ResetFromContextTakesTheSpriteSize)
{
    FakeRectTransformServices services;
    UI::SetRectTransformServices(&services);
    UI::RectTransform& t = Root("T");

    t.ResetFromContext();
    EXPECT_EQ(Vector2f(100, 100), t.GetSizeDelta());

    services.sprite.hasSpriteRenderer = true;
    t.ResetFromContext();
    EXPECT_EQ(Vector2f(1, 1), t.GetSizeDelta());

    services.sprite.hasSprite = true;
    services.sprite.rectWidth = 64;
    services.sprite.rectHeight = 32;
    services.sprite.pixelsToUnits = 32;
    services.sprite.boundsCentre = Vector2f(0.5f, 0);
    services.sprite.boundsExtent = Vector2f(1, 0.5f);
    t.ResetFromContext();
    UI::SetRectTransformServices(nullptr);
    EXPECT_EQ(Vector2f(2, 1), t.GetSizeDelta());
    EXPECT_NEAR(0.25f, t.GetPivot().x, kRectEpsilon);
    EXPECT_NEAR(0.5f, t.GetPivot().y, kRectEpsilon);
}
