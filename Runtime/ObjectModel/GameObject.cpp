#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ActivationPass.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"
#include "Runtime/ObjectModel/IndexAfterCalled.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectModelSupport.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/TransformHierarchyAccess.h"
#include "Runtime/Utilities/Log.h"

namespace
{
TransformHierarchyAccess* gTransformAccess = nullptr;

Zorvo::GameObjectListNode* gTaggedList = nullptr;
Zorvo::GameObjectListNode* gUntaggedList = nullptr;

void LinkFront(Zorvo::GameObjectListNode* head, Zorvo::GameObjectListNode& node)
{
    node.prev = head;
    node.next = head->next;
    head->next->prev = &node;
    head->next = &node;
}

void Unlink(Zorvo::GameObjectListNode& node)
{
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.next = nullptr;
    node.prev = nullptr;
}

Zorvo::GameObjectListNode* NewListHead()
{
    Zorvo::GameObjectListNode* head = new Zorvo::GameObjectListNode();
    head->next = head;
    head->prev = head;
    return head;
}

bool IsTransformKind(int classID) { return classID == ClassID_Transform || classID == ClassID_RectTransform; }

void LogWithObject(const std::string& message, int instanceID)
{
    LogMessage(message.c_str(), 0, "", 0, kModeError, instanceID);
}

// The messages this thread is sending, innermost first: a handler may destroy the game object the
// message goes to, and its send must then end without touching the object again.
struct MessageSend
{
    const Zorvo::GameObject* target;
    MessageSend* outer;
    bool destroyed;
    // The component a send from kept receivers called last: where the rest goes on if the list changed.
    const Zorvo::Component* called;
};
thread_local MessageSend* tMessageSends = nullptr;

struct ScopedMessageSend
{
    MessageSend send;
    explicit ScopedMessageSend(const Zorvo::GameObject* target) : send{target, tMessageSends, false, nullptr}
    {
        tMessageSends = &send;
    }
    ~ScopedMessageSend() { tMessageSends = send.outer; }
    ScopedMessageSend(const ScopedMessageSend&) = delete;
    ScopedMessageSend& operator=(const ScopedMessageSend&) = delete;
};
} // namespace

void SetTransformHierarchyAccess(TransformHierarchyAccess* access) { gTransformAccess = access; }
TransformHierarchyAccess* GetTransformHierarchyAccess() { return gTransformAccess; }

Zorvo::Component* GetTransformParent(Zorvo::Component* transform)
{
    return transform != nullptr && gTransformAccess != nullptr ? gTransformAccess->GetParent(*transform) : nullptr;
}

int GetTransformChildCount(Zorvo::Component* transform)
{
    return transform != nullptr && gTransformAccess != nullptr ? gTransformAccess->GetChildCount(*transform) : 0;
}

Zorvo::Component* GetTransformChild(Zorvo::Component* transform, int index)
{
    return transform != nullptr && gTransformAccess != nullptr ? gTransformAccess->GetChild(*transform, index)
                                                               : nullptr;
}

Zorvo::GameObject* GetGameObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsDerivedFrom(ClassID_GameObject))
        return static_cast<Zorvo::GameObject*>(object);
    if (object->IsDerivedFrom(ClassID_Component))
        return static_cast<Zorvo::Component*>(object)->GetGameObjectPtr();
    return nullptr;
}

namespace Zorvo
{
GameObjectListNode* GetActiveTaggedGameObjects() { return gTaggedList; }
GameObjectListNode* GetActiveUntaggedGameObjects() { return gUntaggedList; }

// Class 1's hooks: the active lists live from initialisation to clean-up; the clean-up also frees
// the message tables.
void GameObjectInitHook()
{
    if (gTaggedList == nullptr)
        gTaggedList = NewListHead();
    if (gUntaggedList == nullptr)
        gUntaggedList = NewListHead();
}

void GameObjectCleanupHook()
{
    delete gTaggedList;
    delete gUntaggedList;
    gTaggedList = nullptr;
    gUntaggedList = nullptr;
    DestroyMessageHandlerTables();
}

IMPLEMENT_OBJECT_CLASS(GameObject)

GameObject::GameObject(int memLabel)
    : EditorExtension(memLabel)
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(false)
    , m_ActiveCache(kActiveCacheUnknown)
    , m_IsDestroying(false)
    , m_IsActivating(false)
    , m_SupportedMessages(0)
{
    m_ActiveNode.owner = this;
}

GameObject::~GameObject()
{
    // A game object deleted without going through deactivation must not stay in an active list.
    Unlink(m_ActiveNode);
    for (MessageSend* send = tMessageSends; send != nullptr; send = send->outer)
        if (send->target == this)
            send->destroyed = true;
    s_MessageSummaryEpoch.fetch_add(1, std::memory_order_relaxed);
}

void GameObject::ResetToDefaults()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name) { m_Name = name != nullptr ? name : ""; }

