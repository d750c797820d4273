// The parent and child links of Transform: re-parenting, sibling order, detaching, repair after
// loading and the look-ups by path.
#include <cstring>

#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/CloneObject.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"
#include "Runtime/ObjectModel/TransformHierarchyAccess.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"
#include "Runtime/Utilities/Log.h"

namespace
{
int gFindByPathDepth = 0;
constexpr int kMaxFindByPathDepth = 2000;

struct FindByPathDepthScope
{
    FindByPathDepthScope() { ++gFindByPathDepth; }
    ~FindByPathDepthScope() { --gFindByPathDepth; }
};

void SendToGameObject(const Transform* transform, const MessageDescriptor& message)
{
    if (transform == nullptr)
        return;
    if (Zorvo::GameObject* go = transform->GetGameObjectPtr())
        go->SendMessage(message, MessageData::None());
}

void SendChildrenChanged(Transform* transform)
{
    SendToGameObject(transform, kOnTransformChildrenChanged);
}

bool IsBeingDestroyed(const Transform* transform)
{
    Zorvo::GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return go != nullptr && go->IsDestroying();
}

bool IsActivating(const Transform* transform)
{
    Zorvo::GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return go != nullptr && go->IsActivating();
}

const char* GameObjectName(const Transform* transform)
{
    Zorvo::GameObject* go = transform->GetGameObjectPtr();
    return go != nullptr ? go->GetName() : "";
}

inline bool IsNonFiniteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return (bits & 0x7f800000u) == 0x7f800000u;
}
}

// ---- Re-parenting -------------------------------------------------------------------------------

bool Transform::SetParent(Transform* parent, int options)
{
    if (parent == m_Father)
        return true;

    if (IsBeingDestroyed(this) || IsBeingDestroyed(parent))
        return false;

    if (IsActivating(m_Father) || IsActivating(parent))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.", GetInstanceID());
        return false;
    }

    for (Transform* t = parent; t != nullptr; t = t->m_Father)
        if (t == this)
            return false;

    SendBeforeParentChanged();

    bool keepWorld = (options & kTransformWorldPositionStays) != 0;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (keepWorld)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }

    UI::RectTransform* rect = GetClassID() == ClassID_RectTransform ? static_cast<UI::RectTransform*>(this) : nullptr;
    UI::RectTransform::ReparentRecord rectRecord;
    if (rect != nullptr && keepWorld)
        rect->RecordRectForReparent(rectRecord);

    Transform* oldParent = m_Father;
    if (oldParent != nullptr)
    {
        iterator it = oldParent->FindChild(this);
        if (it != oldParent->m_Children.end())
            oldParent->m_Children.erase(it);
    }
    if (parent != nullptr)
        parent->m_Children.push_back(this);
    m_Father = parent;
    Zorvo::NoteParentLinkChange();

    int mask;
    if (keepWorld)
    {
        SetPositionAndRotationSilent(worldPosition, worldRotation);
        SetLocalScaleFromWorldMatrix(worldRotationAndScale);
        if (rect != nullptr)
            rect->RestoreRectAfterReparent(rectRecord);
        mask = kTransformParentChanged;
    }
    else
        mask = kTransformTRSChanged | kTransformParentChanged;

    // A handler told of the change may destroy this transform or either parent: each is looked up
    // again (only when an object left the registry meanwhile) before it is touched.
    const uint64_t removals = GetRegistryRemovalCount();
    RegistryLookup self{GetInstanceID(), this, removals};
    RegistryLookup from{oldParent != nullptr ? oldParent->GetInstanceID() : 0, oldParent, removals};
    RegistryLookup to{parent != nullptr ? parent->GetInstanceID() : 0, parent, removals};
    MarkChanged(mask);

    if (oldParent != nullptr && from.Find(from.instanceID) != nullptr)
        SendChildrenChanged(oldParent);
    if (parent != nullptr && to.Find(to.instanceID) != nullptr)
        SendChildrenChanged(parent);

    if (self.Find(self.instanceID) != nullptr)
        InvalidateWorldMatrices();
    return true;
}

