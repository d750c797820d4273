// The explorer's watch of what the game shows as it plays (ExploreWatch.h): the requests and their
// replies, the screen's parts and the ground, the log's lines, the frames read back, every tap's answer.

#include "Tools/GameSample/explorer/ExploreWatch.h"
#include "Tools/GameSample/explorer/ExploreCaptionWatch.h"
#include "Tools/GameSample/explorer/ExploreFloatWatch.h"
#include "Tools/GameSample/explorer/ExploreNoticeWatch.h"

#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"

namespace GameExplore::Play
{
namespace
{
// The parts of a shown window in drawing order, for the check of a panel opened over controls of its
// own window: its controls and the shown images that hold controls, each with its rectangle. What
// lies in a scrolled list is left out (its rows are cut by the list's edges, not by a panel).
std::vector<DrawnPart> PartsOf(int32_t window, const Ref<GameObject>& root, const std::vector<Ref<GameObject>>& models = {})
{
    using namespace ZorvoEngine::UI;
    std::vector<DrawnPart> parts;
    // Returns whether the branch holds a control.
    const std::function<bool(const Ref<ZorvoEngine::Transform>&)> walk = [&](const Ref<ZorvoEngine::Transform>& t) -> bool {
        Ref<GameObject> o = t->get_gameObject();
        if (!Alive(o.Get()) || !o->get_activeSelf())
            return false;
        if (Alive(o->GetComponent<ScrollRect>().Get()))
        {
            // A list: one part, for what a model may cover.
            DrawnPart list{std::to_string(window) + "/" + NameOf(o), int32_t(parts.size()), int32_t(parts.size()) + 1};
            std::string why;
            ios::Point low, high;
            if (!models.empty() && GameWalk::ScreenRect(o, low, high, why))
            {
                list.left = low.x, list.top = low.y, list.right = high.x, list.bottom = high.y;
                list.list = true;
                list.depth = t->get_position().z;
                for (const Ref<GameObject>& model : models)
                    list.holdsModel = list.holdsModel || GameWalk::Within(model, o);
                parts.push_back(std::move(list));
            }
            return false;
        }
        const size_t at = parts.size();
        parts.push_back(DrawnPart{std::to_string(window) + "/" + NameOf(o), int32_t(at), 0});
        parts[at].depth = t->get_position().z;
        const bool control = (HasReceiver<IPointerClickReceiver>(o) || HasReceiver<IPointerDownReceiver>(o) ||
                              Alive(o->GetComponent<InputField>().Get())) &&
                             GameWalk::TakesInput(o);
        bool holds = false;
        const int32_t count = t->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                holds = walk(child) || holds;
        DrawnPart& part = parts[at];
        part.end = int32_t(parts.size());
        part.control = control;
        for (const Ref<GameObject>& model : models)
            part.holdsModel = part.holdsModel || model.Get() == o.Get();
        for (size_t k = at + 1; k < parts.size() && !part.holdsModel; ++k)
            part.holdsModel = parts[k].holdsModel;
        Ref<Image> image = o->GetComponent<Image>();
        if (!control && holds && Alive(image.Get()) && ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(image.Get())))
        {
            part.panel = true;
            part.alpha = image->get_color().a;
        }
        std::string why;
        ios::Point low, high;
        if ((part.control || part.panel) && GameWalk::ScreenRect(o, low, high, why))
        {
            part.left = low.x, part.top = low.y, part.right = high.x, part.bottom = high.y;
            part.panel = part.panel && part.alpha > 0.05f;
        }
        else
            part.control = part.panel = false;
        return control || holds;
    };
    walk(root->get_transform());
    // A control over the whole of its window (a tap anywhere, a shade) is its backdrop, under every
    // panel of it by its purpose.
    std::string why;
    ios::Point low, high;
    if (GameWalk::ScreenRect(root, low, high, why))
        for (DrawnPart& part : parts)
            if (part.control && part.left <= low.x + 2 && part.top <= low.y + 2 && part.right >= high.x - 2 && part.bottom >= high.y - 2)
                part.control = false;
    return parts;
}

// How the window stands to the eye: its scale and its groups' alpha, its own and its parents' up to
// its canvas (whose own scale fits the screen, not the window).
WindowSight SightOf(const ShownWindow& w)
{
    WindowSight sight;
    sight.id = w.id;
    bool alphaDone = false;
    const Ref<ZorvoEngine::Transform> own = w.window->CachedTransform();
    for (Ref<ZorvoEngine::Transform> t = own; Alive(t.Get()); t = t->get_parent())
    {
        if (t.Get() != own.Get() && Alive(t->get_gameObject()->GetComponent<ZorvoEngine::Canvas>().Get()))
            break;
        const ZorvoEngine::Vector3 s = t->get_localScale();
        sight.scale *= std::min(std::abs(s.x), std::abs(s.y));
        Ref<ZorvoEngine::CanvasGroup> group = t->get_gameObject()->GetComponent<ZorvoEngine::CanvasGroup>();
        if (alphaDone || !Alive(group.Get()) || !ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(group.Get())))
            continue;
        sight.alpha *= group->get_alpha();
        alphaDone = group->get_ignoreParentGroups();
    }
    return sight;
}
} // namespace

