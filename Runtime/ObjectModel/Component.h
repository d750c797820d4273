#pragma once
// The base of everything that sits on a game object.

#include <cstdint>

#include "Runtime/ObjectModel/Object.h"

struct MessageDescriptor;
struct MessageData;

// The bit of a component's message mask (Component::CollectMessageMask) saying that it takes
// "OnWillRenderObject": a renderer on its game object asks the cameras to send it before drawing.
constexpr uint32_t kWillRenderObjectMessageBit = 0x10;

namespace Zorvo
{
class GameObject;

class Component : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Component, EditorExtension, ClassID_Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Component(int memLabel) : EditorExtension(memLabel), m_GameObject(nullptr) {}

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    const char* GetName() const override;
    void SetName(const char* name) override;

    virtual uint32_t CollectMessageMask();          // 23
    virtual void ReceiveMessageMask(uint32_t mask); // 24
    virtual void WillDestroy();                     // 25
    virtual void Deactivate(int mode);              // 26

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Sets "m_GameObject" only; the game object's list is the caller's business.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }
    // Active in the hierarchy through its game object; false when detached.
    bool IsActive() const;

    // Forwards to the game object; nothing when detached.
    void SendMessage(const MessageDescriptor& message, const MessageData& data);

private:
    GameObject* m_GameObject;
};
} // namespace Zorvo