void Transform::SetLocalScaleFromWorldMatrix(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    UpdateScaleType();
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    Matrix3x3f m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) = inverse.Get(r, 0) * worldRotationAndScale.Get(0, c) + inverse.Get(r, 1) * worldRotationAndScale.Get(1, c) +
                          inverse.Get(r, 2) * worldRotationAndScale.Get(2, c);
    // a sheared result keeps only its diagonal
    m_LocalScale = Vector3f(m[0], m[4], m[8]);
    UpdateScaleType();
}

// ---- Sibling order ------------------------------------------------------------------------------

void Transform::SetSiblingIndex(int index)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    size_t count = parent->m_Children.size();
    size_t unsignedIndex = uint32_t(index);
    if (unsignedIndex < count && parent->m_Children[unsignedIndex] == this)
        return;
    size_t target = unsignedIndex <= count - 1 ? unsignedIndex : count - 1;

    // Taken out and put in again at the place: the children between move by one, in place. It is
    // looked for from the place down first: most moves put a child on top that was near it.
    Transform** siblings = parent->m_Children.data();
    size_t at = target < count ? target + 1 : count;
    while (at > 0 && siblings[at - 1] != this)
        --at;
    if (at > 0)
    {
        // Found at at - 1, at or below the place: the ones above it move down.
        for (size_t k = at - 1; k < target; ++k)
            siblings[k] = siblings[k + 1];
        siblings[target] = this;
    }
    else
    {
        at = target + 1;
        while (at < count && siblings[at] != this)
            ++at;
        if (at >= count) [[unlikely]]
        {
            // Missing from the parent's list: it is put in.
            if (target > count)
                target = count;
            parent->m_Children.insert(parent->m_Children.begin() + target, this);
        }
        else
        {
            for (size_t k = at; k > target; --k)
                siblings[k] = siblings[k - 1];
            siblings[target] = this;
        }
    }
    Zorvo::NoteHierarchyChange();
    MarkReordered(kTransformSiblingOrderChanged);
}

int Transform::GetSiblingIndex() const
{
    if (m_Father == nullptr)
        return 0;
    const TransformComList& siblings = m_Father->m_Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == this)
            return int(i);
    return int(siblings.size());
}

// ---- Detaching ----------------------------------------------------------------------------------

void Transform::RemoveFromParent()
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    bool hasGameObject = GetGameObjectPtr() != nullptr;
    if (hasGameObject)
        SendBeforeParentChanged();
    parent->RemoveChild(this);
    // m_Father stays: the transform is about to be destroyed
    if (hasGameObject)
    {
        MarkChanged(kTransformParentChanged);
        SendChildrenChanged(parent);
    }
}

void Transform::RemoveChild(Transform* child)
{
    iterator it = FindChild(child);
    if (it == m_Children.end())
        return;
    Zorvo::NoteParentLinkChange();
    if (it + 1 == m_Children.end())
        m_Children.pop_back();
    else
        m_Children.erase(it);
}

Transform::iterator Transform::FindChild(const Transform* child)
{
    for (iterator it = m_Children.begin(); it != m_Children.end(); ++it)
        if (*it == child)
            return it;
    return m_Children.end();
}

void Transform::SendBeforeParentChanged()
{
    SendToGameObject(this, kOnBeforeTransformParentChanged);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendBeforeParentChanged();
}

void Transform::SendMessageToHierarchy(const MessageDescriptor& message, const MessageData& data)
{
    if (Zorvo::GameObject* go = GetGameObjectPtr())
        go->SendMessage(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendMessageToHierarchy(message, data);
}

// ---- Consistency repair -------------------------------------------------------------------------

void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    for (int i = 0; i < 4; ++i)
        if (IsNonFiniteFloat(m_LocalRotation[i]))
            m_LocalRotation[i] = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (IsNonFiniteFloat(m_LocalPosition[i]))
            m_LocalPosition[i] = 0.0f;
        if (IsNonFiniteFloat(m_LocalScale[i]))
            m_LocalScale[i] = 0.0f;
    }
    m_LocalRotation = NormalizeSafeTransformRotation(m_LocalRotation);

    Zorvo::NoteParentLinkChange();
    if (m_Father != nullptr && m_Father->FindChild(this) == m_Father->m_Children.end())
        m_Father->m_Children.push_back(this);

    size_t i = 0;
    while (i < m_Children.size())
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        bool removed = false;
        for (size_t j = m_Children.size(); j-- > i + 1;)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
            }
        }
        if (removed)
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", child->GetInstanceID());
        ++i;
    }
}

