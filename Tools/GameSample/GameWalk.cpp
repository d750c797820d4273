#include "Tools/GameSample/GameWalk.h"

#include "Classes/Engine/EngineEntryPoints.h"
#include "Game/Network/NetManager.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/iOS/Driver.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Platform/iOS/Screen.h"
#include "Platform/iOS/TextInput.h"
#include "Platform/iOS/View.h"
#include "Platform/iOS/WindowedDriver.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/ParticleSystemBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/TapBursts.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/WalkSteps.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

class LoadedObjectQueue;

namespace GameWalk
{
using System::Ref;
using System::String;

namespace
{
// The frames a screenshot is given to be written before the walk goes on.
constexpr int32_t kShotFrames = 2;
// The frames between typing and the return key, so that the input reads what was typed first.
constexpr int32_t kTypeFrames = 2;
// The frames a lifted finger takes to reach the controls: the platform's touch is read at the start
// of the next frame, and the event system handles it in that frame's updates.
constexpr int32_t kSettleFrames = 2;
constexpr int32_t kMoveSteps = 8;
// What a person's look at a place takes beyond the burst gap before tapping it again, in seconds.
constexpr double kLookAgain = 0.05;
// Fast taps a frame apart: each finger goes down two frames of a 60 Hz screen after the one before.
constexpr double kFastTapGap = 2.0 / 60.0;

// The replies dispatched so far, per (main, sub), counted by a wrapper around the game's handlers.
struct ReplyCounter
{
    static constexpr size_t kSize = size_t(Game::NetMessageQueue::kTableSize) * Game::NetMessageQueue::kTableSize;
    std::vector<Game::NetMessageHandler> original = std::vector<Game::NetMessageHandler>(kSize, nullptr);
    std::vector<uint32_t> counts = std::vector<uint32_t>(kSize, 0);

    static ReplyCounter& Instance()
    {
        static ReplyCounter counter;
        return counter;
    }
    static void Counted(Game::NetMessage& message)
    {
        ReplyCounter& self = Instance();
        const size_t key = size_t(message.Main) * Game::NetMessageQueue::kTableSize + message.Sub;
        if (key >= kSize)
            return;
        if (Game::NetMessageHandler handler = self.original[key])
            handler(message);
        ++self.counts[key];
    }
    // Wraps every handler the table holds that is not wrapped yet (the table is filled at start-up
    // and again after a reconnection).
    void Wrap()
    {
        Game::NetMessageQueue* queue = Game::NetManager::Queue();
        if (queue == nullptr || queue->handlers.size() != kSize)
            return;
        for (size_t i = 0; i < kSize; ++i)
            if (Game::NetMessageHandler h = queue->handlers[i]; h != nullptr && h != &Counted)
            {
                original[i] = h;
                queue->handlers[i] = &Counted;
            }
    }
    uint32_t Count(int32_t main, int32_t sub) const { return counts[size_t(main) * Game::NetMessageQueue::kTableSize + size_t(sub)]; }
};

// The one finger (and the keyboard) the walk plays with. Headless it touches the key window through
// the headless driver and types on the on-screen keyboard; in a window it sends the window's mouse
// and key events, which the windowed driver turns into the same touches and keys.
class Finger
{
public:
    bool IsDown() const { return m_Down; }

    // Whether a tap of its own may go down at p now. A person who taps a place again looks first:
    // a finger down there within the pointer path's burst gap of the last one would be the rest of
    // that burst (which the game drops once the first tap has changed what lies there), so a
    // separate action's tap waits out the gap, a little more. The taps of one `times N` action are
    // a burst and do not wait.
    bool MayTapAgain(ios::Point p) const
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

    // p in the key window's points; at: when the finger went down on the platform's clock (not
    // later than now), as a screen's events carry the time of the touch whatever frame reads them.
    bool Down(ios::Point p, double at = -1)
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
        m_EverDown = true;
        m_LastDownAt = p;
        m_LastDownTime = at;
        return true;
    }
    // The finger down slides to p, over a few steps (a drag is followed from frame to frame).
    bool MoveTo(ios::Point p)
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
    ios::Point At() const { return m_At; }
    void Up()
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

