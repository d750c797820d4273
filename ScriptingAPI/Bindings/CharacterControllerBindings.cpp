#include "ScriptingAPI/Bindings/CharacterControllerBindings.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Physics/CharacterController.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_CLASS(ControllerColliderHit)
{
    ZORVO_FIELDS(ZORVO_CONTROLLER_COLLIDER_HIT_FIELDS)
    ZORVO_METHOD(get_controller)
    ZORVO_METHOD(get_collider)
    ZORVO_METHOD(get_point)
    ZORVO_METHOD(get_normal)
    ZORVO_METHOD(get_moveDirection)
    ZORVO_METHOD(get_moveLength)
}

ZORVO_DEFINE_ENGINE_CLASS(CharacterController)
{
    ZORVO_METHOD(SimpleMove)
    ZORVO_METHOD(Move)
    ZORVO_METHOD(get_isGrounded)
    ZORVO_METHOD(get_velocity)
    ZORVO_METHOD(get_radius)
    ZORVO_METHOD(set_radius)
    ZORVO_METHOD(get_height)
    ZORVO_METHOD(set_height)
    ZORVO_METHOD(get_center)
    ZORVO_METHOD(set_center)
    ZORVO_METHOD(get_stepOffset)
}

// ---- managed side ----------------------------------------------------------------------------------

bool CharacterController::IsAvailable()
{
    const ::ClassInfo* info = FindClassInfo(ClassID_CharacterController);
    return info != nullptr && info->factory != nullptr;
}

bool CharacterController::SimpleMove(Vector3 speed)
{
    return ZORVO_ICALL(bool(Object*, const Vector3*),
                       "ZorvoEngine.CharacterController::INTERNAL_CALL_SimpleMove(ZorvoEngine.CharacterController,ZorvoEngine.Vector3&)")(
        this, &speed);
}
int32_t CharacterController::Move(Vector3 motion)
{
    return ZORVO_ICALL(int32_t(Object*, const Vector3*),
                       "ZorvoEngine.CharacterController::INTERNAL_CALL_Move(ZorvoEngine.CharacterController,ZorvoEngine.Vector3&)")(
        this, &motion);
}
bool CharacterController::get_isGrounded()
{
    return ZORVO_ICALL(bool(Object*), "ZorvoEngine.CharacterController::get_isGrounded()")(this);
}
Vector3 CharacterController::get_velocity()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Object*, Vector3*), "ZorvoEngine.CharacterController::INTERNAL_get_velocity(ZorvoEngine.Vector3&)"), this);
}
float CharacterController::get_radius() { return ZORVO_ICALL(float(Object*), "ZorvoEngine.CharacterController::get_radius()")(this); }
void CharacterController::set_radius(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.CharacterController::set_radius(System.Single)")(this, value);
}
float CharacterController::get_height() { return ZORVO_ICALL(float(Object*), "ZorvoEngine.CharacterController::get_height()")(this); }
void CharacterController::set_height(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.CharacterController::set_height(System.Single)")(this, value);
}
Vector3 CharacterController::get_center()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Object*, Vector3*), "ZorvoEngine.CharacterController::INTERNAL_get_center(ZorvoEngine.Vector3&)"), this);
}
void CharacterController::set_center(Vector3 value)
{
    ZORVO_ICALL(void(Object*, const Vector3*), "ZorvoEngine.CharacterController::INTERNAL_set_center(ZorvoEngine.Vector3&)")(this, &value);
}
float CharacterController::get_stepOffset()
{
    return ZORVO_ICALL(float(Object*), "ZorvoEngine.CharacterController::get_stepOffset()")(this);
}

// ---- native side -----------------------------------------------------------------------------------

namespace
{
::Vector3f ControllerVectorToEngine(const Vector3& v) { return ::Vector3f(v.x, v.y, v.z); }
Vector3 ControllerVectorToScript(const ::Vector3f& v) { return Vector3{v.x, v.y, v.z}; }

template<class T>
Ref<T> ControllerWrapperOf(::Object* native)
{
    if (native == nullptr)
        return nullptr;
    return CheckedCast<T>(Ref<System::Object>(GetScriptingObjectOf(native)));
}

::CharacterController& ControllerOf(Object* self) { return *ScriptingNativeOrThrow<::CharacterController>(self); }

bool CharacterController_INTERNAL_CALL_SimpleMove(Object* self, const Vector3* speed)
{
    return ControllerOf(self).SimpleMove(ControllerVectorToEngine(*speed));
}
int32_t CharacterController_INTERNAL_CALL_Move(Object* self, const Vector3* motion)
{
    return ControllerOf(self).Move(ControllerVectorToEngine(*motion));
}
bool CharacterController_get_isGrounded(Object* self) { return ControllerOf(self).IsGrounded(); }
void CharacterController_INTERNAL_get_velocity(Object* self, Vector3* out) { *out = ControllerVectorToScript(ControllerOf(self).GetVelocity()); }
float CharacterController_get_radius(Object* self) { return ControllerOf(self).GetRadius(); }
void CharacterController_set_radius(Object* self, float value) { ControllerOf(self).SetRadius(value); }
float CharacterController_get_height(Object* self) { return ControllerOf(self).GetHeight(); }
void CharacterController_set_height(Object* self, float value) { ControllerOf(self).SetHeight(value); }
void CharacterController_INTERNAL_get_center(Object* self, Vector3* out) { *out = ControllerVectorToScript(ControllerOf(self).GetCenter()); }
void CharacterController_INTERNAL_set_center(Object* self, const Vector3* value)
{
    ControllerOf(self).SetCenter(ControllerVectorToEngine(*value));
}
float CharacterController_get_stepOffset(Object* self) { return ControllerOf(self).GetStepOffset(); }

// The hit record of a move for its message; null when the script side cannot make one.
System::Object* ControllerHitToScript(::CharacterController& controller, const ::ControllerHitRecord& hit)
{
    Ref<ControllerColliderHit> record = New<ControllerColliderHit>();
    if (record == nullptr)
        return nullptr;
    record->m_Controller = ControllerWrapperOf<CharacterController>(&controller);
    record->m_Collider = ControllerWrapperOf<Collider>(hit.collider);
    record->m_Point = ControllerVectorToScript(hit.point);
    record->m_Normal = ControllerVectorToScript(hit.normal);
    record->m_MoveDirection = ControllerVectorToScript(hit.moveDirection);
    record->m_MoveLength = hit.moveLength;
    record->m_Push = 0;
    // The message takes its own reference; the record lives on through it.
    return record.Detach();
}
} // namespace

void RegisterCharacterControllerInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::INTERNAL_CALL_SimpleMove", &CharacterController_INTERNAL_CALL_SimpleMove);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::INTERNAL_CALL_Move", &CharacterController_INTERNAL_CALL_Move);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::get_isGrounded", &CharacterController_get_isGrounded);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::INTERNAL_get_velocity", &CharacterController_INTERNAL_get_velocity);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::get_radius", &CharacterController_get_radius);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::set_radius", &CharacterController_set_radius);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::get_height", &CharacterController_get_height);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::set_height", &CharacterController_set_height);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::INTERNAL_get_center", &CharacterController_INTERNAL_get_center);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::INTERNAL_set_center", &CharacterController_INTERNAL_set_center);
    RegisterTypedInternalCall("ZorvoEngine.CharacterController::get_stepOffset", &CharacterController_get_stepOffset);
    SetControllerHitToScriptFunction(&ControllerHitToScript);
}
} // namespace ZorvoEngine
