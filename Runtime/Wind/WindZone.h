#pragma once
// The component that puts wind into the scene: a directional zone blows along its game object's
// forward axis everywhere, a spherical one away from its position within its radius. Every enabled
// zone on an active game object sits in the wind zone list (GetWindZoneList), in the order in which
// it was last added.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/Wind/WindZoneList.h"

enum WindZoneMode
{
    kWindZoneDirectional = 0,
    kWindZoneSpherical = 1,
};

class WindZone : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(WindZone, Behaviour, ClassID_WindZone)
    ~WindZone() override;

    void AddToManager() override;
    void RemoveFromManager() override;

    // Direction and main strength for the box (centre, extent); false when a spherical zone does not
    // reach it (out untouched).
    bool ComputeWindDirection(const AABB& bounds, Vector3f& direction, float& strength) const;
    // (force x, y, z, turbulence) for the box at a time in seconds.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    WindZoneParameters& GetParameters() { return m_Parameters; }
    const WindZoneParameters& GetParameters() const { return m_Parameters; }
    const WindZoneListNode& GetListNode() const { return m_Node; }

private:
    Vector3f GetWorldPosition() const;
    Vector3f GetWorldForward() const;

    WindZoneParameters m_Parameters;
    WindZoneListNode m_Node;
};

// The sum of every listed zone's force for the box, at the time since the scene was loaded.
Vector4f SumWindForce(const WindZoneListNode& root, const AABB& bounds);

void RegisterWindZoneClass();
