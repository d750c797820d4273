#pragma once
// A device test that draws shaders and materials: the shader bridge's device is installed over the GL ES
// device at set-up, and at tear-down the shaders made here are deleted, the shader statics reset and the
// bridge removed. A fixture adds its own steps in SetUpDrawing (run only once the device is up) and in
// TearDownDrawing (run first at tear-down, while its shaders still stand).

#include <string>
#include <vector>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

class GLESShaderDeviceTest : public GLESDeviceTest
{
protected:
    void SetUp() final
    {
        GLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallGfxShaderDevice();
        SetUpDrawing();
    }
    void TearDown() final
    {
        TearDownDrawing();
        for (Shader* shader : m_MadeShaders)
            DeleteObject(shader);
        m_MadeShaders.clear();
        Shader::ResetStatics();
        RemoveGfxShaderDevice();
        GLESDeviceTest::TearDown();
    }
    virtual void SetUpDrawing() {}
    virtual void TearDownDrawing() {}

    // A shader made from the text, deleted at tear-down.
    Shader* MakeShader(const std::string& text)
    {
        Shader* shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        shader->SetScript(text);
        m_MadeShaders.push_back(shader);
        return shader;
    }

private:
    std::vector<Shader*> m_MadeShaders;
};
