#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationSkinning.h"

#include <vector>

#include "Runtime/Memory/StlAllocator.h"

namespace
{
struct AnimationBindingEntry
{
    int classID;
    int kind;
    IAnimationBinding* binding;
};

std::vector<AnimationBindingEntry, stl_allocator<AnimationBindingEntry, kMemAnimation>>& AnimationBindingEntries()
{
    static std::vector<AnimationBindingEntry, stl_allocator<AnimationBindingEntry, kMemAnimation>> entries;
    return entries;
}
} // namespace

void RegisterCustomAnimationBinding(int classID, int kind, IAnimationBinding* binding)
{
    auto& entries = AnimationBindingEntries();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].classID == classID && entries[i].kind == kind)
        {
            if (binding != nullptr)
                entries[i].binding = binding;
            else
                entries.erase(entries.begin() + std::ptrdiff_t(i));
            return;
        }
    }
    if (binding != nullptr)
        entries.push_back({classID, kind, binding});
}

IAnimationBinding* FindCustomAnimationBinding(int classID, int kind)
{
    for (const AnimationBindingEntry& e : AnimationBindingEntries())
        if (e.classID == classID && e.kind == kind)
            return e.binding;
    return nullptr;
}

IAnimationBinding* FindCustomAnimationBindingOfKind(int kind)
{
    IAnimationBinding* found = nullptr;
    for (const AnimationBindingEntry& e : AnimationBindingEntries())
        if (e.kind == kind)
            found = e.binding;
    return found;
}

namespace
{
IAnimationSkinningModule* gAnimationSkinningModule = nullptr;
}

void SetAnimationSkinningModule(IAnimationSkinningModule* module)
{
    gAnimationSkinningModule = module;
}

IAnimationSkinningModule* GetAnimationSkinningModule()
{
    return gAnimationSkinningModule;
}
