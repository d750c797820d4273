// The explorer's choice of its next action (ExplorePlanner.h): a control, an empty spot, a burst, a
// long press, a drag, text typed, a chosen row and its action, the scene's objects, the rough server.

#include "Tools/GameSample/explorer/ExplorePlanner.h"

namespace GameExplore::Play
{
namespace
{
// A name, as a person types into a name or a search field.
std::string NameToType(Random& random)
{
    static const char* kNames[] = {"Zhao", "LiuBei", "Guan", "SunCe", "\xE5\x88\x98\xE5\xA4\x87", "MaChao", "CaoCao"};
    return kNames[random.Below(int32_t(std::size(kNames)))];
}

// Texts a person types: words, digits, blanks, Chinese, emoji and a line far too long.
std::string TextToType(Random& random)
{
    // Half of the time a name.
    if (random.Chance(0.45))
        return NameToType(random);
    static const char* kTexts[] = {"guan yu", "12345", "   ", "\xE5\x88\x98\xE5\xA4\x87\xE5\x85\xB3\xE7\xBE\xBD",
                                   "\xF0\x9F\x98\x80\xF0\x9F\x8F\xAF", "a b  c", "Caf\xC3\xA9 \xE4\xB8\x89\xE5\x9B\xBD", "0", "-7"};
    if (random.Chance(0.12))
    {
        std::string line;
        for (int32_t i = 0; line.size() < 300; ++i)
            line += char('a' + (i * 7) % 26);
        return line;
    }
    return kTexts[random.Below(int32_t(std::size(kTexts)))];
}
} // namespace

void PlanTap(Plan& plan, const Control& c, ios::Point p)
{
    char at[64];
    std::snprintf(at, sizeof at, "tap at %.0f %.0f", p.x, p.y);
    const bool quote = c.path.find(' ') != std::string::npos;
    plan.moves.push_back(Move::Down(p, c.path.empty() ? at : "tap " + (quote ? Quoted(c.path) : c.path)));
    plan.moves.push_back(Move::Up());
    plan.control = c.key;
    plan.window = c.window;
    plan.tapped = c;
}

bool Planner::PlanControlTap(Plan& plan, std::vector<Control>& controls)
{
    // Controls not tapped yet, and those that led to new windows, weigh more; so do the controls of a
    // window reached a moment ago.
    std::vector<double> weights;
    // The rows shown of each list: a list of things to choose weighs as one control, not one a row.
    std::map<std::string, int32_t> rows;
    for (const Control& c : controls)
        if (c.listRow)
            ++rows[c.list];
    for (const Control& c : controls)
    {
        const int32_t taps = m_Run.taps.count(c.key) ? m_Run.taps[c.key] : 0;
        // A control no run has tapped yet weighs most; one the runs before tapped, less.
        double w = taps == 0 ? (m_Run.knownControls.count(c.key) ? 4.0 : 12.0) : 1.0 / (1.0 + taps);
        if (c.listRow && !m_Routes.RowsWorthTrying(c.list))
            w /= double(std::max(1, rows[c.list]));
        // Towards the windows that still have controls to try, or lead to some.
        double promise = 0;
        if (auto led = m_Run.map.ledTo.find(c.key); led != m_Run.map.ledTo.end())
            for (int32_t window : led->second)
                if (window != c.window)
                    promise = std::max(promise, m_Routes.Promise(window));
        // Or shows controls that lead there (a step less).
        if (auto shows = m_Run.map.reveals.find(c.key); shows != m_Run.map.reveals.end())
            for (const std::string& shown : shows->second)
                if (auto led = m_Run.map.ledTo.find(shown); led != m_Run.map.ledTo.end())
                    for (int32_t window : led->second)
                        if (window != c.window)
                            promise = std::max(promise, 0.7 * m_Routes.Promise(window));
        w *= 1.0 + 0.5 * promise;
        if (auto since = m_Run.windowSince.find(c.window); since != m_Run.windowSince.end() && m_Run.actions - since->second < 6)
            w *= 3.0;
        if (c.input)
            w *= 0.3;
        weights.push_back(w);
    }
    for (int32_t attempt = 0; attempt < 8; ++attempt)
    {
        const int32_t i = m_Run.random.Weighted(weights);
        if (i < 0)
            return false;
        ios::Point p;
        if (m_Screen.Reachable(controls[size_t(i)], p))
        {
            plan.what = "tap " + controls[size_t(i)].key;
            PlanTap(plan, controls[size_t(i)], p);
            return true;
        }
        weights[size_t(i)] = 0;
    }
    return false;
}

void Planner::PlanSpot(Plan& plan, bool ground)
{
    double width = 0, height = 0;
    GameWalk::KeyWindowSize(width, height);
    ios::Point p{m_Run.random.Between(0.03, 0.97) * width, m_Run.random.Between(0.05, 0.95) * height};
    std::string why;
    if (ground)
        if (Game::SceneActor* player = GameWalk::PlayerActor(why))
        {
            const ZorvoEngine::Vector3 at = player->GetPosition();
            const double angle = m_Run.random.Between(0, 6.283185307179586), distance = m_Run.random.Between(1.5, 9.0);
            ios::Point q;
            if (GameWalk::ScenePoint(ZorvoEngine::Vector3{float(at.x + distance * std::cos(angle)), at.y, float(at.z + distance * std::sin(angle))},
                                     q, why))
                p = q;
        }
    char line[64];
    std::snprintf(line, sizeof line, "tap at %.0f %.0f", p.x, p.y);
    plan.what = std::string(ground ? "tap the ground" : "tap a spot") + " at (" + Fixed(p.x, 0) + ", " + Fixed(p.y, 0) + ")";
    plan.moves.push_back(Move::Down(p, line));
    plan.moves.push_back(Move::Up());
}

void Planner::PlanBurst(Plan& plan, std::vector<Control>& controls)
{
    const int32_t taps = 2 + m_Run.random.Below(5);
    if (controls.empty() || m_Run.random.Chance(0.2) || !PlanControlTap(plan, controls))
        PlanSpot(plan, false);
    const ios::Point p = plan.moves.front().point;
    char line[64];
    std::snprintf(line, sizeof line, "tap at %.0f %.0f", p.x, p.y);
    for (int32_t i = 1; i < taps; ++i)
    {
        const double gap = m_Run.random.Between(0.1, 0.3);
        plan.moves.push_back(Move::Wait(gap));
        plan.moves.push_back(Move::Down(p, line));
        plan.moves.push_back(Move::Up());
    }
    plan.what = "burst of " + std::to_string(taps) + " taps: " + plan.what;
    plan.burst = true;
}

void Planner::PlanLongPress(Plan& plan, std::vector<Control>& controls)
{
    if (controls.empty() || !PlanControlTap(plan, controls))
        PlanSpot(plan, false);
    const double hold = m_Run.random.Between(0.8, 2.5);
    plan.moves.front().walk.replace(0, 3, "press");
    plan.moves.insert(plan.moves.begin() + 1, Move::Wait(hold));
    plan.moves.back().walk = "release";
    plan.what = "long press (" + Fixed(hold, 1) + " s): " + plan.what;
}

bool Planner::PlanDrag(Plan& plan, std::vector<Control>& controls)
{
    std::vector<size_t> draggable;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].drag || controls[i].slider || controls[i].scroll || controls[i].window == kSceneTouchWindow)
            draggable.push_back(i);
    ios::Point from{}, to{};
    double hold = 0;
    std::string what;
    double width = 0, height = 0;
    GameWalk::KeyWindowSize(width, height);
    bool found = false;
    for (int32_t attempt = 0; attempt < 6 && !draggable.empty() && !found; ++attempt)
    {
        const Control& c = controls[draggable[size_t(m_Run.random.Below(int32_t(draggable.size())))]];
        ios::Point low, high;
        std::string why;
        if (!GameWalk::ScreenRect(c.object, low, high, why) || !m_Screen.Reachable(c, from))
            continue;
        const double w = high.x - low.x, h = high.y - low.y;
        if (c.slider)
        {
            // Along the slider, from its middle.
            const bool across = w >= h;
            const double by = m_Run.random.Between(-0.5, 0.5) * (across ? w : h);
            to = across ? ios::Point{from.x + by, from.y} : ios::Point{from.x, from.y + by};
            what = "slide " + c.key;
        }
        else if (c.window == kSceneTouchWindow)
        {
            // The joystick: from where the finger lands, steered a while.
            from = ios::Point{m_Run.random.Between(low.x, high.x), m_Run.random.Between(low.y, high.y)};
            const double angle = m_Run.random.Between(0, 6.283185307179586), reach = m_Run.random.Between(20, 120);
            to = ios::Point{from.x + reach * std::cos(angle), from.y + reach * std::sin(angle)};
            hold = m_Run.random.Between(0.5, 3.0);
            what = "steer with " + c.key;
        }
        else
        {
            // A swipe of a list or strip, or a thing dragged onto another place.
            const bool horizontal = m_Run.random.Chance(0.5);
            const double by = m_Run.random.Between(-0.6, 0.6) * (horizontal ? std::max(w, 60.0) : std::max(h, 60.0));
            to = horizontal ? ios::Point{from.x + by, from.y} : ios::Point{from.x, from.y + by};
            for (const Control& other : controls)
                if (&other != &c && other.window == c.window && other.name != c.name && other.drag && m_Run.random.Chance(0.15))
                {
                    ios::Point onto;
                    if (m_Screen.Reachable(other, onto))
                    {
                        to = onto;
                        what = "drag " + c.key + " onto " + other.key;
                        break;
                    }
                }
            if (what.empty())
                what = "swipe " + c.key;
        }
        found = true;
    }
    if (!found)
    {
        from = ios::Point{m_Run.random.Between(0.1, 0.9) * width, m_Run.random.Between(0.1, 0.9) * height};
        to = ios::Point{from.x + m_Run.random.Between(-250, 250), from.y + m_Run.random.Between(-200, 200)};
        what = "swipe a spot";
    }
    to.x = std::clamp(to.x, 1.0, width - 1);
    to.y = std::clamp(to.y, 1.0, height - 1);
    char press[64], by[64];
    std::snprintf(press, sizeof press, "press at %.0f %.0f", from.x, from.y);
    std::snprintf(by, sizeof by, "move by %.0f %.0f", std::round(to.x) - std::round(from.x), std::round(to.y) - std::round(from.y));
    to = ios::Point{std::round(from.x) + (std::round(to.x) - std::round(from.x)), std::round(from.y) + (std::round(to.y) - std::round(from.y))};
    from = ios::Point{std::round(from.x), std::round(from.y)};
    plan.moves.push_back(Move::Down(from, press));
    plan.moves.push_back(Move::Slide(to, by));
    if (hold > 0)
        plan.moves.push_back(Move::Wait(hold));
    plan.moves.push_back(Move::Up("release"));
    plan.what = what;
    return true;
}

