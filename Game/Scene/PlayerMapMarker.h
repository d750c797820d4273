#pragma once
// The player's marker as the map windows draw it: where the player's actor stands (x, z), which way
// its model faces, the marker's scale and the map window's view mode. It follows the event hub (the
// actor placed in the scene, the actor moved), so the windows only read it.

#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace Game
{
class PlayerMapMarker final : public Singleton<PlayerMapMarker>,
                              public IEventListener<StateCode>,
                              public IEventListener<StartupRecord>
{
    ZORVO_CLASS(PlayerMapMarker, Singleton<PlayerMapMarker>)

public:
    // The state code the scene raises once the player's actor is placed.
    static constexpr int32_t kActorPlaced = 4;

    ZorvoEngine::Vector2 position{0, 0};
    float heading = 0;
    float markerScale = 1.0f;
    int32_t viewMode = 0;

    ZorvoEngine::Vector2 GetPosition() const { return position; }
    float GetHeading() const { return heading; }
    void SetScale(float value) { markerScale = value; }
    float GetScale() const { return markerScale; }
    ZorvoEngine::Vector3 GetScaleVector() const { return ZorvoEngine::Vector3{markerScale, markerScale, markerScale}; }
    void SetViewMode(int32_t value) { viewMode = value; }
    int32_t GetViewMode() const { return viewMode; }
    // The map view state's names: the mode (1 world map, 2 area map) and the player's ground place.
    void SetMode(int32_t value) { viewMode = value; }
    int32_t GetMode() const { return viewMode; }
    ZorvoEngine::Vector2 GetPlayerMapPosition() const { return position; }
    static System::Ref<System::String> GetCurrentMapName();

    // View mode 1, listening on the state and actor-moved channels, the player's actor's place.
    void Init() override;
    // Stops listening when the hub exists (it is not created for that).
    void OnRelease() override;
    void OnStateEvent(int32_t value);
    void OnActorPlaced(const StartupRecord& record);
    // The place and the heading (minus the model's world y angle); nothing without the player's
    // actor and its model.
    void SetFromActor(float x, float z);
    void NoOp() {}

    void OnEvent(const StateCode& code) override { OnStateEvent(static_cast<int32_t>(code)); }
    void OnEvent(const StartupRecord& record) override { OnActorPlaced(record); }
};
// The map windows' view state.
using MapViewState = PlayerMapMarker;
} // namespace Game
