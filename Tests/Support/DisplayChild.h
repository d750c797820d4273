#pragma once
// Tests that need an X display run in a child process of their own (the EGL display of a process is
// chosen once): the test program runs itself again with a marker variable set, under xvfb-run when no
// display is set.

#include <unistd.h>

#include <cstdlib>
#include <string>

struct DisplayChildRun
{
    bool isChild = false; // this process is the child: run the test itself
    bool skipped = false; // no display and no xvfb-run: nothing ran
    int status = 0;       // what std::system returned for the child
    std::string command;
};

inline DisplayChildRun RunUnderDisplay(const char* childVariable, const char* testFilter, const char* logPath)
{
    DisplayChildRun run;
    if (std::getenv(childVariable) != nullptr)
    {
        run.isChild = true;
        return run;
    }
    const char* display = std::getenv("DISPLAY");
    const bool haveDisplay = display != nullptr && *display != 0;
    if (!haveDisplay && std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    {
        run.skipped = true;
        return run;
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    run.command = std::string(childVariable) + "=1 ";
    if (!haveDisplay)
        run.command += "xvfb-run -a ";
    // The child runs its test once, whatever repeat the environment asks (GTEST_REPEAT).
    run.command += "'" + (n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string()) +
                   "' --gtest_filter=" + testFilter + " --gtest_repeat=1 > " + logPath + " 2>&1";
    run.status = std::system(run.command.c_str());
    return run;
}
