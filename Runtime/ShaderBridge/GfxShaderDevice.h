#pragma once
// The shader runtime's view of the graphics device, over the engine's GfxDevice: state objects and
// programs are the device's own, and before a draw the value buffer of each bound program is written
// from the material's property sheet and the global properties and handed to the device with the
// programs.

namespace Quillon
{
class PropertySheet;
struct GlobalShaderProperties;
struct ChannelAssigns;
class ShaderDevice;
}

// Installs the bridge as the shader runtime's device and the shader property names as the GPU
// programs' parameter names. Start-up calls it once the graphics device exists.
void InstallGfxShaderDevice();
void RemoveGfxShaderDevice();

// Writes the value buffers of the programs the last pass bound (values looked up in the material's
// sheet, the global properties, the built-ins) and binds programs and values on the device.
void ApplyGfxShaderValues(const Quillon::PropertySheet* material, const Quillon::GlobalShaderProperties& globals);
// The vertex channel bindings of the vertex program the last pass bound; null when none.
const Quillon::ChannelAssigns* GetGfxShaderChannelAssigns();

// Grab passes copy the current screen into a texture and publish it as a global shader texture. The
// camera code registers what says whether a camera is rendering, its pixel rectangle and whether it
// renders in HDR; without a camera a grab pass does nothing.
struct RectInt;
typedef bool (*GrabPassCameraFunc)(RectInt& pixelRect, bool& hdr);
void SetGrabPassCameraFunc(GrabPassCameraFunc func);
