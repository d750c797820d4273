#pragma once
// The visible body of one character: the pooled model instance with its animator and main renderer,
// the named attachment points, the bone effect, rank aura and marker hung on the body, and the
// sounds that animation timing schedules. The model is loaded by a routine the caller starts.

#include "Game/Foundation/Hook.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Records/FeatureRecords.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
// The animator of a loaded model as the avatar drives it. Models get one through
// ActorAvatar::AnimatorSource: the game installs the engine Animator's (EngineActorAnimator).
class IActorAnimator
{
public:
    virtual ~IActorAnimator() = default;
    virtual bool IsAlive() = 0;
    virtual bool HasController() = 0;
    virtual void SetBool(int32_t id, bool value) = 0;
    virtual void SetFloat(int32_t id, float value) = 0;
    virtual void SetInteger(int32_t id, int32_t value) = 0;
    virtual void SetTrigger(int32_t id) = 0;
    virtual void ResetTrigger(int32_t id) = 0;
    virtual float GetSpeed() = 0;
    virtual void SetSpeed(float speed) = 0;
    // The current state of layer 0: whether it has the name, and its length in seconds.
    virtual bool CurrentStateIs(const std::string& name) = 0;
    virtual float CurrentStateLength() = 0;
    virtual void CrossFadeAllLayers(const std::string& state, float seconds) = 0;
    // The animator object's local position to zero and local rotation to identity.
    virtual void ResetLocalPlacement() = 0;
    // Sets the animator parameters of an action kind.
    virtual void ApplyActionKind(int32_t kind) = 0;
    virtual int32_t GetInteger(int32_t id) = 0;
    // The object name of the animator's runtime controller; empty without one.
    virtual std::string ControllerName() = 0;
};

class ActorAnimEvents;

class ActorAvatar final : public GameBehaviour
{
    ZORVO_CLASS(ActorAvatar, GameBehaviour)

public:
    static constexpr int32_t kPointCount = 7;
    static constexpr const char* kModelNamePrefix = "Avatar";
    static constexpr const char* kIdleStateName = "Idle";
    static constexpr const char* kSpecialStateName = "Special";
    static constexpr const char* kActionStateName = "Action";
    static constexpr const char* kPointNames[4] = {"PointHead", "PointChest", "PointHandL", "PointHandR"};
    static constexpr uint16_t kMarkerEffect = 1043;

    struct TimedSound
    {
        int32_t id = 0;
        float due = 0;
        float rate = 1;
    };

    // The animator of a model (null: none). The game installs the engine's at start-up; tests install fakes.
    static Hook<std::shared_ptr<IActorAnimator>(CharacterModel&)>& AnimatorSource();
    // Plays a due sound (id, rate); the game installs the sound manager's PlaySound(id, 0, rate) at
    // start-up. While none is installed due sounds are dropped.
    static Hook<void(int32_t id, float rate)>& SoundPlayer();

    ActorAvatar();

    // The loading routine; the caller starts it with CoroutineMgr::Start.
    System::Ref<System::IEnumerator> LoadModel(System::Ref<ZorvoEngine::Transform> parent, System::Ref<EffectDisplayInfo> info,
                                               int32_t quality, bool battle, bool active);
    void Unload();
    void Update();

    bool IsBattle() const { return m_Battle; }
    System::Ref<CharacterModel> GetModel() const { return m_Model; }
    System::Ref<EffectDisplayInfo> GetDisplayInfo() const { return m_DisplayInfo; }
    float GetMoveBlend() const { return m_MoveBlend; }
    bool IsLoaded() const { return m_Loaded; }
    bool IsMoving() const { return m_Moving; }
    int32_t GetModelId() const { return m_ModelId; }
    const std::string& GetModelName() const { return m_ModelName; }
    // Slot 0 for an index outside 0-6.
    System::Ref<ZorvoEngine::Transform> GetPoint(int32_t index) const;
    IActorAnimator* GetAnimator() const;
    std::shared_ptr<IActorAnimator> GetAnimatorShared() const { return m_Animator; }
    System::Ref<ActorAnimEvents> GetAnimEvents() const;

