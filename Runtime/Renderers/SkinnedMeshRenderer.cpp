#include "Runtime/Renderers/SkinnedMeshRenderer.h"

#include "Runtime/Graphics/GraphicsCaps.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationSkinning.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GeometryJobs.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/MeshSkinning.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/Log.h"

namespace
{
QualityBlendWeightsQuery gQualityBlendWeights = nullptr;

// A CPU skin run as one of the device's geometry jobs: into the skinned buffer the device mapped for
// it, or, when the device could not map it, into the renderer's CPU vertex array (uploaded when the
// job is ended).
void SkinnedMeshGeometryJob(GeometryJobOutput* output, void* userData)
{
    SkinMeshInfo* info = static_cast<SkinMeshInfo*>(userData);
    info->outputOverride = output != nullptr ? output->vertices : nullptr;
    SkinMeshJob(info);
}

void HandleSkinnedMeshDeleted(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer&>(receiver).OnMeshDeleted();
}

void HandleSkinnedMeshModified(Zorvo::Component&, int, MessageData&)
{
}

Matrix4x4f TRMatrix(const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}
} // namespace

void SetQualityBlendWeightsQuery(QualityBlendWeightsQuery query)
{
    gQualityBlendWeights = query;
}

namespace
{
GPUSkinningSettingQuery gGPUSkinningSetting = nullptr;

// The transform-feedback skinner reads and writes stream 0 as position, then normal, then tangent,
// packed as floats; any other stream-0 layout is skinned on the CPU.
bool SkinStreamFitsGPU(const VertexData& vd, uint32_t& channels)
{
    const StreamInfo& stream = vd.GetStream(0);
    const ChannelInfo& position = vd.GetChannel(kShaderChannelVertex);
    const ChannelInfo& normal = vd.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vd.GetChannel(kShaderChannelTangent);
    if (position.dimension != 3 || position.stream != 0 || position.offset != 0 || position.format != kChannelFormatFloat32)
        return false;
    uint32_t stride = 12;
    channels = 1u << kShaderChannelVertex;
    if (normal.dimension != 0 && normal.stream == 0)
    {
        if (normal.dimension != 3 || normal.offset != stride || normal.format != kChannelFormatFloat32)
            return false;
        stride += 12;
        channels |= 1u << kShaderChannelNormal;
    }
    if (tangent.dimension != 0 && tangent.stream == 0)
    {
        if (tangent.dimension != 4 || tangent.offset != stride || tangent.format != kChannelFormatFloat32)
            return false;
        stride += 16;
        channels |= 1u << kShaderChannelTangent;
    }
    return stream.stride == stride;
}
} // namespace

void SetGPUSkinningSettingQuery(GPUSkinningSettingQuery query)
{
    gGPUSkinningSetting = query;
}

IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer)

SkinnedMeshRenderer::SkinnedMeshRenderer(int memLabel)
    : Renderer(memLabel, kRendererSkinnedMesh)
    , m_Bones(MemLabelIdentifier(memLabel))
    , m_BlendShapeWeights(MemLabelIdentifier(memLabel))
{
    m_VisibleNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    EndPendingSkinJob();
    ClearBoneMapping();
    if (m_SkinJobOutput != nullptr)
        ZORVO_DELETE(m_SkinJobOutput, kMemRenderer);
    UnlinkVisible();
    Mesh::RemoveObjectUser(m_MeshNode);
}

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID_SkinnedMeshRenderer, kOnDidModifyMeshDelete, &HandleSkinnedMeshDeleted, kMessageParamNone);
    RegisterMessageHandler(ClassID_SkinnedMeshRenderer, kOnDidModifyMesh, &HandleSkinnedMeshModified, kMessageParamNone);
    RegisterRenamedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterRenamedField("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
}

SkinnedMeshRenderer::VisibleNode& SkinnedMeshRenderer::VisibleHead()
{
    static VisibleNode head = [] {
        VisibleNode h;
        h.previous = h.next = nullptr;
        return h;
    }();
    if (head.next == nullptr)
        head.previous = head.next = &head;
    return head;
}

void SkinnedMeshRenderer::UnlinkVisible()
{
    if (m_VisibleNode.next == nullptr)
        return;
    m_VisibleNode.previous->next = m_VisibleNode.next;
    m_VisibleNode.next->previous = m_VisibleNode.previous;
    m_VisibleNode.previous = m_VisibleNode.next = nullptr;
}