void GameObject::SetHideFlags(int flags)
{
    Object::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component != nullptr)
            m_Component[i].component->SetHideFlags(flags);
}

// ---- Queries -----------------------------------------------------------------------------------------------

Component* GameObject::GetComponentExactClassID(int classID) const
{
    for (const ComponentPair& pair : m_Component)
        if (pair.classID == classID)
            return pair.component;
    return nullptr;
}

Component* GameObject::GetComponentDerivedFrom(int classID) const
{
    for (const ComponentPair& pair : m_Component)
        if (IsDerivedFromClassID(pair.classID, classID))
            return pair.component;
    return nullptr;
}

Component* GameObject::GetTransform() const
{
    for (const ComponentPair& pair : m_Component)
        if (IsTransformKind(pair.classID))
            return pair.component;
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (const ComponentPair& pair : m_Component)
        if (IsDerivedFromClassID(pair.classID, classID))
            ++count;
    return count;
}

Component* GameObject::FindComponentOfAnyClass(const std::vector<int>& classIDs) const
{
    for (const ComponentPair& pair : m_Component)
        for (int classID : classIDs)
            if (IsDerivedFromClassID(pair.classID, classID))
                return pair.component;
    return nullptr;
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component == component)
            return int(i);
    return -1;
}

// ---- Activity ------------------------------------------------------------------------------------------------

bool GameObject::FindActiveInHierarchy()
{
    bool result = m_IsActive && !IsPersistent();
    m_ActiveCache = result ? 1 : 0;
    Component* parent = GetTransformParent(GetTransform());
    if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
        return result;
    if (!result)
    {
        m_ActiveCache = 0;
        return false;
    }
    result = parent->GetGameObjectPtr()->IsActiveInHierarchy();
    m_ActiveCache = result ? 1 : 0;
    return result;
}

