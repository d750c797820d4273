#include "Game/Scene/TouchCameraCtrl.h"

#include "Game/Behaviour/GameClock.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(TouchCameraCtrl, "Assembly-CSharp.dll", "", "TouchCameraCtrl")
{
    ZORVO_FIELDS(GAME_TOUCH_CAMERA_CTRL_FIELDS)
    ZORVO_METHOD(Start);
    ZORVO_METHOD(LateUpdate);
}

void TouchCameraCtrl::Start() { m_FollowEnabled = true; }

void TouchCameraCtrl::LateUpdate() { Follow(GameClock::DeltaTime()); }

void TouchCameraCtrl::Follow(float deltaTime)
{
    if (IsDead(followTarget.Get()) || !m_FollowEnabled)
        return;
    const ZorvoEngine::Vector3 target = followTarget->get_position();
    m_Desired = ZorvoEngine::Vector3{target.x, target.y + m_OffsetY, target.z + m_OffsetZ};
    System::Ref<ZorvoEngine::Transform> rig = CachedTransform();
    rig->set_position(ZorvoEngine::Vector3::Lerp(rig->get_position(), m_Desired, deltaTime * m_FollowSpeed));
}
} // namespace Game
