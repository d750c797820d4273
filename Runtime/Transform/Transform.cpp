#include "Runtime/Transform/Transform.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cmath>
#include <cstring>

#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/TransformReporting.h"
#include "Runtime/ObjectModel/ActivationPass.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectQuietSend.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"
#include "Runtime/ObjectModel/IndexAfterCalled.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(Transform)

namespace
{
// Meta flags of the serialized fields (part of the asset format).
constexpr uint32_t kTransformValueMetaFlags = 0x200800;
constexpr uint32_t kTransformChildrenMetaFlags = 0x10041;
constexpr uint32_t kTransformFatherMetaFlags = 0x10001;
// With this transfer flag the links are left out (copies of a single transform's values).
constexpr uint32_t kTransferWithoutLinks = 0x4000;
}

// The links are held as pointers; on disk they are references to transforms.
template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kTransformValueMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kTransformValueMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kTransformValueMetaFlags);
    if (transfer.IsReading())
        UpdateScaleType();

    if (transfer.GetFlags() & kTransferWithoutLinks)
        return;

    dynamic_array<PPtr<Transform> > children(GetMemoryLabel());
    children.reserve(m_Children.size());
    for (size_t i = 0; i < m_Children.size(); ++i)
        children.push_back(PPtr<Transform>(m_Children[i]));
    PPtr<Transform> father(m_Father);
    transfer.Transfer(children, "m_Children", kTransformChildrenMetaFlags);
    transfer.Transfer(father, "m_Father", kTransformFatherMetaFlags);

    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
    {
        // Links read from a file take the transforms created for them: dereferencing is refused
        // while a file is being read.
        const bool preallocated = transfer.IsReading() && (transfer.GetFlags() & kTransferReadPreallocatedObjects) != 0;
        auto resolve = [preallocated](const PPtr<Transform>& link) -> Transform*
        {
            if (!preallocated)
                return link;
            return dynamic_object_cast<Transform>(PreallocateObjectForRead(link.GetInstanceID()));
        };
        Zorvo::NoteParentLinkChange();
        m_Children.resize_uninitialized(children.size());
        for (size_t i = 0; i < children.size(); ++i)
            m_Children[i] = resolve(children[i]);
        m_Father = resolve(father);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)

namespace
{
// Deepest chain the matrix cache resolves in one pass on the call stack: the transform and 30
// ancestors. Longer chains fall back to a walk without a stack for the part above.
constexpr int kMaxWorldMatrixStack = 31;
constexpr float kScaleTolerance = 1e-4f;
constexpr float kInverseScaleEpsilon = 1e-5f;
constexpr float kDeferredEpsilonSqr = 1e-10f;
constexpr float kDegToRad = 0.017453294f;
constexpr float kRadToDeg = 57.295776f;

inline float Reciprocal(float value)
{
    return std::fabs(value) <= kInverseScaleEpsilon ? 0.0f : 1.0f / value;
}

inline Vector3f InverseScale(const Vector3f& s)
{
    return Vector3f(Reciprocal(s.x), Reciprocal(s.y), Reciprocal(s.z));
}

void Multiply3x3(const Matrix3x3f& a, const Matrix3x3f& b, Matrix3x3f& out)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
}

inline float SqrDistance(const Vector3f& a, const Vector3f& b)
{
    return SqrMagnitude(a - b);
}
}

