#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Tests/Runtime/Files/FilesTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Sets an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_Name(name)
    {
        const char* old = getenv(name);
        m_Had = old != nullptr;
        if (m_Had)
            m_Old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_Had)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    std::string m_Old;
    bool m_Had;
};

LocalFileSystemHandler& Local()
{
    return *GetFileSystem().GetLocalHandler();
}
}

TEST_F(FilesTest, LocalOpenModes)
{
    LocalFileSystemHandler& local = Local();
    FileSystemEntry missing(Path("missing"));
    EXPECT_FALSE(local.Open(missing, kFileOpenRead, 0));
    EXPECT_EQ(missing.m_Status, kFileStatusNotFound);

    FileSystemEntry created(Path("created"));
    EXPECT_TRUE(local.Open(created, kFileOpenReadWrite, 0));
    EXPECT_EQ(created.m_Status, kFileStatusNone);
    EXPECT_TRUE(local.Close(created));
    EXPECT_TRUE(OnDisk("created"));
    EXPECT_EQ(ReadText("created"), "");

    WriteText("append", "abc");
    FileSystemEntry append(Path("append"));
    ASSERT_TRUE(local.Open(append, kFileOpenAppend, 0));
    EXPECT_EQ(local.Position(append), 3u);
    uint64_t written = 0;
    EXPECT_TRUE(local.Write(append, 2, "de", &written));
    EXPECT_EQ(written, 2u);
    EXPECT_TRUE(local.Close(append));
    EXPECT_EQ(ReadText("append"), "abcde");

    FileSystemEntry badMode(Path("append"));
    EXPECT_FALSE(local.Open(badMode, 7, 0));
    EXPECT_EQ(badMode.m_Status, kFileStatusOther);

    // A stream operation without a stream is false; closing it is true.
    FileSystemEntry closed(Path("append"));
    char byte;
    EXPECT_FALSE(local.Read(closed, 1, &byte, nullptr));
    EXPECT_FALSE(local.Write(closed, 1, "x", nullptr));
    EXPECT_TRUE(local.Close(closed));
}

