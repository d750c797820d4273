// The walk's step list reader: every action's form read into its fields, the sample's own walk files,
// and bad lines refused with the file, the line and what is wrong.

#include "Tools/GameSample/walk/WalkSteps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using GameWalk::Action;
using GameWalk::ParseWalk;
using GameWalk::WalkList;

TEST(GameWalkSteps, ReadsEveryActionIntoItsFields)
{
    const std::string text = "# a comment line\n"
                             "step first   # a step's comment\n"
                             "  tap 101/StartPanel/StartServerList\n"
                             "  press \"15/Action Slot/Action1[2]\" within 5\n"
                             "  release\n"
                             "  type 102/NameInput \"Zhao \\\"Yun\\\" \\\\ # not a comment\"\n"
                             "\tshot Screenshot-main.png\r\n"
                             "  move 13/Place1/PlaceCollider\n"
                             "step second.part-2_b\n"
                             "  open 22 0 -1\n"
                             "  open 999\n"
                             "  back\n"
                             "  wait window 101 within 60\n"
                             "  wait closed 116\n"
                             "  wait reply 4 22 within 2.5\n"
                             "  wait text 15/Level \"7\"\n"
                             "  wait shown 2/SubPanel\n"
                             "  wait hidden 2\n"
                             "  wait frames 30\n"
                             "  wait seconds 0.5\n"
                             "  check window 15\n"
                             "  check text 16/CountText \"Generals 3/30\"\n"
                             "  check contains 15/PowerText \"Power\"\n"
                             "  check shown 116/ServerState0\n"
                             "  check hidden 116/ServerMark0\n"
                             "  check count 21/Entry(Clone) 7\n"
                             "  check covered 2/EntryMail\n";
    WalkList walk;
    std::string error;
    ASSERT_TRUE(ParseWalk(text, "sample.walk", walk, error)) << error;
    ASSERT_EQ(walk.steps.size(), 2u);
    EXPECT_EQ(walk.steps[0].name, "first");
    EXPECT_EQ(walk.steps[0].line, 2);
    EXPECT_EQ(walk.steps[1].name, "second.part-2_b");
    EXPECT_EQ(walk.Find("second.part-2_b"), 1);
    EXPECT_EQ(walk.Find("third"), -1);

    const auto& first = walk.steps[0].actions;
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[0].action, Action::Tap);
    EXPECT_EQ(first[0].line, 3);
    EXPECT_EQ(first[0].path.window, 101);
    ASSERT_EQ(first[0].path.parts.size(), 2u);
    EXPECT_EQ(first[0].path.parts[0].name, "StartPanel");
    EXPECT_EQ(first[0].path.parts[1].name, "StartServerList");
    EXPECT_EQ(first[0].path.parts[1].index, 0);
    EXPECT_EQ(first[0].within, GameWalk::kDefaultWithin);
    EXPECT_EQ(first[0].source, "tap 101/StartPanel/StartServerList");
    // A quoted path keeps its spaces; an index picks among the shown objects of the name.
    EXPECT_EQ(first[1].action, Action::Press);
    ASSERT_EQ(first[1].path.parts.size(), 2u);
    EXPECT_EQ(first[1].path.parts[0].name, "Action Slot");
    EXPECT_EQ(first[1].path.parts[1].name, "Action1");
    EXPECT_EQ(first[1].path.parts[1].index, 2);
    EXPECT_EQ(first[1].path.text, "15/Action Slot/Action1[2]");
    EXPECT_EQ(first[1].within, 5.0);
    EXPECT_EQ(first[2].action, Action::Release);
    // Escapes in a quoted text, and a # inside it, which starts no comment.
    EXPECT_EQ(first[3].action, Action::Type);
    EXPECT_EQ(first[3].text, "Zhao \"Yun\" \\ # not a comment");
    EXPECT_EQ(first[3].source, "type 102/NameInput \"Zhao \\\"Yun\\\" \\\\ # not a comment\"");
    // A tab before and a carriage return after the line.
    EXPECT_EQ(first[4].action, Action::Shot);
    EXPECT_EQ(first[4].text, "Screenshot-main.png");
    EXPECT_EQ(first[4].source, "shot Screenshot-main.png");
    EXPECT_EQ(first[5].action, Action::Move);
    EXPECT_EQ(first[5].path.text, "13/Place1/PlaceCollider");

    const auto& second = walk.steps[1].actions;
    ASSERT_EQ(second.size(), 18u);
    EXPECT_EQ(second[0].action, Action::Open);
    EXPECT_EQ(second[0].first, 22);
    EXPECT_EQ(second[0].parameters, (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(second[1].first, 999);
    EXPECT_TRUE(second[1].parameters.empty());
    EXPECT_EQ(second[2].action, Action::Back);
    EXPECT_EQ(second[3].action, Action::WaitWindow);
    EXPECT_EQ(second[3].first, 101);
    EXPECT_EQ(second[3].within, 60.0);
    EXPECT_EQ(second[4].action, Action::WaitClosed);
    EXPECT_EQ(second[5].action, Action::WaitReply);
    EXPECT_EQ(second[5].first, 4);
    EXPECT_EQ(second[5].second, 22);
    EXPECT_EQ(second[5].within, 2.5);
    EXPECT_EQ(second[6].action, Action::WaitText);
    EXPECT_EQ(second[6].text, "7");
    EXPECT_EQ(second[7].action, Action::WaitShown);
    EXPECT_EQ(second[8].action, Action::WaitHidden);
    EXPECT_TRUE(second[8].path.parts.empty());
    EXPECT_EQ(second[8].path.window, 2);
    EXPECT_EQ(second[9].action, Action::WaitFrames);
    EXPECT_EQ(second[9].first, 30);
    EXPECT_EQ(second[10].action, Action::WaitSeconds);
    EXPECT_EQ(second[10].seconds, 0.5);
    EXPECT_EQ(second[11].action, Action::CheckWindow);
    EXPECT_EQ(second[11].first, 15);
    EXPECT_EQ(second[12].action, Action::CheckText);
    EXPECT_EQ(second[12].text, "Generals 3/30");
    EXPECT_EQ(second[13].action, Action::CheckContains);
    EXPECT_EQ(second[14].action, Action::CheckShown);
    EXPECT_EQ(second[15].action, Action::CheckHidden);
    EXPECT_EQ(second[16].action, Action::CheckCount);
    EXPECT_EQ(second[16].path.parts[0].name, "Entry(Clone)");
    EXPECT_EQ(second[16].first, 7);
    EXPECT_EQ(second[17].action, Action::CheckCovered);
    EXPECT_EQ(second[17].path.text, "2/EntryMail");
}

// The scene's actions: a tap on a point of the scene, a slide by an offset, the waits for the
// player's character near a ground point or away from it, the wait for an effect and the wait for an
// element to stand still.
TEST(GameWalkSteps, ReadsScenePointsOffsetsAndThePlayersWaits)
{
    const std::string text = "step scene\n"
                             "  tap scene 30 0 -12.5\n"
                             "  press 49/TouchArea\n"
                             "  move by 90 -40\n"
                             "  release\n"
                             "  wait near 30 -12.5 1.5 within 20\n"
                             "  wait away 30 -12.5 2\n"
                             "  move 13/Place1\n"
                             "  wait effect 2 4101 within 40\n"
                             "  harness stop-server within 5\n"
                             "  tap 45/FightButton times 3 within 2\n"
                             "  harness start-server\n"
                             "  count objects\n"
                             "  tap character\n"
                             "  tap 9/Buy times 5 every 170 within 3\n"
                             "  check standing 1.5\n"
                             "  wait standing 1 within 20\n"
                             "  wait still 6/Item0[1] within 4\n";
    WalkList walk;
    std::string error;
    ASSERT_TRUE(ParseWalk(text, "scene.walk", walk, error)) << error;
    const auto& a = walk.steps[0].actions;
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(a[16].action, Action::WaitStill);
    EXPECT_EQ(a[16].path.text, "6/Item0[1]");
    EXPECT_EQ(a[16].within, 4.0);
    EXPECT_EQ(a[12].action, Action::TapCharacter);
    EXPECT_EQ(a[14].action, Action::CheckStanding);
    EXPECT_EQ(a[14].seconds, 1.5);
    EXPECT_EQ(a[15].action, Action::WaitStanding);
    EXPECT_EQ(a[15].seconds, 1.0);
    EXPECT_EQ(a[15].within, 20.0);
    EXPECT_EQ(a[0].action, Action::TapScene);
    EXPECT_EQ(std::vector<double>(a[0].point, a[0].point + 3), (std::vector<double>{30, 0, -12.5}));
    EXPECT_EQ(a[2].action, Action::MoveBy);
    EXPECT_EQ(a[2].point[0], 90);
    EXPECT_EQ(a[2].point[1], -40);
    EXPECT_EQ(a[4].action, Action::WaitNear);
    EXPECT_EQ(std::vector<double>(a[4].point, a[4].point + 3), (std::vector<double>{30, -12.5, 1.5}));
    EXPECT_EQ(a[4].within, 20.0);
    EXPECT_EQ(a[5].action, Action::WaitAway);
    EXPECT_EQ(a[5].point[2], 2);
    EXPECT_EQ(a[5].within, GameWalk::kDefaultWithin);
    // A move onto an element is still one.
    EXPECT_EQ(a[6].action, Action::Move);
    EXPECT_EQ(a[6].path.text, "13/Place1");
    EXPECT_EQ(a[7].action, Action::WaitEffect);
    EXPECT_EQ(a[7].first, 2);
    EXPECT_EQ(a[7].second, 4101);
    EXPECT_EQ(a[7].within, 40.0);
    // What the harness running the player is asked to do, and waited for.
    EXPECT_EQ(a[8].action, Action::Harness);
    EXPECT_EQ(a[8].text, "stop-server");
    EXPECT_EQ(a[8].within, 5.0);
    EXPECT_EQ(a[10].text, "start-server");
    EXPECT_EQ(a[10].within, GameWalk::kDefaultWithin);
    // Fast taps on one place.
    EXPECT_EQ(a[9].action, Action::Tap);
    EXPECT_EQ(a[9].first, 3);
    EXPECT_EQ(a[9].within, 2.0);
    EXPECT_EQ(a[9].every, 0.0) << "a frame apart";
    // Taps at a person's pace.
    EXPECT_EQ(a[13].first, 5);
    EXPECT_DOUBLE_EQ(a[13].every, 0.17);
    EXPECT_EQ(a[13].within, 3.0);
    EXPECT_EQ(a[6].action, Action::Move);
    EXPECT_EQ(a[11].action, Action::CountObjects);
}

// Points of the screen, whatever lies there: fast taps and a press.
TEST(GameWalkSteps, ReadsTapsAndPressesAtPointsOfTheScreen)
{
    WalkList walk;
    std::string error;
    ASSERT_TRUE(ParseWalk("step points\n  tap at 512 300.5 times 4\n  press at 12 700\n  release\n", "points.walk", walk, error)) << error;
    const auto& a = walk.steps[0].actions;
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].action, Action::TapAt);
    EXPECT_EQ(a[0].point[0], 512);
    EXPECT_EQ(a[0].point[1], 300.5);
    EXPECT_EQ(a[0].first, 4);
    EXPECT_EQ(a[1].action, Action::PressAt);
    EXPECT_EQ(a[1].point[0], 12);
    EXPECT_EQ(a[1].point[1], 700);
}