    void RefreshAnimation(bool crossFade);
    void SetInitialSpeed();
    void SetMoveBlend(float value);
    void SetStanceBlend(float value);
    void FireTrigger2();
    void StartMoving();
    void SetMoving(bool on);
    void PlayAction(int32_t kind);
    // 1 and 0 set the mode parameter; other values change nothing.
    void SetMode(int32_t value);
    void PlayActionAndWait(std::function<void()> callback);
    void PlaySpecialAndWait(std::function<void()> callback);
    void PauseAnimator(float speed);
    void ResumeAnimator();

    // Bits 0-15 sound id, bits 16-31 delay in milliseconds.
    void QueueSound(uint32_t packed, float rate);
    size_t QueuedSoundCount() const { return m_SoundQueue.size(); }
    const std::deque<TimedSound>& SoundQueue() const { return m_SoundQueue; }

    // Bits 0-15 effect id, bits 16-23 point index.
    void PlayBoneEffect(uint32_t packed, bool atOrigin, bool attachAtPoint);
    void ClearBoneEffect();
    void ClearAllBoneEffects();
    void RemoveBoneEffect(uint16_t effectId);
    void StopBoneEffect();
    void SetBoneEffect(System::Ref<System::Object> effect);
    uint16_t GetBoneEffectId() const { return m_BoneEffectId; }
    const std::vector<uint32_t>& SavedBoneEffects() const { return m_SavedBoneEffects; }
    System::Ref<System::Object> GetBoneEffect() const { return m_BoneEffect; }

    void RefreshAura();
    void StopAura();
    uint16_t GetAuraId() const { return m_AuraId; }
    void SetMarker(uint8_t kind);
    void StopMarker();
    System::Ref<System::Object> GetMarkerEffect() const { return m_MarkerEffect; }

    // Display data read by the avatar.
    static uint16_t InfoModelId(const EffectDisplayInfo& info);
    static uint8_t InfoRank(const EffectDisplayInfo& info);
    static int32_t InfoLayer(const EffectDisplayInfo& info);
    static uint32_t InfoBoneEffect(const EffectDisplayInfo& info);
    // The aura of a rank on a layer (0: none).
    static uint16_t AuraFor(uint8_t rank, int32_t layer);

private:
    void FindPoints();
    void StartWait(const char* state, std::function<void()> callback);
    bool AnimatorUsable() const;

    std::string m_WaitStateName;
    float m_WaitTimer = 0;
    std::shared_ptr<std::function<void()>> m_WaitCallback;
    float m_SavedSpeed = 0;
    System::Ref<CharacterModel> m_Model;
    std::shared_ptr<IActorAnimator> m_Animator;
    System::Ref<System::Object> m_AnimEvents;
    System::Ref<ZorvoEngine::Renderer> m_BodyRenderer;
    std::string m_ModelName;
    int32_t m_ModelId = -1;
    System::Ref<EffectDisplayInfo> m_DisplayInfo;
    System::Ref<ZorvoEngine::Transform> m_Points[kPointCount];
    bool m_Loaded = false;
    uint8_t m_MarkerKind = 0;
    bool m_Moving = false;
    bool m_WaitStateReached = false;
    float m_MoveBlend = 0;
    std::deque<TimedSound> m_SoundQueue;
    std::vector<uint32_t> m_SavedBoneEffects;
    uint16_t m_BoneEffectId = 0;
    uint8_t m_BoneEffectPoint = 0;
    System::Ref<System::Object> m_BoneEffect;
    System::Ref<System::Object> m_AuraEffect;
    uint16_t m_AuraId = 0;
    System::Ref<System::Object> m_MarkerEffect;
    bool m_Battle = false;
};
} // namespace Game
