// The windows' parts that show the state and their comparison with it (ExploreState.h).

#include "Tools/GameSample/explorer/ExploreState.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace GameExplore
{
namespace
{
// The whole numbers a text holds, in order (a thousands separator's comma within one is skipped).
std::vector<int64_t> NumbersIn(const std::string& text)
{
    const auto digit = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    std::vector<int64_t> numbers;
    for (size_t i = 0; i < text.size();)
    {
        if (!digit(i))
        {
            ++i;
            continue;
        }
        int64_t value = 0;
        for (; digit(i) || (text[i] == ',' && digit(i + 1) && digit(i + 2) && digit(i + 3) && !digit(i + 4)); ++i)
            if (text[i] != ',')
                value = value * 10 + (text[i] - '0');
        numbers.push_back(value);
    }
    return numbers;
}

// The expected text: the facts in braces filled in (a * by the row's subject); false when one of them
// is not held.
bool Fill(const std::string& expected, const StateFacts& facts, const std::string& subject, const std::string& rowSubject,
          std::string& out)
{
    out.clear();
    for (size_t i = 0; i < expected.size();)
    {
        if (expected[i] != '{')
        {
            out += expected[i++];
            continue;
        }
        const size_t end = expected.find('}', i);
        if (end == std::string::npos)
            return false;
        std::string name = expected.substr(i + 1, end - i - 1);
        // {role shown level}: the subject's fact.
        if (const size_t at = name.find("shown"); at != std::string::npos)
        {
            if (subject.empty())
                return false;
            name.replace(at, 5, subject);
        }
        if (const size_t at = name.find('*'); at != std::string::npos)
        {
            if (rowSubject.empty())
                return false;
            name.replace(at, 1, rowSubject);
        }
        const auto fact = facts.find(name);
        if (fact == facts.end())
            return false;
        out += fact->second;
        i = end + 1;
    }
    return true;
}

// Whether the shown text agrees with the expected one in the form.
bool Agrees(ShownFact::Form form, const std::string& shown, const std::string& expected)
{
    switch (form)
    {
    case ShownFact::Form::Text:
        return shown == expected;
    case ShownFact::Form::Plain:
    {
        std::string plain;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            if (shown[i] == '<')
                if (const size_t end = shown.find('>', i); end != std::string::npos)
                {
                    i = end;
                    continue;
                }
            plain += shown[i];
        }
        return plain == expected;
    }
    case ShownFact::Form::Numbers:
        return NumbersIn(shown) == NumbersIn(expected);
    case ShownFact::Form::First:
    {
        const std::vector<int64_t> numbers = NumbersIn(shown);
        return !numbers.empty() && std::vector<int64_t>{numbers.front()} == NumbersIn(expected);
    }
    case ShownFact::Form::Last:
    {
        const std::vector<int64_t> numbers = NumbersIn(shown);
        return !numbers.empty() && std::vector<int64_t>{numbers.back()} == NumbersIn(expected);
    }
    case ShownFact::Form::TenThousands:
    {
        char* end = nullptr;
        const long long amount = std::strtoll(expected.c_str(), &end, 10);
        if (expected.empty() || *end != '\0' || amount < 10000)
            return shown == expected;
        return shown == std::to_string(amount / 1000) + "k";
    }
    }
    return false;
}

// The subject of the row a part stands in: the text of the part named so nearest to it (a sibling,
// else a sibling of one of its parents, up to the window); empty when there is none.
std::string RowSubject(const WindowTexts& texts, const std::string& place, const std::string& rowPart)
{
    for (size_t end = place.rfind('/'); end != std::string::npos && end > 0; end = place.rfind('/', end - 1))
    {
        const auto named = texts.find(place.substr(0, end + 1) + rowPart);
        if (named != texts.end())
            return named->second;
        if (place.find('/') == end)
            break;
    }
    return {};
}

// Whether the place ends in the part's names.
bool PlaceIs(const std::string& place, const std::string& part)
{
    return place.size() > part.size() && place.compare(place.size() - part.size(), part.size(), part) == 0 &&
           place[place.size() - part.size() - 1] == '/';
}
} // namespace