void Watch::TrackRequests()
{
    Game::RequestWaitCtrl* tracker = Game::RequestWaitCtrl::Instance();
    if (tracker == nullptr)
        return;
    GameWalk::ReplyCounter& replies = GameWalk::ReplyCounter::Instance();
    BlockCheck::Frame f;
    f.now = Now();
    f.frame = m_Run.frame;
    f.serverAway = m_Run.ServerAway();
    std::map<Pair, int32_t> waits;
    for (const Game::RequestWaitEntry& e : tracker->Entries())
    {
        const bool network = e.kind == Game::RequestWaitKind::Network;
        f.waits.push_back(WaitSample{{e.module, e.sub}, network, e.timeLeft});
        if (network)
            ++waits[{e.module, e.sub}];
    }
    // A request is sent where its wait begins; one answered before this frame saw it still counts
    // by its reply when it spends or claims.
    for (const auto& [request, count] : waits)
    {
        const int32_t before = m_LastWaits.count(request) ? m_LastWaits[request] : 0;
        for (int32_t i = before; i < count; ++i)
            m_Burst.Sent(request);
        if (before == 0)
            m_ReplyMarks[request] = replies.Count(request.first, request.second);
    }
    for (auto it = m_ReplyMarks.begin(); it != m_ReplyMarks.end();)
    {
        const uint32_t now = replies.Count(it->first.first, it->first.second);
        if (now > it->second)
            f.replies.push_back(it->first);
        if (waits.count(it->first) == 0)
        {
            // Answered and ended: its reply need not count for a spend again.
            m_SpendReplies[it->first] = now;
            it = m_ReplyMarks.erase(it);
        }
        else
        {
            it->second = now;
            ++it;
        }
    }
    for (auto& [request, seen] : m_SpendReplies)
    {
        const uint32_t now = replies.Count(request.first, request.second);
        if (now > seen && waits.count(request) == 0 && m_LastWaits.count(request) == 0)
            for (uint32_t i = seen; i < now; ++i)
                m_Burst.Sent(request);
        seen = now;
    }
    m_LastWaits = std::move(waits);
    f.blocking = Game::UIManager::IsShown(Game::kWindowWaiting);
    if (const std::string fault = m_Block.Check(f); !fault.empty())
        m_Run.Fail(f.waits.empty() || fault.find("blocked") != std::string::npos ? "blocked input" : "a request without an answer", fault);
}

std::string Watch::GuideAway(const std::vector<ShownWindow>& shown)
{
    // The guide's hole lends its taps the click of the button it points at: that button, found by the
    // click it lends, is where the highlight must stand.
    Ref<ZorvoEngine::UI::Button> hole;
    for (const ShownWindow& w : shown)
    {
        if (w.id != kGuideWindow || !Alive(w.window.Get()))
            continue;
        std::vector<Ref<ZorvoEngine::Transform>> stack{w.window->CachedGameObject()->get_transform()};
        while (!stack.empty() && !Alive(hole.Get()))
        {
            Ref<ZorvoEngine::Transform> t = stack.back();
            stack.pop_back();
            Ref<GameObject> o = t->get_gameObject();
            if (!Alive(o.Get()) || !o->get_activeSelf())
                continue;
            if (NameOf(o) == "ClickArea")
                hole = o->GetComponent<ZorvoEngine::UI::Button>();
            for (int32_t i = 0; i < t->get_childCount(); ++i)
                if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                    stack.push_back(child);
        }
    }
    if (!Alive(hole.Get()) || !hole->get_clickEvent().Get())
        return {};
    for (const ShownWindow& w : shown)
    {
        if (w.id == kGuideWindow || !Alive(w.window.Get()))
            continue;
        std::vector<Ref<ZorvoEngine::Transform>> stack{w.window->CachedGameObject()->get_transform()};
        while (!stack.empty())
        {
            Ref<ZorvoEngine::Transform> t = stack.back();
            stack.pop_back();
            Ref<GameObject> o = t->get_gameObject();
            if (!Alive(o.Get()) || !o->get_activeSelf())
                continue;
            for (int32_t i = 0; i < t->get_childCount(); ++i)
                if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                    stack.push_back(child);
            Ref<ZorvoEngine::UI::Button> button = o->GetComponent<ZorvoEngine::UI::Button>();
            if (!Alive(button.Get()) || button.Get() == hole.Get() || button->get_clickEvent().Get() != hole->get_clickEvent().Get())
                continue;
            ios::Point low, high, holeLow, holeHigh;
            std::string why;
            if (!GameWalk::ScreenRect(o, low, high, why) || !GameWalk::ScreenRect(hole->get_gameObject(), holeLow, holeHigh, why))
                return {};
            DrawnPart at, target;
            at.left = holeLow.x, at.top = holeLow.y, at.right = holeHigh.x, at.bottom = holeHigh.y;
            target.left = low.x, target.top = low.y, target.right = high.x, target.bottom = high.y;
            return GuideHighlightAway(std::to_string(w.id) + "/" + NameOf(o), at, target);
        }
    }
    return {};
}

