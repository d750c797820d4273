#include "Platform/Metal/Metal.h"

#include <algorithm>
#include <cstring>

namespace mtl
{
namespace
{
std::vector<std::string> gCalls;
int gCacheError = 0;
int gTextureError = 0;
Device* gDefaultDevice = nullptr;

void Record(std::string call)
{
    gCalls.push_back(std::move(call));
}

std::string Describe(const TextureDescriptor& d)
{
    return "type=" + std::to_string(d.textureType) + " " + std::to_string(d.width) + "x" + std::to_string(d.height) +
           " format=" + std::to_string(d.pixelFormat) + " samples=" + std::to_string(d.sampleCount) +
           " mips=" + std::to_string(d.mipmapLevelCount);
}
}

TextureDescriptor TextureDescriptor::Texture2D(uint32_t pixelFormat, uint32_t width, uint32_t height, bool mipmapped)
{
    TextureDescriptor d;
    d.pixelFormat = pixelFormat;
    d.width = width;
    d.height = height;
    d.mipmapLevelCount = 1;
    if (mipmapped)
        for (uint32_t size = width > height ? width : height; size > 1; size /= 2)
            ++d.mipmapLevelCount;
    return d;
}

std::shared_ptr<Texture> Device::NewTexture(const TextureDescriptor& descriptor)
{
    Record("Device.NewTexture(" + Describe(descriptor) + ")");
    return std::make_shared<Texture>(descriptor);
}

std::shared_ptr<CommandQueue> Device::NewCommandQueue()
{
    Record("Device.NewCommandQueue()");
    return std::make_shared<CommandQueue>();
}

void CommandBuffer::PresentDrawable(Drawable*)
{
    Record("CommandBuffer.PresentDrawable()");
}

void CommandBuffer::Commit()
{
    Record("CommandBuffer.Commit()");
    m_Committed = true;
    std::vector<std::function<void()>> handlers;
    handlers.swap(m_Handlers);
    for (auto& handler : handlers)
        handler();
}

void CommandBuffer::WaitUntilCompleted()
{
    Record("CommandBuffer.WaitUntilCompleted()");
}

void CommandBuffer::AddCompletedHandler(std::function<void()> handler)
{
    Record("CommandBuffer.AddCompletedHandler()");
    m_Handlers.push_back(std::move(handler));
}

namespace
{
uint16_t MetalHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int exponent = int((bits >> 23) & 0xFF) - 127 + 15;
    if (exponent <= 0)
        return uint16_t(sign);
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00u);
    return uint16_t(sign | uint32_t(exponent) << 10 | ((bits >> 13) & 0x3FFu));
}

uint8_t MetalUnorm(double value)
{
    return uint8_t(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
}

// The clear value of an attachment as one pixel of its texture's format.
void MetalClearPixel(const RenderPassAttachment& a, bool depth, bool stencil, uint8_t (&pixel)[16])
{
    std::memset(pixel, 0, sizeof(pixel));
    const uint32_t format = a.texture->descriptor.pixelFormat;
    if (depth)
    {
        const float d = float(a.clearDepth);
        std::memcpy(pixel, &d, 4);
        return;
    }
    if (stencil)
    {
        pixel[0] = uint8_t(a.clearStencil);
        return;
    }
    const double* c = a.clearColor;
    switch (format)
    {
        case kPixelFormatBGRA8Unorm:
        case kPixelFormatBGRA8Unorm_sRGB:
            pixel[0] = MetalUnorm(c[2]), pixel[1] = MetalUnorm(c[1]), pixel[2] = MetalUnorm(c[0]), pixel[3] = MetalUnorm(c[3]);
            break;
        case kPixelFormatRGBA8Unorm:
        case kPixelFormatRGBA8Unorm_sRGB:
            pixel[0] = MetalUnorm(c[0]), pixel[1] = MetalUnorm(c[1]), pixel[2] = MetalUnorm(c[2]), pixel[3] = MetalUnorm(c[3]);
            break;
        case kPixelFormatRGBA16Float:
            for (int i = 0; i < 4; ++i)
            {
                const uint16_t h = MetalHalf(float(c[i]));
                std::memcpy(pixel + 2 * i, &h, 2);
            }
            break;
        case kPixelFormatRGBA32Float:
            for (int i = 0; i < 4; ++i)
            {
                const float f = float(c[i]);
                std::memcpy(pixel + 4 * i, &f, 4);
            }
            break;
        default:
            break;
    }
}

std::string MetalAttachmentText(const RenderPassAttachment& a)
{
    return "load=" + std::to_string(a.loadAction) + " store=" + std::to_string(a.storeAction) +
           " level=" + std::to_string(a.level) + " slice=" + std::to_string(a.slice);
}
}

