#pragma once
// Scene helpers of the developer preview scenes, driven by animation events and UI buttons: a
// watcher that shows an object while its animator is in one state, and the preview stages that
// hide their props at start, fire their entry trigger and turn, show or hide the props on events.

#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace Game
{
#define GAME_ANIM_STATE_WATCHER_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::Animator>, animator, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, target, Public)

class AnimStateWatcher final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(AnimStateWatcher, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_ANIM_STATE_WATCHER_FIELDS)

public:
    // The state of layer 0 during which the target is shown.
    static constexpr const char16_t* kWatchedState = u"Show";

    void Update();
};

#define GAME_PREVIEW_STAGE_FIELDS(F)                                                             \
    F(System::Ref<ZorvoEngine::Animator>, animator, Private)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, model, Private)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, prop, Private)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, effect, Private)                                     \
    F(System::Boolean, turned, Private)

class PreviewStage : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(PreviewStage, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_PREVIEW_STAGE_FIELDS)

public:
    // Scene object names and the entry trigger.
    static constexpr const char16_t* kModelName = u"StageModel";
    static constexpr const char16_t* kPropName = u"StageProp";
    static constexpr const char16_t* kEffectName = u"StageEffect";
    static constexpr const char16_t* kEntryTrigger = u"Enter";

    // Takes the animator, finds the three objects, hides the prop and the effect and fires the
    // entry trigger.
    void Start();
    // Event methods: the model faces back (yaw 180) while turned, else front (yaw 0); the turned
    // flag flips (logged); the prop is shown; the effect is shown (non-zero) or hidden.
    void TurnModel();
    void ToggleTurn();
    void ShowProp();
    void SetEffectShown(int32_t shown);

    bool IsTurned() const { return turned; }
    const System::Ref<ZorvoEngine::GameObject>& Model() const { return model; }
    const System::Ref<ZorvoEngine::GameObject>& Prop() const { return prop; }
    const System::Ref<ZorvoEngine::GameObject>& Effect() const { return effect; }
};

#define GAME_PREVIEW_STAGE2_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::GameObject>, frame, Private)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, cover, Private)

// The second stage: as the first, and at start it widens its frame, hides its cover and shows
// the prop after a delay.
class PreviewStage2 final : public PreviewStage
{
    ZORVO_CLASS(PreviewStage2, PreviewStage)
    ZORVO_DECLARE_FIELDS(GAME_PREVIEW_STAGE2_FIELDS)

public:
    static constexpr const char16_t* kFrameName = u"StageFrame";
    static constexpr const char16_t* kCoverName = u"StageCover";
    static constexpr const char16_t* kDelayedMethod = u"ShowProp";
    static constexpr float kDelay = 3.0f;
    static constexpr float kFrameWidth = 1.086f;

    void Start();
};
} // namespace Game
