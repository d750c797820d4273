#pragma once
// How a device clears inside a render pass it cannot clear by load actions: a quad drawn with pass
// (flags & 7) of the built-in clear shader (the texture module installs it at start-up). While none
// is installed such clears do nothing.

#include <cstdint>

struct ColorRGBAf;

typedef void (*ClearQuadHook)(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);
void SetClearQuadHook(ClearQuadHook hook);
ClearQuadHook GetClearQuadHook();
