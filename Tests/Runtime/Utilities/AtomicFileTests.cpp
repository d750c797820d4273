// Files written atomically: a process killed while writing leaves the previous file whole, and
// the temporary files it left are removed by the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Utilities/AtomicFile.h"
#include "Tests/Support/TestFolders.h"

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = NewTestFolder("zorvo-atomic");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string folder;
};

TEST_F(AtomicFileTest, AKilledWriterLeavesThePreviousFileWhole)
{
    const std::string path = folder + "/save.bin";
    // Two versions, each filled with one letter, large enough that a write takes a while.
    const std::string first(4 << 20, 'a');
    const std::string second(4 << 20, 'b');
    ASSERT_TRUE(WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(first.data()), first.size()));
    for (int run = 0; run < 8; ++run)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Rewrites the file until killed.
            for (int i = 0;; ++i)
            {
                const std::string& text = i % 2 ? first : second;
                WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * run));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = ReadAll(path);
        ASSERT_EQ(now.size(), first.size()) << run;
        EXPECT_TRUE(now == first || now == second) << run;
    }
    // What the killed writers left behind goes at the next start; the file stays.
    RemoveStaleTemporaryFiles(path);
    EXPECT_EQ(Names(), std::vector<std::string>{"save.bin"});
}

TEST_F(AtomicFileTest, StaleTemporaryFilesOfOneFileOrAFolderAreRemoved)
{
    for (const char* name : {"a.txt", "a.txt.tmp-Ab12Cd", "a.txt.tmp-zzzzzz", "b.txt.tmp-000000", "a.txt.tmp-short",
                             "a.txt.tmp-toolong1", "ca.txt.tmp-123456", "keep"})
        std::ofstream(folder + "/" + name) << "x";
    std::filesystem::create_directory(folder + "/dir.tmp-123456");
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder + "/a.txt"), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "a.txt.tmp-short", "a.txt.tmp-toolong1", "b.txt.tmp-000000",
                                                 "ca.txt.tmp-123456", "dir.tmp-123456", "keep"}));
    EXPECT_EQ(RemoveStaleTemporaryFilesIn(folder), 2);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"a.txt", "a.txt.tmp-short", "a.txt.tmp-toolong1", "dir.tmp-123456", "keep"}));
    EXPECT_EQ(RemoveStaleTemporaryFilesIn(folder + "/missing"), 0);
}

TEST_F(AtomicFileTest, AFailedWriteKeepsThePreviousFileAndLeavesNoTemporary)
{
    const std::string path = folder + "/f";
    ASSERT_TRUE(WriteFileAtomically(path, reinterpret_cast<const uint8_t*>("old"), 3));
    {
        AtomicFile file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Write(reinterpret_cast<const uint8_t*>("new!"), 4));
        // Dropped without a commit.
    }
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"f"});
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(folder + "/f/inside", reinterpret_cast<const uint8_t*>("x"), 1, &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(path), "old");
}
} // namespace