Quaternionf NormalizeSafeTransformRotation(const Quaternionf& q)
{
    float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 1e-5f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// ---- Construction ---------------------------------------------------------------------------------

Transform::Transform(int memLabel)
    : Super(memLabel)
    , m_SendTransformChanged(0)
    , m_CachedWorldType(0)
    , m_WorldMatrixValid(0)
    , m_PendingChanges(kTransformTRSChanged)
    , m_ScaleType(0)
    , m_Children(MemLabelIdentifier(memLabel))
    , m_Father(nullptr)
{
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    m_CachedWorldMatrix.SetIdentity();
}

Transform::~Transform()
{
}

// ---- Scale classification -------------------------------------------------------------------------

int Transform::ClassifyScale(const Vector3f& s)
{
    bool xy = std::fabs(s.x - s.y) <= kScaleTolerance;
    bool yz = std::fabs(s.y - s.z) <= kScaleTolerance;
    if (xy && yz)
    {
        if (std::fabs(s.x - 1.0f) <= kScaleTolerance)
            return kTransformTypeNoScale;
        // a uniform mirror counts as non-uniform so that the renderers take the general path
        return s.x >= 0.0f ? kTransformTypeUniformScale : (kTransformTypeNonUniformScale | kTransformTypeOddNegativeScale);
    }
    return s.x * s.y * s.z >= 0.0f ? kTransformTypeNonUniformScale : (kTransformTypeNonUniformScale | kTransformTypeOddNegativeScale);
}

void Transform::UpdateScaleType()
{
    m_ScaleType = uint8_t(ClassifyScale(m_LocalScale));
}

int Transform::CombineTransformTypes(int bits, const Transform* transform)
{
    if (bits & kTransformTypeOddNegativeScale)
    {
        bits &= ~kTransformTypeOddNegativeScale;
        for (const Transform* t = transform; t != nullptr; t = t->m_Father)
        {
            int s = t->m_ScaleType;
            bits = ((bits | s) & ~kTransformTypeOddNegativeScale) | ((bits ^ s) & kTransformTypeOddNegativeScale);
        }
    }
    if (bits & kTransformTypeNonUniformScale)
        bits &= ~kTransformTypeUniformScale;
    return bits;
}

// ---- World getters ------------------------------------------------------------------------------

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
    return p;
}

