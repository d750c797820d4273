#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Classes/Services/GameCenterCallbackQueue.h"

namespace
{
std::vector<std::string> gInvoked;

void Record(const char* method, bool hasArgument, int argument)
{
    gInvoked.push_back(std::string(method) + (hasArgument ? "(" + std::to_string(argument) + ")" : "()"));
    // A callback that pushes again on the same thread does not block.
    if (std::string(method) == "Again")
        PushGameCenterCallback("Pushed", 7);
}
}

TEST(GameCenterCallbackQueue, OneEntryPerPassInPushOrder)
{
    gInvoked.clear();
    SetGameCenterCallbackInvoker(&Record);
    DrainGameCenterCallbackQueue(); // empty: nothing
    EXPECT_TRUE(gInvoked.empty());

    std::thread producer([] {
        PushGameCenterCallback("AuthenticateCallbackWrapper", 1);
        PushGameCenterCallback("TriggerUsersCallbackWrapper");
        PushGameCenterCallback("ProgressCallbackWrapper", 0);
    });
    producer.join();
    PushGameCenterCallback("Again");
    PushGameCenterCallback("ScoreCallbackWrapper", 1);
    EXPECT_EQ(GameCenterCallbackQueueSize(), 5u);

    std::vector<size_t> sizes;
    for (int pass = 0; pass < 6; ++pass)
    {
        DrainGameCenterCallbackQueue();
        sizes.push_back(gInvoked.size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(gInvoked, (std::vector<std::string>{"AuthenticateCallbackWrapper(1)", "TriggerUsersCallbackWrapper()",
                                                  "ProgressCallbackWrapper(0)", "Again()", "ScoreCallbackWrapper(1)",
                                                  "Pushed(7)"}));
    EXPECT_EQ(GameCenterCallbackQueueSize(), 0u);
    SetGameCenterCallbackInvoker(nullptr);
}

TEST(GameCenterCallbackQueue, SystemVersionComparison)
{
    struct Case
    {
        const char* device;
        const char* wanted;
        bool atLeast;
    } cases[] = {
        {"9.3", "4.1", true}, {"4.1", "4.1", true}, {"4.0.2", "4.1", false}, {"10.0", "9.3", true},
        {"5", "5.0", false},  {"5.0.1", "5.0", true}, {"", "4.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSystemVersionAtLeast(c.device, c.wanted), c.atLeast) << c.device << " vs " << c.wanted;
}
