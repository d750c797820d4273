#pragma once
// The script side of the character controller: the component's members and the hit record that
// "OnControllerColliderHit" hands its receiver.

#include "ScriptingAPI/Bindings/PhysicsBindings.h"

namespace ZorvoEngine
{
class CharacterController;

#define ZORVO_CONTROLLER_COLLIDER_HIT_FIELDS(F)                                                   \
    F(Ref<CharacterController>, m_Controller, ::System::Fields::Private)                         \
    F(Ref<Collider>, m_Collider, ::System::Fields::Private)                                      \
    F(Vector3, m_Point, ::System::Fields::Private)                                               \
    F(Vector3, m_Normal, ::System::Fields::Private)                                              \
    F(Vector3, m_MoveDirection, ::System::Fields::Private)                                       \
    F(float, m_MoveLength, ::System::Fields::Private)                                            \
    F(int32_t, m_Push, ::System::Fields::Private)

// One collider a move touched: the moving controller, the collider, where and how it was met.
class ControllerColliderHit : public System::Object
{
    ZORVO_CLASS(ControllerColliderHit, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_CONTROLLER_COLLIDER_HIT_FIELDS)

    Ref<CharacterController> get_controller() const { return m_Controller; }
    Ref<Collider> get_collider() const { return m_Collider; }
    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    Vector3 get_moveDirection() const { return m_MoveDirection; }
    float get_moveLength() const { return m_MoveLength; }
};

class CharacterController : public Collider
{
    ZORVO_CLASS(CharacterController, Collider)

    bool SimpleMove(Vector3 speed);
    int32_t Move(Vector3 motion);
    bool get_isGrounded();
    Vector3 get_velocity();
    float get_radius();
    void set_radius(float value);
    float get_height();
    void set_height(float value);
    Vector3 get_center();
    void set_center(Vector3 value);
    float get_stepOffset();
    // Whether the engine makes character controllers: a program started without its 3D physics
    // (a headless tool) has none to add.
    static bool IsAvailable();
};

// Registers the character controller's internal calls and the making of its hit records.
void RegisterCharacterControllerInternalCalls();
} // namespace ZorvoEngine
