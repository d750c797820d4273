// The explorer's checks of what a window shows against the state (ExploreStateChecks.h).

#include "Tools/GameSample/explorer/ExploreStateChecks.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <utility>

namespace GameExplore
{
namespace
{
std::string StateQuote(const std::string& text) { return "\"" + text + "\""; }

std::string StateLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The last name of a place ("15/Header/LevelText" -> "LevelText").
std::string LastPlaceName(const std::string& place)
{
    const size_t slash = place.rfind('/');
    return slash == std::string::npos ? place : place.substr(slash + 1);
}

// A level as a part shows it: the bare number, "Lv.18", "Lv 18" or "Level 18".
std::optional<int64_t> LevelShown(const std::string& place, const std::string& text)
{
    static const std::regex form(R"(^\s*(?:(Lv\.?|Level)\s*)?([0-9]{1,4})\s*$)");
    std::smatch m;
    if (!std::regex_match(text, m, form))
        return std::nullopt;
    // A bare number is a level only where the part says so by its name.
    const std::string name = StateLower(LastPlaceName(place));
    if (!m[1].matched && name.find("level") == std::string::npos && name.find("lv") == std::string::npos)
        return std::nullopt;
    return std::stoll(m[2].str());
}

// Experience as a part shows it: "3400/5000".
std::optional<int64_t> ExpShown(const std::string& text)
{
    static const std::regex form(R"(^\s*([0-9]{1,9})\s*/\s*([0-9]{1,9})\s*$)");
    std::smatch m;
    if (!std::regex_match(text, m, form))
        return std::nullopt;
    return std::stoll(m[1].str());
}
} // namespace

bool ClockText(const std::string& text)
{
    static const std::regex clock(R"([0-9]{1,2}:[0-9]{2})");
    return std::regex_search(text, clock);
}

// ---- a stale window ----

std::string StaleCheck::Opened(int32_t window, const std::string& control, const WindowTexts& texts, uint64_t generation,
                               uint64_t appeared, const std::set<std::string>& restless)
{
    std::string fault;
    if (auto closed = m_Closed.find(window); closed != m_Closed.end())
    {
        Reopening& r = closed->second;
        const auto subject = [](const WindowTexts& t) {
            const auto it = t.find(kShownSubject);
            return it == t.end() ? std::string() : it->second;
        };
        // Opened again by the control that opened it, nothing changed from its close to its coming
        // (what its own opening asks and is answered afterwards is part of it), on what it showed.
        if (control.empty() || control != r.before.control || appeared != r.closedGeneration || subject(texts) != subject(r.before.last))
            m_Closed.erase(closed);
        else if (!r.once)
        {
            r.once = true;
            r.first = texts;
            for (const auto& [place, text] : r.before.last)
            {
                const auto open = r.before.open.find(place);
                const auto now = texts.find(place);
                // The same from its opening to its close (neither the answer nor the person changed
                // it), and another text now.
                if (restless.count(place) || open == r.before.open.end() || open->second != text || now == texts.end() ||
                    now->second == text || ClockText(text) || ClockText(now->second))
                    continue;
                r.candidates.insert(place);
            }
            if (r.candidates.empty())
                m_Closed.erase(closed);
        }
        else
        {
            for (const std::string& place : r.candidates)
            {
                const auto now = texts.find(place);
                const auto first = r.first.find(place);
                if (restless.count(place) || now == texts.end() || first == r.first.end() || now->second != first->second)
                    continue;
                fault = "window " + std::to_string(window) + " showed " + StateQuote(r.before.last.at(place)) + " at " + place +
                        " from its opening by " + control + " to its close, though the state changed while it showed, and " +
                        StateQuote(now->second) + " once opened again by the same control";
                break;
            }
            m_Closed.erase(closed);
        }
    }
    Shown& s = m_Shown[window];
    s = Shown{};
    s.control = control;
    s.open = s.last = texts;
    s.openGeneration = s.lastGeneration = generation;
    return fault;
}

void StaleCheck::Looked(int32_t window, const WindowTexts& texts, uint64_t generation)
{
    if (auto s = m_Shown.find(window); s != m_Shown.end())
    {
        s->second.last = texts;
        s->second.lastGeneration = generation;
    }
}

void StaleCheck::Closed(int32_t window, uint64_t generation)
{
    const auto s = m_Shown.find(window);
    if (s == m_Shown.end())
        return;
    const Shown& shown = s->second;
    auto closed = m_Closed.find(window);
    if (shown.lastGeneration != shown.openGeneration && generation == shown.lastGeneration && !shown.control.empty())
    {
        // The state changed while it showed, and it showed the change before it went.
        Reopening r;
        r.before = shown;
        r.closedGeneration = generation;
        m_Closed[window] = std::move(r);
    }
    else if (closed != m_Closed.end() && closed->second.once && generation == shown.lastGeneration && shown.control == closed->second.before.control)
        closed->second.closedGeneration = generation; // its first opening again goes: the second comes
    else if (closed != m_Closed.end())
        m_Closed.erase(closed);
    m_Shown.erase(s);
}

bool StaleCheck::Due(int32_t window, std::string& opener) const
{
    const auto s = m_Shown.find(window);
    if (s == m_Shown.end() || s->second.control.empty() || s->second.lastGeneration == s->second.openGeneration)
        return false;
    opener = s->second.control;
    return true;
}

bool StaleCheck::Checking(int32_t window) const { return m_Closed.count(window) != 0; }

void StaleCheck::Reset()
{
    m_Shown.clear();
    m_Closed.clear();
}

// ---- the numbers of the role shown ----

const RoleNumbers* RoleShown(const WindowTexts& texts, const std::vector<RoleNumbers>& roles)
{
    const RoleNumbers* shown = nullptr;
    for (const RoleNumbers& role : roles)
    {
        if (role.name.empty() || (shown != nullptr && shown->name == role.name))
            continue;
        const bool named = std::any_of(texts.begin(), texts.end(), [&](const auto& part) { return part.second == role.name; });
        if (!named)
            continue;
        if (shown != nullptr)
            return nullptr;
        shown = &role;
    }
    return shown;
}

std::string RoleNumbersFault(int32_t window, const std::string& control, const WindowTexts& before, const WindowTexts& after,
                             const std::vector<RoleNumbers>& roles)
{
    const RoleNumbers* was = RoleShown(before, roles);
    const RoleNumbers* now = RoleShown(after, roles);
    if (was == nullptr || now == nullptr || was->name == now->name)
        return {};
    for (const auto& [place, text] : before)
    {
        const auto kept = after.find(place);
        // A part that shows what it showed for the role before.
        if (kept == after.end() || kept->second != text)
            continue;
        std::string what;
        int64_t theirs = 0;
        if (const std::optional<int64_t> level = LevelShown(place, text); level && *level == was->level && now->level != was->level)
        {
            what = "level";
            theirs = now->level;
        }
        else if (const std::optional<int64_t> exp = ExpShown(text); exp && was->exp > 0 && *exp == was->exp && now->exp != was->exp)
        {
            what = "experience";
            theirs = now->exp;
        }
        if (what.empty())
            continue;
        return "after a tap on " + control + " window " + std::to_string(window) + " shows " + now->name +
               ", yet " + place + " still reads " + StateQuote(text) + ", " + was->name + "'s " + what + "; " + now->name + "'s is " +
               std::to_string(theirs);
    }
    return {};
}

// ---- a badge with nothing behind it ----

void BadgeCheck::Tapped(const std::string& control, double now)
{
    m_Control = control;
    m_At = now;
}

std::string BadgeCheck::Look(const After& after, double now, bool last)
{
    if (m_Control.empty() || now - m_At < kLookAfter)
    {
        // The person tapped on before the screen could answer: nothing to judge.
        if (last)
            m_Control.clear();
        return {};
    }
    const std::string control = std::exchange(m_Control, std::string());
    if (after.waiting || after.read)
        return {};
    // What the tap brought may still be filled by an answer on its way (a row's claim once its count
    // is read): it is looked at again until the person's next tap or kGiveUpAfter.
    if (!last && now - m_At < kGiveUpAfter)
    {
        m_Control = control;
        return {};
    }
    if (!after.opened.empty())
    {
        std::string windows;
        for (int32_t w : after.opened)
            windows += (windows.empty() ? "" : ", ") + std::to_string(w);
        return control + " wore a badge, and the window" + (after.opened.size() > 1 ? "s " : " ") +
               windows + " its tap opened show" + (after.opened.size() > 1 ? "" : "s") + " nothing badged or to act on";
    }
    if (after.revealed)
        return control + " wore a badge, and what its tap showed holds nothing badged or to act on";
    if (after.notice)
        return control + " wore a badge, and its tap was answered by a notice alone";
    return {};
}

// ---- an item's count ----

std::string ItemCountFault(const std::string& item, int32_t kind, int32_t bagCount, const std::string& countText,
                           const std::string& expected)
{
    if (bagCount <= 0 || countText.empty() || countText == expected)
        return {};
    return "the tip of " + item + " (item kind " + std::to_string(kind) + ") reads " + StateQuote(countText) +
           " while the bag holds " + std::to_string(bagCount) + " of it (" + StateQuote(expected) + ")";
}
} // namespace GameExplore
