#pragma once
// A small procedural texture kit: a package holds typed inputs and outputs; an instance of a package
// takes input values and computes each output into RGBA32 pixels. Outputs are a constant colour, a
// horizontal gradient, a checker or seeded value noise, each coloured by an optional input.
//
// Package layout (little-endian): "ZPKG", version (u32, 1 or 2), input count (u32), per input: name
// length (u16) and bytes, type (u32), identifier (u32), default value (4 x f32), and in version 2 the
// input flags (u32); output count (u32), per output: identifier (u32), kind (u32), colour input
// identifier (u32, 0 = none), colour A (4 x u8), colour B (4 x u8), and in version 2 the size and
// seed input identifiers (u32 each, 0 = none) and, for a shuffle, the output format code (u32), the
// mip count (u32), four channel entries (source output u32, channel u32, range 2 x f32) and the
// use-ranges flag (u32).
//
// Version 1 is what packages are stored as: one graph whose outputs take their size and seed from
// the inputs named "$outputsize" and "$randomseed". Version 2 is what the linker produces from one
// or more pushed graphs: inputs may be fixed to a constant, and shuffle outputs rearrange the
// channels of other outputs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Memory/StlAllocator.h"

namespace ProceduralKit
{
// The kit's own arrays carry the procedural memory label.
template<class T>
using KitArray = std::vector<T, stl_allocator<T, kMemSubstance>>;

enum InputType : uint32_t
{
    kInputFloat = 0,
    kInputFloat2 = 1,
    kInputFloat3 = 2,
    kInputFloat4 = 3,
    kInputInteger = 4,
    kInputImage = 5,
    kInputInteger2 = 8,
    kInputInteger3 = 9,
    kInputInteger4 = 10,
};

enum OutputKind : uint32_t
{
    kOutputConstant = 0,
    kOutputGradient = 1,
    kOutputChecker = 2,
    kOutputNoise = 3,
    // The pixels of an image input (colourInput names it), sampled to the output size.
    kOutputImage = 4,
    // Channels of other outputs (the shuffle description).
    kOutputShuffle = 5,
    kOutputKindCount = 6,
};

// Input flags (version 2).
enum InputFlags : uint32_t
{
    kInputFixed = 0x1, // a constant of the linked data: not described, not settable
};

// Error codes of the kit's operations (0 is success).
enum Error : int
{
    kErrorNone = 0,
    kErrorBadPackage = 1,
    kErrorUnknownIdentifier = 2,
    kErrorBadArgument = 3,
    kErrorNothingSelected = 4,
    kErrorImageInput = 5,
};

// Output format codes the linker accepts for a shuffle; 0 is RGBA with 8 bits per channel. The kit
// holds no block encoder: outputs asked for in any other code are produced as RGBA as well, and the
// output description reports what was produced.
constexpr uint32_t kOutputFormatRGBA8 = 0;

struct ShuffleChannel
{
    uint32_t source = 0;
    uint32_t channel = 0;
    float rangeFrom = 0.0f;
    float rangeTo = 1.0f;
};

struct ShuffleDesc
{
    ShuffleChannel channels[4];
    uint32_t useRanges = 0;
};

struct InputDesc
{
    std::string name;
    uint32_t type = kInputFloat;
    uint32_t identifier = 0;
    float defaultValue[4] = {0, 0, 0, 0};
    uint32_t flags = 0;
};

struct OutputDesc
{
    uint32_t identifier = 0;
    uint32_t kind = kOutputConstant;
    uint32_t colourInput = 0;
    uint8_t colourA[4] = {0, 0, 0, 255};
    uint8_t colourB[4] = {255, 255, 255, 255};
    uint32_t sizeInput = 0;
    uint32_t seedInput = 0;
    uint32_t formatCode = kOutputFormatRGBA8;
    uint32_t mipCount = 1;
    ShuffleDesc shuffle;
};

struct Package
{
    uint32_t version = 1;
    KitArray<InputDesc> inputs;
    KitArray<OutputDesc> outputs;
};

// Size limits of a package the reader accepts.
constexpr uint32_t kMaxInputs = 1024;
constexpr uint32_t kMaxOutputs = 1024;
constexpr uint32_t kMaxOutputSide = 4096;

// A float input as an integer: toward zero, saturating at the int32 range; NaN gives 0.
int32_t KitTruncate(float value);

std::vector<uint8_t> WritePackage(const Package& package);
// False (with the reason in error) on a truncated, oversized or malformed package.
bool ReadPackage(const uint8_t* bytes, size_t size, Package& package, std::string* error);

// The pixels of an image input, answered by the image callback: RGBA32 rows without padding.
struct InputImage
{
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};
// Asked while an output made of an image input is computed (input index among the described inputs,
// the size of the output being made); false leaves the output black and transparent.
typedef bool (*ImageInputCallback)(void* user, uint32_t inputIndex, int width, int height, InputImage& image);

// A package with its current input values. Inputs "$outputsize" (log2 of width and height) and
// "$randomseed" have their usual meaning.
class Instance
{
public:
    explicit Instance(const Package& package);