void SkinnedMeshRenderer::UpdateVisibleList(bool active)
{
    const bool belongs = m_SkinnedInView && m_Enabled && active;
    if (belongs == (m_VisibleNode.next != nullptr))
        return;
    if (!belongs)
    {
        UnlinkVisible();
        return;
    }
    VisibleNode& head = VisibleHead();
    m_VisibleNode.next = &head;
    m_VisibleNode.previous = head.previous;
    head.previous->next = &m_VisibleNode;
    head.previous = &m_VisibleNode;
}

void SkinnedMeshRenderer::CleanupBeforeDestroy()
{
    EndPendingSkinJob();
    Mesh::RemoveObjectUser(m_MeshNode);
    UnlinkVisible();
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        if (m_PoseBuffer != nullptr)
            device->DeleteGPUSkinPoseBuffer(m_PoseBuffer);
        if (m_SkinnedBuffer != nullptr)
            device->DeleteVertexBuffer(m_SkinnedBuffer);
    }
    m_PoseBuffer = nullptr;
    m_SkinnedBuffer = nullptr;
    Super::CleanupBeforeDestroy();
}

void SkinnedMeshRenderer::PostLoad(int mode)
{
    if (m_PoseBuffer == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_PoseBuffer = device->CreateGPUSkinPoseBuffer();
    Super::PostLoad(mode);
    UpdateCachedMesh();
    UpdateVisibleList(GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy());
    m_TransformDirty = true;
    BoundsChanged();
}

void SkinnedMeshRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
}

void SkinnedMeshRenderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    UpdateVisibleList(false);
    ClearBoneMapping();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        BoundsChanged();
        m_TransformDirty = true;
        m_DirtyAABB = true;
        Mesh::RemoveObjectUser(m_MeshNode);
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode, this);
        if (m_Cloth != nullptr)
            SkinForCloth();
    }
    m_BlendShapeCount = m_CachedMesh != nullptr ? uint32_t(m_CachedMesh->GetBlendShapeData().channels.size()) : 0;
    ClearBoneMapping();
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_BlendShapeCount = 0;
}

void SkinnedMeshRenderer::SetBones(const std::vector<int>& boneInstanceIDs)
{
    m_Bones.clear();
    for (int id : boneInstanceIDs)
        m_Bones.push_back(PPtr<Transform>(id));
    if (!m_Bones.empty())
        ClearBoneMapping();
    m_DirtyAABB = true;
    m_TransformDirty = true;
    BoundsChanged();
}

void SkinnedMeshRenderer::SetRootBone(Transform* root)
{
    m_RootBone = PPtr<Transform>(root);
    m_TransformDirty = true;
    BoundsChanged();
}

Transform* SkinnedMeshRenderer::GetRootBone() const
{
    return m_RootBone;
}

Transform* SkinnedMeshRenderer::GetRootBoneTransform() const
{
    if (Transform* root = m_RootBone)
        return root;
    return GetTransformForRendering();
}

