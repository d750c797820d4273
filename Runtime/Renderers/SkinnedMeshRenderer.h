#pragma once
// A mesh deformed by bones and blend shapes. Renderers that a camera saw are skinned once per frame
// before the cameras render; a draw reuses the last skin, or skins at once when it is due.
#include <cstdint>
#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Animation/AnimationSkinning.h"

class Transform;
struct SkinMeshInfo;
class GPUSkinPoseBuffer;
class GfxDevice;
struct GeometryJobData;
struct GeometryJobOutput;

// The simulation of a cloth component as a skinned renderer feeds it: the skinned vertices go in
// (flag 1 when they are the cloth's first, from a mesh change; 0 from the frame's cloth pass) and the
// simulated ones come back in the renderer's CPU vertex array, with the cloth's world box.
class ISkinnedCloth
{
public:
    virtual void UpdateCloth(const void* positions, const void* normals, const void* tangents, int stride, int flag) = 0;
    virtual AABB GetWorldBounds() const = 0;

protected:
    ~ISkinnedCloth() = default;
};

class SkinnedMeshRenderer : public Renderer
{
    DECLARE_SERIALIZED_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, ClassID_SkinnedMeshRenderer)
    ~SkinnedMeshRenderer() override;
    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void Deactivate(int mode) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;

    Mesh* GetMesh() const { return m_Mesh; }
    void SetMesh(Mesh* mesh);
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();
    void SetBones(const std::vector<int>& boneInstanceIDs);
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(Transform* root);
    // Stores the root bone alone; the bounds follow at the next transform update.
    void SetRootBoneID(int instanceID) { m_RootBone = PPtr<Transform>(instanceID); }
    Transform* GetRootBone() const;
    Transform* GetRootBoneTransform() const;
    void SetLocalBounds(const AABB& bounds);
    const AABB& GetLocalBounds() const { return m_AABB; }
    void SetQuality(int bonesPerVertex) { m_Quality = bonesPerVertex; }
    int GetQuality() const { return m_Quality; }
    void SetUpdateWhenOffscreen(bool update) { m_UpdateWhenOffscreen = update; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float value);
    int GetBlendShapeCount() const { return int(m_BlendShapeCount); }
    // Blend shapes with a weight above 0.0001, counted up to the last such one.
    int GetActiveBlendShapeCount() const;
    VertexBuffer* GetSkinnedVertexBuffer() const { return m_SkinnedBuffer; }
    bool IsInVisibleList() const { return m_VisibleNode.next != nullptr; }

    // Skins into the renderer's own vertex buffer now; false when nothing could be prepared.
    bool SkinNow();
    // GPU skinning: no blend shape active, a pose buffer from the device, the player setting on and the
    // device able to skin by transform feedback.
    bool CanUseGPUSkinning() const;
    // Whether the last skin ran on the GPU.
    bool LastSkinOnGPU() const { return m_LastSkinOnGPU; }
    // A CPU skin handed to the device's geometry jobs and not yet ended (the next skin, draw or
    // destruction ends it).
    bool HasPendingSkinJob() const { return m_DeviceJobHandle != 0; }
    // The frame's pass over the visible skinned renderers: the render pass (before the cameras render)
    // takes those without a cloth, the cloth pass (before the cloth simulation) those with one. The
    // renderers processed go to processed when given.
    static void UpdateAllSkinnedMeshes(bool renderPass = true, std::vector<SkinnedMeshRenderer*>* processed = nullptr);
    // After the cloth simulation: the simulated vertices go into each renderer's skinned buffer and
    // its bounds become the cloth's.
    static void UploadClothResults(const std::vector<SkinnedMeshRenderer*>& renderers);
    // Set and cleared by the cloth component.
    void SetCloth(ISkinnedCloth* cloth) { m_Cloth = cloth; }
    ISkinnedCloth* GetCloth() const { return m_Cloth; }
    // Skins at once and hands the result to the cloth (cloth attached only).
    void SkinForCloth();
    const std::vector<uint8_t>& GetCPUVertices() const { return m_CPUVertices; }
    bool GetBoneMatrices(Matrix4x4f* out, int count) const;
    // Bones from the nearest Animator's skeleton (used while m_Bones is empty): the skeleton index of
    // each bind pose through the animation module. Cleared when the mesh changes, bones are set, the
    // renderer is deactivated or the animator's skeleton changes.
    void BuildBoneMapping() const;
    void ClearBoneMapping() const;
    const std::vector<uint16_t>& GetBoneMapping() const { return m_BoneMapping; }
    uint16_t GetRootSkeletonIndex() const { return m_RootSkeletonIndex; }
    // What an animator event does to the renderer it was added for.
    static void AnimatorEventForTests(SkinnedMeshRenderer* renderer, int eventKind) { AnimatorEventReceived(renderer, eventKind); }

    void OnMeshDeleted();

