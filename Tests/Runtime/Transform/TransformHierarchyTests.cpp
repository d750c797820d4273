#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Tests/Support/Transform/TransformTestSupport.h"
#include "Tests/Support/LogCapture.h"

// Re-parents a transform (or moves one last among its siblings) while its game object is being
// deactivated.
class ReparentOnDeactivate : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(ReparentOnDeactivate, Zorvo::Component, 193)
public:
    explicit ReparentOnDeactivate(int memLabel) : Zorvo::Component(memLabel) {}
    void Deactivate(int mode) override
    {
        Zorvo::Component::Deactivate(mode);
        if (s_Moving != nullptr)
            s_Result = s_Moving->SetParent(s_Target);
        if (s_Reordered != nullptr)
            s_Reordered->SetSiblingIndex(-1);
    }
    static Transform* s_Moving;
    static Transform* s_Target;
    static Transform* s_Reordered;
    static bool s_Result;
};

IMPLEMENT_OBJECT_CLASS(ReparentOnDeactivate)
Transform* ReparentOnDeactivate::s_Reordered = nullptr;
Transform* ReparentOnDeactivate::s_Moving = nullptr;
Transform* ReparentOnDeactivate::s_Target = nullptr;
bool ReparentOnDeactivate::s_Result = true;

namespace
{
const float kHierarchyEpsilon = 1e-4f;

const bool gReparentImplemented = (SetClassImplementation(ReparentOnDeactivate::kClassID, &ReparentOnDeactivate::ProduceInstance,
                                                          int(sizeof(ReparentOnDeactivate))),
                                   true);

void ExpectNearInHierarchy(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kHierarchyEpsilon);
    EXPECT_NEAR(expected.y, actual.y, kHierarchyEpsilon);
    EXPECT_NEAR(expected.z, actual.z, kHierarchyEpsilon);
}

Quaternionf HierarchyAngleAxis(float degrees, const Vector3f& axis)
{
    return AxisAngleToQuaternion(axis, degrees * 0.017453294f);
}

class TransformHierarchyTest : public TransformRootsTest
{
};
}

TEST_F(TransformHierarchyTest, SetParentToTheCurrentParentDoesNothing)
{
    Transform& parent = Root("Parent", true);
    Transform& child = MakeTransform("Child", &parent, true);
    TransformMessageRecorder::Clear();
    EXPECT_TRUE(child.SetParent(&parent, kTransformWorldPositionStays));
    EXPECT_TRUE(child.SetParent(&parent, kTransformLocalPositionStays));
    EXPECT_TRUE(TransformMessageRecorder::Messages().empty());
}

TEST_F(TransformHierarchyTest, SetParentIntoTheOwnSubtreeIsRefused)
{
    Transform& a = Root("A", true);
    Transform& b = MakeTransform("B", &a, true);
    Transform& c = MakeTransform("C", &b, true);
    TransformMessageRecorder::Clear();
    EXPECT_FALSE(a.SetParent(&c));
    EXPECT_FALSE(a.SetParent(&a));
    EXPECT_EQ(nullptr, a.GetParent());
    EXPECT_EQ(&a, b.GetParent());
    EXPECT_EQ(1, a.GetChildrenCount());
    EXPECT_TRUE(TransformMessageRecorder::Messages().empty());
}

TEST_F(TransformHierarchyTest, KeepingTheWorldPlacementUnderAScaledRotatedParent)
{
    Transform& parent = Root("Parent");
    parent.SetLocalPosition(Vector3f(1, 2, 3));
    parent.SetLocalRotation(HierarchyAngleAxis(90, Vector3f(0, 1, 0)));
    parent.SetLocalScale(Vector3f(2, 2, 2));
    Transform& t = Root("T");
    t.SetLocalPosition(Vector3f(4, 5, 6));
    t.SetLocalRotation(HierarchyAngleAxis(30, Vector3f(1, 0, 0)));

    Vector3f position = t.GetPosition();
    Quaternionf rotation = t.GetRotation();
    Vector3f lossy = t.GetLossyScale();
    ASSERT_TRUE(t.SetParent(&parent, kTransformWorldPositionStays));
    m_Roots.erase(m_Roots.begin() + 1);

    EXPECT_EQ(&parent, t.GetParent());
    ExpectNearInHierarchy(position, t.GetPosition());
    EXPECT_NEAR(1.0f, std::fabs(Dot(rotation, t.GetRotation())), kHierarchyEpsilon);
    ExpectNearInHierarchy(lossy, t.GetLossyScale());
    ExpectNearInHierarchy(Vector3f(0.5f, 0.5f, 0.5f), t.GetLocalScale());
    EXPECT_EQ(kTransformTypeUniformScale, t.GetScaleType());
}