void Planner::PlanKeys(Plan& plan)
{
    static const struct
    {
        const char* name;
        ios::EditKey key;
    } kKeys[] = {{"Left", ios::EditKey::Left},   {"Right", ios::EditKey::Right},         {"Up", ios::EditKey::Up},
                 {"Down", ios::EditKey::Down},   {"Home", ios::EditKey::Home},           {"End", ios::EditKey::End},
                 {"Backspace", ios::EditKey::Backspace}, {"Delete", ios::EditKey::Delete}, {"Tab", ios::EditKey::Tab},
                 {"Return", ios::EditKey::Return}};
    const int32_t keys = 1 + m_Run.random.Below(3);
    for (int32_t i = 0; i < keys; ++i)
    {
        const auto& k = kKeys[m_Run.random.Below(int32_t(std::size(kKeys)))];
        const bool shift = k.key == ios::EditKey::Tab ? m_Run.random.Chance(0.5) : (k.key <= ios::EditKey::End && m_Run.random.Chance(0.25));
        const int32_t times = k.key == ios::EditKey::Return || k.key == ios::EditKey::Tab ? 1 : 1 + m_Run.random.Below(4);
        std::string walk = std::string("key ") + (shift ? "shift+" : "") + k.name + (times > 1 ? " times " + std::to_string(times) : "");
        plan.moves.push_back(Move::Key(k.key, shift, times, walk));
        plan.what += ", " + walk.substr(4);
        if (k.key == ios::EditKey::Return)
            break;
    }
}