bool GameObject::IsActiveInHierarchyUncached() const
{
    const GameObject* walk = this;
    while (walk != nullptr)
    {
        if (!walk->m_IsActive || walk->IsPersistent())
            return false;
        Component* parent = GetTransformParent(walk->GetTransform());
        walk = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return true;
}

void GameObject::RunActivationPass(int mode)
{
    ScopedActivationQueue scope;
    LoadedObjectQueue& queue = scope.Get();
    ActivateAwakeRecursively(mode, queue);
    queue.PostLoadSorted(kPostLoadActivated, false);
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    m_IsActive = true;
    RunActivationPass(kPostLoadInactive);
}

void GameObject::Deactivate(int mode)
{
    if (!IsActiveInHierarchy())
    {
        m_IsActive = false;
        NoteHierarchyChange();
        return;
    }
    m_IsActive = false;
    RunActivationPass(mode);
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::RefreshActivation()
{
    if (m_ActiveCache == kActiveCacheUnknown)
        return;
    RunActivationPass(0);
}

namespace
{
// Objects of this thread inside ActivateAwakeRecursively (loading threads activate too).
thread_local int tActivating = 0;
}

bool AnyObjectActivating()
{
    return tActivating != 0;
}

void GameObject::ActivateAwakeRecursively(int mode, LoadedObjectQueue& queue, const GameObject* parent)
{
    if (m_IsActivating)
    {
        LogMessage("GameObject is already being activated or deactivated.", 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    m_IsActivating = true;
    ++tActivating;
    NoteHierarchyChange();

    const bool unknown = m_ActiveCache == kActiveCacheUnknown;
    const bool oldState = m_ActiveCache != 0;
    m_ActiveCache = kActiveCacheUnknown;
    bool newState;
    // Come down from the parent, whose state is known here unless a component's call in between
    // dropped it: the answer IsActiveInHierarchy gives, without finding the parent again.
    if (parent != nullptr && parent->m_ActiveCache != kActiveCacheUnknown)
    {
        newState = m_IsActive && !IsPersistent() && parent->m_ActiveCache != 0;
        m_ActiveCache = newState ? 1 : 0;
    }
    else
    {
        newState = IsActiveInHierarchy();
    }
    const bool changed = unknown || oldState != newState;

    Component* transform = GetTransform();
    for (int i = 0; i < GetTransformChildCount(transform); ++i)
    {
        Component* child = GetTransformChild(transform, i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            child->GetGameObjectPtr()->ActivateAwakeRecursively(mode, queue, this);
    }

    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (newState)
            {
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(mode);
            }
        }
        UpdateActiveListMembership();
    }

    m_IsActivating = false;
    --tActivating;
}

void GameObject::UpdateActiveListMembership()
{
    Unlink(m_ActiveNode);
    if (gTaggedList == nullptr || gUntaggedList == nullptr)
        return;
    if (IsActiveInHierarchy())
        LinkFront(m_Tag != 0 ? gTaggedList : gUntaggedList, m_ActiveNode);
}

// ---- Layer and tag -------------------------------------------------------------------------------------

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= 32)
    {
        LogMessage("A game object can only be in one layer. The layer needs to be in the range [0...31]", 0, "", 0,
                   kModeError, GetInstanceID());
        return;
    }
    m_Layer = layer;
    SendMessage(kOnLayersChanged, MessageData::None());
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    UpdateActiveListMembership();
    SendMessage(kOnLayersChanged, MessageData::None());
}

// ---- Changes ---------------------------------------------------------------------------------------------------

void GameObject::AddComponentInternal(Component* component)
{
    if (component == nullptr)
        return;
    m_Component.push_back(ComponentPair{component->GetClassID(), component});
    InvalidateMessageSummary();
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    component->PostLoad(IsActiveInHierarchy() ? kPostLoadActivated : kPostLoadInactive);
    SendMessage(kOnDidAddComponent, MessageData::Pointer(ClassID_Component, component));
    UpdateMessageMask();
}

void GameObject::AddComponentEntry(Component* component)
{
    if (component == nullptr)
        return;
    m_Component.push_back(ComponentPair{component->GetClassID(), component});
    InvalidateMessageSummary();
    component->SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || size_t(index) >= m_Component.size())
        return;
    Component* component = m_Component[size_t(index)].component;
    m_Component.erase(m_Component.begin() + index);
    InvalidateMessageSummary();
    if (component != nullptr)
    {
        component->SetGameObjectInternal(nullptr);
        SendMessage(kOnDidRemoveComponent, MessageData::Pointer(ClassID_Component, component));
    }
    UpdateMessageMask();
}

void GameObject::WillDestroyGameObject()
{
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component != nullptr)
            m_Component[i].component->WillDestroy();
}

void GameObject::CopyForClone(GameObject& target) const
{
    target.m_Layer = m_Layer;
    target.m_Tag = m_Tag;
    target.m_IsActive = m_IsActive;
    target.m_Name = m_Name;
    target.m_ActiveCache = kActiveCacheUnknown;
}

void GameObject::UpdateMessageMask()
{
    uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    m_MaskDispatchEpoch = 0;
    if (m_IsDestroying)
        return;
    // Read first: a component told below may change what the next collection would find.
    const uint32_t listVersion = m_ComponentListVersion;
    const uint32_t epoch = MessageHandler::GetDispatchEpoch();
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component != nullptr)
            mask |= m_Component[i].component->CollectMessageMask();
    m_SupportedMessages = mask;
    if (mask != old)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
            if (m_Component[i].component != nullptr)
                m_Component[i].component->ReceiveMessageMask(mask);
    }
    m_MaskListVersion = listVersion;
    m_MaskDispatchEpoch = epoch;
}

void GameObject::UpdateMessageMaskUnlessKept()
{
    // The components' masks follow from the list, their receivers (a script instance's methods move
    // the list version on) and the handler tables alone: while none of them changed the mask is the
    // one collected last, and collecting it again would tell nobody.
    const bool kept = !m_IsDestroying && m_MaskDispatchEpoch != 0 && m_MaskDispatchEpoch == MessageHandler::GetDispatchEpoch() &&
                      m_MaskListVersion == m_ComponentListVersion;
    if (!kept)
        UpdateMessageMask();
}

void GameObject::PostLoad(int mode)
{
    UpdateMessageMask();
    UpdateActiveListMembership();
}