TEST_F(TransformHierarchyTest, KeepingTheLocalValuesAndTheMessages)
{
    Transform& oldParent = Root("Old", true);
    Transform& newParent = Root("New", true);
    newParent.SetLocalPosition(Vector3f(10, 0, 0));
    Transform& t = MakeTransform("T", &oldParent, true);
    MakeTransform("Below", &t, true);
    t.SetLocalPosition(Vector3f(1, 1, 1));
    TransformMessageRecorder::Clear();

    ASSERT_TRUE(t.SetParent(&newParent, kTransformLocalPositionStays));
    ExpectNearInHierarchy(Vector3f(1, 1, 1), t.GetLocalPosition());
    ExpectNearInHierarchy(Vector3f(11, 1, 1), t.GetPosition());

    std::vector<RecordedMessage> before = TransformMessageRecorder::Of("OnBeforeTransformParentChanged");
    ASSERT_EQ(2u, before.size());
    EXPECT_EQ("T", before[0].gameObject);
    EXPECT_EQ("Below", before[1].gameObject);

    std::vector<RecordedMessage> changed = TransformMessageRecorder::Of("OnTransformChanged");
    ASSERT_EQ(2u, changed.size());
    EXPECT_EQ("T", changed[0].gameObject);
    EXPECT_EQ(43, changed[0].mask);
    EXPECT_EQ("Below", changed[1].gameObject);
    EXPECT_EQ(43 | 0x101, changed[1].mask);

    EXPECT_EQ(1u, TransformMessageRecorder::Of("OnTransformParentChanged", "T").size());
    EXPECT_EQ(1u, TransformMessageRecorder::Of("OnTransformParentChanged", "Below").size());
    EXPECT_EQ(1u, TransformMessageRecorder::Of("OnTransformChildrenChanged", "Old").size());
    EXPECT_EQ(1u, TransformMessageRecorder::Of("OnTransformChildrenChanged", "New").size());
    EXPECT_EQ(0, oldParent.GetChildrenCount());
    EXPECT_EQ(std::vector<std::string>{"T"}, ChildNames(newParent));
}

TEST_F(TransformHierarchyTest, SiblingOrder)
{
    Transform& parent = Root("P", true);
    Transform& a = MakeTransform("A", &parent, true);
    Transform& b = MakeTransform("B", &parent);
    Transform& c = MakeTransform("C", &parent);
    TransformMessageRecorder::Clear();

    a.SetSiblingIndex(0);
    EXPECT_TRUE(TransformMessageRecorder::Messages().empty());

    a.SetSiblingIndex(-1);
    EXPECT_EQ((std::vector<std::string>{"B", "C", "A"}), ChildNames(parent));
    std::vector<RecordedMessage> changed = TransformMessageRecorder::Of("OnTransformChanged", "A");
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(128, changed[0].mask);
    EXPECT_EQ(1u, TransformMessageRecorder::Of("OnTransformParentChanged", "A").size());

    c.SetSiblingIndex(0x7fffffff);
    EXPECT_EQ((std::vector<std::string>{"B", "A", "C"}), ChildNames(parent));
    c.SetSiblingIndex(0);
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), ChildNames(parent));
    b.SetSiblingIndex(2);
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B"}), ChildNames(parent));
    EXPECT_EQ(2, b.GetSiblingIndex());
    EXPECT_EQ(0, parent.GetSiblingIndex());

    // Past the end while already last: the order stands and is told again.
    a.SetSiblingIndex(2);
    TransformMessageRecorder::Clear();
    a.SetSiblingIndex(7);
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), ChildNames(parent));
    EXPECT_EQ(1u, TransformMessageRecorder::Of("OnTransformParentChanged", "A").size());
}

