#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectQuietSend.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Tests/Support/ObjectModel/ObjectModelTestClasses.h"
#include "Tests/Support/LogCapture.h"

using Zorvo::Component;
using Zorvo::GameObject;

namespace
{
typedef TestComponent<ClassID_MeshFilter> MeshFilterStandIn;
typedef TestComponent<ClassID_MeshRenderer> MeshRendererStandIn;

Component* AddRecorded(GameObject* g, int classID)
{
    std::string error;
    Component* c = AddComponent(*g, classID, nullptr, &error);
    EXPECT_NE(c, nullptr) << error;
    return c;
}

std::vector<int> IDsOf(const char* what, int value = -1)
{
    std::vector<int> ids;
    for (const CallRecord& call : Calls())
        if (call.what == what && (value == -1 || call.value == value))
            ids.push_back(call.instanceID);
    return ids;
}

TEST(GameObjectTest, NewGameObjectIsInactiveAndEmpty)
{
    GameObject* g = static_cast<GameObject*>(ProduceObject(ClassID_GameObject, 0, kMemBaseObject, 0));
    EXPECT_EQ(g->GetComponentCount(), 0);
    EXPECT_EQ(g->GetLayer(), 0u);
    EXPECT_EQ(g->GetTag(), 0);
    EXPECT_FALSE(g->IsSelfActive());
    EXPECT_EQ(g->GetActiveCache(), 255);
    EXPECT_FALSE(g->IsActiveInHierarchy());
    EXPECT_STREQ(g->GetName(), "");
    DestroyObjectChecked(g);
}

TEST(GameObjectTest, ChildOfInactiveParentWakesAfterItsParentIsActivated)
{
    GameObject* parent = NewGameObject("Parent", nullptr, false);
    GameObject* child = NewGameObject("Child", parent, true);
    Component* parentComponent = AddRecorded(parent, ClassID_MeshFilter);
    Component* childComponent = AddRecorded(child, ClassID_MeshFilter);
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_FALSE(child->IsActiveInHierarchyUncached());

    ClearCalls();
    parent->Activate();
    EXPECT_TRUE(parent->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsActiveInHierarchyUncached());
    // Children are queued before parents; every newly active component gets post-load mode 8 once.
    EXPECT_EQ(IDsOf("PostLoad", 8), (std::vector<int>{childComponent->GetInstanceID(), parentComponent->GetInstanceID()}));

    ClearCalls();
    parent->Activate(); // already active: nothing
    EXPECT_TRUE(Calls().empty());
    DestroyObjectChecked(parent);
}

TEST(GameObjectTest, DeactivationTellsDeepestChildrenFirst)
{
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewGameObject("Child", root);
    GameObject* grandchild = NewGameObject("Grandchild", child);
    Component* r1 = AddRecorded(root, ClassID_MeshFilter);
    Component* r2 = AddRecorded(root, ClassID_MeshRenderer);
    Component* c1 = AddRecorded(child, ClassID_MeshFilter);
    Component* g1 = AddRecorded(grandchild, ClassID_MeshFilter);
    Component* g2 = AddRecorded(grandchild, ClassID_MeshRenderer);

    ClearCalls();
    root->Deactivate(5);
    EXPECT_EQ(IDsOf("Deactivate", 5), (std::vector<int>{g1->GetInstanceID(), g2->GetInstanceID(),
                                                          c1->GetInstanceID(), r1->GetInstanceID(),
                                                          r2->GetInstanceID()}));
    EXPECT_FALSE(grandchild->IsActiveInHierarchy());
    EXPECT_TRUE(grandchild->IsSelfActive());
    DestroyObjectChecked(root);
}

// A pass works each object's state out from its parent's on the way down: every step of the table
// leaves the kept states as a walk up the parents gives them, and tells each component that changed
// once (post-load mode 8 on the way in, Deactivate on the way out).
TEST(GameObjectTest, PassesLeaveEveryKeptStateAsTheParentsGiveIt)
{
    GameObject* root = NewGameObject("Root");
    GameObject* a = NewGameObject("A", root);
    GameObject* b = NewGameObject("B", a, false);
    GameObject* c = NewGameObject("C", b);
    GameObject* d = NewGameObject("D", a);
    GameObject* all[] = {root, a, b, c, d};
    for (GameObject* g : all)
        AddRecorded(g, ClassID_MeshFilter);
    struct Step
    {
        GameObject* target;
        bool active;
        int told;     // components told of the change
        bool cActive; // the grandchild below the switched-off B
    };
    const Step steps[] = {
        {b, true, 2, true},   // B and C come in
        {a, false, 4, false}, // A, B, C and D go out
        {b, false, 0, false}, // already out through A: only the switch
        {a, true, 2, false},  // A and D come in, B stays off
        {b, true, 2, true},
        {root, false, 5, false},
        {c, false, 0, false},
        {root, true, 4, false},
        {c, true, 1, true},
    };
    for (const Step& step : steps)
    {
        ClearCalls();
        step.target->SetActive(step.active);
        const size_t told = step.active ? IDsOf("PostLoad", 8).size() : IDsOf("Deactivate").size();
        EXPECT_EQ(told, size_t(step.told)) << step.target->GetName() << " " << step.active;
        for (GameObject* g : all)
        {
            const bool uncached = g->IsActiveInHierarchyUncached();
            EXPECT_NE(g->GetActiveCache(), 255) << g->GetName();
            EXPECT_EQ(g->IsActiveInHierarchy(), uncached) << g->GetName();
        }
        EXPECT_EQ(c->IsActiveInHierarchy(), step.cActive);
    }
    DestroyObjectChecked(root);
}

// Load priorities are kept per class, except a plain transform's, which its parent decides: a root
// transform comes after the other components (7), one with a parent among them (6), whichever is
// asked first.
TEST(GameObjectTest, LoadPrioritiesOfTransformsFollowTheirParent)
{
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewGameObject("Child", root);
    Component* filter = AddRecorded(child, ClassID_MeshFilter);
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(GetLoadPriority(*child->GetTransform()), 6);
        EXPECT_EQ(GetLoadPriority(*root->GetTransform()), 7);
        EXPECT_EQ(GetLoadPriority(*child), 6);
        EXPECT_EQ(GetLoadPriority(*filter), 6);
    }
    DestroyObjectChecked(root);
}

