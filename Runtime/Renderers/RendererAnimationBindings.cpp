#include "Runtime/Renderers/RendererAnimationBindings.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
// Attribute of a material property curve: bits 0-27 name (hash or index), 28-29 component, 30-31 kind.
constexpr uint32_t kPropertyNameMask = 0x0FFFFFFFu;
constexpr uint32_t kPropertyKindVector = 0x00000000u;
constexpr uint32_t kPropertyKindColor = 0x40000000u;
constexpr uint32_t kPropertyKindFloat = 0x80000000u;
constexpr uint32_t kPropertyKindMask = 0xC0000000u;

const char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
const char kMaterialPropertyPrefix[] = "material.";
const char kBlendShapePrefix[] = "blendShape.";
const char kBlendShapeWeightsPrefix[] = "m_BlendShapeWeights.Array.data[";

RealtimeEmissionUpdate gRealtimeEmissionUpdate = nullptr;
int32_t gEmissionColorName = -1;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

uint32_t TextCrc32(const std::string& text)
{
    return Crc32Finish(Crc32Update(Crc32Begin(), text.data(), text.size()));
}

// Decimal number with an optional sign at the start of text; no digits give 0.
long LeadingNumber(const char* text)
{
    return std::strtol(text, nullptr, 10);
}

Renderer* RendererOf(Object* object)
{
    return dynamic_object_cast<Renderer>(object);
}

class RendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundGenericCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundGenericCurve&, float) const override {}
    void SetPPtrValue(const BoundGenericCurve& curve, int32_t instanceID) const override
    {
        Renderer* renderer = RendererOf(curve.targetObject);
        if (renderer != nullptr && int64_t(curve.attribute) < int64_t(renderer->GetMaterialCount()))
            renderer->SetMaterialIDAt(instanceID, int(curve.attribute));
    }
    int32_t GetPPtrValue(const BoundGenericCurve& curve) const override
    {
        Renderer* renderer = RendererOf(curve.targetObject);
        if (renderer == nullptr || int64_t(curve.attribute) >= int64_t(renderer->GetMaterialCount()))
            return 0;
        Material* material = renderer->GetMaterial(int(curve.attribute));
        return material != nullptr ? material->GetInstanceID() : 0;
    }
    bool GenerateBinding(const std::string& path, bool isObjectReference, GenericBinding& binding) const override
    {
        if (!isObjectReference || path.find(']') == std::string::npos || !StartsWith(path, kMaterialSlotPrefix))
            return false;
        const long index = LeadingNumber(path.c_str() + path.find('[') + 1);
        if (index < 0)
            return false;
        binding.attribute = uint32_t(index);
        return true;
    }
    int BindValue(Object&, const GenericBinding& binding, uint32_t& boundAttribute) const override
    {
        boundAttribute = binding.attribute;
        return ClassID_Material;
    }
    std::string PropertyPathToCurveAttribute(Object&, const std::string&) const override { return std::string(); }
    std::string CurveAttributeToPropertyPath(uint32_t) const override { return std::string(); }
};

