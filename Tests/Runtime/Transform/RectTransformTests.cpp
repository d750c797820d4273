#include <gtest/gtest.h>

#include <cstring>
#include <string>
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

class RectTransformTest : public TransformRootsTest
{
protected:
    UI::RectTransform& Root(const char* name, bool recorder = false)
    {
        return KeepRoot(MakeRectTransform(name, nullptr, recorder));
    }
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

// The rectangle and pivot live in a shared table of places: what the place shows is what the rect
// transform answers, each live one has its own, and a place given back comes to its next owner as
// a fresh one's (default pivot, and the rectangle of its own values).
TEST_F(RectTransformTest, ThePlacementHoldsTheRectangleAndPivotAndComesBackFresh)
{
    UI::RectTransform& parent = Root("Parent");
    UI::RectTransform& child = MakeRectTransform("Child", &parent);
    EXPECT_NE(&parent.GetPlacement(), &child.GetPlacement());
    child.SetPivot(Vector2f(0, 1));
    parent.SetSizeDelta(Vector2f(300, 200));
    child.SetAnchorMax(Vector2f(1, 1));
    const UI::RectPlacement& place = child.GetPlacement();
    ASSERT_TRUE(place.IsMade());
    EXPECT_EQ(child.GetRect(), place.rect);
    EXPECT_EQ(Vector2f(0, 1), place.pivot);
    ExpectRect(place.rect, 0, -200, 250, 200);

    UI::RectTransform& gone = MakeRectTransform("Gone", &parent);
    gone.SetPivot(Vector2f(1, 0));
    gone.GetRect();
    const UI::RectPlacement* freed = &gone.GetPlacement();
    DestroyTransformHierarchy(gone);
    UI::RectTransform& next = MakeRectTransform("Next", &parent);
    ASSERT_EQ(freed, &next.GetPlacement()); // a freed place is taken again first
    EXPECT_EQ(Vector2f(0.5f, 0.5f), next.GetPivot());
    ExpectRect(next.GetRect(), -50, -50, 100, 100);
    // the others' places are untouched
    EXPECT_EQ(Vector2f(0, 1), child.GetPivot());
    ExpectRect(child.GetRect(), 0, -200, 250, 200);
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

namespace
{
// Every value a script can read of the rect transforms after a step (exact bits) and the messages
// their game objects heard during it.
struct FollowLog
{
    std::vector<UI::RectTransform*> rects;
    std::vector<std::string> lines;

    void Step(const char* what)
    {
        auto bits = [](float f) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof(u));
            return std::to_string(u);
        };
        std::string line = what;
        for (UI::RectTransform* t : rects)
        {
            const Vector3f l = t->GetLocalPosition();
            const Vector2f a = t->GetAnchoredPosition();
            const UI::RectTransform::Rect& r = t->GetRect();
            line += " | " + bits(l.x) + "," + bits(l.y) + "," + bits(l.z) + " a " + bits(a.x) + "," + bits(a.y) +
                    " r " + bits(r.x) + "," + bits(r.y) + "," + bits(r.width) + "," + bits(r.height);
        }
        for (const RecordedMessage& m : TransformMessageRecorder::Messages())
            line += " ; " + m.gameObject + " " + m.message + " " + std::to_string(m.mask);
        TransformMessageRecorder::Clear();
        lines.push_back(line);
    }
};

// A root R with a child P, P's child C stretched over it with an off-centre pivot, and C's child G:
// each case changes R or P many times, with other writes between.
struct FollowCase
{
    const char* name;
    void (*run)(UI::RectTransform& r, UI::RectTransform& p, UI::RectTransform& c, FollowLog& log);
};

void MoveAncestors(UI::RectTransform& r, UI::RectTransform& p, FollowLog& log)
{
    for (int i = 0; i < 3; ++i)
    {
        p.SetLocalPosition(p.GetLocalPosition() + Vector3f(3.3f, 1.7f, 0));
        log.Step("move P");
        p.SetLocalScale(Vector3f(1 + 0.1f * float(i), 1, 1));
        log.Step("scale P");
        r.SetLocalEulerAngles(Vector3f(0, 0, 10.0f * float(i)));
        log.Step("turn R");
    }
}

const FollowCase kFollowCases[] = {
    {"ancestor moves, scales and turns",
     [](UI::RectTransform& r, UI::RectTransform& p, UI::RectTransform&, FollowLog& log) { MoveAncestors(r, p, log); }},
    {"far from the origin, where each follow-up may move the anchored position",
     [](UI::RectTransform& r, UI::RectTransform& p, UI::RectTransform& c, FollowLog& log) {
         p.SetSizeDelta(Vector2f(4e6f, 3e6f));
         c.SetAnchorMin(Vector2f(1, 1));
         c.SetAnchorMax(Vector2f(1, 1));
         c.SetAnchoredPosition(Vector2f(0.3f, 0.7f));
         log.Step("far");
         MoveAncestors(r, p, log);
     }},
    {"a rectangle where each follow-up moves the anchored position again",
     [](UI::RectTransform& r, UI::RectTransform& p, UI::RectTransform& c, FollowLog& log) {
         // Found by search: at this size the anchored x rounds to another value at every follow-up.
         p.SetSizeDelta(Vector2f(81907.9453125f, 200));
         c.SetAnchorMin(Vector2f(0.5f, 0));
         c.SetAnchorMax(Vector2f(1, 1));
         c.SetSizeDelta(Vector2f(33, -10));
         c.SetPivot(Vector2f(0.2f, 0.7f));
         c.SetAnchoredPosition(Vector2f(0.7f, 0));
         c.SetPositionWithoutNotification(Vector3f(8191.49462890625f, c.GetPosition().y, 0));
         log.Step("drifting");
         MoveAncestors(r, p, log);
     }},
    {"the local position written without a telling",
     [](UI::RectTransform& r, UI::RectTransform& p, UI::RectTransform& c, FollowLog& log) {
         MoveAncestors(r, p, log);
         c.SetPositionWithoutNotification(c.GetPosition() + Vector3f(4, -2, 0));
         log.Step("silent C");
         MoveAncestors(r, p, log);
     }},
    {"the anchored position written without an update",
     [](UI::RectTransform& r, UI::RectTransform& p, UI::RectTransform& c, FollowLog& log) {
         MoveAncestors(r, p, log);
         c.SetAnchoredPositionUnchecked(c.GetAnchoredPosition() + Vector2f(5, 1));
         log.Step("unchecked C");
         MoveAncestors(r, p, log);
     }},
    {"the parent's rectangle remade without its children",
     [](UI::RectTransform& r, UI::RectTransform& p, UI::RectTransform&, FollowLog& log) {
         MoveAncestors(r, p, log);
         UI::RectTransform::ReparentRecord record;
         p.RecordRectForReparent(record);
         record.rect.width += 40;
         record.rect.height -= 10;
         p.RestoreRectAfterReparent(record);
         log.Step("remade P");
         MoveAncestors(r, p, log);
     }},
    {"own values, a new parent and a reset between the moves",
     [](UI::RectTransform& r, UI::RectTransform& p, UI::RectTransform& c, FollowLog& log) {
         MoveAncestors(r, p, log);
         c.SetPivot(Vector2f(0.9f, 0.1f));
         log.Step("pivot C");
         MoveAncestors(r, p, log);
         c.SetParent(&r, 2);
         log.Step("C under R");
         MoveAncestors(r, p, log);
         c.SetParent(&p, 1);
         log.Step("C under P");
         MoveAncestors(r, p, log);
     }},
};
} // namespace

