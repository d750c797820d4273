#pragma once
// Transform: the local rotation, position and scale of a game object relative to its parent, the
// parent and child links of the scene hierarchy, the cached local-to-world matrix and the change
// notification that tells the game object's components and the whole subtree that something moved.
// Main thread only: even the getters write the matrix cache.

#include <cstdint>
#include <string>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/Component.h"

// Change bits: the mask of Transform::MarkChanged and the argument of "OnTransformChanged".
enum TransformChangeFlags
{
    kTransformPositionChanged = 1,
    kTransformRotationChanged = 2,
    kTransformScaleChanged = 8,
    kTransformParentChanged = 32,
    kTransformLayoutPositionChanged = 64, // written by the rect-transform layout, ignored by its own handler
    kTransformSiblingOrderChanged = 128,
    kTransformChangedByAncestor = 0x100,

    kTransformPositionRotationChanged = kTransformPositionChanged | kTransformRotationChanged,   // 3
    kTransformTRSChanged = kTransformPositionRotationChanged | kTransformScaleChanged,            // 11
};

// Transform-type bits of the world matrix. Uniform and non-uniform never appear together.
enum TransformTypeFlags
{
    kTransformTypeNoScale = 0,
    kTransformTypeUniformScale = 1,
    kTransformTypeNonUniformScale = 2,
    kTransformTypeOddNegativeScale = 4,
};

// Options of Transform::SetParent.
enum SetParentOptions
{
    kTransformWorldPositionStays = 1,
    kTransformLocalPositionStays = 2,
};

namespace UI
{
class RectTransform;
}

