#pragma once
// The home scene manager, as far as the battle needs it headless: the scene mode byte (with the
// previous mode), the current map id and variant, a map load that ends the next frame, and a camera
// controller that records the moves it is asked for.

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <vector>

namespace Game
{
class CameraController final : public System::Object
{
    ZORVO_CLASS(CameraController, System::Object)

public:
    struct Move
    {
        ZorvoEngine::Vector3 position;
        float seconds;
    };
    void MoveTo(ZorvoEngine::Vector3 position, float seconds) { moves.push_back({position, seconds}); }
    void Restore() { ++restores; }
    void Shake(float strength, float seconds, float second) { shakes.push_back({strength, seconds, second}); }
    std::vector<Move> moves;
    std::vector<ZorvoEngine::Vector3> shakes; // strength, seconds, second value
    int32_t restores = 0;
};

class HomeSceneManager final : public MonoSingleton<HomeSceneManager>
{
    ZORVO_CLASS(HomeSceneManager, MonoSingleton<HomeSceneManager>)

public:
    uint8_t GetSceneMode() const { return sceneMode; }
    // The previous mode is kept; apply leaves the follow-up to ApplySceneMode.
    void SetSceneMode(uint8_t mode, bool apply);
    void ApplySceneMode() { ++appliedModes; }
    uint8_t GetMapId() const { return mapId; }
    uint8_t GetMapVariant() const { return mapVariant; }
    uint16_t GetSceneId() const { return sceneId; }
    bool IsSceneReady() const { return ready; }
    // Loads the map (it is current from the next frame on).
    System::Ref<System::IEnumerator> CreateMapLoadRoutine(uint8_t map, uint8_t variant);
    System::Ref<CameraController> GetCameraController();

    uint8_t sceneMode = 0;
    uint8_t previousMode = 0;
    uint8_t mapId = 0;
    uint8_t mapVariant = 0;
    uint16_t sceneId = 0;
    bool ready = true;
    int32_t appliedModes = 0;
    int32_t mapLoads = 0;

private:
    System::Ref<CameraController> m_Camera;
};
} // namespace Game
