#pragma once
// Linking procedural materials: the graphs of a batch of materials are linked into one block of
// linked data that they share, with every output's channels laid out as its texture wants them.
// Generation then runs on a kit handle made on that block.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Platform/Substance/ProceduralKit.h"
#include "Runtime/Graphics/ProceduralMaterialServices.h"
#include "Runtime/Textures/Image/Image.h"

struct ProceduralMaterialData;
struct ProceduralTextureOutput;
struct SubstanceInput;

// The kit handle generation runs on, with the staging images of the image inputs it was asked for
// (by material instance ID and image-input index; freed when the handle goes back to its idle memory
// budget, and with the handle).
struct KitSubstanceHandle : ProceduralKit::Handle
{
    explicit KitSubstanceHandle(const ProceduralKit::Package& package)
        : ProceduralKit::Handle(package)
    {
    }
    ~KitSubstanceHandle();
    void ReleaseStaging();
    struct Staging
    {
        PixelImage* image = nullptr;
        uint8_t* buffer = nullptr; // converted pixels of 16-bit requests
    };
    std::map<std::pair<int32_t, uint32_t>, Staging, std::less<std::pair<int32_t, uint32_t>>,
             stl_allocator<std::pair<const std::pair<int32_t, uint32_t>, Staging>, kMemSubstance>>
        staging;
};

// Linked data shared by the materials of one link batch and by every copy of their data records.
struct LinkedSubstanceData
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    // The kit handle made on the data, with its memory-budget state (idle level 4).
    SubstanceHandleRecord record;
    std::atomic<int32_t> refCount{0};
    std::atomic<int32_t> users{0};
    bool ownedByPackage = false;
    int32_t activeLevel = 0;
    int32_t idleLevel = 4;

    void AddRef() { refCount.fetch_add(1); }
    // The last reference forgets the holder in the procedural-material system, releases the kit
    // handle, frees the data unless the package owns it, and frees the holder.
    void Release();
};

uint32_t GetProceduralGraphUID(const ProceduralTextureOutput& output);
uint32_t GetProceduralLinkedUID(const ProceduralTextureOutput& output);

// Links the batch: every material ends linked (0x8000 and linked data) or unusable (0x800).
void PackSubstances(const std::vector<ProceduralMaterialData*>& materials);
// The channel layout of every output as a new output of the linker; 0 or the kit's error code.
int ShuffleOutputs(ProceduralKit::Linker& linker, std::vector<ProceduralTextureOutput>& outputs,
                   std::vector<SubstanceInput>& inputs);
