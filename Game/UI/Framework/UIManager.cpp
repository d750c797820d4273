#include "Game/UI/Framework/UIManager.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Log/GameLog.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Web/WebBindings.h"

#include <algorithm>

namespace Game::Ui
{
using System::Ref;
using ZorvoEngine::GameObject;

ZORVO_DEFINE_CLASS_IN(UIManager, "Assembly-CSharp.dll", "", "UIManager")
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD_SIG(Start, void());
    ZORVO_METHOD(Setup);
    ZORVO_METHOD(OnDestroy);
    ZORVO_METHOD(LateUpdate);
    ZORVO_METHOD(GetWindow);
    ZORVO_METHOD(IsWindowShown);
    ZORVO_METHOD(Open);
    ZORVO_METHOD(Close);
    ZORVO_METHOD(Navigate);
    ZORVO_METHOD(GoBack);
    ZORVO_METHOD(BackTo);
}

namespace
{
// The window layer table: window id and layer index, in the order it is registered.
// The message box (1) lies on the top layer of windows, in front of every window and model below.
constexpr std::pair<int32_t, int32_t> kWindowLayerTable[] = {
    {1, 9},  {5, 6},  {6, 4},  {8, 10}, {9, 6},  {10, 5}, {17, 6},  {29, 4},  {39, 7},  {49, 0},  {50, 4},  {52, 1},  {56, 7},  {62, 8},
    {65, 4}, {71, 4}, {72, 6}, {84, 6}, {86, 5}, {89, 5},  {92, 3},  {93, 3},  {108, 4}, {139, 5}, {116, 3}, {117, 8}, {999, 9},
};

// How the windows stand among the others (UIDrawOrder.h); every other window is an ordinary one,
// and the loading window covers while it says so.
using DrawOrder::Standing;
constexpr std::pair<int32_t, Standing> kStandingTable[] = {
    {2, Standing::Home},     {101, Standing::Home},   {102, Standing::Home},   {5, Standing::Notice},  {8, Standing::Beside},
    {9, Standing::Beside},   {49, Standing::Beside},  {51, Standing::Beside},  {103, Standing::Beside}, {62, Standing::Beside},
    {65, Standing::Beside},  {139, Standing::Beside}, {56, Standing::Guide},   {3, Standing::Blocker},  {1, Standing::Box},
    {999, Standing::Box},
};

WindowArgs EmptyArgs() { return System::Array<int32_t>::New(0); }

bool IsError(const System::ManagedException& e, System::ClassInfo* klass)
{
    return e.Get().Get() && e.Get()->GetClass() == klass;
}
} // namespace

template<class F>
void UIManager::Guarded(F&& body)
{
    try
    {
        body();
    }
    catch (const System::ManagedException& e)
    {
        if (IsError(e, System::FormatException::StaticClass()))
            GAME_LOG2(System::String::Concat(System::String::New("UIManager: bad number in a window: "), e.Get()->get_Message()));
        else if (IsError(e, System::OverflowException::StaticClass()))
            GAME_LOG2(System::String::Concat(System::String::New("UIManager: number out of range in a window: "), e.Get()->get_Message()));
        else
            throw;
    }
}

// ---- Set-up ---------------------------------------------------------------------------------------

void UIManager::EnsureCollections()
{
    if (!m_Windows.Get())
        m_Windows = System::New<System::Dictionary<int32_t, Ref<UIWindow>>>();
    if (!m_WindowLayers.Get())
        m_WindowLayers = System::New<System::Dictionary<int32_t, int32_t>>();
}

void UIManager::Awake()
{
    EnsureCollections();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(CachedGameObject().Get()));
    InstallStartupWork();
}

void UIManager::Start() { Setup(); }

void UIManager::InstallStartupWork()
{
    // The start-up sequence runs the window preparation through these.
    StartupUi::PreloadWindows = [] { return Instance()->PreloadWindows(); };
    StartupUi::LoadDialogs = [] { return Instance()->LoadPackagedDialogs(); };
    StartupUi::LoadStartupWindows = [] { return Instance()->LoadStartupWindows(); };
}

void UIManager::Setup()
{
    if (m_SetUp)
        return;
    m_SetUp = true;
    EnsureCollections();
    CreateEventSystem();
    CreateLayerRoots();
    Connect();
}

void UIManager::Connect()
{
    m_SetUp = true; // a manager connected without its scene objects (tests) stays so
    EnsureCollections();
    m_LastEvent = WindowEvent{};
    EventHub::Instance()->AddNavigationRequestListener(this);
    InstallStartupWork();
    if (Ref<UISpriteLoader> loader = System::As<UISpriteLoader>(m_SpriteLoader); loader.Get())
        StartupUi::LoadSprites = [loader] { return loader->LoadAll(); };
    GameEntry::SetUiReferenceWidthSource([] { return kReferenceWidth; });
    // The entry may have recorded the screen before the manager was set up: the UI scale follows
    // the reference width from here on.
    GameEntry::RecordScreenValues();
    SetSpriteSource(SpriteSource());
    SetGameUi(GameUi());
    // Head displays park under the layer roots (none for an index without a root).
    HeadDisplay::Layers() = [](int32_t index) -> Ref<ZorvoEngine::Transform> {
        Ref<UIManager> ui = Instance();
        if (index < 0 || index >= static_cast<int32_t>(ui->m_LayerRoots.size()) || !ui->m_LayerRoots[static_cast<size_t>(index)])
            return nullptr;
        return ui->m_LayerRoots[static_cast<size_t>(index)]->get_transform();
    };
    // A window's 3D model stays inside the part of the window that holds it.
    GameObjectPool::Placed() = [](const Ref<GameObject>& holder) { DrawOrder::FitModelInItsFrame(holder); };
}

void UIManager::OnDestroy()
{
    if (EventHub::HasInstance())
        EventHub::Instance()->RemoveNavigationRequestListener(this);
    StartupUi::PreloadWindows = nullptr;
    StartupUi::LoadDialogs = nullptr;
    StartupUi::LoadStartupWindows = nullptr;
    StartupUi::LoadSprites = nullptr;
    GameEntry::SetUiReferenceWidthSource(nullptr);
    HeadDisplay::Layers() = nullptr;
    GameObjectPool::Placed() = nullptr;
    if (GetSpriteSource() == SpriteSource())
        SetSpriteSource(nullptr);
    if (GetGameUi() == GameUi())
        SetGameUi(nullptr);
}

void UIManager::LateUpdate()
{
    RedrawStaleWindows();
    s_Left = HistoryEntry{};
    ArrangeWindows();
    for (const Ref<GameObject>& root : m_LayerRoots)
        if (root)
            DrawOrder::KeepLayerOrder(root->get_transform());
    KeepScenePartsBehind();
    // A window's model its window showed again itself is kept inside its frame as one the pool shows.
    GameObjectPool::HandOnComingToShow();
    DrawOrder::KeepCameraLast(m_UiCamera);
}