// A rect transform told of an ancestor's change skips working out its anchored position again when
// nothing it reads moved since the last time that changed nothing: every value and message is the
// same as when it works it out each time.
TEST_F(RectTransformTest, AnAncestorsChangesLeaveTheSameValuesAndMessagesAsWorkingEachOneOut)
{
    for (const FollowCase& c : kFollowCases)
    {
        std::vector<std::string> runs[2];
        for (int shortcut = 0; shortcut < 2; ++shortcut)
        {
            UI::RectTransform::SetFollowShortcutEnabled(shortcut == 1);
            UI::RectTransform& r = Root("R", true);
            UI::RectTransform& p = MakeRectTransform("P", &r, true);
            UI::RectTransform& child = MakeRectTransform("C", &p, true);
            UI::RectTransform& g = MakeRectTransform("G", &child, true);
            p.SetSizeDelta(Vector2f(300, 200));
            child.SetAnchorMin(Vector2f(0, 0));
            child.SetAnchorMax(Vector2f(1, 1));
            child.SetSizeDelta(Vector2f(-20, -10));
            child.SetPivot(Vector2f(0.2f, 0.7f));
            g.SetAnchoredPosition(Vector2f(7, -3));
            TransformMessageRecorder::Clear();
            FollowLog log;
            log.rects = {&r, &p, &child, &g};
            c.run(r, p, child, log);
            runs[shortcut] = log.lines;
            DestroyTransformHierarchy(r);
            m_Roots.clear();
        }
        UI::RectTransform::SetFollowShortcutEnabled(true);
        ASSERT_EQ(runs[0].size(), runs[1].size()) << c.name;
        for (size_t i = 0; i < runs[0].size(); ++i)
            EXPECT_EQ(runs[0][i], runs[1][i]) << c.name << ", step " << i;
    }
}