bool Planner::PlanTyping(Plan& plan, std::vector<Control>& controls, bool keyboardOpen, bool name)
{
    // What the field holds, in characters: the one with the keyboard, or the one about to be tapped.
    size_t held = 0;
    if (!keyboardOpen)
    {
        std::vector<size_t> inputs;
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i].input && !(name && IsHud(controls[i].window)))
                inputs.push_back(i);
        if (inputs.empty())
            return false;
        const Control& c = controls[inputs[size_t(m_Run.random.Below(int32_t(inputs.size())))]];
        ios::Point p;
        if (!m_Screen.Reachable(c, p))
            return false;
        PlanTap(plan, c, p);
        plan.moves.push_back(Move::Keyboard());
        plan.what = "type into " + c.key;
        if (Ref<ZorvoEngine::UI::InputField> field = c.object->GetComponent<ZorvoEngine::UI::InputField>(); Alive(field.Get()))
            if (Ref<String> text = field->get_text(); Alive(text.Get()))
                held = GameWalk::CharacterCount(text->ToUtf8());
    }
    else
    {
        plan.what = "type";
        if (const ios::TextInput* field = ios::FirstResponder(); field != nullptr)
            held = GameWalk::CharacterCount(field->text);
    }
    // Mostly what the field holds goes first, as a person clears a name to write another: all of
    // it, however long (a 300-character line typed twice), so that the new name is the whole name.
    if ((held > 0 || !keyboardOpen) && (name || m_Run.random.Chance(0.75)))
    {
        plan.moves.push_back(Move::Key(ios::EditKey::End, false, 1, "key End"));
        // A walk's key step presses a key at most 50 times: a longer text takes several.
        for (int32_t left = int32_t(std::clamp<size_t>(held, 1, 2000)); left > 0; left -= 50)
        {
            const int32_t count = std::min(left, 50);
            plan.moves.push_back(Move::Key(ios::EditKey::Backspace, false, count, "key Backspace times " + std::to_string(count)));
        }
        plan.what += " (cleared)";
    }
    const std::string text = name ? NameToType(m_Run.random) : TextToType(m_Run.random);
    std::string quoted = "\"";
    for (char ch : text)
        quoted += ch == '"' || ch == '\\' ? std::string("\\") + ch : std::string(1, ch);
    quoted += "\"";
    plan.moves.push_back(Move::Text(text, "key " + quoted));
    plan.what += text.size() > 40 ? ": a line of " + std::to_string(text.size()) + " characters" : ": " + quoted;
    if (!name && m_Run.random.Chance(0.4))
        PlanKeys(plan);
    if (m_Run.random.Chance(0.4))
    {
        plan.moves.push_back(Move::Key(ios::EditKey::Return, false, 1, "key Return"));
        plan.what += ", Return";
    }
    return true;
}