void SkinnedMeshRenderer::SetLocalBounds(const AABB& bounds)
{
    m_AABB = bounds;
    m_DirtyAABB = false;
    BoundsChanged();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    const int count = int(std::min<size_t>(m_BlendShapeWeights.size(), m_BlendShapeCount));
    return index >= 0 && index < count ? m_BlendShapeWeights[size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float value)
{
    if (index < 0 || uint32_t(index) >= m_BlendShapeCount)
    {
        LogMessage(Format("Array index (%d) is out of bounds (size=%d)", index, int(m_BlendShapeWeights.size())).c_str(), 0,
                   "", 0, kModeError, GetInstanceID());
        return;
    }
    if (size_t(index) >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized(m_BlendShapeCount, 0.0f);
    m_BlendShapeWeights[size_t(index)] = value;
}

int SkinnedMeshRenderer::GetActiveBlendShapeCount() const
{
    const int count = int(std::min<size_t>(m_BlendShapeWeights.size(), m_BlendShapeCount));
    for (int i = count - 1; i >= 0; --i)
        if (m_BlendShapeWeights[size_t(i)] > 0.0001f)
            return i + 1;
    return 0;
}

int SkinnedMeshRenderer::BonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    return gQualityBlendWeights != nullptr ? gQualityBlendWeights() : 4;
}

void SkinnedMeshRenderer::AnimatorEventReceived(void* userData, int eventKind)
{
    if (eventKind == kAnimatorEventSkeletonChanged)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearBoneMapping();
}

void SkinnedMeshRenderer::ClearBoneMapping() const
{
    CompleteJob(m_PoseJobFence);
    if (m_AnimatorID != 0)
    {
        IAnimationSkinningModule* module = GetAnimationSkinningModule();
        Object* animator = FindObjectInRegistry(m_AnimatorID);
        if (module != nullptr && animator != nullptr)
            module->RemoveAnimatorEvent(*animator, &AnimatorEventReceived, const_cast<SkinnedMeshRenderer*>(this));
    }
    m_BoneMapping.clear();
    m_RootSkeletonIndex = 0;
    m_AnimatorID = 0;
}

void SkinnedMeshRenderer::BuildBoneMapping() const
{
    ClearBoneMapping();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    std::vector<uint32_t>& hashes = mesh->GetBoneNameHashes();
    if (hashes.size() != mesh->GetBindposes().size())
    {
        LogMessage("Bones do not match bindpose.", 0, "", 0, kModeError, mesh->GetInstanceID());
        return;
    }
    // The nearest Animator on this game object or above it.
    Transform* own = GetGameObjectPtr() != nullptr ? static_cast<Transform*>(GetGameObject().GetTransform()) : nullptr;
    Object* animator = nullptr;
    Transform* animatorTransform = nullptr;
    for (Transform* t = own; t != nullptr && animator == nullptr; t = t->GetParent())
    {
        Zorvo::GameObject* go = t->GetGameObjectPtr();
        animator = go != nullptr ? go->GetComponentDerivedFrom(ClassID_Animator) : nullptr;
        animatorTransform = t;
    }
    IAnimationSkinningModule* module = GetAnimationSkinningModule();
    if (animator == nullptr || module == nullptr)
        return;
    uint16_t rootIndex = 0;
    if (animatorTransform != own)
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        if (rootHash == 0)
        {
            // The path of this renderer's transform below the animator's, names joined by "/".
            std::string path;
            for (Transform* t = own; t != nullptr && t != animatorTransform; t = t->GetParent())
                path = path.empty() ? std::string(t->GetName()) : std::string(t->GetName()) + "/" + path;
            rootHash = Crc32Finish(Crc32Update(Crc32Begin(), path.data(), path.size()));
        }
        if (rootHash == 0 || !module->MapBonesToSkeleton(*animator, &rootHash, 1, &rootIndex))
            return;
    }
    m_BoneMapping.resize(hashes.size());
    if (!hashes.empty() && !module->MapBonesToSkeleton(*animator, hashes.data(), int(hashes.size()), m_BoneMapping.data()))
    {
        m_BoneMapping.clear();
        return;
    }
    m_RootSkeletonIndex = rootIndex;
    m_AnimatorID = animator->GetInstanceID();
    module->AddAnimatorEvent(*animator, &AnimatorEventReceived, const_cast<SkinnedMeshRenderer*>(this));
}

namespace
{
// The skin-pose function lets go of the mesh data it was given (and clears the field); whatever it
// left is let go here.
void ReleasePoseJobMeshData(AnimatorPoseJob& job)
{
    if (job.meshData != nullptr)
        job.meshData->Release(kMemVertexData);
    job.meshData = nullptr;
}
} // namespace

bool SkinnedMeshRenderer::RunAnimatorPoseJob(Matrix4x4f* poses, int count, bool withMeshData) const
{
    if (m_BoneMapping.empty())
        BuildBoneMapping();
    IAnimationSkinningModule* module = GetAnimationSkinningModule();
    SkinPoseFunction skinPoses = module != nullptr ? module->GetSkinPoseFunction() : nullptr;
    Object* animator = m_AnimatorID != 0 ? FindObjectInRegistry(m_AnimatorID) : nullptr;
    if (m_BoneMapping.empty() || skinPoses == nullptr || animator == nullptr || size_t(count) > m_BoneMapping.size())
        return false;
    AnimatorPoseJob job;
    job.animator = animator;
    job.boneMapping = m_BoneMapping.data();
    job.rootSkeletonIndex = m_RootSkeletonIndex;
    job.poseCount = uint32_t(count);
    job.poses = poses;
    job.meshData = withMeshData && m_CachedMesh != nullptr ? m_CachedMesh->AcquireSharedMeshData() : nullptr;
    skinPoses(&job);
    ReleasePoseJobMeshData(job);
    return true;
}

