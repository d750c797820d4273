#pragma once
// The colliders whose shapes are primitives: a box, a sphere, and a capsule along one of the local
// axes. Their dimensions and centre are in the game object's local space; the world (lossy) scale is
// folded into the geometry, never into the pose.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics/Collider.h"

class BoxCollider : public Collider
{
    DECLARE_OBJECT_CLASS(BoxCollider, Collider, ClassID_BoxCollider)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit BoxCollider(int memLabel) : Collider(memLabel) {}

    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void GetShapeWorldMatrix(const Transform& transform, Matrix4x4f& matrix) const override;
    void UpdateStaticActorPose() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    Vector3f GetScaledHalfExtents(const Vector3f& multiplier) const;

private:
    Vector3f m_Center = Vector3f(0, 0, 0);
    Vector3f m_Size = Vector3f(1, 1, 1);
};

class SphereCollider : public Collider
{
    DECLARE_OBJECT_CLASS(SphereCollider, Collider, ClassID_SphereCollider)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SphereCollider(int memLabel) : Collider(memLabel) {}

    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    AABB GetBounds() const override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void GetShapeWorldMatrix(const Transform& transform, Matrix4x4f& matrix) const override;
    void UpdateStaticActorPose() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetScaledRadius(const Vector3f& multiplier) const;
    Vector3f GetWorldCenter() const;

private:
    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f(0, 0, 0);
};

class CapsuleCollider : public Collider
{
    DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, ClassID_CapsuleCollider)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CapsuleCollider(int memLabel) : Collider(memLabel) {}

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    AABB GetBounds() const override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void GetShapeWorldMatrix(const Transform& transform, Matrix4x4f& matrix) const override;
    void UpdateStaticActorPose() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    // Values outside 0..2 become 1 (the y axis).
    void SetDirection(int direction);
    // (radius, cylinder length) under the world scale times the multiplier.
    void GetScaledDimensions(const Vector3f& multiplier, float& radius, float& cylinderLength) const;
    Quaternionf GetAxisRotation() const;
    Matrix4x4f GetWorldMatrix() const;

private:
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center = Vector3f(0, 0, 0);
};

void RegisterPrimitiveColliderClasses();
