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
struct Rigidbody2DRecord
{
    static const char* GetTypeString() { return "Rigidbody2D"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    float mass = 1.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    float gravityScale = 1.0f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(mass, "m_Mass");
        transfer.Transfer(linearDrag, "m_LinearDrag");
        transfer.Transfer(angularDrag, "m_AngularDrag");
        transfer.Transfer(gravityScale, "m_GravityScale");
        bool isKinematic = false;
        uint8_t interpolate = 0, sleepingMode = 1, collisionDetection = 0;
        int32_t constraints = 0;
        transfer.Transfer(isKinematic, "m_IsKinematic");
        transfer.Transfer(interpolate, "m_Interpolate");
        transfer.Transfer(sleepingMode, "m_SleepingMode");
        transfer.Transfer(collisionDetection, "m_CollisionDetection");
        transfer.Align();
        transfer.Transfer(constraints, "m_Constraints", 0x400001);
    }
};

struct ColliderMaskRecord
{
    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    uint32_t bits = 0xFFFFFFFFu;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(bits, "m_Bits", 0x400001);
    }
};

// The effectors' shared part: enabled, collider mask in use and all layers in it.
template<class TF>
void TransferEffectorBase(TF& transfer, StoredReference<ClassID_GameObject>& gameObject)
{
    transfer.Transfer(gameObject, "m_GameObject");
    uint8_t enabled = 1;
    transfer.Transfer(enabled, "m_Enabled", 0x101);
    transfer.Align();
    bool useColliderMask = true;
    transfer.Transfer(useColliderMask, "m_UseColliderMask", 1);
    transfer.Align();
    ColliderMaskRecord mask;
    transfer.Transfer(mask, "m_ColliderMask", 1);
}

struct AreaEffector2DRecord
{
    static const char* GetTypeString() { return "AreaEffector2D"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    float forceAngle = 90.0f;
    float forceMagnitude = 10.0f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        TransferEffectorBase(transfer, gameObject);
        bool useGlobalAngle = true;
        transfer.Transfer(useGlobalAngle, "m_UseGlobalAngle");
        transfer.Align();
        float variation = 0, drag = 0, angularDrag = 0;
        uint8_t target = 0;
        transfer.Transfer(forceAngle, "m_ForceAngle");
        transfer.Transfer(forceMagnitude, "m_ForceMagnitude");
        transfer.Transfer(variation, "m_ForceVariation");
        transfer.Transfer(drag, "m_Drag");
        transfer.Transfer(angularDrag, "m_AngularDrag");
        transfer.Transfer(target, "m_ForceTarget");
        transfer.Align();
    }
};

struct PlatformEffector2DRecord
{
    static const char* GetTypeString() { return "PlatformEffector2D"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferEffectorBase(transfer, gameObject);
        bool oneWay = true, grouping = false, sideFriction = false, sideBounce = false;
        float surfaceArc = 180.0f, sideArc = 1.0f;
        transfer.Transfer(oneWay, "m_UseOneWay");
        transfer.Transfer(grouping, "m_UseOneWayGrouping");
        transfer.Align();
        transfer.Transfer(surfaceArc, "m_SurfaceArc");
        transfer.Transfer(sideFriction, "m_UseSideFriction");
        transfer.Transfer(sideBounce, "m_UseSideBounce");
        transfer.Align();
        transfer.Transfer(sideArc, "m_SideArc");
    }
};

struct SurfaceEffector2DRecord
{
    static const char* GetTypeString() { return "SurfaceEffector2D"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    float speed = 2.0f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferEffectorBase(transfer, gameObject);
        float variation = 0, forceScale = 0.1f;
        bool contactForce = false, friction = true, bounce = true;
        transfer.Transfer(speed, "m_Speed");
        transfer.Transfer(variation, "m_SpeedVariation");
        transfer.Transfer(forceScale, "m_ForceScale");
        transfer.Transfer(contactForce, "m_UseContactForce");
        transfer.Transfer(friction, "m_UseFriction");
        transfer.Transfer(bounce, "m_UseBounce");
        transfer.Align();
    }
};
} // namespace SceneRecords
