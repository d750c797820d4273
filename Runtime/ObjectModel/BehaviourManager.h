#pragma once
// The update managers: members grouped by execution order, each called once per pass, robust against
// members enabling, disabling or destroying each other during the pass.

#include <cstdint>
#include <map>

#include "Runtime/Memory/DynamicArray.h"

class Behaviour;
class BehaviourList;

// A member's per-frame call made without going through the behaviour: a method of the scripting
// runtime and the object it runs on. A member sets one only while every condition of its per-frame
// operation is known to hold (its own checks have nothing left to refuse), and clears it as soon as
// one may not; without one the manager calls the behaviour's virtual per-frame operation.
struct BehaviourDirectCall
{
    const void* method = nullptr; // null: no direct call
    void* target = nullptr;
};

// A behaviour's membership in one manager list: which list holds it and where. Unlinked nodes have no
// list.
struct BehaviourListNode
{
    Behaviour* owner = nullptr;
    BehaviourList* list = nullptr;
    uint32_t index = 0;
    BehaviourDirectCall direct;

    explicit BehaviourListNode(Behaviour* behaviour = nullptr) : owner(behaviour) {}
    ~BehaviourListNode() { Unlink(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsLinked() const { return list != nullptr; }
    void Unlink()
    {
        if (list != nullptr)
            UnlinkFromList();
    }
    void UnlinkFromList();
    // Kept across unlinking and linking again; takes effect at once in the list that holds the node.
    void SetDirectCall(const BehaviourDirectCall& call);
};

// The members of one list in order, stored contiguously so that a pass reads them front to back.
// Taking a member out leaves an empty entry behind (constant time, and safe while a pass is walking
// the list); the empty entries are squeezed out when no pass is walking it, those at the end at once.
// The members' direct calls lie in an array of their own beside the entries, so that a run of direct
// calls reads only them.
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
    // The entry's direct call; cleared with its owner. The array moves when the list grows or is
    // squeezed.
    const BehaviourDirectCall* DirectCalls() const { return m_Direct.data(); }
    void SetDirectCall(size_t index, const BehaviourDirectCall& call) { m_Direct[index] = call; }
    bool HasHoles() const { return m_Holes != 0; }

    // A pass walking the list: while one is, the entries stay where they are.
    void BeginWalk() { ++m_Walkers; }
    void EndWalk() { --m_Walkers; }
    bool IsWalked() const { return m_Walkers != 0; }

private:
    dynamic_array<Entry> m_Entries;
    dynamic_array<BehaviourDirectCall> m_Direct; // as long as m_Entries
    size_t m_Holes = 0;
    int m_Walkers = 0;
};

// Runs members with a direct call, from "begin" on, while the entries hold one (skipping emptied
// entries) and before "end"; returns the index of the first entry it did not run: one without a
// direct call, or "end". The entries are read again before every call, since a call may empty later
// entries, clear their direct calls or (through a nested pass) move the list's storage.
using BehaviourDirectRunner = size_t (*)(const BehaviourList& list, size_t begin, size_t end);
// Installed by the scripting bridge; without a runner every member goes through its behaviour.
void SetBehaviourDirectRunner(BehaviourDirectRunner runner);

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
