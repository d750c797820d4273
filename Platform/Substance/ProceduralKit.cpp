#include "Platform/Substance/ProceduralKit.h"

#include <climits>
#include <cmath>
#include <cstdint>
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

// Version 1 outputs take their size and seed from the inputs of those names.
void KitResolveNamedInputs(Package& package)
{
    uint32_t size = 0, seed = 0;
    for (const InputDesc& input : package.inputs)
    {
        if (size == 0 && input.name == "$outputsize")
            size = input.identifier;
        if (seed == 0 && input.name == "$randomseed")
            seed = input.identifier;
    }
    for (OutputDesc& output : package.outputs)
    {
        output.sizeInput = size;
        output.seedInput = seed;
    }
}

bool KitHasInput(const Package& package, uint32_t identifier)
{
    for (const InputDesc& input : package.inputs)
        if (input.identifier == identifier)
            return true;
    return false;
}

const OutputDesc* KitFindOutput(const Package& package, uint32_t identifier)
{
    for (const OutputDesc& output : package.outputs)
        if (output.identifier == identifier)
            return &output;
    return nullptr;
}
} // namespace

int32_t KitTruncate(float value)
{
    if (!(value == value))
        return 0;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    return int32_t(value);
}

std::vector<uint8_t> WritePackage(const Package& package)
{
    const bool linked = package.version == 2;
    std::vector<uint8_t> out = {'Z', 'P', 'K', 'G'};
    KitPutU32(out, linked ? 2 : 1);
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
        if (linked)
            KitPutU32(out, input.flags);
    }
    KitPutU32(out, uint32_t(package.outputs.size()));
    for (const OutputDesc& output : package.outputs)
    {
        KitPutU32(out, output.identifier);
        KitPutU32(out, output.kind);
        KitPutU32(out, output.colourInput);
        out.insert(out.end(), output.colourA, output.colourA + 4);
        out.insert(out.end(), output.colourB, output.colourB + 4);
        if (!linked)
            continue;
        KitPutU32(out, output.sizeInput);
        KitPutU32(out, output.seedInput);
        if (output.kind != kOutputShuffle)
            continue;
        KitPutU32(out, output.formatCode);
        KitPutU32(out, output.mipCount);
        for (const ShuffleChannel& channel : output.shuffle.channels)
        {
            KitPutU32(out, channel.source);
            KitPutU32(out, channel.channel);
            KitPutF32(out, channel.rangeFrom);
            KitPutF32(out, channel.rangeTo);
        }
        KitPutU32(out, output.shuffle.useRanges);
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
    if (!reader.U32(version) || (version != 1 && version != 2))
        return KitFail(error, "unsupported package version");
    package.version = version;
    const bool linked = version == 2;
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
        if (linked && !reader.U32(input.flags))
            return KitFail(error, "truncated input");
        if ((input.flags & ~uint32_t(kInputFixed)) != 0)
            return KitFail(error, "unknown input flags");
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
        if (output.kind >= kOutputKindCount || (!linked && output.kind == kOutputShuffle))
            return KitFail(error, "unknown output kind");
        if (linked && (!reader.U32(output.sizeInput) || !reader.U32(output.seedInput)))
            return KitFail(error, "truncated output");
        if (output.kind == kOutputShuffle)
        {
            if (!reader.U32(output.formatCode) || !reader.U32(output.mipCount))
                return KitFail(error, "truncated output");
            for (ShuffleChannel& channel : output.shuffle.channels)
                if (!reader.U32(channel.source) || !reader.U32(channel.channel) || !reader.F32(channel.rangeFrom) ||
                    !reader.F32(channel.rangeTo))
                    return KitFail(error, "truncated output");
            if (!reader.U32(output.shuffle.useRanges))
                return KitFail(error, "truncated output");
        }
        package.outputs.push_back(output);
    }
    if (reader.at != size)
        return KitFail(error, "trailing bytes after package");
    if (!linked)
    {
        KitResolveNamedInputs(package);
        return true;
    }
    // Linked references must name what the package holds; shuffles read only plain outputs.
    for (const OutputDesc& output : package.outputs)
    {
        if ((output.sizeInput != 0 && !KitHasInput(package, output.sizeInput)) ||
            (output.seedInput != 0 && !KitHasInput(package, output.seedInput)))
            return KitFail(error, "output names an unknown input");
        if (output.kind != kOutputShuffle)
            continue;
        for (const ShuffleChannel& channel : output.shuffle.channels)
        {
            const OutputDesc* source = KitFindOutput(package, channel.source);
            if (source == nullptr || source->kind == kOutputShuffle || channel.channel > 3)
                return KitFail(error, "bad shuffle channel");
        }
    }
    return true;
}