TEST(GameObjectTest, LayersOutsideTheRangeAreRefused)
{
    GameObject* g = NewGameObject("Layered");
    LogCapture capture;
    g->SetLayer(32);
    g->SetLayer(uint32_t(-1));
    EXPECT_EQ(g->GetLayer(), 0u);
    EXPECT_EQ(capture.Count("A game object can only be in one layer. The layer needs to be in the range [0...31]"), 2);
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    g->SetLayer(31);
    EXPECT_EQ(g->GetLayer(), 31u);
    DestroyObjectChecked(g);
}

TEST(GameObjectTest, TagChangeMovesTheGameObjectBetweenActiveLists)
{
    GameObject* g = NewGameObject("Tagged");
    GameObject* other = NewGameObject("Other");
    other->SetTag(5);
    EXPECT_EQ(Zorvo::GetActiveUntaggedGameObjects()->next->owner, g);
    g->SetTag(5);
    EXPECT_EQ(Zorvo::GetActiveTaggedGameObjects()->next->owner, g);
    EXPECT_EQ(Zorvo::GetActiveTaggedGameObjects()->next->next->owner, other);
    for (auto* node = Zorvo::GetActiveUntaggedGameObjects()->next; node != Zorvo::GetActiveUntaggedGameObjects();
         node = node->next)
        EXPECT_NE(node->owner, g);
    g->Deactivate(0);
    EXPECT_FALSE(g->GetActiveListNode().IsLinked());
    DestroyObjectChecked(g);
    DestroyObjectChecked(other);
}

TEST(GameObjectTest, ComponentQueries)
{
    GameObject* g = NewGameObject("Queries");
    Component* filter = AddRecorded(g, ClassID_MeshFilter);
    Component* renderer = AddRecorded(g, ClassID_MeshRenderer);
    Component* collider = AddRecorded(g, ClassID_MeshCollider);
    EXPECT_EQ(g->GetComponentExactClassID(ClassID_MeshRenderer), renderer);
    EXPECT_EQ(g->GetComponentExactClassID(ClassID_Renderer), nullptr);
    EXPECT_EQ(g->GetComponentDerivedFrom(ClassID_Renderer), renderer);
    EXPECT_EQ(g->GetTransform(), g->GetComponentPtrAtIndex(0));
    EXPECT_EQ(g->CountDerivedComponents(ClassID_Component), 4);
    EXPECT_EQ(g->FindComponentOfAnyClass({ClassID_Collider, ClassID_MeshFilter}), filter);
    EXPECT_EQ(g->GetComponentIndex(collider), 3);
    EXPECT_EQ(g->GetComponentIndex(nullptr), -1);
    EXPECT_STREQ(collider->GetName(), "Queries");
    collider->SetName("Renamed");
    EXPECT_STREQ(g->GetName(), "Renamed");
    g->SetHideFlags(3);
    EXPECT_EQ(renderer->GetHideFlags(), 3);
    DestroyObjectChecked(g);
}

