#pragma once
// The touch camera's follow: a camera rig component that moves towards its target's position plus a
// height and depth offset each frame, by the frame time times its follow speed. Following starts
// when the component starts (or is switched on) and stops while the target is missing.
// Pinch zoom, zoom paths and the tweened camera moves of the home scene's rig are not part of it.

#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
#define GAME_TOUCH_CAMERA_CTRL_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::Transform>, followTarget, Private)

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
};
} // namespace Game