bool SkinnedMeshRenderer::ScheduleAnimatorPoseJob(Matrix4x4f* poses, int count, SkinMeshInfo& info)
{
    if (m_BoneMapping.empty())
        BuildBoneMapping();
    IAnimationSkinningModule* module = GetAnimationSkinningModule();
    IAnimation* animation = GetIAnimation();
    SkinPoseFunction skinPoses = module != nullptr ? module->GetSkinPoseFunction() : nullptr;
    Object* animator = m_AnimatorID != 0 ? FindObjectInRegistry(m_AnimatorID) : nullptr;
    if (m_BoneMapping.empty() || skinPoses == nullptr || animator == nullptr || size_t(count) > m_BoneMapping.size())
        return false;
    if (animation == nullptr || !JobQueueExists())
        return RunAnimatorPoseJob(poses, count, true);
    // The record is this renderer's: the previous job must be done with it.
    CompleteJob(m_PoseJobFence);
    m_PoseJob = AnimatorPoseJob();
    m_PoseJob.animator = animator;
    m_PoseJob.boneMapping = m_BoneMapping.data();
    m_PoseJob.rootSkeletonIndex = m_RootSkeletonIndex;
    m_PoseJob.poseCount = uint32_t(count);
    m_PoseJob.poses = poses;
    m_PoseJob.meshData = m_CachedMesh != nullptr ? m_CachedMesh->AcquireSharedMeshData() : nullptr;
    JobFence& animatorFence = animation->GetAnimatorJobFence(*animator);
    ScheduleJob(m_PoseJobFence, &AnimatorPoseJobFunc, this, animatorFence);
    // Whoever waits for the animator now waits for the poses too.
    animatorFence = m_PoseJobFence;
    info.fence = &m_PoseJobFence;
    info.fenceWait = &WaitForPoseJob;
    return true;
}

void SkinnedMeshRenderer::AnimatorPoseJobFunc(void* renderer)
{
    SkinnedMeshRenderer& self = *static_cast<SkinnedMeshRenderer*>(renderer);
    if (IAnimationSkinningModule* module = GetAnimationSkinningModule())
        if (SkinPoseFunction skinPoses = module->GetSkinPoseFunction())
            skinPoses(&self.m_PoseJob);
    ReleasePoseJobMeshData(self.m_PoseJob);
}

void SkinnedMeshRenderer::WaitForPoseJob(void* fence) { CompleteJob(*static_cast<JobFence*>(fence)); }

