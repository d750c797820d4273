// How the sample's drivers find what is on the screen and put a finger or a key down (WalkInput.h).

#include "Tools/GameSample/walk/WalkInput.h"

#include "Game/Network/NetManager.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "Platform/iOS/Driver.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Platform/iOS/Screen.h"
#include "Platform/iOS/TextInput.h"
#include "Platform/iOS/View.h"
#include "Platform/iOS/WindowedDriver.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/TapBursts.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/walk/WalkSteps.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>

namespace GameWalk
{
using System::Ref;
using System::String;

namespace
{
ios::WindowedDriver* Windowed() { return dynamic_cast<ios::WindowedDriver*>(&ios::ActiveDriver()); }

// What a person's look at a place takes beyond the burst gap before tapping it again, in seconds.
constexpr double kLookAgain = 0.05;

DownRecord gLastDown;
std::vector<std::function<void(const DownRecord&)>> gDownObservers;
std::vector<std::function<void()>> gNavigationObservers;

// The control under a finger going down: the front-most object there, or the nearest one above it
// that takes a click or a press.
void NoteDown(ios::Point p, double at)
{
    using namespace ZorvoEngine::UI;
    Ref<ZorvoEngine::GameObject> control;
    for (Ref<ZorvoEngine::GameObject> o = FrontAt(p); Alive(o.Get());)
    {
        if (HasReceiver<IPointerClickReceiver>(o) || HasReceiver<IPointerDownReceiver>(o))
        {
            control = o;
            break;
        }
        Ref<ZorvoEngine::Transform> parent = o->get_transform()->get_parent();
        o = Alive(parent.Get()) ? parent->get_gameObject() : nullptr;
    }
    ++gLastDown.count;
    gLastDown.time = at;
    gLastDown.at = p;
    gLastDown.control = control;
    for (const auto& observer : gDownObservers)
        observer(gLastDown);
}

// The window's pixels for a point of the key window; the event happened `ago` seconds before now
// (its time stamp says so).
void PushMouse(uint32_t type, ios::Point p, double ago = 0)
{
    double sx = 1, sy = 1;
    ios::Window* key = ios::Window::KeyWindow();
    for (uint32_t id = 1; id < 16 && key != nullptr; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
        {
            int width = 0, height = 0;
            SDL_GetWindowSize(w, &width, &height);
            if (width > 0 && height > 0 && key->bounds.width > 0 && key->bounds.height > 0)
                sx = width / key->bounds.width, sy = height / key->bounds.height;
            break;
        }
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION)
    {
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = int32_t(std::lround(p.x * sx));
        e.motion.y = int32_t(std::lround(p.y * sy));
        SDL_PushEvent(&e);
        return;
    }
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int32_t(std::lround(p.x * sx));
    e.button.y = int32_t(std::lround(p.y * sy));
    if (ago <= 0)
    {
        SDL_PushEvent(&e);
        return;
    }
    // Queued as it is: pushing would stamp it with the time of the push.
    const uint32_t now = SDL_GetTicks();
    const uint32_t back = uint32_t(std::lround(ago * 1000));
    e.button.timestamp = back < now ? now - back : 0;
    SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0);
}

// The game's handlers, each called by the counting wrapper that took its place.
std::vector<Game::NetMessageHandler>& OriginalHandlers()
{
    static std::vector<Game::NetMessageHandler> original(ReplyCounter::kSize, nullptr);
    return original;
}

void Counted(Game::NetMessage& message)
{
    const size_t key = ReplyCounter::Key(message.Main, message.Sub);
    if (key >= ReplyCounter::kSize)
        return;
    if (Game::NetMessageHandler handler = OriginalHandlers()[key])
        handler(message);
    ++ReplyCounter::Instance().counts[key];
}

void PushKey(SDL_Keycode key, uint16_t modifiers = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    SDL_PushEvent(&e);
}
} // namespace

bool Finger::MayTapAgain(ios::Point p) const
{
    if (!m_EverDown)
        return true;
    ios::Window* key = ios::Window::KeyWindow();
    const int32_t width = ZorvoEngine::Screen::get_width(), height = ZorvoEngine::Screen::get_height();
    if (key == nullptr || key->bounds.width <= 0 || width <= 0 || height <= 0)
        return true;
    // The finger's width in points of the key window.
    const double reach = ZorvoEngine::UI::TapBurstRule::kFingerWidth * std::min(width, height) /
                         ZorvoEngine::UI::TapBurstRule::kReferenceSide * key->bounds.width / width;
    const double dx = p.x - m_LastDownAt.x, dy = p.y - m_LastDownAt.y;
    return dx * dx + dy * dy > reach * reach ||
           ios::ActiveDriver().Now() - m_LastDownTime > ZorvoEngine::UI::TapBurstRule::kBurstGap + kLookAgain;
}

