// A hook names itself when it is asked for or called while empty, answers its result's default,
// and the list of live hooks names the empty ones that must be installed.
#include "Game/Foundation/Hook.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{
struct ProbeHooks
{
    Game::Hook<int(int)> Twice{"ProbeHooks", "Twice"};
    Game::Hook<const std::vector<int>&()> List{"ProbeHooks", "List"};
    Game::Hook<void()> Optional{"ProbeHooks", "Optional", "nothing listens in this probe"};
};

bool Lists(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(Hook, AnEmptyHookIsNamedOnceACallAndAnswersTheDefault)
{
    ProbeHooks hooks;
    LogCapture log;
    EXPECT_EQ(hooks.Twice(4), 0);
    EXPECT_TRUE(hooks.List().empty());
    EXPECT_FALSE(static_cast<bool>(hooks.Twice));
    hooks.Optional();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Hook not installed: ProbeHooks.Twice", "Hook not installed: ProbeHooks.List",
                                                         "Hook not installed: ProbeHooks.Twice"}));
    log.Clear();
    EXPECT_FALSE(hooks.Twice.Installed());
    EXPECT_EQ(log.Size(), 0u);
}

TEST(Hook, AnInstalledHookCallsAndCopiesKeepTheirNames)
{
    ProbeHooks hooks;
    hooks.Twice = [](int v) { return 2 * v; };
    EXPECT_EQ(hooks.Twice(4), 8);
    ProbeHooks copy = hooks;
    EXPECT_EQ(copy.Twice(5), 10);
    hooks = ProbeHooks{};
    EXPECT_FALSE(hooks.Twice.Installed());
    EXPECT_STREQ(hooks.Twice.Registry(), "ProbeHooks");
    EXPECT_STREQ(hooks.Twice.Member(), "Twice");
}

TEST(Hook, TheListNamesTheEmptyHooksButNotThoseEmptyOnPurpose)
{
    std::vector<std::string> empty;
    {
        ProbeHooks hooks;
        empty = Game::HookList::Empty();
        EXPECT_TRUE(Lists(empty, "ProbeHooks.Twice"));
        EXPECT_TRUE(Lists(empty, "ProbeHooks.List"));
        EXPECT_FALSE(Lists(empty, "ProbeHooks.Optional"));
        hooks.Twice = [](int v) { return v; };
        hooks.List = []() -> const std::vector<int>& {
            static const std::vector<int> one{1};
            return one;
        };
        empty = Game::HookList::Empty();
        EXPECT_FALSE(Lists(empty, "ProbeHooks.Twice"));
        EXPECT_FALSE(Lists(empty, "ProbeHooks.List"));
    }
    // A registry that is gone leaves the list.
    const auto all = Game::HookList::All();
    for (const auto& [name, reason] : all)
        EXPECT_NE(name.rfind("ProbeHooks.", 0), 0u) << name;
}
} // namespace
