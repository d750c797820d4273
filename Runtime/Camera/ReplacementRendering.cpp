#include "Runtime/Camera/ReplacementRendering.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParseTree.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
struct ReplacementDrawRecord
{
    uint32_t key;
    int32_t subShader;
    Material* material;
    const VisibleObject* object;
    Shader* shader;
    int32_t materialIndex;
    uint32_t sortingLayerKey;
    uint16_t rendererSortValue;
};

uint32_t PackKey(int subShader, int staticBatch, float depth, const Material* material)
{
    uint32_t depthBits;
    std::memcpy(&depthBits, &depth, 4);
    const uint32_t materialID = material != nullptr ? uint32_t(material->GetInstanceID()) : 0;
    return ((uint32_t(subShader) & 0x1F) << 27) | ((uint32_t(staticBatch) & 0xFF) << 19) | ((depthBits >> 22) << 9) |
           (((materialID >> 1) & 0x1F) << 4);
}

Matrix4x4f CurrentViewMatrix()
{
    Camera* camera = GetCurrentCamera();
    return camera != nullptr ? camera->GetViewMatrix() : GetGfxDevice().GetViewMatrix();
}

float ViewZ(const Matrix4x4f& view, const Vector3f& c)
{
    return view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
}

int TagIDOf(const std::string& name)
{
    return name.empty() ? -1 : Quillon::GetShaderTagID(name.c_str());
}

void AddReplacementRecord(dynamic_array<ReplacementDrawRecord>& records, const VisibleObject& object, int materialIndex,
                          Material* material, int staticBatch, float depth, Shader* replacement, int tag)
{
    if (material == nullptr)
        material = Material::GetDefault();
    if (material == nullptr)
        return;
    const int subShader = ReplacementSubshaderIndex(material->GetShader(), replacement, tag, tag >= 0 ? material->GetOwnTagValueID(tag) : -1);
    if (subShader < 0)
        return;
    records.push_back(ReplacementDrawRecord{PackKey(subShader, staticBatch, depth, material), subShader, material, &object, replacement,
                                            materialIndex, object.renderer->GetSortingLayerKey(), object.renderer->GetRendererSortValue()});
}

Quillon::Pass* ShadowCasterPass(Shader* shader, int subShader)
{
    const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
    if (form == nullptr || subShader < 0 || subShader >= int(form->subShaders.size()))
        return nullptr;
    const Quillon::SubShader& sub = *form->subShaders[size_t(subShader)];
    const int index = sub.FindShadowCasterPass();
    return index >= 0 ? sub.passes[size_t(index)] : nullptr;
}

void AddDepthRecord(dynamic_array<ReplacementDrawRecord>& records, const VisibleObject& object, int materialIndex, Material* material,
                    int staticBatch, float depth, Shader* replacement, int tag)
{
    if (material == nullptr || material->GetRenderQueue() > kQueueOpaqueLast)
        return;
    Shader* own = material->GetShader();
    const int subShader = ReplacementSubshaderIndex(own, replacement, tag, tag >= 0 ? material->GetOwnTagValueID(tag) : -1);
    if (subShader < 0)
        return;
    Shader* shader = replacement != nullptr ? replacement : own;
    if (ShadowCasterPass(shader, subShader) == nullptr)
        return;
    records.push_back(ReplacementDrawRecord{PackKey(subShader, staticBatch, depth, material), subShader, material, &object, shader,
                                            materialIndex, object.renderer->GetSortingLayerKey(), 0});
}

void DrawReplacementRecords(dynamic_array<ReplacementDrawRecord>& records, const Matrix4x4f& view)
{
    std::sort(records.begin(), records.end(), [](const ReplacementDrawRecord& a, const ReplacementDrawRecord& b) {
        if (a.sortingLayerKey != b.sortingLayerKey)
            return a.sortingLayerKey < b.sortingLayerKey;
        if (a.key != b.key)
            return a.key < b.key;
        return a.rendererSortValue > b.rendererSortValue;
    });
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view);
    for (const ReplacementDrawRecord& r : records)
    {
        SetBatchLODFade(device, r.object->lodFade);
        SetOddNegativeScale((r.object->transformType & kOddNegativeScaleTransform) != 0);
        const Quillon::RuntimeShader* form = r.shader->GetParsedForm();
        if (form == nullptr || r.subShader >= int(form->subShaders.size()))
            continue;
        for (Quillon::Pass* pass : form->subShaders[size_t(r.subShader)]->passes)
        {
            const Quillon::ChannelAssigns* channels = SetMaterialPass(*r.material, r.shader, pass, r.object->renderer->GetPropertyBlock());
            if (channels == nullptr)
                continue;
            ApplyNodeWorldMatrix(device, r.object->worldMatrix, r.object->transformType);
            r.object->renderer->Render(r.object->renderer->GetSubsetIndex(r.materialIndex), *channels);
        }
    }
    SetOddNegativeScale(false);
    device.SetInvertWinding(false);
}

