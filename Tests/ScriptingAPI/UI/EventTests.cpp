// Dispatch, the event system, pointer tracking and the touch module on real game objects, with
// touches published through the engine's touch service a frame at a time.
#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/EventTrigger.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "Tests/ScriptingAPI/UI/UIEventTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace UIEventTest;
using System::String;

namespace UIEventTest
{
// A behaviour with a large block of its own, and a receiver deriving from it: the receiver's
// interface lies further into the object than the remembered handler lists note places.
class WideBehaviour : public MonoBehaviour
{
    ZORVO_CLASS(WideBehaviour, MonoBehaviour)
public:
    char block[4096];
};
ZORVO_DEFINE_CLASS_IN(WideBehaviour, "UITests.dll", "UITests", "WideBehaviour") {}

class FarClickOnly : public WideBehaviour, public IPointerClickReceiver
{
    ZORVO_CLASS(FarClickOnly, WideBehaviour)
    void OnPointerClicked(const Ref<PointerEventRecord>&) override
    {
        Events().push_back(get_gameObject()->get_name()->ToUtf8() + ":far click");
    }
};
ZORVO_DEFINE_CLASS_IN(FarClickOnly, "UITests.dll", "UITests", "FarClickOnly")
{
    b.Interface(IPointerClickReceiver::StaticClass());
}
} // namespace UIEventTest

namespace
{
Ref<GameObject> Make(const char* name, const Ref<GameObject>& parent = nullptr)
{
    Ref<GameObject> go = System::New<GameObject>(String::New(name));
    if (parent)
        go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

void Kill(const Ref<GameObject>& go)
{
    DestroyObjectChecked(GetCachedNativePointer(go.Get()));
}

// A scene with an event system, its touch module and a box raycaster; destroyed with the fixture.
class UIEventScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Events().clear();
        root = Make("EventSystem");
        eventSystem = root->AddComponent<EventSystem>();
        touch = root->AddComponent<TouchInputModule>();
        raycaster = root->AddComponent<BoxRaycaster>();
        ASSERT_TRUE(eventSystem && touch && raycaster);
        ASSERT_EQ(EventSystem::get_current().Get(), eventSystem.Get());
    }
    void TearDown() override
    {
        Kill(root);
        for (const Ref<GameObject>& go : owned)
            if (go)
                Kill(go);
        Events().clear();
        EXPECT_EQ(EventSystem::get_current().Get(), nullptr);
    }
    Ref<GameObject> Owned(const char* name, const Ref<GameObject>& parent = nullptr)
    {
        Ref<GameObject> go = Make(name, parent);
        if (!parent)
            owned.push_back(go);
        return go;
    }
    // A recording object with a box of the screen.
    Ref<GameObject> Box(const char* name, Rect rect, const Ref<GameObject>& parent = nullptr, bool drags = false)
    {
        Ref<GameObject> go = Owned(name, parent);
        if (drags)
            go->AddComponent<DragRecorder>();
        else
            go->AddComponent<Recorder>();
        raycaster->boxes.push_back({go, rect});
        return go;
    }

    Ref<GameObject> root;
    Ref<EventSystem> eventSystem;
    Ref<TouchInputModule> touch;
    Ref<BoxRaycaster> raycaster;
    std::vector<Ref<GameObject>> owned;
};
} // namespace

// ---- dispatch ----

