#include "Runtime/ParticleSystem/ParticleBuffer.h"

#include <algorithm>
#include <utility>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/Object.h"

// ---- Collision events -------------------------------------------------------------------------

void CollisionEventBuffers::Flip()
{
    m_Current = (m_Current + 1) % 2;
    m_Lists[m_Current].clear_dealloc();
}

void CollisionEventBuffers::SortCurrent()
{
    dynamic_array<CollisionEvent>& list = m_Lists[m_Current];
    std::sort(list.begin(), list.end(),
              [](const CollisionEvent& a, const CollisionEvent& b) { return a.targetInstanceID < b.targetInstanceID; });
}

namespace
{
Zorvo::GameObject* CollisionGameObjectOf(int instanceID)
{
    Object* object = instanceID != 0 ? FindObjectInRegistry(instanceID) : nullptr;
    Zorvo::Component* component = dynamic_cast<Zorvo::Component*>(object);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}
} // namespace

void CollisionEventBuffers::SendMessages(int systemInstanceID)
{
    // The list is copied first: a receiver may destroy the system, and these buffers with it.
    const dynamic_array<CollisionEvent> events(m_Lists[1 - m_Current]);
    int lastSent = 0;
    bool sentAny = false;
    for (const CollisionEvent& e : events)
    {
        if (sentAny && e.targetInstanceID == lastSent)
            continue;
        Zorvo::GameObject* other = CollisionGameObjectOf(e.targetInstanceID);
        if (other == nullptr)
            continue;
        Zorvo::GameObject* self = CollisionGameObjectOf(systemInstanceID);
        if (self == nullptr)
            return;
        MessageData toSelf = MessageData::Pointer(ClassID_GameObject, other);
        self->SendMessage(kOnParticleCollision, toSelf);
        other = CollisionGameObjectOf(e.targetInstanceID);
        self = CollisionGameObjectOf(systemInstanceID);
        if (other != nullptr && self != nullptr)
        {
            MessageData toOther = MessageData::Pointer(ClassID_GameObject, self);
            other->SendMessage(kOnParticleCollision, toOther);
        }
        lastSent = e.targetInstanceID;
        sentAny = true;
    }
}

void CollisionEventBuffers::Clear()
{
    m_Lists[0].clear();
    m_Lists[1].clear();
}

// ---- Buffer -------------------------------------------------------------------------------------

ParticleBuffer::ParticleBuffer()
    : position(kMemDynamicArray), velocity(kMemDynamicArray), moduleVelocity(kMemDynamicArray),
      rotationAxis(kMemDynamicArray), rotation(kMemDynamicArray), rotationSpeed(kMemDynamicArray), size(kMemDynamicArray),
      color(kMemDynamicArray), randomSeed(kMemDynamicArray), agePercent(kMemDynamicArray),
      inverseLifetime(kMemDynamicArray), emitAccumulator{dynamic_array<float>(kMemDynamicArray), dynamic_array<float>(kMemDynamicArray)}
{
}

template<class F>
void ParticleBuffer::ForEachArray(F&& f)
{
    f(position);
    f(velocity);
    f(moduleVelocity);
    f(rotation);
    if (usesRotationSpeed)
        f(rotationSpeed);
    f(size);
    f(color);
    f(randomSeed);
    f(agePercent);
    f(inverseLifetime);
    if (usesRotationAxis)
        f(rotationAxis);
    for (int i = 0; i < numEmitAccumulators; ++i)
        f(emitAccumulator[i]);
}

void ParticleBuffer::Resize(size_t n)
{
    ForEachArray([n](auto& a) { a.resize_uninitialized(n); });
}

void ParticleBuffer::Reserve(size_t n)
{
    ForEachArray([n](auto& a) { a.reserve(n); });
}

size_t ParticleBuffer::AddParticles(size_t n, size_t limit)
{
    const size_t count = GetCount();
    const size_t newCount = std::min(limit, count + n);
    Reserve((newCount + 63) & ~size_t(63));
    Resize(newCount);
    return std::min(newCount, count);
}

