#pragma once
// The process-wide list of active wind zones. Every enabled wind zone on an active game object links
// itself in (at the end) and unlinks when disabled or destroyed; readers walk it from the root's
// next node back to the root and read the zone's fields through the node.
namespace Zorvo
{
class Component;
}

// The serialized fields of a zone that its readers use.
struct WindZoneParameters
{
    int m_Mode = 0; // 0 directional, 1 spherical
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;
};

struct WindZoneListNode
{
    WindZoneListNode* previous = nullptr;
    WindZoneListNode* next = nullptr;
    const WindZoneParameters* parameters = nullptr;
    Zorvo::Component* zone = nullptr; // its game object's transform places the zone
    bool IsLinked() const { return next != nullptr; }
};

// The circular list's root (an empty list points at itself).
WindZoneListNode& GetWindZoneList();
// Links the node at the end (unlinking it first when linked); Unlink clears its links.
void LinkWindZone(WindZoneListNode& node);
void UnlinkWindZone(WindZoneListNode& node);