Instance::Instance(const Package& package)
    : m_Package(package)
{
    for (const InputDesc& input : m_Package.inputs)
        m_Values.insert(m_Values.end(), input.defaultValue, input.defaultValue + 4);
}

bool Instance::GetInputDesc(uint32_t index, InputDesc& desc) const
{
    uint32_t at = 0;
    for (const InputDesc& input : m_Package.inputs)
    {
        if ((input.flags & kInputFixed) != 0)
            continue;
        if (at++ == index)
        {
            desc = input;
            return true;
        }
    }
    return false;
}

bool Instance::SetInput(uint32_t identifier, const float value[4])
{
    for (size_t i = 0; i < m_Package.inputs.size(); ++i)
    {
        if (m_Package.inputs[i].identifier != identifier)
            continue;
        if ((m_Package.inputs[i].flags & kInputFixed) != 0)
            return false;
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

const OutputDesc* Instance::FindOutput(uint32_t identifier) const { return KitFindOutput(m_Package, identifier); }

void Instance::SideOf(uint32_t sizeInput, int& width, int& height) const
{
    width = height = 16;
    const float* value = sizeInput != 0 ? GetInput(sizeInput) : nullptr;
    if (value == nullptr)
        return;
    const auto side = [](float log2) {
        const int shift = !(log2 >= 0.0f) ? 0 : log2 >= 12.0f ? 12 : int(log2);
        return 1 << shift;
    };
    width = side(value[0]);
    height = side(value[1]);
}

void Instance::GetOutputSize(int& width, int& height) const
{
    uint32_t sizeInput = 0;
    for (const InputDesc& input : m_Package.inputs)
        if (sizeInput == 0 && input.name == "$outputsize")
            sizeInput = input.identifier;
    SideOf(sizeInput, width, height);
}

void Instance::GetOutputSize(uint32_t identifier, int& width, int& height) const
{
    const OutputDesc* output = FindOutput(identifier);
    SideOf(output != nullptr ? output->sizeInput : 0, width, height);
}

bool Instance::ComputeOutput(uint32_t identifier, int width, int height, uint8_t* rgba) const
{
    const OutputDesc* output = FindOutput(identifier);
    if (output == nullptr || rgba == nullptr || width <= 0 || height <= 0 || width > int(kMaxOutputSide) ||
        height > int(kMaxOutputSide))
        return false;
    if (output->kind != kOutputShuffle)
        return ComputePlain(*output, width, height, rgba);

    // Each distinct source is computed once; the reader made sure sources are plain outputs.
    const size_t pixels = size_t(width) * size_t(height);
    KitArray<uint32_t> sources;
    KitArray<KitArray<uint8_t>> images;
    const uint8_t* channelData[4];
    for (int c = 0; c < 4; ++c)
    {
        const uint32_t source = output->shuffle.channels[c].source;
        size_t at = 0;
        while (at < sources.size() && sources[at] != source)
            ++at;
        if (at == sources.size())
        {
            const OutputDesc* plain = FindOutput(source);
            sources.push_back(source);
            images.emplace_back(pixels * 4);
            if (plain == nullptr || plain->kind == kOutputShuffle ||
                !ComputePlain(*plain, width, height, images.back().data()))
                return false;
        }
        channelData[c] = images[at].data();
    }
    for (size_t i = 0; i < pixels; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            const ShuffleChannel& channel = output->shuffle.channels[c];
            const uint8_t value = channelData[c][i * 4 + (channel.channel & 3u)];
            if (output->shuffle.useRanges == 0)
            {
                rgba[i * 4 + size_t(c)] = value;
                continue;
            }
            float mapped = channel.rangeFrom + (channel.rangeTo - channel.rangeFrom) * (float(value) / 255.0f);
            mapped = !(mapped > 0.0f) ? 0.0f : mapped > 1.0f ? 1.0f : mapped;
            rgba[i * 4 + size_t(c)] = uint8_t(std::lround(mapped * 255.0f));
        }
    }
    return true;
}

bool Instance::ComputePlain(const OutputDesc& output, int width, int height, uint8_t* rgba) const
{
    uint8_t a[4], b[4];
    std::memcpy(a, output.colourA, 4);
    std::memcpy(b, output.colourB, 4);
    if (output.kind == kOutputImage)
    {
        // The colour input is an image input; ask for its pixels at the output size.
        std::memset(rgba, 0, size_t(width) * size_t(height) * 4);
        uint32_t index = 0;
        bool found = false;
        for (const InputDesc& input : m_Package.inputs)
        {
            if ((input.flags & kInputFixed) != 0)
                continue;
            if (input.identifier == output.colourInput && input.type == kInputImage)
            {
                found = true;
                break;
            }
            ++index;
        }
        InputImage image;
        if (!found || m_ImageCallback == nullptr || !m_ImageCallback(m_ImageUser, index, width, height, image) ||
            image.pixels == nullptr || image.width <= 0 || image.height <= 0)
            return true;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const size_t sx = size_t(x) * size_t(image.width) / size_t(width);
                const size_t sy = size_t(y) * size_t(image.height) / size_t(height);
                std::memcpy(rgba + (size_t(y) * size_t(width) + size_t(x)) * 4,
                            image.pixels + (sy * size_t(image.width) + sx) * 4, 4);
            }
        return true;
    }
    if (output.colourInput != 0)
    {
        if (const float* value = GetInput(output.colourInput))
        {
            for (int c = 0; c < 4; ++c)
            {
                float v = value[c] < 0.0f ? 0.0f : value[c] > 1.0f ? 1.0f : value[c];
                a[c] = uint8_t(std::lround(v * 255.0f));
            }
        }
    }
    uint32_t seed = 0;
    if (const float* value = output.seedInput != 0 ? GetInput(output.seedInput) : nullptr)
        seed = uint32_t(KitTruncate(value[0]));

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            switch (output.kind)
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

// ---- Handle ------------------------------------------------------------------------------------

namespace
{
int KitMipSide(int side, int level) { return side >> level > 1 ? side >> level : 1; }

// Levels asked for (0 = the full chain), at most the full chain of the size.
int KitMipCount(int width, int height, uint32_t asked)
{
    int full = 1;
    while (KitMipSide(width, full - 1) > 1 || KitMipSide(height, full - 1) > 1)
        ++full;
    return asked == 0 || asked > uint32_t(full) ? full : int(asked);
}

// Each level after the first is the rounded mean of the 2 x 2 (or 2 x 1) texels above it.
void KitDownsample(uint8_t* pixels, int width, int height, int mipCount)
{
    uint8_t* above = pixels;
    for (int level = 1; level < mipCount; ++level)
    {
        const int aw = KitMipSide(width, level - 1), ah = KitMipSide(height, level - 1);
        const int w = KitMipSide(width, level), h = KitMipSide(height, level);
        uint8_t* current = above + size_t(aw) * size_t(ah) * 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const int x0 = x * 2, y0 = y * 2;
                    const int x1 = x0 + 1 < aw ? x0 + 1 : x0, y1 = y0 + 1 < ah ? y0 + 1 : y0;
                    const unsigned sum = unsigned(above[(size_t(y0) * aw + x0) * 4 + c]) + above[(size_t(y0) * aw + x1) * 4 + c] +
                                         above[(size_t(y1) * aw + x0) * 4 + c] + above[(size_t(y1) * aw + x1) * 4 + c];
                    current[(size_t(y) * w + x) * 4 + c] = uint8_t((sum + 2) / 4);
                }
        above = current;
    }
}
} // namespace