void UIManager::KeepScenePartsBehind()
{
    // The lowest layer a window that hides the scene is drawn on: the scene's parts there and below
    // are behind it (those of its own layer are drawn before its windows).
    int32_t covered = -1;
    const float area = kReferenceWidth * kReferenceHeight;
    const std::vector<DrawOrder::Placed> placed = DrawingOrder();
    // No figure's name or speech stands over a window (the notices alone stand over the scene's parts).
    int32_t lowest = -1;
    for (const DrawOrder::Placed& p : placed)
        if (StandingOf(p.id) != Standing::Notice && p.layer >= 0 && (lowest < 0 || p.layer < lowest))
            lowest = p.layer;
    DrawOrder::KeepScenePartsUnder(m_LayerRoots, lowest);
    for (const DrawOrder::Placed& p : placed)
    {
        const Standing standing = StandingOf(p.id);
        if (standing != Standing::Window && standing != Standing::Cover)
            continue;
        if (covered >= 0 && p.layer >= covered)
            continue;
        if (Ref<UIWindow> window = GetWindow(p.id); window && DrawOrder::HidesScene(window->CachedGameObject(), area))
            covered = p.layer;
    }
    for (size_t layer = 0; layer < m_LayerRoots.size(); ++layer)
        if (const Ref<GameObject>& root = m_LayerRoots[layer])
            DrawOrder::ShowSceneParts(root->get_transform(), covered < 0 || int32_t(layer) > covered);
}

void UIManager::ResetStaticsForTests()
{
    s_History.clear();
    s_OpenedOver.clear();
    s_CameFrom.clear();
    s_Outcomes.clear();
    s_KeepUnder.clear();
    s_Left = HistoryEntry{};
    s_LoadedCount = 0;
}

// ---- The drawing order ------------------------------------------------------------------------------

DrawOrder::Standing UIManager::StandingOf(int32_t id)
{
    for (const auto& [window, standing] : kStandingTable)
        if (window == id)
            return standing;
    if (id == kWindowLoading)
        if (Ref<UIWindow> loading = GetWindow(id); loading && loading->CoversLaterWindows())
            return Standing::Cover;
    return Standing::Window;
}

namespace
{
struct ShownOnLayer
{
    Ref<UIWindow> window;
    DrawOrder::ShownWindow shown;
};
} // namespace

std::vector<DrawOrder::ShownControl> UIManager::ControlsTakingTaps(int32_t except)
{
    std::vector<DrawOrder::ShownControl> controls;
    // The waiting window holds the taps only while a reply is on its way, and draws nothing over the
    // window beneath: that window's buttons are what the person sees and taps next.
    std::vector<DrawOrder::ShownWindow> shown = ShownWindows();
    std::erase_if(shown, [](const DrawOrder::ShownWindow& w) { return w.standing == Standing::Blocker; });
    for (const DrawOrder::Placed& placed : DrawOrder::Arrange(std::move(shown)))
        if (placed.id != except && placed.takesTaps && StandingOf(placed.id) != Standing::Guide)
            if (Ref<UIWindow> window = GetWindow(placed.id); window.Get())
                for (DrawOrder::ShownControl& shown : DrawOrder::ControlsOnScreen(window->CachedGameObject()))
                {
                    shown.window = placed.id;
                    controls.push_back(std::move(shown));
                }
    return controls;
}

std::vector<DrawOrder::Placed> UIManager::DrawingOrder() { return DrawOrder::Arrange(ShownWindows()); }

std::vector<DrawOrder::ShownWindow> UIManager::ShownWindows()
{
    std::vector<DrawOrder::ShownWindow> windows;
    if (m_LayerRoots.empty() || !m_Windows.Get())
        return windows;
    // The shown windows on the layer roots, in the order they are drawn now: a window shown without
    // the manager keeps its place among those opened around it.
    std::vector<ShownOnLayer> shown;
    for (size_t layer = 0; layer < m_LayerRoots.size(); ++layer)
    {
        const Ref<GameObject>& root = m_LayerRoots[layer];
        if (!root)
            continue;
        Ref<ZorvoEngine::Transform> parent = root->get_transform();
        const int32_t count = parent->get_childCount();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<ZorvoEngine::Transform> child = parent->GetChild(i);
            Ref<UIWindow> window = child ? child->GetComponent<UIWindow>() : nullptr;
            if (!window || IsDead(window.Get()) || !window->IsShown() || !child->get_gameObject()->get_activeSelf())
                continue;
            const int32_t id = window->GetWindowId();
            // A copy the registry does not hold (a dialog's packaged copy given way) is no window of it.
            if (GetWindow(id).Get() != window.Get())
                continue;
            DrawOrder::ShownWindow s;
            s.id = id;
            s.layer = window->GetLayerIndex();
            s.opened = id >= 0 && size_t(id) < m_OpenedAt.size() ? m_OpenedAt[size_t(id)] : 0;
            s.standing = StandingOf(id);
            shown.push_back(ShownOnLayer{window, s});
        }
    }
    uint64_t last = 0;
    for (ShownOnLayer& s : shown)
    {
        if (s.shown.opened == 0)
            s.shown.opened = last;
        last = std::max(last, s.shown.opened);
    }
    windows.reserve(shown.size());
    for (const ShownOnLayer& s : shown)
        windows.push_back(s.shown);
    return windows;
}

int32_t UIManager::DrawnLayerOf(const Ref<UIWindow>& window)
{
    if (!window || IsDead(window.Get()))
        return -1;
    Ref<ZorvoEngine::Transform> parent = window->CachedTransform()->get_parent();
    if (!parent)
        return -1;
    for (size_t layer = 0; layer < m_LayerRoots.size(); ++layer)
        if (m_LayerRoots[layer] && m_LayerRoots[layer]->get_transform().Get() == parent.Get())
            return int32_t(layer);
    if (m_Overlay && m_Overlay->get_transform().Get() == parent.Get())
        return kOverlayLayer;
    return -1;
}

bool UIManager::LoadingCovers() { return IsWindowShown(kWindowLoading) && StandingOf(kWindowLoading) == Standing::Cover; }

