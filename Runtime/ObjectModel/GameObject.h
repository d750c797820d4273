#pragma once
// A scene object: an ordered list of components with layer, tag, active state and name.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/Serialization/DeclareSerialize.h"

class LoadedObjectQueue;
class MessageHandler;
struct MessageData;

namespace Zorvo
{
class GameObject;

struct ComponentPair
{
    int classID;
    Component* component;

    // Serialized as "pair": "first" the class ID, "second" the component reference.
    DECLARE_SERIALIZE_TYPE("pair", false, true)
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Node of the two active game-object lists (tagged and untagged).
struct GameObjectListNode
{
    GameObjectListNode* next = nullptr;
    GameObjectListNode* prev = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

class GameObject : public EditorExtension
{
    DECLARE_SERIALIZED_OBJECT_CLASS(GameObject, EditorExtension, ClassID_GameObject)

    enum
    {
        kActiveCacheUnknown = 255,
    };

    ~GameObject() override;

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // ---- Component list ----
    int GetComponentCount() const { return int(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[size_t(index)].component; }
    // Null and -1 for an index outside the list.
    Component* GetComponentPtrAtIndex(int index) const
    {
        return size_t(index) < m_Component.size() ? m_Component[size_t(index)].component : nullptr;
    }
    int GetComponentClassIDAtIndex(int index) const
    {
        return size_t(index) < m_Component.size() ? m_Component[size_t(index)].classID : -1;
    }
    const std::vector<ComponentPair>& GetComponentContainer() const { return m_Component; }
    // The caller may change the list: the message summary is taken again at the next message.
    std::vector<ComponentPair>& GetComponentContainerInternal()
    {
        InvalidateMessageSummary();
        return m_Component;
    }

    Component* GetComponentExactClassID(int classID) const;
    Component* GetComponentDerivedFrom(int classID) const;
    Component* GetTransform() const;
    int CountDerivedComponents(int classID) const;
    Component* FindComponentOfAnyClass(const std::vector<int>& classIDs) const;
    int GetComponentIndex(const Component* component) const;

    // ---- Activity ----
    bool IsSelfActive() const { return m_IsActive; }
    bool IsActiveInHierarchy()
    {
        if (m_ActiveCache != kActiveCacheUnknown) [[likely]]
            return m_ActiveCache != 0;
        return FindActiveInHierarchy();
    }
    bool IsActiveInHierarchyUncached() const;
    bool IsActive() { return IsActiveInHierarchy(); }
    uint8_t GetActiveCache() const { return m_ActiveCache; }
    void Activate();
    void Deactivate(int mode);
    void SetActive(bool active);
    void RefreshActivation();
    // Sets the own switch without an activation pass (loading and cloning).
    void SetSelfActiveUnchecked(bool active) { m_IsActive = active; }
    bool IsActivating() const { return m_IsActivating; }
    bool IsDestroying() const { return m_IsDestroying; }

    // ---- Layer and tag ----
    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);

    // ---- Changes ----
    void AddComponentInternal(Component* component);
    void AddComponentEntry(Component* component);
    void RemoveComponentAtIndex(int index);
    void WillDestroyGameObject();
    void CopyForClone(GameObject& target) const;
    bool EnsureUniqueTransform(bool keepPlain, bool fixPersistent);
    void UpdateMessageMask();
    // UpdateMessageMask, unless nothing it reads changed since it last ran (a behaviour's activation).
    void UpdateMessageMaskUnlessKept();
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateActiveListMembership();

    // ---- Messages ----
    // The data is the send's own: its handlers may write it.
    void SendMessage(const MessageDescriptor& message, ::MessageData data);
    // SendMessage of OnTransformChanged with the mask, from receivers kept for that message alone:
    // a moved transform tells every object below it, and other messages between two moves leave
    // those receivers as they were.
    void SendTransformChanged(int mask);
    // SendTransformChanged through the receivers' quiet forms while every kept receiver has one: true
    // when nothing but quiet forms ran (no handler can have changed or destroyed anything), false when
    // the message went, from the first receiver whose quiet form declined, by the general send.
    // Inline, in Runtime/ObjectModel/GameObjectQuietSend.h: a moved transform tells every object below.
    inline bool SendTransformChangedQuietly(int mask);
    // The quiet forms of SendTransformChangedQuietly alone: kAllTakenQuietly when every kept receiver
    // took the change so, else the position to go on from by SendTransformChangedFrom (only quiet forms
    // that changed nothing the send depends on have run).
    static constexpr uint32_t kAllTakenQuietly = ~0u;
    inline uint32_t TakeTransformChangedQuietly(int mask);
    // SendTransformChangedQuietly's general send: to the kept receivers from the one at the position on
    // (0: all of them, the record taken again first when it does not hold).
    void SendTransformChangedFrom(int mask, uint32_t first);
    bool WillHandleMessage(const MessageDescriptor& message);
    // False only when no component can take the message (MessageHandler::MessageSummaryBit): the
    // summary of the components' summaries is kept until the list or a component's receivers change.
    bool MayReceiveMessage(const MessageDescriptor& message);
    // The summary itself (0 without a message handler).
    uint64_t GetMessageSummary();
    // Called when the components' receivers change other than through the list (a script instance).
    void InvalidateMessageSummary()
    {
        m_MessageSummaryGeneration = 0;
        ++m_ComponentListVersion;
        s_MessageSummaryEpoch.fetch_add(1, std::memory_order_relaxed);
    }
    // Moves on whenever the component list or a component's receivers change: what script code
    // derived from the list (the handlers of an event kind) holds while it stands.
    uint32_t GetComponentListVersion() const { return m_ComponentListVersion; }
    // Moves on whenever any game object's summary is dropped or a game object is deleted: a summary
    // copied elsewhere together with this number and the handler's generation holds while both do.
    // Loading threads transfer component lists too, hence the atomic.
    static uint32_t GetMessageSummaryEpoch() { return s_MessageSummaryEpoch.load(std::memory_order_relaxed); }