TEST_F(UIEventScene, DispatchCallsEveryReceiverOfTheNearestObjectAndSurvivesErrors)
{
    Ref<GameObject> parent = Owned("Parent");
    Ref<GameObject> child = Owned("Child", parent);
    Ref<Recorder> first = parent->AddComponent<Recorder>();
    Ref<Recorder> second = parent->AddComponent<Recorder>();
    first->hook = [](const char*) { System::ThrowInvalidOperationException("refused"); };
    Ref<PointerEventRecord> record = System::New<PointerEventRecord>(eventSystem);
    EXPECT_EQ(record->pointerId, -1);
    EXPECT_TRUE(record->applyDragThreshold);
    EXPECT_EQ(record->hoverChain->get_Count(), 0);

    LogCapture log;
    EXPECT_EQ(ExecuteUpHierarchy(child, record, EventKinds::Click()).Get(), parent.Get());
    EXPECT_EQ(EventText(), "Parent:click Parent:click");
    EXPECT_EQ(log.Size(), 1u);

    // A record of the wrong type: logged, no receiver runs, but receivers existed.
    Events().clear();
    first->hook = nullptr;
    Ref<AxisEventRecord> axis = System::New<AxisEventRecord>(eventSystem);
    EXPECT_TRUE(ExecuteEvent(parent, axis, EventKinds::PointerDown()));
    EXPECT_EQ(EventText(), "");
    EXPECT_EQ(log.Size(), 3u);

    // A disabled receiver gets nothing; the search finds the object that has one.
    BehaviourAPI::set_enabled(first, false);
    EXPECT_TRUE(ExecuteEvent(parent, record, EventKinds::Click()));
    EXPECT_EQ(EventText(), "Parent:click");
    EXPECT_EQ(FindReceiverUpHierarchy<IPointerClickReceiver>(child).Get(), parent.Get());
    child->AddComponent<ClickOnly>();
    EXPECT_EQ(FindReceiverUpHierarchy<IPointerClickReceiver>(child).Get(), child.Get());

    // The press target keeps its predecessor only on a real change.
    record->set_pressTarget(child);
    record->set_pressTarget(parent);
    record->set_pressTarget(parent);
    EXPECT_EQ(record->previousPressTarget.Get(), child.Get());
}

// The handlers of an object are remembered between sends: every change of its components shows
// at the next send, and state (enabled, active) is asked at every send.
TEST_F(UIEventScene, HandlerListsFollowComponentChangesBetweenSends)
{
    Ref<GameObject> go = Owned("Cached");
    Ref<PointerEventRecord> record = System::New<PointerEventRecord>(eventSystem);
    auto click = [&] {
        Events().clear();
        const bool handled = ExecuteEvent(go, record, EventKinds::Click());
        return std::make_pair(handled, EventText());
    };
    using Result = std::pair<bool, std::string>;
    EXPECT_EQ(click(), Result(false, ""));

    Ref<Recorder> first = go->AddComponent<Recorder>();
    EXPECT_EQ(click(), Result(true, "Cached:click"));
    Ref<ClickOnly> second = go->AddComponent<ClickOnly>();
    EXPECT_EQ(click(), Result(true, "Cached:click Cached:click"));
    {
        // A handler's error is logged and the next handler still runs.
        LogCapture log;
        first->hook = [](const char*) { System::ThrowInvalidOperationException("refused"); };
        EXPECT_EQ(click(), Result(true, "Cached:click Cached:click"));
        EXPECT_EQ(log.Size(), 1u);
    }

    // A handler added during a send runs from the next send on.
    bool added = false;
    first->hook = [&](const char*) {
        if (!std::exchange(added, true))
            go->AddComponent<ClickOnly>();
    };
    EXPECT_EQ(click(), Result(true, "Cached:click Cached:click"));
    EXPECT_EQ(click(), Result(true, "Cached:click Cached:click Cached:click"));

    DestroyObjectChecked(GetCachedNativePointer(first.Get()));
    EXPECT_EQ(click(), Result(true, "Cached:click Cached:click"));
    BehaviourAPI::set_enabled(second, false);
    EXPECT_EQ(click(), Result(true, "Cached:click"));
    BehaviourAPI::set_enabled(second, true);
    go->SetActive(false);
    EXPECT_EQ(click(), Result(false, ""));
    go->SetActive(true);
    EXPECT_EQ(click(), Result(true, "Cached:click Cached:click"));

    // A receiver whose interface lies far into it runs in its place among the others, every send.
    Ref<FarClickOnly> far = go->AddComponent<FarClickOnly>();
    EXPECT_EQ(click(), Result(true, "Cached:click Cached:click Cached:far click"));
    EXPECT_EQ(click(), Result(true, "Cached:click Cached:click Cached:far click"));
    DestroyObjectChecked(GetCachedNativePointer(far.Get()));

    // More handlers than one remembered list holds: all of them still run, in component order.
    for (int i = 0; i < 9; ++i)
        go->AddComponent<ClickOnly>();
    const auto [handled, text] = click();
    EXPECT_TRUE(handled);
    EXPECT_EQ(std::count(text.begin(), text.end(), ':'), 11);
    EXPECT_TRUE(HasReceiver<IPointerClickReceiver>(go));
    EXPECT_FALSE(HasReceiver<IDragReceiver>(go));
}

