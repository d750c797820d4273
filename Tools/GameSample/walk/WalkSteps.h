#pragma once
// The game sample's walk as a list of named steps read from a text file (docs/game-sample-walk.md):
// each step is a heading `step NAME` followed by its actions, one a line (taps, presses, typing,
// waits, checks and screenshots). ParseWalk reads such a text and refuses anything it cannot play
// with an error naming the file and line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/iOS/TextInput.h"

namespace GameWalk
{
// One part of an element's path below its window: the object's name and which of the shown
// objects of that name under the part before (0: the first).
struct PathPart
{
    std::string name;
    int32_t index = 0;
};

// An element: the window's id and the parts below its root (none: the root itself). text is the
// path as written, for the log.
struct ElementPath
{
    int32_t window = 0;
    std::vector<PathPart> parts;
    std::string text;
};

enum class Action
{
    Tap,          // a finger down on the element's centre and up again
    Press,        // a finger down on the element's centre, kept there
    Release,      // the pressed finger up
    Move,         // the pressed finger slid onto the element's centre
    Type,         // a tap on the input, its text replaced on the keyboard, return
    Key,          // a key of the open keyboard pressed (an arrow, Home, End, Backspace, ...), or a text typed at its caret
    Open,         // the window opened through the navigation, with its parameters
    Back,         // the navigation back to the window before
    WaitWindow,   // the window shown and at its full scale
    WaitClosed,   // the window not shown
    WaitReply,    // a reply (main, sub) dispatched since the action before began
    WaitText,     // the element's text equal to the text
    WaitShown,    // the element shown
    WaitHidden,   // no element of the path shown
    WaitFrames,   // so many frames
    WaitSeconds,  // so long on the platform's clock
    CheckWindow,  // the window is shown
    CheckText,    // the element's text is the text
    CheckContains,// the element's text holds the text
    CheckShown,   // the element is shown
    CheckHidden,  // no element of the path is shown
    CheckCount,   // so many elements of the path are shown
    CheckCovered, // the element is shown, and a touch on it lands on something drawn over it
    Shot,         // the screen saved as a PNG file in the folder the player runs in
    TapScene,     // a finger down and up where the main camera shows a point of the scene
    TapCharacter, // a finger down and up on the player's own character, a unit above its feet
    MoveBy,       // the pressed finger slid by an offset of the screen's points
    TapAt,        // a finger down and up on a point of the screen, whatever lies there
    PressAt,      // a finger down on a point of the screen, kept there
    WaitNear,     // the player's character within a distance of a ground point
    WaitAway,     // the player's character farther than a distance from a ground point
    WaitEffect,   // an effect of a kind and id playing on the screen with live particles
    CheckStanding,// the player's character stands on the ground, it and the main camera still for so long
    WaitStanding, // until the player's character stands on the ground and it and the main camera have been still for so long
    WaitStill,    // until the element's rectangle on the screen has some size and has stood still for a few frames
    CheckHooks,   // every hook of the player's composition installed (those empty on purpose aside)
    CountObjects, // the engine's and the managed runtime's live objects, logged with the action
    Harness,      // a request to what runs the player (stopping its game server, starting it again), waited for
    Keep,         // what an element's text shows after a text kept under a name, as a person notes it down
};

struct WalkAction
{
    Action action = Action::WaitFrames;
    int32_t line = 0;
    // The action's line as written (without its comment), for the log.
    std::string source;
    ElementPath path;
    // The text to type, wait for or check; the screenshot's file name; the harness request.
    std::string text;
    // Window id; reply main and sub; frame or element count; an effect's kind and id; how many
    // taps a tap is (1 unless "times COUNT", with "every MILLISECONDS" their pace).
    int32_t first = 0;
    int32_t second = 0;
    // The parameters a window is opened with.
    std::vector<int32_t> parameters;
    double seconds = 0;
    // A point of the scene (x, y, z); an offset or a point on the screen (x, y); a ground point (x,
    // z) and a distance.
    double point[3] = {0, 0, 0};
    // The longest a wait (and a tap, press or type waiting for its element) may take, in seconds.
    double within = 0;
    // A tap's taps this many seconds apart on the platform's clock; 0: a frame apart.
    double every = 0;
    // The name a keep action keeps its text under, and whose kept text a type action types (then
    // text is empty).
    std::string kept;
    // A key action's key, with Shift held; a key action with a text types the text instead.
    ios::EditKey key = ios::EditKey::Left;
    bool shift = false;
};

struct WalkStep
{
    std::string name;
    int32_t line = 0;
    std::vector<WalkAction> actions;
};

struct WalkList
{
    std::vector<WalkStep> steps;
    // The step of that name, or -1.
    int32_t Find(std::string_view name) const;
};

// The longest a wait takes unless its `within` says otherwise.
constexpr double kDefaultWithin = 30.0;

// Reads the walk; false with "SOURCE:LINE: what is wrong" in error (SOURCE alone for a fault of
// the whole text). source names the text in errors (its file name).
bool ParseWalk(std::string_view text, const std::string& source, WalkList& walk, std::string& error);
} // namespace GameWalk
