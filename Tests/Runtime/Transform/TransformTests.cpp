#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectModelSupport.h"
#include "Tests/Support/Transform/TransformTestSupport.h"

namespace
{
const float kEpsilon = 1e-4f;

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float epsilon = kEpsilon)
{
    EXPECT_NEAR(expected.x, actual.x, epsilon);
    EXPECT_NEAR(expected.y, actual.y, epsilon);
    EXPECT_NEAR(expected.z, actual.z, epsilon);
}

void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual)
{
    // q and -q are the same rotation
    float d = std::fabs(Dot(expected, actual));
    EXPECT_NEAR(1.0f, d, kEpsilon);
}

Quaternionf AngleAxis(float degrees, const Vector3f& axis)
{
    return AxisAngleToQuaternion(axis, degrees * 0.017453294f);
}

class TransformTest : public TransformRootsTest
{
};
}

TEST(TransformScaleType, ClassifiesScales)
{
    struct Case
    {
        Vector3f scale;
        int type;
    } cases[] = {
        {Vector3f(1, 1, 1), 0},
        {Vector3f(1, 1, 1.00005f), 0},
        {Vector3f(2, 2, 2), 1},
        {Vector3f(-1, -1, -1), 6},
        {Vector3f(1, 2, 3), 2},
        {Vector3f(-1, 1, 1), 6},
        {Vector3f(-1, -1, 1), 2},
        {Vector3f(0, 0, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, Transform::ClassifyScale(c.scale)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST_F(TransformTest, TwoMirroringsCancelInTheWorldType)
{
    Transform& parent = Root("Parent");
    Transform& child = MakeTransform("Child", &parent);
    parent.SetLocalScale(Vector3f(-1, 1, 1));
    child.SetLocalScale(Vector3f(1, -1, 1));
    Matrix4x4f m;
    int type = child.GetWorldMatrix(m);
    EXPECT_EQ(0, type & kTransformTypeOddNegativeScale);
    EXPECT_NE(0, type & kTransformTypeNonUniformScale);
    EXPECT_EQ(0, type & kTransformTypeUniformScale);

    Vector3f p;
    Quaternionf q;
    EXPECT_EQ(type, child.GetPositionRotationAndType(p, q));
    Matrix4x4f pm;
    EXPECT_EQ(kTransformTypeNonUniformScale | kTransformTypeOddNegativeScale, parent.GetWorldMatrix(pm));
}

TEST_F(TransformTest, LongChainMatrixIsTheProductAndCachesTheLowestLevels)
{
    const int kDepth = 40;
    std::vector<Transform*> chain;
    chain.push_back(&Root("T0"));
    for (int i = 1; i < kDepth; ++i)
        chain.push_back(&MakeTransform("T", chain.back()));
    for (int i = 0; i < kDepth; ++i)
    {
        chain[i]->SetLocalPosition(Vector3f(float(i % 3), 1.0f, 0.5f));
        chain[i]->SetLocalRotation(AngleAxis(float(7 * i), Vector3f(0, 1, 0)));
        chain[i]->SetLocalScale(i % 5 == 0 ? Vector3f(1.01f, 1.0f, 0.99f) : Vector3f(1, 1, 1));
    }
    for (Transform* t : chain)
        EXPECT_FALSE(t->IsWorldMatrixCached());

    Matrix4x4f expected;
    expected.SetIdentity();
    for (int i = 0; i < kDepth; ++i)
    {
        Matrix4x4f local, product;
        chain[i]->GetLocalMatrix(local);
        MultiplyMatricesAffine(expected, local, product);
        expected = product;
    }
    Matrix4x4f world;
    chain.back()->GetWorldMatrix(world);
    EXPECT_TRUE(CompareApproximately(expected, world, 1e-3f));
    ExpectNear(chain.back()->GetPosition(), world.GetPosition(), 1e-3f);

    // the transform and 30 ancestors on the stack, the 32nd from the bottom through the fallback
    for (int i = 0; i < kDepth; ++i)
        EXPECT_EQ(i >= kDepth - 32, chain[i]->IsWorldMatrixCached()) << i;
}

TEST_F(TransformTest, ChangingATransformInvalidatesOnlyItsSubtree)
{
    Transform& root = Root("Root");
    Transform& a = MakeTransform("A", &root);
    Transform& b = MakeTransform("B", &root);
    Transform& a1 = MakeTransform("A1", &a);
    Matrix4x4f m;
    a1.GetWorldMatrix(m);
    b.GetWorldMatrix(m);
    a.SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_TRUE(root.IsWorldMatrixCached());
    EXPECT_TRUE(b.IsWorldMatrixCached());
    EXPECT_FALSE(a.IsWorldMatrixCached());
    EXPECT_FALSE(a1.IsWorldMatrixCached());
    a1.GetWorldMatrix(m);
    ExpectNear(Vector3f(1, 2, 3), m.GetPosition());
}

TEST_F(TransformTest, WorldSettersRoundTripUnderARotatedScaledParent)
{
    Transform& parent = Root("Parent");
    parent.SetLocalPosition(Vector3f(10, -2, 3));
    parent.SetLocalRotation(AngleAxis(90, Vector3f(0, 0, 1)));
    parent.SetLocalScale(Vector3f(2, 2, 2));
    Transform& child = MakeTransform("Child", &parent);

    child.SetPosition(Vector3f(1, 2, 3));
    ExpectNear(Vector3f(1, 2, 3), child.GetPosition());
    ExpectNear(child.TransformPoint(Vector3f(0, 0, 0)), child.GetPosition());
    Quaternionf q = AngleAxis(30, Vector3f(1, 0, 0));
    child.SetRotation(q);
    ExpectSameRotation(q, child.GetRotation());

    Vector3f p(0.5f, -1, 4);
    ExpectNear(p, child.InverseTransformPoint(child.TransformPoint(p)));
    ExpectNear(child.GetLocalToWorldMatrix().MultiplyPoint3(p), child.TransformPoint(p));
    ExpectNear(child.GetWorldToLocalMatrix().MultiplyPoint3(child.TransformPoint(p)), p);
    ExpectNear(Vector3f(2, 2, 2), child.GetLossyScale());

    Vector3f d(0, 1, 0);
    ExpectNear(d, child.InverseTransformDirection(child.TransformDirection(d)));

    child.SetPositionAndRotation(Vector3f(-4, 0, 1), AngleAxis(45, Vector3f(0, 1, 0)));
    ExpectNear(Vector3f(-4, 0, 1), child.GetPosition());
    ExpectSameRotation(AngleAxis(45, Vector3f(0, 1, 0)), child.GetRotation());

    child.AlignLocalPointTo(Vector3f(5, 5, 5), Vector3f(1, 0, 0));
    ExpectNear(Vector3f(5, 5, 5), child.TransformPoint(Vector3f(1, 0, 0)));
}

TEST_F(TransformTest, WorldScaleMatrixIsIdentityWithoutScale)
{
    Transform& t = Root("T");
    t.SetLocalPosition(Vector3f(3, 4, 5));
    t.SetLocalRotation(AngleAxis(20, Vector3f(0, 1, 0)));
    Matrix4x4f m;
    EXPECT_EQ(0, t.GetWorldScaleMatrix(m));
    EXPECT_TRUE(m.IsIdentity());
    t.SetLocalScale(Vector3f(2, 3, 4));
    EXPECT_EQ(kTransformTypeNonUniformScale, t.GetWorldScaleMatrix(m));
    EXPECT_NEAR(2.0f, m[0], kEpsilon);
    EXPECT_NEAR(3.0f, m[5], kEpsilon);
    EXPECT_NEAR(4.0f, m[10], kEpsilon);
    EXPECT_EQ(0.0f, m[12]);
}

TEST_F(TransformTest, InverseTransformPointOfAZeroScaleGivesZero)
{
    Transform& t = Root("T");
    t.SetLocalScale(Vector3f(0, 1, 1));
    Vector3f p = t.InverseTransformPoint(Vector3f(5, 6, 7));
    EXPECT_EQ(0.0f, p.x);
    EXPECT_NEAR(6.0f, p.y, kEpsilon);
}

TEST_F(TransformTest, RotationSettersNormaliseOrNot)
{
    Transform& t = Root("T");
    t.SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), t.GetLocalRotation());
    t.SetLocalRotationRaw(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), t.GetLocalRotation());
    t.SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), t.GetLocalRotation());

    t.SetLocalEulerAngles(Vector3f(0, 90, 0));
    ExpectNear(Vector3f(0, 90, 0), t.GetLocalEulerAngles(), 1e-3f);
}