bool GameObject::EnsureUniqueTransform(bool keepPlain, bool fixPersistent)
{
    TransformHierarchyAccess* access = GetTransformHierarchyAccess();
    Component* kept = nullptr;
    int found = 0;
    bool merged = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* candidate = m_Component[i].component;
        if (candidate == nullptr || !IsTransformKind(candidate->GetClassID()))
        {
            ++i;
            continue;
        }
        ++found;
        if (kept == nullptr)
        {
            kept = candidate;
            ++i;
            continue;
        }
        if (!fixPersistent && IsPersistent())
            return false;

        Component* removed;
        if (candidate->GetClassID() == kept->GetClassID() || merged)
        {
            if (access != nullptr)
                access->MergeTransform(*candidate, *kept, false);
            removed = candidate;
        }
        else if (kept->GetClassID() == ClassID_RectTransform && !keepPlain)
        {
            if (access != nullptr)
                access->MergeTransform(*candidate, *kept, true);
            removed = candidate;
        }
        else
        {
            if (access != nullptr)
                access->MergeTransform(*kept, *candidate, true);
            removed = kept;
            kept = candidate;
        }
        merged = true;
        int removedIndex = GetComponentIndex(removed);
        m_Component.erase(m_Component.begin() + removedIndex);
        InvalidateMessageSummary();
        removed->SetGameObjectInternal(nullptr);
        DeleteObject(removed);
        // Either the candidate (at i) or the kept one (before i) left the list: the next entry to
        // look at is now at i.
    }

    if (kept == nullptr)
    {
        LogMessage("Transform component could not be found on game object. Adding one!", 0, "", 0, kModeError,
                   GetInstanceID());
        kept = AddComponentUnchecked(*this, ClassID_Transform, nullptr, nullptr, nullptr);
    }

    if (kept != nullptr)
    {
        int keptIndex = GetComponentIndex(kept);
        if (keptIndex > 0)
        {
            std::swap(m_Component[0], m_Component[size_t(keptIndex)]);
            InvalidateMessageSummary();
        }
    }
    return found <= 1;
}

void GameObject::CheckConsistency()
{
    InvalidateMessageSummary();
    // 1. Duplicate entries.
    for (size_t a = 0; a < m_Component.size(); ++a)
    {
        int idA = m_Component[a].component != nullptr ? m_Component[a].component->GetInstanceID() : 0;
        for (size_t i = a + 1; i < m_Component.size();)
        {
            int idI = m_Component[i].component != nullptr ? m_Component[i].component->GetInstanceID() : 0;
            if (idI != idA)
            {
                ++i;
                continue;
            }
            LogWithObject(Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                                 GetClassName(), GetName(), ClassIDToName(m_Component[a].classID)),
                          GetInstanceID());
            m_Component.erase(m_Component.begin() + std::ptrdiff_t(i));
            InvalidateMessageSummary();
        }
    }

    // 2. Components that are neither registered nor loadable.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        int id = component != nullptr ? component->GetInstanceID() : 0;
        if (id != 0 && IsObjectAvailable(id))
        {
            ++i;
            continue;
        }
        if (m_Component[i].classID == 17)
        {
            if (id != 0)
                DeleteObjectByInstanceID(id);
        }
        else
        {
            LogWithObject(Format("Component %s could not be loaded when loading game object. Cleaning up!",
                                 ClassIDToName(m_Component[i].classID)),
                          GetInstanceID());
        }
        m_Component.erase(m_Component.begin() + std::ptrdiff_t(i));
        InvalidateMessageSummary();
    }

    // 3. Entry class IDs from the components themselves.
    for (ComponentPair& pair : m_Component)
        pair.classID = pair.component->GetCachedClassID();
    InvalidateMessageSummary();

    // 4. Back references.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        GameObject* owner = component->GetGameObjectPtr();
        if (owner != nullptr && owner != this)
        {
            LogWithObject(Format("Failed to load component (%s)! Removing it!", component->GetClassName()),
                          GetInstanceID());
            component->SetHideFlags(61);
            m_Component.erase(m_Component.begin() + std::ptrdiff_t(i));
            InvalidateMessageSummary();
            continue;
        }
        if (owner == nullptr)
        {
            component->SetGameObjectInternal(this);
            LogWithObject(Format("Component (%s) has a broken GameObject reference. Fixing!", component->GetClassName()),
                          GetInstanceID());
        }
        ++i;
    }

    // 5. One transform.
    if (!EnsureUniqueTransform(false, false))
    {
        if (IsPersistent())
            LogWithObject("Prefab has multiple Transform components! Removing them automatically would not be safe.",
                          GetInstanceID());
        else
            LogWithObject("GameObject has multiple Transform components! Merged into single one.", GetInstanceID());
    }
}