TEST_F(FilesTest, LocalReadsAndSeeks)
{
    WriteText("data", "0123456789");
    LocalFileSystemHandler& local = Local();
    FileSystemEntry entry(Path("data"));
    ASSERT_TRUE(local.Open(entry, kFileOpenRead, 0));
    char buffer[16] = {0};
    uint64_t read = 0;
    EXPECT_TRUE(local.ReadAt(entry, 7, 10, buffer, &read));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    // At the end nothing is read: false, but no error status.
    EXPECT_FALSE(local.Read(entry, 4, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(entry.m_Status, kFileStatusNone);

    EXPECT_TRUE(local.Seek(entry, -4, kFileSeekEnd));
    EXPECT_TRUE(local.Read(entry, 2, buffer, &read));
    EXPECT_EQ(std::string(buffer, 2), "67");
    EXPECT_TRUE(local.Seek(entry, -3, kFileSeekCurrent));
    EXPECT_EQ(local.Position(entry), 5u);
    EXPECT_TRUE(local.Seek(entry, 1, 99)); // any other origin counts from the start
    EXPECT_EQ(local.Position(entry), 1u);
    EXPECT_EQ(local.Size(entry), 10u);
    EXPECT_TRUE(local.Close(entry));

    FileSystemEntry writable(Path("data"));
    ASSERT_TRUE(local.Open(writable, kFileOpenReadWrite, 0));
    EXPECT_TRUE(local.WriteAt(writable, 2, 2, "ab", nullptr));
    EXPECT_TRUE(local.SetLength(writable, 6));
    EXPECT_TRUE(local.Close(writable));
    EXPECT_EQ(ReadText("data"), "01ab45");
}

TEST_F(FilesTest, LocalPathQueries)
{
    LocalFileSystemHandler& local = Local();
    struct ParentCase
    {
        const char* path;
        bool found;
        const char* parent;
    };
    const ParentCase parents[] = {
        {"/a/b/c", true, "/a/b"}, {"a\\b\\", true, "a"}, {"/name", true, ""},
        {"///", false, "unchanged"}, {"name", false, "unchanged"},
    };
    for (const ParentCase& c : parents)
    {
        std::string parent = "unchanged";
        EXPECT_EQ(local.ParentDirectory(c.path, parent), c.found) << c.path;
        EXPECT_EQ(parent, c.parent) << c.path;
    }
    EXPECT_STREQ(local.LastPathComponent("a/b\\c"), "b\\c");
    EXPECT_STREQ(local.LastPathComponent("a\\b"), "b");
    EXPECT_STREQ(local.LastPathComponent("plain"), "plain");
    EXPECT_STREQ(local.Name(), "Local");
    EXPECT_TRUE(local.HandlesPath("anything"));
    EXPECT_FALSE(local.IsAbsolutePath("rel"));
}

TEST_F(FilesTest, LocalHomeExpansionAddsNoSeparator)
{
    ScopedEnvironment home("HOME", "/home/someone");
    LocalFileSystemPosix local;
    EXPECT_EQ(local.ToAbsolutePath("~/docs"), "/home/someone/docs");
    EXPECT_EQ(local.ToAbsolutePath("~docs"), "/home/someonedocs");
    EXPECT_EQ(local.ToAbsolutePath("/abs"), "/abs");
}

TEST_F(FilesTest, LocalDeleteOfDirectoryLinkKeepsTarget)
{
    MakeFolder("target/inner");
    WriteText("target/inner/file", "x");
    ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
    FileSystemEntry link(Path("link"));
    EXPECT_TRUE(link.IsDirectory());
    EXPECT_TRUE(Local().IsSymbolicLink(link));
    EXPECT_TRUE(link.Delete(true));
    EXPECT_FALSE(OnDisk("link"));
    EXPECT_TRUE(OnDisk("target/inner/file"));

    FileSystemEntry tree(Path("target"));
    EXPECT_FALSE(tree.Delete(false));
    EXPECT_TRUE(tree.Delete(true));
    EXPECT_FALSE(OnDisk("target"));
}

TEST_F(FilesTest, LocalDeleteReachesNamesWithBackslashes)
{
    // A listed name holding '\\' must be deleted as listed, not as the path it turns into.
    MakeFolder("d/a");
    WriteText("d/a/b", "keep");
    WriteText("d/a\\b", "gone");
    MakeFolder("d2");
    WriteText("d2/x\\y", "");
    FileSystemEntry folder(Path("d2"));
    EXPECT_TRUE(folder.Delete(true));
    EXPECT_FALSE(OnDisk("d2"));
    EXPECT_EQ(ReadText("d/a/b"), "keep");
}

TEST_F(FilesTest, LocalIsLocked)
{
    WriteText("free", "x");
    WriteText("held", "x");
    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("free")));
    int fd = open(Path("held").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(IsFileOrDirectoryInUse(Path("held")));
    MakeFolder("dir/sub");
    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("dir")));
    close(fd);
    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("held")));
    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("missing")));

    if (geteuid() != 0)
    {
        WriteText("dir/sub/secret", "x");
        chmod(Path("dir/sub/secret").c_str(), 0);
        EXPECT_TRUE(IsFileOrDirectoryInUse(Path("dir")));
    }
}

TEST_F(FilesTest, LocalEnumerate)
{
    MakeFolder("e/sub");
    MakeFolder("e/.hiddenDir");
    WriteText("e/a", "");
    WriteText("e/.hidden", "");
    WriteText("e/sub/b", "");
    WriteText("e/.hiddenDir/c", "");
    auto list = [&](bool recursive, uint32_t filter) {
        FileEnumerationList entries;
        EXPECT_TRUE(Local().Enumerate(Path("e/").c_str(), entries, recursive, 0, filter));
        std::set<std::string> names;
        for (const FileEnumerationEntry& entry : entries)
            names.insert(std::string(entry.path).substr(m_Root.size() + 3));
        return names;
    };
    EXPECT_EQ(list(false, 0), (std::set<std::string>{"a", ".hidden", "sub", ".hiddenDir"}));
    EXPECT_EQ(list(true, kSkipDotNames), (std::set<std::string>{"a", "sub", "sub/b"}));
    EXPECT_EQ(list(true, kSkipHiddenFiles), (std::set<std::string>{"a", "sub", "sub/b", ".hiddenDir", ".hiddenDir/c"}));

    FileEnumerationList entries;
    EXPECT_FALSE(Local().Enumerate(Path("missing").c_str(), entries, false, 0, 0));
    EXPECT_TRUE(entries.empty());
}

