#include "Runtime/ObjectModel/ObjectLinkList.h"

#include <vector>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"

void ObjectLinkNode::Clear()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void ObjectLinkList::Append(const Entry& entry)
{
    // Doubling growth, starting at one entry.
    if (m_Entries.size() == m_Entries.capacity())
        m_Entries.reserve(m_Entries.empty() ? 1 : m_Entries.capacity() * 2);
    m_Entries.push_back(entry);
}

void ObjectLinkList::AddNode(ObjectLinkNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = int(m_Entries.size());
    Append(Entry{&node, -1});
}

void ObjectLinkList::AddList(ObjectLinkList& other)
{
    int here = int(m_Entries.size());
    int there = int(other.m_Entries.size());
    Append(Entry{&other, there});
    other.Append(Entry{this, here});
}

void ObjectLinkList::RemoveAt(int index)
{
    if (index < 0 || index >= int(m_Entries.size()))
        return;
    int last = int(m_Entries.size()) - 1;
    if (index != last)
    {
        Entry moved = m_Entries[size_t(last)];
        m_Entries[size_t(index)] = moved;
        if (moved.peerIndex == -1)
            static_cast<ObjectLinkNode*>(moved.peer)->m_Index = index;
        else
            static_cast<ObjectLinkList*>(moved.peer)->m_Entries[size_t(moved.peerIndex)].peerIndex = index;
    }
    m_Entries.pop_back();
}

void ObjectLinkList::Clear()
{
    // Unlink every peer first: a node forgets this list, a peer list loses its mirror entry.
    while (!m_Entries.empty())
    {
        Entry entry = m_Entries.back();
        m_Entries.pop_back();
        if (entry.peerIndex == -1)
        {
            ObjectLinkNode* node = static_cast<ObjectLinkNode*>(entry.peer);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
            static_cast<ObjectLinkList*>(entry.peer)->RemoveAt(entry.peerIndex);
    }
    dynamic_array<Entry>().swap(m_Entries);
}

void ObjectLinkList::Reserve(int count)
{
    if (count > 0)
        m_Entries.reserve(size_t(count));
}

namespace
{
struct AssetMessageHandler
{
    int classID;
    const MessageDescriptor* message;
    AssetMessageCallback callback;
};
std::vector<AssetMessageHandler>& AssetMessageHandlers()
{
    static std::vector<AssetMessageHandler> handlers;
    return handlers;
}

void SendToOwner(Object* owner, const MessageDescriptor& message)
{
    if (owner == nullptr)
        return;
    MessageData data{};
    if (Zorvo::GameObject* gameObject = dynamic_object_cast<Zorvo::GameObject>(owner))
        gameObject->SendMessage(message, data);
    else if (Zorvo::Component* component = dynamic_object_cast<Zorvo::Component>(owner))
        SendMessageToComponent(*component, message, data);
    else
        for (const AssetMessageHandler& handler : AssetMessageHandlers())
            if (handler.message == &message && owner->GetClassID() == handler.classID)
            {
                handler.callback(*owner, message);
                return;
            }
}
} // namespace

void RegisterAssetMessageHandler(int classID, const MessageDescriptor& message, AssetMessageCallback callback)
{
    for (AssetMessageHandler& handler : AssetMessageHandlers())
        if (handler.classID == classID && handler.message == &message)
        {
            handler.callback = callback;
            return;
        }
    AssetMessageHandlers().push_back({classID, &message, callback});
}

void ObjectLinkList::Notify(const MessageDescriptor& message)
{
    for (int i = int(m_Entries.size()) - 1; i >= 0; --i)
    {
        if (i >= int(m_Entries.size()))
            i = int(m_Entries.size()) - 1;
        if (i < 0)
            break;
        const Entry& entry = m_Entries[size_t(i)];
        Object* owner = entry.peerIndex == -1 ? static_cast<ObjectLinkNode*>(entry.peer)->GetOwner()
                                              : static_cast<ObjectLinkList*>(entry.peer)->GetOwner();
        SendToOwner(owner, message);
    }
}
