#pragma once
// A component arranging renderers into up to eight levels of detail. While its game object is
// active it claims its renderers (one group per renderer), writes its entry index and each
// renderer's LOD mask into their scene nodes and owns an entry in the global LOD manager.
#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Renderers/LODGroupManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

class Renderer;

struct LODRenderer
{
    PPtr<Renderer> renderer;

    DECLARE_SERIALIZE(LODRenderer)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct LOD
{
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    std::vector<LODRenderer> renderers;

    DECLARE_SERIALIZE(LOD)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

// The LOD record of stored version 1.
struct LODStruct50
{
    float screenRelativeHeight = 0.0f;
    int32_t fadeMode = 0;
    float fadeTransitionWidth = 0.0f;
    std::vector<LODRenderer> renderers;

    DECLARE_SERIALIZE(LODStruct50)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeMode, "fadeMode");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

class LODGroup : public Zorvo::Component, public LODGroupEntryOwner
{
    DECLARE_SERIALIZED_OBJECT_CLASS(LODGroup, Zorvo::Component, ClassID_LODGroup)
    ~LODGroup() override;
    static void InitializeClass();

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void Deactivate(int mode) override;

    void RegisterWithManager();
    void UnregisterFromManager();
    void Reregister();
    void BindRenderers();
    void UnbindRenderers();
    void SetManagerIndex(int index) override;
    int GetManagerIndex() const { return m_ManagerIndex; }
    void GetRendererLODInfo(const Renderer& renderer, uint16_t& groupIndex, uint32_t& lodMask) const;
    void RemoveRenderer(Renderer& renderer);
    const dynamic_array<Renderer*>& GetBoundRenderers() const { return m_BoundRenderers; }

    int GetLODCount() const { return int(m_LODs.size()); }
    const LOD& GetLOD(int i) const { return m_LODs[size_t(i)]; }
    void SetLODs(const std::vector<LOD>& lods);
    std::vector<LOD>& GetLODsForLoading() { return m_LODs; }
    Vector3f GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int32_t GetFadeMode() const { return m_FadeMode; }
    void SetFadeMode(int32_t mode);
    bool GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    void SetAnimateCrossFading(bool animate);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);

    Vector3f GetWorldReferencePoint() const;
    float GetWorldSize() const;
    // What the manager's entry is filled from (the first eight LODs).
    LODGroupDescription Describe() const;
    // The union of the renderers' boxes in the group's local space; infinite start values when
    // nothing contributes.
    void CalculateLocalBounds(Vector3f& minimum, Vector3f& maximum) const;

    void OnTransformChanged(int changeMask);

private:
    void ConvertLegacyLODs(const std::vector<LODStruct50>& stored);

    Vector3f m_LocalReferencePoint{0, 0, 0};
    float m_Size = 1.0f;
    int32_t m_FadeMode = kLODFadeNone;
    bool m_AnimateCrossFading = false;
    std::vector<LOD> m_LODs;
    int32_t m_ManagerIndex = -1;
    bool m_Enabled = true;
    dynamic_array<Renderer*> m_BoundRenderers;
};
