#include "ScriptingAPI/UI/StencilMaterialCache.h"

#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/StencilProperties.h"

#include <string>
#include <vector>

namespace ZorvoEngine::UI
{
using System::String;

namespace
{
struct StencilEntry
{
    Ref<Material> baseMaterial;
    Ref<Material> variantMaterial;
    int32_t referenceCount = 0;
    int32_t stencilId = 0;
    int32_t stencilOperation = 0;
    int32_t compareFunction = 8;
    int32_t readMask = 0;
    int32_t writeMask = 0;
    bool useAlphaClip = false;
    int32_t colourMask = 15;
};

std::vector<StencilEntry>& Entries()
{
    static std::vector<StencilEntry> entries;
    return entries;
}

Ref<String> Name(const char* text)
{
    return String::New(text);
}
} // namespace

Ref<Material> StencilMaterialCache::Acquire(const Ref<Material>& baseMaterial, int32_t stencilId, int32_t operation,
                                            int32_t compareFunction, int32_t colourMask, int32_t readMask, int32_t writeMask)
{
    if ((stencilId <= 0 && colourMask == 15) || !baseMaterial)
        return baseMaterial;
    using namespace StencilProperties;
    for (const char* property : {kStencilRef, kStencilOp, kStencilComp, kReadMask, kWriteMask, kColourMask})
    {
        if (!baseMaterial->HasProperty(Name(property)))
        {
            const std::string text = "Material " + baseMaterial->get_name()->ToUtf8() +
                                     " doesn't have " + property + " property";
            Debug::LogWarning(String::New(text.c_str()), baseMaterial);
            return baseMaterial;
        }
    }
    for (StencilEntry& entry : Entries())
    {
        if (entry.baseMaterial.Get() == baseMaterial.Get() && entry.stencilId == stencilId &&
            entry.stencilOperation == operation && entry.compareFunction == compareFunction &&
            entry.readMask == readMask && entry.writeMask == writeMask && entry.colourMask == colourMask)
        {
            ++entry.referenceCount;
            return entry.variantMaterial;
        }
    }
    StencilEntry entry;
    entry.referenceCount = 1;
    entry.baseMaterial = baseMaterial;
    entry.variantMaterial = System::New<Material>(baseMaterial);
    ObjectAPI::set_hideFlags(entry.variantMaterial, 61);
    entry.stencilId = stencilId;
    entry.stencilOperation = operation;
    entry.compareFunction = compareFunction;
    entry.readMask = readMask;
    entry.writeMask = writeMask;
    entry.colourMask = colourMask;
    entry.useAlphaClip = operation != 0 && writeMask > 0;
    const std::string name = "Stencil Id:" + std::to_string(stencilId) + ", Op:" + std::to_string(operation) +
                             ", Comp:" + std::to_string(compareFunction) + ", WriteMask:" + std::to_string(writeMask) +
                             ", ReadMask:" + std::to_string(readMask) + ", ColorMask:" + std::to_string(colourMask) +
                             ", AlphaClip:" + (entry.useAlphaClip ? "True" : "False") + " (" +
                             baseMaterial->get_name()->ToUtf8() + ")";
    ObjectAPI::set_name(entry.variantMaterial, String::New(name.c_str()));
    Ref<Material>& variant = entry.variantMaterial;
    variant->SetInt(Name(kStencilRef), stencilId);
    variant->SetInt(Name(kStencilOp), operation);
    variant->SetInt(Name(kStencilComp), compareFunction);
    variant->SetInt(Name(kReadMask), readMask);
    variant->SetInt(Name(kWriteMask), writeMask);
    variant->SetInt(Name(kColourMask), colourMask);
    variant->SetInt(Name(kAlphaClip), entry.useAlphaClip ? 1 : 0);
    Entries().push_back(entry);
    return Entries().back().variantMaterial;
}

void StencilMaterialCache::Release(const Ref<Material>& material)
{
    if (!material)
        return;
    std::vector<StencilEntry>& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].variantMaterial.Get() != material.Get())
            continue;
        if (--entries[i].referenceCount == 0)
        {
            UIObjectDisposal::DestroyImmediate(entries[i].variantMaterial);
            entries.erase(entries.begin() + std::ptrdiff_t(i));
        }
        return;
    }
}

void StencilMaterialCache::ClearAll()
{
    std::vector<StencilEntry> entries;
    entries.swap(Entries());
    for (StencilEntry& entry : entries)
        UIObjectDisposal::DestroyImmediate(entry.variantMaterial);
}

int32_t StencilMaterialCache::EntryCount()
{
    return int32_t(Entries().size());
}

int32_t StencilMaterialCache::ReferenceCountOf(const Ref<Material>& variant)
{
    for (const StencilEntry& entry : Entries())
        if (entry.variantMaterial.Get() == variant.Get())
            return entry.referenceCount;
    return 0;
}

void UIObjectDisposal::Destroy(const Ref<Object>& object)
{
    if (!object)
        return;
    if (Ref<GameObject> go = System::As<GameObject>(object); go.GetObject() != nullptr)
        go->get_transform()->SetParent(nullptr);
    ObjectAPI::Destroy(object);
}

void UIObjectDisposal::DestroyImmediate(const Ref<Object>& object)
{
    // In the player: at the end of the frame.
    if (object)
        ObjectAPI::Destroy(object);
}
} // namespace ZorvoEngine::UI