int Handle::SetInput(uint32_t flags, uint32_t index, uint32_t type, const void* value)
{
    InputDesc desc;
    if (!m_Instance.GetInputDesc(index, desc))
        return kErrorUnknownIdentifier;
    if (desc.type != type)
        return kErrorBadArgument;
    if ((flags & kHintFlag) != 0)
    {
        m_HintedInputs.push_back(desc.identifier);
        return kErrorNone;
    }
    if (type == kInputImage)
        return kErrorNone;
    if (value == nullptr)
        return kErrorBadArgument;
    switch (type)
    {
    case kInputFloat:
    case kInputFloat2:
    case kInputFloat3:
    case kInputFloat4:
        return m_Instance.SetInput(desc.identifier, static_cast<const float*>(value)) ? kErrorNone : kErrorBadArgument;
    case kInputInteger:
    case kInputInteger2:
    case kInputInteger3:
    case kInputInteger4:
        return m_Instance.SetInputIntegers(desc.identifier, static_cast<const int32_t*>(value)) ? kErrorNone
                                                                                                : kErrorBadArgument;
    default:
        return kErrorBadArgument;
    }
}

int Handle::PushOutputs(uint32_t flags, const uint32_t* uids, size_t count)
{
    if (uids == nullptr && count != 0)
        return kErrorBadArgument;
    for (size_t i = 0; i < count; ++i)
        if (m_Instance.FindOutput(uids[i]) == nullptr)
            return kErrorUnknownIdentifier;
    KitArray<uint32_t>& list = (flags & kHintFlag) != 0 ? m_HintedOutputs : m_Pushed;
    list.insert(list.end(), uids, uids + count);
    return kErrorNone;
}

