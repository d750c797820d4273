#pragma once
// Links engine objects for change notification.

#include <vector>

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
    std::vector<Entry> m_Entries;
};