class Transform : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Transform, Zorvo::Component, ClassID_Transform)

    typedef dynamic_array<Transform*> TransformComList;
    typedef TransformComList::iterator iterator;

    ~Transform() override;

    // Object slots
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // Component slots
    uint32_t CollectMessageMask() override;
    void ReceiveMessageMask(uint32_t mask) override;

    // ---- Local values ----------------------------------------------------------------------
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    Vector3f GetLocalEulerAngles() const;

    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotationRaw(const Quaternionf& rotation);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

    // Animation writes through these and flushes once per subtree.
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    // The same without the change check: stored as given and flagged for the flush.
    void StoreLocalPositionDeferred(const Vector3f& position);
    void StoreLocalRotationDeferred(const Quaternionf& rotation);
    void StoreLocalScaleDeferred(const Vector3f& scale);
    void FlushDeferredChanges();

    // Cloning: rotation, position, scale and scale type, without notification.
    void CopyLocalTRS(const Transform& from);

    // ---- World values ----------------------------------------------------------------------
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetLossyScale() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    int GetPositionRotationAndType(Vector3f& position, Quaternionf& rotation) const;

    int GetWorldMatrix(Matrix4x4f& matrix) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int GetWorldScaleMatrix(Matrix4x4f& matrix) const;
    // SetTR (or SetTRS when the transform has a scale) of the local values; answers m_ScaleType.
    int GetLocalMatrix(Matrix4x4f& matrix) const;

    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Vector3f GetPositionAligningLocalPoint(const Vector3f& worldPoint, const Vector3f& localPoint) const;

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    // Physics write-back, root motion and 2D physics enter here.
    void SetPositionAndRotationAlias(const Vector3f& position, const Quaternionf& rotation) { SetPositionAndRotation(position, rotation); }
    void AlignLocalPointTo(const Vector3f& worldPoint, const Vector3f& localPoint);

    // Store only; the caller notifies.
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotationSilent(const Vector3f& position, const Quaternionf& rotation);

    // ---- Change tracking ---------------------------------------------------------------------
    void MarkChanged(int mask);
    // MarkChanged of a new order among siblings (the mask has that bit, no new parent): the
    // receivers' quiet forms are asked first, and the children are told the same way.
    void MarkReordered(int mask);
    // Clears the matrix cache of the transform and its subtree, without messages.
    void InvalidateWorldMatrices();
    void UpdateScaleType();
    int GetScaleType() const { return m_ScaleType; }
    int GetPendingChanges() const { return m_PendingChanges; }
    bool IsWorldMatrixCached() const { return m_WorldMatrixValid != 0; }
    bool GetSendTransformChanged() const { return m_SendTransformChanged != 0; }

    // Folds the mirrored parity of the chain into bit 4 and drops bit 1 when bit 2 is set.
    static int CombineTransformTypes(int bits, const Transform* transform);
    static int ClassifyScale(const Vector3f& scale);

    // ---- Hierarchy ---------------------------------------------------------------------------
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[index]; }
    iterator begin() { return m_Children.begin(); }
    iterator end() { return m_Children.end(); }
    const TransformComList& GetChildren() const { return m_Children; }

    bool SetParent(Transform* parent, int options = kTransformWorldPositionStays);
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;
    void RemoveFromParent();
    void RemoveChild(Transform* child);
    iterator FindChild(const Transform* child);
    void SendBeforeParentChanged();
    void SendMessageToHierarchy(const MessageDescriptor& message, const MessageData& data);
    Transform* FindByPath(const char* path, bool activeOnly = false);
    std::string BuildRelativePath(const Transform* ancestor) const;
    Transform& GetRoot();
    bool IsChildOf(const Transform& other) const;
    int GetDepth() const;

    // Used by loading code and by the game object when it swaps its transform for a rect
    // transform: the links move as they are.
    void SetParentLinkUnchecked(Transform* parent) { m_Father = parent; }
    TransformComList& GetChildrenInternal() { return m_Children; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    // Used by RectTransform::HandleTransformChanged and friends.
    friend class UI::RectTransform;
    // The world-scale restore step of re-parenting.
    void SetLocalScaleFromWorldMatrix(const Matrix3x3f& worldRotationAndScale);
    void SendTransformChangedMessage(int mask);
    // MarkChanged of a child with the mask of its parent's walk (the ancestor bit and the position
    // bit included). True when only quiet forms ran below it (nothing can be gone).
    bool TellAncestorChange(int mask);
    bool TellAncestorChangeInline(int mask);
    // The rest of a child's telling once its receiver at the position declined the quiet form.
    void TellAncestorChangeFrom(int mask, uint32_t first);
    // The rest of a child's telling once its own receivers took it quietly: its children's.
    bool TellChildrenOfQuietOne(int mask);
    // A child's MarkChanged in its parent's walk: MarkReordered where that is the change.
    void MarkChangedByAncestor(int mask);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    // The flags, children and parent right after the local values, the cached matrix last: a
    // deferred store and the change walk then touch the same few lines of each transform.
    uint8_t m_SendTransformChanged;
    mutable uint8_t m_CachedWorldType;
    mutable uint8_t m_WorldMatrixValid;
    uint8_t m_PendingChanges;
    uint8_t m_ScaleType;
    TransformComList m_Children;
    Transform* m_Father;
    mutable Matrix4x4f m_CachedWorldMatrix;

private:
    void ComputeWorldMatrixIterative() const;
    Quaternionf WorldToLocalRotation(const Quaternionf& rotation) const;
    Vector3f WorldToLocalPosition(const Vector3f& position) const;
};

// The look-up by path from the scene roots (the game-object look-up by name).
Transform* FindTransformByRootPath(const char* path);
Transform* FindUnderRootGameObject(const char* path, Zorvo::GameObject& gameObject, bool rootsOnly);

// Quaternion normalisation of the transform: the identity below length 1e-5.
Quaternionf NormalizeSafeTransformRotation(const Quaternionf& q);

// Game objects swapping one transform-kind component for another: "to" takes over from's parent
// link and children; with copyValues also its local values (a rect transform's anchored position
// takes the old local x and y), and is marked changed.
void MergeTransforms(Transform& from, Transform& to, bool copyValues);

// Hands the class registry the factories of Transform and RectTransform and installs the hierarchy
// for game objects. Runs before the classes are registered.
void RegisterTransformClass();
