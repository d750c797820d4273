#pragma once
// The 2D effectors: components that change how bodies behave while they touch the colliders of the
// effector's GameObject that are used by it. The base keeps the contacts, filters pairs with its
// collider mask and joins the 2D manager's per-step list; the members push bodies (area and point
// effectors), make one-way platforms and drive conveyors.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Random.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/Physics/PhysicsList.h"
#include "Runtime/Serialization/StoredLayerMask.h"

class b2Body;
class b2Contact;
class b2Fixture;
class Collider2D;

// One contact seen from one side: "own" is the side whose collider the effector uses.
struct EffectorContact2D
{
    b2Body* ownBody = nullptr;
    Collider2D* ownCollider = nullptr;
    b2Fixture* ownFixture = nullptr;
    int32_t ownChildIndex = 0;
    b2Body* otherBody = nullptr;
    Collider2D* otherCollider = nullptr;
    b2Fixture* otherFixture = nullptr;
    int32_t otherChildIndex = 0;
    b2Contact* contact = nullptr;
    bool ownIsFixtureA = false;
};

// The effectors' variation source: the xorshift generator from seed 0.
struct EffectorRandom2D : Xorshift128
{
    float Draw();
};

class Effector2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Effector2D, Behaviour, ClassID_Effector2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Effector2D(int memLabel) : Behaviour(memLabel), m_ManagerNode(this) {}

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void OnContactBegin(EffectorContact2D& contact) = 0;
    virtual void OnContactPreSolve(EffectorContact2D& contact) = 0;
    virtual void FixedStep(float dt) = 0;
    virtual bool TracksContacts() const = 0;
    virtual bool ExcludesCollider(const Collider2D&) const { return false; }
    virtual void RefreshColliders();

    // Called by the 2D world's listener and filter.
    static void DispatchContactBegin(b2Contact& contact);
    static void DispatchPreSolve(b2Contact& contact);
    static void DispatchContactEnd(b2Contact& contact);
    static bool ShouldCollide(const Collider2D& a, const Collider2D& b);
    // Whether the collider is used by an effector whose collider mask replaces the layer matrix.
    static bool UsesColliderMask(const Collider2D& collider);

    bool GetUseColliderMask() const { return m_UseColliderMask; }
    void SetUseColliderMask(bool use);
    uint32_t GetColliderMask() const { return m_ColliderMask.m_Bits; }
    void SetColliderMask(uint32_t mask);
    const std::vector<EffectorContact2D>& GetContacts() const { return m_Contacts; }
    PhysicsListNode<Effector2D>& GetManagerNode() { return m_ManagerNode; }

protected:
    // Applies a force at a point to a dynamic body (woken), then the drag to any moving body.
    static void ApplyForceAndDrag(b2Body& body, float fx, float fy, float px, float py, float drag, float angularDrag, float dt);

    std::vector<EffectorContact2D> m_Contacts;
    bool m_UseColliderMask = true;
    // The layers an effector's colliders may touch.
    StoredLayerMask m_ColliderMask;
    PhysicsListNode<Effector2D> m_ManagerNode;

private:
    static bool AcceptsCollider(const Collider2D& self, const Collider2D& other);
};

class AreaEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(AreaEffector2D, Effector2D, ClassID_AreaEffector2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AreaEffector2D(int memLabel) : Effector2D(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void OnContactBegin(EffectorContact2D&) override {}
    void OnContactPreSolve(EffectorContact2D&) override {}
    void FixedStep(float dt) override;
    bool TracksContacts() const override { return true; }

    void SetForceAngle(float degrees) { m_ForceAngle = degrees; CheckConsistency(); }
    void SetForceMagnitude(float magnitude) { m_ForceMagnitude = magnitude; CheckConsistency(); }
    void SetForceVariation(float variation) { m_ForceVariation = variation; CheckConsistency(); }
    void SetDrag(float drag) { m_Drag = drag; CheckConsistency(); }
    void SetAngularDrag(float drag) { m_AngularDrag = drag; CheckConsistency(); }
    void SetForceTarget(int target) { m_ForceTarget = uint8_t(target); CheckConsistency(); }
    void SetUseGlobalAngle(bool global) { m_UseGlobalAngle = global; }
    bool GetUseGlobalAngle() const { return m_UseGlobalAngle; }
    float GetForceAngle() const { return m_ForceAngle; }

    static void InitializeClass();

private:
    EffectorRandom2D m_Random;
    float m_ForceAngle = 0.0f;
    float m_ForceMagnitude = 10.0f;
    float m_ForceVariation = 0.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.0f;
    uint8_t m_ForceTarget = 0;
    bool m_UseGlobalAngle = false;
};

class PointEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(PointEffector2D, Effector2D, ClassID_PointEffector2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PointEffector2D(int memLabel) : Effector2D(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void OnContactBegin(EffectorContact2D&) override {}
    void OnContactPreSolve(EffectorContact2D&) override {}
    void FixedStep(float dt) override;
    bool TracksContacts() const override { return true; }

    void SetForceMagnitude(float magnitude) { m_ForceMagnitude = magnitude; CheckConsistency(); }
    void SetForceVariation(float variation) { m_ForceVariation = variation; CheckConsistency(); }
    void SetDistanceScale(float scale) { m_DistanceScale = scale; CheckConsistency(); }
    void SetDrag(float drag) { m_Drag = drag; CheckConsistency(); }
    void SetForceMode(int mode) { m_ForceMode = uint8_t(mode); CheckConsistency(); }
    int GetForceMode() const { return m_ForceMode; }
    void SetForceSource(int source) { m_ForceSource = uint8_t(source); CheckConsistency(); }
    void SetForceTarget(int target) { m_ForceTarget = uint8_t(target); CheckConsistency(); }

private:
    EffectorRandom2D m_Random;
    float m_ForceMagnitude = -10.0f;
    float m_ForceVariation = 0.0f;
    float m_DistanceScale = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.0f;
    uint8_t m_ForceSource = 0;
    uint8_t m_ForceTarget = 0;
    uint8_t m_ForceMode = 0;
};

class PlatformEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(PlatformEffector2D, Effector2D, ClassID_PlatformEffector2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PlatformEffector2D(int memLabel) : Effector2D(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void OnContactBegin(EffectorContact2D& contact) override;
    void OnContactPreSolve(EffectorContact2D&) override {}
    void FixedStep(float) override {}
    bool TracksContacts() const override { return false; }
    void RefreshColliders() override;

    void SetUseOneWay(bool value) { m_UseOneWay = value; }
    bool GetUseOneWay() const { return m_UseOneWay; }
    void SetUseOneWayGrouping(bool value) { m_UseOneWayGrouping = value; }
    void SetUseSideFriction(bool value) { m_UseSideFriction = value; }
    void SetUseSideBounce(bool value) { m_UseSideBounce = value; }
    void SetSurfaceArc(float degrees) { m_SurfaceArc = degrees; CheckConsistency(); }
    void SetSideArc(float degrees) { m_SideArc = degrees; CheckConsistency(); }
    float GetSideArc() const { return m_SideArc; }

    static void InitializeClass();

private:
    bool m_UseOneWay = true;
    bool m_UseOneWayGrouping = false;
    bool m_UseSideFriction = false;
    bool m_UseSideBounce = false;
    float m_SurfaceArc = 180.0f;
    float m_SideArc = 1.0f;
};

class SurfaceEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(SurfaceEffector2D, Effector2D, ClassID_SurfaceEffector2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SurfaceEffector2D(int memLabel) : Effector2D(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void OnContactBegin(EffectorContact2D& contact) override;
    void OnContactPreSolve(EffectorContact2D&) override {}
    void FixedStep(float dt) override;
    bool TracksContacts() const override { return true; }

    void SetSpeed(float speed) { m_Speed = speed; CheckConsistency(); }
    void SetForceScale(float scale) { m_ForceScale = scale; CheckConsistency(); }
    void SetUseFriction(bool value) { m_UseFriction = value; }
    void SetUseBounce(bool value) { m_UseBounce = value; }
    void SetUseContactForce(bool value) { m_UseContactForce = value; }

private:
    EffectorRandom2D m_Random;
    float m_Speed = 1.0f;
    float m_SpeedVariation = 0.0f;
    float m_ForceScale = 0.1f;
    bool m_UseContactForce = false;
    bool m_UseFriction = true;
    bool m_UseBounce = true;
};

void RegisterEffector2DClasses();
