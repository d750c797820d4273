// The moves of a unit's model: to a point with an arrival pose, onto the field and off it, and back
// to its place after an action; the standing pose it returns to.

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/Misc/TransformHelpers.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
namespace
{
using ZorvoEngine::Vector3;

constexpr int32_t kArrivalEffectId = 4033;

float FlowSpeed()
{
    return BattleFlow::Instance()->GetSpeed();
}

System::Ref<Tweening::Tweener> TweenModelTo(const System::Ref<ZorvoEngine::GameObject>& model, Vector3 target, float seconds,
                                         Tweening::Ease ease)
{
    System::Ref<Tweening::Tweener> tween = TweenPositionTo(model->get_transform(), target, seconds);
    tween->SetEase(ease);
    return tween;
}
} // namespace

Vector3 BattleUnitView::GetModelPosition() const
{
    return HasLiveModel() ? ModelTransform()->get_position() : Vector3{0, 0, 0};
}

Vector3 BattleUnitView::GetPlacePosition() const
{
    return BattleScene::Instance()->GetUnitPosition(side, slot);
}

bool BattleUnitView::StandsOnAnchor() const
{
    if (!HasLiveModel())
        return false;
    const BattleScene* scene = BattleScene::Instance().Get();
    if (!scene->sceneSlots)
        return false;
    const System::Ref<ZorvoEngine::Transform>& anchor = scene->sceneSlots->GetAnchorTransform(side, slot);
    if (!anchor)
        return false;
    const System::Ref<ZorvoEngine::Transform>& transform = ModelTransform();
    // The same wrapper is the same transform; other wrappers compare as the engine does.
    const System::Ref<ZorvoEngine::Transform> parent = transform->get_parent();
    if (parent.Get() != anchor.Get() && !(parent == anchor))
        return false;
    const Vector3 local = transform->get_localPosition();
    return local.x == 0 && local.y == 0 && local.z == 0;
}

void BattleUnitView::ResetPose()
{
    if (!HasLiveModel())
        return;
    const System::Ref<ZorvoEngine::Transform>& transform = ModelTransform();
    // Turned back unless it stands unturned (the identity, either sign).
    const ZorvoEngine::Quaternion q = transform->get_localRotation();
    if (q.x != 0 || q.y != 0 || q.z != 0)
        transform->set_localEulerAngles(Vector3{0, 0, 0});
    PlayModelState(IdlePoseState());
}

void BattleUnitView::SetModelChildrenLayer(int32_t layer) const
{
    if (HasLiveModel())
        TransformHelpers::SetLayerOfChildren(ModelTransform(), layer);
}

void BattleUnitView::MoveTo(int32_t animState, float x, float y, float z)
{
    if (!HasLiveModel())
        return;
    moving = true;
    PlayModelState(animState);
    System::Ref<BattleUnitView> self(this);
    TweenModelTo(m_Model, Vector3{x, y, z}, FlowSpeed() * 0.5f, Tweening::Ease::OutSine)
        ->OnComplete(Tweening::TweenCallback::New([self] { self->OnMoveArrived(); }));
}

void BattleUnitView::OnMoveArrived()
{
    if (!HasLiveModel())
    {
        moving = false;
        return;
    }
    System::Ref<BattleUnitView> self(this);
    auto done = [self] { self->ClearMoving(); };
    if (ModelAnimator().playArrival)
        ModelAnimator().playArrival(*m_Model, done);
    else
        done();

    BattleScene* scene = BattleScene::Instance().Get();
    System::Ref<BattleUnit> unit = scene->FindUnitByIndex(index);
    if (!scene->arrivalEffect || !unit || unit->data.State.Value6 == 0)
        return;
    // The arrival flash lives speed x 2 seconds under the model, placed at the model's world place.
    EffectManager::Instance()->PlayEffectTimed(2, kArrivalEffectId, ModelTransform(), false, false, true,
                                               ModelTransform()->get_position(), Vector3{0, 0, 0}, 1.0f / FlowSpeed(),
                                               FlowSpeed() * 2.0f);
}

void BattleUnitView::MoveToWithCallback(int32_t animState, std::function<void()> callback, float x, float y, float z)
{
    if (!HasLiveModel())
        return;
    if (animState != -1)
        PlayModelState(animState);
    System::Ref<BattleUnitView> self(this);
    TweenModelTo(m_Model, Vector3{x, y, z}, FlowSpeed() * 0.5f, Tweening::Ease::InOutCubic)
        ->OnComplete(Tweening::TweenCallback::New([self, callback] {
            self->moving = false;
            if (callback)
                callback();
        }));
}

void BattleUnitView::ReturnHome()
{
    hitCount = 0;
    SetModelChildrenLayer(0);
    if (const System::Ref<BattleUnit>& unit = BattleScene::Instance()->FindUnitByIndex(index))
        TakeNumbersOf(*unit);
    if (leaving)
    {
        Remove();
        return;
    }
    if (SyncHpAndCheckDeath())
        return;
    if (!HasLiveModel() || StandsOnAnchor())
        return;
    const Vector3 place = GetPlacePosition();
    const Vector3 at = GetModelPosition();
    if (at.x == place.x && at.y == place.y && at.z == place.z)
        return;
    homePosition = place;
    TweenModelTo(m_Model, place, FlowSpeed() * 0.5f, Tweening::Ease::Linear);
}

void BattleUnitView::PlayEntrance(uint8_t kind)
{
    if (!HasLiveModel())
        return;
    ModelTransform()->set_localPosition(BattleScene::Instance()->modelOffset);
    const Vector3 place = GetPlacePosition();
    System::Ref<BattleUnitView> self(this);
    switch (kind)
    {
    case 1:
        MoveToWithCallback(4, [self] { self->ResetPose(); }, place.x, place.y, place.z);
        break;
    case 2:
        ModelTransform()->set_position(place);
        break;
    case 3:
    {
        // Dropped from 10 above the place, falling to height 0 in a second.
        System::Ref<ZorvoEngine::Transform> transform = ModelTransform();
        transform->set_position(Vector3{place.x, place.y + 10.0f, place.z});
        TweenPositionTo(transform, Vector3{place.x, 0.0f, place.z}, 1.0f)->SetEase(Tweening::Ease::InCubic);
        break;
    }
    default:
        MoveToWithCallback(5, nullptr, place.x, place.y, place.z);
        break;
    }
}

void BattleUnitView::PlayExit(int32_t kind)
{
    if (!HasLiveModel())
    {
        Reset();
        return;
    }
    if (slotMarkerOnExit)
        if (BattleWindow* window = BattleWindow::Find())
            window->AddPlaceMarker(System::Ref<BattleUnitView>(this));
    const float d = side == 1 ? -1.0f : 1.0f;
    const Vector3 target = GetModelPosition() + BattleScene::Instance()->modelOffset * d;
    System::Ref<BattleUnitView> self(this);
    switch (kind)
    {
    case 1:
        MoveToWithCallback(4, [self] { self->Reset(); }, target.x, target.y, target.z);
        break;
    case 2:
        ModelTransform()->set_position(target);
        Reset();
        break;
    default:
        MoveToWithCallback(5, [self] { self->Reset(); }, target.x, target.y, target.z);
        break;
    }
}
} // namespace Game