    // The index-th input that is not fixed; false past the last.
    bool GetInputDesc(uint32_t index, InputDesc& desc) const;
    void SetImageCallback(ImageInputCallback callback, void* user)
    {
        m_ImageCallback = callback;
        m_ImageUser = user;
    }
    // The size of one output from its graph's "$outputsize" (16 x 16 without one).
    void GetOutputSize(uint32_t output, int& width, int& height) const;

    const Package& GetPackage() const { return m_Package; }
    // False for an unknown identifier.
    bool SetInput(uint32_t identifier, const float value[4]);
    bool SetInputIntegers(uint32_t identifier, const int32_t value[4]);
    const float* GetInput(uint32_t identifier) const;
    const OutputDesc* FindOutput(uint32_t identifier) const;
    // The output size from "$outputsize" (16 x 16 without it), each side clamped to 1..kMaxOutputSide.
    void GetOutputSize(int& width, int& height) const;
    // Writes width * height RGBA32 pixels; false for an unknown output or an invalid size.
    bool ComputeOutput(uint32_t identifier, int width, int height, uint8_t* rgba) const;

private:
    bool ComputePlain(const OutputDesc& output, int width, int height, uint8_t* rgba) const;
    void SideOf(uint32_t sizeInput, int& width, int& height) const;

    Package m_Package;
    KitArray<float> m_Values; // four per input
    ImageInputCallback m_ImageCallback = nullptr;
    void* m_ImageUser = nullptr;
};

// Generation on linked data (or on a stored package): inputs are set by their index among the
// described inputs, outputs are pushed by identifier, and Start computes the pushed outputs in order,
// calling back with the index of each result. Hints (flag 0x800) only announce what will change.
class Handle
{
public:
    static constexpr uint32_t kHintFlag = 0x800;
    struct Result
    {
        uint32_t uid = 0;
        int width = 0;
        int height = 0;
        uint32_t formatCode = kOutputFormatRGBA8;
        // The code the output was linked with; the kit computes RGBA8 whatever it is (formatCode),
        // which the caller's output callback may encode into the linked code.
        uint32_t linkedFormatCode = kOutputFormatRGBA8;
        // Levels in pixels, each after the one above it (the output's mip count; 0 asks the full
        // chain).
        int mipCount = 1;
        KitArray<uint8_t> pixels;
    };
    typedef void (*OutputCallback)(void* user, uint32_t resultIndex);

    explicit Handle(const Package& package)
        : m_Instance(package)
    {
    }
    int GetInputDesc(uint32_t index, InputDesc& desc) const
    {
        return m_Instance.GetInputDesc(index, desc) ? kErrorNone : kErrorBadArgument;
    }
    // Float types take four floats, integer types four int32 values; image inputs take their pixels
    // through the image callback, so their value is not read. The type must be the input's.
    int SetInput(uint32_t flags, uint32_t index, uint32_t type, const void* value);
    int PushOutputs(uint32_t flags, const uint32_t* uids, size_t count);
    int Start(OutputCallback callback, void* user);
    // Forgets pushed outputs and hints.
    void Flush();

    Instance& GetInstance() { return m_Instance; }
    const KitArray<Result>& GetResults() const { return m_Results; }
    // The caller's output callback may replace a result's pixels (an encoder of the linked code).
    KitArray<Result>& GetResults() { return m_Results; }
    const KitArray<uint32_t>& GetHintedInputs() const { return m_HintedInputs; }
    const KitArray<uint32_t>& GetHintedOutputs() const { return m_HintedOutputs; }

private:
    Instance m_Instance;
    KitArray<uint32_t> m_Pushed;
    KitArray<uint32_t> m_HintedInputs;
    KitArray<uint32_t> m_HintedOutputs;
    KitArray<Result> m_Results;
};

// Links graphs into one package of version 2. Graphs are pushed whole; an identifier that collides
// with one already pushed gets a new one, announced through the callback (kind 0 output, 1 input).
// Outputs are linked only when selected, together with the shuffles made of them and what those
// read.
typedef void (*IdentifierCallback)(uint32_t kind, uint32_t previous, uint32_t renamed);

class Linker
{
public:
    explicit Linker(IdentifierCallback callback)
        : m_Callback(callback)
    {
    }

    int PushPackage(const uint8_t* bytes, size_t size);
    // A new output made of channels of existing outputs; its identifier goes to newIdentifier.
    int ShuffleOutput(uint32_t* newIdentifier, uint32_t formatCode, uint32_t mipCount, const ShuffleDesc& shuffle);
    // The input keeps this value and is no longer described or settable.
    int FixInput(uint32_t identifier, const int32_t value[4]);
    // Mode 2 clears the selection, mode 1 selects one output.
    int SelectOutputs(uint32_t mode, uint32_t identifier);
    // The linked bytes stay owned by the linker until it is destroyed or links again.
    int Link(const uint8_t** data, size_t* size);

private:
    uint32_t NextIdentifier();

    IdentifierCallback m_Callback;
    Package m_Package;
    KitArray<uint32_t> m_Selected;
    KitArray<uint8_t> m_Linked;
};
} // namespace ProceduralKit
