#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Tests/Support/ObjectModel/ObjectModelTestClasses.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(MessageHandlerTest, EngineMessagesAreNumberedByName)
{
    const MessageHandler& handler = GetMessageHandlerTables();
    EXPECT_EQ(handler.GetMessageCount(), 68);
    struct Case
    {
        const MessageDescriptor& message;
        int index;
    };
    const Case cases[] = {
        {kForceRecreateCollider, 0}, {kOnAnimatorIK, 1}, {kOnAnimatorMove, 2}, {kOnAnimatorMoveBuiltin, 3},
        {kOnApplicationFocus, 4}, {kOnApplicationPause, 5}, {kOnApplicationQuit, 6}, {kOnBecameInvisible, 7},
        {kOnBecameVisible, 8}, {kOnBeforeTransformParentChanged, 9}, {kOnCollisionEnter, 17},
        {kOnCollisionEnter2D, 18}, {kOnTransformChanged, 58}, {kOnTriggerEnter, 61}, {kOnTriggerEnter2D, 62},
        {kOnTriggerExit, 63}, {kOnTriggerExit2D, 64}, {kOnTriggerStay, 65}, {kOnTriggerStay2D, 66},
        {kOnWillRenderObject, 67}, {kOnDestroyedComponent, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message.messageIndex, c.index) << c.message.name;
    EXPECT_STREQ(handler.GetMessageName(58), "OnTransformChanged");
    EXPECT_EQ(handler.GetMessageParameterClassID(58), kMessageParamInt);
    EXPECT_STREQ(handler.GetMessageDescriptor(5).name, "OnApplicationPause");
    EXPECT_EQ(handler.GetMessageIndex("OnDestroyedComponent"), -1);
    // 68 messages x 321 classes.
    EXPECT_EQ(handler.GetMatrixBitCount(), 21828u);
    EXPECT_EQ(handler.GetMatrixWordCount(), 683u);
}

TEST(MessageHandlerTest, ConflictingDefinitionsKeepTheFirst)
{
    MessageDescriptor first = {"OnJointBreak", nullptr, -1, kMessageParamFloat, 1};
    MessageDescriptor second = {"OnJointBreak", nullptr, -1, 0, 1};
    MessageDescriptor third = {"OnJointBreak", nullptr, -1, kMessageParamFloat, 4};
    MessageDescriptor hidden = {"Hidden", nullptr, -1, 0, kDontNumberMessage};
    MessageHandler handler;
    LogCapture capture;
    handler.Initialize({&first, &second, &third, &hidden});
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"There are conflicting definitions of the message: OnJointBreak. The parameter "
                                        "of one message has to be the same across all definitions of that message.",
                                        "There are conflicting options of the message: OnJointBreak"}));
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    EXPECT_EQ(handler.GetMessageCount(), 1);
    EXPECT_EQ(handler.GetMessageParameterClassID(0), kMessageParamFloat);
    EXPECT_EQ(first.messageIndex, 0);
    EXPECT_EQ(second.messageIndex, 0);
    EXPECT_EQ(hidden.messageIndex, -1);
}

void Handler(Zorvo::Component&, int, MessageData&) {}
void ScriptHandler(Zorvo::Component&, int, MessageData&) {}

