#pragma once
// Custom animation bindings: objects through which animation curves read and write state that is
// not a plain serialized field. Each is registered for a component class and a binding kind.
#include <cstdint>
#include <string>

class Object;

// One bound value group of a clip: the transform path, the property and the component that carries
// it. Serialized as "GenericBinding" (path, attribute, script, classID, customType, isPPtrCurve).
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    int32_t script = 0; // instance ID of a script, for script fields
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
};
static_assert(sizeof(GenericBinding) == 16, "a binding is 16 bytes in memory");

class IAnimationBinding;

// A generic binding resolved to one object: the custom binding's data (attribute) or the address of
// the value, its kind (0 unbound, 5 float, 6 bool, 7 active flag, 9 script object reference, 20-24
// the custom type serving it) and the owner of the value.
struct BoundGenericCurve
{
    uint32_t attribute = 0;
    Object* targetObject = nullptr;
    void* targetPtr = nullptr;
    int32_t kind = 0;
    IAnimationBinding* customBinding = nullptr;
};

// Value types BindValue answers besides class IDs of referenced objects.
constexpr int kAnimationBindingFloatValue = 100002;
constexpr int kAnimationBindingUnbound = int(0xFFFFFFFFu);

class IAnimationBinding
{
public:
    virtual float GetFloatValue(const BoundGenericCurve& curve) const = 0;
    virtual void SetFloatValue(const BoundGenericCurve& curve, float value) const = 0;
    virtual void SetPPtrValue(const BoundGenericCurve& curve, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundGenericCurve& curve) const = 0;
    virtual bool GenerateBinding(const std::string& path, bool isObjectReference, GenericBinding& binding) const = 0;
    // The value type (see above); the attribute of the bound curve goes to boundAttribute.
    virtual int BindValue(Object& target, const GenericBinding& binding, uint32_t& boundAttribute) const = 0;
    virtual std::string PropertyPathToCurveAttribute(Object& target, const std::string& propertyPath) const = 0;
    virtual std::string CurveAttributeToPropertyPath(uint32_t attribute) const = 0;

protected:
    ~IAnimationBinding() = default;
};

// One binding per (class ID, kind); registering again replaces it, null removes it.
void RegisterCustomAnimationBinding(int classID, int kind, IAnimationBinding* binding);
// The binding registered for exactly that class and kind; null when none.
IAnimationBinding* FindCustomAnimationBinding(int classID, int kind);
// The binding registered for the kind under any class (the last registered); null when none.
IAnimationBinding* FindCustomAnimationBindingOfKind(int kind);
