#pragma once
// The floating on-screen stick that walks the player's character in a 3D scene: a press outside
// the UI places the stick under the finger, a drag beyond the dead zone moves the character with
// its character controller in the camera's ground plane and turns it towards the walking
// direction, and a release hides the stick. The base follows a finger that goes farther than the
// stick's radius and keeps away from the screen edges.

#include "Game/Foundation/Hook.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>
#include <vector>

namespace Game
{
// What the stick asks of the home scene's touch camera, the event scripts and the scene triggers,
// installed by the player's composition (GameEntry's composed hooks and the scene triggers).
struct JoystickHooks
{
    // The scene camera follows the transform; the camera knows the stick is in use.
    Hook<void(const System::Ref<ZorvoEngine::Transform>&)> SetFollowTarget{"JoystickHooks", "SetFollowTarget"};
    Hook<void(bool)> SetStickInUse{"JoystickHooks", "SetStickInUse"};
    // An effect sequence is playing (taps are ignored then).
    Hook<bool()> HasActiveSequence{"JoystickHooks", "HasActiveSequence"};
    // Starts the tapped object's sequence for the player's model; false when it has no trigger.
    Hook<bool(const System::Ref<ZorvoEngine::GameObject>& target,
                       const System::Ref<ZorvoEngine::GameObject>& model)> TapTrigger{"JoystickHooks", "TapTrigger"};
};
JoystickHooks& GetJoystickHooks();

// One raycast hit of a tap, nearest first.
struct TapHit
{
    ZorvoEngine::Vector3 point;
    float distance = 0;
    bool trigger = false;
    bool interactive = false;
    bool ground = false;
    System::Ref<ZorvoEngine::GameObject> object;
};

// What a tap does: walk the player to a point, or start an object's sequence.
struct TapActions
{
    std::function<void(ZorvoEngine::Vector3 point)> walkTo;
    std::function<void(const System::Ref<ZorvoEngine::GameObject>& target)> tap;
};

#define GAME_VIRTUAL_JOYSTICK_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::RectTransform>, stickBase, Public)                                \
    F(System::Ref<ZorvoEngine::RectTransform>, stickKnob, Public)                                \
    F(System::Boolean, dragging, Public)                                                         \
    F(float, radius, Public)                                                                     \
    F(float, edgeMargin, Public)                                                                 \
    F(ZorvoEngine::Vector2, screenSize, Public)                                                  \
    F(ZorvoEngine::Vector2, screenCentre, Public)                                                \
    F(ZorvoEngine::Vector2, stickOrigin, Public)                                                 \
    F(ZorvoEngine::Vector2, pointer, Public)                                                     \
    F(float, deadZone, Public)                                                                   \
    F(float, speed, Public)                                                                      \
    F(float, turnRate, Public)                                                                   \
    F(ZorvoEngine::Vector3, moveDirection, Public)                                               \
    F(System::Ref<ZorvoEngine::CharacterController>, controller, Public)                         \
    F(System::Ref<ZorvoEngine::Animator>, animator, Public)

class VirtualJoystick final : public GameBehaviour
{
    ZORVO_CLASS(VirtualJoystick, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_VIRTUAL_JOYSTICK_FIELDS)

public:
    // Scene names: the stick's object and its two children, the ground below which objects of the
    // ground tag get the ground layer, and the animator's movement parameter.
    static constexpr const char* kStickObjectName = "JoystickRoot";
    static constexpr const char* kBaseName = "StickBase";
    static constexpr const char* kKnobName = "StickKnob";
    static constexpr const char16_t* kGroundTag = u"Ground";
    static constexpr const char* kGroundRootName = "SceneGround";
    static constexpr int32_t kGroundLayer = 30;
    static constexpr const char16_t* kMoveParameter = u"MoveSpeed";
    static constexpr const char16_t* kInteractiveTag = u"Interactive";
    static constexpr int32_t kUiLayer = 5;
    static constexpr float kTapReach = 3.0f;

    // Radius and edge margin scale with the screen width (70 and 80 pixels at 1024).
    void Ctor();
    void Start();
    // The stick: a press (outside the UI) begins, a held pointer drags, a release ends.
    void Update();

    void BeginDrag(ZorvoEngine::Vector2 position);
    void Drag(ZorvoEngine::Vector2 position);
    void EndDrag();
    void UpdateVisuals();
    void Move(float forwardAmount, float rightAmount);
    void MarkGround();
    // Taps on the scene, once per frame (engine message LateUpdate): touches walk the player to
    // the first solid hit; a pointer press taps a near interactive object or walks to a far one
    // or to the ground.
    void HandleTaps();
    void LateUpdate() { HandleTaps(); }

    // The decisions of a touch and of a pointer press over hits ordered nearest first.
    static void ResolveTouchHits(const std::vector<TapHit>& hits, const TapActions& actions);
    static void ResolvePointerHits(const std::vector<TapHit>& hits, ZorvoEngine::Vector3 playerPosition,
                                   bool sequenceActive, const TapActions& actions);

    // The drag has left the dead zone (shared by every stick).
    static bool IsEngaged() { return s_Engaged; }

private:
    void SetMoveParameter(float value);
    static inline bool s_Engaged = false;
};
} // namespace Game
