#include "Runtime/Wind/WindZone.h"

#include <cmath>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(WindZone)

namespace
{
float WindSqrDistanceToBox(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = std::fabs(point[axis] - box.m_Center[axis]) - box.m_Extent[axis];
        if (d > 0.0f)
            sum += d * d;
    }
    return sum;
}

// A zero-length vector stays zero: a zone standing on the box point pushes nowhere.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f))
        return Vector3f(0, 0, 0);
    return v / length;
}

// Three quarters up the box's height, at its centre in x and z.
Vector3f WindTargetPoint(const AABB& bounds)
{
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    return Vector3f(c.x, c.y + ((c.y + e.y) - (c.y - e.y)) * 0.25f, c.z);
}
} // namespace

WindZone::WindZone(int memLabel) : Behaviour(memLabel)
{
    m_Node.parameters = &m_Parameters;
    m_Node.zone = this;
}

WindZone::~WindZone()
{
    UnlinkWindZone(m_Node);
}

template<class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Parameters.m_Mode, "m_Mode");
    transfer.Transfer(m_Parameters.m_Radius, "m_Radius");
    transfer.Transfer(m_Parameters.m_WindMain, "m_WindMain");
    transfer.Transfer(m_Parameters.m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_Parameters.m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_Parameters.m_WindPulseFrequency, "m_WindPulseFrequency");
}

IMPLEMENT_OBJECT_SERIALIZE(WindZone)

void WindZone::AddToManager()
{
    LinkWindZone(m_Node);
}

void WindZone::RemoveFromManager()
{
    UnlinkWindZone(m_Node);
}

Vector3f WindZone::GetWorldPosition() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? static_cast<Transform*>(go->GetComponentDerivedFrom(ClassID_Transform)) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

Vector3f WindZone::GetWorldForward() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? static_cast<Transform*>(go->GetComponentDerivedFrom(ClassID_Transform)) : nullptr;
    const Vector3f forward = transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
    return NormalizeOrZero(forward);
}

bool WindZone::ComputeWindDirection(const AABB& bounds, Vector3f& direction, float& strength) const
{
    if (m_Parameters.m_Mode == kWindZoneDirectional)
    {
        direction = GetWorldForward();
        strength = m_Parameters.m_WindMain;
        return true;
    }
    const Vector3f position = GetWorldPosition();
    const float d2 = WindSqrDistanceToBox(position, bounds);
    const float radius = m_Parameters.m_Radius;
    if (!(1.0f - d2 / (radius * radius) > 0.0f))
        return false;
    direction = NormalizeOrZero(WindTargetPoint(bounds) - position);
    strength = m_Parameters.m_WindMain;
    return true;
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    const Vector3f& c = bounds.m_Center;
    const float angle = (c.x * 0.1f + time * 3.1415927f * m_Parameters.m_WindPulseFrequency) + c.z * 0.1f;
    float pulse = 1.0f + m_Parameters.m_WindPulseMagnitude * ((std::cos(angle) + std::cos(0.375f * angle) + std::cos(0.05f * angle)) * 0.333f);
    Vector3f direction;
    if (m_Parameters.m_Mode != kWindZoneDirectional)
    {
        const Vector3f position = GetWorldPosition();
        const float radius = m_Parameters.m_Radius;
        const float falloff = 1.0f - WindSqrDistanceToBox(position, bounds) / (radius * radius);
        if (!(falloff > 0.0f))
            return Vector4f(0, 0, 0, 0);
        direction = NormalizeOrZero(WindTargetPoint(bounds) - position);
        pulse *= falloff;
    }
    else
        direction = GetWorldForward();
    const float main = m_Parameters.m_WindMain;
    return Vector4f(pulse * (direction.x * main), pulse * (direction.y * main), pulse * (direction.z * main),
                    pulse * m_Parameters.m_WindTurbulence);
}

Vector4f SumWindForce(const WindZoneListNode& root, const AABB& bounds)
{
    TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    Vector4f sum(0, 0, 0, 0);
    for (const WindZoneListNode* node = root.next; node != nullptr && node != &root; node = node->next)
    {
        const WindZone* zone = static_cast<const WindZone*>(node->zone);
        if (zone == nullptr)
            continue;
        const Vector4f force = zone->ComputeWindForce(bounds, now);
        sum.x += force.x;
        sum.y += force.y;
        sum.z += force.z;
        sum.w += force.w;
    }
    return sum;
}

void RegisterWindZoneClass()
{
    SetClassImplementation(ClassID_WindZone, &WindZone::ProduceInstance, int(sizeof(WindZone)));
}