TEST(GameObjectTest, MessagesReachHandlersOfTheComponentsClassesAndTheirBases)
{
    ASSERT_NE(GetMessageHandlerTablesPtr(), nullptr);
    GameObject* g = NewGameObject("Messages");
    Component* filter = AddRecorded(g, ClassID_MeshFilter);
    Component* renderer = AddRecorded(g, ClassID_MeshRenderer);

    ClearCalls();
    g->SetLayer(3);
    EXPECT_EQ(IDsOf("OnLayersChanged"), (std::vector<int>{filter->GetInstanceID()}));

    ClearCalls();
    g->SendMessage(kOnBecameVisible, MessageData::None()); // inherited from Renderer
    g->SendMessage(kOnTransformChanged, MessageData::Int(7));
    EXPECT_EQ(IDsOf("OnBecameVisible"), (std::vector<int>{renderer->GetInstanceID()}));
    ASSERT_EQ(IDsOf("OnTransformChanged").size(), 1u);
    EXPECT_EQ(Calls().back().value, 7);
    EXPECT_TRUE(g->WillHandleMessage(kOnBecameVisible));
    EXPECT_FALSE(g->WillHandleMessage(kOnApplicationQuit));

    ClearCalls();
    Component* added = AddRecorded(g, ClassID_MeshCollider);
    EXPECT_EQ(IDsOf("OnDidAddComponent"), (std::vector<int>{filter->GetInstanceID()}));
    ClearCalls();
    g->SendMessage(kOnLevelWasLoaded, MessageData::Int(1)); // the collider's handler has the wrong kind
    EXPECT_TRUE(Calls().empty());
    (void)added;
    DestroyObjectChecked(g);
}

TEST(GameObjectTest, MessageSummaryFollowsTheComponentListAndHandlersSwitchedOn)
{
    MessageHandler& handler = GetMessageHandlerTables();
    GameObject* g = NewGameObject("Summary");
    Component* filter = AddRecorded(g, ClassID_MeshFilter);
    // Nothing on the object takes OnBecameVisible yet: nothing is called.
    ASSERT_FALSE(g->MayReceiveMessage(kOnBecameVisible));
    EXPECT_FALSE(g->WillHandleMessage(kOnBecameVisible));
    EXPECT_TRUE(g->MayReceiveMessage(kOnLayersChanged));
    EXPECT_FALSE(g->MayReceiveMessage(MessageDescriptor{"Unnumbered", nullptr, -1, 0, 0}));

    // A component added, through the engine or straight into the list, is seen by the next message.
    Component* renderer = AddRecorded(g, ClassID_MeshRenderer);
    ClearCalls();
    g->SendMessage(kOnBecameVisible, MessageData::None());
    EXPECT_EQ(IDsOf("OnBecameVisible"), (std::vector<int>{renderer->GetInstanceID()}));
    const int rendererIndex = g->GetComponentIndex(renderer);
    g->RemoveComponentAtIndex(rendererIndex);
    EXPECT_FALSE(g->MayReceiveMessage(kOnBecameVisible));
    g->GetComponentContainerInternal().push_back(Zorvo::ComponentPair{ClassID_MeshRenderer, renderer});
    renderer->SetGameObjectInternal(g);
    EXPECT_TRUE(g->MayReceiveMessage(kOnBecameVisible));
    g->RemoveComponentAtIndex(g->GetComponentIndex(renderer));
    DestroyObjectChecked(renderer);

    // A handler switched on that the class was not built with reaches objects whose summary was taken.
    int unhandled = -1;
    for (int m = 0; m < handler.GetMessageCount() && unhandled < 0; ++m)
        if ((handler.GetClassMessageSummary(ClassID_MeshFilter) | handler.GetClassMessageSummary(ClassID_Transform)) &
            MessageHandler::MessageSummaryBit(m))
            continue;
        else
            unhandled = m;
    ASSERT_GE(unhandled, 0);
    const MessageDescriptor message = handler.GetMessageDescriptor(unhandled);
    ASSERT_FALSE(g->MayReceiveMessage(message));
    handler.SetHandlerEnabled(ClassID_MeshFilter, unhandled, true);
    EXPECT_TRUE(g->MayReceiveMessage(message));
    handler.SetHandlerEnabled(ClassID_MeshFilter, unhandled, false);
    (void)filter;
    DestroyObjectChecked(g);
}