// A new order tells the moved subtree in order, each object with its change and its new parent; a
// handler that destroys or takes out part of it on the way leaves the rest told once.
TEST_F(TransformHierarchyTest, ANewOrderTellsTheSubtreeAsItsHandlersLeaveIt)
{
    struct Round
    {
        std::string in, does; // the object whose OnTransformParentChanged acts, and what it does
        Transform* a = nullptr;
        Transform* y = nullptr;
        Transform* z = nullptr;
        Transform* other = nullptr;
    };
    static Round round;
    const struct
    {
        const char* name;
        const char* in;
        const char* does;
        std::vector<std::string> told; // the objects told of the order, in order
        std::vector<std::string> left; // A's children after
    } cases[] = {
        {"nothing", "", "", {"A", "X", "Y", "Z"}, {"X", "Z"}},
        {"destroys the moved one", "X", "destroy A", {"A", "X"}, {}},
        {"takes a later sibling away", "Y", "move Z", {"A", "X", "Y"}, {"X"}},
        {"destroys its own child", "X", "destroy Y", {"A", "X", "Z"}, {"X", "Z"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& parent = Root("P", true);
        Transform& other = Root("Other");
        // Not a root of the fixture: a handler may destroy it.
        Transform& a = MakeTransform("A", nullptr, true);
        a.SetParent(&parent);
        MakeTransform("B", &parent, true);
        Transform& x = MakeTransform("X", &a, true);
        Transform& y = MakeTransform("Y", &x, true);
        Transform& z = MakeTransform("Z", &a, true);
        round = Round{c.in, c.does, &a, &y, &z, &other};
        TransformMessageRecorder::Clear();
        TransformMessageRecorder::hook = [](TransformMessageRecorder&, const RecordedMessage& m) {
            if (m.message != "OnTransformParentChanged" || m.gameObject != round.in)
                return;
            round.in.clear();
            if (round.does == "destroy A")
                DestroyObjectChecked(&round.a->GetGameObject());
            else if (round.does == "move Z")
                round.z->SetParent(round.other);
            else
                DestroyObjectChecked(&round.y->GetGameObject());
        };
        a.SetSiblingIndex(-1);
        TransformMessageRecorder::hook = nullptr;
        // The order's tellings: each object's change with the order bit, then its new parent.
        std::vector<std::string> told;
        const std::vector<RecordedMessage>& all = TransformMessageRecorder::Messages();
        for (size_t i = 0; i < all.size(); ++i)
        {
            if (all[i].message != "OnTransformChanged" || (all[i].mask & kTransformSiblingOrderChanged) == 0)
                continue;
            EXPECT_EQ(all[i].mask, all[i].gameObject == "A" ? 128 : 385) << all[i].gameObject;
            ASSERT_LT(i + 1, all.size());
            EXPECT_EQ(all[i + 1].gameObject, all[i].gameObject);
            EXPECT_EQ(all[i + 1].message, "OnTransformParentChanged");
            told.push_back(all[i].gameObject);
        }
        EXPECT_EQ(told, c.told);
        if (c.left.empty())
            EXPECT_EQ((std::vector<std::string>{"B"}), ChildNames(parent));
        else
        {
            EXPECT_EQ((std::vector<std::string>{"B", "A"}), ChildNames(parent));
            EXPECT_EQ(c.left, ChildNames(a));
            DestroyObjectChecked(&a.GetGameObject());
        }
    }
}

// Activity follows the own switches up the chain: a sibling move leaves every object of the moved
// subtree as active or inactive as it was, each still hears of its new order, and a move made
// while an activation pass runs still reports the objects that pass is busy with.
TEST_F(TransformHierarchyTest, ASiblingMoveKeepsActivityAndReportsAnActivationUnderWay)
{
    Transform& parent = Root("P", true);
    Transform& a = MakeTransform("A", &parent, true);
    Transform& below = MakeTransform("Below", &a, true);
    Transform& off = MakeTransform("Off", &parent, true);
    Transform& offBelow = MakeTransform("OffBelow", &off, true);
    off.GetGameObject().SetActive(false);
    TransformMessageRecorder::Clear();
    {
        LogCapture log;
        a.SetSiblingIndex(-1);
        off.SetSiblingIndex(-1);
        EXPECT_EQ(0u, log.Size());
    }
    EXPECT_EQ((std::vector<std::string>{"A", "Off"}), ChildNames(parent));
    EXPECT_TRUE(below.GetGameObject().IsActiveInHierarchy());
    EXPECT_FALSE(offBelow.GetGameObject().IsActiveInHierarchy());
    for (const char* name : {"A", "Below", "Off", "OffBelow"})
        EXPECT_EQ(1u, TransformMessageRecorder::Of("OnTransformParentChanged", name).size()) << name;

    // Deactivating A's child moves A last: re-evaluating A meets A and its child in the pass.
    ASSERT_NE(nullptr, AddComponent(below.GetGameObject(), ReparentOnDeactivate::kClassID));
    a.SetSiblingIndex(0);
    ReparentOnDeactivate::s_Reordered = &a;
    LogCapture log;
    below.GetGameObject().SetActive(false);
    ReparentOnDeactivate::s_Reordered = nullptr;
    EXPECT_EQ((std::vector<std::string>{"Off", "A"}), ChildNames(parent));
    EXPECT_EQ(2, log.Count("GameObject is already being activated or deactivated.")) << log.ConsoleText();
    EXPECT_TRUE(a.GetGameObject().IsActiveInHierarchy());
    EXPECT_FALSE(below.GetGameObject().IsActiveInHierarchy());
}

TEST_F(TransformHierarchyTest, RemoveFromParentDetaches)
{
    Transform& parent = Root("P", true);
    Transform& a = MakeTransform("A", &parent, true);
    MakeTransform("B", &parent);
    TransformMessageRecorder::Clear();
    a.RemoveFromParent();
    EXPECT_EQ(std::vector<std::string>{"B"}, ChildNames(parent));
    // the link stays: the transform is about to go
    EXPECT_EQ(&parent, a.GetParent());
    EXPECT_EQ(1u, TransformMessageRecorder::Of("OnBeforeTransformParentChanged", "A").size());
    std::vector<RecordedMessage> changed = TransformMessageRecorder::Of("OnTransformChanged", "A");
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(32, changed[0].mask);
    EXPECT_EQ(1u, TransformMessageRecorder::Of("OnTransformChildrenChanged", "P").size());
    a.SetParentLinkUnchecked(nullptr);
    m_Roots.push_back(&a);
}

TEST_F(TransformHierarchyTest, CheckConsistencyRepairsLinksAndValues)
{
    Transform& parent = Root("P");
    Transform& a = MakeTransform("A", &parent);
    Transform& other = Root("Other");
    Transform& stranger = MakeTransform("Stranger", &other);

    Transform::TransformComList& children = parent.GetChildrenInternal();
    children.push_back(&a);
    children.push_back(nullptr);
    children.push_back(&a);
    children.push_back(&stranger);

    LogCapture log;
    parent.CheckConsistency();
    EXPECT_EQ(std::vector<std::string>{"A"}, ChildNames(parent));
    ASSERT_EQ(3u, log.Size());
    std::vector<CapturedLogEntry> entries = log.Entries();
    EXPECT_EQ("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", entries[0].message);
    EXPECT_EQ(a.GetInstanceID(), entries[0].instanceID);
    EXPECT_EQ("CheckConsistency: Transform child can't be loaded", entries[1].message);
    EXPECT_EQ(parent.GetInstanceID(), entries[1].instanceID);
    EXPECT_EQ("CheckConsistency: Transform child has another parent", entries[2].message);
    EXPECT_EQ(stranger.GetInstanceID(), entries[2].instanceID);
    for (const CapturedLogEntry& e : entries)
        EXPECT_EQ(1, e.mode);

    // a parent that lost the child gets it back; non-finite values become 0
    other.GetChildrenInternal().clear();
    stranger.SetLocalPosition(Vector3f(INFINITY, 1, NAN));
    stranger.SetLocalRotationRaw(Quaternionf(0, 0, 0, 2));
    stranger.CheckConsistency();
    EXPECT_EQ(std::vector<std::string>{"Stranger"}, ChildNames(other));
    EXPECT_EQ(Vector3f(0, 1, 0), stranger.GetLocalPosition());
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), stranger.GetLocalRotation());
}