bool SkinnedMeshRenderer::GetBoneMatrices(Matrix4x4f* out, int count) const
{
    if (m_Bones.empty() && m_CachedMesh != nullptr && !m_CachedMesh->GetBindposes().empty())
        return RunAnimatorPoseJob(out, count, false);
    if (m_Bones.empty() || count == 0 || size_t(count) > m_Bones.size())
        return false;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        if (Transform* bone = m_Bones[size_t(i)])
        {
            bone->GetWorldMatrix(out[i]);
            any = true;
        }
        else
        {
            out[i] = Matrix4x4f(Matrix4x4f::kIdentity);
        }
    }
    return any;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin()
{
    m_SkinNeeded = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0)
        return nullptr;
    const int active = GetActiveBlendShapeCount();
    const int boneCount = int(mesh->GetBindposes().size());
    if (boneCount >= 1 && !mesh->ValidateBoneIndices(boneCount))
    {
        LogMessage("Bone influences do not match bones.", 0, "", 0, kModeError, GetInstanceID());
        return nullptr;
    }
    if (boneCount > 0 && m_Bones.empty() && m_BoneMapping.empty())
        BuildBoneMapping();
    const bool skinning = boneCount > 0 && !mesh->GetBoneWeights().empty() && (!m_Bones.empty() || !m_BoneMapping.empty());
    const bool blend = skinning ? active > 0 : m_BlendShapeCount != 0;
    const int blendCount = blend ? active : 0;
    // Unskinned under a cloth, the first matrix slot carries the root's world scale.
    SkinMeshInfo* info = CreateSkinMeshInfo(skinning ? boneCount : (m_Cloth != nullptr ? 1 : 0), blendCount);
    if (info == nullptr)
        return nullptr;
    info->boneCount = skinning ? boneCount : 0;
    info->blendShapeCount = blendCount;
    info->vertexCount = int32_t(mesh->GetVertexCount());
    info->gpuSkinning = 0;
    info->fenceWait = nullptr;
    info->fence = nullptr;
    info->freeWhenDone = 0;
    info->sharedMeshData = nullptr;
    info->outputOverride = nullptr;
    if (skinning)
    {
        info->bonesPerVertex = BonesPerVertex();
        info->influences = mesh->GetSkin(info->bonesPerVertex);
        Transform* root = GetRootBoneTransform();
        const Matrix4x4f rootMatrix = root != nullptr ? root->GetWorldToLocalMatrixNoScale() : Matrix4x4f(Matrix4x4f::kIdentity);
        if (m_Bones.empty())
        {
            // Poses from the animator's skeleton come bind-pose relative from the animation module,
            // computed by a job after the animator's.
            if (info->influences == nullptr || !ScheduleAnimatorPoseJob(info->boneMatrices, boneCount, *info))
            {
                DestroySkinMeshInfo(info);
                return nullptr;
            }
        }
        else if (info->influences == nullptr || !GetBoneMatrices(info->boneMatrices, boneCount))
        {
            DestroySkinMeshInfo(info);
            return nullptr;
        }
        for (int i = 0; i < boneCount && !m_Bones.empty(); ++i)
        {
            Matrix4x4f pose = rootMatrix;
            pose *= info->boneMatrices[i];
            pose *= mesh->GetBindposes()[size_t(i)];
            info->boneMatrices[i] = pose;
        }
    }
    else
    {
        info->bonesPerVertex = 0;
        info->influences = nullptr;
        Transform* root = m_Cloth != nullptr ? GetRootBoneTransform() : nullptr;
        if (root != nullptr)
        {
            // The world rotation and scale with the world rotation taken out again: scale only.
            Matrix3x3f rotation;
            QuaternionToMatrix(Inverse(root->GetRotation()), rotation);
            const Matrix3x3f rotationAndScale = root->GetWorldRotationAndScale();
            Matrix4x4f scale(Matrix4x4f::kIdentity);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                {
                    float sum = 0.0f;
                    for (int k = 0; k < 3; ++k)
                        sum += rotation.Get(r, k) * rotationAndScale.Get(k, c);
                    scale.m_Data[r + c * 4] = sum;
                }
            info->boneMatrices[0] = scale;
        }
        else
            info->boneMatrices = nullptr;
        info->boneCount = 0;
    }
    if (blendCount > 0)
    {
        for (int i = 0; i < blendCount; ++i)
            info->blendShapeWeights[i] = m_BlendShapeWeights[size_t(i)];
        info->blendShapeData = &mesh->GetBlendShapeData();
    }
    else
    {
        info->blendShapeData = nullptr;
    }
    const VertexData& vd = mesh->GetVertexData();
    const StreamInfo& stream0 = vd.GetStream(0);
    info->sourceVertices = vd.GetDataPtr() + stream0.offset;
    info->sourceStride = stream0.stride;
    info->outputStride = stream0.stride;
    const ChannelInfo& normal = vd.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vd.GetChannel(kShaderChannelTangent);
    info->hasNormals = normal.dimension != 0 && normal.stream == 0;
    info->normalOffset = normal.offset;
    info->hasTangents = tangent.dimension != 0 && tangent.stream == 0;
    info->tangentOffset = tangent.offset;
    m_CPUVertices.assign(size_t(stream0.stride) * mesh->GetVertexCount(), 0);
    info->outputVertices = m_CPUVertices.data();
    return info;
}

bool SkinnedMeshRenderer::CanUseGPUSkinning() const
{
    return m_Cloth == nullptr && m_PoseBuffer != nullptr && gGPUSkinningSetting != nullptr && gGPUSkinningSetting() &&
           gGraphicsCaps.hasTransformFeedback;
}

bool SkinnedMeshRenderer::IssueGPUSkinning(const SkinMeshInfo& info)
{
    GfxDevice* device = GetGfxDevicePtr();
    Mesh* mesh = m_CachedMesh;
    uint32_t channels = 0;
    if (device == nullptr || mesh == nullptr || !SkinStreamFitsGPU(mesh->GetVertexData(), channels))
        return false;
    VertexBuffer* skin = mesh->GetSkinBuffer(info.bonesPerVertex);
    MeshBuffers buffers;
    if (skin == nullptr || !mesh->GetDrawBuffers(buffers, channels) || buffers.streamCount == 0)
        return false;
    const int size = int(mesh->GetVertexData().GetStream(0).stride * mesh->GetVertexCount());
    if (m_SkinnedBuffer == nullptr)
        m_SkinnedBuffer = device->CreateVertexBuffer();
    if (m_SkinnedBuffer == nullptr)
        return false;
    if (m_SkinnedBufferUsage != 3 || m_SkinnedBufferSize != size)
    {
        device->UpdateVertexBuffer(m_SkinnedBuffer, 3, kMemGeometry, size, nullptr, 0);
        m_SkinnedBufferUsage = 3;
        m_SkinnedBufferSize = size;
    }
    // Poses from an animator are computed by a job: wait for it before they are uploaded.
    if (info.fence != nullptr && info.fenceWait != nullptr)
        info.fenceWait(info.fence);
    device->UpdateSkinPoseBuffer(m_PoseBuffer, info.boneMatrices, info.boneCount);
    device->SkinOnGPU(buffers.streams[0], skin, m_PoseBuffer, m_SkinnedBuffer, info.vertexCount, info.bonesPerVertex,
                      channels, true);
    return true;
}