// Keys of the open keyboard, with Shift and pressed again, and a text typed at its caret.
TEST(GameWalkSteps, ReadsKeysAndTextsTypedAtTheCaret)
{
    WalkList walk;
    std::string error;
    ASSERT_TRUE(ParseWalk("step edit\n  key Home\n  key shift+Right times 3 within 5\n  key \"caf\xC3\xA9 \"\n  key Return\n",
                          "edit.walk", walk, error))
        << error;
    const auto& a = walk.steps[0].actions;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].action, Action::Key);
    EXPECT_EQ(a[0].key, ios::EditKey::Home);
    EXPECT_FALSE(a[0].shift);
    EXPECT_EQ(a[0].first, 1);
    EXPECT_EQ(a[1].key, ios::EditKey::Right);
    EXPECT_TRUE(a[1].shift);
    EXPECT_EQ(a[1].first, 3);
    EXPECT_EQ(a[1].within, 5.0);
    EXPECT_EQ(a[2].text, "caf\xC3\xA9 ");
    EXPECT_EQ(a[3].key, ios::EditKey::Return);
    EXPECT_TRUE(a[3].text.empty());
}

// The walks the sample plays are read as they stand.
TEST(GameWalkSteps, ReadsTheSamplesWalkFiles)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GAME_WALK_FOLDER))
    {
        if (entry.path().extension() != ".walk")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        WalkList walk;
        std::string error;
        EXPECT_TRUE(ParseWalk(text.str(), entry.path().filename().string(), walk, error)) << error;
        EXPECT_FALSE(walk.steps.empty()) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 1);
}

