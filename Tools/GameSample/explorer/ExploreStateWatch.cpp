// The explorer's reading of the windows and the state for its state checks (ExploreStateWatch.h).

#include "Tools/GameSample/explorer/ExploreStateWatch.h"

#include "Game/Bag/Win84Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/StateChanges.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/explorer/ExploreNames.h"
#include "Tools/GameSample/walk/WalkInput.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <utility>

namespace GameExplore
{
using GameWalk::Alive;
using System::Ref;
using ZorvoEngine::GameObject;

namespace
{
// The windows that are no one's to close and open again: the notices, floating texts, the scene's
// touch layer and menu, the chat bar, the message box, the guide, the waiting and loading windows,
// home (the main and login windows) and the developer window.
constexpr int32_t kWatchNotOpened[] = {Game::kWindowMessageBox, Game::kWindowMain, Game::kWindowWaiting, Game::kWindowLoading,
                                  5, 8, 9, 49, 51, 56, 103, Game::kWindowLogin, 102, 999};
constexpr int32_t kWatchNotices = 5;
constexpr int32_t kWatchTip = 84;
constexpr int32_t kWatchLastWindow = 999;
// How long the screen rests (after a finger down or a state change) before it is read.
constexpr double kWatchRest = 0.3;
constexpr double kWatchLookEvery = 0.25;
// The frames the screen takes to answer a tap with a notice, at the most (a notice comes up over a
// few frames of its own).
constexpr uint64_t kAnswerFrames = 12;
// The item tip's count line of a stackable item, and the bag's equipment kinds (whose count line is
// the piece's own).
constexpr int32_t kWatchStackCountText = 20139;
constexpr int32_t kWatchEquipFirst = 101, kWatchEquipLast = 115;

bool OpenedByControl(int32_t id) { return std::find(std::begin(kWatchNotOpened), std::end(kWatchNotOpened), id) == std::end(kWatchNotOpened); }

std::string WatchedName(const Ref<GameObject>& o)
{
    Ref<System::String> n = Alive(o.Get()) ? o->get_name() : nullptr;
    return n.Get() != nullptr ? n->ToUtf8() : std::string();
}

bool WatchedEnabled(ZorvoEngine::Behaviour* b) { return ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(b)); }

// Every object shown in the window, with its place as the explorer's screen names parts (the window's
// id, then the names down to it, a name's second copy among its siblings as NAME[1]).
void EachShownPart(const Ref<Game::UIWindow>& window, const std::function<void(const std::string&, const Ref<GameObject>&)>& visit)
{
    if (!Alive(window.Get()))
        return;
    std::vector<std::pair<Ref<ZorvoEngine::Transform>, std::string>> stack{{window->CachedTransform(), std::to_string(window->GetWindowId())}};
    while (!stack.empty())
    {
        auto [t, place] = std::move(stack.back());
        stack.pop_back();
        Ref<GameObject> o = t->get_gameObject();
        if (!Alive(o.Get()) || !o->get_activeSelf())
            continue;
        visit(place, o);
        std::map<std::string, int32_t> names;
        const int32_t count = t->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
            {
                const std::string name = WatchedName(child->get_gameObject());
                const int32_t index = names[name]++;
                stack.push_back({child, place + "/" + GameWalk::IndexedName(name, index)});
            }
    }
}

WindowTexts ShownTextsOf(const Ref<Game::UIWindow>& window)
{
    WindowTexts texts;
    EachShownPart(window, [&](const std::string& place, const Ref<GameObject>& o) {
        if (Ref<ZorvoEngine::UI::Text> text = o->GetComponent<ZorvoEngine::UI::Text>(); Alive(text.Get()) && WatchedEnabled(text.Get()))
            if (Ref<System::String> words = text->get_text(); words.Get() != nullptr && words->get_Length() > 0)
                texts[place] = words->ToUtf8();
    });
    return texts;
}

std::set<std::string> ShownPartsOf(const Ref<Game::UIWindow>& window)
{
    std::set<std::string> parts;
    EachShownPart(window, [&](const std::string& place, const Ref<GameObject>&) { parts.insert(place); });
    return parts;
}

Ref<Game::UIWindow> WindowAbove(Ref<GameObject> o)
{
    while (Alive(o.Get()))
    {
        if (Ref<Game::UIWindow> window = o->GetComponent<Game::UIWindow>(); Alive(window.Get()))
            return window;
        Ref<ZorvoEngine::Transform> parent = o->get_transform()->get_parent();
        o = Alive(parent.Get()) ? parent->get_gameObject() : nullptr;
    }
    return nullptr;
}

// A badge: the small red mark of something waiting (the sample's hint reds, 0.9 0.15-0.2 0.1-0.15),
// a plain mark named as one (a badge, dot, hint or mark), not a picture tinted red (a grade's).
bool IsBadgeMark(const Ref<GameObject>& o)
{
    static const std::regex names(R"(Badge|Dot|Hint|Mark)");
    if (!std::regex_search(WatchedName(o), names))
        return false;
    Ref<ZorvoEngine::UI::Image> image = o->GetComponent<ZorvoEngine::UI::Image>();
    if (!Alive(image.Get()) || !WatchedEnabled(image.Get()) || image->get_overrideSprite().Get() != image->get_sprite().Get())
        return false;
    const ZorvoEngine::Color c = image->get_color();
    if (std::fabs(c.r - 0.9f) > 0.06f || std::fabs(c.g - 0.15f) > 0.06f || std::fabs(c.b - 0.1f) > 0.06f || c.a < 0.5f)
        return false;
    const ZorvoEngine::Vector2 size = image->get_rectTransform()->get_sizeDelta();
    return size.x > 0 && size.y > 0 && size.x <= 24 && size.y <= 24;
}

bool WearsBadgeMark(const Ref<GameObject>& control)
{
    bool badged = false;
    std::vector<Ref<ZorvoEngine::Transform>> stack{control->get_transform()};
    while (!stack.empty() && !badged)
    {
        Ref<ZorvoEngine::Transform> t = stack.back();
        stack.pop_back();
        Ref<GameObject> o = t->get_gameObject();
        if (!Alive(o.Get()) || !o->get_activeSelf())
            continue;
        badged = IsBadgeMark(o);
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                stack.push_back(child);
    }
    return badged;
}

// Something to act on: a control that takes a tap and says it claims, collects, draws or raises,
// or a figure to drag into its place (a formation's general), which is no list to scroll.
bool IsWaitingAction(const Ref<GameObject>& o, std::string& what)
{
    using namespace ZorvoEngine::UI;
    if (HasReceiver<IDragStartReceiver>(o) && !Alive(o->GetComponent<ScrollRect>().Get()) && !Alive(o->GetComponent<Slider>().Get()) &&
        GameWalk::TakesInput(o))
    {
        what = "a figure to drag, " + WatchedName(o);
        return true;
    }
    if (!HasReceiver<IPointerClickReceiver>(o) || !GameWalk::TakesInput(o))
        return false;
    static const std::regex words(R"((^|\s)(Claim|Collect|Receive|Accept|Get|Draw|Upgrade|Level up|Learn|Sign|Redeem|Take|Use|Read|Raise|Train|Advance|Equip|Gear|Wear|Put on|Mount|Replace|Place|Deploy)\b)",
                                  std::regex::icase);
    // Every label on it: a caption left empty may stand before the one that says what it does.
    std::string label;
    Ref<System::Array<Ref<ZorvoEngine::UI::Text>>> texts = o->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Text>(false);
    for (int32_t i = 0; texts.Get() != nullptr && i < texts->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Text> text = texts->Data()[i]; Alive(text.Get()) && WatchedEnabled(text.Get()))
            if (Ref<System::String> words = text->get_text(); words.Get() != nullptr && words->get_Length() > 0)
                label += (label.empty() ? "" : " ") + words->ToUtf8();
    if (!std::regex_search(label, words))
        return false;
    what = label;
    return true;
}

// The objects that hold a hint: a looping effect playing under them (the glow of a chest that can be
// claimed, of a formation's open place), each with every object above it.
std::set<const GameObject*> HoldersOfHints()
{
    std::set<const GameObject*> holders;
    for (const Ref<Game::EffectData>& effect : Game::EffectManager::ActiveEffects())
    {
        if (effect.Get() == nullptr || !effect->IsLive() || !effect->HasFlag(Game::EffectData::kLoop) || !Alive(effect->instance.Get()) ||
            !effect->instance->get_activeInHierarchy() || WatchedName(effect->instance) == Game::EffectData::kPlaceholderName)
            continue;
        for (Ref<ZorvoEngine::Transform> t = effect->instance->get_transform()->get_parent(); Alive(t.Get()); t = t->get_parent())
            holders.insert(t->get_gameObject().Get());
    }
    return holders;
}

// A badge or something to act on in the window (only among the new parts when new is given): a
// control a hint plays on is one to tap.
bool ShowsSomethingWaiting(const Ref<Game::UIWindow>& window, std::string& what, const std::set<std::string>* before = nullptr)
{
    bool found = false;
    const std::set<const GameObject*> hinted = HoldersOfHints();
    EachShownPart(window, [&](const std::string& place, const Ref<GameObject>& o) {
        if (found || (before != nullptr && before->count(place)))
            return;
        if (IsBadgeMark(o))
        {
            what = "a badge at " + place;
            found = true;
        }
        else if (hinted.count(o.Get()) && ZorvoEngine::UI::HasReceiver<ZorvoEngine::UI::IPointerClickReceiver>(o) && GameWalk::TakesInput(o))
        {
            what = "a hint playing on " + place;
            found = true;
        }
        else if (std::string action; IsWaitingAction(o, action))
        {
            what = "\"" + action + "\" at " + place;
            found = true;
        }
    });
    return found;
}

// Lines of a list in the window that were not shown before (a channel's messages): words inside a
// scrolled list that no control holds, at a new place or with new words.
bool ShowsNewLines(const Ref<Game::UIWindow>& window, const WindowTexts& before)
{
    using namespace ZorvoEngine::UI;
    bool found = false;
    EachShownPart(window, [&](const std::string& place, const Ref<GameObject>& o) {
        if (found)
            return;
        Ref<Text> text = o->GetComponent<Text>();
        if (!Alive(text.Get()) || !WatchedEnabled(text.Get()) || text->get_text().Get() == nullptr || text->get_text()->get_Length() == 0)
            return;
        if (auto was = before.find(place); was != before.end() && was->second == text->get_text()->ToUtf8())
            return;
        bool inList = false, inControl = false;
        for (Ref<ZorvoEngine::Transform> t = o->get_transform(); Alive(t.Get()) && t.Get() != window->CachedTransform().Get(); t = t->get_parent())
        {
            const Ref<GameObject> up = t->get_gameObject();
            inList = inList || Alive(up->GetComponent<ScrollRect>().Get());
            inControl = inControl || HasReceiver<IPointerClickReceiver>(up);
        }
        found = inList && !inControl;
    });
    return found;
}

// `>`, `<` or a tab: a tap that shows another role or page of the same window.
bool IsStepOrTab(const Ref<GameObject>& control)
{
    std::string label;
    GameWalk::TextOf(control, label);
    if (label == "<" || label == ">")
        return true;
    static const std::regex names(R"((Next|Prev|Previous|Left|Right)([A-Z0-9_]|$)|(^|[a-z0-9_])Tab([A-Z0-9_]|$))");
    return std::regex_search(WatchedName(control), names);
}

std::vector<RoleNumbers> PlayerRoles()
{
    std::vector<RoleNumbers> roles;
    Game::PlayerData* player = Game::PlayerData::Instance();
    for (int32_t i = 0; player != nullptr && i < player->GetRoleCount(); ++i)
    {
        const Game::RoleRecord record = player->GetRole(i);
        if (record.roleId == 0)
            continue;
        Ref<System::String> name = Game::GameUtil::GetRoleName(record.roleId);
        roles.push_back(RoleNumbers{name.Get() != nullptr ? name->ToUtf8() : std::string(), record.level, record.exp});
    }
    return roles;
}

// The tips of the notices window: what the game says in answer to a tap. Its marquee, banner and
// side panel carry what the server sends on its own clock (a lord's arrival, an event), which may
// cross the screen just after any tap and answers none.
std::string NoticesShown()
{
    if (!Game::UIManager::IsShown(kWatchNotices))
        return {};
    const std::string tips = std::to_string(kWatchNotices) + "/Tips/";
    std::string all;
    for (const auto& [place, text] : ShownTextsOf(Game::UIManager::GetWindowAs<Game::UIWindow>(kWatchNotices)))
        if (place.compare(0, tips.size(), tips) == 0)
            all += text + "\n";
    return all;
}

std::string WatchedControlName(const Ref<GameObject>& control)
{
    Ref<Game::UIWindow> window = WindowAbove(control);
    return (Alive(window.Get()) ? std::to_string(window->GetWindowId()) + "/" : std::string()) + WatchedName(control);
}
} // namespace