bool Planner::PlanRough(Plan& plan)
{
    const double now = Now();
    std::string request;
    if (m_Run.fault == 1 && now >= m_Run.faultUntil)
        request = "resume-server";
    else if (m_Run.fault == 2 && now >= m_Run.faultUntil)
        request = "start-server";
    else if (m_Run.fault == 0 && m_Run.everHome && m_Run.random.Chance(0.025))
    {
        const int32_t kind = m_Run.random.Below(3);
        if (kind == 0)
        {
            request = "silence-server";
            m_Run.faultUntil = now + m_Run.random.Between(3, 16);
        }
        else if (kind == 1)
        {
            request = "stop-server";
            m_Run.faultUntil = now + m_Run.random.Between(2, 12);
        }
        else
        {
            // A restart: down and at once up again.
            plan.what = "the server restarted";
            plan.moves.push_back(Move::Harness("stop-server"));
            plan.moves.push_back(Move::Harness("start-server"));
            m_Run.serverBack = now;
            m_Run.wayBackDue = true;
            return true;
        }
    }
    if (request.empty())
        return false;
    plan.what = "the server " + std::string(request == "silence-server" ? "silenced" : request == "stop-server" ? "dropped"
                                            : request == "resume-server"  ? "answering again"
                                                                          : "started again");
    plan.moves.push_back(Move::Harness(request));
    if (request == "silence-server")
        m_Run.fault = 1;
    else if (request == "stop-server")
        m_Run.fault = 2;
    else
    {
        m_Run.fault = 0;
        m_Run.serverBack = now;
        m_Run.wayBackDue = true;
    }
    return true;
}