void SkinnedMeshRenderer::EndPendingSkinJob()
{
    if (m_DeviceJobHandle == 0)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    const uint32_t handle = m_DeviceJobHandle;
    m_DeviceJobHandle = 0;
    if (device == nullptr)
        return;
    device->WaitOnGeometryJob(handle);
    // The device could not map the buffer: the job skinned into the CPU array instead.
    if (m_SkinJobOutput->vertices == nullptr && m_SkinnedBuffer != nullptr && !m_CPUVertices.empty())
        device->UpdateVertexBuffer(m_SkinnedBuffer, m_SkinnedBufferUsage, kMemGeometry, int(m_CPUVertices.size()),
                                   m_CPUVertices.data(), 0);
}

bool SkinnedMeshRenderer::PrepareAndIssueSkin(GfxDevice* device, GeometryJobData& job, bool& scheduled)
{
    scheduled = false;
    // A pending skin still writes into this renderer's buffers: it ends before anything is prepared.
    EndPendingSkinJob();
    if (m_PoseBuffer == nullptr && device != nullptr)
        m_PoseBuffer = device->CreateGPUSkinPoseBuffer();
    SkinMeshInfo* info = PrepareSkin();
    if (info == nullptr)
        return false;
    m_LastSkinOnGPU = info->boneCount > 0 && info->blendShapeCount == 0 && CanUseGPUSkinning() && IssueGPUSkinning(*info);
    if (m_LastSkinOnGPU || device == nullptr)
    {
        if (!m_LastSkinOnGPU)
            DeformSkinnedMesh(*info);
        DestroySkinMeshInfo(info);
        return true;
    }
    const int size = int(m_CPUVertices.size());
    if (m_SkinnedBuffer == nullptr)
        m_SkinnedBuffer = device->CreateVertexBuffer();
    if (m_SkinnedBuffer == nullptr)
    {
        DestroySkinMeshInfo(info);
        return false;
    }
    if (m_SkinnedBufferUsage != 1 || m_SkinnedBufferSize != size)
    {
        device->UpdateVertexBuffer(m_SkinnedBuffer, 1, kMemGeometry, size, nullptr, 0);
        m_SkinnedBufferUsage = 1;
        m_SkinnedBufferSize = size;
    }
    // The job reads the mesh's shared data, held until the info is freed at the job's end.
    info->sharedMeshData = m_CachedMesh->AcquireSharedMeshData();
    info->freeWhenDone = 1;
    m_DeviceJobHandle = device->AllocateGeometryJobHandle();
    job = GeometryJobData();
    job.handle = m_DeviceJobHandle;
    if (m_SkinJobOutput == nullptr)
        m_SkinJobOutput = ZORVO_NEW(GeometryJobOutput, kMemRenderer)();
    job.output = m_SkinJobOutput;
    job.userData = info;
    job.vertexStride = uint32_t(info->outputStride);
    job.vertexCount = uint32_t(info->vertexCount);
    job.vertexBuffer = m_SkinnedBuffer;
    job.vertexOffset = 0;
    job.vertexSize = size;
    scheduled = true;
    return true;
}

