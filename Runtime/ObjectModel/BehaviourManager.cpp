#include "Runtime/ObjectModel/BehaviourManager.h"

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/Behaviour.h"

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;
BehaviourDirectRunner gDirectRunner = nullptr;

// Lists shorter than this keep their empty entries until the next pass.
constexpr size_t kCompactAfterRemovalMinimum = 32;
} // namespace

void BehaviourListNode::UnlinkFromList()
{
    list->Remove(*this);
}

void BehaviourListNode::SetDirectCall(const BehaviourDirectCall& call)
{
    direct = call.method != nullptr ? call : BehaviourDirectCall{};
    if (list != nullptr)
        list->SetDirectCall(index, direct);
}

void SetBehaviourDirectRunner(BehaviourDirectRunner runner) { gDirectRunner = runner; }

BehaviourList::BehaviourList() : m_Entries(kMemBaseObject), m_Direct(kMemBaseObject) {}

BehaviourList::~BehaviourList()
{
    // Members still in the list are detached, so that their nodes do not point at freed lists.
    for (Entry& entry : m_Entries)
        if (entry.owner != nullptr)
            entry.node->list = nullptr;
}

void BehaviourList::Append(BehaviourListNode& node)
{
    const size_t index = m_Entries.size();
    m_Entries.push_back(Entry{node.owner, &node});
    if (m_Entries.size() == index)
        return; // out of memory, already reported: the node stays unlinked
    m_Direct.push_back(node.direct);
    if (m_Direct.size() == index)
    {
        m_Entries.resize_uninitialized(index);
        return;
    }
    node.list = this;
    node.index = static_cast<uint32_t>(index);
}

void BehaviourList::AppendAll(BehaviourList& from)
{
    if (from.m_Entries.empty())
        return;
    m_Entries.reserve(m_Entries.size() + from.MemberCount());
    m_Direct.reserve(m_Entries.capacity());
    for (const Entry& entry : from.m_Entries)
        if (entry.owner != nullptr)
        {
            entry.node->list = nullptr;
            Append(*entry.node);
        }
    from.m_Entries.clear();
    from.m_Direct.clear();
    from.m_Holes = 0;
}

void BehaviourList::Remove(BehaviourListNode& node)
{
    m_Entries[node.index] = Entry{nullptr, nullptr};
    m_Direct[node.index] = BehaviourDirectCall{};
    node.list = nullptr;
    node.index = 0;
    ++m_Holes;
    // Empty entries at the end of a list that nobody walks are dropped at once: a member added and
    // taken out again between passes leaves the list as it was instead of growing it.
    if (m_Walkers == 0)
        while (!m_Entries.empty() && m_Entries.back().owner == nullptr)
        {
            m_Entries.pop_back();
            m_Direct.pop_back();
            --m_Holes;
        }
    // A list that nobody walks is squeezed once half of it is empty, so that adding and removing
    // between passes cannot grow it without bound.
    if (m_Walkers == 0 && m_Entries.size() >= kCompactAfterRemovalMinimum && m_Holes * 2 > m_Entries.size())
        Compact();
}

void BehaviourList::Compact()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const Entry entry = m_Entries[i];
        if (entry.owner == nullptr)
            continue;
        if (kept != i)
        {
            m_Entries[kept] = entry;
            m_Direct[kept] = m_Direct[i];
            entry.node->index = static_cast<uint32_t>(kept);
        }
        ++kept;
    }
    m_Entries.resize_uninitialized(kept);
    m_Direct.resize_uninitialized(kept);
    m_Holes = 0;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
        delete entry.second;
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    Lists*& lists = m_Lists[executionOrder];
    if (lists == nullptr)
        lists = new Lists();
    node.Unlink();
    lists->pending.Append(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node) { node.Unlink(); }

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
        entry.second->active.AppendAll(entry.second->pending);
}

namespace
{
// Marks a list as walked for the length of a scope, so that removals leave empty entries in place.
class ListWalk
{
public:
    explicit ListWalk(BehaviourList& list) : m_List(list) { m_List.BeginWalk(); }
    ~ListWalk() { m_List.EndWalk(); }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;

private:
    BehaviourList& m_List;
};
} // namespace

template<class Call>
void BaseBehaviourManager::CommonUpdate(Call call)
{
    IntegrateLists();
    for (auto& entry : m_Lists)
    {
        BehaviourList& active = entry.second->active;
        if (!active.IsWalked() && active.HasHoles())
            active.Compact();
        ListWalk walk(active);
        // Members added during the pass wait in the pending list, so the entries walked are those the
        // list has now; a member taken out during the pass leaves an empty entry and is not called.
        // Runs of members with a direct call go to the runner in one piece.
        const size_t count = active.EntryCount();
        const BehaviourDirectRunner runner = gDirectRunner;
        for (size_t i = 0; i < count;)
        {
            if (runner != nullptr && active.DirectCalls()[i].method != nullptr)
            {
                i = runner(active, i, count);
                continue;
            }
            if (Behaviour* owner = active.EntryAt(i).owner)
                call(*owner);
            ++i;
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
}

void FixedBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.LateUpdate(); });
}

void UpdateManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
}

BehaviourManager& GetBehaviourManager() { return *gBehaviourManager; }
FixedBehaviourManager& GetFixedBehaviourManager() { return *gFixedBehaviourManager; }
LateBehaviourManager& GetLateBehaviourManager() { return *gLateBehaviourManager; }
UpdateManager& GetUpdateManager() { return *gUpdateManager; }

void CreateBehaviourManagers()
{
    if (gBehaviourManager != nullptr)
        return;
    gBehaviourManager = new BehaviourManager();
    gFixedBehaviourManager = new FixedBehaviourManager();
    gLateBehaviourManager = new LateBehaviourManager();
    gUpdateManager = new UpdateManager();
}

void DestroyBehaviourManagers()
{
    delete gBehaviourManager;
    delete gFixedBehaviourManager;
    delete gLateBehaviourManager;
    delete gUpdateManager;
    gBehaviourManager = nullptr;
    gFixedBehaviourManager = nullptr;
    gLateBehaviourManager = nullptr;
    gUpdateManager = nullptr;
}
