#pragma once
// The stored forms of the 2D physics components the sample content uses.

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/SceneRecords.h"

namespace SceneRecords
{
// A 2D box collider: the collider part, then its size.
struct BoxCollider2DRecord
{
    static const char* GetTypeString() { return "BoxCollider2D"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    uint8_t enabled = 1;
    StoredReference<ClassID_PhysicsMaterial2D> material;
    bool isTrigger = false;
    bool usedByEffector = false;
    Vector2Record offset{0, 0};
    Vector2Record size{1, 1};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(material, "m_Material");
        transfer.Transfer(isTrigger, "m_IsTrigger");
        transfer.Transfer(usedByEffector, "m_UsedByEffector");
        transfer.Align();
        transfer.Transfer(offset, "m_Offset", 0x200000);
        transfer.Transfer(size, "m_Size", 0x200000);
    }
};
} // namespace SceneRecords
