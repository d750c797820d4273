#pragma once
// A material whose textures the procedural texture kit generates at run time from a graph in a
// substance package: the stored settings, the graph's inputs with their current values, the flag word
// and the loading behaviour.
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/Hash128.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/SubstanceArchive.h"

// Output textures of procedural materials are referred to by class only here.
struct ProceduralTextureReference
{
    static constexpr int kClassID = ClassID_ProceduralTexture;
};

enum ProceduralMaterialStoredFlags : uint32_t
{
    kProceduralLegacyLoading = 0x1,
    kProceduralRecreateTextures = 0x8,
    kProceduralConstSizeAndSeed = 0x20,
    kProceduralGenerateAnyway = 0x40,
    kProceduralLinkedInPackage = 0x80,
    kProceduralReloaded = 0x200,
    kProceduralBroken = 0x800,
    kProceduralLinkedNow = 0x8000,
    kProceduralCacheWritten = 0x10000,
    kProceduralCacheStale = 0x20000,
};

enum SubstanceInputFlags : uint32_t
{
    kSubstanceInputNeverAnnounce = 0x1,
    kSubstanceInputChanged = 0x2,
    kSubstanceInputAnnounce = 0x4,
    kSubstanceInputPush = 0x8,
    kSubstanceInputClamp = 0x10,
};

// Presentation types the engine acts on; the others are carried.
constexpr int kSubstanceInputEnum = 7;
constexpr int kSubstanceInputTexture = 8;

struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    DECLARE_SERIALIZE(SubstanceValue)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    std::string text;

    DECLARE_SERIALIZE(SubstanceEnumItem)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    std::string visibleIf;
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    std::vector<std::string> componentLabels;
    float minimum = std::numeric_limits<float>::lowest();
    float maximum = std::numeric_limits<float>::max();
    float step = 0;
    uint32_t flags = kSubstanceInputPush;
    std::set<uint32_t> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;
    // The input's identifier in the current linked data (not stored).
    uint32_t linkedIdentifier = 0;

    DECLARE_SERIALIZE(SubstanceInput)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Numeric components of a kit input type (0 for image, string and font inputs).
int GetSubstanceInputComponentCount(int internalType);
bool IsSubstanceIntegerType(int internalType);

enum ProceduralUploadState : int32_t
{
    kProceduralUploadNone = 0,
    kProceduralUploadPlaceholder = 1,
    kProceduralUploadBaked = 3,
    kProceduralUploadGenerated = 4,
};

// The description of one output of a procedural material (kept by its texture, copied by the
// material before every generation).
struct ProceduralTextureOutput
{
    int32_t textureID = 0;
    int32_t type = 0;
    uint32_t flags = 0;
    int32_t alphaSource = 0;
    uint32_t shuffleSource = 0;
    int32_t uploadFormat = 0;
    int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    uint64_t substanceTextureUID = 0;
    uint64_t alphaSourceUID = 0;
    int32_t uploadState = kProceduralUploadNone;
    bool generated = false;
    int32_t usageMode = 0;
};

// The texture bound to one image input, and the last request of the kit for its pixels.
struct SubstanceTextureInput
{
    int32_t textureID = 0;
    uint32_t requestedWidth = 0;
    uint32_t requestedHeight = 0;
    uint8_t requestedFormat = 0xFF;
    uint8_t requestedMipCount = 0;
};

struct LinkedSubstanceData;

// The state of a procedural material that generation and linking work on. Copies share the linked
// data and the package data (each copy holds a reference to both).
struct ProceduralMaterialData
{
    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData& other);
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other);
    ~ProceduralMaterialData();
    // Each takes a reference to the new holder and releases the old one (null drops it).
    void SetLinkedData(LinkedSubstanceData* linked);
    void SetPackageData(SubstanceArchiveData* package);

    int32_t materialID = 0;
    LinkedSubstanceData* linkedData = nullptr;
    SubstanceArchiveData* packageData = nullptr;
    std::vector<SubstanceTextureInput> textureInputs;
    std::vector<ProceduralTextureOutput> outputs;
    std::string prototypeName;
    uint32_t flags = 0;
    std::vector<SubstanceInput> inputs;
    Hash128 hash;
    int32_t loadingBehavior = 1;
    int32_t animationUpdateRate = 42;
};

