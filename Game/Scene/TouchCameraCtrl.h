#pragma once
// The touch camera's follow: a camera rig component that moves towards its target's position plus a
// height and depth offset each frame, by the frame time times its follow speed. Following starts
// when the component starts (or is switched on) and stops while the target is missing.
// The rig's camera sits on a child object: the home scene's presets give its local position and
// angles, its near clip plane and its field of view (45 wide, 35 narrow).
// With zoom on, a two-finger pinch narrows or widens the view (15-35 degrees); in the world map's
// field scenes the camera also moves along the home scene's zoom curves. Before the guide is done
// (player flag 1996 unset) the rig sits on its target and the view changes at once; afterwards
// both ease in at the follow speed.
// Moves: the rig tweened to a point, a sequence of the caller's, the camera along a path (joining
// a running sequence unless restarted), a close-up of an object, and the camera back on the rig.
// One sequence runs at a time; each move but a joining path stops the one before. Event 49 on the
// hub's unit-value channel (its first field the event id, the low byte of its second the value)
// switches pinch zoom on with value 1 and off with any other.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Observable.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>
#include <vector>

namespace Game
{
#define GAME_TOUCH_CAMERA_CTRL_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::Transform>, followTarget, Private)                                \
    F(System::Ref<ZorvoEngine::Camera>, camera, Private)                                         \
    F(System::Ref<Tweening::Sequence>, tween, Private)

class TouchCameraCtrl final : public GameBehaviour, public IEventListener<UnitValue>
{
    ZORVO_CLASS(TouchCameraCtrl, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_TOUCH_CAMERA_CTRL_FIELDS)

public:
    static constexpr float kDefaultFollowSpeed = 5.0f;

    void SetFollowEnabled(bool enabled) { m_FollowEnabled = enabled; }
    // The follow switch by its other name.
    void SetEnabled(bool enabled) { m_FollowEnabled = enabled; }
    bool IsFollowEnabled() const { return m_FollowEnabled; }
    void SetOffsetZ(float z) { m_OffsetZ = z; }
    void SetOffsetY(float y) { m_OffsetY = y; }
    float GetOffsetZ() const { return m_OffsetZ; }
    float GetOffsetY() const { return m_OffsetY; }
    void SetFollowSpeed(float speed) { m_FollowSpeed = speed; }
    float GetFollowSpeed() const { return m_FollowSpeed; }
    void SetFollowTarget(const System::Ref<ZorvoEngine::Transform>& target) { followTarget = target; }
    const System::Ref<ZorvoEngine::Transform>& GetFollowTarget() const { return followTarget; }
    // The on-screen stick is being dragged (set by the stick while a drag goes on).
    void SetStickInUse(bool inUse) { m_StickInUse = inUse; }
    bool IsStickInUse() const { return m_StickInUse; }
    // Where the rig heads for: the target's position raised by the offsets.
    ZorvoEngine::Vector3 GetDesiredPosition() const { return m_Desired; }

    // The camera the presets move (on a child of the rig); null until the rig has one.
    void SetCamera(const System::Ref<ZorvoEngine::Camera>& value) { camera = value; }
    const System::Ref<ZorvoEngine::Camera>& GetCamera() const { return camera; }
    // The camera's place under the rig, its near clip plane and its field of view; kept as values
    // too, so a rig without a camera still answers what it was given.
    void SetCameraLocalPosition(ZorvoEngine::Vector3 position);
    void SetCameraLocalEuler(ZorvoEngine::Vector3 angles);
    void SetNearClip(float nearClip);
    void SetFieldOfView(float degrees);
    static constexpr float kWideFov = 45.0f;
    static constexpr float kNarrowFov = 35.0f;
    // Aliases: SetWideFov, SetNarrowFov.
    void SetFov45() { SetFieldOfView(kWideFov); }
    void SetFov35() { SetFieldOfView(kNarrowFov); }
    ZorvoEngine::Vector3 GetCameraLocalPosition() const { return m_CameraPosition; }
    ZorvoEngine::Vector3 GetCameraLocalEuler() const { return m_CameraEuler; }
    float GetNearClip() const { return m_NearClip; }
    float GetFieldOfView() const { return m_FieldOfView; }

