#include "Game/UI/Components/UnitMarkers.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(UnitMarkerCtrl, "Assembly-CSharp.dll", "", "UnitMarkerCtrl") {}

void UnitMarkerCtrl::Init()
{
    Singleton<UnitMarkerCtrl>::Init();
    hudView = Ui::UIManager::Instance()->GetWindow(kHudWindowId);
}

IUnitMarkerView* UnitMarkerCtrl::HudView()
{
    auto* view = dynamic_cast<IUnitMarkerView*>(hudView.Get());
    if (view == nullptr || IsDead(hudView.Get()))
        System::ThrowNullReferenceException();
    return view;
}

UnitMarkerRef UnitMarkerCtrl::SpawnMarker(IMarkerTarget* target, bool active, int32_t index)
{
    UnitMarkerRef marker = HudView()->GetMarker();
    if (IsDead(marker.Get()))
        return marker;
    Ref<ZorvoEngine::Transform> t = marker->CachedTransform();
    t->set_localPosition(ZorvoEngine::Vector3{0, 0, 0});
    t->set_localScale(ZorvoEngine::Vector3{kMarkerScale, kMarkerScale, kMarkerScale});
    marker->CachedGameObject()->SetActive(active);
    AttachMarker(marker, target, index);
    return marker;
}

void UnitMarkerCtrl::AttachMarker(const UnitMarkerRef& marker, IMarkerTarget* target, int32_t index)
{
    if (target == nullptr)
        System::ThrowNullReferenceException();
    target->NotifyMarker();
    target->BindMarker(marker, index);
    ParentMarker(marker, index);
}

void UnitMarkerCtrl::ParentMarker(const UnitMarkerRef& marker, int32_t index)
{
    if (!IsDead(marker.Get()))
        HudView()->ParentMarker(marker, index);
}

void UnitMarkerCtrl::ReleaseMarker(const UnitMarkerRef& marker)
{
    if (!IsDead(marker.Get()))
        HudView()->ReleaseMarker(marker);
}
} // namespace Game