TEST_F(TransformHierarchyTest, FindByPath)
{
    Transform& root = Root("Root");
    Transform& a1 = MakeTransform("A", &root);
    Transform& a2 = MakeTransform("A", &root);
    Transform& b = MakeTransform("B", &a2);
    Transform& sibling = MakeTransform("B", &root);
    (void)a1;

    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    } cases[] = {
        {&root, "", &root},
        {&a2, "..", &root},
        {&root, "..", nullptr},
        {&a1, "../B", &sibling},
        {&root, "A/B", &b},
        {&root, "A", &a1},
        {&root, "A/C", nullptr},
        {&root, "AB", nullptr},
        {&b, "../../B", &sibling},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.from->FindByPath(c.path)) << c.path;

    a1.GetGameObject().SetActive(false);
    EXPECT_EQ(&a2, root.FindByPath("A", true));
}

TEST_F(TransformHierarchyTest, FindTransformByRootPath)
{
    Transform& root = Root("FindRootA");
    Transform& child = MakeTransform("FindChildB", &root);
    Transform& grandchild = MakeTransform("C", &child);

    EXPECT_EQ(&root, FindTransformByRootPath("FindRootA"));
    EXPECT_EQ(&root, FindTransformByRootPath("/FindRootA"));
    EXPECT_EQ(&grandchild, FindTransformByRootPath("FindRootA/FindChildB/C"));
    EXPECT_EQ(&child, FindTransformByRootPath("FindChildB"));
    EXPECT_EQ(nullptr, FindTransformByRootPath("/FindChildB"));
    EXPECT_EQ(nullptr, FindTransformByRootPath("/"));
    EXPECT_EQ(nullptr, FindTransformByRootPath(""));

    // a tagged object is found before an untagged one of the same name
    Transform& untagged = Root("FindTwin");
    Transform& tagged = Root("FindTwin");
    tagged.GetGameObject().SetTag(5);
    (void)untagged;
    EXPECT_EQ(&tagged, FindTransformByRootPath("FindTwin"));
}