TEST_F(TransformTest, SameValueSendsOneNotification)
{
    Transform& t = Root("T", true);
    ASSERT_TRUE(t.GetSendTransformChanged());
    TransformMessageRecorder::Clear();
    t.SetLocalPosition(Vector3f(1, 2, 3));
    t.SetLocalPosition(Vector3f(1, 2, 3));
    std::vector<RecordedMessage> changed = TransformMessageRecorder::Of("OnTransformChanged");
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(kTransformPositionChanged, changed[0].mask);

    TransformMessageRecorder::Clear();
    t.SetLocalScale(Vector3f(2, 2, 2));
    t.SetLocalScale(Vector3f(2, 2, 2));
    changed = TransformMessageRecorder::Of("OnTransformChanged");
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(kTransformTRSChanged, changed[0].mask);

    TransformMessageRecorder::Clear();
    t.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
    EXPECT_TRUE(TransformMessageRecorder::Messages().empty());
    t.SetLocalTRS(Vector3f(1, 2, 4), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
    changed = TransformMessageRecorder::Of("OnTransformChanged");
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(kTransformPositionRotationChanged, changed[0].mask);
}

TEST_F(TransformTest, ChangesReachDescendantsWithTheAncestorBit)
{
    Transform& root = Root("Root", true);
    Transform& child = MakeTransform("Child", &root, true);
    MakeTransform("Grandchild", &child, true);
    TransformMessageRecorder::Clear();
    root.SetLocalRotation(AngleAxis(10, Vector3f(1, 0, 0)));
    std::vector<RecordedMessage> changed = TransformMessageRecorder::Of("OnTransformChanged");
    ASSERT_EQ(3u, changed.size());
    EXPECT_EQ("Root", changed[0].gameObject);
    EXPECT_EQ(2, changed[0].mask);
    EXPECT_EQ("Child", changed[1].gameObject);
    EXPECT_EQ(2 | 0x101, changed[1].mask);
    EXPECT_EQ("Grandchild", changed[2].gameObject);
    EXPECT_EQ(2 | 0x101, changed[2].mask);
}

TEST_F(TransformTest, WithoutAHandlerNoMessageButCachesAreInvalidated)
{
    Transform& parent = Root("Parent");
    Transform& child = MakeTransform("Child", &parent);
    EXPECT_FALSE(parent.GetSendTransformChanged());
    Matrix4x4f m;
    child.GetWorldMatrix(m);
    TransformMessageRecorder::Clear();
    parent.SetLocalPosition(Vector3f(0, 5, 0));
    EXPECT_TRUE(TransformMessageRecorder::Messages().empty());
    EXPECT_FALSE(parent.IsWorldMatrixCached());
    EXPECT_FALSE(child.IsWorldMatrixCached());
    child.GetWorldMatrix(m);
    ExpectNear(Vector3f(0, 5, 0), m.GetPosition());
}

TEST_F(TransformTest, DeferredChangesNotifyOnceAtTheFlush)
{
    Transform& root = Root("Root", true);
    Transform& child = MakeTransform("Child", &root, true);
    TransformMessageRecorder::Clear();

    child.SetLocalPositionDeferred(Vector3f(1e-6f, 0, 0));
    EXPECT_EQ(0, child.GetPendingChanges());
    EXPECT_EQ(Vector3f(0, 0, 0), child.GetLocalPosition());

    child.SetLocalPositionDeferred(Vector3f(1e-4f, 0, 0));
    EXPECT_EQ(kTransformPositionChanged, child.GetPendingChanges());
    EXPECT_TRUE(TransformMessageRecorder::Messages().empty());

    // q and -q are the same rotation: no change
    child.SetLocalRotationDeferred(Quaternionf(0, 0, 0, -1));
    EXPECT_EQ(kTransformPositionChanged, child.GetPendingChanges());

    root.FlushDeferredChanges();
    std::vector<RecordedMessage> changed = TransformMessageRecorder::Of("OnTransformChanged");
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ("Child", changed[0].gameObject);
    EXPECT_EQ(kTransformPositionChanged, changed[0].mask);
    EXPECT_EQ(0, child.GetPendingChanges());

    child.SetLocalScaleDeferred(Vector3f(2, 2, 2));
    EXPECT_EQ(kTransformTypeUniformScale, child.GetScaleType());
    EXPECT_EQ(kTransformScaleChanged, child.GetPendingChanges());
}

TEST_F(TransformTest, CopyLocalTRSCopiesWithoutNotification)
{
    Transform& a = Root("A");
    Transform& b = Root("B", true);
    a.SetLocalTRS(Vector3f(1, 2, 3), AngleAxis(30, Vector3f(0, 1, 0)), Vector3f(-1, 1, 1));
    TransformMessageRecorder::Clear();
    b.CopyLocalTRS(a);
    EXPECT_TRUE(TransformMessageRecorder::Messages().empty());
    EXPECT_EQ(a.GetLocalPosition(), b.GetLocalPosition());
    EXPECT_EQ(a.GetLocalRotation(), b.GetLocalRotation());
    EXPECT_EQ(a.GetLocalScale(), b.GetLocalScale());
    EXPECT_EQ(6, b.GetScaleType());
}