// ---- Messages --------------------------------------------------------------------------------------------

uint64_t GameObject::GetMessageSummary()
{
    MessageHandler* handler = GetMessageHandlerTablesPtr();
    if (handler == nullptr)
        return 0;
    if (m_MessageSummaryGeneration != handler->GetSummaryGeneration())
    {
        uint64_t summary = 0;
        for (const ComponentPair& pair : m_Component)
            if (pair.component != nullptr)
                summary |= handler->GetReceiverMessageSummary(*pair.component, pair.classID);
        m_MessageSummary = summary;
        m_MessageSummaryGeneration = handler->GetSummaryGeneration();
    }
    return m_MessageSummary;
}

bool GameObject::MayReceiveMessage(const MessageDescriptor& message)
{
    if (message.messageIndex < 0)
        return false;
    return (GetMessageSummary() & MessageHandler::MessageSummaryBit(message.messageIndex)) != 0;
}

void GameObject::KeepReceivers(KeptReceivers& kept, MessageHandler& handler, int messageIndex, uint32_t dispatchEpoch)
{
    kept.messageIndex = messageIndex;
    kept.listVersion = m_ComponentListVersion;
    kept.dispatchEpoch = dispatchEpoch;
    kept.count = 0;
    // The kept summary read in place: a clear bit proves that no component takes the message.
    const uint64_t summary = m_MessageSummaryGeneration == handler.GetSummaryGeneration() ? m_MessageSummary
                                                                                          : GetMessageSummary();
    if ((summary & MessageHandler::MessageSummaryBit(messageIndex)) == 0)
        return;
    uint32_t count = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        MessageCallback callback = handler.GetDispatchCallback(m_Component[i].classID, messageIndex);
        if (callback == nullptr)
            continue;
        if (count == KeptReceivers::kCapacity || i > 0xFFFF)
        {
            kept.count = KeptReceivers::kByList;
            return;
        }
        kept.index[count] = uint16_t(i);
        kept.callback[count] = callback;
        kept.component[count] = m_Component[i].component;
        ++count;
    }
    kept.count = count;
}

void GameObject::KeepReceivers(KeptTransformReceivers& kept, MessageHandler& handler, int messageIndex, uint32_t dispatchEpoch)
{
    KeepReceivers(static_cast<KeptReceivers&>(kept), handler, messageIndex, dispatchEpoch);
    kept.allQuiet = false;
    kept.quiet[0].form = nullptr;
    if (kept.count == KeptReceivers::kByList)
        return;
    for (uint32_t k = 0; k < kept.count; ++k)
    {
        kept.quiet[k] = {GetQuietMessageForm(kept.callback[k]), kept.component[k]};
        if (kept.quiet[k].form == nullptr)
            return;
    }
    kept.quiet[kept.count].form = nullptr;
    kept.allQuiet = true;
}

size_t GameObject::IndexAfter(const Component* called, size_t index) const
{
    // The components of the pairs, as the walk compares them.
    struct Components
    {
        const std::vector<ComponentPair>& pairs;
        size_t size() const { return pairs.size(); }
        const Component* operator[](size_t i) const { return pairs[i].component; }
    };
    return IndexAfterCalled(Components{m_Component}, called, index);
}

void GameObject::SendByList(MessageHandler& handler, int messageIndex, MessageData& data, size_t from,
                            const bool& destroyed)
{
    size_t i = from;
    while (i < m_Component.size())
    {
        Component* component = m_Component[i].component;
        if (MessageCallback callback = handler.GetDispatchCallback(m_Component[i].classID, messageIndex))
        {
            callback(*component, messageIndex, data);
            if (destroyed)
                return;
            i = IndexAfter(component, i);
        }
        else
            ++i;
    }
}