void StateWatch::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    GameWalk::AddDownObserver([this](const GameWalk::DownRecord&) { OnDown(); });
}

BadgeCheck::After StateWatch::BadgeAfter()
{
    BadgeCheck::After after;
    for (const auto& [id, seen] : m_Shown)
        if (!m_DownWindows.count(id) && id != m_DownWindow)
        {
            after.opened.insert(id);
            if (!after.waiting)
                after.waiting = ShowsSomethingWaiting(Game::UIManager::GetWindowAs<Game::UIWindow>(id), after.what);
        }
    if (after.opened.empty() && Game::UIManager::IsShown(m_DownWindow))
    {
        Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(m_DownWindow);
        const std::set<std::string> parts = ShownPartsOf(window);
        after.revealed = std::any_of(parts.begin(), parts.end(), [&](const std::string& p) { return !m_DownParts.count(p); });
        // A tab's page is all it shows: its rows, in cells the page before it showed too, are its own.
        if (after.revealed)
            after.waiting = ShowsSomethingWaiting(window, after.what, m_StepOrTab ? nullptr : &m_DownParts);
        after.read = after.revealed && !after.waiting && Alive(m_DownControl.Get()) && !WearsBadgeMark(m_DownControl) &&
                     ShowsNewLines(window, m_DownTexts);
    }
    // A notice that comes after a tap made before the screen had answered the tap before it may be
    // that one's answer (at a slow frame rate an earlier tap's notice comes up after the next tap):
    // only a tap the screen had time to answer before is judged by a notice.
    const std::string notices = NoticesShown();
    after.notice = !notices.empty() && notices != m_DownNotices && m_FramesSinceDownBefore >= kAnswerFrames;
    return after;
}