// What one handler does to the object while a message goes round its components; the rest of the
// round then reaches the components as the list stands after it, as a walk along the list would.
struct ChangingObject
{
    GameObject* object = nullptr;
    std::vector<Component*> filters; // three MeshFilter stand-ins, then two MeshRenderer stand-ins
    Component* added = nullptr;
    bool done = false;
};
ChangingObject gChanging;

// The hook's change is made once, in the first filter's handler.
bool FirstFilterOnce(Zorvo::Component& receiver)
{
    if (gChanging.done || &receiver != gChanging.filters[0])
        return false;
    gChanging.done = true;
    return true;
}

Component* PushComponent(GameObject* g, int classID)
{
    Component* c = static_cast<Component*>(ProduceObject(classID, 0, kMemBaseObject, 0));
    g->GetComponentContainerInternal().push_back(Zorvo::ComponentPair{classID, c});
    c->SetGameObjectInternal(g);
    return c;
}

TEST(GameObjectTest, MessagesReachTheListAsAHandlerLeavesIt)
{
    struct Case
    {
        const char* name;
        MessageHook hook;
        std::vector<int> firstRound, secondRound; // receivers: indices into filters, 5 the added one
    };
    const Case cases[] = {
        {"removes a later receiver",
         [](Zorvo::Component& r, int) {
             if (FirstFilterOnce(r))
                 gChanging.object->RemoveComponentAtIndex(gChanging.object->GetComponentIndex(gChanging.filters[2]));
         },
         {0, 1}, {0, 1}},
        {"adds a receiver at the end",
         [](Zorvo::Component& r, int) {
             if (FirstFilterOnce(r))
                 gChanging.added = PushComponent(gChanging.object, ClassID_MeshFilter);
         },
         {0, 1, 2, 5}, {0, 1, 2, 5}},
        {"sends another message to the object",
         [](Zorvo::Component& r, int) {
             if (FirstFilterOnce(r))
                 gChanging.object->SendMessage(kOnBecameVisible, MessageData::None());
         },
         {0, 3, 4, 1, 2}, {0, 1, 2}},
        {"destroys a later receiver",
         [](Zorvo::Component& r, int) {
             if (FirstFilterOnce(r))
             {
                 DestroyObjectChecked(gChanging.filters[2]);
                 gChanging.filters[2] = nullptr;
             }
         },
         {0, 1}, {0, 1}},
        {"destroys its own component",
         [](Zorvo::Component& r, int) {
             if (FirstFilterOnce(r))
             {
                 DestroyObjectChecked(gChanging.filters[0]);
                 gChanging.filters[0] = nullptr;
             }
         },
         {0, 1, 2}, {1, 2}},
        {"removes an earlier receiver",
         [](Zorvo::Component& r, int) {
             if (!gChanging.done && &r == gChanging.filters[1])
             {
                 gChanging.done = true;
                 gChanging.object->RemoveComponentAtIndex(gChanging.object->GetComponentIndex(gChanging.filters[0]));
             }
         },
         {0, 1, 2}, {1, 2}},
        {"sends the same message again",
         [](Zorvo::Component& r, int) {
             if (FirstFilterOnce(r))
                 gChanging.object->SendMessage(kOnLayersChanged, MessageData::None());
         },
         {0, 0, 1, 2, 1, 2}, {0, 1, 2}},
        {"switches the class's handler off",
         [](Zorvo::Component& r, int) {
             if (FirstFilterOnce(r))
                 GetMessageHandlerTables().SetHandlerEnabled(ClassID_MeshFilter, kOnLayersChanged.messageIndex, false);
         },
         {0}, {}},
    };
    for (const Case& c : cases)
    {
        gChanging = ChangingObject();
        GameObject* g = gChanging.object = NewGameObject("Changing");
        for (int i = 0; i < 3; ++i)
            gChanging.filters.push_back(PushComponent(g, ClassID_MeshFilter));
        gChanging.filters.push_back(PushComponent(g, ClassID_MeshRenderer));
        gChanging.filters.push_back(PushComponent(g, ClassID_MeshRenderer));
        std::vector<int> filterIDs;
        for (Component* filter : gChanging.filters)
            filterIDs.push_back(filter->GetInstanceID());
        auto receivers = [&filterIDs](std::vector<int> indices) {
            std::vector<int> ids;
            for (int i : indices)
                ids.push_back(i < 5 ? filterIDs[size_t(i)] : gChanging.added->GetInstanceID());
            return ids;
        };
        auto received = [] {
            std::vector<int> ids;
            for (const CallRecord& call : Calls())
                if (GetMessageHandlerTables().GetMessageIndex(call.what.c_str()) >= 0)
                    ids.push_back(call.instanceID);
            return ids;
        };
        // The receivers are kept from a first round, then the handler changes the object in the next.
        g->SendMessage(kOnLayersChanged, MessageData::None());
        SetMessageHook(c.hook);
        ClearCalls();
        g->SendMessage(kOnLayersChanged, MessageData::None());
        SetMessageHook(nullptr);
        EXPECT_EQ(received(), receivers(c.firstRound)) << c.name;
        ClearCalls();
        g->SendMessage(kOnLayersChanged, MessageData::None());
        EXPECT_EQ(received(), receivers(c.secondRound)) << c.name << ", the round after";

        GetMessageHandlerTables().SetHandlerEnabled(ClassID_MeshFilter, kOnLayersChanged.messageIndex, true);
        for (Component* filter : gChanging.filters)
            if (filter != nullptr && g->GetComponentIndex(filter) < 0)
            {
                filter->SetGameObjectInternal(nullptr);
                DestroyObjectChecked(filter);
            }
        DestroyObjectChecked(g);
    }
}