TEST_F(FilesTest, LocalMoveAndCopy)
{
    WriteText("from", "moved");
    FileSystemEntry from(Path("from"));
    FileSystemEntry to(Path("to"));
    EXPECT_TRUE(Local().Move(from, to));
    EXPECT_EQ(from.m_Status, kFileStatusNone);
    EXPECT_EQ(ReadText("to"), "moved");
    EXPECT_FALSE(Local().Move(from, to));
    EXPECT_EQ(from.m_Status, kFileStatusNotFound);

    FileSystemEntry copy(Path("copy"));
    EXPECT_TRUE(Local().Copy(to, copy));
    EXPECT_EQ(ReadText("copy"), "moved");

    // Across devices the rename reports status 10 (when a second file system is at hand).
    struct stat tmpInfo, shmInfo;
    if (stat(m_Root.c_str(), &tmpInfo) == 0 && stat("/dev/shm", &shmInfo) == 0 && tmpInfo.st_dev != shmInfo.st_dev &&
        access("/dev/shm", W_OK) == 0)
    {
        std::string other = "/dev/shm/zorvo-files-move-" + std::to_string(getpid());
        FileSystemEntry far(other);
        EXPECT_FALSE(Local().Move(copy, far));
        EXPECT_EQ(copy.m_Status, kFileStatusDifferentDevice);
        unlink(other.c_str());
    }
}

TEST(LocalFileSystemErrors, StatusFromErrno)
{
    EXPECT_EQ(FileStatusFromErrno(0), kFileStatusNone);
    EXPECT_EQ(FileStatusFromErrno(EPERM), kFileStatusAccessDenied);
    EXPECT_EQ(FileStatusFromErrno(EACCES), kFileStatusAccessDenied);
    EXPECT_EQ(FileStatusFromErrno(ENOENT), kFileStatusNotFound);
    EXPECT_EQ(FileStatusFromErrno(EXDEV), kFileStatusDifferentDevice);
    EXPECT_EQ(FileStatusFromErrno(ENOSPC), kFileStatusOther);
}

TEST_F(FilesTest, UserFoldersFollowHomeAndPlatform)
{
    ScopedEnvironment home("HOME", Path("home"));
    LocalFileSystemHandler& local = Local();
    LogCapture capture;
    std::string config = local.UserConfigPath();
    EXPECT_EQ(config, Path("home/.config/zorvo3d"));
    EXPECT_TRUE(EngineDirectoryExists(config));
    EXPECT_EQ(capture.ConsoleText(), "Creating user config folder: " + config + "\n");
    capture.Clear();
    EXPECT_EQ(local.PersistentDataPath(), config);
    EXPECT_EQ(capture.ConsoleText(), "");

    // Without platform services the device handler keeps the POSIX answers.
    EXPECT_EQ(local.CachesPath(), config + "/Caches");
    EXPECT_TRUE(EngineDirectoryExists(config + "/Caches"));
    EXPECT_EQ(local.DataPath(), "Data");

    static std::string bundle, caches;
    static std::string flaggedPath;
    flaggedPath.clear();
    bundle = Path("App.app");
    caches = Path("Library/Caches");
    LocalFileSystemPlatformServices services;
    services.getBundlePath = [] { return bundle; };
    services.getCachesDirectory = [] { return caches; };
    services.setFileFlagsNative = [](const char* path, uint32_t, uint32_t) {
        flaggedPath = path;
        return false;
    };
    SetLocalFileSystemPlatformServices(services);
    EXPECT_EQ(local.ApplicationPath(), bundle);
    EXPECT_EQ(local.ApplicationContentsPath(), bundle);
    EXPECT_EQ(GetApplicationContentsPath(), bundle);
    EXPECT_EQ(local.DataPath(), bundle + "/Data");
    EXPECT_EQ(local.ManagedPath(), bundle + "/Data/Managed");
    EXPECT_EQ(local.CachesPath(), caches);
    WriteText("flagged", "");
    EXPECT_TRUE(SetFileFlags(Path("flagged"), kFileFlagTemporary, kFileFlagTemporary));
    EXPECT_EQ(flaggedPath, "");
    EXPECT_FALSE(SetFileFlags(Path("flagged"), kFileFlagDontIndex, 0));
    EXPECT_EQ(flaggedPath, Path("flagged"));
    SetLocalFileSystemPlatformServices(LocalFileSystemPlatformServices());

    ScopedEnvironment noHome("HOME", "");
    EXPECT_EQ(local.UserConfigPath(), "");
    EXPECT_EQ(local.CachesPath(), "");
}
