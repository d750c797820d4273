#pragma once
// A fresh FileSystem and an empty temporary folder for each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Tests/Support/TestFolders.h"

class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = NewTestFolder("zorvo-files");
        ASSERT_FALSE(m_Root.empty());
        CreateFileSystem();
        ClearCurrentDirectory();
    }

    void TearDown() override
    {
        ClearCurrentDirectory();
        DestroyFileSystem();
        std::error_code ignored;
        std::filesystem::permissions(m_Root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_Root, ignored);
    }

    std::string Path(const std::string& relative) const { return m_Root + "/" + relative; }

    void WriteText(const std::string& relative, const std::string& text) const
    {
        std::ofstream out(Path(relative), std::ios::binary);
        out << text;
    }

    std::string ReadText(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }

    bool OnDisk(const std::string& relative) const { return std::filesystem::exists(std::filesystem::symlink_status(Path(relative))); }

    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }

    std::string m_Root;
};