// A rect transform given a local position keeps that value to the bit, and its subtree hears of the
// move once, wherever its anchored position and rectangle round: set directly or stored and flushed
// as animation writes it.
TEST_F(RectTransformTest, AGivenLocalPositionStaysAndIsToldOnce)
{
    UI::RectTransform& root = Root("Root");
    root.SetSizeDelta(Vector2f(640, 960));
    UI::RectTransform& slot = MakeRectTransform("Slot", &root, true);
    slot.SetAnchorMin(Vector2f(0, 1));
    slot.SetAnchorMax(Vector2f(0, 1));
    slot.SetPivot(Vector2f(0.3f, 0.7f));
    slot.SetSizeDelta(Vector2f(100, 30));
    UI::RectTransform& label = MakeRectTransform("Label", &slot, true);
    label.SetAnchorMin(Vector2f(0, 0));
    label.SetAnchorMax(Vector2f(1, 1));
    label.SetSizeDelta(Vector2f(0, 0));
    Transform& plain = MakeTransform("Plain", &label, true);
    // From the corner of the root to the rise's start: the rectangle rounds once to its new place.
    slot.SetLocalPosition(Vector3f(0, 10, 0));
    const UI::RectTransform::Rect labelRect = label.GetRect();

    // A rise from 10 to 60 and from -170 to -140 in frames, as a tween drives it.
    std::vector<Vector3f> positions;
    for (int i = 1; i <= 30; ++i)
        positions.push_back(Vector3f(0, 10.0f + 50.0f * (float(i) / 30.0f), 0));
    for (int i = 0; i <= 6; ++i)
        positions.push_back(Vector3f(-3.3f * float(i), -170.0f + 30.0f * (float(i) / 6.0f), 0));
    positions.push_back(Vector3f(0, 10, 0));
    for (bool deferred : {false, true})
    {
        for (const Vector3f& position : positions)
        {
            const Vector2f anchoredBefore = slot.GetAnchoredPosition();
            const Vector3f localBefore = slot.GetLocalPosition();
            TransformMessageRecorder::Clear();
            if (deferred)
            {
                slot.StoreLocalPositionDeferred(position);
                root.FlushDeferredChanges();
            }
            else
                slot.SetLocalPosition(position);
            const std::string at = std::string(deferred ? "stored, " : "set, ") + std::to_string(position.y);
            EXPECT_EQ(position, slot.GetLocalPosition()) << at;
            EXPECT_NEAR(anchoredBefore.x + position.x - localBefore.x, slot.GetAnchoredPosition().x, kRectEpsilon) << at;
            EXPECT_NEAR(anchoredBefore.y + position.y - localBefore.y, slot.GetAnchoredPosition().y, kRectEpsilon) << at;
            for (const char* name : {"Slot", "Label", "Plain"})
                EXPECT_EQ(1u, TransformMessageRecorder::Of("OnTransformChanged", name).size()) << name << ", " << at;
            EXPECT_TRUE(TransformMessageRecorder::Of("OnRectTransformDimensionsChange").empty()) << at;
        }
    }
    EXPECT_EQ(labelRect, label.GetRect());
    EXPECT_EQ(Vector3f(0, 0, 0), plain.GetLocalPosition());
}

