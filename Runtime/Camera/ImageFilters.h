#pragma once
// A camera's image filters: behaviours that take the rendered image (source) and write the next one
// (destination). Opaque filters run after the opaque queue, the others at the end of the camera's
// render; the chain ping-pongs through two pooled temporaries, and Blit draws a texture over a target
// with a material pass.
#include <cstddef>
#include <vector>

class Material;
namespace Zorvo
{
class Component;
}
class RenderTexture;
class Texture;

typedef void (*ImageFilterCallback)(Zorvo::Component* object, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Zorvo::Component* object = nullptr;
    ImageFilterCallback callback = nullptr;
    bool transformsToLDR = false;
    bool opaque = false;
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Kept in the order of the filters' components on their game object.
    void Add(const ImageFilter& filter);
    void Remove(Zorvo::Component* object, ImageFilterCallback callback);
    bool HasOpaqueFilters() const { return !m_Opaque.empty(); }
    bool HasNormalFilters() const { return !m_Normal.empty(); }
    bool IsEmpty() const { return m_Opaque.empty() && m_Normal.empty(); }
    size_t GetOpaqueCount() const { return m_Opaque.size(); }
    size_t GetNormalCount() const { return m_Normal.size(); }

    // Takes the two temporaries the camera renders through (nothing without filters and intermediate).
    void Prepare(bool usesIntermediate, bool hdr, int antiAliasing);
    RenderTexture* GetFirstTemporary() const { return m_First; }
    RenderTexture* GetSecondTemporary() const { return m_Second; }
    RenderTexture* GetLastDestination() const { return m_LastDestination; }
    // The texture the camera's geometry is drawn into.
    RenderTexture* GetTarget(bool usesIntermediate, bool needsResolve) const;
    // Runs the opaque or the normal chain towards the final destination (null: back buffer).
    void Run(RenderTexture* finalDestination, bool usesIntermediate, bool opaquePass, bool needsResolve, bool hdr);
    // Gives both temporaries back to the pool (the camera's render ended without its final chain).
    void ReleaseTemporaries();

private:
    RenderTexture* SwitchToLDR(RenderTexture* scratch);
    void ReleaseTemporary(RenderTexture*& texture);

    std::vector<ImageFilter> m_Opaque;
    std::vector<ImageFilter> m_Normal;
    RenderTexture* m_First = nullptr;
    RenderTexture* m_Second = nullptr;
    RenderTexture* m_LastDestination = nullptr;
};

// A pooled "ImageEffects Temp" texture of the current camera's pixel size (or half of it).
RenderTexture* GetImageFilterTemporary(bool depth, bool hdr, int antiAliasing, bool halfWidth = false, bool halfHeight = false);
// Draws the source over the destination (null: back buffer) with the material's pass (-1: every pass).
void ImageFilterBlit(Texture* source, RenderTexture* destination, Material* material, int pass, bool setTarget, int face);
// Copies the source into the destination; without a source, the current camera's rectangle of the
// active target.
void ImageFilterBlitCopy(Texture* source, RenderTexture* destination);
// The copy material on "Hidden/BlitCopy"; null (with an error) while that shader is missing.
Material* GetImageFilterBlitMaterial();
// Destroys the copy material (engine clean-up, device reload); the next blit makes it again.
void ForgetImageFilterBlitMaterial();
