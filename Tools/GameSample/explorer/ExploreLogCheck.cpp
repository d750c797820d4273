// The explorer's check of the player's log (an exception, a load that failed, the wrong allocator,
// an error of the game's own, a text id without its text, the lines the game's own checks write).

#include "Tools/GameSample/explorer/ExploreLogCheck.h"

#include "Runtime/Utilities/Log.h"

#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace GameExplore
{
const std::vector<SharedLogLine>& SharedLogLines()
{
    static const std::vector<SharedLogLine> lines = {
        {"Hook not installed: ", "a hook called while nothing is installed in it"},
        {"Text unfilled: ", "a text shown with its placeholder unfilled"},
        {"Text cut: ", "a text whose glyphs do not fit its box"},
        {"State differs: ", "a window that disagrees with the server's state"},
    };
    return lines;
}

std::string LogFault(std::string_view message, int32_t mode)
{
    // The drivers' own lines name what they do, not what went wrong.
    if (message.starts_with("Explore:") || message.starts_with("Walk:") || message.starts_with("Harness:"))
        return {};
    const auto has = [&](std::string_view part) { return message.find(part) != std::string_view::npos; };
    if ((mode & kScriptingException) != 0 || has("Exception"))
        return "an exception";
    if (has("could not be loaded"))
        return "something could not be loaded";
    if (has("Freeing memory that no allocator owns"))
        return "memory freed through an allocator that does not own it";
    if (has("GameText.GetText: no text"))
        return "a text id without its text";
    // A box asked for that the message box does not show (no words to show): the tap that asked
    // for it passes unanswered.
    if (has("MessageBoxWindow: a box "))
        return "a message box asked for and not shown";
    if (has("has been pending for more than 30 seconds"))
        return "a wait that does not end";
    // The lines the game's own checks write where a person would meet the fault.
    for (const SharedLogLine& line : SharedLogLines())
        if (message.starts_with(line.prefix))
            return std::string(line.fault);
    if ((mode & (kError | kAssert | kFatal)) != 0)
        return "an error";
    return {};
}
} // namespace GameExplore