private:
    struct VisibleNode
    {
        VisibleNode* previous = nullptr;
        VisibleNode* next = nullptr;
        SkinnedMeshRenderer* owner = nullptr;
    };
    static VisibleNode& VisibleHead();
    void UpdateVisibleList(bool active);
    void UnlinkVisible();
    int BonesPerVertex() const;
    SkinMeshInfo* PrepareSkin();
    bool IssueGPUSkinning(const SkinMeshInfo& info);
    // Prepares a skin and runs it on the GPU, or at once without a device, or fills job with a CPU
    // skin for the device's geometry jobs (scheduled set). False when nothing could be prepared.
    bool PrepareAndIssueSkin(GfxDevice* device, GeometryJobData& job, bool& scheduled);
    // Waits for this renderer's pending CPU skin job and lets the device commit its output.
    void EndPendingSkinJob();
    // Poses from the animator's current skeleton pose through the animation module, computed now.
    bool RunAnimatorPoseJob(Matrix4x4f* poses, int count, bool withMeshData) const;
    // The same as a job after the animator's own work; its fence then guards the animator's results
    // and the info waits for it before the poses are read. False when it cannot be prepared.
    bool ScheduleAnimatorPoseJob(Matrix4x4f* poses, int count, SkinMeshInfo& info);
    static void AnimatorPoseJobFunc(void* renderer);
    static void WaitForPoseJob(void* fence);
    static void AnimatorEventReceived(void* userData, int eventKind);
    void SendVerticesToCloth(const SkinMeshInfo& info, int flag);
    bool CalculateBoneBounds(const Matrix4x4f* matrices, int count, Vector3f& minimum, Vector3f& maximum) const;
    bool CalculateLocalBoneBounds(AABB& out) const;

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    uint32_t m_BlendShapeCount = 0;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_SkinnedInView = false;
    bool m_SkinNeeded = false;
    VertexBuffer* m_SkinnedBuffer = nullptr;
    int m_SkinnedBufferSize = 0;
    int m_SkinnedBufferUsage = 0;
    GPUSkinPoseBuffer* m_PoseBuffer = nullptr;
    bool m_LastSkinOnGPU = false;
    std::vector<uint8_t> m_CPUVertices;
    uint32_t m_DeviceJobHandle = 0;
    ISkinnedCloth* m_Cloth = nullptr;
    mutable std::vector<uint16_t> m_BoneMapping;
    mutable uint16_t m_RootSkeletonIndex = 0;
    mutable int m_AnimatorID = 0; // the Animator the mapping was made for
    mutable JobFence m_PoseJobFence; // the pose job scheduled for this renderer
    AnimatorPoseJob m_PoseJob;       // what it reads and writes
    GeometryJobOutput* m_SkinJobOutput = nullptr; // what the device mapped for the pending job
    MeshUserNode m_MeshNode;
    VisibleNode m_VisibleNode;
};

// Bones per vertex when a renderer leaves it to the quality settings (start-up installs the query).
typedef int (*QualityBlendWeightsQuery)();
void SetQualityBlendWeightsQuery(QualityBlendWeightsQuery query);
// The player settings' GPU skinning switch (start-up installs the query). Null: off.
typedef bool (*GPUSkinningSettingQuery)();
void SetGPUSkinningSettingQuery(GPUSkinningSettingQuery query);
