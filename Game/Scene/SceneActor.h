#pragma once
// One character of the shared scene as the rest of the game knows it: the player's own character
// or another player's, under its id, with the look ids the server announced and, once delivered,
// the model that moves it. Everything reaching the character goes through the actor: with no live
// model every forwarding operation does nothing and answers its neutral value.
// Its extra parts are followers of its model, spawned by the follower manager and linked in its
// part chain. Not built yet: the bubble, title, group plate and layer kinds still record their
// calls (Game/Foundation/ReplySink.h).

#include "Game/Characters/ActorModel.h"
#include "Game/Characters/PartChain.h"
#include "Game/Scene/FollowerManager.h"
#include "Platform/Managed/Runtime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Game
{
struct SceneActorRecord;

class SceneActor final : public System::Object, public IFollowerOwner
{
    ZORVO_CLASS(SceneActor, System::Object)

public:
    using Vector3 = ZorvoEngine::Vector3;

    // Life-cycle states: created, appearance loading, parts loading, parts linked, released.
    static constexpr int32_t kStateCreated = 1;
    static constexpr int32_t kStateReady = 4;
    static constexpr int32_t kStateReleased = 5;
    // The kind of the part units of the chain.
    static constexpr int32_t kPartKind = 3;
    // The speed bonus stat the player's own bonuses are summed from.
    static constexpr int32_t kSpeedStat = 32;

    // System::New<SceneActor>(id, looks).
    void Ctor(int32_t actorId, std::vector<uint32_t> actorLooks);

    int32_t id = 0;
    // Element 0 the body, 1 and 2 the extra parts: bits 0-15 a role id, 16-23 a grade index plus
    // one, 24-31 a rank byte. Empty when the server sent none.
    std::vector<uint32_t> looks;
    System::Ref<ActorModel> model;
    std::unique_ptr<PartChain> partChain;
    bool partsWanted = true;
    bool partFlag1 = true;
    bool partFlag2 = true;
    int32_t state = kStateCreated;

    int32_t GetId() const { return id; }
    const System::Ref<ActorModel>& GetModel() const { return model; }
    const System::Ref<ActorModel>& GetModelComponent() const { return model; }
    int32_t GetState() const { return state; }
    // Ignored once released.
    void SetState(int32_t value);
    bool GetPartsWanted() const { return partsWanted; }
    void SetPartsWanted(bool wanted = true) { partsWanted = wanted; }
    void SetModelRaw(System::Ref<ActorModel> value) { model = std::move(value); }
    void SetLooks(std::vector<uint32_t> value) { looks = std::move(value); }
    bool PartsIncomplete() const { return !partFlag1 || !partFlag2; }

    // Queries through the model.
    bool HasModel() const;
    bool HasAvatar() const;
    System::Ref<ActorAvatar> GetAvatar() const;
    bool IsAvatarLoaded() const;
    // The model component and the body its avatar loaded are both alive.
    bool IsModelReady() const { return IsAvatarLoaded(); }
    bool IsGoingToTarget() const;
    bool IsModelActive() const;
    bool IsMoving() const;
    // The model's world position; zero without a model.
    Vector3 GetPosition() const;
    float GetX() const { return GetPosition().x; }
    float GetZ() const { return GetPosition().z; }
    Vector3 GetLocalEuler() const;
    System::Ref<EffectDisplayInfo> GetDisplayInfo() const;
    System::Ref<ZorvoEngine::Transform> GetModelTransform() const;
    System::Ref<ZorvoEngine::GameObject> GetModelGameObject() const;
    // 8 without a model.
    float GetMoveSpeed() const;
    bool GetGravityOn() const;
    System::Ref<ZorvoEngine::GameObject> GetExtraObject() const;
    bool HasPartKind3() const;
    // The radius of the model's display info; 0.5 without a model.
    float GetModelRadius() const;
    // The display info does not carry a radius yet: the model's radius until it does.
    float modelRadius = 0;

    // Commands through the model.
    void SetGravityOn(bool on);
    void SetVisible(bool visible);
    // The model stands on the ground point under (x, y, z); without ground there, at the point.
    void SetPosition(float x, float y, float z);
    void SetLocalEuler(float x, float y, float z);
    void SetHeading(int32_t degrees);
    void StopMove();
    void ClearGoingToTarget();
    void SetVelocity(float x, float y, float z);
    void WalkTo(uint16_t targetMap, std::function<void(bool)> callback, Vector3 position, float reach);
    void SetMarker(uint8_t kind);
    void PlayAction(int32_t kind);

    // The player's hand on the actor: a live model whose motor is alive and enabled; the walk to a
    // destination dropped; a world movement vector handed to the model; a walk along a path to a
    // ground point (both options off: the only form the scene picking uses).
    bool IsControllable() const;
    void CancelWalk() { ClearGoingToTarget(); }
    void SetMoveDirection(float x, float y, float z) { SetVelocity(x, y, z); }
    void WalkToPoint(bool option1, bool option2, float x, float z);

    // The move speed of a bonus in percent: (percent / 100 + 1) x 8 within 4..12.
    static float SpeedForBonus(int32_t percent);
    void SetMoveSpeedBonus(int32_t percent);
    // The bonus recomputed from the player's mount and speed buffs; the chain takes the new speed.
    void RefreshMoveSpeed();
    // A server move order or the player's tap.
    void GoTo(bool path, bool near, float x, float z);
    void PlaceAndMove(int32_t heading, int32_t kind, bool follow, float x, float z);
    // The display info of an extra part's look; null when the look names no role.
    System::Ref<EffectDisplayInfo> BuildPartInfo(uint32_t look) const;
    // The live parts of the chain take the display info of their looks.
    void RefreshPartsDisplay();
    // As RefreshPartsDisplay while the parts are wanted.
    void RefreshPartDisplays();
    // Released for good: parts disposed, the model stopped and handed back to the scene's pool.
    void Release();

    // A part unit has finished loading: handed back when the model is gone, else counted as shown
    // (its order value is its slot) and the parts are linked.
    void OnPartLoaded(const std::shared_ptr<ActorPart>& part);
    // Once both parts are shown: every part looked for follows the model and shows its look, then
    // the parts take the model's visibility and the actor is ready (or released, when it was meanwhile).
    void LinkParts();
    // The part of the slot out of the chain and no longer tracked by the spawner.
    void RemovePart(int32_t slot);
    void RemoveParts();
    void SetPartShown(int32_t type, bool shown);

    void AddPart(const std::shared_ptr<ActorPart>& part);
    void RemovePartObject(const std::shared_ptr<ActorPart>& part);
    // Null when there is no chain.
    std::shared_ptr<ActorPart> FindPart(int32_t kind, int32_t slot) const;

    // State entries by kind (the scene's actor states).
    std::map<int32_t, int32_t> states;
    // False when the actor has no state entry of the kind.
    bool GetStateValue(int32_t kind, int32_t& value) const
    {
        const auto it = states.find(kind);
        if (it == states.end())
            return false;
        value = it->second;
        return true;
    }

    // Appearance: the body's display info from the record (look 0's role row and display index, the
    // two texts, the display values, speed 8, the rank byte), adapted to the scene, and its model
    // requested at the record's ground position.
    static System::Ref<EffectDisplayInfo> BuildDisplayInfo(const SceneActorRecord& record);
    void LoadAppearance(const SceneActorRecord& record);
    // The model takes a new display info from the record (nothing without a model).
    void ApplyRecord(const SceneActorRecord& record);
    // The delivered model becomes the actor's: shown (the player's always, others as asked), on the
    // scene-model layer, with a part chain, its texts; the player's own actor is announced to the
    // registry; parts are loaded when wanted. A model still held is handed back to the spawner.
    void AttachModel(const System::Ref<ActorModel>& loaded, bool player, bool visible);
    // The display value of the model's display info (0 without a model). A value told while the
    // model is still loading is kept and shown once it is attached, over the record's.
    int32_t GetDisplayValue() const;
    void SetDisplayValue(int32_t value);
    bool displayValueTold = false;
    int32_t toldDisplayValue = 0;

    // Parts: slots 1 and 2 spawned from their looks (state 3); a look without role spawns nothing.
    void ReloadParts();
    void SpawnPart(uint32_t look, int32_t slot, int32_t type);
    // Companion units: the extra parts (slots 1 and 2) that walk after the model.
    bool HasCompanionsShown() const { return HasPartKind3(); }
    void HideCompanions() { RemoveParts(); }
    void ShowCompanions() { ReloadParts(); }
    void SetCompanionsWanted(bool wanted) { SetPartsWanted(wanted); }
    // The component that makes this actor's model walk in a team leader's line (made on the live
    // model when first asked; null without a model). Its number is the place in the line.
    System::Ref<FollowerComponent> GetFollower();
    System::Ref<FollowerComponent> teamFollower;

    // The follower contract: the chain takes the part follower, the loaded one is linked.
    System::Ref<ActorModel> GetOwnerModel() override { return HasModel() ? model : nullptr; }
    ZorvoEngine::Vector3 GetOwnerPosition() override { return GetPosition(); }
    void AddFollower(const System::Ref<FollowerComponent>& follower) override;
    void RemoveFollower(const System::Ref<FollowerComponent>& follower) override;
    void OnFollowerLoaded(const System::Ref<FollowerComponent>& follower);

    // A tap on this (another player's) character: within range of the player's actor, on a map with
    // flag 10 and a valid target, request 5:10 with the actor's id is sent.
    bool Interact(float range);

    // The model's flag (nothing without a model).
    void SetModelFlag(uint8_t flag);
    // An object kind's settings on the model (its animation state); the call is also recorded.
    void SetLayerKind(uint8_t objectKind);
    // The team controller hears that the model is built (its team links again).
    void NotifyGroup();
    // Recording until their parts are built.
    void SetTitle(const System::Ref<System::String>& title);
    void SetGroupPlate(uint8_t rank, const System::Ref<System::String>& groupName);
    void SetFacing(float degrees);
    void ShowBubble(const System::Ref<System::String>& text, int32_t kind, float duration);

};
} // namespace Game