const std::vector<ShownFact>& ShownFacts()
{
    using Form = ShownFact::Form;
    static const std::vector<ShownFact> table = {
        // The main window's lord: his name, level and the purses at its top.
        {2, "NameText", "{name}", Form::Text, "the lord's name", ""},
        {2, "LevelText", "{level}", Form::Numbers, "the lord's level", ""},
        {2, "ResourceText1", "{purse 3}", Form::TenThousands, "the lord's coins", ""},
        {2, "ResourceText2", "{purse 1}", Form::TenThousands, "the lord's gold", ""},
        // Its power: the current formation's, as the server works it out of the state.
        {2, "PowerText", "{power}", Form::Numbers, "the formation's power", ""},
        // The generals' list: how many the roster holds (of how many it may).
        {16, "CountText", "{roles}", Form::First, "the roster's count", ""},
        // The profile: the lord's name and level.
        {14, "ProfileName", "{name}", Form::Text, "the lord's name", ""},
        {14, "ProfileLevel", "{level}", Form::Numbers, "the lord's level", ""},
        // A general's window (or the lord's): the level and experience of the one it shows.
        {15, "Header/LevelText", "{role shown level}", Form::Numbers, "the level of the general shown", ""},
        {15, "Header/ExpText", "{role shown exp}", Form::First, "the experience of the general shown", ""},
        {15, "Header/PowerText", "{role shown power}", Form::Numbers, "the power of the general shown", ""},
        // The month's sign-in: the days claimed.
        {87, "CountText", "{signin claimed}", Form::First, "the days signed in", ""},
        // The bag: its places. The count before them is the shown list's (a kind's tab or a filter
        // narrows it, and pieces worn stay in the state's bag off the list), not the places taken.
        {71, "CountText", "{bag capacity}", Form::Last, "the bag's places", ""},
        // Its cells: the count of an item by its name (an item the bag holds in several places is
        // not compared: either cell may be the one named).
        {71, "Count", "{item * count}", Form::TenThousands, "the item's count", "Name"},
        // The tasks and titles: the title worn, and each task's count at the end of its line.
        {36, "WornTitle", "{title}", Form::Text, "the title worn", ""},
        {36, "TaskDetail", "{task * count}", Form::Last, "the task's count", "TaskName"},
        // The day's tasks: each one's count before its target.
        {109, "DailyProgress", "{daily * progress}", Form::First, "the day's task's count", "DailyName"},
        // The campaign: each chapter's stars, each stage card's attempts left today, and the stage
        // window's.
        {42, "Tally", "{chapter * stars}", Form::First, "the chapter's stars", "ChapterName"},
        {42, "SweepCount", "{stage * attempts}", Form::First, "the stage's attempts left", "StageName"},
        {45, "Attempts", "{stage * attempts}", Form::First, "the stage's attempts left", "StageTitle"},
        // The generals' list: each general's place (in a formation or idle).
        {16, "Status", "{role * place}", Form::Text, "the general's place", "Name"},
        // The formation's post page: the gold its opening and redraws are paid from, and each open
        // post's name (its row's, drawn again by a redraw).
        {13, "PostGold", "{purse 1}", Form::Numbers, "the lord's gold", ""},
        {13, "PostName0", "{post 0 name}", Form::Plain, "the post's name", ""},
        {13, "PostName1", "{post 1 name}", Form::Plain, "the post's name", ""},
        {13, "PostName2", "{post 2 name}", Form::Plain, "the post's name", ""},
        {13, "PostName3", "{post 3 name}", Form::Plain, "the post's name", ""},
        {13, "PostName4", "{post 4 name}", Form::Plain, "the post's name", ""},
        {13, "PostName5", "{post 5 name}", Form::Plain, "the post's name", ""},
        // The name plate over the lord: his name and the title he wears.
        {kHeadPlate, "head/Name", "{name}", Form::Text, "the name over the lord's head", ""},
        {kHeadPlate, "head/Title", "{head title}", Form::Text, "the title over the lord's head", ""},
    };
    return table;
}

std::vector<std::string> Disagreements(int32_t window, const WindowTexts& texts, const StateFacts& facts, const std::vector<ShownFact>& table)
{
    std::vector<std::string> out;
    const auto subject = texts.find(kShownSubject);
    for (const ShownFact& row : table)
    {
        if (row.window != window)
            continue;
        const std::string shownSubject = subject != texts.end() ? subject->second : std::string();
        for (const auto& [place, shown] : texts)
        {
            std::string expected;
            if (!PlaceIs(place, row.part))
                continue;
            const std::string rowSubject = row.row.empty() ? std::string() : RowSubject(texts, place, row.row);
            if (!Fill(row.expected, facts, shownSubject, rowSubject, expected))
                continue;
            if (!Agrees(row.form, shown, expected))
                out.push_back((window == kHeadPlate ? std::string("the scene") : "window " + std::to_string(window)) + "'s part " + place + " (" + row.what +
                              (rowSubject.empty() ? std::string() : " of " + rowSubject) + "): the window shows \"" + shown +
                              "\", the state holds \"" + expected + "\"");
        }
    }
    return out;
}

std::string StateAgreement::Look(double now, const std::vector<std::string>& disagreements)
{
    const std::vector<std::string> held = Held(now, disagreements);
    return held.empty() ? std::string() : held.front();
}

std::vector<std::string> StateAgreement::Held(double now, const std::vector<std::string>& disagreements)
{
    std::map<std::string, double> since;
    std::vector<std::string> faults;
    for (const std::string& d : disagreements)
    {
        const auto was = m_Since.find(d);
        const double from = was != m_Since.end() ? was->second : now;
        since[d] = from;
        if (now - from >= kHoldFor)
            faults.push_back(d);
    }
    m_Since = std::move(since);
    return faults;
}
} // namespace GameExplore