void UIManager::ArrangeWindows()
{
    const std::vector<DrawOrder::Placed> placed = DrawingOrder();
    if (placed.empty())
        return;
    std::vector<std::vector<Ref<ZorvoEngine::Transform>>> byLayer(m_LayerRoots.size());
    for (const DrawOrder::Placed& p : placed)
    {
        Ref<UIWindow> window = GetWindow(p.id);
        if (!window || p.layer < 0 || size_t(p.layer) >= m_LayerRoots.size() || !m_LayerRoots[size_t(p.layer)])
            continue;
        Ref<ZorvoEngine::Transform> transform = window->CachedTransform();
        Ref<ZorvoEngine::Transform> root = m_LayerRoots[size_t(p.layer)]->get_transform();
        if (transform->get_parent().Get() != root.Get())
            transform->SetParent(root, false);
        byLayer[size_t(p.layer)].push_back(transform);
        DrawOrder::SetTakesTaps(window->CachedGameObject(), p.takesTaps);
    }
    // Each layer's shown windows in the order placed (the hidden ones and the other children stay
    // where they are; KeepLayerOrder puts the other children first).
    for (size_t layer = 0; layer < byLayer.size(); ++layer)
    {
        const std::vector<Ref<ZorvoEngine::Transform>>& order = byLayer[layer];
        bool inOrder = true;
        for (size_t i = 1; i < order.size() && inOrder; ++i)
            inOrder = order[i - 1]->GetSiblingIndex() < order[i]->GetSiblingIndex();
        if (inOrder)
            continue;
        for (const Ref<ZorvoEngine::Transform>& t : order)
            t->SetAsLastSibling();
    }
}

// ---- Where a window comes from ----------------------------------------------------------------------

WindowArgs UIManager::ArgsOf(int32_t id) const
{
    for (const auto& [window, args] : m_OpenArgs)
        if (window == id)
            return args;
    return nullptr;
}

int32_t UIManager::OpenerFor(int32_t id)
{
    // A window that went its own way back in this frame and opens another is where that one comes
    // from (a bag that puts itself away before its item's link opens the enhancement).
    // An outcome that took another window's place (a battle's result) is no place to come back to:
    // what the history brought back in its stead is.
    if (s_Left.windowId > 0 && s_Left.windowId != id && !IsWindowShown(s_Left.windowId) && !s_Left.replaced)
        return s_Left.windowId;
    // Else the window in front that takes the taps: the one a tap on it opened this one from.
    const std::vector<DrawOrder::Placed> placed = DrawingOrder();
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
    {
        if (it->id == id)
            continue;
        const Standing standing = StandingOf(it->id);
        if (standing == Standing::Window || standing == Standing::Home)
            return it->id;
        // The waiting window stands over the window that asked: what its reply opens comes from
        // there, as it would had the reply come before the waiting window showed.
        if (standing == Standing::Box || standing == Standing::Cover)
            return 0;
    }
    return 0;
}

void UIManager::NoteCameFrom(int32_t id, int32_t from)
{
    std::erase_if(s_CameFrom, [id](const CameFrom& c) { return c.windowId == id; });
    if (from <= 0 || from == id)
        return;
    s_CameFrom.push_back(CameFrom{id, from, ArgsOf(from)});
}

int32_t UIManager::CameFromId(int32_t id)
{
    for (const CameFrom& c : s_CameFrom)
        if (c.windowId == id)
            return c.fromId;
    return 0;
}

// ---- Registry ---------------------------------------------------------------------------------------

Ref<UIWindow> UIManager::GetWindow(int32_t id)
{
    EnsureCollections();
    Ref<UIWindow> window;
    return m_Windows->TryGetValue(id, window) ? window : nullptr;
}

bool UIManager::IsWindowShown(int32_t id)
{
    Ref<UIWindow> window = GetWindow(id);
    return window.Get() && window->IsShown();
}

void UIManager::RegisterWindow(const Ref<UIWindow>& window)
{
    EnsureCollections();
    m_Windows->Add(window->GetWindowId(), window);
}

int32_t UIManager::RegisteredCount() const { return m_Windows.Get() ? m_Windows->get_Count() : 0; }

// ---- Opening and closing --------------------------------------------------------------------------

void UIManager::Record(int32_t id, WindowAction action)
{

    m_LastEvent = WindowEvent{id, action, nullptr};
    EventHub::Instance()->DispatchWindowEvent(m_LastEvent);
}

void UIManager::Open(int32_t id, const WindowArgs& args)
{
    Ref<UIWindow> window = GetWindow(id);
    if (!window.Get())
    {
        if (FromOutside() && StandingOf(id) == Standing::Window)
            NoteCameFrom(id, OpenerFor(id));
        CoroutineMgr::Start(LoadAndOpen(id, args));
        return;
    }
    // Opened by the game over what is in front (not shown again by the manager's own way back): it
    // comes from there.
    if (FromOutside() && !window->IsShown() && StandingOf(id) == Standing::Window)
        NoteCameFrom(id, OpenerFor(id));
    if (id >= 0)
    {
        if (m_OpenedAt.size() <= size_t(id))
            m_OpenedAt.resize(size_t(id) + 1, 0);
        m_OpenedAt[size_t(id)] = ++m_OpenCount;
    }
    std::erase_if(m_OpenArgs, [id](const std::pair<int32_t, WindowArgs>& a) { return a.first == id; });
    m_OpenArgs.emplace_back(id, args);
    // A window shown again comes in front of the windows of its layer, as a new one does, unless the
    // one in front covers what opens after it.
    if (Ref<ZorvoEngine::Transform> transform = window->CachedTransform())
    {
        Ref<ZorvoEngine::Transform> parent = transform->get_parent();
        const int32_t count = parent ? parent->get_childCount() : 0;
        Ref<ZorvoEngine::Transform> front = count > 0 ? parent->GetChild(count - 1) : nullptr;
        transform->SetAsLastSibling();
        if (front && front.Get() != transform.Get())
            if (Ref<UIWindow> cover = front->GetComponent<UIWindow>(); cover && cover->IsShown() && cover->CoversLaterWindows())
                front->SetAsLastSibling();
    }
    NoteOpenedOver(id);
    if (args.Get() && args->GetLength() > 0)
        window->ShowWithParams(args);
    else
        window->Show(true);
    ArrangeWindows();
    Record(id, WindowAction::Opened);
}

void UIManager::NoteOpenedOver(int32_t id)
{
    if (s_History.empty())
        return;
    const int32_t entry = s_History.back().windowId;
    if (id == entry || id == kMainWindow || id == kLoginWindow || id == kChatWindow || id == kWindowWaiting ||
        id == kWindowLoading || std::find(std::begin(kHudWindows), std::end(kHudWindows), id) != std::end(kHudWindows))
        return;
    for (const HistoryEntry& e : s_History)
        if (e.windowId == id)
            return;
    if (LayerOf(id) != LayerOf(entry))
        return;
    // It belongs to the window it opened over last.
    std::erase_if(s_OpenedOver, [id](const std::pair<int32_t, int32_t>& over) { return over.second == id; });
    s_OpenedOver.emplace_back(entry, id);
}