void StateWatch::OnDown()
{
    const GameWalk::DownRecord& down = GameWalk::LastDown();
    // What the badged tap before this one led to is all the person saw of it.
    if (m_Badge.Open() && m_Pending.why.empty())
        if (std::string why = m_Badge.Look(BadgeAfter(), down.time, true); !why.empty())
            m_Pending = {"a badge with nothing behind it", why};
    m_DownControl = down.control;
    m_DownAt = down.time;
    m_FramesSinceDownBefore = m_Frames - m_DownFrame;
    m_DownFrame = m_Frames;
    ++m_Downs;
    m_DownName = Alive(down.control.Get()) ? WatchedControlName(down.control) : std::string();
    Ref<Game::UIWindow> window = Alive(down.control.Get()) ? WindowAbove(down.control) : nullptr;
    m_DownWindow = Alive(window.Get()) ? window->GetWindowId() : 0;
    m_DownTexts = ShownTextsOf(window);
    m_DownParts = ShownPartsOf(window);
    m_DownWindows.clear();
    for (const auto& [id, seen] : m_Shown)
        m_DownWindows.insert(id);
    m_DownNotices = NoticesShown();
    m_StepOrTab = Alive(down.control.Get()) && IsStepOrTab(down.control);
    m_RoleLooked = !m_StepOrTab;
    if (Alive(down.control.Get()) && WearsBadgeMark(down.control))
        m_Badge.Tapped(m_DownName, down.time);
}

