#include "Game/UI/Components/SpriteFrameAnimation.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Log/GameLog.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(SpriteFrameAnimation, "Assembly-CSharp.dll", "", "SpriteFrameAnimation")
{
    ZORVO_FIELDS(GAME_SPRITE_FRAME_ANIMATION_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Update);
    ZORVO_METHOD(Play);
    ZORVO_METHOD(Stop);
    ZORVO_METHOD(Hide);
    ZORVO_METHOD(Show);
}

void SpriteFrameAnimation::Ctor()
{
    framesPerSecond = 15;
    loop = true;
    spritePrefix = System::String::Empty();
    frames = SpriteFrameList::New();
}

void SpriteFrameAnimation::Start()
{
    if (IsDead(image.Get()))
        image = get_gameObject()->GetComponent<Image>();
}

void SpriteFrameAnimation::SetSpritePrefix(const Ref<System::String>& prefix)
{
    if (System::String::Equals(prefix, spritePrefix))
        return;
    frames->Clear();
    spritePrefix = prefix;
    if (IsDead(image.Get()))
        return;
    Ref<System::Array<Ref<System::String>>> names = UISpriteLoader::GetSpriteNamesWithPrefix(prefix);
    if (!names.Get() || names->GetLength() == 0)
    {
        GAME_LOG3(System::String::New(u"SpriteFrameAnimation: no sprites named {0}*"), prefix);
        return;
    }
    for (int32_t i = 0; i < names->GetLength(); ++i)
        frames->Add(UISpriteLoader::FindSprite((*names)[i]));
}

void SpriteFrameAnimation::Play()
{
    if (frames->get_Count() == 0)
    {
        Hide();
        return;
    }
    playing = true;
}

void SpriteFrameAnimation::Stop()
{
    playing = false;
    waiting = false;
    frameIndex = 0;
    elapsed = 0;
    if (IsDead(image.Get()))
        return;
    ZorvoEngine::BehaviourAPI::set_enabled(image, false);
    if (frames->get_Count() > 0)
        image->set_sprite(frames->get_Item(0));
}

void SpriteFrameAnimation::SetColor(ZorvoEngine::Color colour) { image->set_color(colour); }

void SpriteFrameAnimation::Hide() { get_gameObject()->SetActive(false); }

void SpriteFrameAnimation::Show() { get_gameObject()->SetActive(true); }

void SpriteFrameAnimation::Update()
{
    if (!playing || frames->get_Count() < 2 || framesPerSecond < 1)
        return;
    elapsed += GameClock::DeltaTime();
    frameTime = 1.0f / static_cast<float>(framesPerSecond);
    if (waiting)
    {
        if (elapsed < loopDelay)
            return;
        waiting = false;
        elapsed = 0;
        ZorvoEngine::BehaviourAPI::set_enabled(image, true);
    }
    if (!(elapsed > frameTime))
        return;
    elapsed = frameTime > 0 ? elapsed - frameTime : 0.0f;
    ++frameIndex;
    if (frameIndex >= frames->get_Count())
    {
        frameIndex = 0;
        playing = loop;
        waiting = loopDelay > 0;
        ZorvoEngine::BehaviourAPI::set_enabled(image, false);
    }
    if (!playing)
        return;
    if (!ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(image) && !waiting)
        ZorvoEngine::BehaviourAPI::set_enabled(image, true);
    image->set_sprite(frames->get_Item(frameIndex));
}
} // namespace Game
