#pragma once
// The realtime-GI manager as the rest of the engine sees it (GetIEnlighten; null while no manager
// exists). The operations keep the order of the interface's table; there is no virtual destructor:
// the GI module owns and destroys its one manager.

#include <string>

#include "Runtime/Math/Color.h"

class BaseRenderer;

class IEnlighten
{
public:
    // Writes the renderer's emissive colour into its system's emission and queues the system for an
    // albedo update; false without a system.
    virtual bool UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& color) = 0;
    // Queues the renderer's system for a material re-render; false without a system.
    virtual bool UpdateRendererMaterials(int rendererInstanceID) = 0;
    // Loads the GI data of a scene just loaded (from the GI folder beside the scene's file).
    virtual void LoadScene(int sceneHandle) = 0;
    // Brings the loaded GI data to what the current scene mapping and light probes need, reading
    // missing data from the folder (nothing new for an empty path).
    virtual void LoadGIData(const std::string& folder) = 0;
    virtual void UpdateAllMaterials() = 0;

protected:
    ~IEnlighten() = default;
};