void StateWatch::NoteWindows(double now)
{
    if (now >= m_NextRegistry || (Game::Ui::UIManager::HasInstance() && Game::Ui::UIManager::Instance()->RegisteredCount() != m_RegisteredCount))
    {
        m_NextRegistry = now + 2.0;
        m_RegisteredCount = Game::Ui::UIManager::HasInstance() ? Game::Ui::UIManager::Instance()->RegisteredCount() : -1;
        m_Registered.clear();
        for (int32_t id = 1; id <= kWatchLastWindow; ++id)
            if (OpenedByControl(id) && Alive(Game::UIManager::GetWindowAs<Game::UIWindow>(id).Get()))
                m_Registered.push_back(id);
    }
    std::set<int32_t> shown;
    for (int32_t id : m_Registered)
    {
        if (!Game::UIManager::IsShown(id))
            continue;
        Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(id);
        if (!Alive(window.Get()) || !window->CachedGameObject()->get_activeInHierarchy())
            continue;
        shown.insert(id);
        if (m_Shown.count(id))
            continue;
        Seen seen;
        seen.appearedAt = now;
        seen.appearedGeneration = Game::StateChanges::Generation();
        // The tap a moment before it came opened it.
        if (now - m_DownAt < 3.0 && Alive(m_DownControl.Get()))
        {
            seen.opener = m_DownControl;
            seen.openerName = m_DownName;
        }
        m_Shown[id] = seen;
        if (id == m_CheckWindow)
        {
            ++m_CheckReopened;
            m_CheckClosed = false;
        }
    }
    for (auto it = m_Shown.begin(); it != m_Shown.end();)
    {
        if (shown.count(it->first))
        {
            ++it;
            continue;
        }
        if (it->second.looked)
            m_Stale.Closed(it->first, Game::StateChanges::Generation());
        if (it->first == m_CheckWindow)
            m_CheckClosed = true;
        it = m_Shown.erase(it);
    }
}

