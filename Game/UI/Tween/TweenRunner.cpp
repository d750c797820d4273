#include "Game/UI/Tween/TweenRunner.h"

#include "Game/Behaviour/GameClock.h"
#include "Platform/Tween/Tween.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(TweenRunner, "Assembly-CSharp.dll", "", "TweenRunner")
{
    ZORVO_METHOD(Update);
}

System::Ref<TweenRunner> TweenRunner::Ensure()
{
    if (IsDead(s_Instance.Get()))
        s_Instance = RootComponent<TweenRunner>();
    return s_Instance;
}

void TweenRunner::Update() { Tweening::Tweens::Update(GameClock::DeltaTime()); }
} // namespace Game
