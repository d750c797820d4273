#pragma once
// Links engine objects for change notification.

#include "Runtime/Memory/DynamicArray.h"

class Object;
struct MessageDescriptor;

class ObjectLinkList;

// One end of a link: belongs to at most one list.
class ObjectLinkNode
{
public:
    explicit ObjectLinkNode(Object* owner = nullptr) : m_Owner(owner) {}
    ~ObjectLinkNode() { Clear(); }
    void Clear();
    bool IsLinked() const { return m_List != nullptr; }
    // Moves this link into the target list (out of the one it was in).
    void SetTarget(ObjectLinkList& target);
    void ClearLink() { Clear(); }
    Object* GetOwner() const { return m_Owner; }

    ObjectLinkNode(const ObjectLinkNode&) = delete;
    ObjectLinkNode& operator=(const ObjectLinkNode&) = delete;

private:
    friend class ObjectLinkList;
    Object* m_Owner;
    ObjectLinkList* m_List = nullptr;
    int m_Index = -1;
};

// Links engine objects for change notification: entries are single nodes or other lists, whose
// mirror entry points back here.
class ObjectLinkList
{
public:
    explicit ObjectLinkList(Object* owner = nullptr) : m_Owner(owner) {}
    ~ObjectLinkList() { Clear(); }

    void AddNode(ObjectLinkNode& node);
    void AddList(ObjectLinkList& other);
    void RemoveAt(int index);
    void Clear();
    // Grows the entry array's capacity to at least count.
    void Reserve(int count);
    // Links two lists with each other (no check for an existing link).
    void AddUser(ObjectLinkList& other) { AddList(other); }
    void AddMutual(ObjectLinkList& other) { AddList(other); }
    void SendMessage(const MessageDescriptor& message) { Notify(message); }
    // Sends the message to every peer's owner, from the last entry to the first; entries removed
    // while notifying are skipped safely.
    void Notify(const MessageDescriptor& message);
    int GetCount() const { return int(m_Entries.size()); }
    Object* GetOwner() const { return m_Owner; }

    ObjectLinkList(const ObjectLinkList&) = delete;
    ObjectLinkList& operator=(const ObjectLinkList&) = delete;

private:
    friend class ObjectLinkNode;
    struct Entry
    {
        void* peer;
        int peerIndex; // -1: the peer is a node
    };
    void Append(const Entry& entry);

    Object* m_Owner;
    dynamic_array<Entry> m_Entries; // kMemDynamicArray
};

inline void ObjectLinkNode::SetTarget(ObjectLinkList& target) { target.AddNode(*this); }

// Assets (objects that are neither game objects nor components) hear messages sent through a link
// list by the handler registered for their class and the message; without one they hear nothing.
typedef void (*AssetMessageCallback)(Object& receiver, const MessageDescriptor& message);
void RegisterAssetMessageHandler(int classID, const MessageDescriptor& message, AssetMessageCallback callback);

// The users of an asset: every object that must hear when the asset changes or goes away.
typedef ObjectLinkList UserList;
typedef ObjectLinkNode UserListNode;
