#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"

#include "Platform/Managed/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

using namespace ZorvoEngine;

namespace
{
int32_t ReturnsOne(int32_t) { return 1; }
int32_t ReturnsTwo(int32_t) { return 2; }
float ReturnsFloat(float v) { return v; }

bool BelongsToAListedClass(const std::string& name)
{
    const std::string cls = name.substr(0, name.find("::"));
    for (const auto& c : InternalCallClasses())
        if (cls == c.className)
            return true;
    return false;
}
} // namespace

TEST(InternalCalls, ClassTableMatchesTheContract)
{
    const auto& classes = InternalCallClasses();
    EXPECT_EQ(classes.size(), 99u);
    int total = 0;
    std::set<std::string> seen;
    std::string previous;
    for (const auto& c : classes)
    {
        total += c.count;
        EXPECT_TRUE(seen.insert(c.className).second) << c.className;
        std::string lower(c.className);
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_LT(previous, lower) << "order at " << c.className;
        previous = lower;
    }
    EXPECT_EQ(total, 778);
}

// Every call in the runtime's table (the engine's, the shell's and the ones tests add under classes of
// their own) resolves, and every engine call belongs to a listed class.
TEST(InternalCalls, EveryRegisteredNameResolvesAndBelongsToAListedClass)
{
    RegisterAllInternalCalls();
    const std::vector<std::string> registered = System::RuntimeInternalCallNames();
    ASSERT_FALSE(registered.empty());
    for (const std::string& name : registered)
    {
        EXPECT_NE(System::ResolveInternalCall(name.c_str()), nullptr) << name;
        if (name.rfind("ZorvoEngine.Test", 0) != 0)
        {
            EXPECT_TRUE(BelongsToAListedClass(name.substr(0, name.find('(')))) << name;
    }
    for (const std::string& name : BuiltInternalCallNames())
        EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
        }
}

// The shell's own names are listed once, apart from the engine's, and each belongs to a listed class.
TEST(InternalCalls, ShellNamesAreKeptApartFromTheEngines)
{
    const std::vector<std::string> builtNames = BuiltInternalCallNames();
    const std::set<std::string> built(builtNames.begin(), builtNames.end());
    std::set<std::string> shell;
    for (const char* name : ShellInternalCallNames())
    {
        EXPECT_TRUE(shell.insert(name).second) << name;
        EXPECT_EQ(built.count(name), 0u) << name;
        EXPECT_TRUE(BelongsToAListedClass(name)) << name;
    }
}

// Lists the classes whose calls are not all built yet, so the gap stays visible.
TEST(InternalCalls, GapByClass)
{
    int open = 0, missing = 0, byShell = 0;
    std::string text;
    // Classes with more calls than the table gives them: the image-effect blits scripts reach
    // (Graphics.Blit and its material form) come on top of Graphics.DrawTexture, the game's
    // avatars read an animator integer by its ID, and the pointer path reads when each touch began.
    const std::map<std::string, int> beyondTheTable = {
        {"ZorvoEngine.Graphics", 2}, {"ZorvoEngine.Animator", 1}, {"ZorvoEngine.Input", 1}};
    for (const InternalCallGap& gap : InternalCallGaps())
    {
        const auto extra = beyondTheTable.find(gap.className);
        EXPECT_LE(gap.resolved + gap.byShell, gap.expected + (extra != beyondTheTable.end() ? extra->second : 0)) << gap.className;
        byShell += gap.byShell;
        if (gap.resolved + gap.byShell < gap.expected)
        {
            ++open;
            missing += gap.expected - gap.resolved - gap.byShell;
            text += std::string(gap.className) + " " + std::to_string(gap.resolved + gap.byShell) + "/" +
                    std::to_string(gap.expected) + "\n";
        }
    }
    std::printf("Internal calls registered by the shell: %d\n", byShell);
    std::printf("Internal calls not yet built, by class (%d classes, %d calls):\n%s", open, missing, text.c_str());
    for (const char* complete : {"ZorvoEngine.Quaternion", "ZorvoEngine.Matrix4x4", "ZorvoEngine.Bounds",
                                 "ZorvoEngine.Mathf", "ZorvoEngine.LayerMask", "ZorvoEngine.Time",
                                 "ZorvoEngine.Random", "ZorvoEngine.PlayerPrefs", "ZorvoEngine.Screen",
                                 "ZorvoEngine.Debug", "ZorvoEngine.Behaviour",
                                 "ZorvoEngine.Profiler", "ZorvoEngine.UnhandledExceptionHandler",
                                 "ZorvoEngine.SortingLayer", "ZorvoEngine.Rendering.SphericalHarmonicsL2",
                                 "ZorvoEngine.Input", "ZorvoEngine.Handheld", "ZorvoEngine.TouchScreenKeyboard",
                                 "ZorvoEngine.SystemInfo", "ZorvoEngine.MonoBehaviour", "ZorvoEngine.RectTransform",
                                 "ZorvoEngine.CullingGroup",
                                 "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform",
                                 "ZorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard"})
        for (const InternalCallGap& gap : InternalCallGaps())
        {
            if (std::strcmp(gap.className, complete) == 0)
            {
                const auto extra = beyondTheTable.find(gap.className);
                EXPECT_EQ(gap.resolved + gap.byShell, gap.expected + (extra != beyondTheTable.end() ? extra->second : 0)) << complete;
            }
        }
}

TEST(InternalCalls, LookupFormAndReplacement)
{
    System::RegisterTypedInternalCall("ZorvoEngine.Test::Pick", &ReturnsOne);
    System::RegisterTypedInternalCall("ZorvoEngine.Test::Pick", &ReturnsTwo);
    // The parameter list differs from any registration: the part before "(" resolves.
    auto* fn = System::ResolveTypedInternalCall<int32_t(int32_t)>("ZorvoEngine.Test::Pick(System.Int64,Foo&)");
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(0), 2);
    // A name bound to another C++ signature does not resolve for this one.
    System::RegisterTypedInternalCall("ZorvoEngine.Test::Typed", &ReturnsFloat);
    EXPECT_EQ(System::ResolveTypedInternalCall<int32_t(int32_t)>("ZorvoEngine.Test::Typed(System.Single)"), nullptr);
}

TEST(InternalCalls, CallSiteSlotResolvesOnce)
{
    System::RegisterTypedInternalCall("ZorvoEngine.Test::Slot", &ReturnsOne);
    auto call = [] { return ZORVO_ICALL(int32_t(int32_t), "ZorvoEngine.Test::Slot(System.Int32)")(0); };
    EXPECT_EQ(call(), 1);
    // The slot keeps the first function: a later registration does not reach this call site.
    System::RegisterTypedInternalCall("ZorvoEngine.Test::Slot", &ReturnsTwo);
    EXPECT_EQ(call(), 1);
}

TEST(InternalCallsDeathTest, MissingNameStopsWithItsName)
{
    EXPECT_DEATH(ZORVO_ICALL(int32_t(int32_t), "ZorvoEngine.Test::Absent(System.Int32)")(0),
                 "Internal call not registered: ZorvoEngine.Test::Absent");
}
