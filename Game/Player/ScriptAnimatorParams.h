#pragma once
// The scene's animator service over a script Animator: the ids and state names the scene rules
// use go to the Animator's parameter and Play calls; a missing or destroyed Animator is inactive.
#include "Game/Foundation/EngineFwd.h"
#include "Game/Player/SceneRules.h"
#include "Platform/Managed/Object.h"

namespace Game
{
class ScriptAnimatorParams final : public IAnimatorParams
{
public:
    explicit ScriptAnimatorParams(const System::Ref<ZorvoEngine::Animator>& animator);
    ~ScriptAnimatorParams() override;

    bool IsActiveAndEnabled() override;
    void SetBool(int32_t id, bool value) override;
    void SetFloat(int32_t id, float value) override;
    void SetInteger(int32_t id, int32_t value) override;
    void SetTrigger(int32_t id) override;
    void Play(const char* stateName) override;

private:
    bool Alive() const;
    System::Ref<ZorvoEngine::Animator> m_Animator;
};

namespace GameUtil
{
// An object kind's settings on a live object: its animator (its own, else the first below it) takes
// the kind's animation state (PlayAnimState: kinds and states share their numbers). A missing
// object or one without an animator is left alone.
void SetObjectLayerByKind(const System::Ref<ZorvoEngine::GameObject>& object, int32_t kind);
} // namespace GameUtil
} // namespace Game