void UIManager::CloseOpenedOver(int32_t entryId)
{
    std::vector<int32_t> closing;
    for (auto it = s_OpenedOver.begin(); it != s_OpenedOver.end();)
        if (it->first == entryId)
        {
            closing.push_back(it->second);
            it = s_OpenedOver.erase(it);
        }
        else
            ++it;
    // The last opened first, as a person would close them.
    for (auto it = closing.rbegin(); it != closing.rend(); ++it)
        if (IsWindowShown(*it))
            Close(*it, true);
}

void UIManager::Close(int32_t id, bool notify)
{
    Ref<UIWindow> window = GetWindow(id);
    if (!window.Get())
        return;
    // A window the game closes (itself, as a rule) is left: what it opens next in this frame comes
    // from it.
    if (FromOutside() && window->IsShown() && StandingOf(id) == Standing::Window)
    {
        s_Left = HistoryEntry{id, ArgsOf(id)};
        s_LeftWasEntry = false;
    }
    {
        // A window that takes with it what it opened (its hide hook dismisses them) is going: their
        // way back must not bring it again behind what opens in its place.
        m_Closing.push_back(id);
        struct Closed
        {
            std::vector<int32_t>& closing;
            ~Closed() { closing.pop_back(); }
        } closed{m_Closing};
        window->Show(false);
    }
    ArrangeWindows();
    if (notify)
        Record(id, WindowAction::Closed);
}

void UIManager::OpenHudWindows(bool withChat)
{
    for (int32_t id : kHudWindows)
        Open(id, EmptyArgs());
    if (withChat)
        Open(kChatWindow, EmptyArgs());
}

void UIManager::CloseHudWindows(bool withChat)
{
    for (int32_t id : kHudWindows)
        Close(id, true);
    if (withChat)
        Close(kChatWindow, true);
}

void UIManager::CloseAll()
{
    BackTo(0);
    s_CameFrom.clear();
    EnsureCollections();
    std::vector<Ref<UIWindow>> all;
    for (auto pair : *m_Windows)
        all.push_back(pair.Value);
    for (const Ref<UIWindow>& window : all)
        if (window && ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(Ref<ZorvoEngine::Behaviour>(window.Get())))
            Close(window->GetWindowId(), true);
    Open(kLoginWindow, EmptyArgs());
}

// ---- Navigation -------------------------------------------------------------------------------------

void UIManager::OpenWithHistory(int32_t id, const WindowArgs& args)
{
    const bool outside = FromOutside();
    // A window that put itself away from the history in this frame to open this one (its link)
    // stays under it: this one's way back brings it back.
    HistoryEntry left = outside && s_LeftWasEntry && s_Left.windowId != id && !s_Left.replaced ? s_Left : HistoryEntry{};
    if (!GetWindow(id).Get())
    {
        // Where it comes from is where the person is now, not where the screen stands once it loaded.
        if (outside && StandingOf(id) == Standing::Window)
            NoteCameFrom(id, OpenerFor(id));
        std::erase_if(s_KeepUnder, [id](const std::pair<int32_t, HistoryEntry>& k) { return k.first == id; });
        if (left.windowId > 0)
            s_KeepUnder.emplace_back(id, left);
        CoroutineMgr::Start(LoadAndOpen(id, args, AfterLoad::OpenWithHistory));
        return;
    }
    for (auto it = s_KeepUnder.begin(); it != s_KeepUnder.end(); ++it)
        if (it->first == id)
        {
            if (left.windowId <= 0)
                left = it->second;
            s_KeepUnder.erase(it);
            break;
        }
    Inside inside(m_Inside);
    Guarded([&] {
        if (outside && StandingOf(id) == Standing::Window)
            NoteCameFrom(id, OpenerFor(id));
        if (!s_History.empty())
        {
            m_LastClosed = s_History.back();
            CloseOpenedOver(m_LastClosed.windowId);
            Close(m_LastClosed.windowId, true);
        }
        // A window opened again while the history holds it comes to the front: it is one place, and
        // its way back leads to the window the person came from, not to a copy of itself nor past it.
        // The windows it was left for now stand beneath it: their way back is the history's, no
        // longer to it.
        if (std::erase_if(s_History, [id](const HistoryEntry& e) { return e.windowId == id; }) > 0)
            std::erase_if(s_CameFrom, [id](const CameFrom& c) {
                return c.fromId == id && std::any_of(s_History.begin(), s_History.end(), [&c](const HistoryEntry& e) { return e.windowId == c.windowId; });
            });
        if (left.windowId > 0 && (s_History.empty() || s_History.back().windowId != left.windowId))
            s_History.push_back(left);
        // A window navigated to is no one's; what was opened over it before, it starts without.
        std::erase_if(s_OpenedOver, [id](const std::pair<int32_t, int32_t>& over) { return over.second == id || over.first == id; });
        s_History.push_back(HistoryEntry{id, args});
        m_Current = s_History.back();
        std::erase(s_Outcomes, id);
        Open(id, args);
    });
    s_Left = HistoryEntry{};
}

void UIManager::ReplaceTop(int32_t id, const WindowArgs& args)
{
    if (!GetWindow(id).Get())
    {
        CoroutineMgr::Start(LoadAndOpen(id, args, AfterLoad::ReplaceTop));
        return;
    }
    const bool outside = FromOutside();
    Inside inside(m_Inside);
    Guarded([&] {
        if (!s_History.empty())
        {
            m_LastClosed = s_History.back();
            s_History.pop_back();
            CloseOpenedOver(m_LastClosed.windowId);
            Close(m_LastClosed.windowId, true);
            // It stands in the place of the window it replaces: it comes from where that one came from.
            if (outside)
                NoteCameFrom(id, CameFromId(m_LastClosed.windowId));
        }
        s_History.push_back(HistoryEntry{id, args, true});
        m_Current = s_History.back();
        if (!IsOutcome(id))
            s_Outcomes.push_back(id);
        Open(id, args);
    });
}

