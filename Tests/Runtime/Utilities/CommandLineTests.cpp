#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// Sets a command line for one test and puts an empty one and the default stack-trace type back.
class CommandLineTest : public ::testing::Test
{
protected:
    void Set(std::vector<const char*> arguments)
    {
        m_Arguments = std::move(arguments);
        SetCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    void TearDown() override
    {
        SetCommandLine(0, nullptr);
        SetStackTraceLogType(kStackTraceLogScriptOnly);
    }
    std::vector<const char*> m_Arguments;
};
}

TEST_F(CommandLineTest, NoArgumentsMeansAHumanAndNoUnitTests)
{
    Set({});
    EXPECT_TRUE(IsHumanControllingUs());
    EXPECT_FALSE(IsUnitTestRun());
    EXPECT_FALSE(HasArgument("batchmode"));
    EXPECT_TRUE(GetArgumentValues("batchmode").empty());
    EXPECT_EQ(GetFirstArgumentValue("batchmode"), "");
}

TEST_F(CommandLineTest, FlagsMatchIgnoringCaseButNeedTheDash)
{
    Set({"/app/player", "-BATCHMODE", "runUnitTests"});
    EXPECT_TRUE(HasArgument("batchmode"));
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_FALSE(IsUnitTestRun()) << "without the leading '-' it is not a flag";

    Set({"/app/player", "-automated", "-rununittests"});
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_TRUE(IsUnitTestRun());
}

TEST_F(CommandLineTest, ValuesComeFromTheFirstOccurrenceUpToTheNextFlag)
{
    Set({"player", "-fmoddebuglevel", "3", "4", "-no-extensions", "-fmoddebuglevel", "9", "-force-clamped"});
    EXPECT_EQ(GetArgumentValues("fmoddebuglevel"), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(GetFirstArgumentValue("FmodDebugLevel"), "3");
    EXPECT_TRUE(GetArgumentValues("no-extensions").empty()) << "followed directly by another flag";
    EXPECT_TRUE(GetArgumentValues("force-clamped").empty());
    EXPECT_TRUE(HasArgument("force-clamped"));
    EXPECT_FALSE(HasArgument("fmodprofiler"));
}

TEST_F(CommandLineTest, StackTraceLogType)
{
    struct Case { const char* value; int start; int expected; };
    const Case cases[] = {
        {"Full", kStackTraceLogNone, kStackTraceLogFull},
        {"None", kStackTraceLogFull, kStackTraceLogNone},
        {"ScriptOnly", kStackTraceLogNone, kStackTraceLogScriptOnly},
        {"full", kStackTraceLogNone, kStackTraceLogNone}, // letter case counts for the value
        {"Partial", kStackTraceLogFull, kStackTraceLogFull},
    };
    for (const Case& c : cases)
    {
        SetStackTraceLogType(c.start);
        Set({"player", "-stackTraceLogType", c.value});
        EXPECT_EQ(GetStackTraceLogType(), c.expected) << c.value;
    }

    SetStackTraceLogType(kStackTraceLogNone);
    Set({"player", "-stackTraceLogType"});
    EXPECT_EQ(GetStackTraceLogType(), kStackTraceLogNone) << "no value keeps the current type";
}