Vector3f Transform::GetPosition() const
{
    Vector3f p = m_LocalPosition;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        q = t->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
    {
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
        q = t->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

int Transform::GetPositionRotationAndType(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    int bits = m_ScaleType;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
    {
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
        q = t->m_LocalRotation * q;
        bits |= t->m_ScaleType;
    }
    position = p;
    rotation = q;
    return CombineTransformTypes(bits, this);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    if (m_Father != nullptr)
        p = m_Father->InverseTransformPoint(p);
    p = RotateVectorByQuat(Conjugate(m_LocalRotation), p - m_LocalPosition);
    if (m_ScaleType != kTransformTypeNoScale)
        p = Scale(p, InverseScale(m_LocalScale));
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Vector3f Transform::GetPositionAligningLocalPoint(const Vector3f& worldPoint, const Vector3f& localPoint) const
{
    return worldPoint - TransformPoint(localPoint) + GetPosition();
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f rotation, scale, local;
    QuaternionToMatrix3x3(m_LocalRotation, rotation);
    scale.SetScale(m_LocalScale);
    Multiply3x3(rotation, scale, local);
    if (m_Father == nullptr)
        return local;
    Matrix3x3f parent = m_Father->GetWorldRotationAndScale();
    Matrix3x3f result;
    Multiply3x3(parent, local, result);
    return result;
}

Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    Matrix3x3f rotationAndScale = GetWorldRotationAndScale();
    Matrix3x3f result;
    Multiply3x3(inverseRotation, rotationAndScale, result);
    return result;
}

Vector3f Transform::GetLossyScale() const
{
    Matrix3x3f m = GetWorldScale();
    return Vector3f(m[0], m[4], m[8]);
}

Vector3f Transform::GetLocalEulerAngles() const
{
    Vector3f euler = QuaternionToEuler(NormalizeSafeTransformRotation(m_LocalRotation));
    return euler * kRadToDeg;
}

int Transform::GetLocalMatrix(Matrix4x4f& matrix) const
{
    if (m_ScaleType == kTransformTypeNoScale)
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_ScaleType;
}

void Transform::ComputeWorldMatrixIterative() const
{
    Matrix4x4f m;
    int bits = GetLocalMatrix(m);
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
    {
        Matrix4x4f combined;
        if (t->m_WorldMatrixValid)
        {
            MultiplyMatricesAffine(t->m_CachedWorldMatrix, m, combined);
            m = combined;
            bits |= t->m_CachedWorldType;
            break;
        }
        Matrix4x4f local;
        bits |= t->GetLocalMatrix(local);
        MultiplyMatricesAffine(local, m, combined);
        m = combined;
    }
    m_CachedWorldMatrix = m;
    m_CachedWorldType = uint8_t(CombineTransformTypes(bits, this));
    m_WorldMatrixValid = 1;
}

int Transform::GetWorldMatrix(Matrix4x4f& matrix) const
{
    if (!m_WorldMatrixValid)
    {
        const Transform* stack[kMaxWorldMatrixStack];
        int count = 0;
        const Transform* t = this;
        while (t != nullptr && !t->m_WorldMatrixValid && count < kMaxWorldMatrixStack)
        {
            stack[count++] = t;
            t = t->m_Father;
        }
        if (t != nullptr && !t->m_WorldMatrixValid)
            t->ComputeWorldMatrixIterative();

        for (int i = count - 1; i >= 0; --i)
        {
            const Transform* entry = stack[i];
            Matrix4x4f local;
            int bits = entry->GetLocalMatrix(local);
            const Transform* parent = entry->m_Father;
            if (parent != nullptr)
            {
                MultiplyMatricesAffine(parent->m_CachedWorldMatrix, local, entry->m_CachedWorldMatrix);
                bits |= parent->m_CachedWorldType;
            }
            else
                entry->m_CachedWorldMatrix = local;
            entry->m_CachedWorldType = uint8_t(CombineTransformTypes(bits, entry));
            entry->m_WorldMatrixValid = 1;
        }
    }
    matrix = m_CachedWorldMatrix;
    return m_CachedWorldType;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m;
    GetWorldMatrix(m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    m.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_ScaleType != kTransformTypeNoScale)
    {
        Matrix4x4f inverseScale, scaled;
        inverseScale.SetScale(InverseScale(m_LocalScale));
        MultiplyMatricesAffine(inverseScale, m, scaled);
        m = scaled;
    }
    if (m_Father != nullptr)
    {
        Matrix4x4f parent = m_Father->GetWorldToLocalMatrix();
        Matrix4x4f result;
        MultiplyMatricesAffine(m, parent, result);
        m = result;
    }
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTR(p, q);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTRInverse(p, q);
    return m;
}

int Transform::GetWorldScaleMatrix(Matrix4x4f& matrix) const
{
    Matrix4x4f world;
    int type = GetWorldMatrix(world);
    if ((type & (kTransformTypeUniformScale | kTransformTypeNonUniformScale)) == 0)
    {
        matrix.SetIdentity();
        return type;
    }
    Matrix4x4f noScale = GetWorldToLocalMatrixNoScale();
    MultiplyMatricesAffine(noScale, world, matrix);
    matrix[12] = 0.0f;
    matrix[13] = 0.0f;
    matrix[14] = 0.0f;
    return type;
}

// ---- Setters ------------------------------------------------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (m_LocalPosition == position)
        return;
    m_LocalPosition = position;
    MarkChanged(kTransformPositionChanged);
}

void Transform::SetLocalRotationRaw(const Quaternionf& rotation)
{
    if (m_LocalRotation == rotation)
        return;
    m_LocalRotation = rotation;
    MarkChanged(kTransformRotationChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    SetLocalRotationRaw(NormalizeSafeTransformRotation(rotation));
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * kDegToRad));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (m_LocalScale == scale)
        return;
    m_LocalScale = scale;
    UpdateScaleType();
    MarkChanged(kTransformTRSChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    Quaternionf q = NormalizeSafeTransformRotation(rotation);
    if (q == m_LocalRotation && position == m_LocalPosition && scale == m_LocalScale)
        return;
    m_LocalRotation = q;
    m_LocalPosition = position;
    if (scale == m_LocalScale)
    {
        UpdateScaleType();
        MarkChanged(kTransformPositionRotationChanged);
    }
    else
    {
        m_LocalScale = scale;
        UpdateScaleType();
        MarkChanged(kTransformTRSChanged);
    }
}

Vector3f Transform::WorldToLocalPosition(const Vector3f& position) const
{
    return m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
}

Quaternionf Transform::WorldToLocalRotation(const Quaternionf& rotation) const
{
    if (m_Father == nullptr)
        return rotation;
    return Conjugate(m_Father->GetRotation()) * rotation;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(WorldToLocalPosition(position));
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotationRaw(NormalizeSafeTransformRotation(WorldToLocalRotation(rotation)));
}

void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    SetLocalRotationRaw(WorldToLocalRotation(rotation));
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSilent(position, rotation);
    MarkChanged(kTransformPositionRotationChanged);
}