const DownRecord& LastDown() { return gLastDown; }
void AddDownObserver(std::function<void(const DownRecord&)> observer) { gDownObservers.push_back(std::move(observer)); }

void AddNavigationObserver(std::function<void()> observer) { gNavigationObservers.push_back(std::move(observer)); }

void NoteNavigation()
{
    for (const auto& observer : gNavigationObservers)
        observer();
}

bool Finger::Down(ios::Point p, double at)
{
    if (m_Down)
        return false;
    const double now = ios::ActiveDriver().Now();
    at = at < 0 || at > now ? now : at;
    if (Windowed() != nullptr)
        PushMouse(SDL_MOUSEBUTTONDOWN, p, now - at);
    else
    {
        ios::Window* key = ios::Window::KeyWindow();
        ios::View* view = key != nullptr ? key->HitTest(p) : nullptr;
        if (view == nullptr)
            return false;
        m_Touch = ios::HeadlessDriver::Instance().BeginTouch(view, p, 1, at);
    }
    m_At = p;
    m_Down = true;
    ++s_DownCount;
    m_EverDown = true;
    m_LastDownAt = p;
    m_LastDownTime = at;
    NoteDown(p, at);
    return true;
}

bool Finger::MoveTo(ios::Point p)
{
    if (!m_Down)
        return false;
    if (Windowed() != nullptr)
        PushMouse(SDL_MOUSEMOTION, p);
    else
        ios::HeadlessDriver::Instance().MoveTouch(m_Touch, p);
    m_At = p;
    return true;
}

void Finger::Up()
{
    if (!m_Down)
        return;
    m_Down = false;
    if (Windowed() != nullptr)
    {
        PushMouse(SDL_MOUSEBUTTONUP, m_At);
        return;
    }
    ios::HeadlessDriver::Instance().EndTouch(m_Touch);
    m_Touch = 0;
}

void Finger::Backspace(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (Windowed() != nullptr)
            PushKey(SDLK_BACKSPACE);
        else
            ios::DeleteBackward();
}

void Finger::Type(const std::string& text)
{
    if (Windowed() == nullptr)
    {
        ios::TypeText(text);
        return;
    }
    // A text event holds a few bytes: the text goes in pieces cut between characters.
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = std::min(text.size(), at + SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        while (end > at && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, text.data() + at, end - at);
        SDL_PushEvent(&e);
        at = end;
    }
}

void Finger::Return()
{
    if (Windowed() != nullptr)
        PushKey(SDLK_RETURN);
    else
        ios::PressReturn();
}

void Finger::Key(ios::EditKey key, bool shift)
{
    if (Windowed() == nullptr)
    {
        ios::PressKey(key, shift);
        return;
    }
    static const SDL_Keycode keys[] = {SDLK_LEFT, SDLK_RIGHT,     SDLK_UP,     SDLK_DOWN,   SDLK_HOME,
                                       SDLK_END,  SDLK_BACKSPACE, SDLK_DELETE, SDLK_RETURN, SDLK_TAB};
    static_assert(std::size(keys) == size_t(ios::EditKey::Tab) + 1, "a window key for each edit key, in its order");
    PushKey(keys[size_t(key)], shift ? KMOD_LSHIFT : KMOD_NONE);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

size_t CharacterCount(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool Alive(const System::Object* o) { return o != nullptr && o->IsAliveForEquality(); }

// The objects named so below the transform (not itself), depth first, shown or not.
void Named(const Ref<ZorvoEngine::Transform>& at, const std::string& name, std::vector<Ref<ZorvoEngine::GameObject>>& out)
{
    const int32_t count = at->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ZorvoEngine::Transform> child = at->GetChild(i);
        if (!Alive(child.Get()))
            continue;
        Ref<ZorvoEngine::GameObject> object = child->get_gameObject();
        if (Ref<String> n = object->get_name(); n.Get() != nullptr && n->ToUtf8() == name)
            out.push_back(object);
        Named(child, name, out);
    }
}

Lookup Find(const ElementPath& path)
{
    Lookup result;
    result.window = Game::UIManager::GetWindowAs<Game::UIWindow>(path.window);
    if (!Alive(result.window.Get()))
    {
        result.why = "window " + std::to_string(path.window) + " is not loaded";
        return result;
    }
    Ref<ZorvoEngine::GameObject> at = result.window->CachedGameObject();
    if (!Alive(at.Get()))
    {
        result.why = "window " + std::to_string(path.window) + " has no object";
        return result;
    }
    if (path.parts.empty())
    {
        if (at->get_activeInHierarchy())
            result.shown.push_back(at);
        result.element = result.shown.empty() ? nullptr : at;
        if (!result.element)
            result.why = "window " + std::to_string(path.window) + " is not shown";
        return result;
    }
    result.element = FindBelow(at, path.parts, result.shown, result.why);
    if (!result.element)
        result.why += " in " + Quoted(path.text);
    return result;
}

Ref<ZorvoEngine::GameObject> FindBelow(Ref<ZorvoEngine::GameObject> at, const std::vector<PathPart>& parts,
                                       std::vector<Ref<ZorvoEngine::GameObject>>& lastShown, std::string& why)
{
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const PathPart& part = parts[p];
        std::vector<Ref<ZorvoEngine::GameObject>> named;
        Named(at->get_transform(), part.name, named);
        std::vector<Ref<ZorvoEngine::GameObject>> shown;
        for (const Ref<ZorvoEngine::GameObject>& o : named)
            if (o->get_activeInHierarchy())
                shown.push_back(o);
        if (p + 1 == parts.size())
            lastShown = shown;
        if (size_t(part.index) >= shown.size())
        {
            why = named.empty() ? "there is no " + Quoted(part.name)
                                : std::to_string(shown.size()) + " of the " + std::to_string(named.size()) + " objects " +
                                      Quoted(part.name) + " are shown";
            return nullptr;
        }
        at = shown[size_t(part.index)];
    }
    return at;
}

