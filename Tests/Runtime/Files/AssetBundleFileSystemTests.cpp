#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Tests/Runtime/Files/FilesTestFixture.h"

namespace
{
class ArchiveRedirectTest : public FilesTest
{
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        m_Archive = new AssetBundleFileSystem("archive:/");
    }
    void TearDown() override
    {
        GetFileSystem().Unmount(m_Archive);
        delete m_Archive;
        FilesTest::TearDown();
    }
    AssetBundleFileSystem* m_Archive = nullptr;
};
}

TEST_F(ArchiveRedirectTest, RedirectedPathOpensTheRealFile)
{
    WriteText("cached", "bundle data");
    FileSystemEntry before("archive:/CAB-1/file");
    EXPECT_EQ(before.Handler(), GetFileSystem().GetLocalHandler()); // not mounted yet

    EXPECT_TRUE(m_Archive->AddRedirect("archive:/CAB-1/file", Path("cached")));
    EXPECT_TRUE(GetFileSystem().IsMounted(m_Archive));
    EXPECT_TRUE(m_Archive->IsMountedHere());
    for (const char* alias : {"archive:/CAB-1/file", "archive:////CAB-1/file"})
    {
        FileSystemEntry entry(alias);
        EXPECT_EQ(entry.Handler(), GetFileSystem().GetLocalHandler()) << alias;
        EXPECT_EQ(std::string(entry.Path()), Path("cached")) << alias;
        std::string text;
        EXPECT_TRUE(ReadStringFromFile(&text, alias));
        EXPECT_EQ(text, "bundle data");
    }

    // A key without a redirect binds to the local handler with its own path and does not open.
    FileSystemEntry other("archive:/CAB-2/file");
    EXPECT_EQ(other.Handler(), GetFileSystem().GetLocalHandler());
    EXPECT_EQ(std::string(other.Path()), "archive:/CAB-2/file");
    EXPECT_FALSE(other.Exists());

    // Replacing a redirect, and a redirect to a file that is not there.
    WriteText("newer", "v2");
    EXPECT_TRUE(m_Archive->AddRedirect("archive:/CAB-1/file", Path("newer")));
    EXPECT_EQ(m_Archive->RedirectCount(), 1u);
    std::string text;
    EXPECT_TRUE(ReadStringFromFile(&text, "archive:/CAB-1/file"));
    EXPECT_EQ(text, "v2");
    m_Archive->AddRedirect("archive:/gone", Path("missing"));
    EXPECT_FALSE(ReadStringFromFile(&text, "archive:/gone"));
}

TEST_F(ArchiveRedirectTest, StaysMountedWithoutAnArchiveHandler)
{
    m_Archive->AddRedirect("archive:/a", Path("a"));
    m_Archive->RemoveRedirect("archive:/a");
    m_Archive->RemoveRedirect("archive:/never-added");
    EXPECT_EQ(m_Archive->RedirectCount(), 0u);
    EXPECT_EQ(m_Archive->FindRedirect("archive:/a"), nullptr);
    EXPECT_TRUE(GetFileSystem().IsMounted(m_Archive));
    m_Archive->RemoveArchive(nullptr);
    EXPECT_TRUE(GetFileSystem().IsMounted(m_Archive));
}

TEST_F(ArchiveRedirectTest, BadRedirectsNeverCrash)
{
    // The table's own marker keys cannot be redirected.
    EXPECT_FALSE(m_Archive->AddRedirect("archive:/", Path("x")));
    EXPECT_FALSE(m_Archive->AddRedirect("archive://<>", Path("x")));
    FileSystemEntry root("archive:/");
    EXPECT_EQ(root.Handler(), GetFileSystem().GetLocalHandler());

    // A loop of redirects leaves the entry unbound.
    m_Archive->AddRedirect("archive:/loop", "archive:/loop");
    FileSystemEntry loop("archive:/loop");
    EXPECT_FALSE(loop.IsBound());
    EXPECT_EQ(loop.m_Status, kFileStatusOther);

    // A real path that does not fit an entry is not cut.
    m_Archive->AddRedirect("archive:/long", Path(std::string(1100, 'l')));
    FileSystemEntry tooLong("archive:/long");
    EXPECT_FALSE(tooLong.IsBound());
    EXPECT_STREQ(tooLong.Path(), "");

    // Nothing is opened or created through the handler itself.
    FileSystemEntry direct("archive:/x");
    EXPECT_FALSE(m_Archive->Open(direct, kFileOpenRead, 0));
    EXPECT_FALSE(m_Archive->CreateDirectory(direct));
    EXPECT_EQ(m_Archive->Size(direct), 0u);
    EXPECT_STREQ(m_Archive->Name(), "ArchiveRedirect");
    EXPECT_EQ(m_Archive->ToAbsolutePath("a/b"), "archive:/a/b");
    EXPECT_EQ(m_Archive->ToAbsolutePath("archive:/c"), "archive:/c");
}

TEST_F(ArchiveRedirectTest, TableGrowsAndShrinksByBuckets)
{
    EXPECT_EQ(m_Archive->BucketCount(), 32u);
    for (int i = 0; i < 17; ++i)
        m_Archive->AddRedirect("archive:/k" + std::to_string(i), "/r");
    EXPECT_EQ(m_Archive->BucketCount(), 64u);
    for (int i = 0; i < 17; ++i)
        m_Archive->RemoveRedirect("archive:/k" + std::to_string(i));
    m_Archive->AddRedirect("archive:/again", "/r"); // shrinking happens on the next insert
    EXPECT_EQ(m_Archive->BucketCount(), 32u);
}

TEST(RedirectKeyHashing, SignedBytesTimes33Xor)
{
    RedirectKeyHash hash;
    EXPECT_EQ(hash(""), 5381u);
    EXPECT_EQ(hash("a"), (5381u * 33u) ^ 97u);
    // A byte above 127 is widened with its sign.
    EXPECT_EQ(hash("\xff"), (size_t)((5381ull * 33ull) ^ 0xFFFFFFFFFFFFFFFFull));
}

TEST(ArchiveFileListing, PrefixSelectsARunOfNodes)
{
    const std::vector<std::string> nodes = {"a/1", "b/.x", "b/2", "b/3", "c/4"};
    auto pathOf = [](const std::string& node) -> const std::string& { return node; };
    auto names = [](const FileEnumerationList& list) {
        std::vector<std::string> result;
        for (const FileEnumerationEntry& entry : list)
            result.push_back(entry.path);
        return result;
    };
    FileEnumerationList all;
    EXPECT_TRUE(ListArchiveFiles(&nodes, "", all, 0, pathOf));
    EXPECT_EQ(names(all), nodes);
    FileEnumerationList some;
    EXPECT_TRUE(ListArchiveFiles(&nodes, "b/", some, kSkipDotNames, pathOf));
    EXPECT_EQ(names(some), (std::vector<std::string>{"b/2", "b/3"}));
    EXPECT_FALSE(ListArchiveFiles<std::vector<std::string>>(nullptr, "", some, 0, pathOf));
}

TEST(ArchiveFileSystemInstance, MadeOnceOnFirstUse)
{
    AssetBundleFileSystem& first = GetArchiveFileSystem();
    EXPECT_EQ(&first, &GetArchiveFileSystem());
    EXPECT_TRUE(first.HandlesPath("archive:/x"));
    EXPECT_FALSE(first.HandlesPath("mem:/x"));
}