// ---- Look-ups -----------------------------------------------------------------------------------

Transform* Transform::FindByPath(const char* path, bool activeOnly)
{
    FindByPathDepthScope depth;
    if (gFindByPathDepth > kMaxFindByPathDepth)
        return nullptr;

    if (*path == '\0')
        return this;

    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '\0')
            return m_Father;
        if (path[2] == '/')
            return m_Father != nullptr ? m_Father->FindByPath(path + 3, activeOnly) : nullptr;
    }

    if (path[0] == '/')
        return FindTransformByRootPath(path);

    const char* slash = std::strchr(path, '/');
    size_t length = slash != nullptr ? size_t(slash - path) : std::strlen(path);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (activeOnly && (child->GetGameObjectPtr() == nullptr || !child->GetGameObjectPtr()->IsActiveInHierarchy()))
            continue;
        const char* name = GameObjectName(child);
        if (std::strlen(name) != length || std::memcmp(name, path, length) != 0)
            continue;
        if (slash == nullptr)
            return child;
        Transform* found = child->FindByPath(slash + 1, false);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

std::string Transform::BuildRelativePath(const Transform* ancestor) const
{
    std::string path;
    for (const Transform* t = this; t != nullptr && t != ancestor; t = t->m_Father)
    {
        const char* name = GameObjectName(t);
        if (path.empty())
            path = name;
        else
            path = std::string(name) + "/" + path;
    }
    return path;
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == &other)
            return true;
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

// ---- Look-ups from the roots --------------------------------------------------------------------

Transform* FindUnderRootGameObject(const char* path, Zorvo::GameObject& gameObject, bool rootsOnly)
{
    // only the name's length is compared: the path must begin with the name
    const char* name = gameObject.GetName();
    size_t nameLength = std::strlen(name);
    if (std::strncmp(path, name, nameLength) != 0)
        return nullptr;
    Transform* transform = static_cast<Transform*>(gameObject.GetTransform());
    if (transform == nullptr)
        return nullptr;
    if (rootsOnly && transform->GetParent() != nullptr)
        return nullptr;
    const char* rest = path + nameLength;
    if (*rest == '/')
        ++rest;
    if (*rest == '\0')
        return transform;
    return transform->FindByPath(rest, true);
}

namespace
{
Transform* FindInActiveList(Zorvo::GameObjectListNode* list, const char* path, bool rootsOnly)
{
    if (list == nullptr)
        return nullptr;
    for (Zorvo::GameObjectListNode* node = list->next; node != nullptr && node != list; node = node->next)
    {
        if (node->owner == nullptr)
            continue;
        if (Transform* found = FindUnderRootGameObject(path, *node->owner, rootsOnly))
            return found;
    }
    return nullptr;
}
}

Transform* FindTransformByRootPath(const char* path)
{
    bool rootsOnly = false;
    if (*path == '/')
    {
        rootsOnly = true;
        ++path;
    }
    if (*path == '\0')
        return nullptr;
    if (Transform* found = FindInActiveList(Zorvo::GetActiveTaggedGameObjects(), path, rootsOnly))
        return found;
    return FindInActiveList(Zorvo::GetActiveUntaggedGameObjects(), path, rootsOnly);
}

// ---- What game objects need of the hierarchy ----------------------------------------------------