// The numbers the shown windows' cells show, laid out where their digits are drawn, each with the
// shown images beside it (of the same part): a text's rectangle mapped to the screen, its digits
// placed in it by their width and height and the text's alignment.
std::string TapSwallowedOn(Screen& screen, const std::vector<ShownWindow>& shown)
{
    using namespace ZorvoEngine::UI;
    // The window in front that takes taps.
    int32_t front = -1;
    for (const ShownWindow& w : shown)
        if (w.id != Game::kWindowWaiting && w.id != kDeveloperWindow && w.id != kNoticeWindow && w.id != kFloatingTextWindow &&
            w.id != kRoleFloatingTextWindow)
        {
            front = w.id;
            break;
        }
    // Whether a part, or what holds it, answers a tap.
    const auto answers = [](Ref<GameObject> o) {
        for (; Alive(o.Get()); o = o->get_transform()->get_parent() ? o->get_transform()->get_parent()->get_gameObject() : nullptr)
            if ((HasReceiver<IPointerClickReceiver>(o) || HasReceiver<IPointerDownReceiver>(o)) && GameWalk::TakesInput(o))
                return true;
        return false;
    };
    // Whether a part draws something of its own where it lies: words, or a picture that shows (not a
    // list's viewport, which shows its rows alone, nor a clear picture).
    const auto draws = [](const Ref<GameObject>& o) {
        if (Alive(o->GetComponent<Rect2DMask>().Get()) || Alive(o->GetComponent<Mask>().Get()))
            return false;
        if (Alive(o->GetComponent<Text>().Get()))
            return true;
        Ref<Image> image = o->GetComponent<Image>();
        return Alive(image.Get()) && ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(image.Get())) && image->get_color().a >= 0.05f;
    };
    for (const Control& c : screen.Controls(shown))
    {
        if (c.window != front || !c.click)
            continue;
        ios::Point point;
        std::string why;
        if (!GameWalk::ScreenPoint(c.object, point, why))
            continue;
        // A row scrolled out of its list is no control to tap.
        DrawnPart at;
        at.left = point.x - 0.5, at.right = point.x + 0.5, at.top = point.y - 0.5, at.bottom = point.y + 0.5;
        if (!CutToListEdges(c.object->get_transform(), at))
            continue;
        const Ref<GameObject> hit = GameWalk::FrontAt(point);
        if (!hit || GameWalk::Within(hit, c.object) || GameWalk::Within(c.object, hit))
            continue;
        std::vector<PartOver> over;
        for (Ref<ZorvoEngine::Transform> t = hit->get_transform(); Alive(t.Get()) && !GameWalk::Within(c.object, t->get_gameObject()); t = t->get_parent())
            over.push_back(PartOver{over.empty() ? GameWalk::ObjectPath(hit) : NameOf(t->get_gameObject()), draws(t->get_gameObject()),
                                    answers(t->get_gameObject())});
        if (std::string fault = TapSwallowed(c.key, over); !fault.empty())
            return fault;
    }
    return {};
}