    static void Backspace(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            if (Windowed() != nullptr)
                PushKey(SDLK_BACKSPACE);
            else
                ios::DeleteBackward();
    }
    static void Type(const std::string& text)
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
    static void Return()
    {
        if (Windowed() != nullptr)
            PushKey(SDLK_RETURN);
        else
            ios::PressReturn();
    }
    // A key of the keyboard: headless on the keyboard's editor, in a window as the window's key.
    static void Key(ios::EditKey key, bool shift)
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

private:
    static ios::WindowedDriver* Windowed() { return dynamic_cast<ios::WindowedDriver*>(&ios::ActiveDriver()); }
    // The window's pixels for a point of the key window; the event happened `ago` seconds before
    // now (its time stamp says so).
    static void PushMouse(uint32_t type, ios::Point p, double ago = 0)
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
    static void PushKey(SDL_Keycode key, uint16_t modifiers = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = modifiers;
        SDL_PushEvent(&e);
    }

    bool m_Down = false;
    int m_Touch = 0;
    ios::Point m_At;
    // Where and when (the platform's clock) the last finger went down.
    bool m_EverDown = false;
    ios::Point m_LastDownAt{};
    double m_LastDownTime = 0;
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

size_t CharacterCount(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Null and wrappers whose engine object is gone are dead.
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

// What a path finds: the window and, below it, the shown objects of the path's last part under the
// object its other parts lead to.
struct Lookup
{
    Ref<Game::UIWindow> window;
    std::vector<Ref<ZorvoEngine::GameObject>> shown;
    Ref<ZorvoEngine::GameObject> element; // shown[index of the last part], or null
    std::string why;                      // why element is null
};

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
    for (size_t p = 0; p < path.parts.size(); ++p)
    {
        const PathPart& part = path.parts[p];
        std::vector<Ref<ZorvoEngine::GameObject>> named;
        Named(at->get_transform(), part.name, named);
        std::vector<Ref<ZorvoEngine::GameObject>> shown;
        for (const Ref<ZorvoEngine::GameObject>& o : named)
            if (o->get_activeInHierarchy())
                shown.push_back(o);
        if (p + 1 == path.parts.size())
            result.shown = shown;
        if (size_t(part.index) >= shown.size())
        {
            result.why = named.empty() ? "there is no " + Quoted(part.name)
                                       : std::to_string(shown.size()) + " of the " + std::to_string(named.size()) + " objects " +
                                             Quoted(part.name) + " are shown";
            result.why += " in " + Quoted(path.text);
            return result;
        }
        at = shown[size_t(part.index)];
    }
    result.element = at;
    return result;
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
bool ScreenPoint(const Ref<ZorvoEngine::GameObject>& element, ios::Point& point, std::string& why)
{
    ios::Window* key = ios::Window::KeyWindow();
    if (key == nullptr || key->bounds.width <= 0 || key->bounds.height <= 0)
    {
        why = "there is no key window";
        return false;
    }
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
    // The camera of the nearest canvas above that names one; without one the canvas lies over the
    // screen in its pixels.
    Ref<ZorvoEngine::Camera> camera;
    for (Ref<ZorvoEngine::Transform> t = transform; Alive(t.Get()) && !Alive(camera.Get()); t = t->get_parent())
        if (Ref<ZorvoEngine::Canvas> canvas = t->get_gameObject()->GetComponent<ZorvoEngine::Canvas>(); Alive(canvas.Get()))
            camera = System::As<ZorvoEngine::Camera>(canvas->get_worldCamera());
    double x = 0, y = 0;
    if (Alive(camera.Get()))
    {
        const ZorvoEngine::Vector3 at = camera->WorldToViewportPoint(centre);
        x = at.x, y = at.y;
    }
    else
    {
        const int32_t width = ZorvoEngine::Screen::get_width(), height = ZorvoEngine::Screen::get_height();
        if (width <= 0 || height <= 0)
        {
            why = "the screen has no size";
            return false;
        }
        x = centre.x / width, y = centre.y / height;
    }
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || x > 1 || y < 0 || y > 1)
    {
        why = "it lies off the screen";
        return false;
    }
    point = ios::Point{x * key->bounds.width, (1 - y) * key->bounds.height};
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

// Whether a touch at the point would land on something else drawn over the user-interface element
// (a window fading out over it, a panel in front): the front-most hit of the event system's
// raycasters must be the element, a part of it, or a parent it lies on. Scene objects are not asked.
bool Covered(const Ref<ZorvoEngine::GameObject>& element, const ios::Point& point, std::string& why)
{
    if (!Alive(System::As<ZorvoEngine::RectTransform>(element->get_transform()).Get()))
        return false;
    Ref<ZorvoEngine::UI::EventSystem> events = ZorvoEngine::UI::EventSystem::get_current();
    ios::Window* key = ios::Window::KeyWindow();
    if (!Alive(events.Get()) || key == nullptr || key->bounds.width <= 0 || key->bounds.height <= 0)
        return false;
    Ref<ZorvoEngine::UI::PointerEventRecord> pointer = System::New<ZorvoEngine::UI::PointerEventRecord>(events);
    pointer->position = ZorvoEngine::Vector2{float(point.x / key->bounds.width * ZorvoEngine::Screen::get_width()),
                                             float((1 - point.y / key->bounds.height) * ZorvoEngine::Screen::get_height())};
    Ref<ZorvoEngine::UI::RaycastRecordList> hits = ZorvoEngine::UI::RaycastRecordList::New();
    events->CollectRaycastHits(pointer, hits);
    if (hits->get_Count() == 0)
        return false;
    const Ref<ZorvoEngine::GameObject> front = hits->get_Item(0).gameObject;
    if (!Alive(front.Get()) || Within(front, element) || Within(element, front))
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

// The ground distance of the player's character from (x, z); false while the player has none.
// The player's character in the scene, or null with why there is none.
Game::SceneActor* PlayerActor(std::string& why)
{
    Game::SceneActor* player = Game::SceneActorManager::HasInstance() ? Game::SceneActorManager::Instance()->GetPlayerActor() : nullptr;
    if (player == nullptr)
        why = "the player has no character in the scene";
    return player;
}

bool PlayerDistance(double x, double z, double& distance, std::string& where)
{
    Game::SceneActor* player = PlayerActor(where);
    if (player == nullptr)
        return false;
    const ZorvoEngine::Vector3 at = player->GetPosition();
    distance = std::hypot(double(at.x) - x, double(at.z) - z);
    char text[96];
    std::snprintf(text, sizeof text, "the player's character stands at (%.1f, %.1f)", at.x, at.z);
    where = text;
    return true;
}

// Whether an effect of the kind and id plays in view with particles alive: its instance shown where
// the main camera puts it on the screen and one of its particle systems holding particles. what says
// how many effects of it play and how many of those are on the screen, for the log.
bool EffectPlaying(int32_t kind, int32_t id, std::string& what)
{
    int32_t playing = 0, inView = 0;
    bool live = false;
    if (Game::EffectManager::HasInstance())
        for (const Ref<Game::EffectData>& effect : Game::EffectManager::ActiveEffects())
        {
            if (!effect || !effect->IsLive() || effect->kind != kind || effect->effectId != id || !Alive(effect->instance.Get()) ||
                !effect->instance->get_activeInHierarchy())
                continue;
            ++playing;
            ios::Point point{};
            std::string why;
            if (!ScenePoint(effect->instance->get_transform()->get_position(), point, why))
                continue;
            ++inView;
            if (effect->particleSystems.Get() == nullptr)
                continue;
            ::ParticleSystem::SyncJobs();
            for (const Ref<ZorvoEngine::ParticleSystem>& system : *effect->particleSystems)
                if (Alive(system.Get()))
                    if (auto* native = static_cast<::ParticleSystem*>(GetCachedNativePointer(system.Get())); native != nullptr)
                        live = live || native->GetParticleCount() > 0;
        }
    what = std::to_string(playing) + " of them playing, " + std::to_string(inView) + " on the screen";
    return live;
}

class Walker
{
public:
    WalkList walk;
    RunOptions options;
    std::filesystem::path shotFolder;
    int32_t lastStep = 0;

    static Walker& Instance()
    {
        static Walker walker;
        return walker;
    }

    // One frame of the walk; false once it has ended.
    bool Frame();

private:
    enum class Result
    {
        Waiting,
        Done,
        Failed,
    };
    Result Run(const WalkAction& a);
    void Begin(const WalkAction& a);
    bool TimedOut(const WalkAction& a) const { return Now() - m_Started > a.within; }
    static double Now() { return ios::ActiveDriver().Now(); }
    // The action goes on to its next phase, counting its frames from there.
    Result EnterPhase(int32_t phase)
    {
        m_Phase = phase;
        m_Frames = 0;
        return Result::Waiting;
    }
    void End(bool failed);
    std::string Where(const WalkAction& a) const
    {
        return "in step " + walk.steps[size_t(m_Step)].name + ", line " + std::to_string(a.line) + ": " + a.source;
    }

    size_t m_Step = 0, m_Action = 0;
    bool m_Begun = false, m_StepLogged = false, m_Ended = false;
    int32_t m_Phase = 0, m_Frames = 0;
    int32_t m_HarnessRequests = 0;
    int32_t m_Taps = 0;
    ios::Point m_TapPoint{};
    // When the first and the last finger of a tap's taps went down, on the platform's clock.
    double m_FirstTap = 0, m_LastTap = 0;
    double m_Started = 0;
    std::vector<uint32_t> m_ReplyMark;
    // Why the action is not done yet (or failed); what its log line adds once done.
    std::string m_Why, m_Note;
    Finger m_Finger;
    ios::Point m_MoveFrom{}, m_MoveTo{};
};

void Walker::Begin(const WalkAction& a)
{
    m_Begun = true;
    m_Phase = 0;
    m_Frames = 0;
    m_Started = Now();
    m_Why.clear();
    m_Note.clear();
    // A reply waited for counts from the start of the action before the wait.
    const bool wait = a.action == Action::WaitReply || a.action == Action::WaitWindow || a.action == Action::WaitClosed ||
                      a.action == Action::WaitText || a.action == Action::WaitShown || a.action == Action::WaitHidden ||
                      a.action == Action::WaitFrames || a.action == Action::WaitSeconds || a.action == Action::WaitNear ||
                      a.action == Action::WaitAway || a.action == Action::WaitEffect;
    if (!wait || m_ReplyMark.empty())
        m_ReplyMark = ReplyCounter::Instance().counts;
}

Walker::Result Walker::Run(const WalkAction& a)
{
    ++m_Frames;
    switch (a.action)
    {
    case Action::Tap:
    case Action::Press:
    case Action::Type:
    {
        if (m_Phase == 0)
        {
            if (m_Finger.IsDown())
            {
                m_Why = "a finger is down already (release it first)";
                return Result::Failed;
            }
            const Lookup found = Find(a.path);
            ios::Point p;
            std::string why = found.why;
            const bool reachable = found.element && TakesInput(found.element) && ScreenPoint(found.element, p, why) &&
                                   !Covered(found.element, p, why);
            if (found.element && !TakesInput(found.element))
                why = Quoted(a.path.text) + " takes no input";
            else if (reachable && !m_Finger.MayTapAgain(p))
                return Result::Waiting;
            else if (reachable && m_Finger.Down(p))
            {
                char at[64];
                std::snprintf(at, sizeof at, " at (%.0f, %.0f)", p.x, p.y);
                m_Note = at;
                m_TapPoint = p;
                m_Taps = 0;
                m_FirstTap = m_LastTap = Now();
                return EnterPhase(a.action == Action::Press ? 6 : 1);
            }
            else if (found.element && why.empty())
                why = "nothing on the screen takes the touch";
            if (TimedOut(a))
            {
                m_Why = why;
                return Result::Failed;
            }
            return Result::Waiting;
        }
        if (m_Phase == 7)
        {
            // The next of fast taps, on the same place whatever lies there now: in the next frame,
            // or at its time on the platform's clock counted from the first.
            const double due = m_FirstTap + (a.every > 0 ? a.every : kFastTapGap) * m_Taps;
            if (a.every > 0 && Now() < due)
                return Result::Waiting;
            // Its time is its own, however late a slow frame lets it go down.
            m_Finger.Down(m_TapPoint, due);
            m_LastTap = std::min(due, Now());
            m_Phase = 1;
            return Result::Waiting;
        }
        if (m_Phase == 1)
        {
            m_Finger.Up();
            if (a.action == Action::Tap && ++m_Taps < a.first)
            {
                m_Phase = 7;
                return Result::Waiting;
            }
            if (a.first > 1)
                m_Note += ", " + std::to_string(a.first) + " times";
            if (a.first > 1 && a.every > 0)
            {
                char pace[96];
                std::snprintf(pace, sizeof pace, " %.0f ms apart (%.0f ms from the first to the last)", a.every * 1000,
                              (m_LastTap - m_FirstTap) * 1000);
                m_Note += pace;
            }
            m_Phase = a.action == Action::Tap ? 5 : 2;
            m_Started = Now();
            m_Frames = 0;
            return Result::Waiting;
        }
        // A tap ends once the lifted finger has reached the controls, and the next touch is one of
        // its own.
        if (m_Phase == 5 || m_Phase == 6)
            return m_Frames >= kSettleFrames ? Result::Done : Result::Waiting;
        // Typing: the input opens the keyboard; its text is deleted, the new one typed and, a
        // moment later, return pressed.
        if (m_Phase == 2)
        {
            ios::TextInput* field = ios::FirstResponder();
            if (field == nullptr)
            {
                if (TimedOut(a))
                {
                    m_Why = "the input opened no keyboard";
                    return Result::Failed;
                }
                return Result::Waiting;
            }
            Finger::Backspace(CharacterCount(field->text));
            Finger::Type(a.text);
            return EnterPhase(3);
        }
        if (m_Phase == 3 && m_Frames >= kTypeFrames)
        {
            Finger::Return();
            return EnterPhase(4);
        }
        if (m_Phase == 4 && m_Frames >= kTypeFrames)
        {
            const Lookup found = Find(a.path);
            std::string text;
            if (found.element && TextOf(found.element, text))
                m_Note += ", now " + Quoted(text);
            return Result::Done;
        }
        return Result::Waiting;
    }
    case Action::Key:
    {
        // The keys go to the keyboard an input opened, once it shows; the input reads them a moment
        // later.
        if (m_Phase == 0)
        {
            if (ios::FirstResponder() == nullptr)
            {
                m_Why = "no keyboard is open (tap an input first)";
                return TimedOut(a) ? Result::Failed : Result::Waiting;
            }
            if (!a.text.empty())
                Finger::Type(a.text);
            else
                for (int32_t i = 0; i < a.first; ++i)
                    Finger::Key(a.key, a.shift);
            return EnterPhase(1);
        }
        if (m_Frames < kTypeFrames)
            return Result::Waiting;
        if (const ios::TextInput* input = ios::FirstResponder(); input != nullptr && !input->secureTextEntry)
            m_Note = ", the keyboard holds " + Quoted(input->text);
        return Result::Done;
    }
    case Action::TapScene:
    case Action::TapCharacter:
    {
        if (m_Phase == 0)
        {
            if (m_Finger.IsDown())
            {
                m_Why = "a finger is down already (release it first)";
                return Result::Failed;
            }
            ZorvoEngine::Vector3 aim{float(a.point[0]), float(a.point[1]), float(a.point[2])};
            if (a.action == Action::TapCharacter)
            {
                Game::SceneActor* player = PlayerActor(m_Why);
                if (player == nullptr)
                    return Result::Failed;
                aim = player->GetPosition() + ZorvoEngine::Vector3{0, 1, 0};
            }
            ios::Point p;
            if (!ScenePoint(aim, p, m_Why))
                return Result::Failed;
            if (!m_Finger.MayTapAgain(p))
                return Result::Waiting;
            if (!m_Finger.Down(p))
            {
                m_Why = "nothing on the screen takes the touch";
                return Result::Failed;
            }
            char at[64];
            std::snprintf(at, sizeof at, " at (%.0f, %.0f)", p.x, p.y);
            m_Note = at;
            return EnterPhase(1);
        }
        if (m_Phase == 1)
        {
            m_Finger.Up();
            return EnterPhase(2);
        }
        return m_Frames >= kSettleFrames ? Result::Done : Result::Waiting;
    }
    case Action::WaitNear:
    case Action::WaitAway:
    {
        double distance = 0;
        std::string where;
        if (PlayerDistance(a.point[0], a.point[1], distance, where) &&
            (a.action == Action::WaitNear ? distance <= a.point[2] : distance > a.point[2]))
        {
            m_Note = ", " + where;
            return Result::Done;
        }
        m_Why = where;
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::WaitEffect:
    {
        std::string what;
        if (EffectPlaying(a.first, a.second, what))
        {
            m_Note = ", " + what;
            return Result::Done;
        }
        m_Why = "no effect " + std::to_string(a.first) + " " + std::to_string(a.second) + " shows particles, " + what;
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::Open:
        // A window not loaded yet is opened once its load has ended, as after a tap on a control:
        // the next action starts from the window the navigation took the player to.
        if (m_Phase == 0)
        {
            Game::UIManager::Navigate(a.first, a.parameters);
            m_Phase = 1;
        }
        if (Game::Ui::UIManager::Instance()->IsLoading(a.first))
        {
            m_Why = "window " + std::to_string(a.first) + " is still loading";
            return Now() - m_Started > kDefaultWithin ? Result::Failed : Result::Waiting;
        }
        return Result::Done;
    case Action::Back:
        Game::UIManager::Back();
        return Result::Done;
    case Action::Move:
    case Action::MoveBy:
    {
        // The finger slides in kMoveSteps steps, one a frame, then rests on the element (or where
        // the offset takes it).
        if (m_Phase == 0)
        {
            if (!m_Finger.IsDown())
            {
                m_Why = "no finger is down";
                return Result::Failed;
            }
            if (a.action == Action::MoveBy)
            {
                m_MoveFrom = m_Finger.At();
                m_MoveTo = ios::Point{m_MoveFrom.x + a.point[0], m_MoveFrom.y + a.point[1]};
                char at[64];
                std::snprintf(at, sizeof at, " to (%.0f, %.0f)", m_MoveTo.x, m_MoveTo.y);
                m_Note = at;
                return EnterPhase(1);
            }
            const Lookup found = Find(a.path);
            std::string why = found.why;
            if (found.element && ScreenPoint(found.element, m_MoveTo, why))
            {
                m_MoveFrom = m_Finger.At();
                char at[64];
                std::snprintf(at, sizeof at, " to (%.0f, %.0f)", m_MoveTo.x, m_MoveTo.y);
                m_Note = at;
                return EnterPhase(1);
            }
            if (TimedOut(a))
            {
                m_Why = why;
                return Result::Failed;
            }
            return Result::Waiting;
        }
        if (m_Phase == 1)
        {
            const double t = std::min(1.0, double(m_Frames) / kMoveSteps);
            m_Finger.MoveTo(ios::Point{m_MoveFrom.x + (m_MoveTo.x - m_MoveFrom.x) * t, m_MoveFrom.y + (m_MoveTo.y - m_MoveFrom.y) * t});
            if (t < 1.0)
                return Result::Waiting;
            return EnterPhase(2);
        }
        return m_Frames >= kSettleFrames ? Result::Done : Result::Waiting;
    }
    case Action::Release:
        if (m_Phase == 0)
        {
            if (!m_Finger.IsDown())
            {
                m_Why = "no finger is down";
                return Result::Failed;
            }
            m_Finger.Up();
            m_Phase = 1;
            m_Frames = 0;
        }
        return m_Frames >= kSettleFrames ? Result::Done : Result::Waiting;
    case Action::WaitWindow:
    case Action::CheckWindow:
    {
        Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(a.first);
        const bool shown = Game::UIManager::IsShown(a.first);
        bool whole = shown;
        if (a.action == Action::WaitWindow && shown && Alive(window.Get()))
            whole = window->CachedTransform()->get_localScale().x >= 0.999f;
        if (whole)
            return Result::Done;
        m_Why = "window " + std::to_string(a.first) + (shown ? " is still growing" : Alive(window.Get()) ? " is not shown" : " is not loaded");
        return a.action == Action::CheckWindow || TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::WaitClosed:
        if (!Game::UIManager::IsShown(a.first))
            return Result::Done;
        m_Why = "window " + std::to_string(a.first) + " is still shown";
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    case Action::WaitReply:
    {
        const size_t key = size_t(a.first) * Game::NetMessageQueue::kTableSize + size_t(a.second);
        if (ReplyCounter::Instance().counts[key] > m_ReplyMark[key])
            return Result::Done;
        m_Why = "no reply (" + std::to_string(a.first) + "," + std::to_string(a.second) + ") came";
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::WaitText:
    case Action::CheckText:
    case Action::CheckContains:
    {
        const Lookup found = Find(a.path);
        std::string text;
        if (!found.element)
            m_Why = found.why;
        else if (!TextOf(found.element, text))
            m_Why = Quoted(a.path.text) + " shows no text";
        else if (a.action == Action::CheckContains ? text.find(a.text) != std::string::npos : text == a.text)
            return Result::Done;
        else
            m_Why = "the text is " + Quoted(text);
        return a.action == Action::WaitText && !TimedOut(a) ? Result::Waiting : Result::Failed;
    }
    case Action::WaitShown:
    case Action::CheckShown:
    {
        const Lookup found = Find(a.path);
        if (found.element)
            return Result::Done;
        m_Why = found.why;
        return a.action == Action::WaitShown && !TimedOut(a) ? Result::Waiting : Result::Failed;
    }
    case Action::WaitHidden:
    case Action::CheckHidden:
    {
        const Lookup found = Find(a.path);
        if (found.shown.empty())
            return Result::Done;
        m_Why = std::to_string(found.shown.size()) + " shown";
        return a.action == Action::WaitHidden && !TimedOut(a) ? Result::Waiting : Result::Failed;
    }
    case Action::CheckCount:
    {
        const Lookup found = Find(a.path);
        if (int32_t(found.shown.size()) == a.first)
            return Result::Done;
        m_Why = std::to_string(found.shown.size()) + " shown";
        return Result::Failed;
    }
    case Action::CheckCovered:
    {
        const Lookup found = Find(a.path);
        ios::Point p;
        std::string why = found.why;
        if (found.element && ScreenPoint(found.element, p, why))
        {
            if (Covered(found.element, p, why))
            {
                m_Note = ": " + why;
                return Result::Done;
            }
            why = "a touch on it reaches it";
        }
        m_Why = why;
        return Result::Failed;
    }
    case Action::WaitFrames: return m_Frames >= a.first ? Result::Done : Result::Waiting;
    case Action::CountObjects:
    {
        // The message ring's slots keep their payload arrays from message to message, so the
        // managed objects grow until every slot has held a message; the count says how many.
        int32_t payloads = 0;
        if (const Game::NetMessageQueue* queue = Game::NetManager::Queue())
            for (const Game::NetMessage& slot : queue->slots)
                payloads += slot.Payload.Data ? 1 : 0;
        m_Note = " (" + std::to_string(GetRegisteredObjectCount()) + " engine objects, " +
                 std::to_string(System::RuntimeLiveObjectCount()) + " managed objects, " + std::to_string(payloads) +
                 " of them the message ring's payloads)";
        return Result::Done;
    }
    case Action::WaitSeconds: return Now() - m_Started >= a.seconds ? Result::Done : Result::Waiting;
    case Action::Shot:
        if (m_Phase == 0)
        {
            // The capture names its file relative to the persistent data folder.
            const std::filesystem::path target = shotFolder / a.text;
            std::string name = target.generic_string();
            if (Ref<String> persistent = ZorvoEngine::Application::get_persistentDataPath(); persistent.Get() != nullptr && !persistent->ToUtf8().empty())
            {
                std::error_code ec;
                const std::filesystem::path base = std::filesystem::absolute(persistent->ToUtf8(), ec).lexically_normal();
                if (const std::filesystem::path relative = target.lexically_relative(base); !ec && !relative.empty())
                    name = relative.generic_string();
            }
            ZorvoEngine::Application::CaptureScreenshot(String::New(name), 0);
            return EnterPhase(1);
        }
        return m_Frames >= kShotFrames ? Result::Done : Result::Waiting;
    case Action::Harness:
    {
        // What runs the player reads the request from the log and answers with a file of the
        // request's number in the folder the player runs in once it has done it.
        if (m_Phase == 0)
        {
            ++m_HarnessRequests;
            LogString("Walk: harness request " + std::to_string(m_HarnessRequests) + ": " + a.text);
            std::fflush(stdout);
            m_Phase = 1;
        }
        std::error_code ec;
        if (std::filesystem::exists(shotFolder / ("harness-" + std::to_string(m_HarnessRequests) + ".done"), ec))
            return Result::Done;
        m_Why = "the harness did not answer the request";
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    }
    return Result::Failed;
}

void Walker::End(bool failed)
{
    m_Ended = true;
    m_Finger.Up();
    LogStoredSocialState();
    if (failed)
        EngineSetQuitStatus(1);
    if (!options.stay)
        ZorvoEngine::Application::Quit();
}

bool Walker::Frame()
{
    if (m_Ended)
        return false;
    ReplyCounter::Instance().Wrap();
    // Several actions may end in one frame; a wait that is not over ends the frame.
    for (int32_t guard = 0; guard < 1000; ++guard)
    {
        const WalkStep& step = walk.steps[m_Step];
        if (!m_StepLogged)
        {
            LogString("Walk: step " + step.name);
            m_StepLogged = true;
        }
        const WalkAction& a = step.actions[m_Action];
        if (!m_Begun)
            Begin(a);
        const Result result = Run(a);
        if (result == Result::Waiting)
            return true;
        if (result == Result::Failed)
        {
            LogString("Walk: FAILED " + Where(a) + ": " + m_Why);
            End(true);
            return false;
        }
        LogString("Walk: " + step.name + ": " + a.source + m_Note);
        m_Begun = false;
        if (++m_Action < step.actions.size())
            continue;
        m_Action = 0;
        m_StepLogged = false;
        if (int32_t(m_Step) == lastStep)
        {
            LogString(lastStep + 1 == int32_t(walk.steps.size()) ? "Walk: done, " + std::to_string(walk.steps.size()) + " steps"
                                                                  : "Walk: stopped after step " + step.name);
            End(false);
            return false;
        }
        ++m_Step;
        // The next step starts in the next frame.
        return true;
    }
    return true;
}
} // namespace

// The behaviour that plays the walk, one frame each update.
class GameWalkDriver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(GameWalkDriver, ZorvoEngine::MonoBehaviour)

    void Update() { Walker::Instance().Frame(); }
};

ZORVO_DEFINE_CLASS_IN(GameWalkDriver, "Assembly-CSharp.dll", "GameWalk", "GameWalkDriver")
{
    ZORVO_METHOD(Update)
}

namespace
{
// The first scene in place: the driver's object is made, kept across scene loads.
void StartDriver(int, LoadedObjectQueue*, int)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Ref<ZorvoEngine::GameObject> object = System::New<ZorvoEngine::GameObject>(String::New("GameWalk"));
    object->AddComponent<GameWalkDriver>();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(object.Get()));
}
} // namespace

bool Install(const RunOptions& options, std::string& error)
{
    std::ifstream in(options.file, std::ios::binary);
    if (!in)
    {
        error = options.file + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Walker& walker = Walker::Instance();
    if (!ParseWalk(text.str(), std::filesystem::path(options.file).filename().string(), walker.walk, error))
        return false;
    walker.lastStep = int32_t(walker.walk.steps.size()) - 1;
    if (!options.until.empty())
    {
        walker.lastStep = walker.walk.Find(options.until);
        if (walker.lastStep < 0)
        {
            error = options.file + ": there is no step " + Quoted(options.until);
            return false;
        }
    }
    walker.options = options;
    std::error_code ec;
    walker.shotFolder = std::filesystem::current_path(ec);
    GameWalkDriver::StaticClass();
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Register(&StartDriver);
    return true;
}
} // namespace GameWalk
