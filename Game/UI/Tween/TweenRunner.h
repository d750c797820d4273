#pragma once
// The component that steps the tween kit once per frame with the frame's scaled time. It lives on
// the game's persistent root; the tween helpers make sure it exists when they start a tween.

#include "Game/Behaviour/GameBehaviour.h"

namespace Game
{
class TweenRunner final : public GameBehaviour
{
    ZORVO_CLASS(TweenRunner, GameBehaviour)

    // The live runner, added to the persistent root when there is none.
    static System::Ref<TweenRunner> Ensure();
    void Update();

private:
    static inline System::Ref<TweenRunner> s_Instance;
};
} // namespace Game
