#pragma once
// A recorded range of device commands, ending with EndOfDisplayList, that can be played again at
// the cost of one command. Reference counted: the creator holds one reference and every pending
// threaded call one more, which the render thread drops when it plays the list's end.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDeviceClient;
namespace Quillon
{
class PropertySheet;
}

// Where a recorded shader value must be refreshed when the list is played (one array per kind:
// float, vector, matrix, texture, integer). nameId values 0x40000000 and above (not 0xFFFFFFFF)
// index the device's built-in values by their low 30 bits.
struct DisplayListPatch
{
    int32_t cachedOffset = -1;
    int32_t nameId = 0;
    int64_t destination = 0;
    int32_t extra[2] = {};
};
static_assert(sizeof(DisplayListPatch) == 24);

enum
{
    kDisplayListPatchKindCount = 5,
    kShaderStageFlagCount = 6,
};

enum DisplayListPatchKind
{
    kDisplayListPatchFloat = 0,
    kDisplayListPatchVector = 1,
    kDisplayListPatchMatrix = 2,
    kDisplayListPatchTexture = 3,
    kDisplayListPatchInteger = 4,
};

// Name ids from here up (not 0xFFFFFFFF) name a built-in value by their low 30 bits.
constexpr uint32_t kDisplayListBuiltinNameBit = 0x40000000u;

typedef std::vector<DisplayListPatch> DisplayListPatchArrays[kDisplayListPatchKindCount];

class ThreadedDisplayList
{
public:
    ThreadedDisplayList(const void* commands, size_t size, bool restoreShaders, const uint8_t* stageActive,
                        int stencilRefBits);
    // Also copies the recording's patch records; their cached sheet offsets hold only for recordedSheet.
    ThreadedDisplayList(const void* commands, size_t size, const DisplayListPatchArrays& patches,
                        const Quillon::PropertySheet* recordedSheet, bool restoreShaders, const uint8_t* stageActive,
                        int stencilRefBits);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one deletes the list.
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

    // Plays the list through the client: as a CallDisplayList command while the client records
    // commands, else at once on the calling thread. Then gives back the list's shader-stage flags and
    // stencil-ref bits.
    // The patched values are taken from sheet (then the global properties and the built-ins).
    void Call(GfxDeviceClient& client, const Quillon::PropertySheet* sheet = nullptr);

    // The current value of a patch for a call with sheet, valueSize(kind) bytes into out. A cached
    // offset is used only on the sheet the list was recorded with and inside its values; any other
    // sheet is searched by name.
    void GetPatchValue(int kind, const DisplayListPatch& patch, const Quillon::PropertySheet* sheet, uint8_t* out) const;
    // Writes every patch's current value into the list's own bytes (bounds-checked).
    void ApplyPatches(const Quillon::PropertySheet* sheet);

    const std::vector<uint8_t>& GetCommands() const { return m_Commands; }
    std::vector<uint8_t>& GetCommandsForPlayback() { return m_Commands; }
    const std::vector<DisplayListPatch>& GetPatches(int kind) const { return m_Patches[kind]; }
    bool RestoresShaders() const { return m_RestoreShaders; }
    const uint8_t* GetShaderStages() const { return m_ShaderStages; }
    int GetStencilRefBits() const { return m_StencilRefBits; }

    // Byte size of one value of a patch kind.
    static size_t PatchValueSize(int kind);

    // Use Release; public only for the labelled delete.
    ~ThreadedDisplayList() = default;

private:

    std::atomic<int32_t> m_RefCount{1};
    std::vector<uint8_t> m_Commands;
    std::vector<DisplayListPatch> m_Patches[kDisplayListPatchKindCount];
    const Quillon::PropertySheet* m_RecordedSheet = nullptr;
    bool m_RestoreShaders = false;
    uint8_t m_ShaderStages[kShaderStageFlagCount] = {};
    int m_StencilRefBits = 0;
};
