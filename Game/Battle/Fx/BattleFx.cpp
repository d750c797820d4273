#include "Game/Battle/Fx/BattleFx.h"

#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Characters/ActorModel.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Game/Battle/Fx/GameTweenFxServices.h"
#include "Game/UI/Effects/TweenFx.h"

namespace Game
{
namespace
{
class TweenFxSequencePlayer final : public IBattleSequencePlayer
{
public:
    TweenFxSequencePlayer() : m_Player(System::New<TweenFxPlayer>()) {}
    bool HasSequence() const override { return m_Player->GetSequence().Get() != nullptr; }
    bool IsActive() const override { return m_Player->IsActive(); }
    void Play(const BattleAction& step) override { m_Player->Play(step); }
    void PlayWindowStep(const BattleAction& step, int32_t windowId, const System::Ref<System::Array<int32_t>>& params) override
    {
        m_Player->Play(System::New<BattleActionStep>(step, windowId, params));
    }
    void PrependInterval(float seconds) override { m_Player->PrependInterval(seconds); }
    void AppendInterval(float seconds) override { m_Player->AppendInterval(seconds); }
    void EnqueueCallback(std::function<void()> callback) override
    {
        m_Player->EnqueueCallback(System::Action<>::New(std::move(callback)));
    }
    void Flush() override { m_Player->Flush(); }
    void PlayAlone(const BattleAction& step) override { TweenFx::Instance()->PlayStep(step); }
    void Start() override { m_Player->Start(); }
    void Pause() override { m_Player->Pause(); }
    void Kill() override { m_Player->Kill(); }
    void Clear() override { m_Player->Clear(); }

private:
    System::Ref<TweenFxPlayer> m_Player;
};

std::unique_ptr<IBattleSequencePlayer> MakePlayer()
{
    return std::make_unique<TweenFxSequencePlayer>();
}
} // namespace

namespace
{
// The battle's units animate through their scene models.
void InstallModelAnimator()
{
    const auto modelOf = [](ZorvoEngine::GameObject& object) -> System::Ref<ActorModel> {
        System::Ref<ActorModel> model = object.GetComponent<ActorModel>();
        return IsDead(model.Get()) ? nullptr : model;
    };
    BattleModelAnimator& animator = BattleUnitView::ModelAnimator();
    animator.playState = [modelOf](ZorvoEngine::GameObject& object, int32_t state) {
        if (System::Ref<ActorModel> model = modelOf(object))
            model->PlayAnimState(state);
    };
    animator.setPose = [modelOf](ZorvoEngine::GameObject& object, int32_t pose) {
        if (System::Ref<ActorModel> model = modelOf(object))
            model->SetPose(static_cast<float>(pose));
    };
    animator.triggerAdvance = [modelOf](ZorvoEngine::GameObject& object) {
        if (System::Ref<ActorModel> model = modelOf(object))
            model->TriggerAdvance();
    };
    animator.playArrival = [modelOf](ZorvoEngine::GameObject& object, std::function<void()> done) {
        if (System::Ref<ActorModel> model = modelOf(object))
            model->PlayArrival(std::move(done));
        else if (done)
            done();
    };
    animator.playDeath = [modelOf](ZorvoEngine::GameObject& object, std::function<void()> done) {
        if (System::Ref<ActorModel> model = modelOf(object))
            model->PlayDeath(std::move(done));
        else if (done)
            done();
    };
}
} // namespace

void InstallBattleFx()
{
    BattleTween::InstallPlayerFactory(&MakePlayer);
    InstallTweenFxServices();
    InstallModelAnimator();
}
} // namespace Game
