#pragma once
// A native behaviour whose update only counts its calls, in the update manager while enabled.
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

class CountingBehaviour : public Behaviour
{
public:
    explicit CountingBehaviour(int label) : Behaviour(label), node(this) {}
    int GetClassID() const override { return ClassID_Light; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(node, 0); }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(node); }
    void Update() override { ++count; }
    BehaviourListNode node;
    int count = 0;
};
