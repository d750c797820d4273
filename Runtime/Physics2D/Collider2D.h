#pragma once
// The base of the 2D colliders. An enabled collider on an active GameObject owns Box2D fixtures on
// the body of the nearest Rigidbody2D up its hierarchy, else on the world's ground body, with its
// geometry in that body's frame. The concrete classes turn their geometry into shapes.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class Rigidbody2D;
class PhysicsMaterial2D;
class Effector2D;

class Collider2D : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Collider2D, Behaviour, ClassID_Collider2D)
    ~Collider2D() override;

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the fixtures from scratch on the right body, never on ignore's.
    virtual void CreateShapes(const Rigidbody2D* ignore) = 0;

    // The body to build on and the collider-to-body matrix.
    b2Body* CalculateBodyMatrix(const Rigidbody2D* ignore, Matrix4x4f& matrix) const;
    // Fixtures from the definition's shape, or one per shape of the list.
    void CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& def, b2Body& body, const std::vector<b2Shape*>* shapes = nullptr);
    // One fixture of the shape with the collider's settings.
    void CreateFixture(const Matrix4x4f& matrix, const b2Shape& shape, b2Body& body);
    void DestroyFixtures(bool keepContacts);
    void RecreateFixtures(bool keepContacts, const Rigidbody2D* ignore);
    void RefilterFixtures();

    Rigidbody2D* GetAttachedRigidbody() const;
    b2Body* GetBody() const;
    bool OverlapPoint(const Vector2f& point) const;
    void GetFrictionAndBounciness(float& friction, float& bounciness) const;
    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }

    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    int GetMaterialInstanceID() const { return m_Material.GetInstanceID(); }
    void SetMaterialInstanceID(int id);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(bool used);
    // The first effector of the GameObject (kept up to date as components come and go).
    Effector2D* GetEffector() const { return m_Effector; }

    // Scratch of the queries: which query last met the collider and where its hit went.
    uint32_t GetQueryStamp() const { return m_QueryStamp; }
    uint32_t GetQueryIndex() const { return m_QueryIndex; }
    void SetQueryMark(uint32_t stamp, uint32_t index) const
    {
        m_QueryStamp = stamp;
        m_QueryIndex = index;
    }

    // Message handlers.
    void OnTransformChanged(uint32_t mask);
    void OnLayersChanged();
    void OnDidAddComponent(Zorvo::Component* component);
    void OnDidRemoveComponent(Zorvo::Component* component);

    static void InitializeClass();

protected:
    // The collider's local point (offset added) in the frame of its body.
    static Vector2f ToBodySpace(const Matrix4x4f& matrix, const Vector2f& point);

    PPtr<PhysicsMaterial2D> m_Material;
    Vector2f m_Offset = Vector2f(0, 0);
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    std::vector<b2Fixture*> m_Fixtures;
    Matrix4x4f m_BodyMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    Vector3f m_BodyScale = Vector3f(0, 0, 0);
    Effector2D* m_Effector = nullptr;
    mutable uint32_t m_QueryStamp = 0;
    mutable uint32_t m_QueryIndex = 0;

private:
    void RefreshEffector();
};

void RegisterCollider2DClass();