bool Planner::PlanChosenRow(Plan& plan, const std::vector<Control>& controls)
{
    std::vector<const Control*> rows;
    for (const Control& c : controls)
        if (c.click && c.wayBack == 0 && !IsHud(c.window) && !IsBox(c.window) && c.window != kGuideWindow && m_Screen.IsRow(c) &&
            !NamesAnAction(LabelOf(c.object)))
            rows.push_back(&c);
    if (rows.empty())
        return false;
    const Control& row = *rows[size_t(m_Run.random.Below(int32_t(rows.size())))];
    // The window's action: another of its buttons, neither a row, a tab, a way back nor a box to
    // type in (Buy, Sell, Search), nor the choice of a group that keeps one on already made (its
    // tap rightly changes nothing).
    const auto chosenAlready = [](const Control& c) {
        const Ref<ZorvoEngine::UI::Toggle> toggle = c.object->GetComponent<ZorvoEngine::UI::Toggle>();
        if (!Alive(toggle.Get()) || !toggle->get_checked())
            return false;
        const Ref<ZorvoEngine::UI::ToggleGroup> group = toggle->get_group();
        return Alive(group.Get()) && !group->get_allowAllOff();
    };
    std::vector<const Control*> actions;
    for (const Control& c : controls)
        if (c.window == row.window && c.click && !c.input && !c.slider && c.wayBack == 0 && c.key != row.key && !m_Screen.IsRow(c) && !m_Screen.IsTab(c) &&
            !chosenAlready(c))
            actions.push_back(&c);
    if (actions.empty())
        return false;
    const Control& action = *actions[size_t(m_Run.random.Below(int32_t(actions.size())))];
    ios::Point rowAt, actionAt;
    if (!m_Screen.Reachable(row, rowAt) || !m_Screen.Reachable(action, actionAt))
        return false;
    PlanTap(plan, row, rowAt);
    const std::string rowLine = plan.moves.front().walk;
    plan.moves.push_back(Move::Wait(m_Run.random.Between(0.5, 0.8)));
    Move again = Move::Down(rowAt, rowLine);
    again.rowAgain = true;
    plan.moves.push_back(again);
    plan.moves.push_back(Move::Up());
    plan.moves.push_back(Move::Wait(m_Run.random.Between(0.6, 1.2)));
    // Where the action stands now, as a person taps it: whatever the row's second tap brought over
    // it takes the tap.
    char at[64];
    std::snprintf(at, sizeof at, "tap at %.0f %.0f", actionAt.x, actionAt.y);
    Move down = Move::Down(actionAt, at);
    down.action = true;
    plan.moves.push_back(down);
    plan.moves.push_back(Move::Up());
    plan.row = row.key;
    plan.action = action.key;
    plan.actionObject = action.object;
    plan.actionAt = actionAt;
    plan.what = "tap the row " + row.key + " twice, then " + action.key;
    return true;
}

