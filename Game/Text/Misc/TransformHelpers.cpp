#include "Game/Text/Misc/TransformHelpers.h"

#include "Game/Foundation/EngineNames.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
using namespace ZorvoEngine;

namespace
{
template<class Get, class Set>
void TransformSetAxis(const Ref<Transform>& t, Get get, Set set, int axis, float value)
{
    Vector3 v = ((*t).*get)();
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
    ((*t).*set)(v);
}

void TransformSetEuler(const Ref<Transform>& t, int axis, float degrees)
{
    Vector3 e = t->get_localEulerAngles();
    (axis == 0 ? e.x : axis == 1 ? e.y : e.z) = degrees;
    t->set_localRotation(Quaternion::FromEulerDegrees(e.x, e.y, e.z));
}
} // namespace

void TransformHelpers::SetLocalX(const TransformRef& t, float v) { TransformSetAxis(t, &Transform::get_localPosition, &Transform::set_localPosition, 0, v); }
void TransformHelpers::SetLocalY(const TransformRef& t, float v) { TransformSetAxis(t, &Transform::get_localPosition, &Transform::set_localPosition, 1, v); }
void TransformHelpers::SetLocalZ(const TransformRef& t, float v) { TransformSetAxis(t, &Transform::get_localPosition, &Transform::set_localPosition, 2, v); }
void TransformHelpers::SetLocalScaleX(const TransformRef& t, float v) { TransformSetAxis(t, &Transform::get_localScale, &Transform::set_localScale, 0, v); }
void TransformHelpers::SetLocalScaleY(const TransformRef& t, float v) { TransformSetAxis(t, &Transform::get_localScale, &Transform::set_localScale, 1, v); }
void TransformHelpers::SetLocalScaleZ(const TransformRef& t, float v) { TransformSetAxis(t, &Transform::get_localScale, &Transform::set_localScale, 2, v); }
void TransformHelpers::SetLocalEulerX(const TransformRef& t, float d) { TransformSetEuler(t, 0, d); }
void TransformHelpers::SetLocalEulerY(const TransformRef& t, float d) { TransformSetEuler(t, 1, d); }
void TransformHelpers::SetLocalEulerZ(const TransformRef& t, float d) { TransformSetEuler(t, 2, d); }
void TransformHelpers::SetPositionX(const TransformRef& t, float v) { TransformSetAxis(t, &Transform::get_position, &Transform::set_position, 0, v); }
void TransformHelpers::SetPositionY(const TransformRef& t, float v) { TransformSetAxis(t, &Transform::get_position, &Transform::set_position, 1, v); }
void TransformHelpers::SetPositionZ(const TransformRef& t, float v) { TransformSetAxis(t, &Transform::get_position, &Transform::set_position, 2, v); }

void TransformHelpers::SetLocalEuler(const Ref<Component>& component, float x, float y, float z)
{
    component->get_transform()->set_localRotation(Quaternion::FromEulerDegrees(x, y, z));
}

void TransformHelpers::ResetLocalTransform(const TransformRef& t)
{
    t->set_localPosition(Vector3{0, 0, 0});
    t->set_localEulerAngles(Vector3{0, 0, 0});
    t->set_localScale(Vector3{1, 1, 1});
}

void TransformHelpers::CopyLocalTransform(const TransformRef& target, const Ref<Component>& source)
{
    const Ref<Transform> from = source->get_transform();
    const Vector3 p = from->get_localPosition(), s = from->get_localScale(), e = from->get_localEulerAngles();
    SetLocalX(target, p.x);
    SetLocalY(target, p.y);
    SetLocalZ(target, p.z);
    SetLocalScaleX(target, s.x);
    SetLocalScaleY(target, s.y);
    SetLocalScaleZ(target, s.z);
    SetLocalEulerX(target, e.x);
    SetLocalEulerY(target, e.y);
    SetLocalEulerZ(target, e.z);
}

Ref<String> TransformHelpers::GetParentAndName(const Ref<GameObject>& object)
{
    const Ref<Transform> parent = object->get_transform()->get_parent();
    if (!parent.Get())
        return object->get_name();
    return String::Concat(parent->get_gameObject()->get_name(), String::New(std::u16string_view(kPathSeparator)),
                          object->get_name());
}

Ref<String> TransformHelpers::GetObjectPath(const Ref<GameObject>& object)
{
    const Ref<Transform> parent = object->get_transform()->get_parent();
    if (!parent.Get())
        return object->get_name();
    return String::Concat(GetObjectPath(parent->get_gameObject()), String::New(std::u16string_view(kPathSeparator)),
                          object->get_name());
}

void TransformHelpers::SetLayerRecursive(const Ref<GameObject>& object, int32_t layer)
{
    if (!object.Get())
        return;
    object->set_layer(layer);
    SetLayerOfChildren(object, layer);
}

void TransformHelpers::SetLayerOfChildren(const Ref<GameObject>& object, int32_t layer)
{
    if (!object.Get())
        return;
    SetLayerOfChildren(object->get_transform(), layer);
}

void TransformHelpers::SetLayerOfChildren(const TransformRef& transform, int32_t layer)
{
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursive(transform->GetChild(i)->get_gameObject(), layer);
}

void TransformHelpers::SetChildrenToFixedLayer(const Ref<GameObject>& object)
{
    if (!object.Get())
        return;
    const int32_t layer = LayerMask::NameToLayer(String::New(kFixedLayerName));
    const Ref<Transform> t = object->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        SetLayerRecursive(t->GetChild(i)->get_gameObject(), layer);
}

Ref<GameObject> TransformHelpers::CloneBeside(const Ref<GameObject>& source, const Ref<String>& name)
{
    Ref<GameObject> copy = Object::Instantiate(source);
    const Ref<Transform> from = source->get_transform(), to = copy->get_transform();
    to->SetParent(from->get_parent(), false);
    to->set_localPosition(from->get_localPosition());
    to->set_localScale(from->get_localScale());
    copy->set_layer(source->get_layer());
    if (name.Get() && name->Length() > 0)
        ObjectAPI::set_name(Ref<Object>(copy.Get()), name);
    return copy;
}
Ref<GameObject> TransformHelpers::FindNamedChild(const Ref<GameObject>& object)
{
    const Ref<String> name = String::New(std::u16string_view(kNamedChildName));
    Ref<System::Array<Ref<Transform>>> found = object->GetComponentsInSelfAndChildren<Transform>(false);
    for (int32_t i = 0; i < found->GetLength(); ++i)
        if (String::Equals((*found)[i]->get_gameObject()->get_name(), name))
            return (*found)[i]->get_gameObject();
    return nullptr;
}
} // namespace Game