TEST_F(UIEventScene, ASendFromInsideAReceiverLeavesTheOuterWalkAlone)
{
    // Outer walk: from Leaf up to Top, whose receiver sends a click from an unrelated tree; the
    // outer walk must still end at Top.
    Ref<GameObject> top = Owned("Top");
    Ref<GameObject> middle = Owned("Middle", top);
    Ref<GameObject> leaf = Owned("Leaf", middle);
    Ref<GameObject> other = Owned("Other");
    Ref<GameObject> otherChild = Owned("OtherChild", other);
    Ref<Recorder> topReceiver = top->AddComponent<Recorder>();
    other->AddComponent<Recorder>();
    Ref<PointerEventRecord> record = System::New<PointerEventRecord>(eventSystem);
    Ref<GameObject> nested;
    topReceiver->hook = [&](const char* kind) {
        if (std::string(kind) == "down")
            nested = ExecuteUpHierarchy(otherChild, record, EventKinds::Click());
    };
    EXPECT_EQ(ExecuteUpHierarchy(leaf, record, EventKinds::PointerDown()).Get(), top.Get());
    EXPECT_EQ(nested.Get(), other.Get());
    EXPECT_EQ(EventText(), "Top:down Other:click");
}

// ---- event system ----

TEST_F(UIEventScene, SelectionChangesSendDeselectThenSelectAndRefuseNesting)
{
    Ref<GameObject> a = Owned("A");
    Ref<GameObject> b = Owned("B");
    Ref<Recorder> ra = a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    eventSystem->ChangeSelection(a);
    eventSystem->ChangeSelection(a);
    EXPECT_EQ(EventText(), "A:select");

    // A deselect receiver that selects again: refused with one error, the outer change completes.
    Events().clear();
    ra->hook = [&](const char* kind) {
        if (std::string(kind) == "deselect")
            eventSystem->ChangeSelection(a);
    };
    LogCapture log;
    eventSystem->ChangeSelection(b);
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_TRUE(log.ContainsSubstring("Attempting to select A while already selecting an object."));
    EXPECT_EQ(eventSystem->get_selectedGameObject().Get(), b.Get());
    EXPECT_EQ(EventText(), "A:deselect B:select");

    Events().clear();
    eventSystem->ChangeSelection(nullptr);
    EXPECT_EQ(EventText(), "B:deselect");
}

TEST_F(UIEventScene, TheFirstModuleThatWantsActivationWinsAndItsFirstFrameProcessesNothing)
{
    Ref<GameObject> button = Box("Button", Rect::Make(0, 0, 100, 100));
    EXPECT_FALSE(eventSystem->IsPointerOverObject());
    // The touch module wants activation only with a live touch: the frame it activates processes
    // nothing; the next frame's record is new, so the touch still counts as pressed.
    UITest::Frame({{0, 50, 50, 0}});
    EXPECT_EQ(eventSystem->get_activeInputModule().Get(), touch.Get());
    EXPECT_EQ(EventText(), "");
    UITest::Frame({{0, 50, 50, 3}});
    EXPECT_EQ(EventText(), "Button:enter Button:down Button:up Button:click Button:exit");

    // With no module wanting activation the active one stays and keeps processing.
    Events().clear();
    UITest::Frame();
    EXPECT_EQ(eventSystem->get_activeInputModule().Get(), touch.Get());
    UITest::Tap(50, 50);
    EXPECT_EQ(EventText(), "Button:enter Button:down Button:up Button:click Button:exit");
}

TEST_F(UIEventScene, DisablingTheCurrentEventSystemClearsCurrent)
{
    Ref<GameObject> second = Owned("Second");
    Ref<EventSystem> other = second->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::get_current().Get(), eventSystem.Get());
    BehaviourAPI::set_enabled(eventSystem, false);
    EXPECT_EQ(EventSystem::get_current().Get(), nullptr);
    BehaviourAPI::set_enabled(other, false);
    BehaviourAPI::set_enabled(other, true);
    EXPECT_EQ(EventSystem::get_current().Get(), other.Get());
    BehaviourAPI::set_enabled(other, false);
    BehaviourAPI::set_enabled(eventSystem, true);
}