std::vector<CellNumber> CellNumbersOf(int32_t window, const Ref<GameObject>& root)
{
    using namespace ZorvoEngine::UI;
    std::vector<CellNumber> numbers;
    const auto screenBox = [](const Ref<GameObject>& o, DrawnPart& part) {
        std::string why;
        ios::Point low, high;
        if (!GameWalk::ScreenRect(o, low, high, why))
            return false;
        part.left = low.x, part.top = low.y, part.right = high.x, part.bottom = high.y;
        return true;
    };
    std::vector<Ref<ZorvoEngine::Transform>> stack{root->get_transform()};
    while (!stack.empty())
    {
        Ref<ZorvoEngine::Transform> t = stack.back();
        stack.pop_back();
        Ref<GameObject> o = t->get_gameObject();
        if (!Alive(o.Get()) || !o->get_activeSelf())
            continue;
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                stack.push_back(child);
        Ref<Text> text = o->GetComponent<Text>();
        if (!Alive(text.Get()) || !ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(text.Get())) || text->get_color().a < 0.05f)
            continue;
        const Ref<System::String> shownText = text->get_text();
        const std::string said = shownText.Get() ? shownText->ToUtf8() : std::string();
        Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(t);
        Ref<ZorvoEngine::Transform> parent = t->get_parent();
        if (!IsCellNumber(said) || !Alive(rect.Get()) || !Alive(parent.Get()))
            continue;
        CellNumber n{std::to_string(window) + "/" + NameOf(o), said, {}, {}};
        DrawnPart box;
        const ZorvoEngine::Rect full = rect->get_rect();
        const float rx = full.m_XMin, ry = full.m_YMin, rw = full.m_Width, rh = full.m_Height;
        if (!screenBox(o, box) || rw <= 0 || rh <= 0)
            continue;
        // Where the digits lie in the rectangle (local units, y up), then on the screen (y down).
        const float w = text->get_preferredWidth(), h = text->get_preferredHeight();
        const int32_t across = text->get_alignment() % 3, down = text->get_alignment() / 3;
        const float x0 = across == 0 ? rx : across == 1 ? rx + (rw - w) / 2 : rx + rw - w;
        const float yTop = down == 0 ? ry + rh : down == 1 ? ry + (rh + h) / 2 : ry + h;
        const double sx = (box.right - box.left) / rw, sy = (box.bottom - box.top) / rh;
        n.laidOut.left = box.left + (x0 - rx) * sx;
        n.laidOut.right = n.laidOut.left + w * sx;
        n.laidOut.top = box.top + (ry + rh - yTop) * sy;
        n.laidOut.bottom = n.laidOut.top + h * sy;
        // What the lists it lies in show of it (a cell scrolled half out of its list).
        if (!CutToListEdges(t, n.laidOut))
            continue;
        // The cell's pictures: the shown images beside the text and within what stands beside it (an
        // icon in its frame).
        std::vector<Ref<ZorvoEngine::Transform>> beside;
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            if (Ref<ZorvoEngine::Transform> sibling = parent->GetChild(i); Alive(sibling.Get()) && sibling.Get() != t.Get())
                beside.push_back(sibling);
        while (!beside.empty())
        {
            Ref<ZorvoEngine::Transform> part = beside.back();
            beside.pop_back();
            if (!part->get_gameObject()->get_activeSelf())
                continue;
            for (int32_t i = 0; i < part->get_childCount(); ++i)
                if (Ref<ZorvoEngine::Transform> child = part->GetChild(i); Alive(child.Get()))
                    beside.push_back(child);
            Ref<Image> image = part->get_gameObject()->GetComponent<Image>();
            DrawnPart picture;
            picture.name = std::to_string(window) + "/" + NameOf(part->get_gameObject());
            if (Alive(image.Get()) && ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(image.Get())) &&
                image->get_color().a > 0.05f && screenBox(part->get_gameObject(), picture) && CutToListEdges(part, picture))
                n.pictures.push_back(picture);
        }
        if (!n.pictures.empty())
            numbers.push_back(std::move(n));
    }
    return numbers;
}

