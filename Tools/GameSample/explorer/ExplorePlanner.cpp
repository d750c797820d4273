// The explorer's choice of its next action (Explorer::Choose): a control, an empty spot, a burst, a
// long press, a drag, text typed, a chosen row and its action, the rough server's faults.

#include "Tools/GameSample/explorer/Explorer.h"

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

void Explorer::PlanTap(Plan& plan, const Control& c, ios::Point p)
{
    char at[64];
    std::snprintf(at, sizeof at, "tap at %.0f %.0f", p.x, p.y);
    const bool quote = c.path.find(' ') != std::string::npos;
    plan.moves.push_back(Move::Down(p, c.path.empty() ? at : "tap " + (quote ? Quoted(c.path) : c.path)));
    plan.moves.push_back(Move::Up());
    plan.control = c.key;
    plan.window = c.window;
    m_TapControl = c;
}

bool Explorer::PlanControlTap(Plan& plan, std::vector<Control>& controls)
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
        const int32_t taps = m_Taps.count(c.key) ? m_Taps[c.key] : 0;
        // A control no run has tapped yet weighs most; one the runs before tapped, less.
        double w = taps == 0 ? (knownControls.count(c.key) ? 4.0 : 12.0) : 1.0 / (1.0 + taps);
        if (c.listRow && !RowsWorthTrying(c.list))
            w /= double(std::max(1, rows[c.list]));
        // Towards the windows that still have controls to try, or lead to some.
        double promise = 0;
        if (auto led = m_Map.ledTo.find(c.key); led != m_Map.ledTo.end())
            for (int32_t window : led->second)
                if (window != c.window)
                    promise = std::max(promise, Promise(window));
        // Or shows controls that lead there (a step less).
        if (auto shows = m_Map.reveals.find(c.key); shows != m_Map.reveals.end())
            for (const std::string& shown : shows->second)
                if (auto led = m_Map.ledTo.find(shown); led != m_Map.ledTo.end())
                    for (int32_t window : led->second)
                        if (window != c.window)
                            promise = std::max(promise, 0.7 * Promise(window));
        w *= 1.0 + 0.5 * promise;
        if (auto since = m_WindowSince.find(c.window); since != m_WindowSince.end() && m_Actions - since->second < 6)
            w *= 3.0;
        if (c.input)
            w *= 0.3;
        weights.push_back(w);
    }
    for (int32_t attempt = 0; attempt < 8; ++attempt)
    {
        const int32_t i = m_Random.Weighted(weights);
        if (i < 0)
            return false;
        ios::Point p;
        if (Reachable(controls[size_t(i)], p))
        {
            plan.what = "tap " + controls[size_t(i)].key;
            PlanTap(plan, controls[size_t(i)], p);
            return true;
        }
        weights[size_t(i)] = 0;
    }
    return false;
}