namespace
{
class TransformHierarchyAccessImpl : public TransformHierarchyAccess
{
public:
    Zorvo::Component* GetParent(Zorvo::Component& transform) override
    {
        return static_cast<Transform&>(transform).GetParent();
    }
    int GetChildCount(Zorvo::Component& transform) override
    {
        return static_cast<Transform&>(transform).GetChildrenCount();
    }
    Zorvo::Component* GetChild(Zorvo::Component& transform, int index) override
    {
        return &static_cast<Transform&>(transform).GetChild(index);
    }
    void RemoveFromParent(Zorvo::Component& transform) override
    {
        static_cast<Transform&>(transform).RemoveFromParent();
    }
    void MergeTransform(Zorvo::Component& from, Zorvo::Component& to, bool copyValues) override
    {
        MergeTransforms(static_cast<Transform&>(from), static_cast<Transform&>(to), copyValues);
    }
};

TransformHierarchyAccessImpl gTransformHierarchyAccess;

class CloneTransformAccessImpl : public CloneTransformAccess
{
public:
    void CopyTransformData(Zorvo::Component& source, Zorvo::Component& clone) override
    {
        static_cast<Transform&>(clone).CopyLocalTRS(static_cast<Transform&>(source));
    }
    void SetClonedChild(Zorvo::Component& parent, Zorvo::Component& child) override
    {
        Transform& p = static_cast<Transform&>(parent);
        Transform& c = static_cast<Transform&>(child);
        p.GetChildrenInternal().push_back(&c);
        c.SetParentLinkUnchecked(&p);
        Zorvo::NoteParentLinkChange();
    }
    void PlaceClonedRoot(Zorvo::Component& transform, const Vector3f& position, const Quaternionf& rotation) override
    {
        Transform& t = static_cast<Transform&>(transform);
        if (UI::AsRectTransform(&t) != nullptr)
            t.PostLoad(kPostLoadInactive);
        t.SetPosition(position);
        t.SetRotation(rotation);
    }
};

CloneTransformAccessImpl gCloneTransformAccess;
}

void MergeTransforms(Transform& from, Transform& to, bool copyValues)
{
    Zorvo::NoteParentLinkChange();
    Transform* parent = from.GetParent();
    if (parent != nullptr)
    {
        Transform::TransformComList& siblings = parent->GetChildrenInternal();
        Transform::iterator it = parent->FindChild(&from);
        if (to.GetParent() == nullptr)
        {
            if (it != siblings.end())
                *it = &to;
            else
                siblings.push_back(&to);
            to.SetParentLinkUnchecked(parent);
        }
        else if (it != siblings.end())
            siblings.erase(it);
    }
    from.SetParentLinkUnchecked(nullptr);

    Transform::TransformComList& children = from.GetChildrenInternal();
    for (size_t i = 0; i < children.size(); ++i)
    {
        Transform* child = children[i];
        if (child == nullptr || to.FindChild(child) != to.GetChildrenInternal().end())
            continue;
        to.GetChildrenInternal().push_back(child);
        child->SetParentLinkUnchecked(&to);
    }
    children.clear();

    if (copyValues)
    {
        to.CopyLocalTRS(from);
        if (UI::RectTransform* rect = UI::AsRectTransform(&to))
            rect->SetAnchoredPositionUnchecked(Vector2f(from.GetLocalPosition().x, from.GetLocalPosition().y));
        to.MarkChanged(kTransformTRSChanged);
    }
}

void RegisterTransformClass()
{
    SetClassImplementation(ClassID_Transform, &Transform::ProduceInstance, int(sizeof(Transform)), &Transform::InitializeClass, nullptr,
                           &Transform::CleanupClass);
    SetClassImplementation(ClassID_RectTransform, &UI::RectTransform::ProduceInstance, int(sizeof(UI::RectTransform)),
                           &UI::RectTransform::InitializeClass);
    SetTransformHierarchyAccess(&gTransformHierarchyAccess);
    SetCloneTransformAccess(&gCloneTransformAccess);
}

void Transform::InitializeClass()
{
    SetTransformHierarchyAccess(&gTransformHierarchyAccess);
    SetCloneTransformAccess(&gCloneTransformAccess);
}

void Transform::CleanupClass()
{
    if (GetTransformHierarchyAccess() == &gTransformHierarchyAccess)
        SetTransformHierarchyAccess(nullptr);
    if (GetCloneTransformAccess() == &gCloneTransformAccess)
        SetCloneTransformAccess(nullptr);
}
