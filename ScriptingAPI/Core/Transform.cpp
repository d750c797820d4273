#include "ScriptingAPI/Core/Transform.h"

#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <cstdio>

namespace ZorvoEngine
{
using System::Ref;
using System::String;

ZORVO_DEFINE_ENGINE_CLASS(Transform)
{
    b.Interface(System::IEnumerable::StaticClass());
    ZORVO_METHOD(get_parent)
    ZORVO_METHOD(get_childCount)
    ZORVO_METHOD(GetChild)
    ZORVO_METHOD(GetEnumerator)
}

ZORVO_DEFINE_CLASS_IN(Transform::Enumerator, ZORVO_ENGINE_IMAGE, "", "Enumerator")
{
    b.DeclaringClass(Transform::StaticClass());
    b.Interface(System::IEnumerator::StaticClass());
    ZORVO_FIELDS(ZORVO_TRANSFORM_ENUMERATOR_FIELDS)
    ZORVO_METHOD(MoveNext)
    ZORVO_METHOD(get_Current)
    ZORVO_METHOD(Reset)
}

namespace
{
Ref<Transform> AsTransformObject(Ref<Object> o) { return CheckedCastTaking<Transform>(std::move(o)); }
bool IsLiveTransform(const Ref<Transform>& t) { return t.GetObject() != nullptr && t->m_CachedPtr != nullptr; }
} // namespace

// ---- placement: the managed side copies values into locals and hands the calls their addresses ----

#define ZORVO_TRANSFORM_VALUE_PROPERTY(Type, Name)                                                          \
    Type Transform::get_##Name()                                                                            \
    {                                                                                                      \
        Type value{};                                                                                      \
        ZORVO_ICALL(void(Object*, Type*), "ZorvoEngine.Transform::INTERNAL_get_" #Name "(ZorvoEngine." #Type "&)")( \
            this, &value);                                                                                 \
        return value;                                                                                      \
    }                                                                                                      \
    void Transform::set_##Name(Type value)                                                                  \
    {                                                                                                      \
        ZORVO_ICALL(void(Object*, const Type*),                                                            \
                    "ZorvoEngine.Transform::INTERNAL_set_" #Name "(ZorvoEngine." #Type "&)")(this, &value); \
    }

ZORVO_TRANSFORM_VALUE_PROPERTY(Vector3, position)
ZORVO_TRANSFORM_VALUE_PROPERTY(Vector3, localPosition)
ZORVO_TRANSFORM_VALUE_PROPERTY(Quaternion, rotation)
ZORVO_TRANSFORM_VALUE_PROPERTY(Quaternion, localRotation)
ZORVO_TRANSFORM_VALUE_PROPERTY(Vector3, localEulerAngles)
ZORVO_TRANSFORM_VALUE_PROPERTY(Vector3, localScale)
#undef ZORVO_TRANSFORM_VALUE_PROPERTY

Vector3 Transform::get_lossyScale()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Object*, Vector3*), "ZorvoEngine.Transform::INTERNAL_get_lossyScale(ZorvoEngine.Vector3&)"), this);
}
Matrix4x4 Transform::get_worldToLocalMatrix()
{
    return InternalCallResult<Matrix4x4>(
        ZORVO_ICALL(void(Object*, Matrix4x4*), "ZorvoEngine.Transform::INTERNAL_get_worldToLocalMatrix(ZorvoEngine.Matrix4x4&)"), this);
}
Matrix4x4 Transform::get_localToWorldMatrix()
{
    return InternalCallResult<Matrix4x4>(
        ZORVO_ICALL(void(Object*, Matrix4x4*), "ZorvoEngine.Transform::INTERNAL_get_localToWorldMatrix(ZorvoEngine.Matrix4x4&)"), this);
}

Vector3 Transform::get_eulerAngles() { return get_rotation().get_eulerAngles(); }
void Transform::set_eulerAngles(Vector3 value) { set_rotation(Quaternion::FromEulerDegreesVector(value)); }
Vector3 Transform::get_up() { return get_rotation() * Vector3::get_up(); }
Vector3 Transform::get_forward() { return get_rotation() * Vector3::get_forward(); }
void Transform::set_forward(Vector3 value) { set_rotation(Quaternion::LookRotation(value)); }

Vector3 Transform::TransformPoint(Vector3 point)
{
    return ZORVO_ICALL(Vector3(Object*, const Vector3*), "ZorvoEngine.Transform::INTERNAL_CALL_TransformPoint(ZorvoEngine.Transform,ZorvoEngine.Vector3&)")(
        this, &point);
}
Vector3 Transform::InverseTransformPoint(Vector3 point)
{
    return ZORVO_ICALL(Vector3(Object*, const Vector3*),
                       "ZorvoEngine.Transform::INTERNAL_CALL_InverseTransformPoint(ZorvoEngine.Transform,ZorvoEngine.Vector3&)")(
        this, &point);
}
Vector3 Transform::TransformDirection(Vector3 direction)
{
    return ZORVO_ICALL(Vector3(Object*, const Vector3*),
                       "ZorvoEngine.Transform::INTERNAL_CALL_TransformDirection(ZorvoEngine.Transform,ZorvoEngine.Vector3&)")(
        this, &direction);
}

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    if (relativeTo != Space::World)
        translation = TransformDirection(translation);
    set_position(get_position() + translation);
}