// Every move of an ancestor moves the placement number on, however many of the rect transforms below
// take it quietly: the nearest rect transform below a plain one notes it, the ones below that leave
// it to theirs.
TEST_F(RectTransformTest, AnAncestorsMoveAlwaysMovesThePlacementNumberOn)
{
    const struct
    {
        const char* name;
        bool rectTop, rectMiddle;
    } cases[] = {
        {"all plain above", false, false},
        {"a plain top", false, true},
        {"all rect transforms", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& top = c.rectTop ? static_cast<Transform&>(MakeRectTransform("Top")) : MakeTransform("Top");
        m_Roots.push_back(&top);
        Transform& middle = c.rectMiddle ? static_cast<Transform&>(MakeRectTransform("Middle", &top)) : MakeTransform("Middle", &top);
        UI::RectTransform& child = MakeRectTransform("Child", &middle);
        UI::RectTransform& below = MakeRectTransform("Below", &child);
        // The first moves work the followers out; the later ones find them where they were.
        for (int step = 1; step <= 4; ++step)
        {
            const uint32_t before = UI::RectTransform::GetPlacementEpoch();
            top.SetLocalPosition(Vector3f(float(step), 0, 0));
            EXPECT_NE(before, UI::RectTransform::GetPlacementEpoch()) << "step " << step;
        }
        EXPECT_EQ(Vector2f(0, 0), below.GetAnchoredPosition());
    }
}

// A handler told of a move may read the placement number and, with it, the place of a rect transform
// the walk has not reached yet, and keep both: wherever in the walk the reading handler sits, the
// number has moved on when the place it kept is no longer the one (the walk has not yet cleared that
// transform's world matrix when the handler reads it). Only the reader's object has a
// handler besides its rect transform's.
TEST_F(RectTransformTest, APlacementReadDuringAMoveIsNotKeptByTheNumber)
{
    const struct
    {
        const char* name;
        std::string reader;
    } cases[] = {
        {"on the moved one", "Top"},
        {"on an earlier sibling", "Side"},
        {"on the parent of the last", "Middle"},
    };
    static struct
    {
        const std::string* reader;
        UI::RectTransform* below;
        uint32_t number;
        Vector3f position;
    } kept;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::RectTransform& top = MakeRectTransform("Top", nullptr, c.reader == "Top");
        m_Roots.push_back(&top);
        MakeRectTransform("Side", &top, c.reader == "Side");
        UI::RectTransform& middle = MakeRectTransform("Middle", &top, c.reader == "Middle");
        UI::RectTransform& below = MakeRectTransform("Below", &middle);
        kept = {&c.reader, &below, 0, Vector3f()};
        TransformMessageRecorder::hook = [](TransformMessageRecorder&, const RecordedMessage& m) {
            if (m.message != "OnTransformChanged" || m.gameObject != *kept.reader)
                return;
            kept.number = UI::RectTransform::GetPlacementEpoch();
            kept.position = kept.below->GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, 0));
        };
        // The first moves work the followers out; the later ones find them where they were.
        for (int step = 1; step <= 4; ++step)
        {
            top.SetLocalPosition(Vector3f(float(step), 0, 0));
            const Vector3f now = below.GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, 0));
            EXPECT_EQ(Vector3f(float(step), 0, 0), now) << "step " << step;
            if (kept.number == UI::RectTransform::GetPlacementEpoch())
            {
                EXPECT_EQ(kept.position, now) << "step " << step;
            }
        }
        TransformMessageRecorder::hook = nullptr;
    }
}
