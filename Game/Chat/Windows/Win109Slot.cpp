#include "Game/Chat/Windows/Win109Slot.h"

#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ChatViews;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win109Slot, "Win109Slot", GAME_WIN109_SLOT_FIELDS)

void Win109Slot::SetThreshold(int32_t value) const { SetText(Caption, Format(kThresholdText, Decimal(value))); }

void Win109Slot::SetState(int32_t state) const
{
    if (state != kOpen && state != kTaken && state != kReady)
        return;
    if (state != kReady && Alive(Icon.Get()))
        Icon->get_transform()->set_localRotation(ZorvoEngine::Quaternion::get_identity());
    SetSprite(Icon, UiSprite(String::New(state == kTaken ? kSecondSprite : kFirstSprite)));
    if (Alive(Marker.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(Marker, state == kReady);
    if (!Effect.Get())
        return;
    if (state == kReady)
        Effect->Play();
    else
        Effect->Stop();
}

void Win109Slot::PlayEffect()
{
    Effect = EffectManager::Instance()->PlayEffect(0, kHighlightEffect, true, Alive(Icon.Get()) ? Icon->get_transform() : nullptr);
}
} // namespace Game
