#pragma once
// A small intrusive doubly linked list: the physics manager's lists of bodies and pending errors.
// Nodes live in their owners; linking and unlinking costs no allocation.

template<class T>
class PhysicsList;

template<class T>
struct PhysicsListNode
{
    PhysicsListNode* previous = nullptr;
    PhysicsListNode* next = nullptr;
    T* owner = nullptr;
    const PhysicsList<T>* list = nullptr;

    explicit PhysicsListNode(T* o = nullptr) : owner(o) {}
    ~PhysicsListNode() { Unlink(); }
    PhysicsListNode(const PhysicsListNode&) = delete;
    PhysicsListNode& operator=(const PhysicsListNode&) = delete;

    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
        list = nullptr;
    }
};

template<class T>
class PhysicsList
{
public:
    typedef PhysicsListNode<T> Node;
    PhysicsList() { m_Root.previous = m_Root.next = &m_Root; }
    ~PhysicsList() { Clear(); }
    PhysicsList(const PhysicsList&) = delete;
    PhysicsList& operator=(const PhysicsList&) = delete;

    bool IsEmpty() const { return m_Root.next == &m_Root; }
    bool Contains(const Node& node) const { return node.list == this; }
    void PushBack(Node& node) { InsertBefore(m_Root, node); }
    void PushFront(Node& node) { InsertBefore(*m_Root.next, node); }
    // Unlinks every node.
    void Clear()
    {
        while (!IsEmpty())
            m_Root.next->Unlink();
    }
    // Calls f(owner) for each node in order; f may unlink the node it is given.
    template<class F>
    void ForEach(F f)
    {
        for (Node* n = m_Root.next; n != &m_Root;)
        {
            Node* next = n->next;
            f(*n->owner);
            n = next;
        }
    }
    Node* First() { return IsEmpty() ? nullptr : m_Root.next; }

private:
    void InsertBefore(Node& at, Node& node)
    {
        node.Unlink();
        node.next = &at;
        node.previous = at.previous;
        at.previous->next = &node;
        at.previous = &node;
        node.list = this;
    }
    Node m_Root;
};