// A handler that destroys the object ends the message there: no later component is reached, nor
// those of a new object made in the handler (it may take the destroyed one's memory), whether the
// receivers were kept or go by the list.
TEST(GameObjectTest, AHandlerThatDestroysTheObjectEndsItsMessage)
{
    static GameObject* made = nullptr;
    for (int filters : {3, 6})
    {
        gChanging = ChangingObject();
        made = nullptr;
        GameObject* g = gChanging.object = NewGameObject("Doomed");
        for (int i = 0; i < filters; ++i)
            gChanging.filters.push_back(PushComponent(g, ClassID_MeshFilter));
        const int firstID = gChanging.filters[0]->GetInstanceID();
        g->SendMessage(kOnLayersChanged, MessageData::None());
        SetMessageHook([](Zorvo::Component& r, int) {
            if (!FirstFilterOnce(r))
                return;
            DestroyObjectChecked(gChanging.object);
            made = NewGameObject("Made");
            for (size_t i = 0; i < gChanging.filters.size(); ++i)
                PushComponent(made, ClassID_MeshFilter);
        });
        ClearCalls();
        g->SendMessage(kOnLayersChanged, MessageData::None());
        SetMessageHook(nullptr);
        std::vector<int> received;
        for (const CallRecord& call : Calls())
            if (call.what == "OnLayersChanged")
                received.push_back(call.instanceID);
        EXPECT_EQ(received, std::vector<int>{firstID}) << filters << " filters";
        DestroyObjectChecked(made);
    }
}

// A handler that switches another class's handler off, sends the same message to the object and
// switches the handler on again leaves the dispatch as it found it; the rest of its round reaches
// the components as they stand, not those the message sent meanwhile kept.
TEST(GameObjectTest, AMessageSentWhileAHandlerIsOffLeavesTheRestOfTheRound)
{
    static GameObject* g;
    static Component* first;
    static bool done;
    g = NewGameObject("Switching");
    first = PushComponent(g, ClassID_MeshRenderer);
    Component* skinned = PushComponent(g, ClassID_SkinnedMeshRenderer);
    Component* last = PushComponent(g, ClassID_MeshRenderer);
    done = false;
    g->SendMessage(kOnBecameVisible, MessageData::None());
    SetMessageHook([](Zorvo::Component& r, int) {
        if (done || &r != first)
            return;
        done = true;
        MessageHandler& handler = GetMessageHandlerTables();
        handler.SetHandlerEnabled(ClassID_SkinnedMeshRenderer, kOnBecameVisible.messageIndex, false);
        g->SendMessage(kOnBecameVisible, MessageData::None());
        handler.SetHandlerEnabled(ClassID_SkinnedMeshRenderer, kOnBecameVisible.messageIndex, true);
    });
    const uint32_t epoch = MessageHandler::GetDispatchEpoch();
    ClearCalls();
    g->SendMessage(kOnBecameVisible, MessageData::None());
    SetMessageHook(nullptr);
    ASSERT_EQ(MessageHandler::GetDispatchEpoch(), epoch) << "the switches gave the epoch back";
    const int a = first->GetInstanceID(), b = skinned->GetInstanceID(), c = last->GetInstanceID();
    EXPECT_EQ(IDsOf("OnBecameVisible"), (std::vector<int>{a, a, c, b, c}));
    ClearCalls();
    g->SendMessage(kOnBecameVisible, MessageData::None());
    EXPECT_EQ(IDsOf("OnBecameVisible"), (std::vector<int>{a, b, c})) << "the round after";
    DestroyObjectChecked(g);
}