void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion e = Quaternion::FromEulerDegrees(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == Space::Self)
    {
        set_localRotation(get_localRotation() * e);
        return;
    }
    // World axes: the turn is taken into the object's frame and back, in exactly this order.
    const Quaternion r = get_rotation();
    const Quaternion inner = Quaternion::Inverse(r) * e;
    const Quaternion local = inner * r;
    set_rotation(r * local);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    ZORVO_ICALL(void(Object*, const Vector3*, const Vector3*),
                "ZorvoEngine.Transform::INTERNAL_CALL_LookAt(ZorvoEngine.Transform,ZorvoEngine.Vector3&,ZorvoEngine.Vector3&)")(
        this, &worldPosition, &worldUp);
}
void Transform::LookAt(const Ref<Transform>& target, Vector3 worldUp)
{
    if (!IsLiveTransform(target))
        return;
    LookAt(target->get_position(), worldUp);
}

// ---- hierarchy ----

Ref<Transform> Transform::get_parent()
{
    return AsTransformObject(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Transform::get_parentInternal()")(this));
}
void Transform::set_parent(const Ref<Transform>& parent)
{
    // Rect transforms are placed by their anchors: re-parenting them with world values kept is
    // rarely what UI code wants, so the property form warns (with this transform as context).
    System::ClassInfo* rectTransform = System::ImageClassByName(GetClass()->image, "ZorvoEngine", "RectTransform");
    if (rectTransform != nullptr && GetClass() == rectTransform)
        ZORVO_ICALL(void(int32_t, String*, Object*), "ZorvoEngine.Debug::Internal_Log(System.Int32,System.String,ZorvoEngine.Object)")(
            1,
            String::New("The parent of a rect transform was set through the parent property, which keeps its world "
                        "placement; use SetParent with worldPositionStays false to keep its local placement.")
                .Get(),
            this);
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.Transform::set_parentInternal(ZorvoEngine.Transform)")(this, parent.Get());
}
void Transform::SetParent(const Ref<Transform>& parent, bool worldPositionStays)
{
    ZORVO_ICALL(void(Object*, Object*, int32_t), "ZorvoEngine.Transform::SetParent(ZorvoEngine.Transform,System.Boolean)")(
        this, parent.Get(), worldPositionStays ? 1 : 0);
}
Ref<Transform> Transform::get_root()
{
    return AsTransformObject(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Transform::get_root()")(this));
}
int32_t Transform::get_childCount() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Transform::get_childCount()")(this); }
Ref<Transform> Transform::GetChild(int32_t index)
{
    return AsTransformObject(ZORVO_ICALL(Ref<Object>(Object*, int32_t), "ZorvoEngine.Transform::GetChild(System.Int32)")(this, index));
}
int32_t Transform::GetSiblingIndex() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Transform::GetSiblingIndex()")(this); }
void Transform::SetSiblingIndex(int32_t index)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Transform::SetSiblingIndex(System.Int32)")(this, index);
}
void Transform::SetAsFirstSibling() { ZORVO_ICALL(void(Object*), "ZorvoEngine.Transform::SetAsFirstSibling()")(this); }
void Transform::SetAsLastSibling() { ZORVO_ICALL(void(Object*), "ZorvoEngine.Transform::SetAsLastSibling()")(this); }
Ref<Transform> Transform::Find(const Ref<String>& path)
{
    return AsTransformObject(ZORVO_ICALL(Ref<Object>(Object*, String*), "ZorvoEngine.Transform::Find(System.String)")(this, path.Get()));
}
bool Transform::IsChildOf(const Ref<Transform>& parent)
{
    return ZORVO_ICALL(int32_t(Object*, Object*), "ZorvoEngine.Transform::IsChildOf(ZorvoEngine.Transform)")(this, parent.Get()) != 0;
}

Ref<System::IEnumerator> Transform::GetEnumerator()
{
    return Ref<System::IEnumerator>(System::New<Enumerator>(Ref<Transform>(this)));
}

void Transform::Enumerator::Ctor(const Ref<Transform>& outerTransform)
{
    outer = outerTransform;
    currentIndex = -1;
}
bool Transform::Enumerator::MoveNext()
{
    if (outer.GetObject() == nullptr)
        System::ThrowNullReferenceException();
    const int32_t count = outer.GetObject() != nullptr ? static_cast<Transform*>(outer.GetObject())->get_childCount() : 0;
    return ++currentIndex < count;
}
Ref<System::Object> Transform::Enumerator::get_Current()
{
    if (outer.GetObject() == nullptr)
        System::ThrowNullReferenceException();
    return Ref<System::Object>(static_cast<Transform*>(outer.GetObject())->GetChild(currentIndex).GetObject());
}
} // namespace ZorvoEngine