TEST_F(UIEventScene, RaycastResultsAreOrderedFrontMostFirst)
{
    Ref<GameObject> go = Owned("Hit");
    Ref<GameObject> other = Owned("Other");
    Ref<BoxRaycaster> second = other->AddComponent<BoxRaycaster>();
    struct Case
    {
        const char* name;
        RaycastRecord a, b;
        int expected;
    };
    auto hit = [&](const Ref<BoxRaycaster>& r, int32_t depth, float distance, float index, int32_t order) {
        RaycastRecord h{};
        h.gameObject = go;
        h.raycaster = r;
        h.depth = depth;
        h.distance = distance;
        h.index = index;
        h.sortingOrder = order;
        return h;
    };
    raycaster->sortOrder = 1;
    second->sortOrder = 2;
    const Case cases[] = {
        {"greater depth first", hit(raycaster, 5, 0, 0, 0), hit(raycaster, 3, 0, 1, 0), -1},
        {"sorting order beats depth", hit(raycaster, 9, 0, 0, 0), hit(raycaster, 1, 0, 1, 1), 1},
        {"nearer first", hit(raycaster, 0, 2, 1, 0), hit(raycaster, 0, 5, 0, 0), -1},
        {"NaN distance first", hit(raycaster, 0, NAN, 1, 0), hit(raycaster, 0, 1, 0, 0), -1},
        {"earlier index first", hit(raycaster, 0, 0, 0, 0), hit(raycaster, 0, 0, 1, 0), -1},
        {"equal", hit(raycaster, 0, 0, 1, 0), hit(raycaster, 0, 0, 1, 0), 0},
        {"raycaster priority", hit(raycaster, 9, 0, 0, 5), hit(second, 0, 0, 1, 0), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventSystem::CompareRaycastResults(c.a, c.b), c.expected);
        EXPECT_EQ(EventSystem::CompareRaycastResults(c.b, c.a), -c.expected);
    }

    // Many hits of three raycasters sort without leaving the list, equal hits in append order.
    Ref<GameObject> third = Owned("Third");
    Ref<BoxRaycaster> lone = third->AddComponent<BoxRaycaster>();
    for (int i = 0; i < 40; ++i)
    {
        const Ref<BoxRaycaster>& r = i % 3 == 0 ? raycaster : i % 3 == 1 ? second : lone;
        r->boxes.push_back({go, Rect::Make(0, 0, 10, 10)});
    }
    Ref<PointerEventRecord> pointer = System::New<PointerEventRecord>(eventSystem);
    pointer->position = Vector2{5, 5};
    Ref<RaycastRecordList> results = RaycastRecordList::New();
    eventSystem->CollectRaycastHits(pointer, results);
    ASSERT_EQ(results->get_Count(), 40);
    EXPECT_EQ((*results)[0].raycaster.Get(), second.Get());
    for (int32_t i = 1; i < results->get_Count(); ++i)
        EXPECT_LE(EventSystem::CompareRaycastResults((*results)[i - 1], (*results)[i]), 0) << i;
    Kill(other);
}

// ---- pointer tracking ----