class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundGenericCurve& curve) const override
    {
        Renderer* renderer = RendererOf(curve.targetObject);
        if (renderer == nullptr)
            return 0.0f;
        const int32_t name = int32_t(curve.attribute & kPropertyNameMask);
        const int component = int((curve.attribute >> 28) & 3u);
        const uint32_t kind = curve.attribute & kPropertyKindMask;
        if (const MaterialPropertyBlock* block = renderer->GetPropertyBlock())
        {
            if (kind == kPropertyKindColor)
            {
                float color[4];
                if (block->GetColor(name, color))
                    return color[component];
            }
            else if (kind == kPropertyKindFloat)
            {
                if (const float* value = block->GetFloat(name))
                    return *value;
            }
            else if (const float* value = block->GetVector(name))
                return value[component];
        }
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            Material* material = renderer->GetMaterial(i);
            if (material == nullptr || !material->HasProperty(name))
                continue;
            if (kind == kPropertyKindFloat)
                return material->GetFloat(name);
            float color[4];
            material->GetColor(name, color);
            return color[component];
        }
        return 0.0f;
    }
    void SetFloatValue(const BoundGenericCurve& curve, float value) const override
    {
        Renderer* renderer = RendererOf(curve.targetObject);
        if (renderer == nullptr)
            return;
        const int32_t name = int32_t(curve.attribute & kPropertyNameMask);
        const int component = int((curve.attribute >> 28) & 3u);
        const uint32_t kind = curve.attribute & kPropertyKindMask;
        MaterialPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
        if (kind == kPropertyKindColor)
            block.SetColorComponent(name, 4, component, value);
        else if (kind == kPropertyKindFloat)
            block.SetFloat(name, value);
        else
            block.SetComponent(name, 4, component, value);
        block.ComputeHash();
        if (component == 2 && name == gEmissionColorName && renderer->GetLightmapIndex(1) <= 0xFFFD &&
            gRealtimeEmissionUpdate != nullptr)
        {
            if (const float* stored = block.FindValues(gEmissionColorName, 1, 4))
            {
                ColorRGBAf color;
                color.r = stored[0];
                color.g = stored[1];
                color.b = stored[2];
                color.a = stored[3];
                gRealtimeEmissionUpdate(*renderer, color);
            }
        }
    }
    void SetPPtrValue(const BoundGenericCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundGenericCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& path, bool isObjectReference, GenericBinding& binding) const override
    {
        if (isObjectReference || !StartsWith(path, kMaterialPropertyPrefix))
            return false;
        const std::string rest = path.substr(sizeof(kMaterialPropertyPrefix) - 1);
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
        {
            binding.attribute = kPropertyKindFloat | RegisterAndHash(rest);
            return true;
        }
        const std::string suffix = rest.substr(dot + 1);
        if (suffix.size() != 1)
            return false;
        static const char kColorLetters[] = "rgba";
        static const char kVectorLetters[] = "xyzw";
        uint32_t kind;
        uint32_t component;
        if (const char* c = std::strchr(kColorLetters, suffix[0]); c != nullptr && suffix[0] != '\0')
        {
            kind = kPropertyKindColor;
            component = uint32_t(c - kColorLetters);
        }
        else if (const char* v = std::strchr(kVectorLetters, suffix[0]); v != nullptr && suffix[0] != '\0')
        {
            kind = kPropertyKindVector;
            component = uint32_t(v - kVectorLetters);
        }
        else
            return false;
        binding.attribute = kind | (component << 28) | RegisterAndHash(rest.substr(0, dot));
        return true;
    }
    int BindValue(Object&, const GenericBinding& binding, uint32_t& boundAttribute) const override
    {
        const int32_t index = FindPropertyNameByHash(binding.attribute & kPropertyNameMask);
        boundAttribute = (binding.attribute & ~kPropertyNameMask) | (uint32_t(index) & kPropertyNameMask);
        return kAnimationBindingFloatValue;
    }
    std::string PropertyPathToCurveAttribute(Object&, const std::string&) const override { return std::string(); }
    std::string CurveAttributeToPropertyPath(uint32_t) const override { return std::string(); }

private:
    // Registers the name as a property name (so that binding finds it) and gives its 28-bit hash.
    static uint32_t RegisterAndHash(const std::string& name)
    {
        PropertyNameToIndex(name.c_str());
        return ComputePropertyNameHash(name.c_str());
    }
};