std::shared_ptr<RenderCommandEncoder> CommandBuffer::NewRenderCommandEncoder(const RenderPassDescriptor& descriptor)
{
    std::string text = "CommandBuffer.NewRenderCommandEncoder(";
    for (int i = 0; i < 8; ++i)
        if (descriptor.colorAttachments[i].texture)
            text += "color" + std::to_string(i) + " " + MetalAttachmentText(descriptor.colorAttachments[i]) + "; ";
    if (descriptor.depthAttachment.texture)
        text += "depth " + MetalAttachmentText(descriptor.depthAttachment) + "; ";
    if (descriptor.stencilAttachment.texture)
        text += "stencil " + MetalAttachmentText(descriptor.stencilAttachment) + "; ";
    Record(text + ")");
    auto clear = [](const RenderPassAttachment& a, bool depth, bool stencil) {
        if (!a.texture || a.loadAction != kLoadActionClear)
            return;
        uint8_t pixel[16];
        MetalClearPixel(a, depth, stencil, pixel);
        a.texture->Fill(a.level, a.slice, pixel);
    };
    for (const RenderPassAttachment& a : descriptor.colorAttachments)
        clear(a, false, false);
    clear(descriptor.depthAttachment, true, false);
    clear(descriptor.stencilAttachment, false, true);
    return std::make_shared<RenderCommandEncoder>();
}

std::shared_ptr<BlitCommandEncoder> CommandBuffer::NewBlitCommandEncoder()
{
    Record("CommandBuffer.NewBlitCommandEncoder()");
    return std::make_shared<BlitCommandEncoder>();
}

std::shared_ptr<CommandBuffer> CommandQueue::NewCommandBuffer()
{
    Record("CommandQueue.NewCommandBuffer()");
    return std::make_shared<CommandBuffer>();
}

uint32_t BytesPerPixel(uint32_t pixelFormat)
{
    switch (pixelFormat)
    {
        case kPixelFormatA8Unorm:
        case kPixelFormatR8Unorm:
        case kPixelFormatR8Unorm_sRGB:
        case kPixelFormatStencil8: return 1;
        case kPixelFormatR16Unorm:
        case kPixelFormatB5G6R5Unorm:
        case kPixelFormatA1BGR5Unorm:
        case kPixelFormatABGR4Unorm:
        case kPixelFormatR16Float: return 2;
        case kPixelFormatRG16Float:
        case kPixelFormatR32Sint:
        case kPixelFormatRGB10A2Unorm:
        case kPixelFormatRG11B10Float: return 4;
        case kPixelFormatRG32Sint:
        case kPixelFormatRG32Float: return 8;
        case kPixelFormatRGBA32Sint: return 16;
        case kPixelFormatR32Float:
        case kPixelFormatRGBA8Unorm:
        case kPixelFormatRGBA8Unorm_sRGB:
        case kPixelFormatBGRA8Unorm:
        case kPixelFormatBGRA8Unorm_sRGB:
        case kPixelFormatDepth32Float: return 4;
        case kPixelFormatRGBA16Float: return 8;
        case kPixelFormatRGBA32Float: return 16;
        default: return 0;
    }
}

uint32_t Texture::LevelWidth(uint32_t level) const
{
    return std::max<uint32_t>(1, descriptor.width >> level);
}

uint32_t Texture::LevelHeight(uint32_t level) const
{
    return std::max<uint32_t>(1, descriptor.height >> level);
}