TEST_F(TransformHierarchyTest, PathsRootAndDepth)
{
    Transform& root = Root("R");
    Transform& a = MakeTransform("A", &root);
    Transform& b = MakeTransform("B", &a);
    EXPECT_EQ("A/B", b.BuildRelativePath(&root));
    EXPECT_EQ("B", b.BuildRelativePath(&a));
    EXPECT_EQ("", b.BuildRelativePath(&b));
    EXPECT_EQ(&root, &b.GetRoot());
    EXPECT_EQ(&root, &root.GetRoot());
    EXPECT_TRUE(b.IsChildOf(root));
    EXPECT_TRUE(b.IsChildOf(b));
    EXPECT_FALSE(root.IsChildOf(b));
    EXPECT_EQ(2, b.GetDepth());
    EXPECT_EQ(0, root.GetDepth());
}

TEST_F(TransformHierarchyTest, ARectTransformReplacesThePlainTransformWithItsLinks)
{
    Transform& parent = Root("Parent");
    Transform& t = MakeTransform("T", &parent);
    Transform& child = MakeTransform("Child", &t);
    MakeTransform("After", &parent);
    t.SetLocalPosition(Vector3f(7, 8, 9));

    Zorvo::GameObject& go = t.GetGameObject();
    ASSERT_NE(nullptr, AddComponent(go, ClassID_RectTransform));
    ASSERT_EQ(ClassID_RectTransform, go.GetComponentClassIDAtIndex(0));
    UI::RectTransform& rect = *static_cast<UI::RectTransform*>(go.GetTransform());
    EXPECT_EQ(&parent, rect.GetParent());
    EXPECT_EQ((std::vector<std::string>{"T", "After"}), ChildNames(parent));
    EXPECT_EQ(&rect, child.GetParent());
    EXPECT_EQ(std::vector<std::string>{"Child"}, ChildNames(rect));
    EXPECT_NEAR(7.0f, rect.GetAnchoredPosition().x, kHierarchyEpsilon);
    EXPECT_NEAR(8.0f, rect.GetAnchoredPosition().y, kHierarchyEpsilon);
    EXPECT_NEAR(9.0f, rect.GetLocalPosition().z, kHierarchyEpsilon);
}

