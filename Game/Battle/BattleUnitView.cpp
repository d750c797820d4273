#include "Game/Battle/BattleUnitView.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Characters/ActionPlayer.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Text/GameText.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "Game/Data/ConfigTables.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/UnitSpawner.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
GAME_DEFINE_CLASS(BattleUnitView)
{
    ZORVO_METHOD(Reset);
    ZORVO_METHOD(Remove);
    ZORVO_METHOD(IsShown);
    ZORVO_METHOD(SetModelShown);
}

void BattleUnitView::Setup(int32_t serial, const BattleUnitData& record)
{
    index = serial;
    side = record.Side;
    slot = record.Slot;
    name = record.Name;
    displayId = record.DisplayId;
    maxHp = record.Attributes.Attributes.Stat9;
    hp = static_cast<uint32_t>(record.State.Hp);
    energy = record.State.Energy;
    slotMarkerOnExit = record.Value36 != 0;
    EffectDisplayRow row{};
    if (ConfigTables::EffectDisplayRows().Get())
        row = ConfigTables::GetEffectDisplayRow(displayId);
    radius = static_cast<float>(row.value17) * 0.1f;
    reach = static_cast<float>(row.value16) * 0.1f;
}

void BattleUnitView::Reset()
{
    SetOutline(false);
    RestoreTint();
    StopTweens();
    ClearLooks();
    visible = false;
    dead = false;
    removeWithoutDeathAnim = false;
    slotMarkerOnExit = false;
    maxHp = 0;
    hp = 0;
    Remove();
}

void BattleUnitView::Remove()
{
    HideTargetMarker();
    if (BattleWindow* window = BattleWindow::Find())
    {
        if (side == 0)
            window->DisableCard(index);
        if (window->GetSelectedUnit() == index)
            window->HideUnitPanel();
    }
    visible = false;
    if (HasLiveModel())
    {
        SetOutline(false);
        // Its clips stop and a close-up on it ends (the camera would come back with the model); it
        // goes back to the battle actor pool switched off.
        if (const System::Ref<ActionPlayer> player = GetActionPlayer())
            player->Clear();
        EndCloseUpOnModel();
        BattleActorPool::Release(m_Model);
    }
    m_Model = nullptr;
    m_Actor.Clear();
    m_ActionPlayer.Clear();
    m_ModelTransform.Clear();
}

void BattleUnitView::EndCloseUpOnModel()
{
    if (!HomeSceneManager::HasInstance())
        return;
    const System::Ref<CameraController> closeUps = HomeSceneManager::Instance()->GetCameraController();
    if (closeUps && !Game::IsDead(closeUps->closeUpCamera.Get()) &&
        closeUps->closeUpCamera->get_transform()->get_parent() == ModelTransform())
        closeUps->EndCloseUp();
}

const System::Ref<ZorvoEngine::Transform>& TransformCache::Get(const System::Ref<ZorvoEngine::GameObject>& object) const
{
    if (m_Of != object.Get() || IsDead(m_Transform.Get()))
    {
        m_Transform = object->get_transform();
        m_Of = object.Get();
    }
    return m_Transform;
}

System::Ref<ZorvoEngine::GameObject> BattleUnitView::GetModel() const
{
    return HasLiveModel() ? m_Model : nullptr;
}

const System::Ref<ZorvoEngine::Transform>& BattleUnitView::ModelTransform() const
{
    static const System::Ref<ZorvoEngine::Transform> none;
    return HasLiveModel() ? m_ModelTransform.Get(m_Model) : none;
}

void BattleUnitView::SetModel(const System::Ref<ZorvoEngine::GameObject>& model)
{
    m_Model = model;
    ++m_ModelsGiven;
    m_Actor.Clear();
    m_ActionPlayer.Clear();
    m_ModelTransform.Clear();
}

bool BattleUnitView::HasLiveModel() const
{
    return !Game::IsDead(m_Model.Get());
}

bool BattleUnitView::IsShown() const
{
    return visible && HasLiveModel();
}

void BattleUnitView::SetModelShown(bool shown)
{
    visible = shown;
    if (HasLiveModel())
        m_Model->SetActive(shown);
}

void BattleUnitView::Heal(uint32_t n)
{
    const uint64_t sum = static_cast<uint64_t>(hp) + n;
    hp = sum > maxHp ? maxHp : static_cast<uint32_t>(sum);
}

float BattleUnitView::GetHpRatio() const
{
    if (maxHp == 0)
        return 1.0f;
    const double r = static_cast<double>(hp) / static_cast<double>(maxHp);
    return r > 1.0 ? 1.0f : static_cast<float>(r);
}

float BattleUnitView::GetEnergyRatio() const
{
    const double r = energy / 10000.0;
    return r > 1.0 ? 1.0f : static_cast<float>(r);
}

int32_t BattleUnitView::IdlePoseState() const
{
    return (maxHp == 0 || GetHpRatio() > 0.3f) ? 1 : 2;
}

// ---- Presentation ----

BattleModelAnimator& BattleUnitView::ModelAnimator()
{
    static BattleModelAnimator animator;
    return animator;
}

