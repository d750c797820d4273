// The explorer's reading of the screen (ExploreScreen.h): the windows shown and the controls a person
// can put a finger on, where each is drawn, whether the screen has settled, and its snapshot.

#include "Tools/GameSample/explorer/ExploreScreen.h"

#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace GameExplore::Play
{
void Screen::RefreshRegistry()
{
    m_Registered.clear();
    for (int32_t id = 1; id <= kLastWindowId; ++id)
        if (Alive(Game::UIManager::GetWindowAs<Game::UIWindow>(id).Get()))
            m_Registered.push_back(id);
}

std::vector<ShownWindow> Screen::Shown()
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

std::vector<Control> Screen::Controls(const std::vector<ShownWindow>& shown)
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
            if (!IsHud(w.id) && m_Run.Showed(w.id, c.key) && !m_Run.lastTapped.empty() && Now() - m_Run.lastTappedAt < 3.0 &&
                std::atoi(m_Run.lastTapped.c_str()) == w.id && m_Run.lastTapped.find('/') != std::string::npos)
                m_Run.Reveals(m_Run.lastTapped, c.key);
            out.push_back(std::move(c));
        }
    }
    return out;
}

std::vector<DeadControl> Screen::DeadControls(const std::vector<ShownWindow>& shown)
{
    std::vector<DeadControl> out;
    for (const ShownWindow& w : shown)
    {
        if (w.id == Game::kWindowWaiting || w.id == kDeveloperWindow || w.id == kNoticeWindow)
            continue;
        for (DeadControl& d : DeadButtons(w.window->CachedGameObject(), w.id))
            out.push_back(std::move(d));
    }
    return out;
}

std::vector<DeadControl> Screen::DeadButtons(const Ref<GameObject>& root, int32_t window)
{
    using namespace ZorvoEngine::UI;
    std::vector<DeadControl> out;
    // Depth first, with whether what holds it is drawn faded (a panel switched off as a whole).
    std::vector<std::tuple<Ref<ZorvoEngine::Transform>, bool, bool>> stack{{root->get_transform(), true, false}};
    while (!stack.empty())
    {
        auto [t, isRoot, faded] = stack.back();
        stack.pop_back();
        Ref<GameObject> o = t->get_gameObject();
        if (!Alive(o.Get()) || !o->get_activeSelf())
            continue;
        if (Ref<ZorvoEngine::CanvasGroup> group = o->GetComponent<ZorvoEngine::CanvasGroup>(); Alive(group.Get()) && group->get_alpha() < 0.99f)
            faded = true;
        const std::string name = NameOf(o);
        for (int32_t i = t->get_childCount() - 1; i >= 0; --i)
            if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                stack.push_back({child, false, faded});
        Ref<Button> button = o->GetComponent<Button>();
        if (!Alive(button.Get()) || !ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(button.Get())) ||
            button->get_interactable() || isRoot)
            continue;
        Control c;
        c.object = o;
        c.window = window;
        c.name = name;
        c.key = std::to_string(window) + "/" + name;
        DeadControl d;
        d.key = c.key;
        d.drawnOff = faded ? "on a part drawn faded" : DrawnOff(c);
        // The one chosen among several, as the shared look showed it (whatever its name).
        d.choice = Game::Ui::ShownChosen(Ref<Selectable>(button.Get()));
        ios::Point point;
        d.reachable = Reachable(c, point);
        out.push_back(std::move(d));
    }
    return out;
}

bool Screen::Reachable(const Control& c, ios::Point& point)
{
    std::string why;
    if (!GameWalk::ScreenPoint(c.object, point, why))
        return false;
    const Ref<GameObject> front = GameWalk::FrontAt(point);
    return front && GameWalk::Within(front, c.object);
}

Stands Screen::StandsOf(int32_t id)
{
    return Game::Ui::UIManager::HasInstance() ? Game::Ui::UIManager::Instance()->StandingOf(id) : Stands::Window;
}

std::vector<DrawnWindow> Screen::Drawn(const std::vector<ShownWindow>& shown)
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

std::vector<DrawnWindow> Screen::HidingScene(const std::vector<ShownWindow>& shown)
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

std::vector<ScenePart> Screen::SceneParts()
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

std::vector<ShownModel> Screen::ShownModels(std::vector<Ref<GameObject>>* holders)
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