namespace GameExplore
{
namespace
{
// The counts a cell's count text stands for: none shown is one (a piece, a general), "12k" is 12000
// to 12999, else the number it holds (a text with none, one).
std::pair<int64_t, int64_t> CountShown(const std::string& count)
{
    const std::vector<int64_t> numbers = NumbersIn(count);
    if (numbers.empty())
        return {1, 1};
    if (!count.empty() && count.back() == 'k')
        return {numbers.front() * 1000, numbers.front() * 1000 + 999};
    return {numbers.front(), numbers.front()};
}

int64_t Held(const Holdings& holdings, const std::string& name)
{
    const auto held = holdings.find(name);
    return held != holdings.end() ? held->second : 0;
}
} // namespace

std::vector<std::string> ClaimListFaults(const std::string& title, const std::vector<ListedCell>& cells, const Holdings& before,
                                         const Holdings& after)
{
    struct Shown
    {
        int64_t low = 0, high = 0;
        int cells = 0;
        bool compared = false;
    };
    // By name in the order the list shows them.
    std::vector<std::pair<std::string, Shown>> shown;
    for (const ListedCell& cell : cells)
    {
        auto at = std::find_if(shown.begin(), shown.end(), [&](const auto& s) { return s.first == cell.name; });
        if (at == shown.end())
            at = shown.insert(shown.end(), {cell.name, Shown{}});
        const auto [low, high] = CountShown(cell.count);
        at->second.low += low;
        at->second.high += high;
        ++at->second.cells;
        at->second.compared = at->second.compared || cell.kept == ListedCell::Kept::Yes ||
                              (cell.kept == ListedCell::Kept::IfHeld && (before.count(cell.name) || after.count(cell.name)));
    }
    // A list that shows nothing tells of no claim (a lost battle's result): what the state gained
    // before it is another's.
    if (cells.empty())
        return {};
    const std::string list = "the list \"" + title + "\" ";
    std::vector<std::string> faults;
    for (const auto& [name, s] : shown)
    {
        const int64_t gained = Held(after, name) - Held(before, name);
        if (!s.compared || (gained >= s.low && gained <= s.high))
            continue;
        const std::string count = s.low == s.high ? std::to_string(s.low) : std::to_string(s.low / 1000) + "k";
        faults.push_back(list + "shows " + name + " x" + count + (s.cells > 1 ? " in " + std::to_string(s.cells) + " cells" : std::string()) +
                         ", the state gained " + std::to_string(gained));
    }
    for (const auto& [name, amount] : after)
    {
        const int64_t gained = amount - Held(before, name);
        if (gained > 0 && std::none_of(shown.begin(), shown.end(), [&](const auto& s) { return s.first == name; }))
            faults.push_back(list + "does not show " + name + ", of which the state gained " + std::to_string(gained));
    }
    return faults;
}

void ClaimListWatch::Before(double now, const Holdings& holdings)
{
    std::erase_if(m_Before, [&](const auto& noted) { return now - noted.first > kKeep; });
    if (m_Before.empty() || m_Before.back().second != holdings)
        m_Before.emplace_back(now, holdings);
    else
        m_Before.back().first = now;
}

bool ClaimListWatch::Due(double now, const std::string& title, const std::vector<ListedCell>& cells)
{
    const auto same = [](const ListedCell& a, const ListedCell& b) { return a.name == b.name && a.count == b.count && a.kept == b.kept; };
    const bool unchanged = m_Showing && title == m_Title && cells.size() == m_Cells.size() && std::equal(cells.begin(), cells.end(), m_Cells.begin(), same);
    if (!unchanged)
    {
        // A list that grew keeps the state it is judged from; another list starts from the state
        // before it.
        const bool grew = m_Showing && title == m_Title && cells.size() > m_Cells.size() &&
                          std::equal(m_Cells.begin(), m_Cells.end(), cells.begin(), same);
        if (!grew)
            m_From.reset();
        m_Showing = true;
        m_Judged = false;
        m_Since = now;
        m_Title = title;
        m_Cells = cells;
    }
    return !m_Judged && now - m_Since >= kSettle;
}

bool ClaimListWatch::Gone()
{
    const bool unjudged = m_Showing && !m_Judged;
    m_Showing = false;
    return unjudged;
}

std::vector<std::string> ClaimListWatch::Judge(double now, const Holdings& holdings)
{
    m_Judged = true;
    if (!m_From)
    {
        m_From = holdings;
        for (auto noted = m_Before.rbegin(); noted != m_Before.rend(); ++noted)
            if (noted->second != holdings)
            {
                m_From = noted->second;
                break;
            }
    }
    std::vector<std::string> faults = ClaimListFaults(m_Title, m_Cells, *m_From, holdings);
    // What came before this list is no later list's.
    m_Before.assign(1, {now, holdings});
    return faults;
}

void ClaimListWatch::Reset()
{
    m_Before.clear();
    m_Cells.clear();
    m_From.reset();
    m_Showing = false;
    m_Judged = true;
}
} // namespace GameExplore