// The quiet send of a transform change: the receivers' quiet forms alone while each takes it; from
// the first that declines on, the message goes through the callbacks as a general send does (a
// handler that destroys the object ends it); a receiver without a quiet form, or one added since the
// receivers were kept, sends it through the callbacks from the start (the next send, with the
// receivers kept again, is quiet). Each receiver hears once, in list order.
struct QuietRound
{
    GameObject* object = nullptr;
    std::vector<Component*> renderers;
    Component* declines = nullptr;   // its quiet form answers false
    Component* destroys = nullptr;   // its callback destroys the object
};
QuietRound gQuiet;

bool QuietRecord(Zorvo::Component& receiver, int mask)
{
    if (&receiver == gQuiet.declines)
        return false;
    Calls().push_back({"quiet", receiver.GetInstanceID(), mask});
    return true;
}

TEST(GameObjectTest, TransformChangesGoQuietlyWhileEveryReceiverTakesThemSo)
{
    const MessageCallback record =
        GetMessageHandlerTables().GetDispatchCallback(ClassID_MeshRenderer, kOnTransformChanged.messageIndex);
    ASSERT_NE(record, nullptr);
    struct Case
    {
        const char* name;
        bool quietForm;
        int declines, destroys; // renderer indices, -1: none
        bool addFourth;         // a renderer added after the receivers were kept
        bool quiet;
        std::vector<std::pair<const char*, int>> heard; // (how, renderer index)
    };
    const char* q = "quiet";
    const char* full = "OnTransformChanged";
    const Case cases[] = {
        {"all quiet", true, -1, -1, false, true, {{q, 0}, {q, 1}, {q, 2}}},
        {"the second declines", true, 1, -1, false, false, {{q, 0}, {full, 1}, {full, 2}}},
        {"the first declines", true, 0, -1, false, false, {{full, 0}, {full, 1}, {full, 2}}},
        {"the declining one destroys the object", true, 1, 1, false, false, {{q, 0}, {full, 1}}},
        {"a receiver added since", true, -1, -1, true, false, {{full, 0}, {full, 1}, {full, 2}, {full, 3}}},
        {"no quiet form", false, -1, -1, false, false, {{full, 0}, {full, 1}, {full, 2}}},
    };
    for (const Case& c : cases)
    {
        RegisterQuietMessageForm(record, c.quietForm ? &QuietRecord : nullptr);
        gQuiet = QuietRound();
        GameObject* g = gQuiet.object = NewGameObject("Quiet");
        for (int i = 0; i < 3; ++i)
            gQuiet.renderers.push_back(PushComponent(g, ClassID_MeshRenderer));
        g->SendTransformChanged(0x101);
        if (c.addFourth)
        {
            Component* added = static_cast<Component*>(ProduceObject(ClassID_MeshRenderer, 0, kMemBaseObject, 0));
            g->AddComponentEntry(added);
            gQuiet.renderers.push_back(added);
        }
        gQuiet.declines = c.declines >= 0 ? gQuiet.renderers[size_t(c.declines)] : nullptr;
        gQuiet.destroys = c.destroys >= 0 ? gQuiet.renderers[size_t(c.destroys)] : nullptr;
        std::vector<int> ids;
        for (Component* renderer : gQuiet.renderers)
            ids.push_back(renderer->GetInstanceID());
        SetMessageHook([](Zorvo::Component& r, int) {
            if (&r == gQuiet.destroys)
            {
                DestroyObjectChecked(gQuiet.object);
                gQuiet.object = nullptr;
            }
        });
        ClearCalls();
        const bool quiet = g->SendTransformChangedQuietly(0x101);
        SetMessageHook(nullptr);
        std::vector<std::pair<std::string, int>> heard, expected;
        for (const CallRecord& call : Calls())
            if (call.what == q || call.what == full)
            {
                heard.emplace_back(call.what, call.instanceID);
                EXPECT_EQ(call.value, 0x101) << c.name;
            }
        for (const auto& [how, index] : c.heard)
            expected.emplace_back(how, ids[size_t(index)]);
        EXPECT_EQ(heard, expected) << c.name;
        EXPECT_EQ(quiet, c.quiet) << c.name;
        if (c.addFourth)
        {
            ClearCalls();
            EXPECT_TRUE(g->SendTransformChangedQuietly(0x101)) << c.name << ", the send after";
            EXPECT_EQ(IDsOf("quiet"), ids) << c.name << ", the send after";
        }
        if (gQuiet.object != nullptr)
            DestroyObjectChecked(gQuiet.object);
    }
    RegisterQuietMessageForm(record, nullptr);
}