struct BadWalk
{
    const char* text;
    const char* error; // the error as a whole
};

TEST(GameWalkSteps, RefusesBadLinesNamingTheLine)
{
    const BadWalk cases[] = {
        {"", "w.walk: the walk has no steps"},
        {"# only a comment\n\n", "w.walk: the walk has no steps"},
        {"tap 101/X\n", "w.walk:1: an action before the first \"step NAME\""},
        {"step a\n", "w.walk:1: the step \"a\" has no actions"},
        {"step a\n  tap 1/x\nstep b\n", "w.walk:3: the step \"b\" has no actions"},
        {"step a\nstep b\n  tap 1/x\n", "w.walk:1: the step \"a\" has no actions"},
        {"step a\n  tap 1/x\nstep a\n  tap 1/y\n", "w.walk:3: the step \"a\" is named twice (first on line 1)"},
        {"step a b\n", "w.walk:1: a step is \"step NAME\", its name of letters, digits, '-', '_' and '.'"},
        {"step a/b\n", "w.walk:1: a step is \"step NAME\", its name of letters, digits, '-', '_' and '.'"},
        {"step a\n  tapp 1/x\n", "w.walk:2: unknown action \"tapp\" (tap, press, release, move, type, key, keep, open, back, wait, check, count, shot or harness)"},
        {"step a\n  \"tap\" 1/x\n", "w.walk:2: unknown action \"tap\" (tap, press, release, move, type, key, keep, open, back, wait, check, count, shot or harness)"},
        {"step a\n  wait 101\n", "w.walk:2: wait is followed by one of window, closed, reply, text, shown, hidden, still, frames, seconds, near, away, effect, standing"},
        {"step a\n  tap scene 1 2\n", "w.walk:2: too few words (tap scene X Y Z)"},
        {"step a\n  tap scene 1 nan 2\n", "w.walk:2: a coordinate is a number from -100000 to 100000, not \"nan\""},
        {"step a\n  tap scene 1 2 1e9\n", "w.walk:2: a coordinate is a number from -100000 to 100000, not \"1e9\""},
        {"step a\n  tap scene 1 2 3 within 4\n", "w.walk:2: unexpected \"within\" (tap scene X Y Z)"},
        {"step a\n  tap at 1\n", "w.walk:2: too few words (tap at X Y [times COUNT])"},
        {"step a\n  press at 1 2 within 3\n", "w.walk:2: unexpected \"within\" (press at X Y)"},
        {"step a\n  move by 5\n", "w.walk:2: too few words (move by X Y)"},
        {"step a\n  wait near 1 2 0\n", "w.walk:2: a distance is a number above 0 and up to 100000, not \"0\""},
        {"step a\n  wait away 1 2 -3\n", "w.walk:2: a distance is a number above 0 and up to 100000, not \"-3\""},
        {"step a\n  wait effect 2\n", "w.walk:2: too few words (wait effect KIND ID [within SECONDS])"},
        {"step a\n  wait effect 4 4101\n", "w.walk:2: an effect's kind is a whole number from 0 to 3, not \"4\""},
        {"step a\n  wait effect 2 0\n", "w.walk:2: an effect's id is a whole number from 1 to 65535, not \"0\""},
        {"step a\n  check\n", "w.walk:2: check is followed by one of window, text, contains, shown, hidden, count, covered, standing, hooks"},
        {"step a\n  wait window abc\n", "w.walk:2: a window id is a whole number from 0 to 65535, not \"abc\""},
        {"step a\n  wait window 70000\n", "w.walk:2: a window id is a whole number from 0 to 65535, not \"70000\""},
        {"step a\n  wait window \"2\"\n", "w.walk:2: a window id is a whole number from 0 to 65535, not \"2\""},
        {"step a\n  tap x/y\n", "w.walk:2: a path's window id (before its first /) is a whole number from 0 to 65535, not \"x\""},
        {"step a\n  tap 101//x\n", "w.walk:2: the path \"101//x\" has an empty part"},
        {"step a\n  tap 101/x/\n", "w.walk:2: the path \"101/x/\" has an empty part"},
        {"step a\n  tap 101/x[\n", "w.walk:2: the path part \"x[\" is a name with an optional [index] at its end"},
        {"step a\n  tap 101/[2]\n", "w.walk:2: the path part \"[2]\" is a name with an optional [index] at its end"},
        {"step a\n  tap 101/x[a]\n", "w.walk:2: an index in [ ] is a whole number from 0 to 9999, not \"a\""},
        {"step a\n  tap\n", "w.walk:2: too few words (tap PATH [times COUNT [every MILLISECONDS]] [within SECONDS])"},
        {"step a\n  release now\n", "w.walk:2: unexpected \"now\" (release)"},
        {"step a\n  check text 1/x Hello\n", "w.walk:2: the text \"Hello\" must be in double quotes (check text PATH \"TEXT\")"},
        {"step a\n  check text 1/x \"open\n", "w.walk:2: a quoted text is not closed"},
        {"step a\n  check text 1/x \"a\\\n", "w.walk:2: a quoted text is not closed"},
        {"step a\n  check text 1/x \"a\\q\"\n", "w.walk:2: unknown escape \\q in a quoted text (only \\\" and \\\\)"},
        {"step a\n  check text 1/x \"a\"b\n", "w.walk:2: a quoted text runs into \"b\" without a space"},
        {"step a\n  check text 1/x a\"b\"\n", "w.walk:2: a quote inside the word \"a\""},
        {"step a\n  check count 1/x many\n", "w.walk:2: a count is a whole number from 0 to 100000, not \"many\""},
        {"step a\n  shot ../x.png\n",
         "w.walk:2: a screenshot is a plain file name of letters, digits, '.', '-' and '_' ending in .png, not \"../x.png\" (shot FILE.png)"},
        {"step a\n  shot /tmp/x.png\n",
         "w.walk:2: a screenshot is a plain file name of letters, digits, '.', '-' and '_' ending in .png, not \"/tmp/x.png\" (shot FILE.png)"},
        {"step a\n  shot x.jpg\n",
         "w.walk:2: a screenshot is a plain file name of letters, digits, '.', '-' and '_' ending in .png, not \"x.jpg\" (shot FILE.png)"},
        {"step a\n  tap 1/x times 0\n", "w.walk:2: a count of taps is a whole number from 1 to 10, not \"0\""},
        {"step a\n  tap 1/x times\n", "w.walk:2: times needs its count (tap PATH [times COUNT [every MILLISECONDS]] [within SECONDS])"},
        {"step a\n  tap 1/x times 3 every\n",
         "w.walk:2: every needs its milliseconds (tap PATH [times COUNT [every MILLISECONDS]] [within SECONDS])"},
        {"step a\n  tap 1/x times 3 every 5\n", "w.walk:2: the milliseconds between taps is a whole number from 20 to 2000, not \"5\""},
        {"step a\n  tap 1/x every 170\n",
         "w.walk:2: unexpected \"every\" (tap PATH [times COUNT [every MILLISECONDS]] [within SECONDS])"},
        {"step a\n  harness\n", "w.walk:2: too few words (harness REQUEST [within SECONDS])"},
        {"step a\n  key Escape\n",
         "w.walk:2: \"Escape\" is no key (Left, Right, Up, Down, Home, End, Backspace, Delete, Return or Tab, shift+ before one) "
         "(key [shift+]NAME [times COUNT] [within SECONDS], or key \"TEXT\")"},
        {"step a\n  key Left times 51\n", "w.walk:2: a count of key presses is a whole number from 1 to 50, not \"51\""},
        {"step a\n  key \"x\" times 2\n",
         "w.walk:2: unexpected \"times\" (key [shift+]NAME [times COUNT] [within SECONDS], or key \"TEXT\")"},
        {"step a\n  harness \"stop-server\"\n",
         "w.walk:2: a harness request is a word of small letters, digits and '-', not \"stop-server\" (harness REQUEST [within SECONDS])"},
        {"step a\n  harness Stop/Server\n",
         "w.walk:2: a harness request is a word of small letters, digits and '-', not \"Stop/Server\" (harness REQUEST [within SECONDS])"},
        {"step a\n  wait frames 0\n", "w.walk:2: a frame count is a whole number from 1 to 100000, not \"0\""},
        {"step a\n  wait seconds -1\n", "w.walk:2: a wait is a number of seconds above 0 and up to 3600, not \"-1\""},
        {"step a\n  wait seconds nan\n", "w.walk:2: a wait is a number of seconds above 0 and up to 3600, not \"nan\""},
        {"step a\n  wait seconds 1e3\n", "w.walk:2: a wait is a number of seconds above 0 and up to 3600, not \"1e3\""},
        {"step a\n  wait seconds 5000\n", "w.walk:2: a wait is a number of seconds above 0 and up to 3600, not \"5000\""},
        {"step a\n  wait window 2 within\n", "w.walk:2: within needs its seconds (wait window ID [within SECONDS])"},
        {"step a\n  wait window 2 within 0\n", "w.walk:2: within is a number of seconds above 0 and up to 3600, not \"0\""},
        {"step a\n  wait frames 3 within 2\n", "w.walk:2: unexpected \"within\" (wait frames COUNT)"},
        {"step a\n  wait reply 4\n", "w.walk:2: too few words (wait reply MAIN SUB [within SECONDS])"},
        {"step a\n  wait reply 255 1\n", "w.walk:2: a reply's main command is a whole number from 0 to 254, not \"255\""},
        {"step a\n  wait reply 4 -1\n", "w.walk:2: a reply's sub command is a whole number from 0 to 254, not \"-1\""},
        {"step a\n  open 22 x\n", "w.walk:2: a window parameter is a whole number from -2147483648 to 2147483647, not \"x\""},
        // A window's argument array holds 31 entries.
        {"step a\n  open 22 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32\n",
         "w.walk:2: unexpected \"32\" (open ID [PARAMETER...])"},
        {"step a\n  tap 1/x\x01\n", "w.walk:2: a control character (byte 0x01)"},
        {"step a\n  check text 1/x \"\xff\"\n", "w.walk:2: the line is not UTF-8"},
        {"step a\n  check text 1/x \"\xc0\xaf\"\n", "w.walk:2: the line is not UTF-8"},
        {"step a\n  check text 1/x \"\xed\xa0\x80\"\n", "w.walk:2: the line is not UTF-8"},
    };
    for (const BadWalk& c : cases)
    {
        WalkList walk;
        std::string error;
        EXPECT_FALSE(ParseWalk(c.text, "w.walk", walk, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(walk.steps.empty()) << c.text;
    }
}

// A text noted down from an element and typed later by its name, as a person types what a box
// showed; a name no keep before it sets, or a bad one, is refused.
TEST(GameWalkSteps, ReadsTextsKeptAndTypedAgain)
{
    WalkList walk;
    std::string error;
    ASSERT_TRUE(ParseWalk("step note\n  keep pass_1 102/CredentialsText \"Password: \"\nstep use\n"
                          "  type 101/PasswordInput kept pass_1 within 5\n  type 101/AccountInput \"kept\"\n",
                          "kept.walk", walk, error))
        << error;
    const auto& noted = walk.steps[0].actions.at(0);
    EXPECT_EQ(noted.action, Action::Keep);
    EXPECT_EQ(noted.kept, "pass_1");
    EXPECT_EQ(noted.path.text, "102/CredentialsText");
    EXPECT_EQ(noted.text, "Password: ");
    const auto& typed = walk.steps[1].actions.at(0);
    EXPECT_EQ(typed.action, Action::Type);
    EXPECT_EQ(typed.kept, "pass_1");
    EXPECT_TRUE(typed.text.empty());
    EXPECT_EQ(typed.within, 5.0);
    EXPECT_EQ(walk.steps[1].actions.at(1).text, "kept") << "a quoted text is typed as it is";
    EXPECT_TRUE(walk.steps[1].actions.at(1).kept.empty());

    const BadWalk cases[] = {
        {"step a\n  type 1/x kept pw\n", "w.walk:2: no keep before this line keeps a text named \"pw\""},
        {"step a\n  type 1/x kept pw\n  keep pw 1/y \"A: \"\n", "w.walk:2: no keep before this line keeps a text named \"pw\""},
        {"step a\n  type 1/x kept\n", "w.walk:2: kept is followed by the name of a kept text (type PATH \"TEXT\" [within SECONDS], or type PATH kept NAME)"},
        {"step a\n  keep p.w 1/y \"A: \"\n", "w.walk:2: a kept text's name is a word of letters, digits, '-' and '_', not \"p.w\" (keep NAME PATH \"TEXT BEFORE\")"},
        {"step a\n  keep pw 1/y A\n", "w.walk:2: the text \"A\" must be in double quotes (keep NAME PATH \"TEXT BEFORE\")"},
    };
    for (const BadWalk& c : cases)
    {
        EXPECT_FALSE(ParseWalk(c.text, "w.walk", walk, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(GameWalkSteps, KeepsTextsInUtf8)
{
    WalkList walk;
    std::string error;
    ASSERT_TRUE(ParseWalk("step a\n  check text 1/x \"\xe8\xb5\xb5\xe4\xba\x91 \xf0\x9f\x90\x89\"\n", "w.walk", walk, error)) << error;
    EXPECT_EQ(walk.steps[0].actions[0].text, "\xe8\xb5\xb5\xe4\xba\x91 \xf0\x9f\x90\x89");
}
} // namespace
