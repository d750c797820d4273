#pragma once
// How the game sample's drivers (the walk and the explorer) find what is on the screen and put a
// finger or a key down, as a person would: one finger and the keyboard, headless through the
// headless driver and the on-screen keyboard, in a window as the window's own mouse and key events;
// elements found by their window and names, placed on the screen through the camera of their
// canvas, and asked whether a touch on them would land on something drawn over them.

#include "Platform/Managed/Object.h"
#include "Platform/iOS/TextInput.h"
#include "Platform/iOS/View.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace System
{
class Object;
}
namespace ZorvoEngine
{
class GameObject;
class Transform;
struct Vector3;
} // namespace ZorvoEngine
namespace Game
{
class SceneActor;
class UIWindow;
} // namespace Game

namespace GameWalk
{
struct ElementPath;
struct PathPart;

// The one finger (and the keyboard) a driver plays with. Headless it touches the key window through
// the headless driver and types on the on-screen keyboard; in a window it sends the window's mouse
// and key events, which the windowed driver turns into the same touches and keys.
class Finger
{
public:
    bool IsDown() const { return m_Down; }
    // How many times any finger went down so far (a watcher sees a walk's next tap begin by it).
    static uint64_t DownCount() { return s_DownCount; }
    // Whether a tap of its own may go down at p now. A person who taps a place again looks first:
    // a finger down there within the pointer path's burst gap of the last one would be the rest of
    // that burst (which the game drops once the first tap has changed what lies there), so a
    // separate action's tap waits out the gap, a little more. The taps of one burst do not wait.
    bool MayTapAgain(ios::Point p) const;
    // p in the key window's points; at: when the finger went down on the platform's clock (not
    // later than now), as a screen's events carry the time of the touch whatever frame reads them.
    // False when a finger is down already or nothing takes the touch.
    bool Down(ios::Point p, double at = -1);
    // The finger down slides to p (a drag is followed from frame to frame).
    bool MoveTo(ios::Point p);
    ios::Point At() const { return m_At; }
    void Up();

