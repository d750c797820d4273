#pragma once
// The player's hand in the walkable scenes: the joystick of window 49 steers the player's
// character, a tap picks the object or character under the finger (through the physics ray of the
// main camera) or walks to the ground there, and the action button acts on the current target.
// The controller keeps the target, the interactive objects within the player's trigger range and
// the display state window 49 shows; it hears the scene-object notices (hub channel 2), the scene
// state (7), the player's moves (11) and the scene units' selections (14), and announces the target
// (3) and the movement mode (10). A target that leaves the scene (its object no longer active: a
// unit the server hid, a model taken away) takes its panel and action with it.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/MainScreen/SceneObjectEvent.h"
#include "Game/UI/Hub/HubRecords.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
enum class ScenePickTargetKind : uint8_t
{
    None = 0,
    Character = 1, // another player's character
    Object = 2,    // an interactive scene object (a figure of the scene)
};

// The one target record: updated in place and passed with every target notice.
class ScenePickTarget final : public PickRecord
{
    ZORVO_CLASS(ScenePickTarget, PickRecord)

public:
    System::Ref<ZorvoEngine::GameObject> obj;
    uint8_t kind = 0;

    void Clear();
    const System::Ref<ZorvoEngine::GameObject>& GetObj() const { return obj; }
    void SetObj(System::Ref<ZorvoEngine::GameObject> value) { obj = std::move(value); }
    uint8_t GetKind() const { return kind; }
    void SetKind(uint8_t value) { kind = value; }
};

// What window 49 shows, copied whole.
struct SceneHudState
{
    bool dirty = false;
    bool flagA = false;
    bool flagB = false;
    bool knobVisible = false;
    bool baseVisible = false;
    bool actionVisible = false;
    bool panelVisible = false;
    bool nameVisible = false;
    std::u16string targetName;
    std::u16string actionIcon;
    bool applyIcon = false;
    ZorvoEngine::Color nameColour{1, 1, 1, 1};
};

class ScenePickCtrl final : public Singleton<ScenePickCtrl>,
                            public IEventListener<System::Ref<UnitRecord>>,
                            public IEventListener<StateCode>,
                            public IEventListener<StartupRecord>,
                            public IEventListener<UnitValue>
{
    ZORVO_CLASS(ScenePickCtrl, Singleton<ScenePickCtrl>)

public:
    // The tags of what a tap can hit.
    static constexpr const char* kObjectTag = "SceneActor";
    static constexpr const char* kCharacterTag = "Player";
    static constexpr const char* kObjectPartTag = "TriggerCollider";
    static constexpr const char* kGroundTag = "GroundPoint";
    // The action button's icons.
    static constexpr const char16_t* kDefaultIcon = u"scene_action_default";
    static constexpr const char16_t* kHostileIcon = u"scene_action_hostile";
    static constexpr const char16_t* kObjectIcon = u"scene_action_object";
    // Movement modes of channel 10.
    static constexpr int32_t kMoveByTap = 1;
    static constexpr int32_t kMoveByJoystick = 2;
    static constexpr float kMinKnobOffsetSquared = 100.0f;
    static constexpr float kApproachMargin = 0.7f;
    static constexpr float kDefaultApproach = 2.5f;
    static constexpr float kEngageDistance = 2.5f;
    // How far (on the ground) a picked character may be from the player before he is out of reach.
    static constexpr float kCharacterReach = 12.0f;
    // Texts of the confirmation before engaging another player's character.
    static constexpr int32_t kEngageTitleText = 68592;
    static constexpr int32_t kEngageMessageText = 21678;
    static constexpr int32_t kUiLayer = 5;

    bool joystickHeld = false;
    bool dragEnded = false;
    int32_t cycleIndex = -1;
    std::vector<System::Ref<ZorvoEngine::GameObject>> nearbyObjects;
    System::Ref<ScenePickTarget> target;
    SceneHudState hudState;

    void Init() override;
    void OnRelease() override;

    // Window 49.
    void OnJoystickDown(const System::Ref<ZorvoEngine::UI::PointerEventRecord>& event);
    void OnJoystickHeld(float x, float y);
    void OnJoystickUp();
    void OnSceneClick(const System::Ref<ZorvoEngine::UI::PointerEventRecord>& event);
    void OnActionButton();
    bool IsJoystickHeld() const { return joystickHeld; }
    bool IsDisplayDirty() const { return hudState.dirty; }
    SceneHudState GetDisplayState() const { return hudState; }
    void ClearDisplayDirty() { hudState.dirty = false; }
    ScenePickTarget* GetTarget() const { return target.Get(); }

    // The target and what window 49 shows of it.
    void SetTarget(const System::Ref<ZorvoEngine::GameObject>& obj, uint8_t kind);
    void SetTargetDisplay(const System::Ref<ZorvoEngine::GameObject>& obj, bool show);
    void ShowObjectTarget();
    void ShowCharacterTarget();
    void HideTargetButtons();
    void SelectNearestNearby();
    void InteractWithTarget();
    void ApproachObject(const System::Ref<ZorvoEngine::GameObject>& obj);
    void SteerByJoystick(float x, float y);

    // Picking: a screen point through the main camera, the hits nearest first.
    void PickAt(ZorvoEngine::Vector2 screenPoint);
    std::vector<ZorvoEngine::RaycastHit> RaycastScreen(ZorvoEngine::Vector3 screenPoint) const;
    static std::vector<ZorvoEngine::RaycastHit> RaycastAlong(const ZorvoEngine::Ray& ray);
    // Equal distances 0, a larger one 1, a smaller one -1.
    static int32_t CompareHitDistance(const ZorvoEngine::RaycastHit& a, const ZorvoEngine::RaycastHit& b);
    void HandleHits(const std::vector<ZorvoEngine::RaycastHit>& hits);

    // Hub listeners.
    void OnSceneObjectNotice(const SceneObjectNotice& notice);
    void OnSceneState(int32_t value);
    void OnPlayerMoved(const StartupRecord& report);
    void OnEvent(const System::Ref<UnitRecord>& record) override;
    void OnEvent(const StateCode& code) override { OnSceneState(static_cast<int32_t>(code)); }
    void OnEvent(const StartupRecord& report) override { OnPlayerMoved(report); }
    void OnEvent(const UnitValue& value) override;
    // Drops a target whose object is no longer in the scene, with its panel and action (the next
    // nearby object, if any, is shown instead); true when it did.
    bool DropVanishedTarget();

private:
    void RunKindHandler();
    void RemoveNearby(const System::Ref<ZorvoEngine::GameObject>& obj);
    bool IsPlayerModel(const System::Ref<ZorvoEngine::GameObject>& obj) const;
    bool m_Listening = false;
    // The character target handed to the character card (its remembered character).
    System::Ref<ZorvoEngine::GameObject> m_RememberedCharacter;
};
} // namespace Game