ControlDeeds Screen::Deeds(const Control& c, const Ref<GameObject>& root)
{
    ControlDeeds deeds;
    // Seen closing its window, and leading to no other window (this run or one before).
    deeds.closedItsWindow = m_Run.closedItsWindow.count(c.key) != 0 && m_Run.map.ledTo.count(c.key) == 0;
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

bool Screen::AtHome()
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

bool Screen::Steady(double now)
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

bool Screen::Settled()
{
    if (m_Run.state == Run::State::Acting || m_Run.finger.IsDown())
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

std::string Screen::Describe()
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

ScreenState Screen::Snapshot()
{
    using namespace ZorvoEngine::UI;
    ScreenState s;
    s.settled = Settled();
    s.requests = Game::NetManager::RequestsTried();
    const auto mix = [](uint64_t& h, const std::string& text) {
        for (unsigned char c : text)
            h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;
    };
    const auto mixNumber = [](uint64_t& h, double v) { h = (h ^ uint64_t(int64_t(std::llround(v * 1000.0)))) * 1099511628211ull; };
    const auto enabled = [](ZorvoEngine::Behaviour* b) { return ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(b)); };
    uint64_t notices = 1469598103934665603ull;
    const std::vector<ShownWindow> shown = Shown();
    s.front = FrontWindow(Drawn(shown));
    for (const ShownWindow& w : shown)
    {
        if (w.id == Game::kWindowWaiting || w.id == kDeveloperWindow)
            continue;
        // The notices and floating texts come and go by themselves: one that came is an answer
        // (their windows count as what they show, in the notices).
        const bool notice = w.id == kNoticeWindow || w.id == kFloatingTextWindow || w.id == kRoleFloatingTextWindow;
        if (!notice)
            s.windows.insert(w.id);
        std::vector<std::pair<Ref<ZorvoEngine::Transform>, std::string>> stack{{w.window->CachedTransform(), std::to_string(w.id)}};
        while (!stack.empty())
        {
            auto [t, place] = std::move(stack.back());
            stack.pop_back();
            Ref<GameObject> o = t->get_gameObject();
            if (!Alive(o.Get()) || !o->get_activeSelf())
                continue;
            // A part scaled to nothing is not seen, with all it holds (a cell of a list that
            // grows in one by one, the rest shown at once by a tap).
            if (const ZorvoEngine::Vector3 scale = t->get_localScale(); std::fabs(scale.x) < kUnseenScale || std::fabs(scale.y) < kUnseenScale)
                continue;
            uint64_t h = 1469598103934665603ull;
            // Where it stands: a list scrolled, a marker moved to the row chosen.
            const ZorvoEngine::Vector3 at = t->get_localPosition();
            mixNumber(h, std::round(at.x));
            mixNumber(h, std::round(at.y));
            if (Ref<Text> text = o->GetComponent<Text>(); Alive(text.Get()) && enabled(text.Get()))
            {
                Ref<String> words = text->get_text();
                mix(h, words.Get() != nullptr ? words->ToUtf8() : std::string());
                const ZorvoEngine::Color c = text->get_color();
                mixNumber(h, c.r + 2 * c.g + 4 * c.b + 8 * c.a);
            }
            if (Ref<Image> image = o->GetComponent<Image>(); Alive(image.Get()) && enabled(image.Get()))
            {
                mixNumber(h, double(reinterpret_cast<uintptr_t>(image->get_overrideSprite().Get())));
                const ZorvoEngine::Color c = image->get_color();
                mixNumber(h, c.r + 2 * c.g + 4 * c.b + 8 * c.a);
                mixNumber(h, image->get_fillAmount());
            }
            if (Ref<RawImage> raw = o->GetComponent<RawImage>(); Alive(raw.Get()) && enabled(raw.Get()))
                mixNumber(h, double(reinterpret_cast<uintptr_t>(raw->get_texture().Get())));
            if (Ref<Toggle> toggle = o->GetComponent<Toggle>(); Alive(toggle.Get()))
                mixNumber(h, toggle->get_checked() ? 1 : 2);
            if (Ref<Slider> slider = o->GetComponent<Slider>(); Alive(slider.Get()))
                mixNumber(h, slider->get_value());
            if (Ref<Selectable> selectable = o->GetComponent<Selectable>(); Alive(selectable.Get()))
                mixNumber(h, selectable->get_interactable() ? 3 : 4);
            // A window's model: the pose it was asked to take (a tap on the role card's asks for
            // another). The pose asked for, not the state playing, which also moves on by itself.
            if (Ref<Game::ActorModel> model = o->GetComponent<Game::ActorModel>(); Alive(model.Get()) && Alive(model->avatar.Get()))
                if (Game::IActorAnimator* animator = model->avatar->GetAnimator(); animator != nullptr && animator->IsAlive())
                    mixNumber(h, animator->GetInteger(Game::GameConstants::kAnimVariant));
            if (notice)
            {
                mix(notices, place);
                notices = (notices ^ h) * 1099511628211ull;
            }
            else
                s.parts[place] = h;
            std::map<std::string, int32_t> names;
            const int32_t count = t->get_childCount();
            for (int32_t i = 0; i < count; ++i)
                if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                {
                    const std::string name = NameOf(child->get_gameObject());
                    const int32_t index = names[name]++;
                    stack.push_back({child, place + "/" + IndexedName(name, index)});
                }
        }
    }
    s.notices = notices;
    // The character walking on the map, and a keyboard that opened.
    std::string why;
    if (Game::SceneActor* player = GameWalk::PlayerActor(why))
    {
        const ZorvoEngine::Vector3 at = player->GetPosition();
        uint64_t h = 1469598103934665603ull;
        mixNumber(h, std::round(at.x * 4.0) / 4.0);
        mixNumber(h, std::round(at.z * 4.0) / 4.0);
        s.parts["scene/character"] = h;
    }
    s.parts["keyboard"] = ios::FirstResponder() != nullptr ? 1 : 0;
    // Another application opened (a mail to the makers, a page): the device shows it, not the game.
    s.requests += ios::Application::OpenedURLs();
    return s;
}

bool Screen::IsTab(const Control& c)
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

std::string Screen::DrawnOff(const Control& c)
{
    using namespace ZorvoEngine::UI;
    if (!Alive(c.object.Get()))
        return "";
    if (Ref<ZorvoEngine::CanvasGroup> group = c.object->GetComponent<ZorvoEngine::CanvasGroup>(); Alive(group.Get()) && group->get_alpha() < 0.99f)
        return "drawn faded";
    static const std::regex dim(R"((_off|grey|gray|disabled|Off|Grey|Gray|Disabled)$)");
    if (Ref<Image> image = c.object->GetComponent<Image>(); Alive(image.Get()))
        if (Ref<ZorvoEngine::Sprite> sprite = image->get_overrideSprite(); Alive(sprite.Get()))
            if (Ref<String> name = sprite->get_name(); name.Get() != nullptr)
                if (const std::string text = name->ToUtf8(); std::regex_search(text, dim))
                    return "drawn with the picture " + text;
    return "";
}

bool Screen::HasNumberedTwin(const Control& c)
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

bool Screen::IsRow(const Control& c)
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

std::map<std::string, float> Screen::ListsAlong(const std::vector<Control>& controls, int32_t window)
{
    using namespace ZorvoEngine::UI;
    std::map<std::string, float> along;
    for (const Control& list : controls)
    {
        if (!list.scroll || list.window != window || !Alive(list.object.Get()))
            continue;
        Ref<ScrollRect> scroll = list.object->GetComponent<ScrollRect>();
        if (!Alive(scroll.Get()) || !Alive(scroll->get_content().Get()) || !Alive(scroll->get_viewRect().Get()))
            continue;
        const ZorvoEngine::Rect held = scroll->get_content()->get_rect(), view = scroll->get_viewRect()->get_rect();
        // Only a list longer than its view stands anywhere but at its start; vertical lists stand at
        // 1 at their top, horizontal ones at 0 at their start.
        if (scroll->get_vertical() && held.m_Height > view.m_Height + 1)
            along[list.key] = std::clamp(1.0f - scroll->get_verticalNormalizedPosition(), 0.0f, 1.0f);
        else if (scroll->get_horizontal() && held.m_Width > view.m_Width + 1)
            along[list.key] = std::clamp(scroll->get_horizontalNormalizedPosition(), 0.0f, 1.0f);
    }
    return along;
}

std::map<std::string, ListRows> Screen::ListsRows(const std::vector<Control>& controls, int32_t window)
{
    using namespace ZorvoEngine::UI;
    std::map<std::string, ListRows> rows;
    for (const Control& list : controls)
    {
        if (!list.scroll || list.window != window || !Alive(list.object.Get()))
            continue;
        Ref<ScrollRect> scroll = list.object->GetComponent<ScrollRect>();
        if (!Alive(scroll.Get()) || !Alive(scroll->get_content().Get()))
            continue;
        Ref<Game::RecyclingScrollList> recycled = scroll->get_content()->get_gameObject()->GetComponent<Game::RecyclingScrollList>();
        if (!Alive(recycled.Get()) || recycled->ChosenIndex() < 0)
            continue;
        const auto [first, last] = recycled->RowsInView();
        rows[list.key] = ListRows{recycled->ChosenIndex(), first, last};
    }
    return rows;
}
} // namespace GameExplore::Play