int Handle::Start(OutputCallback callback, void* user)
{
    m_Results.clear();
    KitArray<uint32_t> pushed;
    pushed.swap(m_Pushed);
    for (uint32_t uid : pushed)
    {
        Result result;
        result.uid = uid;
        m_Instance.GetOutputSize(uid, result.width, result.height);
        const OutputDesc* output = m_Instance.FindOutput(uid);
        result.mipCount = KitMipCount(result.width, result.height, output != nullptr ? output->mipCount : 1);
        if (output != nullptr)
            result.linkedFormatCode = output->formatCode;
        size_t bytes = 0;
        for (int level = 0; level < result.mipCount; ++level)
            bytes += size_t(KitMipSide(result.width, level)) * size_t(KitMipSide(result.height, level)) * 4;
        result.pixels.resize(bytes);
        if (!m_Instance.ComputeOutput(uid, result.width, result.height, result.pixels.data()))
            return kErrorBadArgument;
        KitDownsample(result.pixels.data(), result.width, result.height, result.mipCount);
        m_Results.push_back(std::move(result));
        if (callback != nullptr)
            callback(user, uint32_t(m_Results.size() - 1));
    }
    return kErrorNone;
}

void Handle::Flush()
{
    m_Pushed.clear();
    m_HintedInputs.clear();
    m_HintedOutputs.clear();
}

// ---- Linker ------------------------------------------------------------------------------------

uint32_t Linker::NextIdentifier()
{
    uint32_t highest = 0;
    for (const InputDesc& input : m_Package.inputs)
        highest = input.identifier > highest ? input.identifier : highest;
    for (const OutputDesc& output : m_Package.outputs)
        highest = output.identifier > highest ? output.identifier : highest;
    return highest + 1;
}

int Linker::PushPackage(const uint8_t* bytes, size_t size)
{
    Package pushed;
    if (!ReadPackage(bytes, size, pushed, nullptr))
        return kErrorBadPackage;
    if (m_Package.inputs.size() + pushed.inputs.size() > kMaxInputs ||
        m_Package.outputs.size() + pushed.outputs.size() > kMaxOutputs)
        return kErrorBadArgument;
    const auto taken = [this](uint32_t identifier) {
        return identifier == 0 || KitHasInput(m_Package, identifier) || KitFindOutput(m_Package, identifier) != nullptr;
    };
    // Inputs first: outputs refer to them.
    for (InputDesc& input : pushed.inputs)
    {
        const uint32_t previous = input.identifier;
        if (taken(previous))
        {
            input.identifier = NextIdentifier();
            for (OutputDesc& output : pushed.outputs)
            {
                output.colourInput = output.colourInput == previous ? input.identifier : output.colourInput;
                output.sizeInput = output.sizeInput == previous ? input.identifier : output.sizeInput;
                output.seedInput = output.seedInput == previous ? input.identifier : output.seedInput;
            }
            if (m_Callback != nullptr)
                m_Callback(1, previous, input.identifier);
        }
        m_Package.inputs.push_back(input);
    }
    for (OutputDesc& output : pushed.outputs)
    {
        const uint32_t previous = output.identifier;
        if (taken(previous))
        {
            output.identifier = NextIdentifier();
            for (OutputDesc& other : pushed.outputs)
                for (ShuffleChannel& channel : other.shuffle.channels)
                    channel.source = channel.source == previous && other.kind == kOutputShuffle ? output.identifier
                                                                                                   : channel.source;
            if (m_Callback != nullptr)
                m_Callback(0, previous, output.identifier);
        }
        m_Package.outputs.push_back(output);
    }
    return kErrorNone;
}

