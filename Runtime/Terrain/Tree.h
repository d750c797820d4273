#pragma once
// The component on a tree prefab (and every tree made from it). Before its renderer draws, it gives
// the renderer's per-draw properties their wind: the tree wind of its wind asset, evaluated once per
// time step by one tree of its level-of-detail group and copied by the others, or without an asset
// the summed force of the wind zones as the legacy "_Wind" vector.

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"

class SpeedTreeWindAsset;

class Tree : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Tree, Zorvo::Component, ClassID_Tree)
    ~Tree() override;
    static void InitializeClass();

    uint32_t CollectMessageMask() override;
    void WillDestroy() override;

    // The handler of "OnWillRenderObject".
    void OnWillRenderObject();
    // The tree-wind branch; true when the wind owner's block has its wind enabled.
    bool UpdateSpeedTreeWind(SpeedTreeWindAsset& asset);

    int GetWindAssetID() const { return m_SpeedTreeWindAsset.GetInstanceID(); }
    void SetWindAsset(int instanceID) { m_SpeedTreeWindAsset.SetInstanceID(instanceID); }
    float GetLastWindTime() const { return m_LastWindTime; }
    const SpeedTreeWindInstance& GetWindInstance() const { return m_WindInstance; }
    SpeedTreeLocalWind* GetLocalWind() const { return m_LocalWind; }

private:
    PPtr<SpeedTreeWindAsset> m_SpeedTreeWindAsset;
    float m_LastWindTime = -1.0f;
    SpeedTreeLocalWind* m_LocalWind = nullptr;
    SpeedTreeWindInstance m_WindInstance;
};

void RegisterTreeClass();
