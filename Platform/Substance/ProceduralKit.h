#pragma once
// A small procedural texture kit: a package holds typed inputs and outputs; an instance of a package
// takes input values and computes each output into RGBA32 pixels. Outputs are a constant colour, a
// horizontal gradient, a checker or seeded value noise, each coloured by an optional input.
//
// Package layout (little-endian): "ZPKG", version (u32 = 1), input count (u32), per input: name
// length (u16) and bytes, type (u32), identifier (u32), default value (4 x f32); output count (u32),
// per output: identifier (u32), kind (u32), colour input identifier (u32, 0 = none), colour A (4 x
// u8), colour B (4 x u8).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ProceduralKit
{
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
    kOutputKindCount = 4,
};

struct InputDesc
{
    std::string name;
    uint32_t type = kInputFloat;
    uint32_t identifier = 0;
    float defaultValue[4] = {0, 0, 0, 0};
};

struct OutputDesc
{
    uint32_t identifier = 0;
    uint32_t kind = kOutputConstant;
    uint32_t colourInput = 0;
    uint8_t colourA[4] = {0, 0, 0, 255};
    uint8_t colourB[4] = {255, 255, 255, 255};
};

struct Package
{
    std::vector<InputDesc> inputs;
    std::vector<OutputDesc> outputs;
};

// Size limits of a package the reader accepts.
constexpr uint32_t kMaxInputs = 1024;
constexpr uint32_t kMaxOutputs = 1024;
constexpr uint32_t kMaxOutputSide = 4096;

std::vector<uint8_t> WritePackage(const Package& package);
// False (with the reason in error) on a truncated, oversized or malformed package.
bool ReadPackage(const uint8_t* bytes, size_t size, Package& package, std::string* error);

// A package with its current input values. Inputs "$outputsize" (log2 of width and height) and
// "$randomseed" have their usual meaning.
class Instance
{
public:
    explicit Instance(const Package& package);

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
    Package m_Package;
    std::vector<float> m_Values; // four per input
};
} // namespace ProceduralKit