    // ---- Pinch zoom ----
    static constexpr float kMinFov = 15.0f;
    static constexpr float kMaxFov = 35.0f;
    static constexpr float kZoomSensitivity = 30.0f;
    // Pixels of finger distance per unit of pinch delta (spreading gives a negative delta).
    static constexpr float kPinchPixels = -100.0f;
    void SetZoomEnabled(bool enabled) { m_ZoomEnabled = enabled; }
    bool IsZoomEnabled() const { return m_ZoomEnabled; }
    // A pinch has been measured in an earlier frame of the current two-finger touch (scene actions
    // wait while it is set).
    bool IsPinching() const { return m_Pinching; }
    // The fingers on the screen have pinched since they came down (until none is down, whether or
    // not zoom is still on): their lift ends a pinch, not a tap, and none of them steers or picks in
    // the scene.
    bool IsPinchTouch() const { return m_PinchTouch; }
    float GetPinchDelta() const { return m_PinchDelta; }
    // The view the pinch aims at (the follow step carries it to the camera).
    float GetTargetFieldOfView() const { return m_TargetFov; }
    // The pinch step of a frame: the change measured last frame is applied, then the fingers are
    // measured again; any touch count but two ends the pinch (the last change stays stored).
    void PinchStep(float deltaTime, int32_t touchCount, ZorvoEngine::Vector2 touch0, ZorvoEngine::Vector2 touch1);
    // The view moves by the delta (clamped to 15-35); in a field scene the camera takes the zoom
    // curves' point for it.
    void ApplyZoom(float delta);
    // The frame's pinch from the input's touches.
    void Update();

    // The camera sees only the layer (taken modulo 32), and gets its saved mask back.
    void CullOnlyLayer(int32_t layer);
    void RestoreCullingMask();
    void SaveCullingMask(int32_t mask) { m_SavedCullingMask = mask; }
    // The rig on its target plus the offsets at once; with resume also back at its starting angles
    // and following again.
    void SnapToTarget();
    void SnapAndResume();

    // ---- Start ----
    // The camera: the scene's main camera when there is one (its mask is not saved), else a new
    // child of the rig tagged as the main camera (solid black clear, layers 0, 9, 12 and 30, 35
    // degrees, a GUI layer), whose mask is saved. Following is switched on either way; a camera
    // made here takes the position, angles, near plane and view the rig was given before.
    static constexpr const char* kCameraTag = "MainCamera";
    void EnsureCamera();
    // The camera, then the follow offsets from the rig's place in the scene and its starting
    // angles; then the hub's unit-value events are heard.
    void Start();
    void OnDestroy();
    static constexpr int32_t kEventZoom = 49;
    void OnEvent(const UnitValue& value) override;
    void OnHubEvent(int32_t eventId, uint8_t value);

    // ---- Moves ----
    // The running sequence (null when none).
    const System::Ref<Tweening::Sequence>& GetTween() const { return tween; }
    void StopTween();
    // The rig's world position to the point over the duration (no tween when it already stands there
    // still); answers whether the rig moves.
    bool TweenRigTo(float x, float y, float z, float duration);
    // Runs the caller's sequence as the current one.
    void PlaySequence(const System::Ref<Tweening::Sequence>& sequence);
    // The camera's local position along the points over the duration; the callback (may be null)
    // runs when the path ends. Joins the running sequence (starting with its last tween) unless
    // restart is set or none runs.
    void PlayPath(const std::vector<ZorvoEngine::Vector3>& points, Tweening::PathOptions options,
                  const System::Ref<System::Action<>>& callback, bool restart, float duration);
    // The object's children to the layer, the camera seeing only it, placed beside the object and
    // easing closer over a fifth of the duration.
    static constexpr ZorvoEngine::Vector3 kCloseUpStart{6.3f, 6.369f, 10.778f};
    static constexpr ZorvoEngine::Vector3 kCloseUpEuler{20.0f, 211.0f, 357.0f};
    static constexpr ZorvoEngine::Vector3 kCloseUpEnd{4.15f, 4.85f, 7.2f};
    void ShowCloseUp(const System::Ref<ZorvoEngine::GameObject>& target, int32_t layer, float duration);
    // The camera back under the rig with the home scene's preset of its scene mode.
    void AttachCameraToRig();
    // No move, the rig back under the home scene's object, the camera on the rig and its mask back.
    void ResetView();
    // The follow step with the frame's time.
    void LateUpdate();
    // One follow step: nothing while following is off or the target is missing or destroyed.
    // Hard (the rig on the target, the view at once) while the guide is not done, on a rig whose
    // camera frames from its own local offset (the home scene's); else eased.
    void Follow(float deltaTime);
    void SetHardFollowDuringGuide(bool on) { m_HardFollowDuringGuide = on; }
    void Follow(float deltaTime, bool hard);

