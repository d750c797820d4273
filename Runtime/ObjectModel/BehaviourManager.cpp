#include "Runtime/ObjectModel/BehaviourManager.h"

#include "Runtime/ObjectModel/Behaviour.h"

namespace
{
void MakeEmptyHead(BehaviourListNode& head)
{
    head.next = &head;
    head.prev = &head;
}

bool IsEmptyHead(const BehaviourListNode& head) { return head.next == &head; }

void LinkAtEnd(BehaviourListNode& head, BehaviourListNode& node)
{
    node.next = &head;
    node.prev = head.prev;
    head.prev->next = &node;
    head.prev = &node;
}

// Moves every node of "from", in order, to the end of "to".
void SpliceAtEnd(BehaviourListNode& to, BehaviourListNode& from)
{
    if (IsEmptyHead(from))
        return;
    BehaviourListNode* first = from.next;
    BehaviourListNode* last = from.prev;
    first->prev = to.prev;
    to.prev->next = first;
    last->next = &to;
    to.prev = last;
    MakeEmptyHead(from);
}

BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;
} // namespace

void BehaviourListNode::Unlink()
{
    if (next == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    next = nullptr;
    prev = nullptr;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        // Members still linked are detached, so that their nodes do not point into freed heads.
        while (!IsEmptyHead(entry.second->active))
            entry.second->active.next->Unlink();
        while (!IsEmptyHead(entry.second->pending))
            entry.second->pending.next->Unlink();
        entry.second->active.next = nullptr;
        entry.second->pending.next = nullptr;
        delete entry.second;
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    Lists*& lists = m_Lists[executionOrder];
    if (lists == nullptr)
    {
        lists = new Lists();
        MakeEmptyHead(lists->active);
        MakeEmptyHead(lists->pending);
    }
    node.Unlink();
    LinkAtEnd(lists->pending, node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node) { node.Unlink(); }

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
        SpliceAtEnd(entry.second->active, entry.second->pending);
}

template<class Call>
void BaseBehaviourManager::CommonUpdate(Call call)
{
    IntegrateLists();
    for (auto& entry : m_Lists)
    {
        Lists& lists = *entry.second;
        BehaviourListNode temporary;
        MakeEmptyHead(temporary);
        SpliceAtEnd(temporary, lists.active);
        while (!IsEmptyHead(temporary))
        {
            BehaviourListNode* node = temporary.next;
            node->Unlink();
            LinkAtEnd(lists.active, *node);
            call(*node->owner);
        }
        // The temporary head is empty: detach it so that its destructor has nothing to unlink.
        temporary.next = nullptr;
        temporary.prev = nullptr;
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
