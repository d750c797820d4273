#pragma once
// What the windows show against what the game server keeps (the game mode's SQLite state): after
// each action, once the screen rests, the walk's or the explorer's player reads the player's rows of
// the state (read only) and the texts of the windows shown, and every part a table names must show
// what the state holds: the lord's name, level and purses, a general's level, the bag's and the
// roster's counts, the title worn, a task's count, a stage's attempts and a chapter's stars, a
// general's place in the formation, the count of an item in the bag. A part that shows another
// value than the state, and keeps showing it while the state stays as it is, fails with "the window
// shows X, the state holds Y". A claim's list must show what the state gained by the claim.
//
// The table and the comparison know nothing of the engine or of SQLite (the tests plant their
// faults in them); ExploreStateRead.cpp reads the game and the state for them.

#include "Tools/GameSample/explorer/ExploreStateChecks.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace GameExplore
{
// What the state holds of the player, by name: "name", "level", "exp", "purse 3" (a purse by its
// kind), "role Guan Yu level" (a general by his name), "role Guan Yu place" (the word of his place:
// in a formation or idle), "bag capacity", "roles", "title" (the name of the title worn), "item
// Silk roll count" (an item the bag holds in one place), "task Hoard coins count" (a task's count
// as the task board counts it), "daily Make a friend progress", "stage The Walls attempts" (the
// attempts left today), "chapter Guangzong stars", "head title" (the title worn as the name plate
// writes it: its name, empty for none), "power" (the current formation's power as the server works
// it out), "role Guan Yu power" (a general's, the lord's by the player's name), "post 0 name" (the
// name of an open partner post's row).
using StateFacts = std::map<std::string, std::string>;

// A part a window shows of the state.
struct ShownFact
{
    enum class Form
    {
        // The text is the expected one, whole.
        Text,
        // The whole numbers of the text, in order, are those of the expected one ("Lv.18", "3/30").
        Numbers,
        // The first whole number of the text is the expected one ("3" of "3/30").
        First,
        // The last whole number of the text is the expected one ("30" of "3/30").
        Last,
        // An amount as the windows write large ones: as it is below ten thousand, else in
        // thousands ("12k": 12000 to 12999).
        TenThousands,
        // The text, its rich text's tags (a colour) left out, is the expected one, whole.
        Plain,
    };
    int32_t window = 0;
    // The part: the last names of its place in the window ("NameText", "Header/LevelText").
    std::string part;
    // What it shows: the facts in braces ("{level}", "Lv.{role shown level}"); {shown} is the subject the
    // window shows (kShownSubject: the general whose name it holds).
    std::string expected;
    Form form = Form::Text;
    // What the fact is, for the message ("the lord's coins").
    std::string what;
    // A part of a row (a list's cell, a card): the last name of the part nearest to it that names
    // the row's subject ("TaskName"), whose text stands for the * of the facts ("{task * count}").
    // A row whose subject part shows nothing is not compared.
    std::string row;
};

// The name plate over the player's own character, compared as a window of this number: its parts
// "head/Name" and "head/Title" (the title worn, empty for none), read as the plate shows them (the
// title only while the settings show titles over heads).
constexpr int32_t kHeadPlate = 0;

// The sample's windows and the parts of them that show the state.
const std::vector<ShownFact>& ShownFacts();

// Where the window's texts disagree with the facts: one line a part, "window 2's part
// 2/Top/ResourceText1 (the lord's coins): the window shows 12, the state holds 15". A part whose
// facts the state does not hold (a general not in the roster, a window showing no subject) is not
// compared.
std::vector<std::string> Disagreements(int32_t window, const WindowTexts& texts, const StateFacts& facts,
                                       const std::vector<ShownFact>& table = ShownFacts());

// A disagreement is a fault once it holds, the same, over looks kHoldFor apart at the least: a
// window a moment behind an answer (the state written, its push on its way) is not one.
class StateAgreement
{
public:
    static constexpr double kHoldFor = 1.5;
    // A look at now with what disagrees then: the fault, or empty.
    std::string Look(double now, const std::vector<std::string>& disagreements);
    // The same look's faults, every one that held (a window's fault does not hide another's).
    std::vector<std::string> Held(double now, const std::vector<std::string>& disagreements);
    void Reset() { m_Since.clear(); }

private:
    std::map<std::string, double> m_Since;
};

// ---- A claim's list against what the state received ----------------------------------------------
// What the state holds of what a claim's list can name, by the name a cell shows: the bag's items
// (every stack of one summed), the purses, the generals (how many of one name). A name it does not
// hold is none.
using Holdings = std::map<std::string, int64_t>;

// A cell of a claim's list (the chests' opening, a sweep's, a draw's, a task's or the road's
// "Items received"): the name it shows and the count it shows ("" for none: one piece, one general;
// "12k" for 12000 to 12999).
struct ListedCell
{
    enum class Kept
    {
        // What it names is held where Holdings reads (an item of the bag, a general).
        Yes,
        // A currency: compared when the state keeps a purse of it.
        IfHeld,
        // Kept nowhere Holdings reads (a step of the road, experience, a pool's points).
        No,
    };
    std::string name;
    std::string count;
    Kept kept = Kept::Yes;
};

// Where a claim's list differs from what the state gained between before and after: each name the
// list shows, its cells' counts summed, against the state's gain of it ("a count wrong", "two
// pieces told as one"), and each name the state gained that no cell shows ("a list missing a
// piece"). What the state lost (the price) is not the list's, and a list with no cell (a lost
// battle's result) tells of no claim. One line a name: `the list "Draw
// results" shows Silk roll x1, the state gained 5`, `the list "Draw results" does not show Jade
// seal, of which the state gained 1`.
std::vector<std::string> ClaimListFaults(const std::string& title, const std::vector<ListedCell>& cells, const Holdings& before,
                                         const Holdings& after);

// Which state a claim's list is compared from, and when. The state is noted before each tap and at
// each look with no claim's list in front; the list is judged once it has stood kSettle (its claim's
// writes are in the state by then), or when it goes sooner, against the latest state noted that
// differs from the state then (the claim may have come some taps before its list: a draw's
// animation, its See), and again when it grows (a second chest's gains added to the list in front),
// from the same state as before.
class ClaimListWatch
{
public:
    static constexpr double kSettle = 0.5;
    static constexpr double kKeep = 60.0;
    void Before(double now, const Holdings& holdings);
    // A claim's list in front: whether the state is to be read now and Judge called.
    bool Due(double now, const std::string& title, const std::vector<ListedCell>& cells);
    // No claim's list in front: whether one went unjudged (read the state and Judge).
    bool Gone();
    std::vector<std::string> Judge(double now, const Holdings& holdings);
    void Reset();

private:
    std::vector<std::pair<double, Holdings>> m_Before;
    std::string m_Title;
    std::vector<ListedCell> m_Cells;
    std::optional<Holdings> m_From;
    bool m_Showing = false, m_Judged = true;
    double m_Since = 0;
};

// Has the player compare its windows with the state file at the path (-exploreState FILE), as a walk
// or the explorer plays: each fault is logged once as "State differs: ..." (the walks' checks and
// the explorer's fail on that line). False with what is wrong.
bool InstallStateComparison(const std::string& path, std::string& error);
} // namespace GameExplore
