#pragma once
// The two components of baked occlusion culling: an occlusion area (a box marked as a view volume,
// plain stored data at run time) and an occlusion portal, whose open state decides whether the
// baked data lets visibility through it.

#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Component.h"

class OcclusionArea : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(OcclusionArea, Zorvo::Component, ClassID_OcclusionArea)
    ~OcclusionArea() override;
    void ResetToDefaults() override;

    Vector3f m_Size = Vector3f(0, 0, 0);
    Vector3f m_Center = Vector3f(0, 0, 0);
    bool m_IsViewVolume = false;
};

class OcclusionPortal : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(OcclusionPortal, Zorvo::Component, ClassID_OcclusionPortal)
    ~OcclusionPortal() override;

    void PostLoad(int mode) override;
    void Deactivate(int mode) override;

    // Open when the portal has no game object, its game object is not active in the hierarchy, or
    // it is set open.
    bool IsEffectivelyOpen() const;
    // The stored open state; the post-load step hands it to the renderer scene.
    void SetOpen(bool open) { m_Open = open; }
    bool GetOpen() const { return m_Open; }

    // The portal's number in the loaded occlusion data; -1 while unbound.
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

    Vector3f m_Center = Vector3f(0, 0, 0);
    Vector3f m_Size = Vector3f(1, 1, 1);

private:
    int m_PortalIndex = -1;
    bool m_Open = true;
};