// Copies of a summary kept elsewhere hold while the epoch stands: it moves on with every change of a
// component list, a script's receivers and the deletion of a game object, and not with messages.
TEST(GameObjectTest, MessageSummaryEpochMovesOnWithEveryChange)
{
    GameObject* g = NewGameObject("Epoch");
    AddRecorded(g, ClassID_MeshFilter);
    uint32_t epoch = GameObject::GetMessageSummaryEpoch();
    auto movedOn = [&epoch] {
        const uint32_t now = GameObject::GetMessageSummaryEpoch();
        const bool moved = now != epoch;
        epoch = now;
        return moved;
    };
    const uint64_t summary = g->GetMessageSummary();
    EXPECT_EQ(summary & MessageHandler::MessageSummaryBit(kOnBecameVisible.messageIndex), 0u);
    g->SendMessage(kOnLayersChanged, MessageData::None());
    EXPECT_FALSE(movedOn());

    Component* renderer = AddRecorded(g, ClassID_MeshRenderer);
    EXPECT_TRUE(movedOn());
    EXPECT_NE(g->GetMessageSummary() & MessageHandler::MessageSummaryBit(kOnBecameVisible.messageIndex), 0u);
    EXPECT_FALSE(movedOn());
    g->RemoveComponentAtIndex(g->GetComponentIndex(renderer));
    EXPECT_TRUE(movedOn());
    DestroyObjectChecked(renderer);
    movedOn();
    g->InvalidateMessageSummary();
    EXPECT_TRUE(movedOn());
    DestroyObjectChecked(g);
    EXPECT_TRUE(movedOn());
}

TEST(GameObjectTest, CheckConsistencyRepairsTheComponentList)
{
    GameObject* g = NewGameObject("Loaded");
    Component* filter = AddRecorded(g, ClassID_MeshFilter);
    Component* stray = static_cast<Component*>(ProduceObject(ClassID_MeshRenderer, 0, kMemBaseObject, 0));
    GameObject* elsewhere = NewGameObject("Elsewhere");
    Component* foreign = static_cast<Component*>(ProduceObject(ClassID_MeshCollider, 0, kMemBaseObject, 0));
    foreign->SetGameObjectInternal(elsewhere);

    std::vector<Zorvo::ComponentPair>& list = g->GetComponentContainerInternal();
    list.push_back({ClassID_MeshFilter, filter});     // duplicate
    list.push_back({ClassID_Light, nullptr});         // missing object: reported
    list.push_back({ClassID_MeshCollider, stray});    // wrong class ID in the entry, no back reference
    list.push_back({ClassID_MeshCollider, foreign});  // belongs to another game object

    LogCapture capture;
    g->CheckConsistency();
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{
                  "Object GameObject (named 'Loaded') has multiple entries of the same MeshFilter component. Removing it!",
                  "Component Light could not be loaded when loading game object. Cleaning up!",
                  "Component (MeshRenderer) has a broken GameObject reference. Fixing!",
                  "Failed to load component (MeshCollider)! Removing it!"}));
    for (const CapturedLogEntry& entry : capture.Entries())
    {
        EXPECT_EQ(entry.mode, 1);
        EXPECT_EQ(entry.instanceID, g->GetInstanceID());
    }
    ASSERT_EQ(g->GetComponentCount(), 3);
    EXPECT_EQ(g->GetComponentClassIDAtIndex(2), ClassID_MeshRenderer);
    EXPECT_EQ(stray->GetGameObjectPtr(), g);
    EXPECT_EQ(foreign->GetHideFlags(), 61);
    DeleteObject(foreign);

    // An entry of class 17 whose object is missing disappears without a message.
    capture.Clear();
    list.push_back({17, nullptr});
    g->CheckConsistency();
    EXPECT_EQ(capture.Size(), 0u);
    EXPECT_EQ(g->GetComponentCount(), 3);
    DestroyObjectChecked(g);
    DestroyObjectChecked(elsewhere);
}

