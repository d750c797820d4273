#pragma once
// What the procedural-material driver needs of procedural materials, their archives and textures.
// The procedural-material module implements this and installs it with SetProceduralMaterialServices.
// Materials and textures are passed as the objects the driver resolved from their instance IDs.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/SubstanceKit.h"

class Object;

// The kit handle of one archive with its memory-budget state.
struct SubstanceHandleRecord
{
    SubstanceHandle handle = nullptr;
    int32_t escalationCount = 0;
    int32_t baseBudgetLevel = 0;
};

// A copy of a material's generation state, made on the main thread and used on the processing
// thread. The module derives its own snapshot from this.
struct ProceduralMaterialSnapshot
{
    int32_t materialID = 0;
    SubstanceHandleRecord* record = nullptr;
    virtual ~ProceduralMaterialSnapshot() = default;
};

enum ProceduralMaterialFlags : uint32_t
{
    kProceduralFlagQueueGeneration = 0x40,
    kProceduralFlagIntegrateOnly = 0x800,
    kProceduralFlagCountedOutstanding = 0x8000,
};

enum ProceduralMaterialFlagByte : uint8_t
{
    kProceduralByteAnimated = 4,
    kProceduralByteSkip = 8,
};

class ProceduralMaterialServices
{
public:
    virtual ~ProceduralMaterialServices() = default;

    // ---- Material state ----
    virtual uint32_t GetFlags(Object& material) = 0;
    virtual void SetFlags(Object& material, uint32_t flags) = 0;
    virtual uint8_t GetFlagByte(Object& material) = 0;
    virtual int GetLoadingBehavior(Object& material) = 0;
    // Null, or a record whose handle is null, while the material has no kit handle.
    virtual SubstanceHandleRecord* GetHandleRecord(Object& material) = 0;
    virtual void AddPendingGenerations(Object& material, int delta) = 0;
    // The counter a material with the 0x8000 flag counts itself in; may be null.
    virtual std::atomic<int32_t>* GetOutstandingCounter(Object& material) = 0;

    // ---- Snapshots (allocated under the Substance label) ----
    virtual ProceduralMaterialSnapshot* CreateSnapshot(Object& material) = 0;
    virtual void DestroySnapshot(ProceduralMaterialSnapshot* snapshot) = 0;
    // Links the snapshots waiting in the material list as one batch before they are integrated;
    // afterwards each snapshot refers to its new handle record, or is marked unusable.
    // Processing thread.
    virtual void LinkMaterialList(ProceduralMaterialSnapshot* const* snapshots, size_t count)
    {
        (void)snapshots;
        (void)count;
    }
    // The flags and loading behaviour a snapshot carries; false when the module keeps none (the
    // material's own are read then).
    virtual bool GetSnapshotState(const ProceduralMaterialSnapshot& snapshot, uint32_t& flags, int& loadingBehavior)
    {
        (void)snapshot;
        (void)flags;
        (void)loadingBehavior;
        return false;
    }
    // Writes the snapshot back into its material (when the material still exists).
    virtual void IntegrateSnapshot(ProceduralMaterialSnapshot& snapshot) = 0;
    // Runs the kit on the snapshot (sets the budget owner, pushes inputs, computes; reports errors
    // through SubstanceSystem::ReportError); true when outputs were produced. Processing thread.
    virtual bool StartGeneration(ProceduralMaterialSnapshot& snapshot) = 0;
    // The kit asks for an input image of the current computation (kit threads).
    virtual void HandleInputImage(ProceduralMaterialSnapshot* current, SubstanceHandle handle, uint32_t inputIndex,
                                  void* inputImage) = 0;
    // Sets "$time" when the time leaves the material's update window.
    virtual void UpdateAnimation(Object& material, double time) = 0;
    // The per-material reset when its archive's budget is requeued.
    virtual void ResetForArchive(Object& material) = 0;
    virtual void SetMaterialInput(Object& material, const char* input, float value) = 0;

    // ---- Textures ----
    virtual void ApplyOutputToTexture(Object& texture, const SubstanceTextureData& data) = 0;
    // Texture2D: copies its image into the kit's input image; false when it cannot.
    virtual bool CopyTextureImage(Object& texture, void* targetImage) = 0;
    virtual void FinishCopiedImage(void* targetImage) = 0;
    virtual bool HasReadableImageData(Object& texture) = 0;
    // Fills the image with a 32-bit colour (R in the lowest byte).
    virtual void FillImage(void* targetImage, uint32_t colour) = 0;
    // On the processing thread, when a kit handle goes back to its idle memory budget: frees the
    // staging images its image inputs were copied into (they are made again on the next request).
    virtual void ReleaseInputImages(SubstanceHandle handle) {}
};

ProceduralMaterialServices* GetProceduralMaterialServices();
void SetProceduralMaterialServices(ProceduralMaterialServices* services);