bool SkinnedMeshRenderer::SkinNow()
{
    GfxDevice* device = GetGfxDevicePtr();
    GeometryJobData job;
    bool scheduled = false;
    if (!PrepareAndIssueSkin(device, job, scheduled))
        return false;
    if (scheduled)
        device->ScheduleGeometryJobs(&SkinnedMeshGeometryJob, &job, 1);
    return true;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(bool renderPass, std::vector<SkinnedMeshRenderer*>* processed)
{
    GfxDevice* device = GetGfxDevicePtr();
    std::vector<GeometryJobData> jobs;
    VisibleNode& head = VisibleHead();
    for (VisibleNode* node = head.next; node != &head;)
    {
        VisibleNode* next = node->next;
        SkinnedMeshRenderer& renderer = *node->owner;
        node = next;
        if ((renderer.m_Cloth == nullptr) != renderPass)
            continue;
        if (processed != nullptr)
            processed->push_back(&renderer);
        if (renderPass)
        {
            // One device call schedules every CPU skin of the frame.
            GeometryJobData job;
            bool scheduled = false;
            if (renderer.PrepareAndIssueSkin(device, job, scheduled) && scheduled)
                jobs.push_back(job);
            continue;
        }
        renderer.EndPendingSkinJob();
        if (SkinMeshInfo* info = renderer.PrepareSkin())
        {
            DeformSkinnedMesh(*info);
            renderer.SendVerticesToCloth(*info, 0);
            DestroySkinMeshInfo(info);
        }
    }
    if (!jobs.empty())
        device->ScheduleGeometryJobs(&SkinnedMeshGeometryJob, jobs.data(), int(jobs.size()));
}

void SkinnedMeshRenderer::SendVerticesToCloth(const SkinMeshInfo& info, int flag)
{
    if (m_Cloth == nullptr || info.outputVertices == nullptr)
        return;
    const uint8_t* out = static_cast<const uint8_t*>(info.outputVertices);
    m_Cloth->UpdateCloth(out, info.hasNormals ? out + info.normalOffset : nullptr,
                         info.hasTangents ? out + info.tangentOffset : nullptr, int(info.outputStride), flag);
}

void SkinnedMeshRenderer::SkinForCloth()
{
    if (m_Cloth == nullptr)
        return;
    EndPendingSkinJob();
    SkinMeshInfo* info = PrepareSkin();
    if (info == nullptr)
        return;
    DeformSkinnedMesh(*info);
    SendVerticesToCloth(*info, 1);
    DestroySkinMeshInfo(info);
}

void SkinnedMeshRenderer::UploadClothResults(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    GfxDevice* device = GetGfxDevicePtr();
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (renderer == nullptr || renderer->m_CPUVertices.empty())
            continue;
        renderer->EndPendingSkinJob();
        const int size = int(renderer->m_CPUVertices.size());
        if (device != nullptr)
        {
            if (renderer->m_SkinnedBuffer == nullptr)
                renderer->m_SkinnedBuffer = device->CreateVertexBuffer();
            if (renderer->m_SkinnedBuffer != nullptr)
            {
                if (renderer->m_SkinnedBufferUsage != 1 || renderer->m_SkinnedBufferSize != size)
                {
                    device->UpdateVertexBuffer(renderer->m_SkinnedBuffer, 1, kMemGeometry, size, nullptr, 0);
                    renderer->m_SkinnedBufferUsage = 1;
                    renderer->m_SkinnedBufferSize = size;
                }
                if (void* mapped = device->BeginVertexBufferWrite(renderer->m_SkinnedBuffer, 0, size))
                {
                    std::memcpy(mapped, renderer->m_CPUVertices.data(), size_t(size));
                    device->EndVertexBufferWrite(renderer->m_SkinnedBuffer, size);
                }
                else
                    device->UpdateVertexBuffer(renderer->m_SkinnedBuffer, 1, kMemGeometry, size,
                                               renderer->m_CPUVertices.data(), 0);
            }
        }
        if (renderer->m_Cloth != nullptr)
        {
            Transform* root = renderer->GetRootBoneTransform();
            const AABB world = renderer->m_Cloth->GetWorldBounds();
            if (root != nullptr)
                TransformAABBByMatrix(world, root->GetWorldToLocalMatrix(), renderer->m_AABB);
            else
                renderer->m_AABB = world;
            renderer->m_DirtyAABB = false;
        }
        renderer->BoundsChanged();
    }
}

void SkinnedMeshRenderer::Render(int subsetIndex, const Quillon::ChannelAssigns& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if ((m_SkinNeeded || m_SkinnedBuffer == nullptr) && !SkinNow())
        return;
    EndPendingSkinJob();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_SkinnedBuffer == nullptr)
        return;
    if (m_PropertyBlock != nullptr)
        device->SetShaderPropertyBlock(*m_PropertyBlock);
    MeshBuffers buffers;
    if (!mesh->GetDrawBuffers(buffers, channels.GetSourceMap()) || buffers.indexBuffer == nullptr || buffers.streamCount == 0)
        return;
    buffers.streams[0].buffer = m_SkinnedBuffer;
    DrawUtil::DrawSubMeshBuffers(buffers, *mesh, channels, subsetIndex, GetInstanceID());
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
    if (m_Enabled && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        ScheduleUpdate(true);
        m_TransformDirty = true;
        BoundsChanged();
    }
    UpdateVisibleList(active);
    Renderer::UpdateRenderer();
}

void SkinnedMeshRenderer::RendererBecameVisible()
{
    Renderer::RendererBecameVisible();
    m_SkinnedInView = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        m_TransformDirty = true;
    UpdateVisibleList(GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy());
    m_SkinNeeded = true;
}

void SkinnedMeshRenderer::RendererBecameInvisible()
{
    Renderer::RendererBecameInvisible();
    m_SkinnedInView = false;
    UpdateVisibleList(GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy());
}

