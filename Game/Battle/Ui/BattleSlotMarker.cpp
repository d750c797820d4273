#include "Game/Battle/Ui/BattleSlotMarker.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"

namespace Game
{
using System::Ref;
using ZorvoEngine::Vector3;

GAME_DEFINE_CLASS(BattleSlotMarker)
{
    ZORVO_FIELDS(GAME_BATTLE_SLOT_MARKER_FIELDS)
    ZORVO_METHOD(UpdatePosition);
    ZORVO_METHOD(Hide);
}

namespace
{
void MarkerPlace(BattleSlotMarker& marker, Vector3 point)
{
    Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(Ref<System::Object>(marker.CachedTransform().Get()));
    if (!rect)
        return;
    rect->set_anchoredPosition(ZorvoEngine::Vector2{point.x, point.y});
    Vector3 local = rect->get_localPosition();
    local.z = point.z;
    rect->set_localPosition(local);
}
} // namespace

void BattleSlotMarker::Show(const Ref<ZorvoEngine::Transform>& at)
{
    if (!BattleScene::HasInstance())
        return;
    target = at;
    const Vector3 point = BattleScene::WorldToCanvasPoint(at);
    if (!IsDead(image.Get()))
    {
        ISpriteSource* sprites = GetSpriteSource();
        image->set_sprite(sprites ? System::As<ZorvoEngine::Sprite>(sprites->GetSprite(
                                        System::String::Format(kSpriteFormat, kSpriteArgument)))
                                  : nullptr);
    }
    MarkerPlace(*this, Vector3{point.x, point.y, -1});
    CachedGameObject()->SetActive(true);
    const Ref<ZorvoEngine::Transform> self = CachedTransform();
    const Vector3 scale = self->get_localScale();
    self->set_localScale(Vector3{scale.x / 2, scale.y / 2, scale.z / 2});
    sequence = Tweening::Tweens::NewSequence();
    sequence->Pause();
    Ref<Tweening::Tweener> grow = TweenVector3To(TweenVector3Getter::New([self] { return self->get_localScale(); }),
                                                 TweenVector3Setter::New([self](Vector3 v) { self->set_localScale(v); }), scale,
                                                 kScaleSeconds);
    grow->SetEase(Tweening::Ease::OutQuint);
    System::WeakRef<BattleSlotMarker> weak = Ref<BattleSlotMarker>(this);
    grow->OnComplete(Tweening::TweenCallback::New([weak] {
        if (Ref<BattleSlotMarker> marker = weak.Lock(); !IsDead(marker.Get()))
            marker->Hide();
    }));
    sequence->Append(grow);
    sequence->Play();
}

void BattleSlotMarker::UpdatePosition()
{
    if (!IsDead(target.Get()))
        MarkerPlace(*this, BattleScene::WorldToCanvasPoint(target));
}

void BattleSlotMarker::Hide()
{
    CachedGameObject()->SetActive(false);
    if (BattleWindow* window = BattleWindow::Find())
        window->RemovePlaceMarker(Ref<BattleSlotMarker>(this));
}

void BattleSlotMarker::ClearSprite()
{
    if (!IsDead(image.Get()))
        image->set_sprite(nullptr);
}

void BattleSlotMarker::Reset()
{
    target = nullptr;
    CachedTransform()->set_localScale(Vector3{1, 1, 1});
}

void BattleSlotMarker::OnDespawn()
{
    if (sequence)
        sequence->Kill(false);
    sequence = nullptr;
    Reset();
}
} // namespace Game
