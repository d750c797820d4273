#pragma once
// Tests of what a process does once (static start-up, first instance IDs, the memory manager's
// bootstrap) see a fresh process only the first time they run. Run again in the same process
// (--gtest_repeat), such a test starts itself anew in a child process and checks that it passed there.
//
//     TEST(StartUp, Something)
//     {
//         ZORVO_RUN_IN_FRESH_PROCESS();
//         ...
//     }

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace zorvo_test
{
// True where the body should run: the test's first run in this process, or inside the child.
// With alwaysInChild, the body never runs in the test program's own process (for what the process
// builds once and other tests of the program may already have built).
inline bool RunHereOrInFreshProcess(bool alwaysInChild = false)
{
    static const char* const kChildMark = "ZORVO_FRESH_PROCESS_CHILD=1";
    if (const char* mark = std::getenv("ZORVO_FRESH_PROCESS_CHILD"); mark != nullptr && std::string(mark) == "1")
        return true;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    static std::set<std::string> ran;
    if (ran.insert(name).second && !alwaysInChild)
        return true;

    std::string filter = "--gtest_filter=" + name;
    std::string brief = "--gtest_brief=1";
    // Once: a repeat asked for through the environment (GTEST_REPEAT) reaches the child too, whose
    // second run would no longer be fresh.
    std::string once = "--gtest_repeat=1";
    std::string self = "/proc/self/exe";
    std::vector<char*> argv = {self.data(), filter.data(), brief.data(), once.data(), nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.push_back(*e);
    env.push_back(const_cast<char*>(kChildMark));
    env.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0)
    {
        ADD_FAILURE() << "could not start a fresh process for " << name;
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        ;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " failed in its fresh process";
    return false;
}
} // namespace zorvo_test

#define ZORVO_RUN_IN_FRESH_PROCESS()                  \
    if (!::zorvo_test::RunHereOrInFreshProcess())     \
    return

#define ZORVO_RUN_IN_CHILD_PROCESS()                  \
    if (!::zorvo_test::RunHereOrInFreshProcess(true)) \
    return