std::vector<uint8_t>& Texture::Storage(uint32_t level, uint32_t slice)
{
    const size_t index = size_t(slice) * 16 + level;
    if (m_Storage.size() <= index)
        m_Storage.resize(index + 1);
    std::vector<uint8_t>& storage = m_Storage[index];
    const size_t bytes = size_t(LevelWidth(level)) * LevelHeight(level) * BytesPerPixel(descriptor.pixelFormat);
    if (storage.size() != bytes)
        storage.assign(bytes, 0);
    return storage;
}

void Texture::ReplaceRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t level, uint32_t slice,
                            const void* bytes, uint32_t bytesPerRow)
{
    Record("Texture.ReplaceRegion(" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + "x" +
           std::to_string(height) + " level=" + std::to_string(level) + " slice=" + std::to_string(slice) + ")");
    const uint32_t pixel = BytesPerPixel(descriptor.pixelFormat);
    if (pixel == 0 || bytes == nullptr || x + width > LevelWidth(level) || y + height > LevelHeight(level))
        return;
    std::vector<uint8_t>& storage = Storage(level, slice);
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(&storage[(size_t(y + row) * LevelWidth(level) + x) * pixel],
                    static_cast<const uint8_t*>(bytes) + size_t(row) * bytesPerRow, size_t(width) * pixel);
}

void Texture::GetBytes(void* bytes, uint32_t bytesPerRow, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                       uint32_t level, uint32_t slice) const
{
    Record("Texture.GetBytes(" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + "x" +
           std::to_string(height) + " level=" + std::to_string(level) + ")");
    const uint32_t pixel = BytesPerPixel(descriptor.pixelFormat);
    if (pixel == 0 || x + width > LevelWidth(level) || y + height > LevelHeight(level))
        return;
    std::vector<uint8_t>& storage = const_cast<Texture*>(this)->Storage(level, slice);
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(static_cast<uint8_t*>(bytes) + size_t(row) * bytesPerRow,
                    &storage[(size_t(y + row) * LevelWidth(level) + x) * pixel], size_t(width) * pixel);
}

void Texture::Fill(uint32_t level, uint32_t slice, const void* pixelValue)
{
    const uint32_t pixel = BytesPerPixel(descriptor.pixelFormat);
    if (pixel == 0)
        return;
    std::vector<uint8_t>& storage = Storage(level, slice);
    for (size_t at = 0; at + pixel <= storage.size(); at += pixel)
        std::memcpy(&storage[at], pixelValue, pixel);
}

std::shared_ptr<Buffer> Device::NewBuffer(size_t length)
{
    Record("Device.NewBuffer(" + std::to_string(length) + ")");
    return std::make_shared<Buffer>(length);
}

std::shared_ptr<Buffer> Device::NewBuffer(const void* bytes, size_t length)
{
    Record("Device.NewBuffer(" + std::to_string(length) + ", bytes)");
    auto buffer = std::make_shared<Buffer>(length);
    if (bytes != nullptr && length > 0)
        std::memcpy(buffer->Contents(), bytes, length);
    return buffer;
}

std::shared_ptr<SamplerState> Device::NewSamplerState(const SamplerDescriptor& d)
{
    Record("Device.NewSamplerState(" + d.label + ")");
    return std::make_shared<SamplerState>(d);
}

std::shared_ptr<DepthStencilState> Device::NewDepthStencilState(const DepthStencilDescriptor& d)
{
    Record("Device.NewDepthStencilState(" + d.label + ")");
    return std::make_shared<DepthStencilState>(d);
}

std::shared_ptr<RenderPipelineState> Device::NewRenderPipelineState(const RenderPipelineDescriptor& d, Error* error)
{
    for (int i = 0; i < 16; ++i)
    {
        if (d.attributes[i].bufferIndex == 0 || d.attributes[i].format != 0)
            continue;
        Record("Device.NewRenderPipelineState(refused)");
        if (error != nullptr)
        {
            error->localizedDescription = "Vertex attribute " + std::to_string(i) + " has an invalid format.";
            error->localizedFailureReason = "The vertex descriptor is invalid.";
        }
        return nullptr;
    }
    std::string functions;
    if (d.vertexFunction)
        functions += " vertex=" + d.vertexFunction->name;
    if (d.fragmentFunction)
        functions += " fragment=" + d.fragmentFunction->name;
    if (!d.label.empty())
        functions += " label=" + d.label;
    Record("Device.NewRenderPipelineState(color0=" + std::to_string(d.colorAttachments[0].pixelFormat) +
           " blend=" + std::to_string(int(d.colorAttachments[0].blendingEnabled)) + functions + ")");
    return std::make_shared<RenderPipelineState>(d);
}