TEST_F(TransformHierarchyTest, ReparentingDuringDeactivationIsRefused)
{
    Transform& parent = Root("Parent");
    Transform& other = Root("Other");
    Transform& t = MakeTransform("T", &parent);
    ASSERT_NE(nullptr, AddComponent(parent.GetGameObject(), ReparentOnDeactivate::kClassID));
    ReparentOnDeactivate::s_Moving = &t;
    ReparentOnDeactivate::s_Target = &other;
    LogCapture log;
    parent.GetGameObject().SetActive(false);
    ReparentOnDeactivate::s_Moving = nullptr;
    EXPECT_FALSE(ReparentOnDeactivate::s_Result);
    EXPECT_EQ(&parent, t.GetParent());
    std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Cannot change GameObject hierarchy while activating or deactivating the parent.", entries[0].message);
    EXPECT_EQ(t.GetInstanceID(), entries[0].instanceID);
    EXPECT_EQ(1, entries[0].mode);
}

TEST_F(TransformHierarchyTest, MessagesToTheHierarchyGoPreOrder)
{
    Transform& root = Root("R", true);
    Transform& a = MakeTransform("A", &root, true);
    MakeTransform("A1", &a, true);
    MakeTransform("B", &root, true);
    TransformMessageRecorder::Clear();
    root.SendMessageToHierarchy(kOnRectTransformDimensionsChange, MessageData::None());
    std::vector<std::string> order;
    for (const RecordedMessage& m : TransformMessageRecorder::Of("OnRectTransformDimensionsChange"))
        order.push_back(m.gameObject);
    EXPECT_EQ((std::vector<std::string>{"R", "A", "A1", "B"}), order);
}