void DrawDepthRecords(dynamic_array<ReplacementDrawRecord>& records, const Matrix4x4f& view)
{
    std::sort(records.begin(), records.end(), [](const ReplacementDrawRecord& a, const ReplacementDrawRecord& b) { return a.key < b.key; });
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch;
    device.SetViewMatrix(view);
    BatchStateKey current;
    bool haveState = false;
    const Quillon::Pass* pass = nullptr;
    const Quillon::ChannelAssigns* channels = nullptr;
    for (const ReplacementDrawRecord& r : records)
    {
        BatchStateKey state;
        state.material = r.material;
        state.shader = r.shader;
        state.subShader = uint16_t(r.subShader);
        state.propertyBlock = r.object->renderer->GetCustomPropertiesHash();
        state.lightmapIndices = 0;
        state.lodFade = r.object->lodFade;
        if (!haveState || BatchStateKeyChanged(state, current))
        {
            batch.Flush();
            current = state;
            haveState = true;
            SetBatchLODFade(device, r.object->lodFade);
            SetOddNegativeScale((r.object->transformType & kOddNegativeScaleTransform) != 0);
            Quillon::Pass* caster = ShadowCasterPass(r.shader, r.subShader);
            pass = caster;
            channels = caster != nullptr ? SetMaterialPass(*r.material, r.shader, caster, r.object->renderer->GetPropertyBlock()) : nullptr;
        }
        if (channels != nullptr)
            batch.Add(r.object->renderer, *r.object, r.object->renderer->GetSubsetIndex(r.materialIndex), pass, channels, true);
    }
    batch.Flush();
    SetOddNegativeScale(false);
    device.SetInvertWinding(false);
}
} // namespace

namespace
{
// Draws what `add` records (for the current view and the tag's ID) with the replacement shader.
template<class Add>
void DrawWithReplacement(Shader* replacement, const std::string& tagName, size_t objectCount, Add add)
{
    if (replacement == nullptr)
        return;
    const int tag = TagIDOf(tagName);
    const Matrix4x4f view = CurrentViewMatrix();
    dynamic_array<ReplacementDrawRecord> records(kMemTempAlloc);
    records.reserve(objectCount / 4);
    add(records, view, tag);
    DrawReplacementRecords(records, view);
}
} // namespace

void RenderSceneWithReplacement(const CullingOutput& output, Shader* replacement, const std::string& tagName)
{
    DrawWithReplacement(replacement, tagName, output.visibleObjects.size(),
                        [&](dynamic_array<ReplacementDrawRecord>& records, const Matrix4x4f& view, int tag) {
                            for (const VisibleObject& object : output.visibleObjects)
                            {
                                const float depth = ViewZ(view, object.worldAABB.m_Center);
                                for (int i = 0; i < object.renderer->GetMaterialCount(); ++i)
                                    AddReplacementRecord(records, object, i, object.renderer->GetMaterial(i),
                                                         object.renderer->GetStaticBatchIndex(), depth, replacement, tag);
                            }
                        });
}

void RenderListWithReplacement(const RenderQueueList& list, Shader* replacement, const std::string& tagName)
{
    DrawWithReplacement(replacement, tagName, list.size(), [&](dynamic_array<ReplacementDrawRecord>& records, const Matrix4x4f&, int tag) {
        for (const RenderQueueEntry& entry : list)
            AddReplacementRecord(records, *entry.visibleObject, entry.materialIndex, entry.material, entry.staticBatchIndex,
                                 entry.sortDistance, replacement, tag);
    });
}

void RenderSceneDepthOnly(const CullingOutput& output, Shader* replacement, int replacementTag)
{
    const Matrix4x4f view = CurrentViewMatrix();
    dynamic_array<ReplacementDrawRecord> records(kMemTempAlloc);
    records.reserve(output.visibleObjects.size() / 2);
    for (const VisibleObject& object : output.visibleObjects)
    {
        if (object.renderer->GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        const float depth = ViewZ(view, object.worldAABB.m_Center);
        for (int i = 0; i < object.renderer->GetMaterialCount(); ++i)
            AddDepthRecord(records, object, i, object.renderer->GetMaterial(i), object.renderer->GetStaticBatchIndex(), depth, replacement,
                           replacementTag);
    }
    DrawDepthRecords(records, view);
}

void RenderListDepthOnly(const RenderQueueList& list, Shader* replacement, int replacementTag)
{
    const Matrix4x4f view = CurrentViewMatrix();
    dynamic_array<ReplacementDrawRecord> records(kMemTempAlloc);
    records.reserve(list.size() / 2);
    for (const RenderQueueEntry& entry : list)
        AddDepthRecord(records, *entry.visibleObject, entry.materialIndex, entry.material, entry.staticBatchIndex, entry.sortDistance,
                       replacement, replacementTag);
    DrawDepthRecords(records, view);
}