StateWatch::Fault StateWatch::Look(double now, const std::set<std::string>& restless)
{
    const uint64_t generation = Game::StateChanges::Generation();
    const std::vector<RoleNumbers> roles = PlayerRoles();
    for (auto& [id, seen] : m_Shown)
    {
        Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(id);
        // A window still growing in is looked at once it stands.
        if (!Alive(window.Get()) || window->CachedTransform()->get_localScale().x < 0.999f)
            continue;
        WindowTexts texts = ShownTextsOf(window);
        // What it shows: the player's role it names, or the item of the tip.
        if (const RoleNumbers* role = RoleShown(texts, roles); role != nullptr)
            texts[kShownSubject] = role->name;
        else if (id == kWatchTip && Game::Win84Ctrl::Instance()->GetItem())
            texts[kShownSubject] = std::to_string(Game::Win84Ctrl::Instance()->GetItem()->GetItemId());
        if (!seen.looked)
        {
            seen.looked = true;
            if (std::string why = m_Stale.Opened(id, seen.openerName, texts, generation, seen.appearedGeneration, restless); !why.empty())
                return {"a stale window", why};
        }
        else
            m_Stale.Looked(id, texts, generation);
    }
    if (!m_RoleLooked && now - m_DownAt >= kWatchRest)
    {
        m_RoleLooked = true;
        if (Game::UIManager::IsShown(m_DownWindow))
        {
            const WindowTexts after = ShownTextsOf(Game::UIManager::GetWindowAs<Game::UIWindow>(m_DownWindow));
            if (std::string why = RoleNumbersFault(m_DownWindow, m_DownName, m_DownTexts, after, roles); !why.empty())
                return {"the numbers of the role shown", why};
        }
    }
    if (m_Badge.Open())
        if (std::string why = m_Badge.Look(BadgeAfter(), now); !why.empty())
            return {"a badge with nothing behind it", why};
    if (m_Shown.count(kWatchTip) && m_Shown[kWatchTip].looked)
    {
        const std::optional<Game::ItemInfo>& item = Game::Win84Ctrl::Instance()->GetItem();
        if (item && item->GetItemId() != 0)
        {
            const std::string countText = item->GetCountText().Get() != nullptr ? item->GetCountText()->ToUtf8() : std::string();
            const std::string key = std::to_string(item->GetItemId()) + "=" + countText;
            const int32_t kind = item->GetKind();
            if (key != m_TipJudged && !(kind >= kWatchEquipFirst && kind <= kWatchEquipLast))
            {
                m_TipJudged = key;
                const WindowTexts texts = ShownTextsOf(Game::UIManager::GetWindowAs<Game::UIWindow>(kWatchTip));
                const bool shown = std::any_of(texts.begin(), texts.end(), [&](const auto& part) { return part.second == countText; });
                const int32_t bag = Game::GameUtil::CountItem(item->GetItemId());
                Ref<System::String> expected =
                    Game::GameText::GetTextWith(kWatchStackCountText, Game::GameUtil::FormatTenThousands(static_cast<uint32_t>(std::max(bag, 0)), true));
                const std::string name = item->GetName().Get() != nullptr ? item->GetName()->ToUtf8() : std::to_string(item->GetItemId());
                if (shown)
                    if (std::string why = ItemCountFault(name, kind, bag, countText, expected.Get() != nullptr ? expected->ToUtf8() : std::string());
                        !why.empty())
                        return {"an item read as its kind", why};
            }
        }
    }
    else
        m_TipJudged.clear();
    return {};
}

