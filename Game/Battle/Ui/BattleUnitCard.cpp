#include "Game/Battle/Ui/BattleUnitCard.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
GAME_DEFINE_CLASS(BattleUnitCard)
{
    ZORVO_FIELDS(GAME_BATTLE_UNIT_CARD_FIELDS)
    ZORVO_METHOD(OnClicked);
}

namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::Color;
using ZorvoEngine::Vector3;
using ZorvoEngine::UI::TransitionKind;

Ref<ZorvoEngine::Sprite> NamedCardSprite(const Ref<String>& name)
{
    ISpriteSource* source = GetSpriteSource();
    return source ? System::As<ZorvoEngine::Sprite>(source->GetSprite(name)) : nullptr;
}

Ref<Tweening::Tweener> FillTo(const Ref<ZorvoEngine::UI::Image>& image, float end, float seconds)
{
    Ref<Tweening::Tweener> t = TweenFloatTo(System::Func<float>::New([image] { return image->get_fillAmount(); }),
                                            System::Action<float>::New([image](float v) { image->set_fillAmount(v); }),
                                            end, seconds);
    t->SetEase(Tweening::Ease::Linear);
    return t;
}

void ClearClicks(const Ref<ZorvoEngine::UI::Button>& button)
{
    if (!IsDead(button.Get()) && button->get_clickEvent())
        button->get_clickEvent()->RemoveAllListeners();
}
} // namespace

Ref<String> BattleUnitCard::PortraitName(uint16_t number)
{
    return String::New("head_" + std::to_string(number));
}

Ref<String> BattleUnitCard::ActionIconName(uint8_t kind)
{
    return String::New("action_kind_" + std::to_string(kind));
}

BattleUnitCard::BattleUnitCard() : effects(System::List<Ref<EffectData>>::New()) {}

void BattleUnitCard::Setup(int32_t unitSerial, uint16_t unitId, float hp, float energy)
{
    clickArmed = false;
    button->set_transition(TransitionKind::NoTransition);
    serial = unitSerial;
    hpBar->set_fillAmount(hp);
    energyBar->set_fillAmount(energy);
    EffectDisplayRow row{};
    if (ConfigTables::EffectDisplayRows().Get())
        row = ConfigTables::GetEffectDisplayRow(unitId);
    portrait->set_sprite(NamedCardSprite(PortraitName(row.iconNumber)));
    ClearClicks(button);
    System::WeakRef<BattleUnitCard> weak = Ref<BattleUnitCard>(this);
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak] {
        if (Ref<BattleUnitCard> self = weak.Lock())
            self->OnClicked();
    }));
    actionName->set_text(String::Empty());
    actionIcon->get_gameObject()->SetActive(false);
    actionBack->get_gameObject()->SetActive(false);
}

Ref<Tweening::Tweener> BattleUnitCard::SetHp(float fraction)
{
    Ref<ZorvoEngine::UI::Image> bar = hpBar;
    Ref<Tweening::Tweener> t = FillTo(bar, fraction, BattleFlow::Instance()->GetSpeed() * 0.8f);
    t->OnComplete(Tweening::TweenCallback::New([bar, fraction] {
        bar->set_color(UIPalette::Entry(fraction >= 0.5f ? 87 : fraction < 0.3f ? 89 : 88));
    }));
    return t;
}

void BattleUnitCard::SetEnergy(float fraction)
{
    FillTo(energyBar, fraction, 0.8f);
    if (fraction >= 1.0f)
    {
        energyFullMark->get_gameObject()->SetActive(true);
        ZorvoEngine::BehaviourAPI::set_enabled(energyFullEffect, true);
        SetGlow(0);
        return;
    }
    ZorvoEngine::BehaviourAPI::set_enabled(energyFullEffect, false);
    energyFullEffect->get_transform()->set_localScale(Vector3{1, 1, 1});
    energyFullMark->get_gameObject()->SetActive(false);
    energyBar->set_color(UIPalette::Entry(19));
    StopGlow();
}

void BattleUnitCard::SetGlow(int32_t mode)
{
    if (mode == 0)
    {
        if (!glowEffect)
            glowEffect = EffectManager::Instance()->PlayEffect(0, 7, true, button->get_transform());
    }
    else if (mode == 1)
    {
        EffectManager::StopEffect(glowEffect);
        EffectManager::Instance()->PlayEffect(0, 10, false, button->get_transform());
    }
}

void BattleUnitCard::StopGlow()
{
    if (!glowEffect)
        return;
    EffectManager::StopEffect(glowEffect);
    glowEffect = nullptr;
}

void BattleUnitCard::PlayCardEffect(int32_t effectId, int32_t flag, const Ref<ZorvoEngine::Transform>& parent)
{
    effects->Add(EffectManager::Instance()->PlayEffect(0, static_cast<uint16_t>(effectId), flag != 0, parent));
}

void BattleUnitCard::StopAllEffects()
{
    for (int32_t i = 0; i < effects->get_Count(); ++i)
        if (Ref<EffectData> e = (*effects)[i])
            EffectManager::StopEffect(e);
    effects->Clear();
}

void BattleUnitCard::SetActionIcon(uint8_t iconKind)
{
    if (iconKind >= 1 && iconKind <= 5)
        actionIcon->set_sprite(NamedCardSprite(ActionIconName(iconKind)));
    else
        actionIcon->get_gameObject()->SetActive(false);
}

