// Opening URLs: only web and mail addresses, handed to the opener as one argument, never through a
// shell.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Platform/iOS/Application.h"
#include "Tests/Support/TestFolders.h"

TEST(OpenURL, OnlyWebAndMailAddressesMayBeOpened)
{
    struct
    {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/a?b=c", true}, {"HTTP://example.com", true}, {"mailto:someone@example.com", true},
        {"file:///etc/passwd", false},       {"javascript:alert(1)", false}, {"-help", false},
        {"http:example.com", false},        {"https://x/\nsecond", false},  {"", false},
        {":nothing", false},                {"example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ios::Application::CanOpenURL(c.url), c.allowed) << c.url;
}

TEST(OpenURL, TheUrlReachesTheOpenerAsOneArgument)
{
    const std::string root = NewTestFolder("zorvo-open-url");
    const std::string record = root + "/arguments";
    {
        // An opener that records its arguments, one per line, and what it was called with.
        std::ofstream opener(root + "/xdg-open");
        opener << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << ".tmp'\nmv '" << record
               << ".tmp' '" << record << "'\n";
    }
    std::filesystem::permissions(root + "/xdg-open", std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    setenv("PATH", (root + ":" + savedPath).c_str(), 1);

    const std::string url = "https://example.com/a b;touch '" + root + "/pwned'$(id)&x=1";
    EXPECT_TRUE(ios::Application::OpenURL(url));
    for (int i = 0; i < 100 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(recorded.str(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(root + "/pwned"));

    // Refused schemes start nothing.
    std::filesystem::remove(record);
    EXPECT_FALSE(ios::Application::OpenURL("file:///etc/passwd"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(record));

    setenv("PATH", savedPath.c_str(), 1);
    std::filesystem::remove_all(root);
}
