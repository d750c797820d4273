#pragma once
// Pooled unit markers of the HUD window (window 8): a marker is taken from the window's pool,
// told to its unit, bound to it and parented under one of the window's containers.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/Singleton.h"

namespace Game
{
using UnitMarkerRef = System::Ref<GameBehaviour>;

// What the HUD window's view offers for markers: its marker pool and its containers. The view of
// window 8 implements it; the controller finds it among the window's components.
class IUnitMarkerView
{
public:
    virtual ~IUnitMarkerView() = default;
    virtual UnitMarkerRef GetMarker() = 0;
    virtual void ReleaseMarker(const UnitMarkerRef& marker) = 0;
    // Parents the marker under container `index`, keeping its world position.
    virtual void ParentMarker(const UnitMarkerRef& marker, int32_t index) = 0;
};

// A unit that carries a marker: told first, then bound (with the container index).
class IMarkerTarget
{
public:
    virtual ~IMarkerTarget() = default;
    virtual void NotifyMarker() = 0;
    virtual void BindMarker(const UnitMarkerRef& marker, int32_t index) = 0;
};

class UnitMarkerCtrl final : public Singleton<UnitMarkerCtrl>
{
    ZORVO_CLASS(UnitMarkerCtrl, Singleton<UnitMarkerCtrl>)

public:
    // Fetches window 8's view: the window must be registered by then.
    void Init() override;
    UnitMarkerRef SpawnMarker(IMarkerTarget* target, bool active, int32_t index);
    void ReleaseMarker(const UnitMarkerRef& marker);
    void AttachMarker(const UnitMarkerRef& marker, IMarkerTarget* target, int32_t index);
    void ParentMarker(const UnitMarkerRef& marker, int32_t index);

    static constexpr int32_t kHudWindowId = 8;
    static constexpr float kMarkerScale = 0.02f;

private:
    IUnitMarkerView* HudView();
    System::Ref<System::Object> hudView;
};
} // namespace Game