Plan Planner::Choose()
{
    Plan plan;
    if (m_Run.options.rough && PlanRough(plan))
        return plan;
    const std::vector<ShownWindow> shown = m_Screen.Shown();
    std::vector<Control> controls = m_Screen.Controls(shown);
    m_Routes.NoteRouteOutcome(shown, controls);
    if (PlanStateCheck(plan, controls))
        return plan;
    if (PlanWatchWalk(plan))
        return plan;
    const bool keyboard = ios::FirstResponder() != nullptr;
    std::string why;
    const bool scene = GameWalk::PlayerActor(why) != nullptr;
    bool hasBack = false, hasInput = false, emptyInput = false, untried = false, hasRow = false, untriedRow = false;
    for (const Control& c : controls)
    {
        hasBack = hasBack || c.wayBack != 0;
        hasRow = hasRow || (c.click && !IsHud(c.window) && m_Screen.IsRow(c));
        hasInput = hasInput || c.input;
        if (c.input && !IsHud(c.window))
            if (Ref<ZorvoEngine::UI::InputField> field = c.object->GetComponent<ZorvoEngine::UI::InputField>(); Alive(field.Get()))
                emptyInput = emptyInput || !Alive(field->get_text().Get()) || field->get_text()->get_Length() == 0;
        untried = untried || (m_Run.taps.count(c.key) == 0 && !IsHud(c.window));
        untriedRow = untriedRow || (c.listRow && c.click && c.wayBack == 0 && !IsHud(c.window) && m_Run.taps.count(c.key) == 0 &&
                                    !m_Run.knownControls.count(c.key) && m_Routes.RowsWorthTrying(c.list));
    }
    // On its way somewhere, a person taps on rather than wander off; a form on the way (a name to
    // give, empty or just refused) is filled with a plain name before its button.
    const bool onRoute = m_Routes.TakeOnRoute();
    const bool refused = m_Routes.TakeRefused();
    if (onRoute && (emptyInput || (refused && hasInput)) && m_Run.random.Chance(kFillFormChance) && PlanTyping(plan, controls, keyboard, true))
    {
        m_Routes.KeepOnRoute();
        return plan;
    }
    if (onRoute && m_Run.random.Chance(kFollowOnChance) && m_Routes.PlanRouteTap(plan, shown, controls, true))
        return plan;
    if (keyboard && m_Run.random.Chance(0.35) && PlanTyping(plan, controls, true))
        return plan;
    // A list of ways whose shown rows were all tried is read on to its end.
    if (!untriedRow && m_Run.random.Chance(kReadOnChance) && m_Routes.PlanReadOn(plan, controls))
        return plan;
    enum Kind
    {
        Tap,
        Back,
        Burst,
        LongPress,
        Drag,
        Typing,
        Spot,
        Ground,
        ChosenRow,
        SceneObject,
    };
    // A screen with controls not tried yet is mostly tapped on; the rest of the time, and on a
    // screen whose controls were all tried, a person also taps beside them, bursts, presses, drags,
    // types and goes back.
    const double taps = controls.empty() ? 0.0 : untried ? 110.0 : 52.0;
    // An empty box (a name not given yet, or refused and cleared) is what a person fills first.
    const double typing = emptyInput ? 40.0 : hasInput ? 8.0 : 0.0;
    const bool sceneShown = scene && m_Screen.AtHome();
    const std::vector<double> weights = {taps, hasBack ? 6.0 : 0.0, 8, 4, 8, typing, 5, scene ? 6.0 : 0.0, hasRow ? 5.0 : 0.0,
                                         sceneShown ? 8.0 : 0.0};
    switch (m_Run.random.Weighted(weights))
    {
    case Tap:
        // A list whose rows no run has tried yet (each may open a window of its own) is mostly
        // tried before the way leads on elsewhere.
        if (m_Run.random.Chance(untriedRow ? kRouteBesideRowsChance : kRouteChance) && m_Routes.PlanRouteTap(plan, shown, controls))
            return plan;
        if (PlanControlTap(plan, controls))
            return plan;
        break;
    case Back:
        for (const Control& c : controls)
        {
            ios::Point p;
            if (c.wayBack != 0 && m_Screen.Reachable(c, p) && m_Run.random.Chance(0.5))
            {
                plan.what = "back: tap " + c.key;
                PlanTap(plan, c, p);
                return plan;
            }
        }
        break;
    case Burst: PlanBurst(plan, controls); return plan;
    case LongPress: PlanLongPress(plan, controls); return plan;
    case Drag:
        if (PlanDrag(plan, controls))
            return plan;
        break;
    case Typing:
        if (PlanTyping(plan, controls, false))
            return plan;
        break;
    case Ground: PlanSpot(plan, true); return plan;
    case ChosenRow:
        if (PlanChosenRow(plan, controls))
            return plan;
        break;
    case SceneObject:
        if (PlanSceneObject(plan))
            return plan;
        break;
    default: break;
    }
    plan = Plan{};
    PlanSpot(plan, false);
    return plan;
}