void UIManager::GoBack()
{
    const bool outside = FromOutside();
    // The history's way back taken by the person (a window's Back) is the window's own way back: the
    // window it came from, put away for it, comes back as with Leave.
    const CameFrom from = outside && !m_Unwinding && !s_History.empty() ? TakeCameFrom(s_History.back().windowId) : CameFrom{};
    Inside inside(m_Inside);
    Guarded([&] {
        if (s_History.empty())
        {
            GAME_LOG2(System::String::New("UIManager.GoBack: the history is empty; current window {0}"),
                      m_Current.windowId);
            m_Current = HistoryEntry{};
            return;
        }
        m_LastClosed = s_History.back();
        s_History.pop_back();
        CloseOpenedOver(m_LastClosed.windowId);
        Close(m_LastClosed.windowId, false);
        if (!s_History.empty() && !m_Unwinding)
        {
            m_Current = s_History.back();
            if (std::find(m_Closing.begin(), m_Closing.end(), m_Current.windowId) == m_Closing.end())
                BringBack(m_Current.windowId, m_Current.args);
            TakePlaceOf(m_Current.windowId, m_LastClosed.windowId);
        }
        Record(m_LastClosed.windowId, WindowAction::Closed);
        if (m_Unwinding)
            std::erase_if(s_CameFrom, [id = m_LastClosed.windowId](const CameFrom& c) { return c.windowId == id; });
        else if (outside)
        {
            s_Left = m_LastClosed;
            s_LeftWasEntry = true;
        }
    });
    // What opens after a window brought back so in the frame comes from it, not from the one left.
    if (ReturnTo(from, m_LastClosed.windowId))
        s_Left = HistoryEntry{};
}

CameFrom UIManager::TakeCameFrom(int32_t id)
{
    CameFrom from;
    for (const CameFrom& c : s_CameFrom)
        if (c.windowId == id)
            from = c;
    std::erase_if(s_CameFrom, [id](const CameFrom& c) { return c.windowId == id; });
    return from;
}

bool UIManager::ReturnTo(const CameFrom& from, int32_t id)
{
    // The window it came from put itself away as it opened this one (or was closed with the entry
    // it stood over as this one was navigated to): it comes back, unless the history holds it
    // beneath another window (then the history brings it back in its turn).
    if (from.fromId <= 0 || IsWindowShown(from.fromId) || !GetWindow(from.fromId).Get() ||
        std::find(m_Closing.begin(), m_Closing.end(), from.fromId) != m_Closing.end())
        return false;
    bool deeper = false;
    for (size_t i = 0; i + 1 < s_History.size(); ++i)
        deeper = deeper || s_History[i].windowId == from.fromId;
    const bool top = !s_History.empty() && s_History.back().windowId == from.fromId;
    if (deeper && !top)
        return false;
    Inside inside(m_Inside);
    if (top)
    {
        m_Current = s_History.back();
        BringBack(m_Current.windowId, m_Current.args);
    }
    else
        BringBack(from.fromId, from.fromArgs);
    TakePlaceOf(from.fromId, id);
    return true;
}

void UIManager::Leave(int32_t id)
{
    const CameFrom from = TakeCameFrom(id);
    if (!s_History.empty() && s_History.back().windowId == id)
        GoBack();
    else
        Close(id, true);
    // The way back is an action of its own: what opens after it in the frame does not come from here.
    struct Forget
    {
        ~Forget() { s_Left = HistoryEntry{}; }
    } forget;
    ReturnTo(from, id);
}

void UIManager::BringBack(int32_t id, const WindowArgs& args)
{
    // Not a new opening: the window keeps the tab, page and row it was left on.
    if (Ref<UIWindow> window = GetWindow(id); window.Get())
        window->MarkBroughtBack();
    Open(id, args);
}

void UIManager::TakePlaceOf(int32_t id, int32_t of)
{
    // A window the way back brings again stands where the one it replaces stood: under what was
    // opened over that one meanwhile (a card opened from a list that goes back to the main window).
    if (id < 0 || of < 0 || size_t(of) >= m_OpenedAt.size() || size_t(id) >= m_OpenedAt.size() || m_OpenedAt[size_t(of)] == 0)
        return;
    // The windows beside it that it opened as it showed (the main window's HUD) go there with it.
    const uint64_t shownAt = m_OpenedAt[size_t(id)];
    for (const auto& [window, standing] : kStandingTable)
        if (standing == Standing::Beside && size_t(window) < m_OpenedAt.size() && m_OpenedAt[size_t(window)] > shownAt && IsWindowShown(window))
            m_OpenedAt[size_t(window)] = m_OpenedAt[size_t(of)];
    m_OpenedAt[size_t(id)] = m_OpenedAt[size_t(of)];
    ArrangeWindows();
}

bool UIManager::IsMainWindowCurrent() { return s_History.empty() || s_History.back().windowId == kMainWindow; }

void UIManager::Navigate(int32_t id, const WindowArgs& args)
{
    // The main window is where the history starts: going there goes back to it. Any other window
    // the history holds comes to the front (OpenWithHistory), so that its Back leads where the
    // person came from; going back to it instead would drop the window they came from.
    const bool held = std::any_of(s_History.begin(), s_History.end(), [id](const HistoryEntry& e) { return e.windowId == id; });
    if (id == kMainWindow && held && s_History.back().windowId != id)
        BackTo(id);
    else
        OpenWithHistory(id, args);
}

void UIManager::BackTo(int32_t id)
{
    struct Unwind
    {
        bool& flag;
        explicit Unwind(bool& f) : flag(f) { flag = true; }
        ~Unwind() { flag = false; }
    } unwind(m_Unwinding);
    const std::vector<HistoryEntry> snapshot = HistorySnapshot();
    for (const HistoryEntry& entry : snapshot)
    {
        if (entry.windowId == id)
        {
            if (!s_History.empty())
            {
                m_Current = s_History.back();
                BringBack(m_Current.windowId, m_Current.args);
                TakePlaceOf(m_Current.windowId, m_LastClosed.windowId);
            }
            return;
        }
        GoBack();
    }
}

std::vector<HistoryEntry> UIManager::HistorySnapshot()
{
    return std::vector<HistoryEntry>(s_History.rbegin(), s_History.rend());
}

// ---- Navigation requests ----------------------------------------------------------------------------

void UIManager::OnEvent(const NavigationRequest& request)
{
    const Ref<System::Array<int32_t>>& values = request.values;
    switch (request.kind)
    {
    case 2:
    {
        WindowArgs args = System::Array<int32_t>::New(1);
        (*args)[0] = (*values)[1];
        Navigate((*values)[0], args);
        break;
    }
    case 3:
    {
        if (values->GetLength() < 7)
            System::ThrowArgumentException("Destination array was not long enough.", "destinationArray");
        WindowArgs args = System::Array<int32_t>::New(6);
        for (int32_t i = 0; i < 6; ++i)
            (*args)[i] = (*values)[i + 1];
        Navigate((*values)[0], args);
        break;
    }
    case 4:
    {
        const int32_t feature = (*values)[1];
        if (FeatureAvailability::Test && FeatureAvailability::Test(feature))
        {
            WindowArgs args = System::Array<int32_t>::New(1);
            (*args)[0] = feature;
            Navigate(kFeatureWindow, args);
        }
        else
            GameUtil::ShowMessage(GameText::GetText(21325), kMessageNotice);
        break;
    }
    default: break;
    }
}