class ProceduralMaterial : public Material
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ProceduralMaterial, Material, ClassID_ProceduralMaterial)
    ~ProceduralMaterial() override;

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    void SetSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    std::vector<PPtr<ProceduralTextureReference>>& GetTextures() { return m_Textures; }
    int GetSubstancePackageID() const { return m_SubstancePackage.GetInstanceID(); }
    void SetSubstancePackageID(int instanceID) { m_SubstancePackage = PPtr<SubstanceArchive>(instanceID); }
    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    SubstanceInput* FindInput(const std::string& name);

    // Drops the hold on the linked data before the material goes.
    void CleanupBeforeDestroy() override;
    // After load: setup, alpha-source fix-up, the first computation requested unless the loading
    // behaviour waits for a rebuild (0 and 5), animated materials registered for "$time".
    void PostLoad(int mode) override;
    // Binds the package, the image inputs' textures and the output textures into the data record; a
    // material without textures, with an output texture missing, or (unless its loading behaviour
    // is 3) without its package becomes unusable (0x800, never cleared).
    void SetupSubstanceData();
    // Alpha-source identifiers stored without their graph half take it from the output whose type
    // is the alpha source.
    void FixAlphaSourceUIDs();
    // The instance material a renderer gets of a shared procedural material: the source's settings,
    // inputs and (for now) textures; its first rebuild makes private textures and links it anew.
    ProceduralMaterial* Clone();
    // Private copies of every texture, then a link request (clones).
    void RecreateTextures();
    // Merges a copy of the data record coming back from the procedural worker: the current input
    // values stay, everything else comes from the copy; the output textures take their records.
    void IntegrateSubstanceData(const ProceduralMaterialData& copy);
    // Every loaded procedural material after all textures were dropped (unload: their uploaded
    // outputs are released) and, with reload, made again: baked textures are uploaded from their
    // data, the others regenerated. Waits for the procedural worker before and after.
    static void ReloadAll(bool unload, bool reload);

    // Stores a new value into an input (null: nothing): an enumeration not holding the value takes
    // its first item's, clamped inputs are clamped (integer types rounded first), integer types are
    // rounded, and a value that differs (any texture input) marks the input changed. Changing
    // "$outputsize" or "$randomseed" of a material that has them built in asks for a new link. No
    // computation starts: the caller follows with RebuildTextures.
    void SetInputValue(SubstanceInput* input, const SubstanceValue& value);
    // The input of that name; unknown names and unusable materials are ignored.
    void SetInputValueByName(const std::string& name, const SubstanceValue& value);
    // Pushes "$time" at most once per animation update rate (milliseconds) of game time; a time
    // before the last push (the clock was reset) pushes at once.
    void UpdateAnimation(float time);
    float GetLastAnimationTime() const { return m_LastAnimationTime; }
    // Requests a new computation from the procedural-material system.
    void RebuildTextures();
    int32_t GetPendingGenerations() const { return m_PendingGenerations; }
    void AddPendingGenerations(int delta) { m_PendingGenerations += delta; }
    // Drops the material's hold on its linked data; every input is pushed again next time.
    void InvalidateSubstance();
    // The kit handle generation runs on; null until the material was linked.
    void* GetSubstanceHandle() const;

private:
    void ApplyPrototypeNameRule();

    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTextureReference>> m_Textures;
    PPtr<SubstanceArchive> m_SubstancePackage;
    ProceduralMaterialData m_Data;
    int32_t m_PendingGenerations = 0;
    float m_LastAnimationTime = 0.0f;
};

void RegisterProceduralMaterialClass();