bool Planner::PlanStateCheck(Plan& plan, const std::vector<Control>& controls)
{
    const StateWatch::Ask ask = m_Watch.States().Next(Now());
    if (ask.kind == StateWatch::Ask::None)
        return false;
    for (const Control& c : controls)
    {
        ios::Point p;
        const bool asked = ask.kind == StateWatch::Ask::WayBack ? c.window == ask.window && c.wayBack == 1 : c.object.Get() == ask.control.Get();
        if (!asked || !m_Screen.Reachable(c, p))
            continue;
        plan.what = (ask.kind == StateWatch::Ask::WayBack ? "tap " + c.key + " (a stale window's check: closing it)"
                                                          : "tap " + c.key + " (a stale window's check: opening it again)");
        PlanTap(plan, c, p);
        return true;
    }
    m_Watch.States().Abandon();
    return false;
}

bool Planner::PlanWatchWalk(Plan& plan)
{
    std::string why;
    Game::SceneActor* player = GameWalk::PlayerActor(why);
    const bool walking = player != nullptr && player->IsGoingToTarget();
    if (!walking)
    {
        m_WalkingSince = -1;
        return false;
    }
    if (m_WalkingSince < 0)
        m_WalkingSince = Now();
    if (Now() - m_WalkingSince > kWatchWalkFor || !m_Screen.AtHome() || !m_Run.random.Chance(0.9))
        return false;
    const double seconds = m_Run.random.Between(0.8, 1.6);
    plan.what = "watch the character walk to where it was sent (" + Fixed(Now() - m_WalkingSince, 0) + " s so far)";
    plan.moves.push_back(Move::Wait(seconds));
    return true;
}

