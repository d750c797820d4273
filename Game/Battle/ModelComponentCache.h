#pragma once
// A model's component and transform lookups kept between asks.
//
// One component type's lookup on a model object, kept between asks. The answer stands while the
// object is the same and the component found still lives; when none was found, until another
// component of the type has been made anywhere (T::MadeCount counts them). Clear before the object
// changes.

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/Object.h"

#include <cstdint>
#include <utility>

namespace ZorvoEngine
{
class GameObject;
class Transform;
} // namespace ZorvoEngine

namespace Game
{
template<class T>
class ModelComponentCache
{
public:
    // `model` (a game object) must be alive.
    template<class Object>
    const System::Ref<T>& Get(const System::Ref<Object>& model) const
    {
        const uint64_t made = T::MadeCount();
        if (m_Of == model.Get() && (m_Found.Get() != nullptr ? !IsDead(m_Found.Get()) : m_Made == made))
            return m_Found;
        System::Ref<T> found = model->template GetComponent<T>();
        m_Found = IsDead(found.Get()) ? nullptr : std::move(found);
        m_Of = model.Get();
        m_Made = made;
        return m_Found;
    }
    void Clear()
    {
        m_Of = nullptr;
        m_Found = nullptr;
    }

private:
    mutable const void* m_Of = nullptr;
    mutable uint64_t m_Made = 0;
    mutable System::Ref<T> m_Found;
};

// A game object's transform, kept between asks while the object is the same and the transform
// lives (a transform swapped for another dies). Clear before the object changes.
class TransformCache
{
public:
    // `object` must be alive.
    const System::Ref<ZorvoEngine::Transform>& Get(const System::Ref<ZorvoEngine::GameObject>& object) const;
    void Clear()
    {
        m_Of = nullptr;
        m_Transform = nullptr;
    }

private:
    mutable const void* m_Of = nullptr;
    mutable System::Ref<ZorvoEngine::Transform> m_Transform;
};
} // namespace Game
