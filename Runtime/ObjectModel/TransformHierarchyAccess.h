#pragma once
// What game objects need of the transform hierarchy: parent, ordered children, removal from the
// parent and the merge of two transform-kind components. The Transform module installs its
// implementation with SetTransformHierarchyAccess when its class is set up; without one, transforms
// have no parent and no children.

namespace Zorvo
{
class Component;
}

class TransformHierarchyAccess
{
public:
    virtual ~TransformHierarchyAccess() = default;
    virtual Zorvo::Component* GetParent(Zorvo::Component& transform) = 0;
    virtual int GetChildCount(Zorvo::Component& transform) = 0;
    virtual Zorvo::Component* GetChild(Zorvo::Component& transform, int index) = 0;
    virtual void RemoveFromParent(Zorvo::Component& transform) = 0;
    // "to" takes over from's parent link and children; with copyValues also its local position,
    // rotation and scale, and is marked changed.
    virtual void MergeTransform(Zorvo::Component& from, Zorvo::Component& to, bool copyValues) = 0;
};

void SetTransformHierarchyAccess(TransformHierarchyAccess* access);
TransformHierarchyAccess* GetTransformHierarchyAccess();

// Helpers that answer "none" when no hierarchy is installed or the transform is null.
Zorvo::Component* GetTransformParent(Zorvo::Component* transform);
int GetTransformChildCount(Zorvo::Component* transform);
Zorvo::Component* GetTransformChild(Zorvo::Component* transform, int index);
