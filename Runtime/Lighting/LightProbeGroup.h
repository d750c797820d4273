#pragma once
// A group of light probes as a component. The baked probes themselves live in the scene's light-probe
// asset; the group only keeps itself in a global list while it is enabled and active.

#include "Runtime/ObjectModel/Behaviour.h"

class LightProbeGroup;

struct LightProbeGroupNode
{
    LightProbeGroupNode* next = nullptr;
    LightProbeGroupNode* previous = nullptr;
    LightProbeGroup* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

class LightProbeGroup : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(LightProbeGroup, Behaviour, ClassID_LightProbeGroup)
    ~LightProbeGroup() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    const LightProbeGroupNode& GetNode() const { return m_Node; }

private:
    LightProbeGroupNode m_Node;
};

// The circular list's sentinel head: an empty list points at itself.
LightProbeGroupNode& GetLightProbeGroupList();
void RegisterLightProbeGroupClass();