// ---- Layers -----------------------------------------------------------------------------------------

void UIManager::SetLayerRoots(std::vector<Ref<GameObject>> roots) { m_LayerRoots = std::move(roots); }

Ref<GameObject> UIManager::GetLayerRoot(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_LayerRoots.size()))
        System::ThrowIndexOutOfRangeException();
    return m_LayerRoots[static_cast<size_t>(index)];
}

void UIManager::SetParentToLayer(const Ref<GameObject>& object, int32_t index)
{
    Ref<GameObject> root = GetLayerRoot(index);
    object->get_transform()->SetParent(root->get_transform(), false);
}

void UIManager::SetWindowLayer(int32_t id, int32_t index)
{
    if (!IsWindowShown(id))
        return;
    Ref<UIWindow> window = GetWindow(id);
    if (window->GetLayerIndex() == index)
        return;
    window->SetLayerIndex(index);
    SetParentToLayer(window->CachedGameObject(), index);
}

// ---- Loading ----------------------------------------------------------------------------------------

Ref<System::String> UIManager::WindowPrefabName(int32_t id) { return System::String::Format(u"Wn{0:D3}", id); }

void UIManager::RegisterWindowLayers()
{
    EnsureCollections();
    for (const auto& [id, layer] : kWindowLayerTable)
        m_WindowLayers->Add(id, layer);
}

int32_t UIManager::LayerOf(int32_t id)
{
    EnsureCollections();
    // A window loaded before the preload (a start that had no manager set up when the preload was
    // due) still takes its layer from the table.
    if (m_WindowLayers->get_Count() == 0)
        RegisterWindowLayers();
    int32_t layer = kDefaultLayer;
    return m_WindowLayers->TryGetValue(id, layer) ? layer : kDefaultLayer;
}

bool UIManager::IsLoading(int32_t id) const
{
    return std::find(m_LoadingIds.begin(), m_LoadingIds.end(), id) != m_LoadingIds.end() || IsPreloading(id);
}

bool UIManager::IsPreloading(int32_t id) const
{
    return std::find(m_PreloadingIds.begin(), m_PreloadingIds.end(), id) != m_PreloadingIds.end();
}

void UIManager::ForgetLoad(int32_t id, bool loading)
{
    if (loading)
        m_LoadingIds.erase(std::remove(m_LoadingIds.begin(), m_LoadingIds.end(), id), m_LoadingIds.end());
    m_NavigatingIds.erase(std::remove(m_NavigatingIds.begin(), m_NavigatingIds.end(), id), m_NavigatingIds.end());
}

namespace
{
// The marks of a load go however the load ends: a routine stopped half-way (every routine stops
// with a dropped connection) would otherwise leave the id loading or awaited, and the window could
// never be opened again.
class LoadMarks
{
public:
    LoadMarks(UIManager* manager, int32_t id, bool loading) : m_Manager(manager), m_Id(id), m_Loading(loading) {}
    LoadMarks(const LoadMarks&) = delete;
    LoadMarks& operator=(const LoadMarks&) = delete;
    ~LoadMarks() { Done(); }
    void Done()
    {
        if (Ref<UIManager> manager = std::move(m_Manager))
            manager->ForgetLoad(m_Id, m_Loading);
    }

private:
    Ref<UIManager> m_Manager;
    int32_t m_Id;
    bool m_Loading;
};
} // namespace

void UIManager::ReportCouldNotLoad(int32_t id)
{
    const std::string message = "UIManager: window " + std::to_string(id) + " could not be loaded from " +
                                WindowPrefabName(id)->ToUtf8();
    LogMessage(message.c_str(), 0, "", 0, kModeWarning, 0);
    // The tap that asked for the window is answered in words, not by a screen that stays as it was.
    GameUtil::ShowMessage(GameText::GetText(kCouldNotOpenText), kMessageNotice);
}