TEST(MessageHandlerTest, MatrixInheritsBaseHandlersAndOffersScriptMessages)
{
    // A local table over the engine's numbered messages: class 23 registers one message, its base 25
    // another; class 114 has an all-messages handler.
    std::vector<MessageForwarder> table(kClassCount);
    table[23].RegisterMessageCallback(kOnTransformChanged.messageIndex, &Handler, kMessageParamInt);
    table[25].RegisterMessageCallback(kOnBecameVisible.messageIndex, &Handler, 0);
    table[114].RegisterAllMessagesCallback(&ScriptHandler, nullptr);
    table[26].RegisterMessageCallback(kOnBecameVisible.messageIndex, &Handler, kMessageParamInt);
    for (int id : {23, 26})
        for (int base = GetSuperClassID(id); base != 0; base = GetSuperClassID(base))
            table[size_t(id)].AddBaseMessages(table[size_t(base)]);

    MessageHandler handler;
    handler.Initialize();
    LogCapture capture;
    handler.BuildHandlerMatrix(table);
    EXPECT_TRUE(handler.HasMessageCallback(23, 58));
    EXPECT_TRUE(handler.HasMessageCallback(23, 8));
    EXPECT_FALSE(handler.HasMessageCallback(25, 58));
    EXPECT_TRUE(handler.HasMessageCallback(114, kOnWillRenderObject.messageIndex));
    EXPECT_FALSE(handler.HasMessageCallback(114, kOnDidModifyMesh.messageIndex));
    // Class 26 registered OnBecameVisible with the wrong kind: reported, no bit.
    EXPECT_FALSE(handler.HasMessageCallback(26, 8));
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"The message: OnBecameVisible in the class with classID: 26 uses a parameter "
                                        "type that is different from the message's parameter type: 100000 != 0."}));
    // Out-of-range queries answer no.
    EXPECT_FALSE(handler.HasMessageCallback(-1, 8));
    EXPECT_FALSE(handler.HasMessageCallback(23, 68));
    EXPECT_FALSE(handler.HasMessageCallback(5000, 0));
}

uint64_t gNarrowedSummary = 0;
uint64_t NarrowedSummary(Zorvo::Component&) { return gNarrowedSummary; }

TEST(MessageHandlerTest, SummariesFollowTheMatrixAndGrowOnlyForHandlersNotBuilt)
{
    // Class 23 has an own handler for OnTransformChanged, class 114 an all-messages handler that
    // narrows per receiver, class 115 one that does not.
    std::vector<MessageForwarder> table(kClassCount);
    table[23].RegisterMessageCallback(kOnTransformChanged.messageIndex, &Handler, kMessageParamInt);
    table[114].RegisterAllMessagesCallback(&ScriptHandler, nullptr, &NarrowedSummary);
    table[114].RegisterMessageCallback(kOnBecameVisible.messageIndex, &Handler, 0);
    table[115].RegisterAllMessagesCallback(&ScriptHandler, nullptr);
    MessageHandler handler;
    handler.Initialize();
    handler.BuildHandlerMatrix(table);
    const uint64_t transformChanged = MessageHandler::MessageSummaryBit(kOnTransformChanged.messageIndex);
    const uint64_t becameVisible = MessageHandler::MessageSummaryBit(kOnBecameVisible.messageIndex);
    const uint64_t willRender = MessageHandler::MessageSummaryBit(kOnWillRenderObject.messageIndex);
    EXPECT_EQ(MessageHandler::MessageSummaryBit(64), MessageHandler::MessageSummaryBit(0));
    EXPECT_EQ(handler.GetClassMessageSummary(23), transformChanged);
    EXPECT_EQ(handler.GetOwnMessageSummary(23), transformChanged);
    EXPECT_EQ(handler.GetOwnMessageSummary(114), becameVisible);
    EXPECT_NE(handler.GetClassMessageSummary(114) & willRender, 0u);
    EXPECT_EQ(handler.GetClassMessageSummary(25), 0u);
    EXPECT_EQ(handler.GetClassMessageSummary(-1), 0u);
    EXPECT_EQ(handler.GetClassMessageSummary(5000), 0u);

    // A receiver's summary: the class's own handlers and what the receiver says it takes through the
    // all-messages handler, never more than the class summary.
    Zorvo::GameObject* g = NewGameObject("Summary");
    Zorvo::Component& receiver = *g->GetTransform();
    gNarrowedSummary = willRender | (uint64_t(1) << 63);
    const uint64_t narrowed = handler.GetReceiverMessageSummary(receiver, 114);
    EXPECT_EQ(narrowed, (becameVisible | willRender | (uint64_t(1) << 63)) & handler.GetClassMessageSummary(114));
    gNarrowedSummary = 0;
    EXPECT_EQ(handler.GetReceiverMessageSummary(receiver, 114), becameVisible);
    EXPECT_EQ(handler.GetReceiverMessageSummary(receiver, 115), handler.GetClassMessageSummary(115));
    EXPECT_EQ(handler.GetReceiverMessageSummary(receiver, 23), transformChanged);
    EXPECT_EQ(handler.GetReceiverMessageSummary(receiver, 5000), 0u);
    DestroyObjectChecked(g);

    // Switching a built handler off and on again (as every fixed step does) keeps summaries and their
    // generation; a handler the class was not built with widens both and starts a new generation.
    const uint32_t generation = handler.GetSummaryGeneration();
    EXPECT_NE(generation, 0u);
    handler.SetHandlerEnabled(23, kOnTransformChanged.messageIndex, false);
    EXPECT_FALSE(handler.HasMessageCallback(23, kOnTransformChanged.messageIndex));
    EXPECT_EQ(handler.GetClassMessageSummary(23), transformChanged);
    handler.SetHandlerEnabled(23, kOnTransformChanged.messageIndex, true);
    EXPECT_TRUE(handler.HasMessageCallback(23, kOnTransformChanged.messageIndex));
    EXPECT_EQ(handler.GetSummaryGeneration(), generation);
    handler.SetHandlerEnabled(23, kOnBecameVisible.messageIndex, true);
    EXPECT_TRUE(handler.HasMessageCallback(23, kOnBecameVisible.messageIndex));
    EXPECT_EQ(handler.GetClassMessageSummary(23), transformChanged | becameVisible);
    EXPECT_NE(handler.GetSummaryGeneration(), generation);
    // Another table never shares a generation.
    MessageHandler other;
    EXPECT_NE(other.GetSummaryGeneration(), handler.GetSummaryGeneration());
}

