#pragma once
// The script-side transform: local and world placement (value types travel by reference to locals),
// space conversions, look-at, translation and rotation, the parent, sibling order, path search and
// the walk over the children.

#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
// Axes of Translate and Rotate: 0 the world's, 1 the transform's own.
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

class Transform : public Component, public System::IEnumerable
{
    ZORVO_CLASS(Transform, Component)

    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_eulerAngles();
    void set_eulerAngles(Vector3 value);
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();
    Vector3 get_up();
    Vector3 get_forward();
    void set_forward(Vector3 value);

    Vector3 TransformPoint(Vector3 point);
    Vector3 InverseTransformPoint(Vector3 point);
    Vector3 TransformDirection(Vector3 direction);
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerAngles, Space relativeTo = Space::Self);
    void LookAt(Vector3 worldPosition, Vector3 worldUp);
    void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3::get_up()); }
    // A null or destroyed target does nothing.
    void LookAt(const Ref<Transform>& target, Vector3 worldUp);
    void LookAt(const Ref<Transform>& target) { LookAt(target, Vector3::get_up()); }

    Ref<Transform> get_parent();
    // A rect transform logs a warning first; the parent changes with the world placement kept.
    void set_parent(const Ref<Transform>& parent);
    void SetParent(const Ref<Transform>& parent) { SetParent(parent, true); }
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays);
    Ref<Transform> get_root();
    int32_t get_childCount();
    Ref<Transform> GetChild(int32_t index);
    int32_t GetSiblingIndex();
    void SetSiblingIndex(int32_t index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    Ref<Transform> Find(const Ref<System::String>& path);
    Ref<Transform> FindByName(const Ref<System::String>& path) { return Find(path); }
    bool IsChildOf(const Ref<Transform>& parent);

    // Walks the children by index; children removed during the walk end it early.
    Ref<System::IEnumerator> GetEnumerator() override;

    // The child enumerator: the outer transform and the current index, -1 before the first step.
    class Enumerator : public System::Object, public System::IEnumerator
    {
        ZORVO_CLASS(Enumerator, System::Object)

#define ZORVO_TRANSFORM_ENUMERATOR_FIELDS(F)                                                     \
        F(Ref<Transform>, outer, Private)                                                        \
        F(int32_t, currentIndex, Private)
        ZORVO_DECLARE_FIELDS(ZORVO_TRANSFORM_ENUMERATOR_FIELDS)

        void Ctor(const Ref<Transform>& outerTransform);
        bool MoveNext() override;
        Ref<System::Object> get_Current() override;
        void Reset() override { currentIndex = -1; }
    };
};
} // namespace ZorvoEngine
