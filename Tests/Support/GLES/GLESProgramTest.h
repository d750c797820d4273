#pragma once
// A device test that draws with one program: made and bound at set-up, destroyed at tear-down together
// with the mesh vertex declarations made for the test's device.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

class GLESProgramTest : public GLESDeviceTest
{
protected:
    // Makes the program from "!!GLES3" text and binds it with zero vectors and identity matrices; the
    // test fails where it cannot be made.
    void UseProgram(const std::string& glsl)
    {
        m_Program = MakeProgram(glsl, m_Output);
        ASSERT_NE(m_Program, nullptr);
        BindProgram(m_Program, *m_Output.GetParams(), {});
    }
    void TearDown() override
    {
        if (m_Program != nullptr && m_Device != nullptr)
            m_Device->DestroyGpuProgram(m_Program);
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        GLESDeviceTest::TearDown();
    }
    const Quillon::ChannelAssigns& Channels() { return *m_Output.GetChannelAssigns(); }

    CreateGpuProgramOutput m_Output;
    GpuProgram* m_Program = nullptr;
};