// The element's text: an input's own text, else the first shown label in or below it.
bool TextOf(const Ref<ZorvoEngine::GameObject>& element, std::string& text)
{
    if (Ref<ZorvoEngine::UI::InputField> input = element->GetComponent<ZorvoEngine::UI::InputField>(); Alive(input.Get()))
    {
        Ref<String> s = input->get_text();
        text = s.Get() ? s->ToUtf8() : std::string();
        return true;
    }
    Ref<System::Array<Ref<ZorvoEngine::UI::Text>>> labels = element->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Text>(false);
    for (int32_t i = 0; labels.Get() != nullptr && i < labels->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Text> label = labels->Data()[i]; Alive(label.Get()))
        {
            Ref<String> s = label->get_text();
            text = s.Get() ? s->ToUtf8() : std::string();
            return true;
        }
    return false;
}

bool TextAt(const ElementPath& path, std::string& text, std::string& why)
{
    const Lookup found = Find(path);
    if (!found.element)
        why = found.why;
    else if (!TextOf(found.element, text))
        why = Quoted(path.text) + " shows no text";
    else
        return true;
    return false;
}

bool IsMaskedInput(const Ref<ZorvoEngine::GameObject>& element)
{
    using ZorvoEngine::UI::InputContentKind;
    Ref<ZorvoEngine::UI::InputField> input = element->GetComponent<ZorvoEngine::UI::InputField>();
    return Alive(input.Get()) && (input->get_contentType() == InputContentKind::Masked ||
                                  input->get_contentType() == InputContentKind::MaskedDigits ||
                                  input->get_inputType() == ZorvoEngine::UI::InputEntryKind::Masked);
}

// Whether a tap would reach the element's control: a selectable on it must be enabled and
// interactable (a control that turns on later is waited for).
bool TakesInput(const Ref<ZorvoEngine::GameObject>& element)
{
    Ref<ZorvoEngine::UI::Selectable> control = element->GetComponent<ZorvoEngine::UI::Selectable>();
    if (!Alive(control.Get()))
        return true;
    return ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(control.Get())) && control->CanInteract();
}

