#pragma once
// The shader texts of the sample content's own shaders (GL ES), written once for every file that
// holds them.

#include <string>

// One colour, unlit.
std::string SampleUnlitColorShaderText();
// One colour times the main directional light's colour and the cosine between the light's direction
// and a normal facing the camera (-Z).
std::string SampleLitColorShaderText();
// Vertex colours, blended, each quad a round soft spot.
std::string SampleParticleShaderText();
// The "UI/Default" shader text of the sample content: the texture (an alpha-only texture reads as white
// with its alpha) times the vertex colour, cut to the clip rectangle when clipping is on, blended.
std::string SampleUIDefaultShaderText();
// The picture material's: a colour texture with its alpha from a second texture's red channel.
std::string SamplePictureShaderText();
// The probe-lit surface: the nine-coefficient light-probe evaluation along the world normal.
std::string SampleProbeLitShaderText();
