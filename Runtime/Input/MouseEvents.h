#pragma once
// Mouse messages to the game objects under the pointer (on a touch screen the first touch, through
// the input manager's simulated mouse): enter, over and exit as the pointer moves, down when mouse
// button 0 goes down on an object, drag while it is held and up (with up-as-button first when it
// is released over the same object) when it goes up. Each frame every camera is asked, in the
// cameras' order, for the GUI element, the 3D object and the 2D object under the pointer: three
// slots, each with its own enter/over/exit and press state.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

// The messages, one per event. Script behaviours receive an event by defining a method of its name.
extern const char* const kMouseDownMessage;       // button 0 went down over the object
extern const char* const kMouseUpAsButtonMessage; // released over the object it went down on
extern const char* const kMouseUpMessage;         // released, wherever the pointer is
extern const char* const kMouseDragMessage;       // held since it went down on the object
extern const char* const kMouseOverMessage;       // the pointer is over the object
extern const char* const kMouseExitMessage;       // the pointer left the object
extern const char* const kMouseEnterMessage;      // the pointer came onto the object

// A game object under the pointer and the camera that found it, by instance ID (0 = none).
struct MouseHit
{
    int32_t target = 0;
    int32_t camera = 0;
};

// What the mouse events ask of the scene: the cameras with their GUI layers and picking rays, the
// liveness of objects and the delivery of messages. The base answers for a scene without cameras,
// with liveness from the object registry and messages to the script behaviours of the game object;
// the camera layer derives from it.
class MouseEventScene
{
public:
    virtual ~MouseEventScene() = default;

    virtual int GetAllCamerasCount() { return 0; }
    // Writes the cameras, in the engine's order, from index 0; answers how many it wrote.
    virtual int GetAllCameras(int32_t* cameras, int capacity) { return 0; }

    virtual bool RendersIntoTexture(int32_t camera) { return false; }
    virtual Rectf GetPixelRect(int32_t camera) { return Rectf(); }
    virtual uint32_t GetEventMask(int32_t camera) { return 0; }
    virtual uint32_t GetCullingMask(int32_t camera) { return 0; }
    virtual float GetNearClipPlane(int32_t camera) { return 0.0f; }
    virtual float GetFarClipPlane(int32_t camera) { return 0.0f; }
    virtual int GetClearFlags(int32_t camera) { return 0; }
    virtual Ray ScreenPointToRay(int32_t camera, const Vector3f& position) { return Ray(); }
    // The game object hit along the ray within the distance on the masked layers, or 0.
    virtual int32_t RaycastTry(int32_t camera, const Ray& ray, float distance, uint32_t layerMask) { return 0; }
    virtual int32_t RaycastTry2D(int32_t camera, const Ray& ray, float distance, uint32_t layerMask) { return 0; }
    // Whether the camera has a GUI layer, and the game object of the GUI element under the point.
    virtual bool HasGUILayer(int32_t camera) { return false; }
    virtual int32_t GUILayerHitTest(int32_t camera, const Vector3f& position) { return 0; }

    virtual bool IsAlive(int32_t instanceID);
    virtual void SendMessage(int32_t target, const char* message);
};

// The installed scene; null puts the base back.
void SetMouseEventScene(MouseEventScene* scene);
MouseEventScene& GetMouseEventScene();

class SendMouseEvents
{
public:
    enum
    {
        kGUISlot = 0,
        k3DSlot = 1,
        k2DSlot = 2,
        kSlotCount = 3
    };

    // The GUI took this frame's event: the next frame's hits are all empty.
    static void SetMouseMoved();
    // One frame of mouse events; the player loop passes 1 (cameras that render into a texture
    // are skipped).
    static void DoSendMouseEvents(int skipRenderTextureCameras);
    static void SendEventsForSlot(int slot, const MouseHit& hit);

    static bool IsSet(const MouseHit& hit);
    static bool Equals(const MouseHit& a, const MouseHit& b);

    static const MouseHit& GetLastHit(int slot);
    static const MouseHit& GetPressedHit(int slot);
    static const MouseHit& GetCurrentHit(int slot);
    // Tests: the state of a new process.
    static void ResetForTests();
};

// The float comparison the mouse events use for a ray parallel to the screen.
bool MouseEventsApproximately(float a, float b);