void Watch::CheckScreen()
{
    const std::vector<ShownWindow> shown = m_Screen.Shown();
    const double now = Now();
    // The window opened last over the others, the notices over all: the same fault a second apart
    // (not a window caught between its opening and the frame's arrangement).
    const std::string under = DrawnUnder(m_Screen.Drawn(shown));
    if (!under.empty() && under == m_DrawnUnder)
        return m_Run.Fail("the draw order", under);
    m_DrawnUnder = under;
    // A panel opened over controls of its own window covers them wholly or leaves them alone: the
    // same fault a second apart (not a panel caught sliding in).
    std::string partly;
    for (const ShownWindow& w : shown)
        if (w.id != Game::kWindowWaiting && w.id != kDeveloperWindow && w.id != kNoticeWindow && partly.empty())
            partly = PartlyUnder(PartsOf(w.id, w.window->CachedGameObject()));
    if (!partly.empty() && partly == m_PartlyUnder)
        return m_Run.Fail("the draw order", partly);
    m_PartlyUnder = partly;
    // A window's words are read whole, never under a part of the window drawn after them: the same
    // fault a second apart (not a row caught as its list lays it out).
    std::string covered;
    for (const ShownWindow& w : shown)
        if (w.id != Game::kWindowWaiting && w.id != kDeveloperWindow && w.id != kNoticeWindow && covered.empty())
            covered = CaptionCoveredIn(w.id, w.window->CachedGameObject());
    if (!covered.empty() && covered == m_CaptionCovered)
        return m_Run.Fail("the draw order", covered);
    m_CaptionCovered = covered;
    // A tip in front stands clear of the controls of the windows that take taps: the same fault a
    // second apart (not a tip caught as it comes in, or as a control comes up under it).
    const std::string notice = NoticeOverControlNow();
    if (!notice.empty() && notice == m_NoticeOver)
        return m_Run.Fail("the draw order", notice);
    m_NoticeOver = notice;
    // A battle's floating text stays clear of the interface in front of the battle: the same fault a
    // second apart (not a text caught for a frame as its figure moves).
    const std::string floating = FloatUnderInterfaceNow();
    if (!floating.empty() && floating == m_FloatUnder)
        return m_Run.Fail("the draw order", floating);
    m_FloatUnder = floating;
    // Nor does a panel of the world map hide one of its labels or figures: the same fault a second
    // apart (not a frame of the map scrolling to the chosen place).
    const std::string mapLabel = MapLabelUnderPanelNow();
    if (!mapLabel.empty() && mapLabel == m_MapLabelUnder)
        return m_Run.Fail("the draw order", mapLabel);
    m_MapLabelUnder = mapLabel;
    // Nor does a button of the main window stand over a figure of the home map or its head label,
    // the map at rest: the same fault a second apart (the figure and the view standing still).
    const std::vector<DrawnWindow> drawn = m_Screen.Drawn(shown);
    const std::string figure = m_HomeFigures.Look(HomeInFront(drawn, Game::kWindowMain) && m_Screen.HidingScene(shown).empty());
    if (!figure.empty() && figure == m_FigureUnder)
        return m_Run.Fail("the draw order", figure);
    m_FigureUnder = figure;
    // The numbers of a window's cells stand clear of the pictures beside them, or wholly on one: the
    // same fault a second apart (not a cell caught as its list scrolls or its window slides in).
    std::string across;
    for (const ShownWindow& w : shown)
        if (across.empty() && w.id != kDeveloperWindow && Alive(w.window.Get()))
            across = NumberAcrossPicture(CellNumbersOf(w.id, w.window->CachedGameObject()));
    if (!across.empty() && across == m_NumberAcross)
        return m_Run.Fail("the layout", across);
    m_NumberAcross = across;
    // The scene's name tags and bubbles are hidden behind a window that hides the scene: the same
    // fault a second apart (not a frame between the window's opening and its arrangement).
    const std::string through = SceneShowsThrough(m_Screen.HidingScene(shown), m_Screen.SceneParts());
    if (!through.empty() && through == m_ShowsThrough)
        return m_Run.Fail("the draw order", through);
    m_ShowsThrough = through;
    // A window's 3D model stays inside the part of the window that holds it: the same fault a second
    // apart (not a model caught while its window slides in or its reveal grows it).
    std::vector<Ref<GameObject>> holders;
    const std::vector<ShownModel> models = m_Screen.ShownModels(&holders);
    const std::string spills = ModelSpillsOut(models);
    if (!spills.empty() && spills == m_SpillsOut)
        return m_Run.Fail("the draw order", spills);
    m_SpillsOut = spills;
    // Nor is it drawn over a control or a list of its window that stands behind it: the same fault a
    // second apart.
    std::string over;
    for (const ShownModel& m : models)
        for (const ShownWindow& w : shown)
            if (over.empty() && w.id == m.window && Alive(w.window.Get()))
                over = ModelOverParts(m, PartsOf(w.id, w.window->CachedGameObject(), holders));
    if (!over.empty() && over == m_ModelOver)
        return m_Run.Fail("the draw order", over);
    m_ModelOver = over;
    // A window that hides the scene by a solid panel hides it wholly: the scene's figures do not show
    // through a panel left a little see-through.
    std::vector<SceneCover> covers;
    const float area = Game::Ui::UIManager::kReferenceWidth * Game::Ui::UIManager::kReferenceHeight;
    for (const DrawnWindow& hiding : m_Screen.HidingScene(shown))
        for (const ShownWindow& w : shown)
            if (w.id == hiding.id && Alive(w.window.Get()))
                if (Ref<ZorvoEngine::UI::Image> cover = Game::Ui::DrawOrder::SceneCover(w.window->CachedGameObject(), area); Alive(cover.Get()))
                    covers.push_back(SceneCover{w.id, NameOf(cover->get_gameObject()), cover->get_color().a});
    const std::string coverThrough = SceneThroughCover(covers);
    if (!coverThrough.empty() && coverThrough == m_CoverThrough)
        return m_Run.Fail("the draw order", coverThrough);
    m_CoverThrough = coverThrough;
    // The guide's highlight stands over the button its step points at: the same fault a second apart
    // (not the button caught as its panel slides).
    const std::string away = GuideAway(shown);
    if (!away.empty() && away == m_GuideAway)
        return m_Run.Fail("the draw order", away);
    m_GuideAway = away;
    // A button drawn lit takes a tap: one switched off without the shared look, on a settled screen,
    // the same a second apart (not a button held off for a moment as its window loads or waits).
    const std::string dead = m_Screen.Settled() ? LitButDead(m_Screen.DeadControls(shown)) : std::string();
    if (!dead.empty() && dead == m_LitButDead)
        return m_Run.Fail("a control's look", dead + ": " + m_Screen.Describe());
    m_LitButDead = dead;
    // A control drawn lit in the window in front takes its tap: no part that shows nothing (the
    // viewport of another tab's list standing in the same place, a clear picture) lies over it and
    // swallows it, on a settled screen, the same a second apart.
    const std::string swallowed = m_Screen.Settled() ? TapSwallowedOn(m_Screen, shown) : std::string();
    if (!swallowed.empty() && swallowed == m_TapSwallowed)
        return m_Run.Fail("a control's look", swallowed + ": " + m_Screen.Describe());
    m_TapSwallowed = swallowed;
    // A window shown where nobody sees it (scaled to nothing, faded out) for longer than a window
    // grows or fades, with no loading screen over it.
    std::vector<WindowSight> sights;
    for (const ShownWindow& w : shown)
        if (Alive(w.window.Get()))
            sights.push_back(SightOf(w));
    if (const std::string unseen = m_Unseen.Frame(sights, Game::UIManager::IsShown(Game::kWindowLoading), now); !unseen.empty())
        return m_Run.Fail("an unseen window", unseen + ": " + m_Screen.Describe());
    // A screen without any window but the blocker, the notices and the floating texts is black to
    // a person (the scene's touch layer, its menu or the chat is something to tap).
    bool any = false;
    for (const ShownWindow& w : shown)
        any = any || (w.id != Game::kWindowWaiting && w.id != kNoticeWindow && w.id != kFloatingTextWindow && w.id != kRoleFloatingTextWindow);
    if (any || !m_Run.everHome)
        m_EmptySince = -1;
    else if (m_EmptySince < 0)
        m_EmptySince = now;
    else if (now - m_EmptySince > kEmptyLimit)
        return m_Run.Fail("a black screen", "no window shows for " + Fixed(now - m_EmptySince) + " s: " + m_Screen.Describe());

    Game::ConfigTables::TextTable* table = Game::ConfigTables::GetTextTable();
    static const std::regex digits(R"([0-9]{5,6})");
    uint64_t signature = 1469598103934665603ull;
    const auto mix = [&](const std::string& s) {
        for (unsigned char c : s)
            signature = (signature ^ c) * 1099511628211ull;
        signature = (signature ^ 0xFF) * 1099511628211ull;
    };
    for (const ShownWindow& w : shown)
    {
        mix(std::to_string(w.id));
        const bool whole = w.window->CachedTransform()->get_localScale().x >= 0.999f;
        Ref<System::Array<Ref<ZorvoEngine::UI::Text>>> labels =
            w.window->CachedGameObject()->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Text>(false);
        bool words = false;
        for (int32_t i = 0; labels.Get() != nullptr && i < labels->GetLength(); ++i)
        {
            Ref<ZorvoEngine::UI::Text> label = labels->Data()[i];
            if (!Alive(label.Get()) || !ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(label.Get())))
                continue;
            Ref<String> s = label->get_text();
            const std::string text = s.Get() != nullptr ? s->ToUtf8() : std::string();
            mix(text);
            if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                words = true;
            if (text.empty() || !whole)
                continue;
            const std::string where = std::to_string(w.id) + "/" + GameWalk::ObjectPath(label->get_gameObject());
            if (!m_TextsSeen.insert(where + "=" + text).second)
                continue;
            std::string fault = TextFault(text);
            Ref<String> known;
            if (fault.empty() && table != nullptr && std::regex_match(text, digits) && table->TryGetValue(std::stoi(text), known) &&
                known.Get() != nullptr && known->ToUtf8() != text)
                fault = "the text id " + text + " where its text belongs";
            if (!fault.empty())
                return m_Run.Fail("a text", fault + " in " + Quoted(text) + " (" + where + ")");
        }
        // A box is given a moment to be filled after it has grown.
        if (!IsBox(w.id) || !whole || words)
            m_BoxSince.erase(w.id);
        else if (!m_BoxSince.count(w.id))
            m_BoxSince[w.id] = now;
        else if (now - m_BoxSince[w.id] >= 1.0)
            return m_Run.Fail("a box without words", "window " + std::to_string(w.id) + " shows no text");
    }
    std::string why;
    if (Game::SceneActor* player = GameWalk::PlayerActor(why))
    {
        const ZorvoEngine::Vector3 at = player->GetPosition();
        mix(Fixed(at.x, 0) + "," + Fixed(at.z, 0));
    }
    if (m_Still.Still(signature, now) && !m_Run.wayBack.Running())
    {
        m_Run.Line("nothing on the screen changed for " + Fixed(StillScreen::kStillFor, 0) + " s: the way back is looked for");
        m_Run.wayBackDue = true;
    }
}

