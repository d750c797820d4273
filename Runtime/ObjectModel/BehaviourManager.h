#pragma once
// The update managers: members grouped by execution order, each called once per pass, robust against
// members enabling, disabling or destroying each other during the pass.

#include <cstdint>
#include <map>

#include "Runtime/Memory/DynamicArray.h"

class Behaviour;
class BehaviourList;

// A behaviour's membership in one manager list: which list holds it and where. Unlinked nodes have no
// list.
struct BehaviourListNode
{
    Behaviour* owner = nullptr;
    BehaviourList* list = nullptr;
    uint32_t index = 0;

    explicit BehaviourListNode(Behaviour* behaviour = nullptr) : owner(behaviour) {}
    ~BehaviourListNode() { Unlink(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsLinked() const { return list != nullptr; }
    void Unlink();
};

// The members of one list in order, stored contiguously so that a pass reads them front to back.
// Taking a member out leaves an empty entry behind (constant time, and safe while a pass is walking
// the list); the empty entries are squeezed out when no pass is walking it.
class BehaviourList
{
public:
    struct Entry
    {
        Behaviour* owner; // null for an entry whose member was taken out
        BehaviourListNode* node;
    };

    BehaviourList();
    ~BehaviourList();
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;

    // The node must be unlinked.
    void Append(BehaviourListNode& node);
    // Moves every member of "from", in order, to the end of this list.
    void AppendAll(BehaviourList& from);
    void Remove(BehaviourListNode& node);
    // Drops the empty entries; members keep their order.
    void Compact();

    size_t EntryCount() const { return m_Entries.size(); }
    size_t MemberCount() const { return m_Entries.size() - m_Holes; }
    const Entry& EntryAt(size_t index) const { return m_Entries[index]; }
    bool HasHoles() const { return m_Holes != 0; }

    // A pass walking the list: while one is, the entries stay where they are.
    void BeginWalk() { ++m_Walkers; }
    void EndWalk() { --m_Walkers; }
    bool IsWalked() const { return m_Walkers != 0; }

private:
    dynamic_array<Entry> m_Entries;
    size_t m_Holes = 0;
    int m_Walkers = 0;
};

class BaseBehaviourManager
{
public:
    virtual ~BaseBehaviourManager();   // 0, 1
    virtual void Update() = 0;         // 2

    // Unlinks the node from wherever it is and appends it to the order's pending list.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves every pending list, in order, to the end of its active list.
    void IntegrateLists();

protected:
    struct Lists
    {
        BehaviourList active;
        BehaviourList pending;
    };

    template<class Call>
    void CommonUpdate(Call call);

    std::map<int, Lists*> m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Nothing adds itself here in this engine, but it is run every frame.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

// Class 8's hooks: create the four managers, and delete them again.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