void BattleUnitView::PlayModelState(int32_t state)
{
    if (HasLiveModel() && ModelAnimator().playState)
        ModelAnimator().playState(*m_Model, state);
}

void BattleUnitView::SetModelPose(int32_t pose)
{
    if (HasLiveModel() && ModelAnimator().setPose)
        ModelAnimator().setPose(*m_Model, pose);
}

void BattleUnitView::RefreshHpBars()
{
    RefreshHpBars(BattleWindow::Find());
}

void BattleUnitView::RefreshHpBars(BattleWindow* window)
{
    const float ratio = GetHpRatio();
    if (window)
    {
        if (side == 0)
            window->SetCardHp(index, ratio);
        window->AnimateUnitHp(index, name, ratio);
    }
    if (HeadDisplay* head = LiveHeadDisplay())
        head->AnimateBar(ratio, 1.0f);
}

const System::Ref<ActorModel>& BattleUnitView::GetActor() const
{
    static const System::Ref<ActorModel> none;
    return HasLiveModel() ? m_Actor.Get(m_Model) : none;
}

const System::Ref<ActionPlayer>& BattleUnitView::GetActionPlayer() const
{
    static const System::Ref<ActionPlayer> none;
    return HasLiveModel() ? m_ActionPlayer.Get(m_Model) : none;
}

HeadDisplay* BattleUnitView::LiveHeadDisplay() const
{
    const System::Ref<ActorModel>& actor = GetActor();
    if (!actor)
        return nullptr;
    HeadDisplay* head = actor->headDisplay.Get();
    return Game::IsDead(head) ? nullptr : head;
}

System::Ref<HeadDisplay> BattleUnitView::GetHeadDisplay() const
{
    return System::Ref<HeadDisplay>(LiveHeadDisplay());
}

void BattleUnitView::ShowHpBar(bool grey)
{
    System::Ref<HeadDisplay> head = GetHeadDisplay();
    if (!head)
        return;
    head->AnimateBar(GetHpRatio(), 1.0f);
    if (!Game::IsDead(head->barFill.Get()))
        head->barFill->set_color(grey ? ZorvoEngine::Color{153 / 255.0f, 153 / 255.0f, 153 / 255.0f, 1.0f}
                                      : ZorvoEngine::Color{1, 0, 0, 1});
    if (!Game::IsDead(head->barRoot.Get()))
        head->barRoot->get_gameObject()->SetActive(true);
}

void BattleUnitView::HideHpBar()
{
    System::Ref<HeadDisplay> head = GetHeadDisplay();
    if (head && !Game::IsDead(head->barRoot.Get()) && head->barRoot->get_gameObject()->get_activeSelf())
        head->barRoot->get_gameObject()->SetActive(false);
}

void BattleUnitView::ShowBubble(int32_t textId)
{
    if (textId == kNoBubbleText)
        return;
    if (System::Ref<ActorModel> actor = GetActor())
        actor->ShowBubble(GameText::GetText(textId), kBubbleKind, BattleFlow::Instance()->GetSpeed() * 0.5f);
}

void BattleUnitView::RefreshEnergyBar()
{
    if (side == 0)
        RefreshEnergyBar(BattleWindow::Find());
}

void BattleUnitView::RefreshEnergyBar(BattleWindow* window)
{
    if (side == 0 && window)
        window->SetCardEnergy(index, GetEnergyRatio());
}

void BattleUnitView::TakeNumbersOf(const BattleUnit& unit)
{
    BattleWindow* window = BattleWindow::Find();
    hp = unit.GetHp();
    RefreshHpBars(window);
    energy = unit.GetEnergy();
    RefreshEnergyBar(window);
}

namespace
{
// The model's death animation, then the view's removal. The removal only acts when the view still
// shows the model that died, given to it no later (a reset may have given the view another model
// meanwhile, or the same object again from the battle actor pool).
void PlayDeathThenRemove(BattleUnitView& view)
{
    System::Ref<BattleUnitView> self(&view);
    System::Ref<ZorvoEngine::GameObject> model = view.GetModel();
    const uint32_t given = view.ModelsGiven();
    auto remove = [self, model, given] {
        if (self->GetModel().Get() == model.Get() && self->ModelsGiven() == given)
            self->Remove();
    };
    const BattleModelAnimator& animator = BattleUnitView::ModelAnimator();
    if (animator.playDeath)
        animator.playDeath(*model, remove);
    else
        remove();
}

void PlaceSlotMarker(BattleUnitView& view)
{
    if (BattleWindow* window = BattleWindow::Find())
        window->AddPlaceMarker(System::Ref<BattleUnitView>(&view));
}
} // namespace

bool BattleUnitView::SyncHpAndCheckDeath()
{
    if (const System::Ref<BattleUnit>& unit = BattleScene::Instance()->FindUnitByIndex(index))
        hp = unit->GetHp();
    if (hp != 0)
    {
        ResetPose();
        return dead;
    }
    dead = true;
    if (HasLiveModel())
    {
        if (slotMarkerOnExit)
            PlaceSlotMarker(*this);
        if (removeWithoutDeathAnim)
            Remove();
        else
            PlayDeathThenRemove(*this);
    }
    return dead;
}