// A move tells every component below once, in list order, also when a handler of the walk changes
// its own object's components or sends it another message; the next move reaches the list as the
// handler left it.
TEST_F(TransformHierarchyTest, AMoveTellsTheSubtreeAsItsHandlersLeaveIt)
{
    // A second recorder on one object, past the one-per-object rule of adding.
    static auto pushRecorder = [](Zorvo::GameObject& go) {
        auto* r = static_cast<TransformMessageRecorder*>(
            ProduceObject(TransformMessageRecorder::kClassID, 0, kMemBaseObject, 0));
        go.GetComponentContainerInternal().push_back(Zorvo::ComponentPair{TransformMessageRecorder::kClassID, r});
        r->SetGameObjectInternal(&go);
        return r;
    };
    struct Walk
    {
        Zorvo::GameObject* child = nullptr;
        TransformMessageRecorder* first = nullptr;
        TransformMessageRecorder* second = nullptr;
        bool done = false;
    };
    static Walk walk;
    using Hook = void (*)(TransformMessageRecorder&, const RecordedMessage&);
    const struct
    {
        const char* name;
        Hook hook;
        std::vector<std::string> moved, movedAgain; // receivers of OnTransformChanged
    } cases[] = {
        {"adds a receiver",
         [](TransformMessageRecorder& r, const RecordedMessage&) {
             if (!walk.done && &r == walk.first)
             {
                 walk.done = true;
                 pushRecorder(*walk.child);
             }
         },
         {"C", "C", "C", "G"}, {"C", "C", "C", "G"}},
        {"removes the next receiver",
         [](TransformMessageRecorder& r, const RecordedMessage&) {
             if (!walk.done && &r == walk.first)
             {
                 walk.done = true;
                 DestroyObjectChecked(walk.second);
             }
         },
         {"C", "G"}, {"C", "G"}},
        {"removes its own component",
         [](TransformMessageRecorder& r, const RecordedMessage&) {
             if (!walk.done && &r == walk.first)
             {
                 walk.done = true;
                 DestroyObjectChecked(walk.first);
             }
         },
         {"C", "C", "G"}, {"C", "G"}},
        {"sends its object another message",
         [](TransformMessageRecorder& r, const RecordedMessage&) {
             if (!walk.done && &r == walk.first)
             {
                 walk.done = true;
                 walk.child->SendMessage(kOnTransformChildrenChanged, MessageData::None());
             }
         },
         {"C", "C", "G"}, {"C", "C", "G"}},
        {"destroys its object",
         [](TransformMessageRecorder& r, const RecordedMessage&) {
             if (!walk.done && &r == walk.first)
             {
                 walk.done = true;
                 DestroyObjectChecked(walk.child);
             }
         },
         // the destroy's own detachment tells C's two and G once; the move's walk then stops
         {"C", "C", "C", "G"}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& root = Root("R");
        Transform& child = MakeTransform("C", &root, true);
        MakeTransform("G", &child, true);
        walk = Walk();
        walk.child = &child.GetGameObject();
        walk.first = static_cast<TransformMessageRecorder*>(walk.child->GetComponentExactClassID(TransformMessageRecorder::kClassID));
        walk.second = pushRecorder(*walk.child);
        auto moved = [&root](float x) {
            TransformMessageRecorder::Clear();
            root.SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
            std::vector<std::string> names;
            for (const RecordedMessage& m : TransformMessageRecorder::Of("OnTransformChanged"))
                names.push_back(m.gameObject);
            return names;
        };
        // The receivers are kept by a first move, then a handler changes the object in the next.
        EXPECT_EQ(moved(1.0f), (std::vector<std::string>{"C", "C", "G"}));
        TransformMessageRecorder::hook = c.hook;
        EXPECT_EQ(moved(2.0f), c.moved);
        TransformMessageRecorder::hook = nullptr;
        EXPECT_EQ(moved(3.0f), c.movedAgain) << "the move after";
    }
}

// A handler that takes a sibling out of the moved parent's children (destroys it or gives it another
// parent) makes none of the siblings after it miss the move.
TEST_F(TransformHierarchyTest, ASiblingTakenOutByAHandlerMakesNoOtherSiblingMissTheMove)
{
    struct Walk
    {
        std::string toldIn;
        Transform* taken = nullptr;
        Transform* elsewhere = nullptr;
        bool destroy = false;
    };
    static Walk walk;
    const struct
    {
        const char* name;
        const char* toldIn;
        bool destroy;
    } cases[] = {
        {"the told one destroys itself", "A", true},
        {"the told one moves to another parent", "A", false},
        {"a later one destroys an earlier one", "B", true},
        {"a later one moves an earlier one away", "B", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& other = Root("Other");
        Transform& root = Root("R");
        Transform& a = MakeTransform("A", &root, true);
        MakeTransform("B", &root, true);
        MakeTransform("C", &root, true);
        MakeTransform("D", &root, true);
        root.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f)); // the receivers are kept
        walk = Walk{c.toldIn, &a, &other, c.destroy};
        TransformMessageRecorder::Clear();
        TransformMessageRecorder::hook = [](TransformMessageRecorder&, const RecordedMessage& m) {
            if (walk.taken == nullptr || m.gameObject != walk.toldIn || m.message != "OnTransformChanged")
                return;
            Transform* taken = walk.taken;
            walk.taken = nullptr;
            if (walk.destroy)
                DestroyObjectChecked(&taken->GetGameObject());
            else
                taken->SetParent(walk.elsewhere);
        };
        root.SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
        TransformMessageRecorder::hook = nullptr;
        std::vector<std::string> told;
        for (const RecordedMessage& m : TransformMessageRecorder::Of("OnTransformChanged"))
            if (m.gameObject != "A")
                told.push_back(m.gameObject);
        EXPECT_EQ(told, (std::vector<std::string>{"B", "C", "D"}));
        EXPECT_EQ(root.GetChildrenCount(), 3);
    }
}