StateWatch::Fault StateWatch::Frame(double now, bool settled, const std::set<std::string>& restless)
{
    Start();
    ++m_Frames;
    if (!Game::Ui::UIManager::HasInstance())
        return {};
    if (m_Pending.Failed())
        return std::exchange(m_Pending, Fault{});
    NoteWindows(now);
    // Read once the screen rests: after the last finger and the last state change.
    if (const uint64_t generation = Game::StateChanges::Generation(); generation != m_Generation)
    {
        m_Generation = generation;
        m_ChangedAt = now;
    }
    if (!settled || now - m_DownAt < kWatchRest || now - m_ChangedAt < kWatchRest || now - m_LastLook < kWatchLookEvery)
        return {};
    m_LastLook = now;
    return Look(now, restless);
}

StateWatch::Ask StateWatch::Next(double now)
{
    Ask ask;
    if (m_CheckWindow == 0)
    {
        // The front window the state changed under, opened by a control the person can tap again.
        int32_t front = 0, frontLayer = -1, frontSibling = -1;
        for (const auto& [id, seen] : m_Shown)
        {
            Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(id);
            if (!Alive(window.Get()))
                continue;
            const int32_t layer = window->GetLayerIndex(), sibling = window->CachedTransform()->GetSiblingIndex();
            if (layer > frontLayer || (layer == frontLayer && sibling > frontSibling))
            {
                front = id;
                frontLayer = layer;
                frontSibling = sibling;
            }
        }
        std::string opener;
        const auto seen = m_Shown.find(front);
        if (front == 0 || seen == m_Shown.end() || !seen->second.looked || !Alive(seen->second.opener.Get()) || !m_Stale.Due(front, opener))
            return ask;
        if (auto at = m_CheckedAt.find(front); at != m_CheckedAt.end() && now - at->second < kCheckAgainAfter)
            return ask;
        m_CheckWindow = front;
        m_CheckOpener = seen->second.opener;
        m_CheckReopened = 0;
        m_CheckClosed = false;
        m_CheckSince = now;
    }
    if (now - m_CheckSince > 60.0)
    {
        Abandon();
        return ask;
    }
    ask.window = m_CheckWindow;
    const auto seen = m_Shown.find(m_CheckWindow);
    if (seen != m_Shown.end())
    {
        // Opened again twice, or once with nothing in it that differs: the check is over.
        if (m_CheckReopened >= 2 || (m_CheckReopened == 1 && seen->second.looked && !m_Stale.Checking(m_CheckWindow)))
        {
            m_CheckedAt[m_CheckWindow] = now;
            m_CheckWindow = 0;
            m_CheckOpener = nullptr;
            return Ask{};
        }
        if (!seen->second.looked)
            return Ask{};
        ask.kind = Ask::WayBack;
        return ask;
    }
    if (!Alive(m_CheckOpener.Get()) || !m_CheckOpener->get_activeInHierarchy())
    {
        Abandon();
        return Ask{};
    }
    ask.kind = Ask::Control;
    ask.control = m_CheckOpener;
    return ask;
}

void StateWatch::Abandon()
{
    if (m_CheckWindow != 0)
        m_CheckedAt[m_CheckWindow] = m_CheckSince;
    m_CheckWindow = 0;
    m_CheckOpener = nullptr;
}

void StateWatch::Reset()
{
    m_Pending = {};
    m_Stale.Reset();
    m_Badge.Reset();
    Abandon();
    for (auto& [id, seen] : m_Shown)
        seen.looked = true;
}
} // namespace GameExplore
