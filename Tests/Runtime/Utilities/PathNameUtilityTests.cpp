#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
struct PathCase
{
    const char* input;
    const char* expected;
};
}

TEST(PathNameUtility, AppendPathNameJoinsWithExactlyOneSlash)
{
    struct Case { const char* a; const char* b; const char* expected; };
    const Case cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"", "b", "b"}, {"a", "", "a"},
        {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"", "", ""}, {"/", "/", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, Extensions)
{
    EXPECT_EQ(GetPathNameExtension("dir.d/file"), "");
    EXPECT_EQ(GetPathNameExtension("a/b.txt"), "txt");
    EXPECT_EQ(GetPathNameExtension("a/b.tar.gz"), "gz");
    EXPECT_EQ(GetPathNameExtension("noext"), "");
    EXPECT_EQ(DeletePathNameExtension("dir.d/file"), "dir.d/file");
    EXPECT_EQ(DeletePathNameExtension("a/b.txt"), "a/b");
    EXPECT_EQ(AppendPathNameExtension("a/b", "txt"), "a/b.txt");
    EXPECT_EQ(AppendPathNameExtension("a/b", ""), "a/b");
}

TEST(PathNameUtility, LastComponent)
{
    EXPECT_EQ(GetLastPathNameComponent("a/b/c"), "c");
    EXPECT_EQ(GetLastPathNameComponent("c"), "c");
    EXPECT_EQ(GetLastPathNameComponent("a/"), "");

    const PathCase parents[] = {
        {"a/b/c/", "a/b"}, {"/a", "/"}, {"a", ""}, {"", ""}, {"a//b", "a"},
        {"//a", "/"}, {"/", ""}, {"a/b", "a"}, {"/a/b//", "/a"},
    };
    for (const PathCase& c : parents)
        EXPECT_EQ(DeleteLastPathNameComponent(c.input), c.expected) << c.input;
}

TEST(PathNameUtility, LeadingSlashAndSeparators)
{
    EXPECT_EQ(PathWithoutLeadingSlash("/a"), "a");
    EXPECT_EQ(PathWithoutLeadingSlash("//a"), "//a");
    EXPECT_EQ(PathWithoutLeadingSlash("a"), "a");
    EXPECT_EQ(PathWithoutLeadingSlash("/"), "");

    char text[] = "a\\b\\c";
    ConvertSeparatorsToSlash(text);
    EXPECT_STREQ(text, "a/b/c");
}

TEST(PathNameUtility, CanonicalizePathPrefixes)
{
    const PathCase cases[] = {
        {"a\\b", "a/b"},
        {"\\\\?\\C:\\dir\\file", "C:/dir/file"},
        {"//?/UNC/server/share/file", "/share/file"},
        {"//./device/file", "/file"},
        {"//server/share/file", "/share/file"},
        {"/plain/path", "/plain/path"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(CanonicalizePathPrefixes(c.input), c.expected) << c.input;
}

TEST(PathNameUtility, NormalizePath)
{
    struct Case { const char* input; bool relative; const char* expected; };
    const Case cases[] = {
        {"/a/./b/../c/", false, "/a/c/"},
        {"../x", false, "../x"},
        {"../x", true, "x"},
        {"a//b", false, "a/b"},
        {"a/b/..", false, "a"},
        {"./.", false, ""},
        {"/a/b", true, "a/b"},
        {"a\\.\\b", false, "a/b"},
        {"a/../../x", false, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizePath(c.input, c.relative), c.expected) << c.input << " relative " << c.relative;
}

TEST(PathNameUtility, SkipPathPrefix)
{
    const char* path = "Data/Raw//file";
    EXPECT_STREQ(SkipPathPrefix(path, "Data", 4, true), "Raw//file");
    EXPECT_STREQ(SkipPathPrefix(path, "Raw", 3, true), "Data/Raw//file");
    EXPECT_STREQ(SkipPathPrefix(path, "Raw", 3, false), "file");
    EXPECT_STREQ(SkipPathPrefix(path, "xyz", 3, false), "Data/Raw//file");
}

TEST(PathNameUtility, IsSameOrChildPathIgnoringCase)
{
    EXPECT_TRUE(IsSameOrChildPathIgnoringCase("/Data/File", "/data"));
    EXPECT_TRUE(IsSameOrChildPathIgnoringCase("/data", "/DATA"));
    EXPECT_TRUE(IsSameOrChildPathIgnoringCase("/data/x", "/data/"));
    EXPECT_TRUE(IsSameOrChildPathIgnoringCase("/data/x", ""));
    EXPECT_FALSE(IsSameOrChildPathIgnoringCase("/database", "/data"));
    EXPECT_FALSE(IsSameOrChildPathIgnoringCase("/da", "/data"));
}

TEST(PathNameUtility, SplitStringSkipsEmptyPieces)
{
    EXPECT_EQ(SplitString("/a//b/c/", '/'), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(SplitString("", '/').empty());
    EXPECT_EQ(SplitString("abc", 3, ','), (std::vector<std::string>{"abc"}));
}