// Every class and message (and a few outside the table): the dispatch callback is the class's own
// handler, else its all-messages handler, exactly while the matrix bit is set.
void ExpectDispatchFollowsTheMatrix(const MessageHandler& handler, const std::vector<MessageForwarder>& table)
{
    for (int c = -1; c <= handler.GetClassCount(); ++c)
        for (int m = -1; m <= handler.GetMessageCount(); ++m)
        {
            MessageCallback expected = nullptr;
            if (handler.HasMessageCallback(c, m))
            {
                expected = table[size_t(c)].GetOwnCallback(m);
                if (expected == nullptr)
                    expected = table[size_t(c)].GetAllMessagesCallback();
            }
            ASSERT_EQ(handler.GetDispatchCallback(c, m), expected) << "class " << c << ", message " << m;
        }
}

void OtherHandler(Zorvo::Component&, int, MessageData&) {}

TEST(MessageHandlerTest, DispatchCallbacksFollowTheMatrixAndItsSwitches)
{
    std::vector<MessageForwarder> table(kClassCount);
    table[23].RegisterMessageCallback(kOnTransformChanged.messageIndex, &Handler, kMessageParamInt);
    table[23].RegisterMessageCallback(kOnBecameVisible.messageIndex, &OtherHandler, 0);
    table[114].RegisterAllMessagesCallback(&ScriptHandler, nullptr);
    table[114].RegisterMessageCallback(kOnBecameVisible.messageIndex, &Handler, 0);
    table[26].RegisterMessageCallback(kOnBecameVisible.messageIndex, &Handler, kMessageParamInt);
    MessageHandler handler;
    EXPECT_EQ(handler.GetDispatchCallback(23, kOnTransformChanged.messageIndex), nullptr) << "no table yet";
    handler.Initialize();
    LogCapture capture; // class 26's mismatched kind is reported
    handler.BuildHandlerMatrix(table);
    ExpectDispatchFollowsTheMatrix(handler, table);
    EXPECT_EQ(handler.GetDispatchCallback(114, kOnBecameVisible.messageIndex), &Handler);
    EXPECT_EQ(handler.GetDispatchCallback(114, kOnWillRenderObject.messageIndex), &ScriptHandler);

    handler.SetHandlerEnabled(23, kOnTransformChanged.messageIndex, false);
    handler.SetHandlerEnabled(114, kOnWillRenderObject.messageIndex, false);
    EXPECT_EQ(handler.GetDispatchCallback(23, kOnTransformChanged.messageIndex), nullptr);
    ExpectDispatchFollowsTheMatrix(handler, table);
    handler.SetHandlerEnabled(23, kOnTransformChanged.messageIndex, true);
    handler.SetHandlerEnabled(114, kOnWillRenderObject.messageIndex, true);
    // A switch on for a message the class has no handler for lets nothing through.
    handler.SetHandlerEnabled(25, kOnBecameVisible.messageIndex, true);
    EXPECT_EQ(handler.GetDispatchCallback(25, kOnBecameVisible.messageIndex), nullptr);
    ExpectDispatchFollowsTheMatrix(handler, table);

    // Kept receivers go stale exactly when a switch changes what a class takes: the epoch moves for
    // every real change (also a summary widened without a handler), never for a switch to the state
    // the handler is in or of a message the class has no handler for.
    struct Switch
    {
        int classID;
        int messageIndex;
        bool on;
        bool moves;
    };
    const Switch switches[] = {
        {23, kOnTransformChanged.messageIndex, true, false},
        {23, kOnTransformChanged.messageIndex, false, true},
        {23, kOnTransformChanged.messageIndex, false, false},
        {23, kOnTransformChanged.messageIndex, true, true},
        {114, kOnWillRenderObject.messageIndex, false, true},
        {114, kOnWillRenderObject.messageIndex, true, true},
        {114, kOnBecameVisible.messageIndex, true, false},
        {25, kOnBecameVisible.messageIndex, true, false},
        {25, kOnBecameVisible.messageIndex, false, false},
        {25, kOnTransformChanged.messageIndex, false, false},
        {25, kOnTransformChanged.messageIndex, true, true}, // the class summary widens
        {25, kOnTransformChanged.messageIndex, true, false},
    };
    for (const Switch& s : switches)
    {
        const uint32_t epoch = MessageHandler::GetDispatchEpoch();
        handler.SetHandlerEnabled(s.classID, s.messageIndex, s.on);
        EXPECT_EQ(MessageHandler::GetDispatchEpoch() != epoch, s.moves)
            << "class " << s.classID << ", message " << s.messageIndex << (s.on ? " on" : " off");
    }
    ExpectDispatchFollowsTheMatrix(handler, table);

    // Handlers switched off and on again, in any order (as the physics step does for its colliders):
    // once every entry is back, so is the epoch of that state, and the receivers kept under it hold.
    // Every state between has an epoch never seen before, also after an epoch was given back, and
    // the epoch moved by anything else (another table made) starts the count over.
    const int transformChanged = kOnTransformChanged.messageIndex;
    const int willRender = kOnWillRenderObject.messageIndex;
    std::vector<uint32_t> seen{MessageHandler::GetDispatchEpoch()};
    auto expectFresh = [&](const char* what) {
        const uint32_t now = MessageHandler::GetDispatchEpoch();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), now), 0) << what;
        seen.push_back(now);
    };
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        const uint32_t start = MessageHandler::GetDispatchEpoch();
        handler.SetHandlerEnabled(23, transformChanged, false);
        expectFresh("23 off");
        handler.SetHandlerEnabled(114, willRender, false);
        expectFresh("114 off");
        handler.SetHandlerEnabled(23, transformChanged, true);
        expectFresh("23 on, 114 still off");
        handler.SetHandlerEnabled(114, willRender, true);
        EXPECT_EQ(MessageHandler::GetDispatchEpoch(), start) << "all back on";
        ExpectDispatchFollowsTheMatrix(handler, table);
    }
    handler.SetHandlerEnabled(114, willRender, false);
    expectFresh("114 off after the epochs were given back");
    {
        MessageHandler another;
    }
    expectFresh("another table made and gone");
    handler.SetHandlerEnabled(114, willRender, true);
    expectFresh("114 on again, counted from the state the other table left");
    ExpectDispatchFollowsTheMatrix(handler, table);

    // A rebuilt table starts over.
    table[23] = MessageForwarder();
    handler.BuildHandlerMatrix(table);
    EXPECT_EQ(handler.GetDispatchCallback(23, kOnTransformChanged.messageIndex), nullptr);
    ExpectDispatchFollowsTheMatrix(handler, table);
}

TEST(MessageHandlerTest, StartUpReportedTheMismatchedTestHandler)
{
    ASSERT_EQ(StartUpLog().size(), 1u);
    EXPECT_EQ(StartUpLog()[0].message, "The message: OnLevelWasLoaded in the class with classID: 64 uses a parameter "
                                       "type that is different from the message's parameter type: 100001 != 100000.");
}
} // namespace