void Explorer::PlanSpot(Plan& plan, bool ground)
{
    double width = 0, height = 0;
    GameWalk::KeyWindowSize(width, height);
    ios::Point p{m_Random.Between(0.03, 0.97) * width, m_Random.Between(0.05, 0.95) * height};
    std::string why;
    if (ground)
        if (Game::SceneActor* player = GameWalk::PlayerActor(why))
        {
            const ZorvoEngine::Vector3 at = player->GetPosition();
            const double angle = m_Random.Between(0, 6.283185307179586), distance = m_Random.Between(1.5, 9.0);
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

void Explorer::PlanBurst(Plan& plan, std::vector<Control>& controls)
{
    const int32_t taps = 2 + m_Random.Below(5);
    if (controls.empty() || m_Random.Chance(0.2) || !PlanControlTap(plan, controls))
        PlanSpot(plan, false);
    const ios::Point p = plan.moves.front().point;
    char line[64];
    std::snprintf(line, sizeof line, "tap at %.0f %.0f", p.x, p.y);
    for (int32_t i = 1; i < taps; ++i)
    {
        const double gap = m_Random.Between(0.1, 0.3);
        plan.moves.push_back(Move::Wait(gap));
        plan.moves.push_back(Move::Down(p, line));
        plan.moves.push_back(Move::Up());
    }
    plan.what = "burst of " + std::to_string(taps) + " taps: " + plan.what;
    plan.burst = true;
}

void Explorer::PlanLongPress(Plan& plan, std::vector<Control>& controls)
{
    if (controls.empty() || !PlanControlTap(plan, controls))
        PlanSpot(plan, false);
    const double hold = m_Random.Between(0.8, 2.5);
    plan.moves.front().walk.replace(0, 3, "press");
    plan.moves.insert(plan.moves.begin() + 1, Move::Wait(hold));
    plan.moves.back().walk = "release";
    plan.what = "long press (" + Fixed(hold, 1) + " s): " + plan.what;
}

bool Explorer::PlanDrag(Plan& plan, std::vector<Control>& controls)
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
        const Control& c = controls[draggable[size_t(m_Random.Below(int32_t(draggable.size())))]];
        ios::Point low, high;
        std::string why;
        if (!GameWalk::ScreenRect(c.object, low, high, why) || !Reachable(c, from))
            continue;
        const double w = high.x - low.x, h = high.y - low.y;
        if (c.slider)
        {
            // Along the slider, from its middle.
            const bool across = w >= h;
            const double by = m_Random.Between(-0.5, 0.5) * (across ? w : h);
            to = across ? ios::Point{from.x + by, from.y} : ios::Point{from.x, from.y + by};
            what = "slide " + c.key;
        }
        else if (c.window == kSceneTouchWindow)
        {
            // The joystick: from where the finger lands, steered a while.
            from = ios::Point{m_Random.Between(low.x, high.x), m_Random.Between(low.y, high.y)};
            const double angle = m_Random.Between(0, 6.283185307179586), reach = m_Random.Between(20, 120);
            to = ios::Point{from.x + reach * std::cos(angle), from.y + reach * std::sin(angle)};
            hold = m_Random.Between(0.5, 3.0);
            what = "steer with " + c.key;
        }
        else
        {
            // A swipe of a list or strip, or a thing dragged onto another place.
            const bool horizontal = m_Random.Chance(0.5);
            const double by = m_Random.Between(-0.6, 0.6) * (horizontal ? std::max(w, 60.0) : std::max(h, 60.0));
            to = horizontal ? ios::Point{from.x + by, from.y} : ios::Point{from.x, from.y + by};
            for (const Control& other : controls)
                if (&other != &c && other.window == c.window && other.name != c.name && other.drag && m_Random.Chance(0.15))
                {
                    ios::Point onto;
                    if (Reachable(other, onto))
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
        from = ios::Point{m_Random.Between(0.1, 0.9) * width, m_Random.Between(0.1, 0.9) * height};
        to = ios::Point{from.x + m_Random.Between(-250, 250), from.y + m_Random.Between(-200, 200)};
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

void Explorer::PlanKeys(Plan& plan)
{
    static const struct
    {
        const char* name;
        ios::EditKey key;
    } kKeys[] = {{"Left", ios::EditKey::Left},   {"Right", ios::EditKey::Right},         {"Up", ios::EditKey::Up},
                 {"Down", ios::EditKey::Down},   {"Home", ios::EditKey::Home},           {"End", ios::EditKey::End},
                 {"Backspace", ios::EditKey::Backspace}, {"Delete", ios::EditKey::Delete}, {"Tab", ios::EditKey::Tab},
                 {"Return", ios::EditKey::Return}};
    const int32_t keys = 1 + m_Random.Below(3);
    for (int32_t i = 0; i < keys; ++i)
    {
        const auto& k = kKeys[m_Random.Below(int32_t(std::size(kKeys)))];
        const bool shift = k.key == ios::EditKey::Tab ? m_Random.Chance(0.5) : (k.key <= ios::EditKey::End && m_Random.Chance(0.25));
        const int32_t times = k.key == ios::EditKey::Return || k.key == ios::EditKey::Tab ? 1 : 1 + m_Random.Below(4);
        std::string walk = std::string("key ") + (shift ? "shift+" : "") + k.name + (times > 1 ? " times " + std::to_string(times) : "");
        plan.moves.push_back(Move::Key(k.key, shift, times, walk));
        plan.what += ", " + walk.substr(4);
        if (k.key == ios::EditKey::Return)
            break;
    }
}

bool Explorer::PlanTyping(Plan& plan, std::vector<Control>& controls, bool keyboardOpen, bool name)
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
        const Control& c = controls[inputs[size_t(m_Random.Below(int32_t(inputs.size())))]];
        ios::Point p;
        if (!Reachable(c, p))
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
    if ((held > 0 || !keyboardOpen) && (name || m_Random.Chance(0.75)))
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
    const std::string text = name ? NameToType(m_Random) : TextToType(m_Random);
    std::string quoted = "\"";
    for (char ch : text)
        quoted += ch == '"' || ch == '\\' ? std::string("\\") + ch : std::string(1, ch);
    quoted += "\"";
    plan.moves.push_back(Move::Text(text, "key " + quoted));
    plan.what += text.size() > 40 ? ": a line of " + std::to_string(text.size()) + " characters" : ": " + quoted;
    if (!name && m_Random.Chance(0.4))
        PlanKeys(plan);
    if (m_Random.Chance(0.4))
    {
        plan.moves.push_back(Move::Key(ios::EditKey::Return, false, 1, "key Return"));
        plan.what += ", Return";
    }
    return true;
}

bool Explorer::PlanRough(Plan& plan)
{
    const double now = Now();
    std::string request;
    if (m_Fault == 1 && now >= m_FaultUntil)
        request = "resume-server";
    else if (m_Fault == 2 && now >= m_FaultUntil)
        request = "start-server";
    else if (m_Fault == 0 && m_EverHome && m_Random.Chance(0.025))
    {
        const int32_t kind = m_Random.Below(3);
        if (kind == 0)
        {
            request = "silence-server";
            m_FaultUntil = now + m_Random.Between(3, 16);
        }
        else if (kind == 1)
        {
            request = "stop-server";
            m_FaultUntil = now + m_Random.Between(2, 12);
        }
        else
        {
            // A restart: down and at once up again.
            plan.what = "the server restarted";
            plan.moves.push_back(Move::Harness("stop-server"));
            plan.moves.push_back(Move::Harness("start-server"));
            m_ServerBack = now;
            m_WayBackDue = true;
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
        m_Fault = 1;
    else if (request == "stop-server")
        m_Fault = 2;
    else
    {
        m_Fault = 0;
        m_ServerBack = now;
        m_WayBackDue = true;
    }
    return true;
}

bool Explorer::PlanChosenRow(Plan& plan, const std::vector<Control>& controls)
{
    std::vector<const Control*> rows;
    for (const Control& c : controls)
        if (c.click && c.wayBack == 0 && !IsHud(c.window) && !IsBox(c.window) && c.window != kGuideWindow && IsRow(c) &&
            !NamesAnAction(LabelOf(c.object)))
            rows.push_back(&c);
    if (rows.empty())
        return false;
    const Control& row = *rows[size_t(m_Random.Below(int32_t(rows.size())))];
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
        if (c.window == row.window && c.click && !c.input && !c.slider && c.wayBack == 0 && c.key != row.key && !IsRow(c) && !IsTab(c) &&
            !chosenAlready(c))
            actions.push_back(&c);
    if (actions.empty())
        return false;
    const Control& action = *actions[size_t(m_Random.Below(int32_t(actions.size())))];
    ios::Point rowAt, actionAt;
    if (!Reachable(row, rowAt) || !Reachable(action, actionAt))
        return false;
    PlanTap(plan, row, rowAt);
    const std::string rowLine = plan.moves.front().walk;
    plan.moves.push_back(Move::Wait(m_Random.Between(0.5, 0.8)));
    Move again = Move::Down(rowAt, rowLine);
    again.rowAgain = true;
    plan.moves.push_back(again);
    plan.moves.push_back(Move::Up());
    plan.moves.push_back(Move::Wait(m_Random.Between(0.6, 1.2)));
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

Plan Explorer::Choose()
{
    Plan plan;
    if (options.rough && PlanRough(plan))
        return plan;
    const std::vector<ShownWindow> shown = Shown();
    std::vector<Control> controls = Controls(shown);
    NoteRouteOutcome(shown, controls);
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
        hasRow = hasRow || (c.click && !IsHud(c.window) && IsRow(c));
        hasInput = hasInput || c.input;
        if (c.input && !IsHud(c.window))
            if (Ref<ZorvoEngine::UI::InputField> field = c.object->GetComponent<ZorvoEngine::UI::InputField>(); Alive(field.Get()))
                emptyInput = emptyInput || !Alive(field->get_text().Get()) || field->get_text()->get_Length() == 0;
        untried = untried || (m_Taps.count(c.key) == 0 && !IsHud(c.window));
        untriedRow = untriedRow || (c.listRow && c.click && c.wayBack == 0 && !IsHud(c.window) && m_Taps.count(c.key) == 0 &&
                                    !knownControls.count(c.key) && RowsWorthTrying(c.list));
    }
    // On its way somewhere, a person taps on rather than wander off; a form on the way (a name to
    // give, empty or just refused) is filled with a plain name before its button.
    const bool onRoute = std::exchange(m_OnRoute, false);
    const bool refused = std::exchange(m_RouteRefused, false);
    if (onRoute && (emptyInput || (refused && hasInput)) && m_Random.Chance(kFillFormChance) && PlanTyping(plan, controls, keyboard, true))
    {
        m_OnRoute = true;
        return plan;
    }
    if (onRoute && m_Random.Chance(kFollowOnChance) && PlanRouteTap(plan, shown, controls, true))
        return plan;
    if (keyboard && m_Random.Chance(0.35) && PlanTyping(plan, controls, true))
        return plan;
    // A list of ways whose shown rows were all tried is read on to its end.
    if (!untriedRow && m_Random.Chance(kReadOnChance) && PlanReadOn(plan, controls))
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
    const bool sceneShown = scene && AtHome();
    const std::vector<double> weights = {taps, hasBack ? 6.0 : 0.0, 8, 4, 8, typing, 5, scene ? 6.0 : 0.0, hasRow ? 5.0 : 0.0,
                                         sceneShown ? 8.0 : 0.0};
    switch (m_Random.Weighted(weights))
    {
    case Tap:
        // A list whose rows no run has tried yet (each may open a window of its own) is mostly
        // tried before the way leads on elsewhere.
        if (m_Random.Chance(untriedRow ? kRouteBesideRowsChance : kRouteChance) && PlanRouteTap(plan, shown, controls))
            return plan;
        if (PlanControlTap(plan, controls))
            return plan;
        break;
    case Back:
        for (const Control& c : controls)
        {
            ios::Point p;
            if (c.wayBack != 0 && Reachable(c, p) && m_Random.Chance(0.5))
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

bool Explorer::PlanStateCheck(Plan& plan, const std::vector<Control>& controls)
{
    const StateWatch::Ask ask = m_StateWatch.Next(Now());
    if (ask.kind == StateWatch::Ask::None)
        return false;
    for (const Control& c : controls)
    {
        ios::Point p;
        const bool asked = ask.kind == StateWatch::Ask::WayBack ? c.window == ask.window && c.wayBack == 1 : c.object.Get() == ask.control.Get();
        if (!asked || !Reachable(c, p))
            continue;
        plan.what = (ask.kind == StateWatch::Ask::WayBack ? "tap " + c.key + " (a stale window's check: closing it)"
                                                          : "tap " + c.key + " (a stale window's check: opening it again)");
        PlanTap(plan, c, p);
        return true;
    }
    m_StateWatch.Abandon();
    return false;
}

bool Explorer::IsTab(const Control& c)
{
    using namespace ZorvoEngine::UI;
    static const std::regex tab(R"((^|[a-z0-9_])Tab([A-Z0-9_]|$))");
    if (std::regex_search(c.name, tab))
        return true;
    // Or drawn as a tab (its picture a tab's: "bag_tab"), whatever its name (the formation's First).
    if (Ref<Image> image = c.object->GetComponent<Image>(); Alive(image.Get()))
        if (Ref<ZorvoEngine::Sprite> sprite = image->get_sprite(); Alive(sprite.Get()))
            if (Ref<String> name = sprite->get_name(); name.Get() != nullptr)
            {
                const std::string text = name->ToUtf8();
                if (text.size() >= 3 && (text.compare(text.size() - 3, 3, "tab") == 0 || text.compare(text.size() - 3, 3, "Tab") == 0))
                    return true;
            }
    return false;
}

bool Explorer::HasNumberedTwin(const Control& c)
{
    const auto stem = [](const std::string& name) {
        const size_t digits = name.find_last_not_of("0123456789");
        return digits == std::string::npos || digits + 1 == name.size() ? std::string() : name.substr(0, digits + 1);
    };
    const std::string own = stem(c.name);
    Ref<ZorvoEngine::Transform> parent = Alive(c.object.Get()) ? c.object->get_transform()->get_parent() : nullptr;
    if (own.empty() || !Alive(parent.Get()))
        return false;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        if (Ref<ZorvoEngine::Transform> child = parent->GetChild(i); Alive(child.Get()))
            if (const std::string name = child->get_gameObject()->get_name()->ToUtf8(); name != c.name && stem(name) == own)
                return true;
    return false;
}

bool Explorer::IsRow(const Control& c)
{
    using namespace ZorvoEngine::UI;
    Ref<ZorvoEngine::Transform> t = c.object->get_transform();
    // Inside a scrolled list, the cells of one row are numbered copies too ("Cell0" to "Cell3").
    bool inScrolledList = false;
    for (Ref<ZorvoEngine::Transform> up = t; Alive(up.Get()) && !inScrolledList; up = up->get_parent())
        inScrolledList = Alive(up->get_gameObject()->GetComponent<ScrollRect>().Get());
    for (int32_t level = 0; level < 4 && Alive(t.Get()); ++level)
    {
        Ref<ZorvoEngine::Transform> parent = t->get_parent();
        if (!Alive(parent.Get()))
            break;
        // A list's rows are its template's copies: "Row" and "Row(Clone)" are twins, and so are the
        // rows a recycling list names by their number ("0", "1").
        const auto stem = [inScrolledList](std::string name) {
            if (const size_t clone = name.rfind("(Clone)"); clone != std::string::npos && clone + 7 == name.size())
                name.erase(clone);
            if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
                return std::string("#");
            if (const size_t digits = name.find_last_not_of("0123456789"); inScrolledList && digits + 1 < name.size())
                name.erase(digits + 1);
            return name;
        };
        const std::string name = stem(NameOf(t->get_gameObject()));
        // A recycling list names its rows by their number: one alone is a row too.
        if (inScrolledList && name == "#")
            return true;
        int32_t twins = 0;
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            if (Ref<ZorvoEngine::Transform> sibling = parent->GetChild(i); Alive(sibling.Get()) && sibling->get_gameObject()->get_activeSelf() &&
                                                                            stem(NameOf(sibling->get_gameObject())) == name)
                ++twins;
        if (twins > 1)
            return true;
        t = parent;
    }
    return false;
}
} // namespace GameExplore::Play