void ParticleBuffer::KillParticle(size_t i, size_t count)
{
    CopyParticle(i, count - 1);
}

void ParticleBuffer::CopyParticle(size_t dst, size_t src)
{
    ForEachArray([dst, src](auto& a) { a[dst] = a[src]; });
}

void ParticleBuffer::Swap(size_t a, size_t b)
{
    ForEachArray([a, b](auto& array) { std::swap(array[a], array[b]); });
}

void ParticleBuffer::CopyFrom(const ParticleBuffer& other, size_t at, bool withRotationAxis, bool withAccumulators)
{
    const size_t n = other.GetCount();
    auto copy = [&](auto& dst, const auto& src) {
        if (n > 0)
            std::copy(src.begin(), src.begin() + n, dst.begin() + at);
    };
    copy(position, other.position);
    copy(velocity, other.velocity);
    copy(moduleVelocity, other.moduleVelocity);
    copy(rotation, other.rotation);
    if (usesRotationSpeed)
    {
        if (other.usesRotationSpeed)
            copy(rotationSpeed, other.rotationSpeed);
        else
            std::fill(rotationSpeed.begin() + at, rotationSpeed.begin() + at + n, 0.0f);
    }
    copy(size, other.size);
    copy(color, other.color);
    copy(randomSeed, other.randomSeed);
    copy(agePercent, other.agePercent);
    copy(inverseLifetime, other.inverseLifetime);
    if (withRotationAxis && usesRotationAxis)
    {
        if (other.usesRotationAxis)
            copy(rotationAxis, other.rotationAxis);
        else
            std::fill(rotationAxis.begin() + at, rotationAxis.begin() + at + n, Vector3f(0, 1, 0));
    }
    if (withAccumulators)
    {
        for (int i = 0; i < numEmitAccumulators; ++i)
        {
            if (i < other.numEmitAccumulators)
                copy(emitAccumulator[i], other.emitAccumulator[i]);
            else
                std::fill(emitAccumulator[i].begin() + at, emitAccumulator[i].begin() + at + n, 0.0f);
        }
    }
}

void ParticleBuffer::AliasExternal(void* block, size_t capacity)
{
    uint8_t* cursor = static_cast<uint8_t*>(block);
    auto view = [&](auto& a) {
        using T = typename std::remove_reference_t<decltype(a)>::value_type;
        T* first = reinterpret_cast<T*>(cursor);
        a.assign_external(first, first + capacity);
        cursor += sizeof(T) * capacity;
    };
    view(position);
    view(velocity);
    view(moduleVelocity);
    view(rotation);
    if (usesRotationSpeed)
        view(rotationSpeed);
    view(size);
    view(color);
    view(randomSeed);
    view(agePercent);
    view(inverseLifetime);
    if (usesRotationAxis)
        view(rotationAxis);
    for (int i = 0; i < numEmitAccumulators; ++i)
        view(emitAccumulator[i]);
}

void ParticleBuffer::EnableRotationAxis()
{
    usesRotationAxis = true;
    rotationAxis.resize_uninitialized(GetCount());
    std::fill(rotationAxis.begin(), rotationAxis.end(), Vector3f(0, 1, 0));
}

void ParticleBuffer::EnableRotationSpeed()
{
    usesRotationSpeed = true;
    rotationSpeed.resize_uninitialized(GetCount());
    std::fill(rotationSpeed.begin(), rotationSpeed.end(), 0.0f);
}

void ParticleBuffer::SetEmitAccumulatorCount(int n)
{
    n = std::clamp(n, 0, 2);
    for (int i = numEmitAccumulators; i < n; ++i)
    {
        emitAccumulator[i].resize_uninitialized(GetCount());
        std::fill(emitAccumulator[i].begin(), emitAccumulator[i].end(), 0.0f);
    }
    numEmitAccumulators = n;
}

void ParticleBuffer::SetUsesCollisionEvents(bool on)
{
    if (usesCollisionEvents && !on)
    {
        collisionEvents.Flip();
        collisionEvents.Flip();
    }
    usesCollisionEvents = on;
}
