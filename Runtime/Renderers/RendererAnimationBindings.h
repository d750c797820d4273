#pragma once
// The animation bindings of the renderers: materials by slot and material properties per renderer
// (Renderer, kinds 21 and 22), blend-shape weights (SkinnedMeshRenderer, kind 20) and the sprite of a
// sprite renderer (SpriteRenderer, kind 23).

struct ColorRGBAf;
class Renderer;

enum RendererAnimationBindingKind
{
    kBlendshapeBindingKind = 20,
    kRendererMaterialReferenceBindingKind = 21,
    kRendererMaterialPropertyBindingKind = 22,
    kSpriteBindingKind = 23,
};

// Registered by the renderer classes' start-up and removed at their clean-up.
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();

// The realtime GI manager's emission update, installed by the manager while it exists: animating the
// blue component of a renderer's "_EmissionColor" hands it the renderer and the colour.
typedef void (*RealtimeEmissionUpdate)(Renderer& renderer, const ColorRGBAf& color);
void SetRealtimeEmissionUpdate(RealtimeEmissionUpdate update);
