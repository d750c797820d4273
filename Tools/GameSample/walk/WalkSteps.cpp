// The walk file's reader: a text of named steps read into their actions, or an error naming the line
// it cannot play (WalkSteps.h).

#include "Tools/GameSample/walk/WalkSteps.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace GameWalk
{
int32_t WalkList::Find(std::string_view name) const
{
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].name == name)
            return int32_t(i);
    return -1;
}

namespace
{
struct Token
{
    std::string text;
    bool quoted = false;
};

// The longest waits and counts a walk may ask for.
constexpr double kLongestSeconds = 3600;
constexpr int64_t kMostFrames = 100000;
// A window's argument array holds at most 31 entries (the dialogue window reads up to entry 22).
constexpr size_t kMaxWindowParameters = 31;
constexpr double kFarthest = 100000;

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size())
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t more = 0;
        uint32_t cp = 0;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF)
            more = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3, cp = c & 0x07;
        else
            return false;
        if (i + more >= s.size())
            return false;
        for (size_t k = 1; k <= more; ++k)
        {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

// One line's words: plain words end at white space, quoted texts take \" and \\; a # outside a
// text starts the comment.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error)
{
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ' ' || c == '\t')
        {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        Token token;
        if (c == '"')
        {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size())
            {
                const char d = line[i++];
                if (d == '"')
                {
                    closed = true;
                    break;
                }
                if (d == '\\')
                {
                    if (i >= line.size())
                        break;
                    const char e = line[i++];
                    if (e != '"' && e != '\\')
                    {
                        error = "unknown escape \\";
                        error += e;
                        error += " in a quoted text (only \\\" and \\\\)";
                        return false;
                    }
                    token.text += e;
                    continue;
                }
                token.text += d;
            }
            if (!closed)
            {
                error = "a quoted text is not closed";
                return false;
            }
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
            {
                error = "a quoted text runs into \"" + std::string(line.substr(i, 1)) + "\" without a space";
                return false;
            }
        }
        else
        {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            {
                if (line[i] == '"')
                {
                    error = "a quote inside the word \"" + token.text + "\"";
                    return false;
                }
                token.text += line[i++];
            }
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

bool ParseInteger(const Token& token, int64_t lowest, int64_t highest, const char* what, int64_t& value, std::string& error)
{
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    const auto result = std::from_chars(begin, end, value);
    if (token.quoted || token.text.empty() || result.ec != std::errc() || result.ptr != end || value < lowest || value > highest)
    {
        error = std::string(what) + " is a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) + ", not \"" +
                token.text + "\"";
        return false;
    }
    return true;
}

bool ParseSeconds(const Token& token, const char* what, double& value, std::string& error)
{
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (token.quoted || token.text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value <= 0 ||
        value > kLongestSeconds)
    {
        error = std::string(what) + " is a number of seconds above 0 and up to 3600, not \"" + token.text + "\"";
        return false;
    }
    return true;
}

// A coordinate of the scene or the screen: a plain decimal number within +-100000.
bool ParseCoordinate(const Token& token, double& value, std::string& error)
{
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (token.quoted || token.text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value) ||
        std::fabs(value) > kFarthest)
    {
        error = "a coordinate is a number from -100000 to 100000, not \"" + token.text + "\"";
        return false;
    }
    return true;
}

// WINDOW or WINDOW/NAME/NAME[i]...
bool ParsePath(const Token& token, ElementPath& path, std::string& error)
{
    const std::string& text = token.text;
    path = ElementPath{};
    path.text = text;
    const size_t slash = text.find('/');
    int64_t window = 0;
    if (!ParseInteger(Token{text.substr(0, slash), false}, 0, 65535, "a path's window id (before its first /)", window, error))
        return false;
    path.window = int32_t(window);
    size_t at = slash;
    while (at != std::string::npos)
    {
        const size_t next = text.find('/', at + 1);
        std::string part = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (part.empty())
        {
            error = "the path \"" + text + "\" has an empty part";
            return false;
        }
        PathPart p;
        const size_t open = part.find('[');
        if (open != std::string::npos)
        {
            int64_t index = 0;
            if (open == 0 || part.back() != ']')
            {
                error = "the path part \"" + part + "\" is a name with an optional [index] at its end";
                return false;
            }
            if (!ParseInteger(Token{part.substr(open + 1, part.size() - open - 2), false}, 0, 9999, "an index in [ ]", index, error))
                return false;
            p.index = int32_t(index);
            part.resize(open);
        }
        p.name = std::move(part);
        path.parts.push_back(std::move(p));
        at = next;
    }
    return true;
}

bool IsStepName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

// A screenshot's file: a plain name ending in .png, written where the player runs and nowhere else.
bool IsShotName(const std::string& name)
{
    if (name.size() < 5 || name.size() > 100 || name[0] == '.' || name.compare(name.size() - 4, 4, ".png") != 0)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

bool IsKeptName(const Token& token)
{
    if (token.quoted || token.text.empty() || token.text.size() > 40)
        return false;
    for (char c : token.text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// What each action reads after its keywords, in order: P a path, T a quoted text, W a window id,
// R a reply's main and sub, N a count, F a frame count, S seconds, I an image file, C a coordinate
// (into the next place of point), D a distance above 0 (into point's last place), K an effect's kind
// and id, H a harness request (a word of letters, digits and '-'), V a kept text's name (a word of
// letters, digits, '-' and '_'), Y a key's name (shift+ before it
// holds Shift) or a quoted text, * any number of window parameters (whole numbers); an optional
// "within SECONDS" follows where timed.
struct Form
{
    const char* keyword;
    const char* second; // the word after wait and check, else null
    Action action;
    const char* args;
    bool timed;
    const char* usage;
};

constexpr Form kForms[] = {
    {"tap", "scene", Action::TapScene, "CCC", false, "tap scene X Y Z"},
    {"tap", "character", Action::TapCharacter, "", false, "tap character"},
    {"tap", "at", Action::TapAt, "CC", false, "tap at X Y [times COUNT]"},
    {"tap", nullptr, Action::Tap, "P", true, "tap PATH [times COUNT [every MILLISECONDS]] [within SECONDS]"},
    {"press", "at", Action::PressAt, "CC", false, "press at X Y"},
    {"press", nullptr, Action::Press, "P", true, "press PATH [within SECONDS]"},
    {"release", nullptr, Action::Release, "", false, "release"},
    {"move", "by", Action::MoveBy, "CC", false, "move by X Y"},
    {"move", nullptr, Action::Move, "P", true, "move PATH [within SECONDS]"},
    {"type", nullptr, Action::Type, "PT", true, "type PATH \"TEXT\" [within SECONDS], or type PATH kept NAME"},
    {"keep", nullptr, Action::Keep, "VPT", false, "keep NAME PATH \"TEXT BEFORE\""},
    {"key", nullptr, Action::Key, "Y", true, "key [shift+]NAME [times COUNT] [within SECONDS], or key \"TEXT\""},
    {"shot", nullptr, Action::Shot, "I", false, "shot FILE.png"},
    {"open", nullptr, Action::Open, "W*", false, "open ID [PARAMETER...]"},
    {"back", nullptr, Action::Back, "", false, "back"},
    {"wait", "window", Action::WaitWindow, "W", true, "wait window ID [within SECONDS]"},
    {"wait", "closed", Action::WaitClosed, "W", true, "wait closed ID [within SECONDS]"},
    {"wait", "reply", Action::WaitReply, "R", true, "wait reply MAIN SUB [within SECONDS]"},
    {"wait", "text", Action::WaitText, "PT", true, "wait text PATH \"TEXT\" [within SECONDS]"},
    {"wait", "shown", Action::WaitShown, "P", true, "wait shown PATH [within SECONDS]"},
    {"wait", "hidden", Action::WaitHidden, "P", true, "wait hidden PATH [within SECONDS]"},
    {"wait", "still", Action::WaitStill, "P", true, "wait still PATH [within SECONDS]"},
    {"wait", "frames", Action::WaitFrames, "F", false, "wait frames COUNT"},
    {"wait", "seconds", Action::WaitSeconds, "S", false, "wait seconds SECONDS"},
    {"wait", "near", Action::WaitNear, "CCD", true, "wait near X Z DISTANCE [within SECONDS]"},
    {"wait", "away", Action::WaitAway, "CCD", true, "wait away X Z DISTANCE [within SECONDS]"},
    {"wait", "effect", Action::WaitEffect, "K", true, "wait effect KIND ID [within SECONDS]"},
    {"check", "window", Action::CheckWindow, "W", false, "check window ID"},
    {"check", "text", Action::CheckText, "PT", false, "check text PATH \"TEXT\""},
    {"check", "contains", Action::CheckContains, "PT", false, "check contains PATH \"TEXT\""},
    {"check", "shown", Action::CheckShown, "P", false, "check shown PATH"},
    {"check", "hidden", Action::CheckHidden, "P", false, "check hidden PATH"},
    {"check", "count", Action::CheckCount, "PN", false, "check count PATH COUNT"},
    {"check", "covered", Action::CheckCovered, "P", false, "check covered PATH"},
    {"check", "standing", Action::CheckStanding, "S", false, "check standing SECONDS"},
    {"wait", "standing", Action::WaitStanding, "S", true, "wait standing SECONDS [within SECONDS]"},
    {"check", "hooks", Action::CheckHooks, "", false, "check hooks"},
    {"count", "objects", Action::CountObjects, "", false, "count objects"},
    {"harness", nullptr, Action::Harness, "H", true, "harness REQUEST [within SECONDS]"},
};

bool ParseAction(const std::vector<Token>& tokens, WalkAction& out, std::string& error)
{
    const std::string& keyword = tokens[0].text;
    const Form* form = nullptr;
    bool keywordKnown = false;
    std::string choices;
    for (const Form& f : kForms)
    {
        if (keyword != f.keyword)
            continue;
        keywordKnown = true;
        if (f.second == nullptr)
        {
            form = &f;
            break;
        }
        choices += std::string(choices.empty() ? "" : ", ") + f.second;
        if (tokens.size() > 1 && !tokens[1].quoted && tokens[1].text == f.second)
        {
            form = &f;
            break;
        }
    }
    if (tokens[0].quoted || !keywordKnown)
    {
        error = "unknown action \"" + keyword + "\" (tap, press, release, move, type, key, keep, open, back, wait, check, count, shot or harness)";
        return false;
    }
    if (form == nullptr)
    {
        error = keyword + " is followed by one of " + choices;
        return false;
    }
    out.action = form->action;
    out.within = form->timed ? kDefaultWithin : 0;
    size_t at = form->second ? 2 : 1;
    size_t coordinate = 0;
    auto usage = [&](const std::string& what) {
        error = what + " (" + form->usage + ")";
        return false;
    };
    // A number of the action: the word's in its range into out.first, or a pair of them, the second
    // from the next word into out.second.
    struct Range
    {
        int64_t low, high;
        const char* what;
    };
    auto number = [&](const Token& token, const Range& range, int32_t& into) {
        int64_t value = 0;
        if (!ParseInteger(token, range.low, range.high, range.what, value, error))
            return false;
        into = int32_t(value);
        return true;
    };
    auto pair = [&](const Token& token, const Range& first, const Range& second) {
        if (!number(token, first, out.first))
            return false;
        if (at >= tokens.size())
            return usage("too few words");
        return number(tokens[at++], second, out.second);
    };
    for (const char* arg = form->args; *arg != '\0'; ++arg)
    {
        if (*arg == '*')
        {
            for (; at < tokens.size() && out.parameters.size() < kMaxWindowParameters; ++at)
            {
                int64_t value = 0;
                if (!ParseInteger(tokens[at], -2147483647 - 1, 2147483647, "a window parameter", value, error))
                    return false;
                out.parameters.push_back(int32_t(value));
            }
            continue;
        }
        if (at >= tokens.size())
            return usage("too few words");
        const Token& token = tokens[at++];
        switch (*arg)
        {
        case 'P':
            if (!ParsePath(token, out.path, error))
                return false;
            break;
        case 'T':
            // A text kept before, typed as a person types what was noted down.
            if (out.action == Action::Type && !token.quoted && token.text == "kept")
            {
                if (at >= tokens.size() || !IsKeptName(tokens[at]))
                    return usage("kept is followed by the name of a kept text");
                out.kept = tokens[at++].text;
                break;
            }
            if (!token.quoted)
                return usage("the text \"" + token.text + "\" must be in double quotes");
            out.text = token.text;
            break;
        case 'V':
            if (!IsKeptName(token))
                return usage("a kept text's name is a word of letters, digits, '-' and '_', not \"" + token.text + "\"");
            out.kept = token.text;
            break;
        case 'W':
            if (!number(token, {0, 65535, "a window id"}, out.first))
                return false;
            break;
        case 'R':
            if (!pair(token, {0, 254, "a reply's main command"}, {0, 254, "a reply's sub command"}))
                return false;
            break;
        case 'K':
            if (!pair(token, {0, 3, "an effect's kind"}, {1, 65535, "an effect's id"}))
                return false;
            break;
        case 'N':
            if (!number(token, {0, kMostFrames, "a count"}, out.first))
                return false;
            break;
        case 'F':
            if (!number(token, {1, kMostFrames, "a frame count"}, out.first))
                return false;
            break;
        case 'S':
            if (!ParseSeconds(token, "a wait", out.seconds, error))
                return false;
            break;
        case 'C':
            if (!ParseCoordinate(token, out.point[coordinate++], error))
                return false;
            break;
        case 'D':
            if (!ParseCoordinate(token, out.point[2], error) || out.point[2] <= 0)
            {
                error = "a distance is a number above 0 and up to 100000, not \"" + token.text + "\"";
                return false;
            }
            break;
        case 'H':
        {
            bool word = !token.quoted && !token.text.empty() && token.text.size() <= 40;
            for (char c : token.text)
                word = word && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
            if (!word)
                return usage("a harness request is a word of small letters, digits and '-', not \"" + token.text + "\"");
            out.text = token.text;
            break;
        }
        case 'Y':
        {
            if (token.quoted)
            {
                if (token.text.empty())
                    return usage("a key's text is not empty");
                out.text = token.text;
                break;
            }
            using ios::EditKey;
            static const struct
            {
                const char* name;
                EditKey key;
            } keys[] = {{"Left", EditKey::Left},   {"Right", EditKey::Right},         {"Up", EditKey::Up},
                        {"Down", EditKey::Down},   {"Home", EditKey::Home},           {"End", EditKey::End},
                        {"Backspace", EditKey::Backspace}, {"Delete", EditKey::Delete}, {"Return", EditKey::Return},
                        {"Tab", EditKey::Tab}};
            std::string name = token.text;
            out.shift = name.rfind("shift+", 0) == 0;
            if (out.shift)
                name.erase(0, 6);
            bool known = false;
            for (const auto& k : keys)
                if (name == k.name)
                {
                    out.key = k.key;
                    known = true;
                }
            if (!known)
                return usage("\"" + token.text +
                             "\" is no key (Left, Right, Up, Down, Home, End, Backspace, Delete, Return or Tab, shift+ before one)");
            break;
        }
        case 'I':
            if (token.quoted || !IsShotName(token.text))
                return usage("a screenshot is a plain file name of letters, digits, '.', '-' and '_' ending in .png, not \"" +
                             token.text + "\"");
            out.text = token.text;
            break;
        default: break;
        }
    }
    // Taps in quick succession on the same place, a frame apart, as fast clicks are; a key pressed
    // again and again.
    const bool repeats = out.action == Action::Tap || out.action == Action::TapAt || (out.action == Action::Key && out.text.empty());
    out.first = repeats ? 1 : out.first;
    if (repeats && at < tokens.size() && !tokens[at].quoted && tokens[at].text == "times")
    {
        if (at + 1 >= tokens.size())
            return usage("times needs its count");
        int64_t count = 0;
        if (!ParseInteger(tokens[at + 1], 1, out.action == Action::Key ? 50 : 10,
                          out.action == Action::Key ? "a count of key presses" : "a count of taps", count, error))
            return false;
        out.first = int32_t(count);
        at += 2;
        // Taps at a person's pace: so many milliseconds apart on the platform's clock, whatever the
        // frame rate.
        if (out.action == Action::Tap && at < tokens.size() && !tokens[at].quoted && tokens[at].text == "every")
        {
            if (at + 1 >= tokens.size())
                return usage("every needs its milliseconds");
            int64_t ms = 0;
            if (!ParseInteger(tokens[at + 1], 20, 2000, "the milliseconds between taps", ms, error))
                return false;
            out.every = double(ms) / 1000.0;
            at += 2;
        }
    }
    if (form->timed && at < tokens.size() && !tokens[at].quoted && tokens[at].text == "within")
    {
        if (at + 1 >= tokens.size())
            return usage("within needs its seconds");
        if (!ParseSeconds(tokens[at + 1], "within", out.within, error))
            return false;
        at += 2;
    }
    if (at < tokens.size())
        return usage("unexpected \"" + tokens[at].text + "\"");
    return true;
}
} // namespace

bool ParseWalk(std::string_view text, const std::string& source, WalkList& walk, std::string& error)
{
    walk = WalkList{};
    std::map<std::string, int32_t> names;
    std::set<std::string> kept;
    int32_t number = 0;
    size_t start = 0;
    auto fail = [&](int32_t line, const std::string& what) {
        error = source + ":" + std::to_string(line) + ": " + what;
        walk = WalkList{};
        return false;
    };
    while (start <= text.size())
    {
        const size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        for (char c : line)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
                return fail(number, std::string("a control character (byte ") + code + ")");
            }
        if (!IsUtf8(line))
            return fail(number, "the line is not UTF-8");
        std::vector<Token> tokens;
        std::string what;
        if (!Tokenize(line, tokens, what))
            return fail(number, what);
        if (tokens.empty())
            continue;
        if (!tokens[0].quoted && tokens[0].text == "step")
        {
            if (tokens.size() != 2 || tokens[1].quoted || !IsStepName(tokens[1].text))
                return fail(number, "a step is \"step NAME\", its name of letters, digits, '-', '_' and '.'");
            if (!walk.steps.empty() && walk.steps.back().actions.empty())
                return fail(walk.steps.back().line, "the step \"" + walk.steps.back().name + "\" has no actions");
            if (const auto found = names.find(tokens[1].text); found != names.end())
                return fail(number, "the step \"" + tokens[1].text + "\" is named twice (first on line " + std::to_string(found->second) + ")");
            names.emplace(tokens[1].text, number);
            walk.steps.push_back(WalkStep{tokens[1].text, number, {}});
            continue;
        }
        if (walk.steps.empty())
            return fail(number, "an action before the first \"step NAME\"");
        WalkAction action;
        action.line = number;
        if (!ParseAction(tokens, action, what))
            return fail(number, what);
        if (action.action == Action::Keep)
            kept.insert(action.kept);
        else if (!action.kept.empty() && !kept.count(action.kept))
            return fail(number, "no keep before this line keeps a text named \"" + action.kept + "\"");
        const size_t first = line.find_first_not_of(" \t");
        size_t last = line.size();
        // The source without its comment and trailing space (a # inside a quoted text stays).
        {
            bool inText = false;
            for (size_t i = first; i < line.size(); ++i)
            {
                if (line[i] == '\\' && inText)
                    ++i;
                else if (line[i] == '"')
                    inText = !inText;
                else if (line[i] == '#' && !inText)
                {
                    last = i;
                    break;
                }
            }
            while (last > first && (line[last - 1] == ' ' || line[last - 1] == '\t'))
                --last;
        }
        action.source = std::string(line.substr(first, last - first));
        walk.steps.back().actions.push_back(std::move(action));
    }
    if (walk.steps.empty())
    {
        error = source + ": the walk has no steps";
        return false;
    }
    if (walk.steps.back().actions.empty())
        return fail(walk.steps.back().line, "the step \"" + walk.steps.back().name + "\" has no actions");
    return true;
}
} // namespace GameWalk