// A handler that destroys an ancestor of the object it was told in ends the walk there: nothing of
// the destroyed hierarchy is told, and nothing outside it misses its telling.
TEST_F(TransformHierarchyTest, AHandlerThatDestroysTheMovedHierarchyEndsTheWalk)
{
    static Zorvo::GameObject* doomed;
    for (bool parentChange : {false, true})
    {
        SCOPED_TRACE(parentChange ? "a new parent" : "a move");
        Transform& keep = Root("Keep");
        Transform& other = Root("Other");
        // Not a root of the fixture: the handler destroys it.
        Transform& root = MakeTransform("R", nullptr, false);
        Transform& first = MakeTransform("C", &root, true);
        MakeTransform("G", &first, true);
        MakeTransform("D", &root, true);
        doomed = &root.GetGameObject();
        TransformMessageRecorder::Clear();
        TransformMessageRecorder::hook = [](TransformMessageRecorder& r, const RecordedMessage& m) {
            if (doomed != nullptr && m.gameObject == "C" && m.message == "OnTransformChanged")
            {
                Zorvo::GameObject* go = doomed;
                doomed = nullptr;
                DestroyObjectChecked(go);
            }
            (void)r;
        };
        if (parentChange)
            root.SetParent(&keep);
        else
            root.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        TransformMessageRecorder::hook = nullptr;
        std::vector<std::string> told;
        for (const RecordedMessage& m : TransformMessageRecorder::Of("OnTransformChanged"))
            told.push_back(m.gameObject);
        // Taken from its new parent, the hierarchy is told once more by the destroy itself.
        EXPECT_EQ(told, parentChange ? (std::vector<std::string>{"C", "C", "G", "D"}) : (std::vector<std::string>{"C"}));
        EXPECT_EQ(keep.GetChildrenCount(), 0);
        // The rest of the scene is told as before.
        MakeTransform("K", &other, true);
        TransformMessageRecorder::Clear();
        other.SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
        EXPECT_EQ(TransformMessageRecorder::Of("OnTransformChanged", "K").size(), 1u);
    }
}

// A move whose receivers below take it through quiet forms (each answered by object name here): a
// receiver that declines hears it in full, and its handler that destroys the moved root or the
// quiet object above it ends the walk where the general send would, each receiver told once.
TEST_F(TransformHierarchyTest, AMoveTakenQuietlyBelowEndsWhereAHandlerDestroys)
{
    const MessageCallback record =
        GetMessageHandlerTables().GetDispatchCallback(TransformMessageRecorder::kClassID, kOnTransformChanged.messageIndex);
    ASSERT_NE(record, nullptr);
    struct Round
    {
        std::string declines, destroys; // the object whose receiver declines, the one its handler destroys
        Zorvo::GameObject* root = nullptr;
        Zorvo::GameObject* child = nullptr;
    };
    static Round round;
    RegisterQuietMessageForm(record, [](Zorvo::Component& receiver, int mask) {
        const std::string name = receiver.GetGameObject().GetName();
        if ((mask & kTransformParentChanged) != 0 || name == round.declines)
            return false;
        TransformMessageRecorder::Messages().push_back({name, "quiet", mask});
        return true;
    });
    const struct
    {
        const char* name;
        const char* declines;
        const char* destroys; // "R", "C" or ""
        std::vector<std::string> heard;
    } cases[] = {
        {"all quiet", "", "", {"quiet D", "quiet C", "quiet G"}},
        {"one below declines", "G", "", {"quiet D", "quiet C", "full G"}},
        {"one below destroys the root", "G", "R", {"quiet D", "quiet C", "full G"}},
        // the destroy's detachment tells C and G once more
        {"one below destroys the quiet one above", "G", "C", {"quiet D", "quiet C", "full G", "full C", "full G"}},
        {"a child declines and destroys the root", "C", "R", {"quiet D", "full C"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Not a root of the fixture: a handler may destroy it.
        Transform& root = MakeTransform("R", nullptr, false);
        MakeTransform("D", &root, true);
        Transform& child = MakeTransform("C", &root, true);
        MakeTransform("G", &child, true);
        round = Round{c.declines, c.destroys, &root.GetGameObject(), &child.GetGameObject()};
        root.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f)); // the receivers are kept
        TransformMessageRecorder::Clear();
        TransformMessageRecorder::hook = [](TransformMessageRecorder&, const RecordedMessage& m) {
            if (m.message != "OnTransformChanged" || m.gameObject != round.declines || round.destroys.empty())
                return;
            Zorvo::GameObject* go = round.destroys == "R" ? round.root : round.child;
            round.destroys.clear();
            if (go == round.root)
                round.root = nullptr;
            DestroyObjectChecked(go);
        };
        root.SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
        TransformMessageRecorder::hook = nullptr;
        std::vector<std::string> heard;
        for (const RecordedMessage& m : TransformMessageRecorder::Messages())
            if (m.message == "quiet" || m.message == "OnTransformChanged")
                heard.push_back((m.message == "quiet" ? "quiet " : "full ") + m.gameObject);
        EXPECT_EQ(heard, c.heard);
        if (round.root != nullptr)
            DestroyObjectChecked(round.root);
    }
    RegisterQuietMessageForm(record, nullptr);
}