void Watch::CheckGround()
{
    std::string why;
    Game::SceneActor* player = GameWalk::PlayerActor(why);
    Game::IGroundRays* rays = Game::GetGroundRays();
    // Before the first map and while a map loads the character waits for its ground.
    const Game::HomeSceneManager* home = Game::HomeSceneManager::HasInstance() ? Game::HomeSceneManager::Instance() : nullptr;
    if (player == nullptr || rays == nullptr || home == nullptr || home->sceneId == 0 || !home->sceneReady ||
        Game::UIManager::IsShown(Game::kWindowLoading))
    {
        m_GroundFaults = 0;
        return;
    }
    const ZorvoEngine::Vector3 at = player->GetPosition();
    const std::string fault = GroundFault(*rays, at.x, at.y, at.z);
    m_GroundFaults = fault.empty() ? 0 : m_GroundFaults + 1;
    // Twice a second apart: a character put down on a map that has just come may wait a frame for
    // its ground.
    if (m_GroundFaults >= 2)
        m_Run.Fail("the ground", fault);
}

void Watch::ReadLog()
{
    for (const LogEntry& e : TakeLogEntries())
    {
        // A walk's harness request: the server goes away or comes back, as in a rough run.
        if (static const std::string request = "Walk: harness request "; m_Run.options.watch && e.message.rfind(request, 0) == 0)
        {
            const std::string what = e.message.substr(e.message.find(':', request.size()) + 1);
            if (what.find("silence-server") != std::string::npos)
                m_Run.fault = 1;
            else if (what.find("stop-server") != std::string::npos)
                m_Run.fault = 2;
            else if (what.find("-server") != std::string::npos)
            {
                m_Run.fault = 0;
                m_Run.serverBack = Now();
            }
        }
        if (m_Run.options.watch && e.message.rfind("Walk: ", 0) == 0)
            m_Front.NoteWalkTap(e.message);
        std::string fault = LogFault(e.message, e.mode);
        // A server away makes the network's notices and time-outs expected.
        if (!fault.empty())
            return m_Run.Fail("the log", fault + ": " + e.message.substr(0, 400));
    }
}

