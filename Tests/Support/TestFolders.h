#pragma once
// Where a test program keeps its files: one folder per run under the system's temporary folder
// (TMPDIR, else /tmp), made on first use and removed with everything in it when the program ends,
// whether its tests cleaned up or not. Each test takes folders of its own inside it, so no two
// programs, runs or tests share a path. A child process (a fork, or a death test's run) that ends
// leaves the folder of the process that made it alone.
#include <errno.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace TestFolders
{
inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

struct RunFolder
{
    std::string path;
    pid_t owner = 0;
    RunFolder()
    {
        const char* base = ::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/zorvo-" +
                              program_invocation_short_name + "-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            path = pattern;
            owner = ::getpid();
        }
    }
    ~RunFolder()
    {
        if (!path.empty() && ::getpid() == owner)
            ::nftw(path.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
};
} // namespace TestFolders

// The run's folder (empty when none could be made).
inline const std::string& TestRunFolder()
{
    static TestFolders::RunFolder folder;
    return folder.path;
}

// A mkdtemp pattern for a folder of the run: "<run folder>/<stem>-XXXXXX".
inline std::string TestFolderPattern(const char* stem) { return TestRunFolder() + "/" + stem + "-XXXXXX"; }

// A new empty folder of the run whose name starts with the stem; empty when it cannot be made.
inline std::string NewTestFolder(const char* stem)
{
    std::string pattern = TestFolderPattern(stem);
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// A path in the run's folder for a file the caller makes (a log, a socket).
inline std::string TestRunFile(const char* name) { return TestRunFolder() + "/" + name; }