void RenderCommandEncoder::SetViewport(double x, double y, double w, double h, double, double)
{
    Record("RenderEncoder.SetViewport(" + std::to_string(int(x)) + " " + std::to_string(int(y)) + " " +
           std::to_string(int(w)) + " " + std::to_string(int(h)) + ")");
}
void RenderCommandEncoder::SetScissorRect(uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    Record("RenderEncoder.SetScissorRect(" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
           std::to_string(h) + ")");
}
void RenderCommandEncoder::SetRenderPipelineState(const RenderPipelineState*) { Record("RenderEncoder.SetRenderPipelineState()"); }
void RenderCommandEncoder::SetDepthStencilState(const DepthStencilState* s)
{
    Record("RenderEncoder.SetDepthStencilState(" + (s ? s->descriptor.label : std::string("null")) + ")");
}
void RenderCommandEncoder::SetStencilReferenceValue(uint32_t v) { Record("RenderEncoder.SetStencilReferenceValue(" + std::to_string(v) + ")"); }
void RenderCommandEncoder::SetCullMode(int m) { Record("RenderEncoder.SetCullMode(" + std::to_string(m) + ")"); }
void RenderCommandEncoder::SetFrontFacingWinding(int w) { Record("RenderEncoder.SetFrontFacingWinding(" + std::to_string(w) + ")"); }
void RenderCommandEncoder::SetDepthBias(float b, float s, float)
{
    Record("RenderEncoder.SetDepthBias(" + std::to_string(b) + " " + std::to_string(s) + ")");
}
void RenderCommandEncoder::SetTriangleFillMode(int m) { Record("RenderEncoder.SetTriangleFillMode(" + std::to_string(m) + ")"); }
void RenderCommandEncoder::SetVertexBuffer(const Buffer*, size_t offset, uint32_t index)
{
    Record("RenderEncoder.SetVertexBuffer(offset=" + std::to_string(offset) + " index=" + std::to_string(index) + ")");
}
void RenderCommandEncoder::SetFragmentBuffer(const Buffer*, size_t offset, uint32_t index)
{
    Record("RenderEncoder.SetFragmentBuffer(offset=" + std::to_string(offset) + " index=" + std::to_string(index) + ")");
}
void RenderCommandEncoder::SetFragmentTexture(const Texture*, uint32_t index) { Record("RenderEncoder.SetFragmentTexture(" + std::to_string(index) + ")"); }
void RenderCommandEncoder::SetFragmentSamplerState(const SamplerState* s, uint32_t index)
{
    Record("RenderEncoder.SetFragmentSamplerState(" + (s ? s->descriptor.label : std::string("null")) + " " + std::to_string(index) + ")");
}
void RenderCommandEncoder::SetVertexTexture(const Texture*, uint32_t index) { Record("RenderEncoder.SetVertexTexture(" + std::to_string(index) + ")"); }
void RenderCommandEncoder::SetVertexSamplerState(const SamplerState*, uint32_t index) { Record("RenderEncoder.SetVertexSamplerState(" + std::to_string(index) + ")"); }
void RenderCommandEncoder::DrawPrimitives(int type, uint32_t start, uint32_t count)
{
    Record("RenderEncoder.DrawPrimitives(" + std::to_string(type) + " " + std::to_string(start) + " " + std::to_string(count) + ")");
}
void RenderCommandEncoder::DrawIndexedPrimitives(int type, uint32_t count, const Buffer*, size_t offset)
{
    Record("RenderEncoder.DrawIndexedPrimitives(" + std::to_string(type) + " " + std::to_string(count) + " offset=" + std::to_string(offset) + ")");
}
void RenderCommandEncoder::EndEncoding() { Record("RenderEncoder.EndEncoding()"); }