template<class Kept>
__attribute__((always_inline)) inline void GameObject::SendToKept(Kept& kept, int messageIndex, MessageData& data)
{
    // Receivers are only ever kept for a numbered message under a live handler (destroying it moves
    // the dispatch epoch), so the kept ones are asked first.
    const uint32_t epoch = MessageHandler::GetDispatchEpoch();
    const uint32_t version = m_ComponentListVersion;
    if (kept.messageIndex != messageIndex || kept.dispatchEpoch != epoch || kept.listVersion != version)
    {
        MessageHandler* handler = GetMessageHandlerTablesPtr();
        if (handler == nullptr || messageIndex < 0)
            return;
        KeepReceivers(kept, *handler, messageIndex, epoch);
    }
    const uint32_t count = kept.count;
    if (count == 0)
        return;
    ScopedMessageSend scope(this);
    const bool& destroyed = scope.send.destroyed;
    if (count == KeptReceivers::kByList)
    {
        SendByList(GetMessageHandlerTables(), messageIndex, data, 0, destroyed);
        return;
    }
    for (uint32_t k = 0; k < count; ++k)
    {
        const size_t i = kept.index[k];
        scope.send.called = kept.component[k];
        kept.callback[k](*kept.component[k], messageIndex, data);
        // A handler that destroyed the object ends the send; one that added or removed components,
        // switched handlers or sent a message here that kept receivers of its own (another message,
        // or this one while a handler was switched off and on again) leaves the rest to go by the
        // list as it now is.
        if (destroyed)
            return;
        if (m_ComponentListVersion != version || MessageHandler::GetDispatchEpoch() != epoch ||
            (k + 1 < count && (kept.messageIndex != messageIndex || kept.dispatchEpoch != epoch)))
        {
            SendByList(GetMessageHandlerTables(), messageIndex, data, IndexAfter(scope.send.called, i), destroyed);
            return;
        }
    }
}

void GameObject::SendMessage(const MessageDescriptor& message, MessageData data)
{
    SendToKept(m_Receivers, message.messageIndex, data);
}

void GameObject::SendTransformChanged(int mask)
{
    MessageData data = MessageData::Int(mask);
    SendToKept(m_TransformReceivers, kOnTransformChanged.messageIndex, data);
}

void GameObject::SendTransformChangedFrom(int mask, uint32_t declined)
{
    MessageData data = MessageData::Int(mask);
    if (declined == 0)
    {
        SendToKept(m_TransformReceivers, kOnTransformChanged.messageIndex, data);
        return;
    }
    // The quiet forms before changed nothing: the rest go by the list from the one that declined.
    ScopedMessageSend scope(this);
    SendByList(GetMessageHandlerTables(), kOnTransformChanged.messageIndex, data, m_TransformReceivers.index[declined],
               scope.send.destroyed);
}

bool GameObject::WillHandleMessage(const MessageDescriptor& message)
{
    MessageHandler* handler = GetMessageHandlerTablesPtr();
    if (handler == nullptr || message.messageIndex < 0 || !MayReceiveMessage(message))
        return false;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        int classID = m_Component[i].classID;
        if (handler->HasMessageCallback(classID, message.messageIndex) &&
            handler->WillHandleMessage(*m_Component[i].component, classID, message.messageIndex))
            return true;
    }
    return false;
}

void SendMessageToComponent(Component& component, const MessageDescriptor& message, const MessageData& data)
{
    MessageHandler* handler = GetMessageHandlerTablesPtr();
    if (handler == nullptr || message.messageIndex < 0)
        return;
    int classID = component.GetCachedClassID();
    if (handler->HasMessageCallback(classID, message.messageIndex))
    {
        MessageData copy = data;
        handler->HandleMessage(component, classID, message.messageIndex, copy);
    }
}

GameObject* CreateGameObjectForScripting(const char* name)
{
    return CreateGameObjectWithComponents(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

// ---- Field list -----------------------------------------------------------------------------------------------

template<class TransferFunction>
void ComponentPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(classID, "first");
    TransferImmediatePtr(component, "second", 0, transfer);
}

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // In-memory copies (transfer flag 0x4000) leave the component list alone.
    if ((transfer.GetFlags() & 0x4000) == 0)
    {
        transfer.Transfer(m_Component, "m_Component", 0x10041);
        InvalidateMessageSummary();
    }
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    // Game objects stored before version 4 in a file were all active.
    if (TransferFunction::IsReading() && transfer.IsVersionSmallerOrEqual(3) && IsPersistent())
        m_IsActive = true;
}
IMPLEMENT_OBJECT_SERIALIZE(GameObject)
} // namespace Zorvo