bool SkinnedMeshRenderer::CalculateBoneBounds(const Matrix4x4f* matrices, int count, Vector3f& minimum,
                                              Vector3f& maximum) const
{
    if (m_CachedMesh == nullptr || !m_CachedMesh->ValidateBoneIndices(count))
        return false;
    const std::vector<MinMaxAABB>& boxes = m_CachedMesh->GetCachedBonesBounds();
    if (int(boxes.size()) < count)
        return false;
    const float inf = std::numeric_limits<float>::infinity();
    minimum = Vector3f(inf, inf, inf);
    maximum = Vector3f(-inf, -inf, -inf);
    for (int i = 0; i < count; ++i)
    {
        if (!boxes[size_t(i)].IsValid())
            continue;
        const AABB local((boxes[size_t(i)].m_Min + boxes[size_t(i)].m_Max) * 0.5f,
                         (boxes[size_t(i)].m_Max - boxes[size_t(i)].m_Min) * 0.5f);
        AABB box;
        TransformAABBByMatrix(local, matrices[i], box);
        const Vector3f lo = box.m_Center - box.m_Extent;
        const Vector3f hi = box.m_Center + box.m_Extent;
        minimum = Vector3f(std::min(minimum.x, lo.x), std::min(minimum.y, lo.y), std::min(minimum.z, lo.z));
        maximum = Vector3f(std::max(maximum.x, hi.x), std::max(maximum.y, hi.y), std::max(maximum.z, hi.z));
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateLocalBoneBounds(AABB& out) const
{
    if (m_CachedMesh == nullptr)
        return false;
    const int n = int(m_CachedMesh->GetBindposes().size());
    std::vector<Matrix4x4f> matrices(static_cast<size_t>(n));
    if (n == 0 || !GetBoneMatrices(matrices.data(), n))
        return false;
    Transform* root = GetRootBoneTransform();
    const Matrix4x4f worldToLocal = root != nullptr ? root->GetWorldToLocalMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
    for (Matrix4x4f& m : matrices)
    {
        Matrix4x4f combined = worldToLocal;
        combined *= m;
        m = combined;
    }
    Vector3f lo, hi;
    if (!CalculateBoneBounds(matrices.data(), n, lo, hi))
        return false;
    out = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    return true;
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* root = GetRootBoneTransform();
    Vector3f position(0, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    Matrix4x4f rootWorld(Matrix4x4f::kIdentity);
    int flags = 0;
    if (root != nullptr)
    {
        root->GetPositionAndRotation(position, rotation);
        flags = root->GetWorldMatrix(rootWorld);
    }
    const bool skinned = m_CachedMesh == nullptr || !m_CachedMesh->GetBoneWeights().empty();
    if (skinned || flags == 0 || m_Cloth != nullptr)
    {
        m_TransformInfo.worldMatrix = TRMatrix(position, rotation);
        m_TransformInfo.transformType = uint32_t(flags & 4);
    }
    else
    {
        m_TransformInfo.worldMatrix = rootWorld;
        m_TransformInfo.transformType = uint32_t(flags);
    }
    if (BonesPerVertex() != 1)
        m_TransformInfo.transformType |= 2;

    if (m_UpdateWhenOffscreen && skinned && m_CachedMesh != nullptr)
    {
        const int n = int(m_CachedMesh->GetBindposes().size());
        std::vector<Matrix4x4f> matrices(static_cast<size_t>(n));
        Vector3f lo, hi;
        if (n > 0 && GetBoneMatrices(matrices.data(), n) && CalculateBoneBounds(matrices.data(), n, lo, hi))
        {
            m_TransformInfo.worldAABB = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
            InverseTransformAABB(m_TransformInfo.worldAABB, position, rotation, m_TransformInfo.localAABB);
            return;
        }
    }
    if (m_DirtyAABB)
    {
        if (m_CachedMesh != nullptr && !skinned)
        {
            m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = false;
        }
        else if (CalculateLocalBoneBounds(m_AABB))
            m_DirtyAABB = false;
        else
            m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    if (flags != 0)
    {
        TransformAABBByMatrix(m_AABB, rootWorld, m_TransformInfo.worldAABB);
        Matrix4x4f toLocal;
        toLocal.SetTRInverse(position, rotation);
        toLocal *= rootWorld;
        TransformAABBByMatrix(m_AABB, toLocal, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = m_AABB;
        TransformAABB(m_AABB, position, rotation, m_TransformInfo.worldAABB);
    }
}

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 0x800);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)
