// The explorer's view of the screen: the windows shown and the controls a person can put a finger on,
// where each is drawn, what the tap in front led to, and the way back's view of the screen.

#include "Tools/GameSample/explorer/Explorer.h"

namespace GameExplore::Play
{
void Explorer::RefreshRegistry()
{
    m_Registered.clear();
    for (int32_t id = 1; id <= kLastWindowId; ++id)
        if (Alive(Game::UIManager::GetWindowAs<Game::UIWindow>(id).Get()))
            m_Registered.push_back(id);
}

std::vector<ShownWindow> Explorer::Shown()
{
    // A window loaded since the registry was read is read with it.
    if (Game::Ui::UIManager::HasInstance())
        if (const int32_t count = Game::Ui::UIManager::Instance()->RegisteredCount(); count != m_RegisteredCount)
        {
            m_RegisteredCount = count;
            RefreshRegistry();
        }
    std::vector<ShownWindow> out;
    for (int32_t id : m_Registered)
    {
        if (!Game::UIManager::IsShown(id))
            continue;
        Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(id);
        if (!Alive(window.Get()))
            continue;
        Ref<GameObject> object = window->CachedGameObject();
        if (!Alive(object.Get()) || !object->get_activeInHierarchy())
            continue;
        // Where it is drawn: the layer root it hangs under (a window opened over one of a higher
        // layer is drawn there), its own layer when it hangs elsewhere.
        int32_t layer = window->GetLayerIndex();
        if (Game::Ui::UIManager::HasInstance())
            if (const int32_t drawn = Game::Ui::UIManager::Instance()->DrawnLayerOf(window); drawn >= 0)
                layer = drawn;
        out.push_back(ShownWindow{id, window, layer, object->get_transform()->GetSiblingIndex()});
    }
    // Front first: the higher layer, then the later sibling on it.
    std::sort(out.begin(), out.end(), [](const ShownWindow& a, const ShownWindow& b) {
        return a.layer != b.layer ? a.layer > b.layer : a.sibling > b.sibling;
    });
    return out;
}

std::vector<Control> Explorer::Controls(const std::vector<ShownWindow>& shown)
{
    using namespace ZorvoEngine::UI;
    std::vector<Control> out;
    for (const ShownWindow& w : shown)
    {
        if (w.id == Game::kWindowWaiting || w.id == kDeveloperWindow)
            continue;
        Ref<GameObject> root = w.window->CachedGameObject();
        // Depth first over what is shown, counting the names as the walk's paths count them.
        std::map<std::string, int32_t> names;
        std::vector<std::pair<Ref<ZorvoEngine::Transform>, bool>> stack{{root->get_transform(), true}};
        while (!stack.empty())
        {
            auto [t, isRoot] = stack.back();
            stack.pop_back();
            Ref<GameObject> o = t->get_gameObject();
            if (!Alive(o.Get()) || !o->get_activeSelf())
                continue;
            const std::string name = NameOf(o);
            const int32_t index = isRoot ? 0 : names[name]++;
            const int32_t count = t->get_childCount();
            for (int32_t i = count - 1; i >= 0; --i)
                if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                    stack.push_back({child, false});
            Control c;
            c.click = HasReceiver<IPointerClickReceiver>(o);
            c.press = HasReceiver<IPointerDownReceiver>(o);
            c.drag = HasReceiver<IDragStartReceiver>(o) || HasReceiver<IDragReceiver>(o);
            c.input = Alive(o->GetComponent<InputField>().Get());
            c.slider = Alive(o->GetComponent<Slider>().Get());
            c.scroll = Alive(o->GetComponent<ScrollRect>().Get());
            if (!c.click && !c.press && !c.drag && !c.input)
                continue;
            if (!GameWalk::TakesInput(o))
                continue;
            c.object = o;
            c.window = w.id;
            c.name = name;
            c.key = std::to_string(w.id) + (isRoot ? "" : "/" + name);
            if (isRoot)
                c.path = std::to_string(w.id);
            else if (GameWalk::NameInListRow(o, root, w.id, c.key, c.path))
            {
                // The walks name a row by its place alone (another tab's row stands there too): where
                // they found it leads is a way to its window, whose rows are tried there.
                c.listRow = true;
                c.list = c.key.substr(0, c.key.find('/', c.key.find('/') + 1));
            }
            else if (PathName(name))
                c.path = std::to_string(w.id) + "/" + IndexedName(name, index);
            if (c.click)
                c.wayBack = WayBackRank(name, LabelOf(o), Deeds(c, root));
            // Every button of a message box answers it, whatever its words (Stay, Leave, Retry).
            if (c.click && c.wayBack == 0 && IsBox(w.id))
                c.wayBack = 2;
            if (!IsHud(w.id) && Showed(w.id, c.key) && !m_LastTapped.empty() && Now() - m_LastTappedAt < 3.0 &&
                std::atoi(m_LastTapped.c_str()) == w.id && m_LastTapped.find('/') != std::string::npos)
                Reveals(m_LastTapped, c.key);
            out.push_back(std::move(c));
        }
    }
    return out;
}

bool Explorer::Reachable(const Control& c, ios::Point& point)
{
    std::string why;
    if (!GameWalk::ScreenPoint(c.object, point, why))
        return false;
    const Ref<GameObject> front = GameWalk::FrontAt(point);
    return front && GameWalk::Within(front, c.object);
}

void Explorer::RecordWindows()
{
    std::set<int32_t> now;
    for (const ShownWindow& w : Shown())
    {
        now.insert(w.id);
        if (m_Coverage.windows.insert(w.id).second)
        {
            m_WindowSince[w.id] = m_Actions;
            Line("window " + std::to_string(w.id) + " reached");
        }
        // A window that comes up a moment after a tap is where that control leads.
        if (!m_LastShown.count(w.id) && !IsHud(w.id) && w.id != Game::kWindowWaiting && w.id != Game::kWindowLoading &&
            !m_LastTapped.empty() && Now() - m_LastTappedAt < 3.0)
            Leads(m_LastTapped, w.id);
        // A window shown anew, not brought back by the way back being judged, opens on its own tab:
        // the tab an earlier visit left it on no longer stands.
        if (!m_LastShown.count(w.id) && !(m_FrontTap.wayBack && !m_FrontTap.judged && m_Leads.From(m_FrontTap.window) == w.id))
            m_TabLeft.erase(w.id);
    }
    NoteClosed(now);
    // Watching a walk, its next tap's finger coming down ends the judging of the tap before, on the
    // screen that finger comes down on (the walk tells of a tap only once it has acted), unless no
    // window stands in front yet (a card closed over the chat alone: the chat's own next tap brings
    // the main window it is judged against).
    const std::vector<ShownWindow> shownNow = Shown();
    const bool nextTapBegun = options.watch && GameWalk::Finger::DownCount() != m_WalkDowns && FrontWindow(Drawn(shownNow)) != 0;
    if (options.watch && FrontWindow(Drawn(shownNow)) != 0)
        m_WalkDowns = GameWalk::Finger::DownCount();
    WatchFront(shownNow, nextTapBegun);
    if (nextTapBegun)
        m_FrontTap.judged = true;
    // A window gone takes where it came from along, but for the one whose way back is to be judged
    // (the window it brings back is looked at once the screen has settled) and one a shown window was
    // opened from (it is put away for a while, to come back).
    for (int32_t gone : m_LastShown)
    {
        if (!now.count(gone))
        {
            if (auto page = m_TabPage.find(gone); page != m_TabPage.end())
            {
                m_TabLeft[gone] = std::move(page->second);
                m_TabPage.erase(page);
            }
            else
                m_TabLeft.erase(gone);
            if (auto place = m_ListPlace.find(gone); place != m_ListPlace.end())
            {
                m_ListLeft[gone] = std::move(place->second);
                m_ListPlace.erase(place);
            }
            else
                m_ListLeft.erase(gone);
        }
        if (now.count(gone) || (!m_FrontTap.judged && m_FrontTap.wayBack && gone == m_FrontTap.window))
            continue;
        bool awaited = false;
        for (int32_t shown : now)
            awaited = awaited || m_Leads.From(shown) == gone;
        if (!awaited)
            m_Leads.Forget(gone);
    }
    m_LastShown = std::move(now);
}

Stands Explorer::StandsOf(int32_t id)
{
    return Game::Ui::UIManager::HasInstance() ? Game::Ui::UIManager::Instance()->StandingOf(id) : Stands::Window;
}

std::vector<DrawnWindow> Explorer::Drawn(const std::vector<ShownWindow>& shown)
{
    std::vector<DrawnWindow> drawn;
    if (!Game::Ui::UIManager::HasInstance())
        return drawn;
    Ref<Game::Ui::UIManager> ui = Game::Ui::UIManager::Instance();
    for (const ShownWindow& w : shown)
        if (w.id != kDeveloperWindow)
            drawn.push_back(DrawnWindow{w.id, w.layer, w.sibling, ui->OpenedAt(w.id), StandsOf(w.id)});
    return drawn;
}

std::vector<DrawnWindow> Explorer::HidingScene(const std::vector<ShownWindow>& shown)
{
    std::vector<DrawnWindow> hiding;
    const float area = Game::Ui::UIManager::kReferenceWidth * Game::Ui::UIManager::kReferenceHeight;
    for (const DrawnWindow& w : Drawn(shown))
        if (w.stands == Stands::Window || w.stands == Stands::Cover)
            for (const ShownWindow& s : shown)
                if (s.id == w.id && Alive(s.window.Get()) && Game::Ui::DrawOrder::HidesScene(s.window->CachedGameObject(), area))
                    hiding.push_back(w);
    return hiding;
}

std::vector<ScenePart> Explorer::SceneParts()
{
    std::vector<ScenePart> parts;
    if (!Game::Ui::UIManager::HasInstance())
        return parts;
    Ref<Game::Ui::UIManager> ui = Game::Ui::UIManager::Instance();
    for (int32_t layer = 0; layer < Game::Ui::DrawOrder::kTopLayer + 1; ++layer)
    {
        if (!ui->HasLayerRoot(layer))
            continue;
        Ref<ZorvoEngine::Transform> root = ui->GetLayerRoot(layer)->get_transform();
        for (int32_t i = 0; i < root->get_childCount(); ++i)
        {
            Ref<ZorvoEngine::Transform> child = root->GetChild(i);
            if (!Alive(child.Get()) || child->GetComponent<Game::UIWindow>())
                continue;
            const ZorvoEngine::Vector3 scale = child->get_localScale();
            const bool shows = child->get_gameObject()->get_activeInHierarchy() && scale.x != 0 && scale.y != 0;
            parts.push_back(ScenePart{NameOf(child->get_gameObject()), layer, shows});
        }
    }
    return parts;
}

std::vector<ShownModel> Explorer::ShownModels(std::vector<Ref<GameObject>>* holders)
{
    std::vector<ShownModel> models;
    if (!Game::Ui::UIManager::HasInstance())
        return models;
    const Ref<ZorvoEngine::Camera> camera = Game::Ui::UIManager::Instance()->GetUICamera();
    for (int32_t index = 0; index < Game::GameObjectPool::kCount; ++index)
    {
        const Game::GameObjectPool::Entry* e = Game::GameObjectPool::GetEntry(index);
        if (e == nullptr || !e->inUse || !Alive(e->holder.Get()) || !e->holder->get_activeInHierarchy())
            continue;
        Ref<ZorvoEngine::Transform> anchor = e->holder->get_transform()->get_parent();
        Ref<Game::UIWindow> window;
        for (Ref<ZorvoEngine::Transform> t = anchor; t && !window; t = t->get_parent())
            window = t->GetComponent<Game::UIWindow>();
        if (!Alive(window.Get()) || !window->IsShown())
            continue;
        ShownModel m;
        m.window = window->GetWindowId();
        m.name = NameOf(anchor->get_gameObject());
        if (Game::Ui::DrawOrder::ModelAndFrameOnScreen(e->holder, camera, m.where))
        {
            models.push_back(std::move(m));
            if (holders != nullptr)
                holders->push_back(e->holder);
        }
    }
    return models;
}

void Explorer::NoteFrontTap(const Control& c, bool plain)
{
    const std::vector<ShownWindow> shown = Shown();
    FrontTap tap;
    tap.control = c.key;
    tap.window = c.window;
    tap.stands = StandsOf(c.window);
    const std::vector<DrawnWindow> drawn = Drawn(shown);
    tap.front = FrontWindow(drawn);
    // A window beside the others (the chat bar) drawn over the front window is itself in front
    // where it shows: a tap on it is a tap in front.
    if (tap.stands == Stands::Beside && DrawnOver(drawn, c.window, tap.front))
        tap.front = c.window;
    tap.frontStands = StandsOf(tap.front);
    // Only a plain tap's way back is judged (a burst's later taps land on what the first brought).
    tap.wayBack = plain && c.wayBack == 1;
    tap.closes = c.wayBack != 0;
    tap.at = Now();
    tap.before = m_BeforeAction;
    tap.judged = false;
    m_FrontTap = std::move(tap);
}

void Explorer::JudgeBeforeWalkDown()
{
    // The walk may have told of its tap before in this same frame (its waits held at once).
    if (!Over())
        ReadLog();
    if (Over() || m_FrontTap.judged || m_FrontTap.at < 0)
        return;
    const std::vector<ShownWindow> shown = Shown();
    // No window in front yet (a card closed over the chat alone): the frames after judge it.
    if (FrontWindow(Drawn(shown)) == 0)
        return;
    WatchFront(shown, true);
    m_FrontTap.judged = true;
    m_WalkDowns = GameWalk::Finger::DownCount();
}

void Explorer::NoteWalkTap(const std::string& line)
{
    // "Walk: STEP: tap WINDOW/.../NAME (at X Y)": a walk's tap on a window's control, which was in
    // front as the walk tapped it (the walk waits for what covers it to go).
    static const std::regex tap(R"re(^Walk: [^:]+: tap "?([0-9]+)((/[^ "]+)*)"?( |$))re");
    std::smatch m;
    if (!std::regex_search(line, m, tap))
        return;
    const int32_t window = std::atoi(m.str(1).c_str());
    std::string name = m.str(2);
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (const size_t index = name.find('['); index != std::string::npos)
        name.erase(index);
    FrontTap t;
    t.control = std::to_string(window) + (name.empty() ? "" : "/" + name);
    t.window = window;
    t.stands = StandsOf(window);
    t.front = window;
    t.frontStands = t.stands;
    t.wayBack = WayBackRank(name, "") == 1;
    t.at = Now();
    t.before = Snapshot();
    t.before.windows.insert(window);
    t.judged = false;
    m_FrontTap = std::move(t);
    m_LastTapped = m_FrontTap.control;
    m_LastTappedAt = Now();
}

void Explorer::WatchFront(const std::vector<ShownWindow>& shown, bool final)
{
    if (ServerAway())
    {
        m_Leads.Reset();
        m_FrontTap.judged = true;
        return;
    }
    if (m_FrontTap.judged || m_FrontTap.at < 0)
        return;
    const double since = Now() - m_FrontTap.at;
    std::set<int32_t> ids;
    for (const ShownWindow& w : shown)
        ids.insert(w.id);
    // Before the game or out of it again, where windows came from starts anew.
    if (ids.count(Game::kWindowLogin) && !ids.count(Game::kWindowMain))
        m_Leads.Reset();
    const int32_t front = FrontWindow(Drawn(shown));
    if (m_FrontTap.window != m_FrontTap.front)
    {
        // A tap on a control of a window behind the front one: it must not act. The loading window
        // and the blocker come and go by themselves: a tap as they come is not judged, nor one while
        // the loading window fades out (it lets the taps through and closes itself at the end).
        if (m_FrontTap.frontStands == Stands::Cover || m_FrontTap.frontStands == Stands::Blocker ||
            m_FrontTap.front == Game::kWindowLoading)
        {
            m_FrontTap.judged = true;
            return;
        }
        if (!final && (since < 1.0 || !Settled()))
            return;
        m_FrontTap.judged = true;
        const ScreenState after = Snapshot();
        std::string what;
        if (after.requests != m_FrontTap.before.requests)
            what = "a request went out";
        else if (after.windows != m_FrontTap.before.windows)
            what = "the windows shown changed";
        else
        {
            const std::string prefix = std::to_string(m_FrontTap.window) + "/";
            for (const auto& [place, hash] : after.parts)
                if (place.rfind(prefix, 0) == 0)
                    if (auto was = m_FrontTap.before.parts.find(place); was == m_FrontTap.before.parts.end() || was->second != hash)
                    {
                        what = "its window changed (" + place + ")";
                        break;
                    }
        }
        if (const std::string fault =
                BehindTapActed(m_FrontTap.control, m_FrontTap.window, m_FrontTap.stands, m_FrontTap.front, m_FrontTap.frontStands, !what.empty(), what);
            !fault.empty())
            Fail("a tap behind the front window", fault);
        return;
    }
    if (m_FrontTap.wayBack)
    {
        // The window's own Back, Close or X: once it has gone and the screen has settled, the window
        // it was opened from must be in front.
        // The waiting window over the screen (a request the window brought back sent at once) goes
        // by itself: what stands in front is judged once it has gone.
        if (!final && (since < 0.5 || !Settled() || (front > 0 && StandsOf(front) == Stands::Blocker)))
        {
            if (since > 10.0)
                m_FrontTap.judged = true;
            return;
        }
        if (ids.count(m_FrontTap.window))
        {
            // A way back that asks first (a box that asks whether to leave) opened that box from its
            // window.
            if (front > 0 && front != m_FrontTap.window && !m_FrontTap.before.windows.count(front))
            {
                m_Leads.Opened(m_FrontTap.window, front);
                m_FrontTap.judged = true;
            }
            else if (since >= 3.0 || final)
                m_FrontTap.judged = true;
            return;
        }
        // A window shown a moment later (its show waits while it is busy) is given that moment.
        if (front == 0 && since < 3.0 && !final)
            return;
        m_FrontTap.judged = true;
        // A window opened from one beside the main window (a card from the chat) is back where it
        // came from when that one shows again beside the main window in front.
        const int32_t from = m_Leads.From(m_FrontTap.window);
        const bool home = from == Game::kWindowMain || (front == Game::kWindowMain && from > 0 && StandsOf(from) == Stands::Beside);
        // Judged at the next tap while the waiting window still stands over the screen (the window
        // brought back asked the server at once): what stands in front beneath it is where the way
        // back led.
        const int32_t led = front > 0 && StandsOf(front) == Stands::Blocker ? FrontBeneathTheBlocker(Drawn(shown)) : front;
        std::string listFault;
        if (auto lists = m_ListLeft.find(from); from > 0 && front == from && lists != m_ListLeft.end())
        {
            // Brought back, its lists stand where they were left.
            listFault = BroughtBackWithListMoved(from, lists->second, ListsAlong(Controls(shown), from));
            m_ListLeft.erase(lists);
        }
        if (const std::string fault = m_Leads.Left(m_FrontTap.window, led, ids, home); !fault.empty())
            Fail("the way back", fault);
        else if (!listFault.empty())
            Fail("the way back", listFault);
        else if (auto left = m_TabLeft.find(from); from > 0 && front == from && left != m_TabLeft.end())
        {
            // Brought back, it shows the tab it was left on.
            std::set<std::string> controls;
            for (const Control& c : Controls(shown))
                if (c.window == from)
                    controls.insert(c.key);
            const TabPage page = std::move(left->second);
            m_TabLeft.erase(left);
            if (const std::string tabFault = BroughtBackOnAnotherTab(from, page, controls); !tabFault.empty())
                Fail("the way back", tabFault);
        }
        return;
    }
    // Any other tap: a window it brought in front comes from the window tapped.
    if (since > 3.0 || final)
        m_FrontTap.judged = true;
    if (since > 3.0)
        return;
    if (HomeInFront(Drawn(shown), Game::kWindowMain) && !ids.count(m_FrontTap.window) && !m_FrontTap.wentHome)
    {
        m_FrontTap.wentHome = true;
        if (Game::Ui::UIManager::HasInstance())
            m_FrontTap.awaitedHome = Game::Ui::UIManager::Instance()->AwaitedLoads();
    }
    const Stands stands = StandsOf(front);
    // A tap in an outcome (a battle's result) leads onwards: nothing comes back to it. A window shown
    // behind before that the tap brought in front, which the game now records as opened from the
    // window tapped (a tip's link to the window under it), was opened from there this time.
    const bool broughtFromTapped = m_FrontTap.before.windows.count(front) && Game::Ui::UIManager::CameFromId(front) == m_FrontTap.window;
    if (front > 0 && front != m_FrontTap.window && (!m_FrontTap.before.windows.count(front) || broughtFromTapped) && !m_FrontTap.closes &&
        !Game::Ui::UIManager::IsOutcome(m_FrontTap.window) && (stands == Stands::Window || stands == Stands::Box))
    {
        // The main window in front while the window the tap asked for loads (its way there put the
        // tapped window away first, as the give-up window's shop slots do) was no going home: the
        // window comes from the one tapped.
        // Which of the two the game took it for, the check cannot tell by the screen when the window
        // was already loading as the main window came: it is the window tapped when that one put
        // itself away for it in the same action, home when it was asked for afterwards (what a walk
        // the tap began opens on the lord's arrival).
        const bool awaited = std::find(m_FrontTap.awaitedHome.begin(), m_FrontTap.awaitedHome.end(), front) != m_FrontTap.awaitedHome.end() &&
                             Game::Ui::UIManager::CameFromId(front) == m_FrontTap.window;
        // The tapped window put away before this one showed, and no frame caught the main window
        // between the two (a slow screen): the same question, answered the same way.
        const bool tappedGone = !ids.count(m_FrontTap.window) && Game::Ui::UIManager::CameFromId(front) == Game::kWindowMain;
        const int32_t origin = (m_FrontTap.wentHome && !awaited) || (!m_FrontTap.wentHome && tappedGone) ? Game::kWindowMain : m_FrontTap.window;
        // A window known already (it stayed put away under the one tapped, which it had opened) and
        // now opened by the tap from there, as the game records it, comes back there.
        m_Leads.Opened(origin, front, origin == m_FrontTap.window && Game::Ui::UIManager::CameFromId(front) == origin);
        // A tap that brought more than one window (a general's card under the reveal his draw
        // brought) brought each of them from the window tapped.
        for (int32_t id : ids)
            if (id != front && id != m_FrontTap.window && !m_FrontTap.before.windows.count(id) && StandsOf(id) == Stands::Window)
                m_Leads.Opened(origin, id);
        m_FrontTap.judged = true;
    }
}

void Explorer::NoteClosed(const std::set<int32_t>& now)
{
    // A window gone a moment after a tap on one of its own controls was closed by that control.
    if (m_LastTapped.empty() || Now() - m_LastTappedAt >= 3.0 || m_LastTapped.find('/') == std::string::npos)
        return;
    const int32_t window = std::atoi(m_LastTapped.c_str());
    if (m_LastShown.count(window) && !now.count(window) && !IsHud(window))
        m_ClosedItsWindow.insert(m_LastTapped);
}

ControlDeeds Explorer::Deeds(const Control& c, const Ref<GameObject>& root)
{
    ControlDeeds deeds;
    // Seen closing its window, and leading to no other window (this run or one before).
    deeds.closedItsWindow = m_ClosedItsWindow.count(c.key) != 0 && m_Map.ledTo.count(c.key) == 0;
    // Its rectangle over the whole of its window's, within a couple of points: a full-window
    // Continue is a part of its window, never the window itself, whose background takes the taps on
    // what lies on it (window 112's prize model) and closes nothing.
    if (c.object.Get() == root.Get())
        return deeds;
    std::string why;
    ios::Point low, high, windowLow, windowHigh;
    if (GameWalk::ScreenRect(c.object, low, high, why) && GameWalk::ScreenRect(root, windowLow, windowHigh, why) &&
        windowHigh.x - windowLow.x > 1 && windowHigh.y - windowLow.y > 1)
    {
        constexpr double kSlack = 2.0;
        deeds.coversWindow = low.x <= windowLow.x + kSlack && low.y <= windowLow.y + kSlack && high.x >= windowHigh.x - kSlack &&
                             high.y >= windowHigh.y - kSlack;
    }
    return deeds;
}

bool Explorer::AtHome()
{
    bool home = false;
    for (const ShownWindow& w : Shown())
    {
        if (IsHome(w.id))
            home = true;
        else if (!IsHud(w.id) && w.id != Game::kWindowWaiting && w.id != kGuideWindow)
            return false;
    }
    return home;
}

void Explorer::Rest()
{
    // A person's pause before the next action: mostly short, now and then a longer look.
    m_IdleSince = Now();
    const double u = m_Random.Unit();
    m_Pause = 0.2 + 1.8 * u * u;
}

bool Explorer::Steady(double now)
{
    // Settled, and the same windows shown for a moment: a reply's push or a window a reply opens
    // comes before the choice, not after it.
    uint64_t signature = 1469598103934665603ull;
    for (const ShownWindow& w : Shown())
        signature = (signature ^ uint64_t(w.id)) * 1099511628211ull;
    if (!Settled())
        signature ^= 0x9E3779B97F4A7C15ull;
    if (signature != m_SteadySignature)
    {
        m_SteadySignature = signature;
        m_SteadySince = now;
        m_SteadyFrames = 0;
    }
    ++m_SteadyFrames;
    return Settled() && now - m_SteadySince >= kSteadyFor && m_SteadyFrames >= kSteadyFrames;
}

bool Explorer::Settled()
{
    if (m_State == State::Acting || m_Finger.IsDown())
        return false;
    Game::RequestWaitCtrl* waits = Game::RequestWaitCtrl::Instance();
    if (waits != nullptr && (waits->Count() > 0))
        return false;
    // A window growing, or the loading window over a map or a battle on its way.
    for (const ShownWindow& w : Shown())
        if (w.id == Game::kWindowLoading || w.window->CachedTransform()->get_localScale().x < 0.999f)
            return false;
    return true;
}

std::string Explorer::Describe()
{
    std::string out = "the screen shows window";
    const std::vector<ShownWindow> shown = Shown();
    if (shown.empty())
        return "the screen shows no window";
    out += shown.size() > 1 ? "s " : " ";
    for (size_t i = 0; i < shown.size(); ++i)
        out += (i == 0 ? "" : ", ") + std::to_string(shown[i].id);
    out += " (front first)";
    // What keeps the screen from settling, when something does: a window on its way in, the waits
    // still pending.
    for (const ShownWindow& w : shown)
        if (const float scale = w.window->CachedTransform()->get_localScale().x; scale < 0.999f)
        {
            char grown[64];
            std::snprintf(grown, sizeof grown, ", window %d at scale %.3f", w.id, double(scale));
            out += grown;
        }
    if (Game::RequestWaitCtrl* waits = Game::RequestWaitCtrl::Instance(); waits != nullptr && waits->Count() > 0)
    {
        static const char* kKinds[] = {"local", "window load", "network"};
        out += ", waiting for";
        for (const Game::RequestWaitEntry& e : waits->Entries())
        {
            const int32_t kind = std::clamp(int32_t(e.kind), 0, 2);
            char entry[96];
            if (e.kind == Game::RequestWaitKind::Network)
                std::snprintf(entry, sizeof entry, " (%d,%d) (network, %.0f s left)", e.module, e.sub, double(e.timeLeft));
            else
                std::snprintf(entry, sizeof entry, " (%d,%d) (%s, for %.0f s)", e.module, e.sub, kKinds[kind], double(e.waited));
            out += entry;
        }
    }
    return out;
}

bool Explorer::TapWayBack(std::string& tapped)
{
    const std::vector<ShownWindow> shown = Shown();
    std::vector<Control> controls = Controls(shown);
    // The front window's own way back first, then those of the windows behind it; Back, Close and X
    // before OK, a battle's Retreat or Skip last.
    for (const ShownWindow& w : shown)
        for (int32_t rank = 1; rank <= 3; ++rank)
            for (const Control& c : controls)
            {
                ios::Point p;
                if (c.window != w.id || c.wayBack != rank || !Reachable(c, p))
                    continue;
                Plan plan;
                plan.what = "way back " + std::to_string(m_WayBack.Taps() + 1) + ": tap " + c.key;
                PlanTap(plan, c, p);
                tapped = c.key;
                Begin(std::move(plan));
                return true;
            }
    return false;
}
} // namespace GameExplore::Play
