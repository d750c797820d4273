#pragma once
// A drawing test of the GUI with the built-in resource file: the built-in textures, a headless screen
// of the back buffer's size, the file mounted and its resources read (and the error shader loaded, as
// the player's start-up does, so that no material read later loads it in the middle of its read).
// Pixels are read in GUI coordinates. A fixture adds its own steps in SetUpGUI (run only once all that
// is up) and TearDownGUI (run first at tear-down).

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
    void SetUpDrawing() final
    {
        BuiltinTextures::Init();
        SetScreenManager(new ScreenManagerHeadless(kWidth, kHeight));
        std::string error;
        ASSERT_TRUE(m_Mount.Mount(&error)) << error;
        GetBuiltinResourceManager().InitializeResources();
        Shader::GetErrorShader();
        SetUpGUI();
    }
    // After the fixture's own steps the text meshes, resources and built-in textures go and the file is
    // unmounted.
    void TearDownDrawing() final
    {
        TearDownGUI();
        FlushTextMeshCache();
        GetBuiltinResourceManager().UnloadAllResources();
        BuiltinTextures::Cleanup();
        m_Mount.Unmount();
    }
    virtual void SetUpGUI() {}
    virtual void TearDownGUI() {}

    // The pixel at GUI coordinates (x right, y down from the top).
    GUIPixel At(int x, int y)
    {
        const uint32_t p = Pixel(x, kHeight - 1 - y);
        return {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF), int(p >> 24)};
    }

    BuiltinResourceFileMount m_Mount;
};
