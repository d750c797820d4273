#include "Game/Player/AnimatorUtil.h"

#include "Game/Player/ScriptAnimatorParams.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"

namespace Game::AnimatorUtil
{
void PlayState(const System::Ref<ZorvoEngine::Animator>& animator, int32_t state)
{
    // A wrapper whose Animator was destroyed compares equal to null.
    if (animator == nullptr || state < 0)
        return;
    ScriptAnimatorParams params(animator);
    GameUtil::PlayAnimState(&params, uint32_t(state));
}
} // namespace Game::AnimatorUtil