TEST(GameObjectTest, ComponentCheckConsistencyReattachesAForgottenComponent)
{
    GameObject* g = NewGameObject("Owner");
    Component* c = static_cast<Component*>(ProduceObject(ClassID_MeshFilter, 0, kMemBaseObject, 0));
    c->SetGameObjectInternal(g);
    LogCapture capture;
    c->CheckConsistency();
    EXPECT_TRUE(capture.Contains("CheckConsistency: GameObject does not reference component MeshFilter. Fixing."));
    EXPECT_EQ(g->GetComponentIndex(c), 1);
    DestroyObjectChecked(g);
}

TEST(GameObjectTest, TransformAndRectTransformMergeIntoTheRectTransformAtIndexZero)
{
    GameObject* g = NewGameObject("Merged");
    FakeTransform* plain = TransformOf(g);
    plain->localPosition = 4.5f;
    Component* filter = AddRecorded(g, ClassID_MeshFilter);
    Component* rect = static_cast<Component*>(ProduceObject(ClassID_RectTransform, 0, kMemBaseObject, 0));
    g->AddComponentEntry(rect);
    int plainID = plain->GetInstanceID();

    LogCapture capture;
    g->CheckConsistency();
    EXPECT_TRUE(capture.Contains("GameObject has multiple Transform components! Merged into single one."));
    ASSERT_EQ(g->GetComponentCount(), 2);
    EXPECT_EQ(g->GetComponentPtrAtIndex(0), rect);
    EXPECT_EQ(g->GetComponentPtrAtIndex(1), filter);
    EXPECT_EQ(static_cast<FakeTransform*>(rect)->localPosition, 4.5f);
    EXPECT_EQ(FindObjectInRegistry(plainID), nullptr);
    DestroyObjectChecked(g);
}

TEST(GameObjectTest, PersistentGameObjectWithTwoTransformsIsLeftAlone)
{
    GameObject* g = NewGameObject("Prefab", nullptr, false);
    Component* second = static_cast<Component*>(ProduceObject(ClassID_Transform, 0, kMemBaseObject, 0));
    g->AddComponentEntry(second);
    g->SetIsPersistent(true);
    LogCapture capture;
    g->CheckConsistency();
    EXPECT_TRUE(capture.Contains("Prefab has multiple Transform components! Removing them automatically would not be safe."));
    EXPECT_EQ(g->GetComponentCount(), 2);
    g->SetIsPersistent(false);
    DestroyObjectChecked(g);
}

TEST(GameObjectTest, MissingTransformIsAddedByCheckConsistency)
{
    GameObject* g = static_cast<GameObject*>(ProduceObject(ClassID_GameObject, 0, kMemBaseObject, 0));
    Component* filter = static_cast<Component*>(ProduceObject(ClassID_MeshFilter, 0, kMemBaseObject, 0));
    g->AddComponentEntry(filter);
    LogCapture capture;
    g->CheckConsistency();
    EXPECT_TRUE(capture.Contains("Transform component could not be found on game object. Adding one!"));
    ASSERT_EQ(g->GetComponentCount(), 2);
    EXPECT_EQ(g->GetComponentClassIDAtIndex(0), ClassID_Transform);
    DestroyObjectChecked(g);
}

// A component that switches its game object back on while it is being switched off.
class ReactivatingComponent : public MeshFilterStandIn
{
public:
    using MeshFilterStandIn::MeshFilterStandIn;
    void Deactivate(int mode) override { GetGameObject().Activate(); }
};

TEST(GameObjectTest, ReenteringActivationIsRefused)
{
    GameObject* g = NewGameObject("Reentrant");
    Component* c = static_cast<Component*>(ConstructObject<ReactivatingComponent>(kMemBaseObject));
    c->AssignNewInstanceID();
    g->AddComponentInternal(c);
    LogCapture capture;
    g->Deactivate(0);
    ASSERT_EQ(capture.Size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "GameObject is already being activated or deactivated.");
    EXPECT_EQ(capture.Entries()[0].instanceID, g->GetInstanceID());
    EXPECT_FALSE(g->IsActivating());
    DestroyObjectChecked(g);
}
} // namespace