int Linker::ShuffleOutput(uint32_t* newIdentifier, uint32_t formatCode, uint32_t mipCount, const ShuffleDesc& shuffle)
{
    if (newIdentifier == nullptr || m_Package.outputs.size() >= kMaxOutputs)
        return kErrorBadArgument;
    const OutputDesc* first = nullptr;
    for (const ShuffleChannel& channel : shuffle.channels)
    {
        const OutputDesc* source = KitFindOutput(m_Package, channel.source);
        if (source == nullptr)
            return kErrorUnknownIdentifier;
        if (source->kind == kOutputShuffle || channel.channel > 3)
            return kErrorBadArgument;
        first = first != nullptr ? first : source;
    }
    OutputDesc output;
    output.identifier = NextIdentifier();
    output.kind = kOutputShuffle;
    output.sizeInput = first->sizeInput;
    output.seedInput = first->seedInput;
    output.formatCode = formatCode;
    output.mipCount = mipCount;
    output.shuffle = shuffle;
    m_Package.outputs.push_back(output);
    *newIdentifier = output.identifier;
    return kErrorNone;
}

int Linker::FixInput(uint32_t identifier, const int32_t value[4])
{
    for (InputDesc& input : m_Package.inputs)
    {
        if (input.identifier != identifier)
            continue;
        for (int c = 0; c < 4; ++c)
            input.defaultValue[c] = float(value[c]);
        input.flags |= kInputFixed;
        return kErrorNone;
    }
    return kErrorUnknownIdentifier;
}

int Linker::SelectOutputs(uint32_t mode, uint32_t identifier)
{
    if (mode == 2)
    {
        m_Selected.clear();
        return kErrorNone;
    }
    if (mode != 1)
        return kErrorBadArgument;
    if (KitFindOutput(m_Package, identifier) == nullptr)
        return kErrorUnknownIdentifier;
    m_Selected.push_back(identifier);
    return kErrorNone;
}

int Linker::Link(const uint8_t** data, size_t* size)
{
    if (data == nullptr || size == nullptr)
        return kErrorBadArgument;
    if (m_Selected.empty())
        return kErrorNothingSelected;
    const auto selected = [this](uint32_t identifier) {
        for (uint32_t s : m_Selected)
            if (s == identifier)
                return true;
        return false;
    };
    // Selected outputs, the shuffles made of them, then whatever those shuffles read.
    KitArray<uint8_t> keep(m_Package.outputs.size(), 0);
    for (size_t i = 0; i < m_Package.outputs.size(); ++i)
    {
        const OutputDesc& output = m_Package.outputs[i];
        keep[i] = selected(output.identifier);
        if (output.kind == kOutputShuffle)
            for (const ShuffleChannel& channel : output.shuffle.channels)
                keep[i] |= selected(channel.source);
    }
    for (size_t i = 0; i < m_Package.outputs.size(); ++i)
    {
        if (!keep[i] || m_Package.outputs[i].kind != kOutputShuffle)
            continue;
        for (const ShuffleChannel& channel : m_Package.outputs[i].shuffle.channels)
            for (size_t j = 0; j < m_Package.outputs.size(); ++j)
                keep[j] |= m_Package.outputs[j].identifier == channel.source;
    }
    Package linked;
    linked.version = 2;
    linked.inputs = m_Package.inputs;
    for (size_t i = 0; i < m_Package.outputs.size(); ++i)
        if (keep[i])
            linked.outputs.push_back(m_Package.outputs[i]);
    const std::vector<uint8_t> written = WritePackage(linked);
    m_Linked.assign(written.begin(), written.end());
    *data = m_Linked.data();
    *size = m_Linked.size();
    return kErrorNone;
}
} // namespace ProceduralKit