void Watch::CheckFrame()
{
    ReadLog();
    if (m_Run.Over())
        return;
    std::error_code ec;
    if (m_Run.frame % 15 == 0 && std::filesystem::exists(m_Run.folder / "explore-fault.txt", ec))
    {
        std::ifstream in(m_Run.folder / "explore-fault.txt");
        std::string text;
        std::getline(in, text);
        return m_Run.Fail("the server", text);
    }
    TrackRequests();
    if (m_Run.Over())
        return;
    WatchSilence();
    if (m_Run.Over())
        return;
    WatchActs();
    if (m_Run.Over())
        return;
    if (m_Burst.Open() && m_BurstDone >= 0)
    {
        Game::RequestWaitCtrl* tracker = Game::RequestWaitCtrl::Instance();
        const bool quiet = tracker == nullptr || tracker->Count() == 0;
        if ((quiet && Now() - m_BurstDone > 1.0) || Now() - m_BurstDone > 12.0)
        {
            m_BurstDone = -1;
            if (const std::string fault = m_Burst.End(); !fault.empty())
                return m_Run.Fail("a burst", fault);
        }
    }
    const double now = Now();
    if (m_Run.everHome && now >= m_NextFrameRead && !IsFrameReadQueued())
    {
        m_NextFrameRead = now + 0.5;
        std::weak_ptr<FrameReads> reads = m_FrameReads;
        QueueFrameRead([reads, now](int width, int height, const unsigned char* rgba) {
            if (std::shared_ptr<FrameReads> r = reads.lock(); r && r->fault.empty())
                r->fault = r->blank.Frame(width, height, rgba, now);
        });
    }
    if (!m_FrameReads->fault.empty())
        return m_Run.Fail("a blank screen", m_FrameReads->fault + ": " + m_Screen.Describe());
    if (now >= m_NextCheck)
    {
        m_NextCheck = now + 1.0;
        CheckScreen();
        if (m_Run.Over())
            return;
        CheckGround();
    }
}

bool Watch::NeedsNoAnswer(const Control& c) const
{
    using namespace ZorvoEngine::UI;
    // Only a click is judged: a drag's handle, the scene's touch layer, a box to type in and a slider
    // answer their drags and keys, not a tap.
    if (!c.click || c.input || c.slider || c.window == kSceneTouchWindow)
        return true;
    // A window's own background takes the taps on what lies on it: a tap on an empty part of it is
    // a tap beside the controls.
    if (c.key.find('/') == std::string::npos)
        return true;
    // A tab, or a choice among several, already chosen shows what it shows.
    if (Ref<Toggle> toggle = c.object->GetComponent<Toggle>(); Alive(toggle.Get()) && toggle->get_checked() && Alive(toggle->get_group().Get()))
        return true;
    if (m_Screen.IsTab(c))
        return true;
    // A row of a list: the row already chosen shows what it shows.
    if (m_Screen.IsRow(c))
        return true;
    // A control that opens a window already shown (a Help whose window is open) shows it already.
    if (auto led = m_Run.map.ledTo.find(c.key); led != m_Run.map.ledTo.end())
        for (int32_t window : led->second)
            if (window != c.window && Game::UIManager::IsShown(window))
                return true;
    return false;
}

