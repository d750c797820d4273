#include "Runtime/Metal/FinalBlitMTL.h"

#include "Platform/Metal/Metal.h"
#include "Runtime/Metal/GfxDeviceMetal.h"
#include "Runtime/Metal/GpuProgramMetal.h"
#include "Runtime/Utilities/Log.h"

const char* const kFinalBlitSourceMTL =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct BlitVertex { float4 xyuv [[attribute(0)]]; };\n"
    "struct BlitOut { float4 position [[position]]; float2 uv; };\n"
    "vertex BlitOut vprog(BlitVertex input [[stage_in]])\n"
    "{\n"
    "    BlitOut output;\n"
    "    output.position = float4(input.xyuv.xy, 0.0, 1.0);\n"
    "    output.uv = input.xyuv.zw;\n"
    "    return output;\n"
    "}\n"
    "fragment half4 fshader(BlitOut input [[stage_in]], texture2d<half> image [[texture(0)]])\n"
    "{\n"
    "    constexpr sampler bilinear(address::clamp_to_edge, filter::linear);\n"
    "    return image.sample(bilinear, input.uv);\n"
    "}\n";

namespace
{
// Metal's float4 vertex format and triangle-list primitive type.
constexpr int kVertexFormatFloat4 = 31;
constexpr int kPrimitiveTypeTriangle = 3;
}

bool PrepareFinalBlitMTL(FinalBlitMTL& blit, GfxDeviceMetal& device, const RenderSurfaceMTL& destination)
{
    mtl::Device* metal = device.GetMetalDevice();
    if (metal == nullptr)
        return false;
    if (!blit.made)
    {
        blit.made = true;
        blit.library = CompileMetalLibrary(*metal, kFinalBlitSourceMTL);
        if (blit.library)
        {
            blit.vertexFunction = blit.library->NewFunctionWithName("vprog");
            blit.fragmentFunction = blit.library->NewFunctionWithName("fshader");
        }
        // (x, y, u, v) per corner; two triangles.
        const float vertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        blit.vertices = metal->NewBuffer(vertices, sizeof(vertices));
        blit.indices = metal->NewBuffer(indices, sizeof(indices));
    }
    const std::shared_ptr<mtl::Texture>& target = destination.texture;
    const bool sameFormat = blit.destination && target &&
                            blit.destination->descriptor.pixelFormat == target->descriptor.pixelFormat;
    if (!sameFormat && target)
    {
        mtl::RenderPipelineDescriptor d;
        d.colorAttachments[0].pixelFormat = target->descriptor.pixelFormat;
        d.colorAttachments[0].blendingEnabled = false;
        d.depthAttachmentPixelFormat = 0;
        d.stencilAttachmentPixelFormat = 0;
        d.sampleCount = 1;
        d.vertexFunction = blit.vertexFunction;
        d.fragmentFunction = blit.fragmentFunction;
        d.attributes[0] = mtl::VertexAttribute{kVertexFormatFloat4, 0, 0};
        d.layouts[0] = mtl::VertexLayout{16, 1, 1};
        d.label = "Final Blit";
        mtl::Error error;
        blit.pipeline = metal->NewRenderPipelineState(d, &error);
        if (!blit.pipeline)
            ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                          error.localizedFailureReason.c_str());
    }
    blit.destination = target;
    return blit.vertexFunction != nullptr;
}

void DrawFinalBlitMTL(FinalBlitMTL& blit, GfxDeviceMetal& device, TextureID texture)
{
    if (!blit.destination || !blit.pipeline)
        return;
    mtl::CommandBuffer& buffer = device.EndEncoderForOwnPass();
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = blit.destination;
    pass.colorAttachments[0].loadAction = mtl::kLoadActionDontCare;
    pass.colorAttachments[0].storeAction = mtl::kStoreActionStore;
    std::shared_ptr<mtl::RenderCommandEncoder> encoder = buffer.NewRenderCommandEncoder(pass);
    encoder->SetRenderPipelineState(blit.pipeline.get());
    encoder->SetCullMode(0);
    encoder->SetVertexBuffer(blit.vertices.get(), 0, 0);
    const std::shared_ptr<mtl::Texture>* source = device.FindTexture(texture);
    encoder->SetFragmentTexture(source != nullptr ? source->get() : nullptr, 0);
    encoder->DrawIndexedPrimitives(kPrimitiveTypeTriangle, 6, blit.indices.get(), 0);
    encoder->EndEncoding();
}