void BlitCommandEncoder::GenerateMipmaps(Texture*) { Record("BlitEncoder.GenerateMipmaps()"); }
void BlitCommandEncoder::CopyFromTexture(const Texture* source, uint32_t sourceSlice, uint32_t sourceLevel, uint32_t x,
                                         uint32_t y, uint32_t width, uint32_t height, Texture* destination,
                                         uint32_t destinationSlice, uint32_t destinationLevel, uint32_t dx, uint32_t dy)
{
    Record("BlitEncoder.CopyFromTexture(" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
           "x" + std::to_string(height) + ")");
    const uint32_t pixel = BytesPerPixel(source->descriptor.pixelFormat);
    if (pixel == 0 || pixel != BytesPerPixel(destination->descriptor.pixelFormat))
        return;
    std::vector<uint8_t> rows(size_t(width) * height * pixel);
    source->GetBytes(rows.data(), width * pixel, x, y, width, height, sourceLevel, sourceSlice);
    destination->ReplaceRegion(dx, dy, width, height, destinationLevel, destinationSlice, rows.data(), width * pixel);
}
void BlitCommandEncoder::EndEncoding() { Record("BlitEncoder.EndEncoding()"); }

std::shared_ptr<Drawable> Layer::NextDrawable()
{
    Record("Layer.NextDrawable()");
    if (!drawablesAvailable)
        return nullptr;
    auto drawable = std::make_shared<Drawable>();
    if (drawablesHaveTexture)
        drawable->texture = std::make_shared<Texture>(TextureDescriptor::Texture2D(pixelFormat, drawableWidth, drawableHeight, false));
    return drawable;
}

int TextureCache::Create(Device* device, std::shared_ptr<TextureCache>& cache)
{
    Record("TextureCache.Create()");
    cache.reset();
    if (gCacheError != 0)
        return gCacheError;
    cache = std::make_shared<TextureCache>();
    cache->device = device;
    return 0;
}

int TextureCache::CreateTextureFromImage(PixelBuffer* image, uint32_t pixelFormat, uint32_t width, uint32_t height,
                                         int plane, std::shared_ptr<Texture>& texture)
{
    Record("TextureCache.CreateTextureFromImage(" + std::to_string(width) + "x" + std::to_string(height) +
           " format=" + std::to_string(pixelFormat) + " plane=" + std::to_string(plane) + ")");
    texture.reset();
    if (gTextureError != 0 || image == nullptr)
        return gTextureError != 0 ? gTextureError : -6661;
    texture = std::make_shared<Texture>(TextureDescriptor::Texture2D(pixelFormat, width, height, false));
    return 0;
}

void TextureCache::Flush(int flags)
{
    Record("TextureCache.Flush(" + std::to_string(flags) + ")");
}

void SetCacheCreationError(int error)
{
    gCacheError = error;
}

void SetTextureCreationError(int error)
{
    gTextureError = error;
}

Device* CreateSystemDefaultDevice()
{
    return gDefaultDevice;
}

void SetSystemDefaultDevice(Device* device)
{
    gDefaultDevice = device;
}

const std::vector<std::string>& RecordedCalls()
{
    return gCalls;
}

void ClearRecordedCalls()
{
    gCalls.clear();
}
}

namespace mtl
{
namespace
{
bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The source without comments and string literals (replaced by spaces, line breaks kept).
std::string StripCommentsAndStrings(const std::string& source)
{
    std::string out = source;
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (out.compare(i, 2, "//") == 0)
        {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        }
        else if (out.compare(i, 2, "/*") == 0)
        {
            const size_t end = out.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            --i;
        }
        else if (out[i] == '"')
        {
            out[i++] = ' ';
            while (i < out.size() && out[i] != '"' && out[i] != '\n')
                out[i++] = ' ';
            if (i < out.size() && out[i] == '"')
                out[i] = ' ';
        }
    }
    return out;
}

// The text after a preprocessor directive of that name on its line, for every such line.
std::vector<std::string> DirectiveLines(const std::string& source, const std::string& directive)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start <= source.size())
    {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        size_t p = source.find_first_not_of(" \t", start);
        if (p != std::string::npos && p < end && source[p] == '#')
        {
            p = source.find_first_not_of(" \t", p + 1);
            if (p != std::string::npos && p < end && source.compare(p, directive.size(), directive) == 0 &&
                (p + directive.size() == end || !IsIdentifierChar(source[p + directive.size()])))
            {
                size_t text = source.find_first_not_of(" \t", p + directive.size());
                found.push_back(text != std::string::npos && text < end ? source.substr(text, end - text) : std::string());
            }
        }
        start = end + 1;
    }
    return found;
}