void BattleUnitCard::ShowAction(const Ref<String>& name, uint8_t iconKind, bool animate)
{
    const Ref<String> shown = actionName->get_text();
    if (shown && name && String::Equals(shown, name))
        return;
    if (actionSequence)
        actionSequence->Kill(false);
    actionIcon->get_gameObject()->SetActive(true);
    actionBack->get_gameObject()->SetActive(true);
    Ref<BattleUnitCard> self(this);
    actionSequence = Tweening::Tweens::NewSequence();
    actionSequence->Pause();
    Ref<Tweening::Sequence> mine = actionSequence;
    actionSequence->OnKill(Tweening::TweenCallback::New([self, mine] {
        if (self->actionSequence.Get() == mine.Get())
            self->actionSequence = nullptr;
    }));
    const Color cream = UIPalette::Entry(93);
    actionBack->set_color(cream);
    actionName->set_color(cream);
    actionNameGhost->set_color(cream);
    actionName->set_text(name);
    actionNameGhost->set_text(name);
    actionNameGhost->get_transform()->set_localScale(Vector3{1, 1, 1});
    actionIcon->get_transform()->set_localRotation(restRotation);
    if (animate)
    {
        Ref<ZorvoEngine::Transform> nameAt = actionName->get_transform();
        actionSequence->AppendCallback(Tweening::TweenCallback::New([self, nameAt] { self->PlayCardEffect(49, 0, nameAt); }));
        Ref<Tweening::Tweener> turn = TweenRotationTo(actionIcon->get_transform(), Vector3{0, 360, 0}, 0.3f, kRotateFastBeyond360);
        turn->OnComplete(Tweening::TweenCallback::New([self, iconKind] {
            self->SetActionIcon(iconKind);
            self->PlayCardEffect(9, 0, self->actionIcon->get_transform());
        }));
        actionSequence->Append(turn);
        Ref<ZorvoEngine::Transform> ghost = actionNameGhost->get_transform();
        actionSequence->Join(TweenVector3To(TweenVector3Getter::New([ghost] { return ghost->get_localScale(); }),
                                            TweenVector3Setter::New([ghost](Vector3 v) { ghost->set_localScale(v); }),
                                            Vector3{2, 2, 2}, 1.0f));
        Color faded = cream;
        faded.a = 0;
        Ref<Tweening::Tweener> fade = TweenGraphicColorTo(Ref<ZorvoEngine::UI::Graphic>(actionNameGhost.Get()), faded, 1.0f);
        fade->SetEase(Tweening::Ease::Linear);
        actionSequence->Join(fade);
    }
    else
        SetActionIcon(iconKind);
    actionSequence->Play();
}

void BattleUnitCard::Disable()
{
    ClearClicks(button);
    portrait->set_color(Color{0.5f, 0.5f, 0.5f, 1});
    StopGlow();
}

void BattleUnitCard::SetArmed(bool armed)
{
    clickArmed = armed;
    button->set_transition(armed ? TransitionKind::AnimatorTriggers : TransitionKind::NoTransition);
}

namespace
{
// Steps 1 to 3 of a tap: armed, the battle waiting for the player's commands, the unit's turn.
bool MayPick(const BattleUnitCard& card)
{
    if (!card.clickArmed)
        return false;
    BattleFlow* flow = BattleFlow::Instance().Get();
    if (flow->IsAuto() || flow->GetState() != BattleFlow::Choosing)
        return false;
    BattleScene* scene = BattleScene::Instance().Get();
    const int32_t index = scene->turnCursor - 1;
    return index >= 0 && index < static_cast<int32_t>(scene->turnOrder.size()) && scene->turnOrder[index] == card.serial;
}
} // namespace

bool BattleUnitCard::CanPick() const
{
    if (!MayPick(*this))
        return false;
    BattleWindow* window = BattleWindow::Find();
    return window && window->HasReadyCommand();
}

void BattleUnitCard::RefreshTappable()
{
    if (IsDead(button.Get()))
        return;
    // A card is a control only while the command waits for its unit: the rest of the battle it
    // shows the unit as it stands, drawn as it is.
    const bool tappable = CanPick();
    if (button->get_interactable() != tappable)
        Game::Ui::ShowAsPlain(button, !tappable);
}

void BattleUnitCard::OnClicked()
{
    if (!MayPick(*this))
        return;
    BattleScene* scene = BattleScene::Instance().Get();
    clickArmed = false;
    BattleWindow* window = BattleWindow::Find();
    if (!window || !window->PressFirstReadyCommand())
        return;
    scene->NextTurn();
}

void BattleUnitCard::OnTakenFromPool()
{
    portrait->set_color(Color{1, 1, 1, 1});
    SetEnergy(0);
    SetHp(1);
    get_transform()->set_position(Vector3{0, 0, 0});
    get_transform()->set_localScale(Vector3{1, 1, 1});
}

void BattleUnitCard::OnReturnedToPool()
{
    if (actionSequence)
        actionSequence->Kill(false);
    StopGlow();
    ClearClicks(button);
    portrait->set_sprite(nullptr);
    StopAllEffects();
}
} // namespace Game
