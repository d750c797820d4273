// The start-up registry is process-wide: these tests build their own executable so that the
// registry holds only the static registrations of the linked code when they start.
#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"

#include <string>
#include <vector>

#include "Runtime/Utilities/InitAndCleanup.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<std::string> gCalls;

void RecordInit(void* object) { gCalls.push_back("init " + *static_cast<std::string*>(object)); }
void RecordCleanup(void* object) { gCalls.push_back("cleanup " + *static_cast<std::string*>(object)); }

std::string gLate = "late";
void RegisterLateEntry(void* object)
{
    RecordInit(object);
    RegisterInitAndCleanup(RecordInit, nullptr, -500, &gLate);
}

int CountLoggedOnce(const char* message)
{
    LogCapture capture;
    LogMessageOnce(message, kModeWarning, 0);
    LogMessageOnce(message, kModeWarning, 0);
    return capture.Count(message);
}
}

// One sequence, in order, as engine start-up and shutdown would run it.
TEST(InitAndCleanup, StartUpAndShutdownSequence)
{
    ZORVO_RUN_IN_FRESH_PROCESS();
    // The log's remembered-message set is a static registration: it exists once the initialisers ran.
    EXPECT_EQ(CountLoggedOnce("before start-up"), 2);
    RunInitializers();
    EXPECT_EQ(CountLoggedOnce("after start-up"), 1);

    gCalls.clear();
    std::string first = "first", second = "second", third = "third", noInit = "noInit";
    RegisterInitAndCleanup(RecordInit, RecordCleanup, 20, &third);
    RegisterInitAndCleanup(RegisterLateEntry, RecordCleanup, -10, &first);
    RegisterInitAndCleanup(RecordInit, nullptr, 5, &second);
    EXPECT_EQ(RegisterStaticInitEntry(&noInit, nullptr, RecordCleanup, 0), &noInit);

    RunInitializers();
    // Only the entries added since run; the one registered while running is not sorted in but
    // still runs when reached.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"init first", "init second", "init third", "init late"}));

    gCalls.clear();
    RunInitializers();
    EXPECT_TRUE(gCalls.empty());

    RunCleanups();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"cleanup third", "cleanup noInit", "cleanup first"}));
    EXPECT_EQ(CountLoggedOnce("after shutdown"), 2) << "the remembered-message set is gone";
}

TEST(InitAndCleanupDeathTest, RegisteringBeyondTheCapacityAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            while (GetInitAndCleanupEntryCount() < kMaxInitAndCleanupEntries)
                RegisterInitAndCleanup(nullptr, nullptr, 0, nullptr);
            RegisterInitAndCleanup(nullptr, nullptr, 0, nullptr);
        },
        "");
}
