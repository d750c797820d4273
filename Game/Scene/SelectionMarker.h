#pragma once
// One effect under the scene object the player last touched: scene-object events (hub channel 2)
// move it under their target, scene events 4 and 5 (channel 7) enable it and disable and hide it.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/HubRecords.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
class SelectionMarker final : public Singleton<SelectionMarker>,
                              public IEventListener<System::Ref<UnitRecord>>,
                              public IEventListener<StateCode>
{
    ZORVO_CLASS(SelectionMarker, Singleton<SelectionMarker>)

public:
    static constexpr uint16_t kEffectId = 4031;
    static constexpr const char* kName = "SelectionMarker";
    static constexpr const char* kMarkerName = "Marker";

    System::Ref<ZorvoEngine::GameObject> marker;
    bool enabled = false;
    ZorvoEngine::Quaternion restRotation{0, 0, 0, 1};

    void Init() override;
    void OnRelease() override;
    void EnsureCreated();
    // A scene-object event: no target hides the marker; a live, active target takes it.
    void OnEvent(const System::Ref<UnitRecord>& record) override;
    void OnPick(const System::Ref<ZorvoEngine::GameObject>& target);
    // Scene events: 4 enables, 5 disables and hides.
    void OnEvent(const StateCode& code) override;
    void Hide();
    System::Ref<ZorvoEngine::GameObject> GetObject();

private:
    void Create();
    System::Ref<ZorvoEngine::GameObject> m_Object;
};
} // namespace Game
