#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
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

TEST(MessageHandlerTest, StartUpReportedTheMismatchedTestHandler)
{
    ASSERT_EQ(StartUpLog().size(), 1u);
    EXPECT_EQ(StartUpLog()[0].message, "The message: OnLevelWasLoaded in the class with classID: 64 uses a parameter "
                                       "type that is different from the message's parameter type: 100001 != 100000.");
}
} // namespace
