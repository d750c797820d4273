#pragma once
// A drawing test of the GUI with the built-in resource file: the built-in textures, a headless screen
// of the back buffer's size, the file mounted and its resources read (and the error shader loaded, as
// the player's start-up does, so that no material read later loads it in the middle of its read).
// Pixels are read in GUI coordinates.

#include <cstdint>
#include <string>

#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"

struct GUIPixel
{
    int r, g, b, a;
};

class GLESBuiltinGUITest : public GLESShaderDeviceTest
{
protected:
    // The start of a fixture's SetUpDrawing; it checks HasFatalFailure() before going on.
    void SetUpBuiltinGUI()
    {
        BuiltinTextures::Init();
        SetScreenManager(new ScreenManagerHeadless(kWidth, kHeight));
        std::string error;
        ASSERT_TRUE(m_Mount.Mount(&error)) << error;
        GetBuiltinResourceManager().InitializeResources();
        Shader::GetErrorShader();
    }
    // The end of a fixture's TearDownDrawing: the text meshes, resources and built-in textures go and
    // the file is unmounted.
    void TearDownBuiltinGUI()
    {
        FlushTextMeshCache();
        GetBuiltinResourceManager().UnloadAllResources();
        BuiltinTextures::Cleanup();
        m_Mount.Unmount();
    }

    // The pixel at GUI coordinates (x right, y down from the top).
    GUIPixel At(int x, int y)
    {
        const uint32_t p = Pixel(x, kHeight - 1 - y);
        return {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF), int(p >> 24)};
    }

    BuiltinResourceFileMount m_Mount;
};