Ref<System::IEnumerator> UIManager::LoadAndOpen(int32_t id, WindowArgs args, AfterLoad then)
{
    const bool navigates = then != AfterLoad::Open;
    auto contains = [](const std::vector<int32_t>& ids, int32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    if (navigates && contains(m_NavigatingIds, id))
        co_return; // a navigation already waits for this window: a second one would stack it twice
    if (IsLoading(id))
    {
        // The preload opens nothing it loads: a request for one of its windows waits for it.
        const bool preloading = IsPreloading(id);
        if (!navigates && !preloading)
            co_return; // the running load opens the window; this request is dropped
        // Another load brings the window: the request is met once that load has ended.
        if (navigates)
            m_NavigatingIds.push_back(id);
        LoadMarks awaiting(this, id, false);
        while (IsLoading(id))
            co_yield nullptr;
        awaiting.Done();
        if (GetWindow(id).Get())
        {
            // Where it came from was noted when it was asked for.
            Inside inside(m_Inside);
            switch (then)
            {
            case AfterLoad::Open: Open(id, args); break;
            case AfterLoad::OpenWithHistory: OpenWithHistory(id, args); break;
            case AfterLoad::ReplaceTop: ReplaceTop(id, args); break;
            }
        }
        else if (preloading)
            ReportCouldNotLoad(id);
        co_return;
    }
    m_LoadingIds.push_back(id);
    if (navigates)
        m_NavigatingIds.push_back(id);
    LoadMarks marks(this, id, true);
    Ref<System::String> prefab = WindowPrefabName(id);
    const int32_t layer = LayerOf(id);
    RequestWaitScope waiting(RequestWaitKind::WindowLoad, id, 0, true);
    CoroutineHandle loader = CoroutineMgr::Start(LoadWindowFromBundle(prefab, layer));
    if (Ref<ZorvoEngine::Coroutine> wait = loader.Coroutine())
        co_yield wait;
    waiting.End();
    marks.Done();
    if (GetWindow(id).Get())
    {
        // Where it came from was noted when it was asked for.
        Inside inside(m_Inside);
        switch (then)
        {
        case AfterLoad::Open: Open(id, args); break;
        case AfterLoad::OpenWithHistory: OpenWithHistory(id, args); break;
        case AfterLoad::ReplaceTop: ReplaceTop(id, args); break;
        }
    }
    else
    {
        // Loading again would fail again: end here, once. A navigation that waited for the window
        // has not moved: the window before stays open.
        ReportCouldNotLoad(id);
    }
}

bool UIManager::HasLiveWindow(int32_t id)
{
    Ref<UIWindow> window = GetWindow(id);
    return window.Get() && !IsDead(window.Get());
}

void UIManager::WhenLoaded(int32_t id, std::function<void()> then)
{
    if (!then)
        return;
    const bool awaited = std::find(m_AwaitedIds.begin(), m_AwaitedIds.end(), id) != m_AwaitedIds.end();
    // Calls still waiting for the window run first, even where its load has registered it already.
    if (!awaited && HasLiveWindow(id))
    {
        then();
        return;
    }
    if (std::find(m_UnloadableIds.begin(), m_UnloadableIds.end(), id) != m_UnloadableIds.end())
    {
        WarningString("UIManager: window " + std::to_string(id) + " could not be loaded before: what was asked of it is not shown");
        return;
    }
    m_WhenLoaded.emplace_back(id, std::move(then));
    if (awaited)
        return; // a load for it runs already: the call waits with the others
    m_AwaitedIds.push_back(id);
    CoroutineMgr::Start(AwaitLoad(id));
}

Ref<System::IEnumerator> UIManager::AwaitLoad(int32_t id)
{
    // However the routine ends, the calls of the window run (when it is there) or go.
    struct Settle
    {
        Ref<UIManager> self;
        int32_t id;
        bool ended = false;
        ~Settle()
        {
            Ref<UIManager> manager = std::move(self);
            if (IsDead(manager.Get()))
                return;
            if (ended)
                manager->RunWhenLoaded(id);
            else
                manager->DropWhenLoaded(id);
        }
    } settle{Ref<UIManager>(this), id};
    // Windows are loaded once the manager is set up (its layer roots there).
    while (!m_SetUp)
        co_yield nullptr;
    settle.ended = true;
    if (HasLiveWindow(id))
        co_return;
    settle.ended = false;
    // A window destroyed under its registration (a scene that took it along) is loaded anew.
    if (GetWindow(id).Get())
        m_Windows->Remove(id);
    if (IsLoading(id))
    {
        while (IsLoading(id))
            co_yield nullptr;
        settle.ended = true;
        co_return;
    }
    const bool packaged = std::find(std::begin(kPackagedDialogs), std::end(kPackagedDialogs), id) != std::end(kPackagedDialogs);
    m_LoadingIds.push_back(id);
    LoadMarks marks(this, id, true);
    const int32_t layer = LayerOf(id);
    // A dialog is there before the bundles are: its packaged copy comes, which the bundle copy
    // takes over from once the start-up has brought the bundles.
    CoroutineHandle loader =
        packaged ? CoroutineMgr::Start(LoadWindowFromResources(System::String::New(kStartupFolder), WindowPrefabName(id), layer))
                 : CoroutineMgr::Start(LoadWindowFromBundle(WindowPrefabName(id), layer));
    if (Ref<ZorvoEngine::Coroutine> wait = loader.Coroutine())
        co_yield wait;
    marks.Done();
    if (Ref<UIWindow> window = GetWindow(id); window && packaged)
    {
        window->SetLayerIndex(layer);
        m_PackagedIds.push_back(id);
    }
    settle.ended = true;
}

void UIManager::DropWhenLoaded(int32_t id)
{
    // The load was stopped half-way (every routine stops with a dropped connection): what waited
    // for it goes, said in the log; the next call for the window loads it again.
    m_AwaitedIds.erase(std::remove(m_AwaitedIds.begin(), m_AwaitedIds.end(), id), m_AwaitedIds.end());
    const auto waiting = std::count_if(m_WhenLoaded.begin(), m_WhenLoaded.end(), [id](const auto& e) { return e.first == id; });
    m_WhenLoaded.erase(std::remove_if(m_WhenLoaded.begin(), m_WhenLoaded.end(), [id](const auto& e) { return e.first == id; }),
                       m_WhenLoaded.end());
    if (waiting > 0)
        WarningString("UIManager: the load of window " + std::to_string(id) + " was stopped: " + std::to_string(waiting) +
                      " call(s) waiting for it are dropped");
}

void UIManager::RunWhenLoaded(int32_t id)
{
    m_AwaitedIds.erase(std::remove(m_AwaitedIds.begin(), m_AwaitedIds.end(), id), m_AwaitedIds.end());
    std::vector<std::function<void()>> calls;
    for (auto it = m_WhenLoaded.begin(); it != m_WhenLoaded.end();)
    {
        if (it->first != id)
        {
            ++it;
            continue;
        }
        calls.push_back(std::move(it->second));
        it = m_WhenLoaded.erase(it);
    }
    if (!HasLiveWindow(id))
    {
        // Marked first: the report's own notice may be what waited for this window.
        m_UnloadableIds.push_back(id);
        ReportCouldNotLoad(id);
        return;
    }
    for (const std::function<void()>& call : calls)
        call();
}

bool UIManager::IsPackagedCopy(int32_t id) const
{
    return std::find(m_PackagedIds.begin(), m_PackagedIds.end(), id) != m_PackagedIds.end();
}

bool UIManager::TakeOverPackagedCopy(int32_t id)
{
    if (!IsPackagedCopy(id))
        return true;
    Ref<UIWindow> packaged = GetWindow(id);
    if (packaged.Get() && packaged->IsShown())
        return false;
    m_Windows->Remove(id);
    m_PackagedIds.erase(std::remove(m_PackagedIds.begin(), m_PackagedIds.end(), id), m_PackagedIds.end());
    if (packaged.Get())
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(packaged->CachedGameObject().Get()));
    return true;
}

Ref<System::IEnumerator> UIManager::LoadPackagedDialogs()
{
    // Windows are loaded once the manager is set up (its layer roots there).
    while (!m_SetUp)
        co_yield nullptr;
    for (int32_t id : kPackagedDialogs)
    {
        if (GetWindow(id).Get() || IsLoading(id))
            continue;
        const int32_t layer = LayerOf(id);
        CoroutineHandle load =
            CoroutineMgr::Start(LoadWindowFromResources(System::String::New(kStartupFolder), WindowPrefabName(id), layer));
        if (Ref<ZorvoEngine::Coroutine> wait = load.Coroutine())
            co_yield wait;
        if (Ref<UIWindow> window = GetWindow(id))
        {
            window->SetLayerIndex(layer);
            m_PackagedIds.push_back(id);
        }
    }
}

Ref<System::IEnumerator> UIManager::PreloadWindows()
{
    while (!m_SetUp)
        co_yield nullptr;
    EnsureCollections();
    if (m_WindowLayers->get_Count() == 0)
        RegisterWindowLayers();
    // The start-up's own failures are told through the dialogs before any bundle is there.
    {
        CoroutineHandle dialogs = CoroutineMgr::Start(LoadPackagedDialogs());
        if (Ref<ZorvoEngine::Coroutine> wait = dialogs.Coroutine())
            co_yield wait;
    }
    s_LoadedCount = 0;
    m_FinishedLoads = 0;
    CoroutineHandle loads = CoroutineMgr::Start(PreloadBundleWindows());
    // Before the start-up's update check (which follows the server's folder list) the bundle
    // loads wait for it: the start-up goes on meanwhile and its window step waits for the rest.
    if (AssetMgr::Current()->WaitsForStartup())
        co_return;
    if (Ref<ZorvoEngine::Coroutine> wait = loads.Coroutine())
        co_yield wait;
}