    // ---- The view over the map ----
    // The ground rectangle (x and z of its two corners) the view is kept over; without one (false,
    // or no source) the rig follows anywhere. The home scene answers with its map's walkable ground.
    using ViewBounds = std::function<bool(ZorvoEngine::Vector3& min, ZorvoEngine::Vector3& max)>;
    void SetViewBoundsSource(ViewBounds source) { m_ViewBounds = std::move(source); }
    // The part of the view (viewport fractions) the followed target's feet always stand in, beyond
    // the map's edge if need be: clear of the screen's edges, where the main window's controls are,
    // with room above for the figure and the rows of the label over his head (name, title, group)
    // under the top row of buttons, and beside him for his title's width.
    static constexpr float kSafeLeft = 0.42f, kSafeRight = 0.62f, kSafeBottom = 0.37f, kSafeTop = 0.40f;
    // The figure the person picked, which the view brings into the clear part of the screen (kClear,
    // viewport fractions of its feet: clear of the controls with its own label over it) beside the
    // followed target while both fit, the followed target kept in the safe part first; null for none.
    // The clear part's foot rises over the main window's sub-panel while it is open.
    static constexpr float kClearLeft = 0.40f, kClearRight = 0.68f, kClearBottom = 0.30f, kClearTop = 0.48f;
    static constexpr float kClearBottomOverPanel = 0.365f;
    void SetFocus(const System::Ref<ZorvoEngine::Transform>& focus) { m_Focus = focus; }
    const System::Ref<ZorvoEngine::Transform>& GetFocus() const { return m_Focus; }
    void SetClearBottom(float bottom) { m_ClearBottom = bottom; }
    float GetClearBottom() const { return m_ClearBottom; }
    // Whether the last step of the view kept the focus in the clear part (false without one, or
    // when it stands too far from the followed target for both to fit).
    bool FramesFocus() const { return m_FramesFocus; }
    // Where the rig may stand for a goal and the target: inside the bounds so that the whole view
    // is over the map (centred where the map is narrower than the view), but never so far from the
    // target that it leaves the safe part of the view, nor from the focus, while both fit, that it
    // leaves the clear part. The goal itself without bounds or camera.
    ZorvoEngine::Vector3 KeepViewOverBounds(ZorvoEngine::Vector3 goal, ZorvoEngine::Vector3 target);

private:
    // A live target and following on: what the follow step needs; a pinch also needs zoom on.
    bool Follows() const { return !IsDead(followTarget.Get()) && m_FollowEnabled; }
    bool Pinches() const { return Follows() && m_ZoomEnabled; }
    void ForgetTween(Tweening::Tween* removed);
    System::Ref<Tweening::Sequence> NewMoveSequence();
    bool m_Listening = false;
    bool m_FollowEnabled = false;
    bool m_StickInUse = false;
    float m_OffsetZ = 0;
    float m_OffsetY = 0;
    float m_FollowSpeed = kDefaultFollowSpeed;
    ZorvoEngine::Vector3 m_Desired{0, 0, 0};
    ZorvoEngine::Vector3 m_CameraPosition{0, 0, 0};
    ZorvoEngine::Vector3 m_CameraEuler{0, 0, 0};
    float m_NearClip = 0.3f;
    float m_FieldOfView = kWideFov;
    bool m_ZoomEnabled = false;
    bool m_HardFollowDuringGuide = false;
    int32_t m_SavedCullingMask = 0;
    ZorvoEngine::Vector3 m_BaseEuler{0, 0, 0};
    ViewBounds m_ViewBounds;
    System::Ref<ZorvoEngine::Transform> m_Focus;
    bool m_FramesFocus = false;
    float m_ClearBottom = kClearBottom;
    bool m_Pinching = false;
    bool m_PinchTouch = false;
    float m_TargetFov = kMaxFov;
    float m_PinchDelta = 0;
    float m_LastPinchDistance = 0;
    float m_PinchDistance = 0;
};
} // namespace Game