void Watch::WatchSilence()
{
    const double now = Now();
    if (m_Run.ServerAway())
    {
        m_Silent.Reset();
        m_Look.Reset();
        return;
    }
    // The replies of the requests that spend, claim or change something, answering what the
    // person did a moment ago (a push of the server answers nothing).
    GameWalk::ReplyCounter& replies = GameWalk::ReplyCounter::Instance();
    for (const auto& [request, senders] : m_SpendNames)
    {
        const uint32_t count = replies.Count(request.first, request.second);
        uint32_t& seen = m_SilentReplies[request];
        if (count > seen && now - m_Run.beforeActionAt < 5.0 && !m_Run.options.watch)
        {
            m_Silent.Sent(request, senders, m_Run.beforeAction, m_Run.beforeActionAt);
            m_Silent.Answered(request, now);
        }
        seen = count;
    }
    const bool judging = (m_Silent.Judging() || m_Look.Judging()) && m_Run.state == Run::State::Idle;
    if (now < m_NextSilentLook)
        return;
    if (judging || m_Silent.AnswersOpen())
    {
        m_NextSilentLook = now + 0.1;
        const ScreenState s = m_Screen.Snapshot();
        if (const std::string fault = m_Silent.Frame(s, now); !fault.empty())
            m_Run.Fail("every tap answers", fault);
        else if (const std::string look = m_Look.Frame(s, now, m_Silent.Restless()); !look.empty())
            m_Run.Fail("a control's look", look);
    }
    else if (m_Run.state == Run::State::Idle)
    {
        m_NextSilentLook = now + 0.25;
        m_Silent.Idle(m_Screen.Snapshot(), now);
    }
}

void Watch::WatchActs()
{
    const double now = Now();
    const uint64_t tried = Game::NetManager::RequestsTried();
    if (m_Run.ServerAway() || m_Run.options.watch)
    {
        m_ChosenRow.Reset();
        m_CloseSends.Reset();
        m_RequestsSeen = tried;
        return;
    }
    std::set<int32_t> shown, beneath;
    for (const ShownWindow& w : m_Screen.Shown())
        if (!IsHud(w.id) && w.id != Game::kWindowWaiting)
            shown.insert(w.id);
    // The windows the navigation keeps beneath the shown ones, until the way back.
    if (Game::Ui::UIManager::HasInstance())
        for (const Game::HistoryEntry& entry : Game::Ui::UIManager::HistorySnapshot())
            if (!shown.count(entry.windowId))
                beneath.insert(entry.windowId);
    m_CloseSends.Shown(shown, beneath);
    for (uint64_t n = m_RequestsSeen; n < tried; ++n)
    {
        uint8_t main = 0, sub = 0;
        if (!Game::NetManager::RequestTried(n, main, sub))
            continue;
        if (const std::string fault = m_CloseSends.Sent({main, sub}, now); !fault.empty())
        {
            m_RequestsSeen = tried;
            return m_Run.Fail("a close that sends", fault);
        }
    }
    m_RequestsSeen = tried;
    m_CloseSends.Frame(now);
    if (m_ChosenRow.Judging() && m_Run.state == Run::State::Idle)
        if (const std::string fault = m_ChosenRow.Frame(m_Screen.Snapshot(), now); !fault.empty())
            m_Run.Fail("a chosen row's action", fault);
}

void Watch::WatchStates(double now)
{
    if (m_Run.ServerAway())
        m_StateWatch.Reset();
    else if (const StateWatch::Fault fault = m_StateWatch.Frame(now, m_Screen.Settled(), m_Silent.Restless()); fault.Failed())
        m_Run.Fail(fault.check, fault.why);
}

bool Watch::ChangedSinceAction()
{
    return m_Silent.Changed(m_Run.beforeAction, m_Screen.Snapshot(), m_Silent.Restless());
}

void Watch::Tapped(const std::string& tapped, bool needsNoAnswer, const std::string& drawnOff)
{
    m_Silent.Tapped(tapped, m_Run.beforeAction, m_Run.beforeActionAt, needsNoAnswer || !drawnOff.empty());
    m_Look.Tapped(tapped, drawnOff, m_Run.beforeAction, m_Run.beforeActionAt, needsNoAnswer);
}

bool Watch::EndBurst()
{
    if (m_Burst.Open() && m_BurstDone >= 0)
    {
        m_BurstDone = -1;
        if (const std::string fault = m_Burst.End(); !fault.empty())
        {
            m_Run.Fail("a burst", fault);
            return false;
        }
    }
    return true;
}

void Watch::BurstTap()
{
    if (!m_Burst.Open())
        m_Burst.Begin();
    m_Burst.Tapped(Now());
}
} // namespace GameExplore::Play