// The centre of the element on the screen, in the key window's points; false when it has no place
// on the screen.
namespace
{
// The element's world points on the key window's points: through the camera of the nearest canvas
// above that names one; without one the canvas lies over the screen in its pixels. The points may lie
// off the screen (viewport coordinates outside 0-1 give points outside the window).
bool ProjectToScreen(const Ref<ZorvoEngine::Transform>& transform, const ZorvoEngine::Vector3* world, int32_t count, ios::Point* out,
                     std::string& why)
{
    double keyWidth = 0, keyHeight = 0;
    if (!KeyWindowSize(keyWidth, keyHeight))
    {
        why = "there is no key window";
        return false;
    }
    Ref<ZorvoEngine::Camera> camera;
    for (Ref<ZorvoEngine::Transform> t = transform; Alive(t.Get()) && !Alive(camera.Get()); t = t->get_parent())
        if (Ref<ZorvoEngine::Canvas> canvas = t->get_gameObject()->GetComponent<ZorvoEngine::Canvas>(); Alive(canvas.Get()))
            camera = System::As<ZorvoEngine::Camera>(canvas->get_worldCamera());
    const int32_t width = ZorvoEngine::Screen::get_width(), height = ZorvoEngine::Screen::get_height();
    if (!Alive(camera.Get()) && (width <= 0 || height <= 0))
    {
        why = "the screen has no size";
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        double x = 0, y = 0;
        if (Alive(camera.Get()))
        {
            const ZorvoEngine::Vector3 at = camera->WorldToViewportPoint(world[i]);
            x = at.x, y = at.y;
        }
        else
            x = world[i].x / width, y = world[i].y / height;
        if (!std::isfinite(x) || !std::isfinite(y))
        {
            why = "it lies off the screen";
            return false;
        }
        out[i] = ios::Point{x * keyWidth, (1 - y) * keyHeight};
    }
    return true;
}

bool OnScreen(const ios::Point& p)
{
    double width = 0, height = 0;
    return KeyWindowSize(width, height) && p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height;
}
} // namespace

bool ScreenPoint(const Ref<ZorvoEngine::GameObject>& element, ios::Point& point, std::string& why)
{
    Ref<ZorvoEngine::Transform> transform = element->get_transform();
    ZorvoEngine::Vector3 centre = transform->get_position();
    if (Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(transform); Alive(rect.Get()))
    {
        Ref<System::Array<ZorvoEngine::Vector3>> corners = System::Array<ZorvoEngine::Vector3>::New(4);
        rect->GetWorldCornerPoints(corners.Get());
        centre = ZorvoEngine::Vector3{0, 0, 0};
        for (int32_t i = 0; i < 4; ++i)
        {
            centre.x += corners->Data()[i].x / 4;
            centre.y += corners->Data()[i].y / 4;
            centre.z += corners->Data()[i].z / 4;
        }
    }
    ios::Point at;
    if (!ProjectToScreen(transform, &centre, 1, &at, why))
        return false;
    if (!OnScreen(at))
    {
        why = "it lies off the screen";
        return false;
    }
    point = at;
    return true;
}