class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundGenericCurve& curve) const override
    {
        SkinnedMeshRenderer* renderer = dynamic_object_cast<SkinnedMeshRenderer>(curve.targetObject);
        return renderer != nullptr ? renderer->GetBlendShapeWeight(int(curve.attribute)) : 0.0f;
    }
    void SetFloatValue(const BoundGenericCurve& curve, float value) const override
    {
        if (SkinnedMeshRenderer* renderer = dynamic_object_cast<SkinnedMeshRenderer>(curve.targetObject))
            renderer->SetBlendShapeWeight(int(curve.attribute), value);
    }
    void SetPPtrValue(const BoundGenericCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundGenericCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& path, bool isObjectReference, GenericBinding& binding) const override
    {
        if (isObjectReference || !StartsWith(path, kBlendShapePrefix))
            return false;
        binding.attribute = TextCrc32(path.substr(sizeof(kBlendShapePrefix) - 1));
        return true;
    }
    int BindValue(Object& target, const GenericBinding& binding, uint32_t& boundAttribute) const override
    {
        SkinnedMeshRenderer* renderer = dynamic_object_cast<SkinnedMeshRenderer>(&target);
        Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
        if (mesh == nullptr)
            return kAnimationBindingUnbound;
        const int channel = mesh->GetBlendShapeData().GetChannelIndexByHash(binding.attribute);
        if (channel < 0)
            return kAnimationBindingUnbound;
        boundAttribute = uint32_t(channel);
        return kAnimationBindingFloatValue;
    }
    std::string PropertyPathToCurveAttribute(Object& target, const std::string& propertyPath) const override
    {
        if (!StartsWith(propertyPath, kBlendShapeWeightsPrefix))
            return std::string();
        SkinnedMeshRenderer* renderer = dynamic_object_cast<SkinnedMeshRenderer>(&target);
        Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
        if (mesh == nullptr)
            return std::string();
        const long index = LeadingNumber(propertyPath.c_str() + sizeof(kBlendShapeWeightsPrefix) - 1);
        const auto& channels = mesh->GetBlendShapeData().channels;
        if (index < 0 || size_t(index) >= channels.size())
            return std::string();
        return std::string(kBlendShapePrefix) + channels[size_t(index)].name;
    }
    std::string CurveAttributeToPropertyPath(uint32_t attribute) const override
    {
        return std::string(kBlendShapeWeightsPrefix) + std::to_string(attribute) + "]";
    }
};

// Animation clips swap a sprite renderer's sprite.
class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundGenericCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundGenericCurve&, float) const override {}
    void SetPPtrValue(const BoundGenericCurve& curve, int32_t instanceID) const override
    {
        if (SpriteRenderer* renderer = dynamic_object_cast<SpriteRenderer>(curve.targetObject))
            renderer->SetSprite(instanceID);
    }
    int32_t GetPPtrValue(const BoundGenericCurve& curve) const override
    {
        SpriteRenderer* renderer = dynamic_object_cast<SpriteRenderer>(curve.targetObject);
        return renderer != nullptr ? renderer->GetSpriteID() : 0;
    }
    bool GenerateBinding(const std::string& path, bool isObjectReference, GenericBinding& binding) const override
    {
        if (!isObjectReference || path != "m_Sprite")
            return false;
        binding.attribute = 0;
        return true;
    }
    int BindValue(Object&, const GenericBinding&, uint32_t& boundAttribute) const override
    {
        boundAttribute = 0;
        return ClassID_Sprite;
    }
    std::string PropertyPathToCurveAttribute(Object&, const std::string&) const override { return std::string(); }
    std::string CurveAttributeToPropertyPath(uint32_t) const override { return std::string(); }
};

RendererAnimationBinding gRendererAnimationBinding;
SpriteRendererAnimationBinding gSpriteRendererAnimationBinding;
RendererMaterialAnimationBinding gRendererMaterialAnimationBinding;
BlendshapePropertyBinding gBlendshapePropertyBinding;
} // namespace

void RegisterRendererAnimationBindings()
{
    FastPropertyName::Init(gEmissionColorName, "_EmissionColor");
    RegisterCustomAnimationBinding(ClassID_Renderer, kRendererMaterialReferenceBindingKind, &gRendererAnimationBinding);
    RegisterCustomAnimationBinding(ClassID_Renderer, kRendererMaterialPropertyBindingKind, &gRendererMaterialAnimationBinding);
    RegisterCustomAnimationBinding(ClassID_SkinnedMeshRenderer, kBlendshapeBindingKind, &gBlendshapePropertyBinding);
    RegisterCustomAnimationBinding(ClassID_SpriteRenderer, kSpriteBindingKind, &gSpriteRendererAnimationBinding);
}

void UnregisterRendererAnimationBindings()
{
    RegisterCustomAnimationBinding(ClassID_Renderer, kRendererMaterialReferenceBindingKind, nullptr);
    RegisterCustomAnimationBinding(ClassID_Renderer, kRendererMaterialPropertyBindingKind, nullptr);
    RegisterCustomAnimationBinding(ClassID_SkinnedMeshRenderer, kBlendshapeBindingKind, nullptr);
    RegisterCustomAnimationBinding(ClassID_SpriteRenderer, kSpriteBindingKind, nullptr);
}

void SetRealtimeEmissionUpdate(RealtimeEmissionUpdate update)
{
    gRealtimeEmissionUpdate = update;
}
