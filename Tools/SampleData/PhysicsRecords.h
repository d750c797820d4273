#pragma once
// The stored forms of the 3D physics components the sample scene uses.

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Serialization/DeclareSerialize.h"
#include "Tools/SampleData/SceneRecords.h"

namespace SceneRecords
{
// The part every collider starts with: its owner, physic material, trigger switch and enabled switch.
struct ColliderHeader
{
    StoredReference<ClassID_GameObject> gameObject;
    StoredReference<ClassID_PhysicMaterial> material;
    bool isTrigger = false;
    bool enabled = true;
    template<class TF>
    void TransferHeader(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(material, "m_Material", 0x800);
        transfer.Transfer(isTrigger, "m_IsTrigger", 0x800);
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
    }
};

// A box collider: the collider part, then its size and centre.
struct BoxColliderRecord : ColliderHeader
{
    DECLARE_SERIALIZE(BoxCollider)
    Vector3Record size{1, 1, 1};
    Vector3Record center{0, 0, 0};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        TransferHeader(transfer);
        transfer.Transfer(size, "m_Size", 0x200800);
        transfer.Transfer(center, "m_Center", 0x200000);
    }
};

struct RigidbodyRecord
{
    DECLARE_SERIALIZE(Rigidbody)
    StoredReference<ClassID_GameObject> gameObject;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    uint8_t interpolate = 0;
    int32_t constraints = 0;
    int32_t collisionDetection = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(mass, "m_Mass", 0x800);
        transfer.Transfer(drag, "m_Drag", 0x800);
        transfer.Transfer(angularDrag, "m_AngularDrag", 0x800);
        transfer.Transfer(useGravity, "m_UseGravity", 0x800);
        transfer.Transfer(isKinematic, "m_IsKinematic");
        transfer.Transfer(interpolate, "m_Interpolate");
        transfer.Align();
        transfer.Transfer(constraints, "m_Constraints", 0x400001);
        transfer.Transfer(collisionDetection, "m_CollisionDetection");
    }
};
} // namespace SceneRecords