void Transform::SetPositionAndRotationSilent(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = WorldToLocalPosition(position);
    m_LocalRotation = NormalizeSafeTransformRotation(WorldToLocalRotation(rotation));
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = WorldToLocalPosition(position);
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = WorldToLocalRotation(rotation);
}

void Transform::AlignLocalPointTo(const Vector3f& worldPoint, const Vector3f& localPoint)
{
    SetPosition(GetPositionAligningLocalPoint(worldPoint, localPoint));
}

void Transform::CopyLocalTRS(const Transform& from)
{
    m_LocalRotation = from.m_LocalRotation;
    m_LocalPosition = from.m_LocalPosition;
    m_LocalScale = from.m_LocalScale;
    m_ScaleType = from.m_ScaleType;
}

// ---- Deferred setters ---------------------------------------------------------------------------

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    if (SqrDistance(position, m_LocalPosition) > kDeferredEpsilonSqr)
    {
        m_LocalPosition = position;
        m_PendingChanges |= kTransformPositionChanged;
    }
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    // q and -q are the same rotation: both must be far enough away
    if (SqrMagnitude(rotation - m_LocalRotation) > kDeferredEpsilonSqr && SqrMagnitude(rotation + m_LocalRotation) > kDeferredEpsilonSqr)
    {
        m_LocalRotation = rotation;
        m_PendingChanges |= kTransformRotationChanged;
    }
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    if (SqrDistance(scale, m_LocalScale) > kDeferredEpsilonSqr)
    {
        m_LocalScale = scale;
        m_PendingChanges |= kTransformScaleChanged;
        UpdateScaleType();
    }
}

void Transform::StoreLocalPositionDeferred(const Vector3f& position)
{
    m_LocalPosition = position;
    m_PendingChanges |= kTransformPositionChanged;
}

void Transform::StoreLocalRotationDeferred(const Quaternionf& rotation)
{
    m_LocalRotation = rotation;
    m_PendingChanges |= kTransformRotationChanged;
}

void Transform::StoreLocalScaleDeferred(const Vector3f& scale)
{
    m_LocalScale = scale;
    m_PendingChanges |= kTransformScaleChanged;
    UpdateScaleType();
}