    static void Backspace(size_t count);
    static void Type(const std::string& text);
    static void Return();
    // A key of the keyboard: headless on the keyboard's editor, in a window as the window's key.
    static void Key(ios::EditKey key, bool shift);

private:
    static inline uint64_t s_DownCount = 0;
    bool m_Down = false;
    int m_Touch = 0;
    ios::Point m_At;
    // Where and when (the platform's clock) the last finger went down.
    bool m_EverDown = false;
    ios::Point m_LastDownAt{};
    double m_LastDownTime = 0;
};

// The last finger down of either driver (the walk's and the explorer's), as the screen was when it
// went down: the control under it (the nearest object at or above the front-most one there that
// takes a click or a press; null over none). The explorer's checks that ask which control a person
// tapped watch a walk's taps as they watch their own.
struct DownRecord
{
    uint64_t count = 0;
    double time = 0;
    ios::Point at{};
    System::Ref<ZorvoEngine::GameObject> control;
};
const DownRecord& LastDown();
// Called at every finger down, with the screen still as the finger found it; each observer added
// is called in turn, in the order added.
void AddDownObserver(std::function<void(const DownRecord&)> observer);
// Called as a walk moves between windows without a finger (its `open` and `back`, the navigation
// called as a tap would call it), with the screen still as the walk found it; each observer added is
// called in turn.
void AddNavigationObserver(std::function<void()> observer);
void NoteNavigation();

std::string Quoted(const std::string& s);
// The characters of a UTF-8 text.
size_t CharacterCount(const std::string& s);
// Null and wrappers whose engine object is gone are dead.
bool Alive(const System::Object* o);

// What a path finds: the window and, below it, the shown objects of the path's last part under the
// object its other parts lead to.
struct Lookup
{
    System::Ref<Game::UIWindow> window;
    std::vector<System::Ref<ZorvoEngine::GameObject>> shown;
    System::Ref<ZorvoEngine::GameObject> element; // shown[index of the last part], or null
    std::string why;                              // why element is null
};
Lookup Find(const ElementPath& path);
// The object the parts lead to below the object (the shown objects of the last part in lastShown),
// or null with why.
System::Ref<ZorvoEngine::GameObject> FindBelow(System::Ref<ZorvoEngine::GameObject> at, const std::vector<PathPart>& parts,
                                               std::vector<System::Ref<ZorvoEngine::GameObject>>& lastShown, std::string& why);
// The objects named so below the transform (not itself), depth first, shown or not.
void Named(const System::Ref<ZorvoEngine::Transform>& at, const std::string& name, std::vector<System::Ref<ZorvoEngine::GameObject>>& out);

// The element's text: an input's own text, else the first shown label in or below it.
bool TextOf(const System::Ref<ZorvoEngine::GameObject>& element, std::string& text);
// The text of the element the path finds; false with why when none is found or it shows no text.
bool TextAt(const ElementPath& path, std::string& text, std::string& why);
// Whether the element is an input that shows marks for what it holds (a password).
bool IsMaskedInput(const System::Ref<ZorvoEngine::GameObject>& element);
// Whether a tap would reach the element's control: a selectable on it must be enabled and
// interactable.
bool TakesInput(const System::Ref<ZorvoEngine::GameObject>& element);
// The centre of the element on the screen, in the key window's points; false (with why) when it has
// no place on the screen.
bool ScreenPoint(const System::Ref<ZorvoEngine::GameObject>& element, ios::Point& point, std::string& why);
// The element's rectangle on the screen, in the key window's points (low: its top left corner, high:
// its bottom right); false (with why) when it has none.
bool ScreenRect(const System::Ref<ZorvoEngine::GameObject>& element, ios::Point& low, ios::Point& high, std::string& why);
// Whether one object is the other or lies below it.
bool Within(const System::Ref<ZorvoEngine::GameObject>& inner, const System::Ref<ZorvoEngine::GameObject>& outer);
// An object's name with those of its parents up to its window (or its root), for a message.
std::string ObjectPath(const System::Ref<ZorvoEngine::GameObject>& object);
// The front-most user-interface object a touch at the point (the key window's points) lands on, as
// the event system's raycasters find it; null when none. Scene objects are not asked.
System::Ref<ZorvoEngine::GameObject> FrontAt(const ios::Point& point);
// Whether a touch at the point would land on something else drawn over the user-interface element
// (a window fading out over it, a panel in front); why names it.
bool Covered(const System::Ref<ZorvoEngine::GameObject>& element, const ios::Point& point, std::string& why);
// Where the main camera shows a point of the scene, in the key window's points; false when it lies
// behind the camera or off the screen.
bool ScenePoint(const ZorvoEngine::Vector3& world, ios::Point& point, std::string& why);
// The player's character in the scene, or null with why there is none.
Game::SceneActor* PlayerActor(std::string& why);
// The replies the game has handled so far, per (main, sub), counted by a wrapper around the game's
// handlers.
struct ReplyCounter
{
    // The handler table's side: commands 0-254.
    static constexpr size_t kTableSize = 255;
    static constexpr size_t kSize = kTableSize * kTableSize;
    std::vector<uint32_t> counts = std::vector<uint32_t>(kSize, 0);

    static ReplyCounter& Instance();
    static size_t Key(int32_t main, int32_t sub) { return size_t(main) * kTableSize + size_t(sub); }
    // Wraps every handler the table holds that is not wrapped yet (the table is filled at start-up
    // and again after a reconnection).
    void Wrap();
    uint32_t Count(int32_t main, int32_t sub) const { return counts[Key(main, sub)]; }
};

// Has the screen saved as a PNG file once the frame is drawn (a frame or two later).
void SaveScreen(const std::filesystem::path& file);

// The key window's size in points; false while there is none.
bool KeyWindowSize(double& width, double& height);

// The first scene in place, once for each driver (by its object's NAME): `start` runs, then the
// driver's object is made, kept across scene loads, and `add` puts on it the behaviour that plays
// the driver one frame each update.
void StartDriverOnce(const std::string& name, const std::function<void()>& start,
                     const std::function<void(const System::Ref<ZorvoEngine::GameObject>&)>& add);
} // namespace GameWalk