bool BattleUnitView::CheckDeathAfterAction()
{
    if (hp != 0)
        return false;
    if (slotMarkerOnExit)
        PlaceSlotMarker(*this);
    dead = true;
    if (HasLiveModel())
        PlayDeathThenRemove(*this);
    BattleFlow::Instance()->ShiftMarkedPositions();
    return true;
}

void BattleUnitView::ShowTargetMarker()
{
    HideTargetMarker();
    if (!HasLiveModel())
        return;
    markerEffect = EffectManager::Instance()->PlayEffect(2, side == 0 ? 4044 : 4045, true, ModelTransform());
}

void BattleUnitView::HideTargetMarker()
{
    if (!markerEffect)
        return;
    EffectManager::StopEffect(markerEffect);
    markerEffect = nullptr;
}

namespace
{
// The shared material of the model's renderer (null without a model, a renderer or a material).
System::Ref<ZorvoEngine::Material> ModelMaterial(const BattleUnitView& view)
{
    System::Ref<ZorvoEngine::GameObject> model = view.GetModel();
    if (!model)
        return nullptr;
    System::Ref<ZorvoEngine::Renderer> renderer = model->GetComponentInSelfOrChildren<ZorvoEngine::Renderer>();
    return renderer ? System::As<ZorvoEngine::Material>(renderer->get_sharedMaterial()) : nullptr;
}

const ZorvoEngine::Color kOutlineYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
} // namespace

void BattleUnitView::StartOutlineBlink()
{
    System::Ref<ZorvoEngine::Material> material = ModelMaterial(*this);
    if (!material)
        return;
    StopTween(outlineTween);
    const System::Ref<System::String> width = System::String::New(kOutlineWidthProperty);
    material->SetColor(System::String::New(kOutlineColorProperty), kOutlineYellow);
    material->SetFloat(width, 1.0f);
    auto getter = [material, width] { return material->GetFloat(width); };
    auto setter = [material, width](float v) { material->SetFloat(width, v); };
    System::Ref<Tweening::Sequence> blink = Tweening::Tweens::NewSequence();
    blink->Pause();
    blink->Append(Tweening::Tweens::ToFloat(getter, setter, 7.0f, 0.5f));
    blink->Append(Tweening::Tweens::ToFloat(getter, setter, 1.0f, 0.5f));
    blink->SetLoops(-1);
    outlineTween = blink;
    blink->Play();
}

void BattleUnitView::SetOutline(bool on)
{
    System::Ref<ZorvoEngine::Material> material = ModelMaterial(*this);
    if (!material)
        return;
    if (!on)
        StopTween(outlineTween);
    material->SetFloat(System::String::New(kOutlineWidthProperty), on ? 5.0f : 1.0f);
    material->SetColor(System::String::New(kOutlineColorProperty), on ? kOutlineYellow : ZorvoEngine::Color{0, 0, 0, 1});
}

void BattleUnitView::FlashHit()
{
    System::Ref<ZorvoEngine::Material> material = ModelMaterial(*this);
    if (!material)
        return;
    StopTween(flashTween);
    material->SetColor(System::String::New(kTintProperty), ZorvoEngine::Color{1, 0, 0, 1});
    System::Ref<BattleUnitView> self(this);
    System::Ref<Tweening::Sequence> flash = Tweening::Tweens::NewSequence();
    flash->Pause();
    flash->AppendInterval(0.3f);
    flash->AppendCallback(Tweening::TweenCallback::New([self] { self->RestoreTint(); }));
    flashTween = flash;
    flash->Play();
}

void BattleUnitView::RestoreTint()
{
    System::Ref<ZorvoEngine::Material> material = ModelMaterial(*this);
    if (!material)
        return;
    StopTween(flashTween);
    material->SetColor(System::String::New(kTintProperty),
                       ZorvoEngine::Color{189.0f / 255.0f, 189.0f / 255.0f, 189.0f / 255.0f, 1.0f});
}

void BattleUnitView::StopTween(const System::Ref<Tweening::Tween>& tween)
{
    if (tween)
        tween->Kill();
}

void BattleUnitView::StopTweens()
{
    StopTween(deathTween);
    StopTween(outlineTween);
    StopTween(flashTween);
}

void BattleUnitView::ClearLooks()
{
    candidateLook = false;
    selectableLook = false;
    markerLook = false;
}

System::Ref<System::List<uint8_t>> BattleUnitView::SplitActionCode(int32_t code)
{
    System::Ref<System::List<uint8_t>> digits = System::List<uint8_t>::New();
    int32_t r = code % 1000;
    if (r >= 100 || r <= -100)
    {
        digits->Add(static_cast<uint8_t>(r / 100));
    }
    r = r % 100;
    if (r >= 10 || r <= -10)
        digits->Add(static_cast<uint8_t>(r / 10));
    const int32_t d = r % 10;
    if (d != 0)
        digits->Add(static_cast<uint8_t>(d));
    return digits;
}
} // namespace Game