bool ScreenRect(const Ref<ZorvoEngine::GameObject>& element, ios::Point& low, ios::Point& high, std::string& why)
{
    Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(element->get_transform());
    if (!Alive(rect.Get()))
    {
        why = "it has no rectangle";
        return false;
    }
    Ref<System::Array<ZorvoEngine::Vector3>> corners = System::Array<ZorvoEngine::Vector3>::New(4);
    rect->GetWorldCornerPoints(corners.Get());
    ios::Point at[4];
    if (!ProjectToScreen(element->get_transform(), corners->Data(), 4, at, why))
        return false;
    low = high = at[0];
    for (const ios::Point& p : at)
    {
        low = ios::Point{std::min(low.x, p.x), std::min(low.y, p.y)};
        high = ios::Point{std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return true;
}

// Whether one object is the other or lies below it.
bool Within(const Ref<ZorvoEngine::GameObject>& inner, const Ref<ZorvoEngine::GameObject>& outer)
{
    for (Ref<ZorvoEngine::Transform> t = inner->get_transform(); Alive(t.Get()); t = t->get_parent())
        if (t->get_gameObject() == outer)
            return true;
    return false;
}

// An object's name with those of its parents up to its window (or its root), for a message.
std::string ObjectPath(const Ref<ZorvoEngine::GameObject>& object)
{
    std::string path;
    for (Ref<ZorvoEngine::Transform> t = object->get_transform(); Alive(t.Get()); t = t->get_parent())
    {
        Ref<ZorvoEngine::GameObject> o = t->get_gameObject();
        Ref<String> name = o->get_name();
        path = (name.Get() ? name->ToUtf8() : std::string()) + (path.empty() ? "" : "/" + path);
        if (Alive(o->GetComponent<Game::UIWindow>().Get()))
            break;
    }
    return path;
}

void SaveScreen(const std::filesystem::path& file)
{
    // The capture names its file relative to the persistent data folder.
    std::string name = file.generic_string();
    if (Ref<String> persistent = ZorvoEngine::Application::get_persistentDataPath(); persistent.Get() != nullptr && !persistent->ToUtf8().empty())
    {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::absolute(persistent->ToUtf8(), ec).lexically_normal();
        if (const std::filesystem::path relative = file.lexically_relative(base); !ec && !relative.empty())
            name = relative.generic_string();
    }
    ZorvoEngine::Application::CaptureScreenshot(String::New(name), 0);
}

static_assert(ReplyCounter::kTableSize == size_t(Game::NetMessageQueue::kTableSize), "the counter's table is the queue's");

ReplyCounter& ReplyCounter::Instance()
{
    static ReplyCounter counter;
    return counter;
}

void ReplyCounter::Wrap()
{
    Game::NetMessageQueue* queue = Game::NetManager::Queue();
    if (queue == nullptr || queue->handlers.size() != kSize)
        return;
    std::vector<Game::NetMessageHandler>& original = OriginalHandlers();
    for (size_t i = 0; i < kSize; ++i)
        if (Game::NetMessageHandler h = queue->handlers[i]; h != nullptr && h != &Counted)
        {
            original[i] = h;
            queue->handlers[i] = &Counted;
        }
}

bool KeyWindowSize(double& width, double& height)
{
    ios::Window* key = ios::Window::KeyWindow();
    if (key == nullptr || key->bounds.width <= 0 || key->bounds.height <= 0)
        return false;
    width = key->bounds.width;
    height = key->bounds.height;
    return true;
}

Ref<ZorvoEngine::GameObject> FrontAt(const ios::Point& point)
{
    Ref<ZorvoEngine::UI::EventSystem> events = ZorvoEngine::UI::EventSystem::get_current();
    double width = 0, height = 0;
    if (!Alive(events.Get()) || !KeyWindowSize(width, height))
        return nullptr;
    Ref<ZorvoEngine::UI::PointerEventRecord> pointer = System::New<ZorvoEngine::UI::PointerEventRecord>(events);
    pointer->position = ZorvoEngine::Vector2{float(point.x / width * ZorvoEngine::Screen::get_width()),
                                             float((1 - point.y / height) * ZorvoEngine::Screen::get_height())};
    Ref<ZorvoEngine::UI::RaycastRecordList> hits = ZorvoEngine::UI::RaycastRecordList::New();
    events->CollectRaycastHits(pointer, hits);
    if (hits->get_Count() == 0)
        return nullptr;
    Ref<ZorvoEngine::GameObject> front = hits->get_Item(0).gameObject;
    return Alive(front.Get()) ? front : nullptr;
}

// The front-most hit of the event system's raycasters must be the element, a part of it, or a
// parent it lies on.
bool Covered(const Ref<ZorvoEngine::GameObject>& element, const ios::Point& point, std::string& why)
{
    if (!Alive(System::As<ZorvoEngine::RectTransform>(element->get_transform()).Get()))
        return false;
    const Ref<ZorvoEngine::GameObject> front = FrontAt(point);
    if (!front || Within(front, element) || Within(element, front))
        return false;
    why = "it lies under " + Quoted(ObjectPath(front));
    return true;
}

// Where the main camera shows a point of the scene, in the key window's points; false when it lies
// behind the camera or off the screen.
bool ScenePoint(const ZorvoEngine::Vector3& world, ios::Point& point, std::string& why)
{
    ios::Window* key = ios::Window::KeyWindow();
    if (key == nullptr || key->bounds.width <= 0 || key->bounds.height <= 0)
    {
        why = "there is no key window";
        return false;
    }
    Ref<ZorvoEngine::Camera> camera = ZorvoEngine::Camera::get_main();
    if (!Alive(camera.Get()))
    {
        why = "the scene has no main camera";
        return false;
    }
    const ZorvoEngine::Vector3 at = camera->WorldToViewportPoint(world);
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || at.z <= 0 || at.x < 0 || at.x > 1 || at.y < 0 || at.y > 1)
    {
        why = "the point lies off the screen";
        return false;
    }
    point = ios::Point{at.x * key->bounds.width, (1 - at.y) * key->bounds.height};
    return true;
}

Game::SceneActor* PlayerActor(std::string& why)
{
    Game::SceneActor* player = Game::SceneActorManager::HasInstance() ? Game::SceneActorManager::Instance()->GetPlayerActor() : nullptr;
    if (player == nullptr)
        why = "the player has no character in the scene";
    return player;
}

void StartDriverOnce(const std::string& name, const std::function<void()>& start,
                     const std::function<void(const Ref<ZorvoEngine::GameObject>&)>& add)
{
    static std::set<std::string> started;
    if (!started.insert(name).second)
        return;
    if (start)
        start();
    Ref<ZorvoEngine::GameObject> object = System::New<ZorvoEngine::GameObject>(String::New(name.c_str()));
    add(object);
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(object.Get()));
}
} // namespace GameWalk
