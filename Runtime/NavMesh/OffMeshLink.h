#pragma once
// The behaviour that connects two points of the navigation mesh that walkable surface does not
// connect: while active, the mesh holds one off-mesh connection between its two transforms.

#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/NavMeshTypes.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"

class Transform;

class OffMeshLink : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(OffMeshLink, Behaviour, ClassID_OffMeshLink)
    ~OffMeshLink() override;

    void PostLoad(int mode) override;
    void ResetToDefaults() override {}
    void ResetFromContext() override {}
    void AddToManager() override;
    void RemoveFromManager() override;

    void Rebuild();
    void AddConnection();
    void RemoveConnection();
    bool HasMoved() const;
    void UpdateIfChanged();
    NavPolyRef GetConnectionRef() const { return m_ConnectionRef; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    bool IsDirty() const { return m_Dirty != 0; }

    uint32_t m_AreaIndex = 0;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
    bool m_AutoUpdatePositions = false;

private:
    NavPolyRef m_ConnectionRef = 0;
    Vector3f m_CachedEnd;
    Vector3f m_CachedStart;
    float m_Tolerance = 0.5f;
    int m_ManagerIndex = -1;
    uint8_t m_Dirty = 0;
};
