#pragma once
// The extra part units of a scene actor, linked one behind the other: the first part follows the
// actor's own model, each further part follows the model of the part before it, in order value.

#include "Game/Characters/ActorModel.h"

#include <memory>
#include <vector>

namespace Game
{
// A part unit as the chain drives it (the spawner's part units implement it).
class ActorPart
{
public:
    virtual ~ActorPart() = default;
    virtual int32_t GetOrder() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual System::Ref<ActorModel> GetModel() = 0;
    // The part follows the anchor (the actor's model or the model of the part before it).
    virtual void AttachTo(const System::Ref<ActorModel>& anchor) = 0;
    virtual void SetOwnerModel(const System::Ref<ActorModel>& owner) = 0;
    virtual int32_t GetKind() = 0;
    virtual void Dispose() = 0;
    virtual void Detach() = 0;
};

class PartChain
{
public:
    PartChain(float value, System::Ref<ActorModel> owner) : m_Value(value), m_Owner(std::move(owner)) {}

    float GetValue() const { return m_Value; }
    const System::Ref<ActorModel>& GetOwner() const { return m_Owner; }
    // The owner's world position; zero once the owner is gone.
    ZorvoEngine::Vector3 GetOwnerPosition() const;

    // Appends the part unless it is held already, then relinks.
    void Add(const std::shared_ptr<ActorPart>& part);
    // Detaches and drops a held part, then relinks; a part not held is left alone.
    void Remove(const std::shared_ptr<ActorPart>& part);
    // The first part of the kind and, unless order is -1, of the order value; null when none.
    std::shared_ptr<ActorPart> Find(int32_t kind, int32_t order) const;
    void SetVisible(bool visible);
    // Every part's model takes the move speed.
    void SetMoveSpeed(float speed);
    // Disposes every part and empties the chain.
    void Clear();
    // Drops empty entries, sorts by order value and attaches each part to the one before it.
    void Relink();

    // Ascending order value: 1 when b's is smaller, -1 when a's is smaller, else 0.
    static int CompareOrder(ActorPart& a, ActorPart& b);

    const std::vector<std::shared_ptr<ActorPart>>& Parts() const { return m_Parts; }

private:
    float m_Value;
    System::Ref<ActorModel> m_Owner;
    std::vector<std::shared_ptr<ActorPart>> m_Parts;
};
} // namespace Game
