#pragma once
// What the windows show against what the game server keeps (the game mode's SQLite state): after
// each action, once the screen rests, the walk's or the explorer's player reads the player's rows of
// the state (read only) and the texts of the windows shown, and every part a table names must show
// what the state holds: the lord's name, level and purses, a general's level, the bag's and the
// roster's counts, the title worn, a task's count, a stage's attempts and a chapter's stars, a
// general's place in the formation, the count of an item in the bag. A part that shows another
// value than the state, and keeps showing it while the state stays as it is, fails with "the window
// shows X, the state holds Y".
//
// The table and the comparison know nothing of the engine or of SQLite (the tests plant their
// faults in them); ExploreStateRead.cpp reads the game and the state for them.

#include "Tools/GameSample/explorer/ExploreStateChecks.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GameExplore
{
// What the state holds of the player, by name: "name", "level", "exp", "purse 3" (a purse by its
// kind), "role Guan Yu level" (a general by his name), "role Guan Yu place" (the word of his place:
// in a formation or idle), "bag capacity", "roles", "title" (the name of the title worn), "item
// Silk roll count" (an item the bag holds in one place), "task Hoard coins count" (a task's count
// as the task board counts it), "daily Make a friend progress", "stage The Walls attempts" (the
// attempts left today), "chapter Guangzong stars".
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

// Has the player compare its windows with the state file at the path (-exploreState FILE), as a walk
// or the explorer plays: each fault is logged once as "State differs: ..." (the walks' checks and
// the explorer's fail on that line). False with what is wrong.
bool InstallStateComparison(const std::string& path, std::string& error);
} // namespace GameExplore