bool Planner::PlanSceneObject(Plan& plan)
{
    using namespace ZorvoEngine;
    std::string why;
    Game::SceneActor* player = GameWalk::PlayerActor(why);
    const Ref<Camera> camera = Camera::get_main();
    if (player == nullptr || !Alive(camera.Get()))
        return false;
    const Ref<GameObject> own = player->GetModelGameObject();
    const Vector3 eye = camera->get_transform()->get_position();
    // What the scene's picking takes: a unit or object, another character, a part of an object.
    static const char* const kTags[] = {Game::SceneTags::kActor, Game::SceneTags::kSecond, Game::SceneTags::kTriggerCollider};
    struct Seen
    {
        std::string name;
        ios::Point at;
        double weight;
    };
    std::vector<Seen> seen;
    std::vector<double> weights;
    for (const char* tag : kTags)
    {
        const Ref<System::Array<Ref<GameObject>>> found = GameObject::FindGameObjectsWithTag(String::New(tag));
        if (!found)
            continue;
        for (int32_t i = 0; i < found->GetLength(); ++i)
        {
            const Ref<GameObject> o = (*found)[i];
            if (!Alive(o.Get()) || !o->get_activeInHierarchy() || (Alive(own.Get()) && GameWalk::Within(o, own)))
                continue;
            const Ref<Collider> collider = o->GetComponent<Collider>();
            if (!Alive(collider.Get()) || !collider->get_enabled())
                continue;
            // Where it stands on the screen, and that the ray through there meets it before any
            // other thing the picking takes (a person taps what they see).
            const Vector3 centre = collider->get_bounds().m_Center;
            ios::Point at;
            if (!GameWalk::ScenePoint(centre, at, why))
                continue;
            const Ref<GameObject> front = GameWalk::FrontAt(at);
            if (!front)
                continue;
            bool scene = false;
            for (const ShownWindow& w : m_Screen.Shown())
                if (w.id == kSceneTouchWindow)
                    scene = GameWalk::Within(front, w.window->CachedGameObject());
            if (!scene)
                continue;
            const Vector3 along{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
            const float length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
            if (length < 0.01f)
                continue;
            const Ref<System::Array<RaycastHit>> hits =
                Physics::RaycastAll(eye, Vector3{along.x / length, along.y / length, along.z / length}, length + 1.0f);
            float nearest = 1e9f;
            GameObject* first = nullptr;
            for (int32_t h = 0; hits && h < hits->GetLength(); ++h)
            {
                const RaycastHit& hit = hits->Data()[h];
                const Ref<Collider> by = hit.get_collider();
                if (!Alive(by.Get()) || hit.get_distance() >= nearest)
                    continue;
                const Ref<GameObject> hitObject = by->get_gameObject();
                bool picked = false;
                for (const char* t : kTags)
                    picked = picked || Game::SceneTags::Has(hitObject, t);
                if (!picked || (Alive(own.Get()) && GameWalk::Within(hitObject, own)))
                    continue;
                nearest = hit.get_distance();
                first = hitObject.Get();
            }
            if (first != o.Get())
                continue;
            const std::string name = NameOf(o);
            const int32_t taps = m_SceneTaps.count(name) ? m_SceneTaps[name] : 0;
            seen.push_back({name, at, 0});
            weights.push_back(taps == 0 ? 6.0 : 1.0 / (1.0 + taps));
        }
    }
    const int32_t i = m_Run.random.Weighted(weights);
    if (i < 0)
        return false;
    const Seen& s = seen[size_t(i)];
    ++m_SceneTaps[s.name];
    ++m_Run.coverage.controls[std::to_string(kSceneTouchWindow) + "/SceneObject:" + s.name];
    char line[64];
    std::snprintf(line, sizeof line, "tap at %.0f %.0f", std::round(s.at.x), std::round(s.at.y));
    const ios::Point at{std::round(s.at.x), std::round(s.at.y)};
    plan.moves.push_back(Move::Down(at, line));
    plan.moves.push_back(Move::Up());
    plan.moves.push_back(Move::Wait(m_Run.random.Between(0.6, 1.0)));
    plan.moves.push_back(Move::Down(at, line));
    plan.moves.push_back(Move::Up());
    plan.what = "tap the scene's " + s.name + " at (" + Fixed(at.x, 0) + ", " + Fixed(at.y, 0) + "), then again once it is chosen";
    return true;
}
} // namespace GameExplore::Play
