// The explorer's check of the player's log, failing on a planted fault in each kind of entry and
// passing what the game sample rightly writes.

#include "Tools/GameSample/explorer/ExploreLogCheck.h"

#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

struct LogCase
{
    const char* message;
    int mode;
    const char* fault; // empty: none
};

TEST(ExploreLogCheck, TheLogFailsOnExceptionsLoadsAllocatorsErrorsAndMissingTexts)
{
    const LogCase cases[] = {
        // Planted: what the help window's exception leaves in the log.
        {"NullReferenceException: Object reference not set to an instance of an object", kModeScriptException, "an exception"},
        {"NetManager: the handler of (10,1) threw InvalidCastException", kModeLog, "an exception"},
        {"The resource UI/Wn071 could not be loaded from the resource file!", kModeError, "something could not be loaded"},
        {"Freeing memory that no allocator owns: 0x5581 (MemoryLabel: Default)", kModeLog, "memory freed through an allocator that does not own it"},
        {"GameText.GetText: no text 28068 in the text table", kModeLog, "a text id without its text"},
        {"MessageBoxWindow: a box with neither a title nor words is not shown", kModeWarning, "a message box asked for and not shown"},
        {"MessageBoxWindow: a box without a title is not shown", kModeWarning, "a message box asked for and not shown"},
        {"A local wait (0, 0) has been pending for more than 30 seconds.", kModeLog, "a wait that does not end"},
        {"Win13Ctrl: the formation could not be parsed", kModeError, "an error"},
        {"An assertion", kError | kAssert, "an error"},
        // Planted: the lines the game's own checks write.
        {"Hook not installed: JumpHooks.GoToDestination", kModeLog, "a hook called while nothing is installed in it"},
        {"Text unfilled: text 20627 in window 45: \"Attempts left today: {0}\"", kModeLog,
         "a text shown with its placeholder unfilled"},
        {"Text cut: Wn045/Panel/StageTitle: \"Zhuo County of the long name\"", kModeLog, "a text whose glyphs do not fit its box"},
        // What a run rightly logs.
        {"Map 101 ready", kModeLog, ""},
        {"NetManager: connection dropped: the server closed the connection", kModeLog, ""},
        {"Unloading 4375 unused Assets to reduce memory usage. Loaded Objects now: 10397.", kModeLog, ""},
        {"A warning of the engine", kModeWarning, ""},
        {"MessageBoxWindow: the box has no layout 3", kModeWarning, ""}, // its notice tells the player
        // The drivers' own lines name what they tap, whatever its name.
        {"Explore: 12: tap 53/ExceptionButton", kModeLog, ""},
        {"Walk: step could not be loaded", kModeLog, ""},
    };
    for (const LogCase& c : cases)
        EXPECT_EQ(LogFault(c.message, c.mode), c.fault) << c.message;
}
} // namespace
