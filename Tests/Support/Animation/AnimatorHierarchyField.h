#pragma once
// The animator's stored hierarchy setting alone, read as a scene would (ReadFieldsTolerant with
// StoreFields): off, an animator without its transform hierarchy.

struct HierarchyField
{
    static const char* GetTypeString() { return "Animator"; }
    bool hasTransformHierarchy = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(hasTransformHierarchy, "m_HasTransformHierarchy");
        transfer.Align();
    }
};
