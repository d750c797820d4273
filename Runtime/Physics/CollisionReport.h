#pragma once
// What the physics step hands to collision messages: one report per touching pair of colliders,
// delivered to both sides with the receiver side set for each.

#include <cstdint>

#include "Runtime/Math/Vector3.h"

class Rigidbody;
class Collider;

// One contact point of a report, in the physics scene's order.
struct ContactReportPoint
{
    Collider* colliders[2];
    Vector3f point;
    Vector3f normal; // as the physics scene reports it: from side 1 towards side 0
};

struct CollisionReport
{
    static constexpr int kMaxContacts = 16;

    uint32_t events = 0;      // 4 touch found, 8 touch persists, 16 touch lost
    uint8_t receiverSide = 0; // set while delivering: 0 the message goes to side 0, 1 to side 1
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f impulse = Vector3f(0, 0, 0);
    Vector3f secondVector = Vector3f(0, 0, 0);
    Vector3f relativeVelocity = Vector3f(0, 0, 0); // side 0's velocity minus side 1's
    int contactCount = 0;
    ContactReportPoint contacts[kMaxContacts];
};

// The engine's conversion of a report into the script Collision of its receiver side, as a new
// reference the caller owns; the scripting layer installs it (null: collision messages carry no
// script object).
namespace System
{
class Object;
}
typedef System::Object* (*CollisionToScriptFunction)(const CollisionReport& report);
void SetCollisionToScriptFunction(CollisionToScriptFunction function);
CollisionToScriptFunction GetCollisionToScriptFunction();
