#include "Runtime/Input/MouseEvents.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Object.h"

const char* const kMouseDownMessage = "OnMouseDown";
const char* const kMouseUpAsButtonMessage = "OnMouseUpAsButton";
const char* const kMouseUpMessage = "OnMouseUp";
const char* const kMouseDragMessage = "OnMouseDrag";
const char* const kMouseOverMessage = "OnMouseOver";
const char* const kMouseExitMessage = "OnMouseExit";
const char* const kMouseEnterMessage = "OnMouseEnter";

bool MouseEventScene::IsAlive(int32_t instanceID)
{
    return instanceID != 0 && FindObjectInRegistry(instanceID) != nullptr;
}

void MouseEventScene::SendMessage(int32_t target, const char* message)
{
    ::Object* object = FindObjectInRegistry(target);
    if (object != nullptr && object->IsDerivedFrom(ClassID_GameObject))
        SendMessageToBehaviours(*static_cast<Zorvo::GameObject*>(object), message, nullptr);
}

namespace
{
MouseEventScene gBaseScene;
MouseEventScene* gScene = &gBaseScene;

struct MouseEventState
{
    bool mouseUsed = false;
    MouseHit lastHits[SendMouseEvents::kSlotCount];
    MouseHit pressedHits[SendMouseEvents::kSlotCount];
    MouseHit currentHits[SendMouseEvents::kSlotCount];
    // Kept while the camera count stays the same, so a steady frame allocates nothing.
    std::vector<int32_t> cameras;
    bool camerasMade = false;
};
MouseEventState gState;

// The live identity of an object: destroyed objects count as none.
int32_t Live(int32_t instanceID) { return gScene->IsAlive(instanceID) ? instanceID : 0; }

void Send(const MouseHit& hit, const char* message)
{
    // A handler of an earlier message of this frame may have destroyed the target.
    if (gScene->IsAlive(hit.target))
        gScene->SendMessage(hit.target, message);
}
} // namespace

void SetMouseEventScene(MouseEventScene* scene) { gScene = scene != nullptr ? scene : &gBaseScene; }
MouseEventScene& GetMouseEventScene() { return *gScene; }

bool MouseEventsApproximately(float a, float b)
{
    const float epsilon = FLT_MIN; // the smallest normal float: denormals are flushed to zero
    return std::fabs(b - a) < std::fmax(0.000001f * std::fmax(std::fabs(a), std::fabs(b)), epsilon * 8.0f);
}

bool SendMouseEvents::IsSet(const MouseHit& hit) { return Live(hit.target) != 0 && Live(hit.camera) != 0; }

bool SendMouseEvents::Equals(const MouseHit& a, const MouseHit& b)
{
    return Live(a.target) == Live(b.target) && Live(a.camera) == Live(b.camera);
}

void SendMouseEvents::SetMouseMoved() { gState.mouseUsed = true; }

void SendMouseEvents::DoSendMouseEvents(int skipRenderTextureCameras)
{
    MouseEventScene& scene = *gScene;
    const InputManager* input = GetInputManagerPtr();
    const Vector3f position(input != nullptr ? input->GetMousePositionX() : 0.0f,
                            input != nullptr ? input->GetMousePositionY() : 0.0f, 0.0f);

    const int count = scene.GetAllCamerasCount();
    if (!gState.camerasMade || static_cast<int>(gState.cameras.size()) != count)
    {
        gState.cameras.assign(count > 0 ? count : 0, 0);
        gState.camerasMade = true;
    }
    if (!gState.cameras.empty())
        scene.GetAllCameras(gState.cameras.data(), static_cast<int>(gState.cameras.size()));

    for (MouseHit& hit : gState.currentHits)
        hit = MouseHit();

    if (!gState.mouseUsed)
    {
        for (int32_t camera : gState.cameras)
        {
            if (!scene.IsAlive(camera))
                continue;
            if (skipRenderTextureCameras != 0 && scene.RendersIntoTexture(camera))
                continue;
            const Rectf rect = scene.GetPixelRect(camera);
            if (!(position.x >= rect.x && position.x < rect.GetXMax() && position.y >= rect.y &&
                  position.y < rect.GetYMax()))
                continue;

            if (scene.HasGUILayer(camera))
            {
                const int32_t element = scene.GUILayerHitTest(camera, position);
                gState.currentHits[kGUISlot] = element != 0 ? MouseHit{element, camera} : MouseHit();
            }

            const uint32_t eventMask = scene.GetEventMask(camera);
            if (eventMask == 0)
                continue;

            const Ray ray = scene.ScreenPointToRay(camera, position);
            const float z = ray.direction.z;
            const float distance =
                MouseEventsApproximately(0.0f, z)
                    ? std::numeric_limits<float>::infinity()
                    : std::fabs((scene.GetFarClipPlane(camera) - scene.GetNearClipPlane(camera)) / z);
            const uint32_t mask = scene.GetCullingMask(camera) & eventMask;
            // A camera that clears the screen hides what the cameras drawn before it found.
            const int clearFlags = scene.GetClearFlags(camera);
            const bool hidesEarlier = clearFlags == 1 || clearFlags == 2;

            const int32_t hit3D = scene.RaycastTry(camera, ray, distance, mask);
            if (scene.IsAlive(hit3D))
                gState.currentHits[k3DSlot] = MouseHit{hit3D, camera};
            else if (hidesEarlier)
                gState.currentHits[k3DSlot] = MouseHit();

            const int32_t hit2D = scene.RaycastTry2D(camera, ray, distance, mask);
            if (scene.IsAlive(hit2D))
                gState.currentHits[k2DSlot] = MouseHit{hit2D, camera};
            else if (hidesEarlier)
                gState.currentHits[k2DSlot] = MouseHit();
        }
    }

    for (int slot = 0; slot < kSlotCount; ++slot)
        SendEventsForSlot(slot, gState.currentHits[slot]);

    gState.mouseUsed = false;
}

void SendMouseEvents::SendEventsForSlot(int slot, const MouseHit& hit)
{
    const InputManager* input = GetInputManagerPtr();
    const bool down = input != nullptr && input->GetMouseButtonDown(0);
    const bool held = input != nullptr && input->GetMouseButton(0);
    MouseHit& pressed = gState.pressedHits[slot];
    MouseHit& last = gState.lastHits[slot];

    if (down)
    {
        if (IsSet(hit))
        {
            pressed = hit;
            Send(pressed, kMouseDownMessage);
        }
    }
    else if (held)
    {
        if (IsSet(pressed))
            Send(pressed, kMouseDragMessage);
    }
    else if (IsSet(pressed))
    {
        if (Equals(hit, pressed))
            Send(pressed, kMouseUpAsButtonMessage);
        Send(pressed, kMouseUpMessage);
        pressed = MouseHit();
    }

    if (Equals(hit, last))
    {
        if (IsSet(hit))
            Send(hit, kMouseOverMessage);
    }
    else
    {
        if (IsSet(last))
            Send(last, kMouseExitMessage);
        if (IsSet(hit))
        {
            Send(hit, kMouseEnterMessage);
            Send(hit, kMouseOverMessage);
        }
    }
    last = hit;
}

const MouseHit& SendMouseEvents::GetLastHit(int slot) { return gState.lastHits[slot]; }
const MouseHit& SendMouseEvents::GetPressedHit(int slot) { return gState.pressedHits[slot]; }
const MouseHit& SendMouseEvents::GetCurrentHit(int slot) { return gState.currentHits[slot]; }

void SendMouseEvents::ResetForTests() { gState = MouseEventState(); }