TEST(UIInputModule, NavigationDirections)
{
    struct Case
    {
        float x, y;
        NavDirection expected;
    };
    const Case cases[] = {{0.5f, 0.3f, NavDirection::None},
                          {0.5f, 0.5f, NavDirection::Up},
                          {-0.7f, 0.2f, NavDirection::Left},
                          {0.0f, -1.0f, NavDirection::Down},
                          {0.9f, -0.1f, NavDirection::Right}};
    for (const Case& c : cases)
        EXPECT_EQ(InputModuleBase::ToNavDirection(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(UIEventScene, HoverMovesBetweenSiblingsAndLeavesInEnteredOrder)
{
    Ref<GameObject> parent = Box("P", Rect::Make(0, 0, 200, 100));
    Ref<GameObject> a = Box("A", Rect::Make(0, 0, 100, 100), parent);
    Ref<GameObject> b = Box("B", Rect::Make(100, 0, 100, 100), parent);
    UITest::Frame({{0, 50, 50, 0}}); // activation frame
    Events().clear();
    UITest::Frame({{0, 50, 50, 2}});
    EXPECT_EQ(EventText(), "A:enter P:enter A:down");

    Events().clear();
    UITest::Frame({{0, 150, 50, 1}});
    EXPECT_EQ(EventText(), "A:exit B:enter");

    // Lifted outside everything: the release sends up and the exit to the nearest exit receiver.
    Events().clear();
    UITest::Frame({{0, 500, 500, 3}});
    EXPECT_EQ(EventText(), "A:up B:exit");
}

TEST_F(UIEventScene, ClicksInARowCountByTiming)
{
    // A finger's record lives from touch to release, so only the mouse's records count clicks in a row.
    Ref<GameObject> button = Box("Button", Rect::Make(0, 0, 100, 100));
    Ref<StandaloneInputModule> mouse = root->AddComponent<StandaloneInputModule>();
    mouse->set_forceModuleActive(true);
    BehaviourAPI::set_enabled(touch, false);
    UITest::SetMousePosition(50, 50);
    UITest::Frame(); // activation
    Ref<Recorder> recorder = button->GetComponent<Recorder>();
    auto click = [] {
        UITest::MouseButton(0, true);
        UITest::Frame();
        UITest::MouseButton(0, false);
        UITest::Frame();
    };
    struct Case
    {
        double gap;
        int32_t clickCount;
    };
    for (const Case& c : {Case{0.25, 2}, Case{0.35, 1}})
    {
        UITest::Frames(60);
        click();
        // The next press comes the gap after this one.
        UITest::Frame({}, c.gap - 2.0 / 60.0);
        Events().clear();
        click();
        EXPECT_EQ(recorder->lastClickCount, c.clickCount) << c.gap;
        EXPECT_EQ(EventText(), "Button:down Button:up Button:click");
    }
    // Pressed and released in one frame: press and click both happen.
    Events().clear();
    UITest::Frames(60);
    UITest::MouseButton(0, true);
    UITest::MouseButton(0, false);
    UITest::Frame();
    EXPECT_EQ(EventText(), "Button:down Button:up Button:click");
    BehaviourAPI::set_enabled(mouse, false);
    BehaviourAPI::set_enabled(touch, true);
}

TEST_F(UIEventScene, PressMovedOffAndReleasedOutsideIsNoClick)
{
    Box("Button", Rect::Make(0, 0, 100, 100));
    UITest::Frame({{0, 50, 50, 0}});
    UITest::Frame({{0, 50, 50, 3}});
    Events().clear();
    UITest::Frame({{0, 50, 50, 0}});
    UITest::Frame({{0, 300, 50, 1}});
    UITest::Frame({{0, 300, 50, 3}});
    EXPECT_EQ(EventText(), "Button:enter Button:down Button:exit Button:up");
}

TEST_F(UIEventScene, ADragPastTheThresholdTakesThePressFromTheButton)
{
    // Only the area receives drags and drops.
    Ref<GameObject> area = Box("Area", Rect::Make(0, 0, 400, 400), nullptr, true);
    Box("Button", Rect::Make(0, 0, 100, 100), area);
    UITest::Frame({{0, 50, 50, 0}});
    UITest::Frame({{0, 50, 50, 3}});
    eventSystem->set_dragThresholdPixels(10);

    // Exactly the threshold distance starts the drag (squared comparison), in the frame it is reached.
    Events().clear();
    UITest::Frame({{0, 50, 50, 0}});
    UITest::Frame({{0, 56, 50, 1}});
    EXPECT_EQ(EventText(), "Button:enter Area:enter Button:down Area:candidate");
    Events().clear();
    UITest::Frame({{0, 60, 50, 1}});
    EXPECT_EQ(EventText(), "Area:dragstart Button:up Area:drag");
    // No click at release: a drop up from the object under the finger, the drag end, one exit.
    Events().clear();
    UITest::Frame({{0, 60, 50, 3}});
    EXPECT_EQ(EventText(), "Area:drop Area:dragend Button:exit");

    // Without the threshold the first movement starts the drag.
    UITest::Frame({{0, 50, 50, 0}});
    Events().clear();
    auto* module = static_cast<TouchInputModule*>(touch.Get());
    module->GetLastPointerRecord(0)->applyDragThreshold = false;
    UITest::Frame({{0, 51, 50, 1}});
    EXPECT_EQ(EventText(), "Area:dragstart Button:up Area:drag");
    UITest::Frame({{0, 51, 50, 3}});
}

TEST_F(UIEventScene, TwoFingersClickTwoButtonsInOneFrame)
{
    Box("Left", Rect::Make(0, 0, 100, 100));
    Box("Right", Rect::Make(200, 0, 100, 100));
    UITest::Frame({{0, 50, 50, 0}, {1, 250, 50, 0}});
    Events().clear();
    UITest::Frame({{0, 50, 50, 2}, {1, 250, 50, 2}});
    UITest::Frame({{0, 50, 50, 3}, {1, 250, 50, 3}});
    EXPECT_EQ(EventText(), "Left:enter Left:down Right:enter Right:down Left:up Left:click Left:exit Right:up "
                           "Right:click Right:exit");
}

// A pinch that stands in for two fingers (touches away from the screen) presses, drags and clicks
// nothing where it lands, while a finger on the screen in the same frames clicks as ever.
TEST_F(UIEventScene, TouchesAwayFromTheScreenPressNothing)
{
    Box("Left", Rect::Make(0, 0, 100, 100));
    Box("Right", Rect::Make(200, 0, 100, 100));
    constexpr auto away = ZorvoEngine::TouchType::Indirect;
    UITest::Frame({{0, 40, 50, 0, -1, away}, {1, 60, 50, 0, -1, away}, {2, 250, 50, 0}});
    UITest::Frame({{0, 30, 50, 1, -1, away}, {1, 70, 50, 1, -1, away}, {2, 250, 50, 2}});
    UITest::Frame({{0, 30, 50, 3, -1, away}, {1, 70, 50, 3, -1, away}, {2, 250, 50, 3}});
    EXPECT_EQ(EventText(), "Right:enter Right:down Right:up Right:click Right:exit");
}

// ---- event trigger ----

TEST_F(UIEventScene, TriggerEntriesRunForTheirKindInListOrder)
{
    Ref<GameObject> go = Owned("Triggered");
    Ref<EventTrigger> trigger = go->AddComponent<EventTrigger>();
    Ref<EventTriggerEntryList> entries = trigger->get_triggers();
    EXPECT_EQ(trigger->get_triggers().Get(), entries.Get());
    std::vector<std::string> calls;
    auto entryFor = [&](int32_t kind, const char* name) {
        Ref<EventTriggerEntry> entry = System::New<EventTriggerEntry>();
        if (kind >= 0)
            entry->eventKind = kind;
        std::string text = name;
        entry->callback->AddListener(System::Action<Ref<EventRecord>>::New([&calls, text](Ref<EventRecord>) {
            calls.push_back(text);
        }));
        entries->Add(entry);
        return entry;
    };
    Ref<EventTriggerEntry> click = entryFor(-1, "click");
    EXPECT_EQ(click->eventKind, 4);
    entryFor(2, "down1");
    Ref<EventTriggerEntry> down2 = entryFor(2, "down2");
    // A callback that adds an entry and removes two: the added one waits, nothing fails.
    down2->callback->AddListener(System::Action<Ref<EventRecord>>::New([&](Ref<EventRecord>) {
        entryFor(2, "late");
        entries->RemoveAt(0);
        entries->RemoveAt(0);
    }));
    entryFor(2, "down3");
    Ref<PointerEventRecord> record = System::New<PointerEventRecord>(eventSystem);
    LogCapture log;
    EXPECT_TRUE(ExecuteEvent(go, record, EventKinds::PointerDown()));
    EXPECT_EQ(calls, (std::vector<std::string>{"down1", "down2"}));
    EXPECT_EQ(log.Size(), 0u);

    trigger->set_triggers(nullptr);
    EXPECT_EQ(trigger->get_triggers()->get_Count(), 0);
}