Ref<System::IEnumerator> UIManager::PreloadBundleWindows()
{
    // Over however the routine ends (stopped half-way included), so that no one waits for it.
    struct Running
    {
        Ref<UIManager> self;
        ~Running()
        {
            self->m_Preloading = false;
            self->m_PreloadingIds.clear();
        }
    } running{Ref<UIManager>(this)};
    m_Preloading = true;
    // Every window of the preload counts as loading from the first frame: a request for one waits
    // for the preload's load rather than loading the window a second time.
    for (const auto& [id, layer] : kPreloadedWindows)
        m_PreloadingIds.push_back(id);
    size_t next = 0;
    for (size_t perFrame : {5u, 5u, 3u})
    {
        for (size_t i = 0; i < perFrame; ++i, ++next)
        {
            const auto& [id, layer] = kPreloadedWindows[next];
            // Counted however the load ends (a window whose set-up fails included).
            Ref<UIManager> self(this);
            const int32_t loading = id;
            CoroutineMgr::Start(LoadWindowFromBundle(WindowPrefabName(id), layer), [self, loading](CoroutineEx&, EndState) {
                ++self->m_FinishedLoads;
                auto& ids = self->m_PreloadingIds;
                if (auto at = std::find(ids.begin(), ids.end(), loading); at != ids.end())
                    ids.erase(at);
            });
        }
        if (next < std::size(kPreloadedWindows))
            co_yield nullptr;
    }
    while (m_FinishedLoads < kPreloadCount)
        co_yield nullptr;
    m_Preloading = false;
}

Ref<System::IEnumerator> UIManager::LoadStartupWindows()
{
    // The preload's windows first (its loads waited for the bundles to be brought up to date).
    while (m_Preloading)
        co_yield nullptr;
    for (int32_t id : kStartupWindows)
    {
        CoroutineHandle load =
            CoroutineMgr::Start(LoadWindowFromResources(System::String::New(kStartupFolder), WindowPrefabName(id), 9));
        if (Ref<ZorvoEngine::Coroutine> wait = load.Coroutine())
            co_yield wait;
    }
    // The bundles are ready: the dialogs' bundle copies take over from the packaged ones.
    for (int32_t id : kPackagedDialogs)
    {
        if (!IsPackagedCopy(id) || IsLoading(id))
            continue;
        CoroutineHandle load = CoroutineMgr::Start(LoadWindowFromBundle(WindowPrefabName(id), LayerOf(id)));
        if (Ref<ZorvoEngine::Coroutine> wait = load.Coroutine())
            co_yield wait;
    }
    for (const auto& [id, layer] : kStartupBundleWindows)
    {
        if (GetWindow(id).Get() || IsLoading(id))
            continue;
        CoroutineHandle load = CoroutineMgr::Start(LoadWindowFromBundle(WindowPrefabName(id), layer));
        if (Ref<ZorvoEngine::Coroutine> wait = load.Coroutine())
            co_yield wait;
    }
}

Ref<System::IEnumerator> UIManager::LoadWindowFromBundle(Ref<System::String> name, int32_t layer)
{
    Ref<AssetRequest> request = System::New<AssetRequest>();
    Ref<System::String> five = name->Substring(0, 5);
    co_yield ResourceLoader::CreateLoadRoutine<GameObject>(five->ToUtf8(), request);
    // A window's set-up takes its texts from the text table: while the start-up still loads it (the
    // preload's bundles are there before it), the set-up waits for it.
    while (StartupState::textsPending)
        co_yield nullptr;
    Ref<ZorvoEngine::Object> asset = request->Asset();
    if (asset)
    {
        Ref<GameObject> clone = System::As<GameObject>(ZorvoEngine::Object::Instantiate(asset));
        if (!clone.Get())
            System::ThrowNullReferenceException();
        Ref<UIWindow> window = clone->GetComponent<UIWindow>();
        if (!window)
        {
            GAME_LOG2(System::String::New("UIManager: the prefab {0} has no window"), five);
            // Nothing is registered: the copy would only lie over the windows, taking their taps.
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(clone.Get()));
        }
        else
        {
            ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(clone.Get()), five);
            if (layer == kOverlayLayer)
            {
                if (m_Overlay)
                    clone->get_transform()->SetParent(m_Overlay->get_transform(), false);
            }
            else
            {
                SetParentToLayer(clone, layer);
                window->SetLayerIndex(layer);
            }
            try
            {
                window->Setup();
                DrawOrder::StandOverModels(clone);
                DrawOrder::MakeSceneCoversOpaque(clone, kReferenceWidth * kReferenceHeight);
            }
            catch (...)
            {
                // A window whose set-up fails is not registered; its half-made copy goes too.
                ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(clone.Get()));
                throw;
            }
            if (TakeOverPackagedCopy(window->GetWindowId()))
                RegisterWindow(window);
            else
                ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(clone.Get()));
        }
        s_LoadedCount += 1;
    }
    request->Release();
}

Ref<System::IEnumerator> UIManager::LoadWindowFromResources(Ref<System::String> folder, Ref<System::String> name,
                                                           int32_t layer)
{
    Ref<System::String> five = name->Substring(0, 5);
    Ref<System::String> path = System::String::Format(u"{0}/{1}", folder, five);
    Ref<ZorvoEngine::Object> asset = AssetSource::IsInstalled()
                                         ? AssetSource::Get().LoadResource(path->ToUtf8(), GameObject::StaticClass())
                                         : ZorvoEngine::Resources::Load(path);
    if (!asset)
    {
        co_yield nullptr;
        co_return;
    }
    Ref<GameObject> clone = System::As<GameObject>(ZorvoEngine::Object::Instantiate(asset));
    if (!clone.Get())
        System::ThrowNullReferenceException();
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(clone.Get()), five);
    SetParentToLayer(clone, layer);
    Ref<UIWindow> window = clone->GetComponent<UIWindow>();
    if (!window)
    {
        co_yield nullptr;
        co_return;
    }
    window->Setup();
    DrawOrder::StandOverModels(clone);
    DrawOrder::MakeSceneCoversOpaque(clone, kReferenceWidth * kReferenceHeight);
    RegisterWindow(window);
    co_yield nullptr;
}
} // namespace Game::Ui
