#include "Platform/Substance/ProceduralKit.h"

#include <cmath>
#include <cstring>

namespace ProceduralKit
{
namespace
{
void KitPutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void KitPutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    KitPutU32(out, v);
}

struct KitReader
{
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;
    bool Take(void* out, size_t count)
    {
        if (size - at < count)
            return false;
        std::memcpy(out, bytes + at, count);
        at += count;
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint8_t b[4];
        if (!Take(b, 4))
            return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool F32(float& f)
    {
        uint32_t v;
        if (!U32(v))
            return false;
        std::memcpy(&f, &v, 4);
        return true;
    }
};

bool KitFail(std::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

uint32_t KitHash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
} // namespace

std::vector<uint8_t> WritePackage(const Package& package)
{
    std::vector<uint8_t> out = {'Z', 'P', 'K', 'G'};
    KitPutU32(out, 1);
    KitPutU32(out, uint32_t(package.inputs.size()));
    for (const InputDesc& input : package.inputs)
    {
        uint16_t length = uint16_t(input.name.size());
        out.push_back(uint8_t(length));
        out.push_back(uint8_t(length >> 8));
        out.insert(out.end(), input.name.begin(), input.name.begin() + length);
        KitPutU32(out, input.type);
        KitPutU32(out, input.identifier);
        for (float f : input.defaultValue)
            KitPutF32(out, f);
    }
    KitPutU32(out, uint32_t(package.outputs.size()));
    for (const OutputDesc& output : package.outputs)
    {
        KitPutU32(out, output.identifier);
        KitPutU32(out, output.kind);
        KitPutU32(out, output.colourInput);
        out.insert(out.end(), output.colourA, output.colourA + 4);
        out.insert(out.end(), output.colourB, output.colourB + 4);
    }
    return out;
}

bool ReadPackage(const uint8_t* bytes, size_t size, Package& package, std::string* error)
{
    package = Package();
    if (bytes == nullptr || size < 8 || std::memcmp(bytes, "ZPKG", 4) != 0)
        return KitFail(error, "not a procedural package");
    KitReader reader{bytes, size, 4};
    uint32_t version = 0, count = 0;
    if (!reader.U32(version) || version != 1)
        return KitFail(error, "unsupported package version");
    if (!reader.U32(count) || count > kMaxInputs)
        return KitFail(error, "bad input count");
    for (uint32_t i = 0; i < count; ++i)
    {
        InputDesc input;
        uint8_t length[2];
        if (!reader.Take(length, 2))
            return KitFail(error, "truncated input");
        input.name.resize(size_t(length[0]) | size_t(length[1]) << 8);
        if (!reader.Take(input.name.data(), input.name.size()) || !reader.U32(input.type) ||
            !reader.U32(input.identifier))
            return KitFail(error, "truncated input");
        for (float& f : input.defaultValue)
            if (!reader.F32(f))
                return KitFail(error, "truncated input");
        package.inputs.push_back(std::move(input));
    }
    if (!reader.U32(count) || count > kMaxOutputs)
        return KitFail(error, "bad output count");
    for (uint32_t i = 0; i < count; ++i)
    {
        OutputDesc output;
        if (!reader.U32(output.identifier) || !reader.U32(output.kind) || !reader.U32(output.colourInput) ||
            !reader.Take(output.colourA, 4) || !reader.Take(output.colourB, 4))
            return KitFail(error, "truncated output");
        if (output.kind >= kOutputKindCount)
            return KitFail(error, "unknown output kind");
        package.outputs.push_back(output);
    }
    if (reader.at != size)
        return KitFail(error, "trailing bytes after package");
    return true;
}

Instance::Instance(const Package& package)
    : m_Package(package)
{
    for (const InputDesc& input : m_Package.inputs)
        m_Values.insert(m_Values.end(), input.defaultValue, input.defaultValue + 4);
}

bool Instance::SetInput(uint32_t identifier, const float value[4])
{
    for (size_t i = 0; i < m_Package.inputs.size(); ++i)
    {
        if (m_Package.inputs[i].identifier != identifier)
            continue;
        std::memcpy(&m_Values[4 * i], value, 4 * sizeof(float));
        return true;
    }
    return false;
}

bool Instance::SetInputIntegers(uint32_t identifier, const int32_t value[4])
{
    const float converted[4] = {float(value[0]), float(value[1]), float(value[2]), float(value[3])};
    return SetInput(identifier, converted);
}

const float* Instance::GetInput(uint32_t identifier) const
{
    for (size_t i = 0; i < m_Package.inputs.size(); ++i)
        if (m_Package.inputs[i].identifier == identifier)
            return &m_Values[4 * i];
    return nullptr;
}

const OutputDesc* Instance::FindOutput(uint32_t identifier) const
{
    for (const OutputDesc& output : m_Package.outputs)
        if (output.identifier == identifier)
            return &output;
    return nullptr;
}

void Instance::GetOutputSize(int& width, int& height) const
{
    width = height = 16;
    for (size_t i = 0; i < m_Package.inputs.size(); ++i)
    {
        if (m_Package.inputs[i].name != "$outputsize")
            continue;
        const auto side = [](float log2) {
            int shift = int(log2);
            shift = shift < 0 ? 0 : shift > 12 ? 12 : shift;
            return 1 << shift;
        };
        width = side(m_Values[4 * i]);
        height = side(m_Values[4 * i + 1]);
    }
}

bool Instance::ComputeOutput(uint32_t identifier, int width, int height, uint8_t* rgba) const
{
    const OutputDesc* output = FindOutput(identifier);
    if (output == nullptr || rgba == nullptr || width <= 0 || height <= 0 || width > int(kMaxOutputSide) ||
        height > int(kMaxOutputSide))
        return false;

    uint8_t a[4], b[4];
    std::memcpy(a, output->colourA, 4);
    std::memcpy(b, output->colourB, 4);
    if (output->colourInput != 0)
    {
        if (const float* value = GetInput(output->colourInput))
        {
            for (int c = 0; c < 4; ++c)
            {
                float v = value[c] < 0.0f ? 0.0f : value[c] > 1.0f ? 1.0f : value[c];
                a[c] = uint8_t(std::lround(v * 255.0f));
            }
        }
    }
    uint32_t seed = 0;
    for (size_t i = 0; i < m_Package.inputs.size(); ++i)
        if (m_Package.inputs[i].name == "$randomseed")
            seed = uint32_t(int32_t(m_Values[4 * i]));

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            switch (output->kind)
            {
            case kOutputConstant:
                std::memcpy(pixel, a, 4);
                break;
            case kOutputGradient:
            {
                const int t = width > 1 ? x * 255 / (width - 1) : 0;
                for (int c = 0; c < 4; ++c)
                    pixel[c] = uint8_t((a[c] * (255 - t) + b[c] * t + 127) / 255);
                break;
            }
            case kOutputChecker:
                std::memcpy(pixel, ((x / 8 + y / 8) & 1) == 0 ? a : b, 4);
                break;
            default:
            {
                const uint32_t n = KitHash(seed * 0x9e3779b9u ^ KitHash(uint32_t(y) * 65536u + uint32_t(x))) & 255u;
                for (int c = 0; c < 4; ++c)
                    pixel[c] = uint8_t((a[c] * (255 - n) + b[c] * n + 127) / 255);
                break;
            }
            }
        }
    }
    return true;
}
} // namespace ProceduralKit