    GameObjectListNode& GetActiveListNode() { return m_ActiveNode; }

private:
    // The components the message sent last reaches, in list order with their callbacks: what the
    // next message of the same index reaches while the list and the handler's dispatch stand (a
    // moved transform sends one to every object below it).
    struct KeptReceivers
    {
        static constexpr uint32_t kCapacity = 4;
        // More receivers than kept: the message goes by the list.
        static constexpr uint32_t kByList = 0xFF;
        int messageIndex = -1;
        uint32_t listVersion = 0;
        uint32_t dispatchEpoch = 0; // 0: nothing kept
        uint32_t count = 0;
        uint16_t index[kCapacity] = {};
        void (*callback[kCapacity])(Component&, int, ::MessageData&) = {};
        // The components at those indices: the list stands while the record does.
        Component* component[kCapacity] = {};
    };
    // The transform-change record also keeps the callbacks' quiet forms, all of them or none: with
    // their components in list order, ended by a null form.
    struct KeptTransformReceivers : KeptReceivers
    {
        struct Quiet
        {
            bool (*form)(Component&, int);
            Component* component;
        };
        bool allQuiet = false;
        Quiet quiet[kCapacity + 1] = {};
    };

    // parent: the game object whose child list the pass came down by (null at the top).
    void ActivateAwakeRecursively(int mode, LoadedObjectQueue& queue, const GameObject* parent = nullptr);
    // IsActiveInHierarchy while the kept answer is unknown: found from the parent, and kept.
    [[gnu::noinline]] bool FindActiveInHierarchy();
    // One activation pass from this object down (Activate, Deactivate and RefreshActivation share it).
    [[gnu::noinline]] void RunActivationPass(int mode);
    void KeepReceivers(KeptReceivers& kept, MessageHandler& handler, int messageIndex, uint32_t dispatchEpoch);
    void KeepReceivers(KeptTransformReceivers& kept, MessageHandler& handler, int messageIndex, uint32_t dispatchEpoch);
    // The message to the receivers of the record, taken again first when it does not hold.
    // Kept: KeptReceivers or KeptTransformReceivers (whose record also takes the quiet forms).
    template<class Kept>
    void SendToKept(Kept& kept, int messageIndex, ::MessageData& data);
    // Where a send goes on after calling the component at the index: after it where it now stands,
    // else (it left the list) at the index, where what followed it moved up.
    size_t IndexAfter(const Component* called, size_t index) const;
    // Each component from the index on that has a callback for the message, going on after each
    // call as IndexAfter says; none after a call that set the flag (the object was destroyed).
    void SendByList(MessageHandler& handler, int messageIndex, ::MessageData& data, size_t from,
                    const bool& destroyed);

    std::vector<ComponentPair> m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    uint8_t m_ActiveCache;
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_SupportedMessages;
    uint32_t m_MessageSummaryGeneration = 0; // 0: not taken
    uint64_t m_MessageSummary = 0;
    uint32_t m_ComponentListVersion = 1;
    // The component list version and dispatch epoch the supported messages were last collected at
    // (epoch 0: none kept).
    uint32_t m_MaskListVersion = 0;
    uint32_t m_MaskDispatchEpoch = 0;
    inline static std::atomic<uint32_t> s_MessageSummaryEpoch{1};
    std::string m_Name;
    GameObjectListNode m_ActiveNode;
    KeptReceivers m_Receivers;
    KeptTransformReceivers m_TransformReceivers;
};

// The active game-object lists: circular, headed by a sentinel; null before class 1's init hook ran.
GameObjectListNode* GetActiveTaggedGameObjects();
GameObjectListNode* GetActiveUntaggedGameObjects();

void SendMessageToComponent(Component& component, const MessageDescriptor& message, const MessageData& data);

// Creation for scripts: a game object with a Transform, named "New Game Object" without a name.
GameObject* CreateGameObjectForScripting(const char* name);
} // namespace Zorvo

// The game object of an object: itself for a game object, its game object for a component, else null.
Zorvo::GameObject* GetGameObjectOf(Object* object);
