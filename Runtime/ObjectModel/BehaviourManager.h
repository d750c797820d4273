#pragma once
// The update managers: members grouped by execution order, each called once per pass, robust against
// members enabling, disabling or destroying each other during the pass.

#include <map>

class Behaviour;

// A behaviour's membership in one manager. Unlinked nodes have null links.
struct BehaviourListNode
{
    BehaviourListNode* prev = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    explicit BehaviourListNode(Behaviour* behaviour = nullptr) : owner(behaviour) {}
    ~BehaviourListNode() { Unlink(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsLinked() const { return next != nullptr; }
    void Unlink();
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
        BehaviourListNode active;
        BehaviourListNode pending;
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
