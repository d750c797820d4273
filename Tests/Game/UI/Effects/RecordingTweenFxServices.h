#pragma once
// Effect-sequence services that record their calls; targets are transforms the test registers by
// (kind, id), models are plain objects registered per transform.

#include "Game/UI/Effects/TweenFxServices.h"
#include "ScriptingAPI/Core/Transform.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class RecordingTweenFxServices final : public Game::TweenFxServices
{
public:
    std::vector<std::string> calls;
    std::map<std::pair<int32_t, int32_t>, TransformRef> targets;
    std::map<const ZorvoEngine::Transform*, ModelRef> models;
    bool battleRunning = false;

    static std::string V(ZorvoEngine::Vector3 v)
    {
        auto n = [](float f) { return std::to_string(static_cast<int>(f * 1000)); };
        return "(" + n(v.x) + "," + n(v.y) + "," + n(v.z) + ")";
    }
    void Add(std::string s) { calls.push_back(std::move(s)); }

    TransformRef ResolveTarget(int32_t kind, int32_t id) override
    {
        auto it = targets.find({kind, id});
        return it == targets.end() ? nullptr : it->second;
    }
    ModelRef GetModel(const TransformRef& target) override
    {
        auto it = models.find(target.Get());
        return it == models.end() ? nullptr : it->second;
    }
    void ShowBubble(const ModelRef&, const System::Ref<System::String>& text, int32_t kind, float seconds) override
    {
        Add("bubble " + text->ToUtf8() + " " + std::to_string(kind) + " " + std::to_string(seconds));
    }
    void SetLayerByUnitType(const ModelRef&, int32_t type) override { Add("layer " + std::to_string(type)); }
    void SetModelVisible(const ModelRef&, bool v) override { Add(std::string("visible ") + (v ? "1" : "0")); }
    void SetUnitOfModelVisible(const ModelRef&, bool v) override { Add(std::string("unit visible ") + (v ? "1" : "0")); }
    bool IsModelObjectActive(const ModelRef&) override { return true; }
    void AttachEffect(const ModelRef&, const System::Ref<System::Object>&) override { Add("attach"); }
    void StopAttachedEffect(const ModelRef&) override { Add("stop attached"); }
    void SetMoveSpeed(const ModelRef&, float speed) override { Add("speed " + std::to_string(speed)); }
    void ResetMoveSpeed(const ModelRef&) override { Add("reset speed"); }
    void WalkTo(const ModelRef&, uint16_t scene, ZorvoEngine::Vector3 p, float, std::function<void()> arrived) override
    {
        Add("walk " + std::to_string(scene) + " " + V(p));
        lastArrival = std::move(arrived);
    }
    void MoveModelTo(const ModelRef&, ZorvoEngine::Vector3 p) override { Add("move " + V(p)); }
    void PlaceModelAt(const ModelRef&, ZorvoEngine::Vector3 p) override { Add("place " + V(p)); }
    void SetPlayerModelFlag(uint8_t flag) override { Add("model flag " + std::to_string(flag)); }
    bool PlayerHasModelPart() override { return true; }
    void QueueTimedEventOnPlayer(int32_t entry, float factor) override
    {
        Add("sub-event " + std::to_string(entry) + " /" + std::to_string(factor));
    }
    void SetCameraFollowEnabled(bool on) override { Add(std::string("follow ") + (on ? "on" : "off")); }
    void SetCameraFollowTarget(const TransformRef&) override { Add("follow target"); }
    void CameraFollowPlayer() override { Add("follow player"); }
    void SetCameraCullingLayer(int32_t layer) override { Add("culling " + std::to_string(layer)); }
    void RestoreCameraCullingMask() override { Add("culling restored"); }
    void SnapCameraToFollow() override { Add("snap camera"); }
    uint16_t CurrentSceneId() override { return 7; }
    System::Ref<System::Object> SpawnEffect(int32_t kind, int32_t id, const TransformRef& parent, ZorvoEngine::Vector3,
                                            ZorvoEngine::Vector3, float) override
    {
        Add("effect " + std::to_string(kind) + " " + std::to_string(id) + (parent.Get() ? " under target" : ""));
        return System::New<System::Object>();
    }
    void StopEffect(const System::Ref<System::Object>&) override { Add("stop effect"); }
    std::vector<int32_t> EffectSubEvents(int32_t id) override { return id == 44 ? std::vector<int32_t>{0x00C80003} : std::vector<int32_t>{}; }
    bool IsBattleRunning() override { return battleRunning; }
    void RunFirstList() override { Add("first list"); }
    void RunSecondList() override { Add("second list"); }
    float BattleSpeedFactor() override { return 2.0f; }
    void SetCellEffect(int32_t a, int32_t b, int32_t row, int32_t value) override
    {
        Add("cell " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(row) + " " + std::to_string(value));
    }
    void SpawnUnitEffect(int32_t side, int32_t slot, int32_t kind, int32_t id, ZorvoEngine::Vector3, ZorvoEngine::Vector3) override
    {
        Add("unit effect " + std::to_string(side) + " " + std::to_string(slot) + " " + std::to_string(kind) + " " + std::to_string(id));
    }
    void ShakeCamera(int32_t level, float seconds) override { Add("shake " + std::to_string(level) + " " + std::to_string(seconds)); }
    void RecordStepWindow(int32_t id) override { Add("step window " + std::to_string(id)); }
    void PauseBattleTween() override { Add("pause battle tween"); }
    void PauseEffectPlayer() override { Add("pause effects"); }
    void PlayEffectPlayer() override { Add("play effects"); }

    std::function<void()> lastArrival;
};
