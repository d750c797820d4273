#pragma once
// The animator helper of the scene's pooled objects: a state value of the shared animation states
// (GameUtil::PlayAnimState) played on a script Animator.
#include <cstdint>

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"

namespace Game::AnimatorUtil
{
// Plays state value 0-16 on the animator when it is alive; a missing or destroyed animator and a
// negative value change nothing.
void PlayState(const System::Ref<ZorvoEngine::Animator>& animator, int32_t state);
} // namespace Game::AnimatorUtil
