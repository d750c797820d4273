#pragma once
// The touch camera's follow: a camera rig component that moves towards its target's position plus a
// height and depth offset each frame, by the frame time times its follow speed. Following starts
// when the component starts (or is switched on) and stops while the target is missing.
// The rig's camera sits on a child object: the home scene's presets give its local position and
// angles, its near clip plane and its field of view (45 wide, 35 narrow).
// Pinch zoom, zoom paths and the tweened camera moves of the home scene's rig are not part of it.

#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Camera;
}

namespace Game
{
#define GAME_TOUCH_CAMERA_CTRL_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::Transform>, followTarget, Private)                                \
    F(System::Ref<ZorvoEngine::Camera>, camera, Private)

class TouchCameraCtrl final : public GameBehaviour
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

    // Following is on from the first frame.
    void Start();
    // The follow step with the frame's time.
    void LateUpdate();
    // One follow step: nothing while following is off or the target is missing or destroyed.
    void Follow(float deltaTime);

private:
    bool m_FollowEnabled = false;
    float m_OffsetZ = 0;
    float m_OffsetY = 0;
    float m_FollowSpeed = kDefaultFollowSpeed;
    ZorvoEngine::Vector3 m_Desired{0, 0, 0};
    ZorvoEngine::Vector3 m_CameraPosition{0, 0, 0};
    ZorvoEngine::Vector3 m_CameraEuler{0, 0, 0};
    float m_NearClip = 0.3f;
    float m_FieldOfView = kWideFov;
};
} // namespace Game