void Transform::FlushDeferredChanges()
{
    if (m_PendingChanges != 0)
    {
        // MarkChanged takes the pending bits and covers the subtree
        MarkChanged(0);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->FlushDeferredChanges();
}

// ---- Change notification ------------------------------------------------------------------------

namespace
{
// Whether a transform told of a change is still there after its handlers ran: only when an object
// left the registry meanwhile is it looked up again.
struct HandlerWatch
{
    explicit HandlerWatch(Transform& transform)
        : lookup{transform.GetInstanceID(), &transform, GetRegistryRemovalCount()}
    {
    }
    bool Gone()
    {
        // No removal since the last look: the transform found then is still there.
        if (__builtin_expect(GetRegistryRemovalCount() == lookup.removals && lookup.object != nullptr, 1))
            return false;
        return lookup.Find(lookup.instanceID) == nullptr;
    }
    RegistryLookup lookup;
};

// The message of a new parent or order to the transform's object, its activity evaluated again first
// where asked; false when a handler took the transform away.
__attribute__((always_inline)) inline bool SendParentChanged(Zorvo::GameObject& go, bool refreshActivation, HandlerWatch& watch)
{
    if (refreshActivation)
    {
        go.RefreshActivation();
        if (watch.Gone())
            return false;
    }
    go.SendMessage(kOnTransformParentChanged, MessageData::None());
    return !watch.Gone();
}
} // namespace

// The walk's step to a child, inline one level down: most children are the last level. True when
// nothing but quiet forms ran below it: then nothing can be gone and the hierarchy is as it was.
__attribute__((always_inline)) inline bool Transform::TellAncestorChangeInline(int mask)
{
    // MarkChanged of a transform with no changes of its own waiting, told of a change that is neither
    // a new parent nor a new order: what it sends and passes on is the mask as it came.
    if (m_PendingChanges != 0 || (mask & (kTransformParentChanged | kTransformSiblingOrderChanged)) != 0)
    {
        MarkChangedByAncestor(mask);
        return false;
    }
    m_WorldMatrixValid = 0;
    if (m_SendTransformChanged)
    {
        // Most such tellings reach only receivers that take them quietly.
        if (Zorvo::GameObject* go = GetGameObjectPtr())
        {
            const uint32_t first = go->TakeTransformChangedQuietly(mask);
            if (first != Zorvo::GameObject::kAllTakenQuietly)
            {
                TellAncestorChangeFrom(mask, first);
                return false;
            }
        }
    }
    return m_Children.empty() || TellChildrenOfQuietOne(mask);
}

__attribute__((noinline)) void Transform::MarkChangedByAncestor(int mask)
{
    if ((mask & (kTransformParentChanged | kTransformSiblingOrderChanged)) == kTransformSiblingOrderChanged)
        MarkReordered(mask);
    else
        MarkChanged(mask);
}

__attribute__((noinline)) bool Transform::TellChildrenOfQuietOne(int mask)
{
    HandlerWatch watch(*this);
    bool quiet = true;
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child->TellAncestorChange(mask))
        {
            ++i;
            continue;
        }
        quiet = false;
        if (watch.Gone())
            break;
        i = IndexAfterCalled(m_Children, child, i);
    }
    return quiet;
}

__attribute__((noinline)) void Transform::TellAncestorChangeFrom(int mask, uint32_t first)
{
    // The quiet forms before changed nothing: the watch taken now sees what the handlers do.
    HandlerWatch watch(*this);
    GetGameObjectPtr()->SendTransformChangedFrom(mask, first);
    if (watch.Gone())
        return;
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child->TellAncestorChange(mask))
        {
            ++i;
            continue;
        }
        if (watch.Gone())
            return;
        i = IndexAfterCalled(m_Children, child, i);
    }
}