// The first bracket that does not pair up, as a failure reason; empty when all pair up.
std::string UnpairedBracket(const std::string& code)
{
    std::vector<std::pair<char, int>> open;
    int line = 1;
    for (char c : code)
    {
        if (c == '\n')
            ++line;
        else if (c == '{' || c == '(' || c == '[')
            open.emplace_back(c, line);
        else if (c == '}' || c == ')' || c == ']')
        {
            const char want = c == '}' ? '{' : c == ')' ? '(' : '[';
            if (open.empty() || open.back().first != want)
                return "program_source:" + std::to_string(line) + ": error: extraneous '" + std::string(1, c) + "'";
            open.pop_back();
        }
    }
    if (!open.empty())
    {
        const char close = open.back().first == '{' ? '}' : open.back().first == '(' ? ')' : ']';
        return "program_source:" + std::to_string(open.back().second) + ": error: expected '" + std::string(1, close) + "'";
    }
    return std::string();
}

// Identifiers and single punctuation characters of the code, in order.
std::vector<std::string> Tokens(const std::string& code)
{
    std::vector<std::string> tokens;
    for (size_t i = 0; i < code.size();)
    {
        if (IsIdentifierChar(code[i]))
        {
            size_t j = i;
            while (j < code.size() && IsIdentifierChar(code[j]))
                ++j;
            tokens.push_back(code.substr(i, j - i));
            i = j;
        }
        else
        {
            if (code[i] != ' ' && code[i] != '\t' && code[i] != '\n' && code[i] != '\r')
                tokens.emplace_back(1, code[i]);
            ++i;
        }
    }
    return tokens;
}
}

std::shared_ptr<Library> Device::NewLibraryWithSource(const std::string& source, std::shared_ptr<Error>& error)
{
    error.reset();
    const std::string code = StripCommentsAndStrings(source);
    const std::vector<std::string> errors = DirectiveLines(code, "error");
    const std::string unpaired = UnpairedBracket(code);
    if (!errors.empty() || !unpaired.empty())
    {
        error = std::make_shared<Error>();
        error->localizedDescription = "Compilation failed";
        error->localizedFailureReason = !errors.empty() ? "program_source: error: " + errors.front() : unpaired;
        Record("Device.NewLibraryWithSource(failed)");
        return nullptr;
    }
    std::shared_ptr<Library> library = std::make_shared<Library>();
    const std::vector<std::string> tokens = Tokens(code);
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const std::string& t = tokens[i];
        const int type = t == "vertex" ? kFunctionTypeVertex : t == "fragment" ? kFunctionTypeFragment
                         : t == "kernel" ? kFunctionTypeKernel : 0;
        if (type == 0)
            continue;
        // The qualifier, a return type of one or more tokens, the name, "(".
        size_t j = i + 1;
        while (j + 1 < tokens.size() && tokens[j + 1] != "(" && tokens[j] != ";" && tokens[j] != "{")
            ++j;
        if (j + 1 < tokens.size() && j > i + 1 && tokens[j + 1] == "(" && IsIdentifierChar(tokens[j][0]))
            library->functions.push_back(std::make_shared<Function>(tokens[j], type));
        i = j;
    }
    const std::vector<std::string> warnings = DirectiveLines(code, "warning");
    if (!warnings.empty())
    {
        error = std::make_shared<Error>();
        error->localizedDescription = "Compilation succeeded with: \n\nprogram_source: warning: " + warnings.front();
    }
    Record("Device.NewLibraryWithSource(" + std::to_string(library->functions.size()) + " functions" +
           (warnings.empty() ? ")" : ", warnings)"));
    return library;
}

std::shared_ptr<Function> Library::NewFunctionWithName(const std::string& name) const
{
    for (const std::shared_ptr<Function>& f : functions)
    {
        if (f->name == name)
        {
            Record("Library.NewFunctionWithName(" + name + ")");
            return f;
        }
    }
    Record("Library.NewFunctionWithName(" + name + ": missing)");
    return nullptr;
}
}
