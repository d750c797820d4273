#pragma once
// The 2D physics module's interface to the rest of the engine (GetPhysics2DManager in
// Runtime/Core/ModuleInterfaces.h): the player loop's step and interpolation and the scripting
// bridge's collision objects. Null while the module does not run.

struct ContactRecord2D;
namespace System
{
class Object;
}

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // One fixed step of the 2D world.
    virtual void FixedUpdate() = 0;
    // Once per frame after the fixed steps: interpolated and extrapolated bodies shown between steps.
    virtual void Interpolate() = 0;
    // The script Collision2D for a queued contact record, seen from the side its perspective byte
    // names; null while no scripting provider is installed. The caller owns one reference.
    virtual System::Object* CreateScriptCollision2D(ContactRecord2D& record) = 0;
};