// A new order among siblings tells the whole subtree of it, each object with its own message of a new
// parent: the walk of MarkChanged for that change alone, shorter on the path every pop-up placed on
// top takes.
void Transform::MarkReordered(int mask)
{
    const int pending = m_PendingChanges;
    const int all = mask | pending;
    // Not a new order alone: the general walk (its receivers' quiet forms do what their handlers do).
    if ((all & (kTransformParentChanged | kTransformSiblingOrderChanged)) != kTransformSiblingOrderChanged) [[unlikely]]
    {
        MarkChanged(mask);
        return;
    }
    m_PendingChanges = 0;
    m_WorldMatrixValid = 0;
    const int sent = pending != 0 ? (all & ~kTransformChangedByAncestor) : all;

    HandlerWatch watch(*this);
    if (m_SendTransformChanged)
    {
        if (Zorvo::GameObject* go = GetGameObjectPtr())
            go->SendTransformChangedQuietly(sent);
        if (watch.Gone())
            return;
        // The order leaves every object's activity as it was, unless an activation pass runs.
        if (Zorvo::GameObject* go = GetGameObjectPtr())
            if (!SendParentChanged(*go, __builtin_expect(Zorvo::AnyObjectActivating(), 0), watch))
                return;
    }

    // Each child is told of the new order too (TellAncestorChangeInline's way for this mask), and a
    // handler may change the hierarchy: the size is read again every step.
    const int told = all | kTransformChangedByAncestor | kTransformPositionChanged;
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        child->MarkReordered(told);
        if (watch.Gone())
            return;
        i = IndexAfterCalled(m_Children, child, i);
    }
}

void Transform::MarkChanged(int mask)
{
    int pending = m_PendingChanges;
    m_PendingChanges = 0;
    m_WorldMatrixValid = 0;

    int all = mask | pending;
    int sent = pending != 0 ? (all & ~kTransformChangedByAncestor) : all;

    // A handler may destroy this transform (its object or an ancestor): the walk stops there.
    HandlerWatch watch(*this);
    if (m_SendTransformChanged || (sent & kTransformParentChanged))
    {
        if (m_SendTransformChanged)
        {
            SendTransformChangedMessage(sent);
            if (watch.Gone())
                return;
        }
        if (sent & (kTransformParentChanged | kTransformSiblingOrderChanged))
        {
            if (Zorvo::GameObject* go = GetGameObjectPtr())
            {
                // Activity follows the object's own switch and its ancestors': a new order among
                // siblings leaves every object's as it was, so only a new parent is evaluated again,
                // or any change while an activation pass runs (a re-evaluation then reports that the
                // objects it meets are being activated).
                if (!SendParentChanged(*go, (sent & kTransformParentChanged) || Zorvo::AnyObjectActivating(), watch))
                    return;
            }
        }
    }

    // a handler may change the hierarchy: re-read the size every step
    const int told = all | kTransformChangedByAncestor | kTransformPositionChanged;
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child->TellAncestorChangeInline(told))
        {
            ++i;
            continue;
        }
        if (watch.Gone())
            return;
        i = IndexAfterCalled(m_Children, child, i);
    }
}

bool Transform::TellAncestorChange(int mask)
{
    return TellAncestorChangeInline(mask);
}

void Transform::SendTransformChangedMessage(int mask)
{
    if (Zorvo::GameObject* go = GetGameObjectPtr())
        go->SendTransformChanged(mask);
}

void Transform::InvalidateWorldMatrices()
{
    m_WorldMatrixValid = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->InvalidateWorldMatrices();
}

// ---- Object and component slots -----------------------------------------------------------------

void Transform::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    UpdateScaleType();
    m_WorldMatrixValid = 0;
    if (GetGameObjectPtr() != nullptr)
        MarkChanged(kTransformTRSChanged);
}

void Transform::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (mode == kPostLoadInactive)
    {
        InvalidateWorldMatrices();
        UpdateScaleType();
        MarkChanged(kTransformTRSChanged | kTransformLayoutPositionChanged);
    }
}

uint32_t Transform::CollectMessageMask()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->WillHandleMessage(kOnTransformChanged) ? 8 : 0;
}

namespace
{
std::atomic<uint32_t> gReportingEpoch{1};
}

uint32_t GetTransformReportingEpoch() { return gReportingEpoch.load(std::memory_order_relaxed); }

void Transform::ReceiveMessageMask(uint32_t mask)
{
    const uint8_t send = (mask & 8) != 0;
    if (send == m_SendTransformChanged)
        return;
    m_SendTransformChanged = send;
    gReportingEpoch.fetch_add(1, std::memory_order_relaxed);
}
