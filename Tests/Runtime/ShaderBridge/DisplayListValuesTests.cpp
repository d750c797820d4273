#include <gtest/gtest.h>

#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Threaded/ThreadedDisplayList.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"

namespace
{
const std::string kDlvSolidShader = SolidColorShaderText("Test/ListSolid");

class DisplayListValues : public GLESShaderDeviceTest
{
protected:
    void TearDownDrawing() override
    {
        if (material != nullptr)
            DeleteObject(material);
        if (shader != nullptr)
            DeleteObject(shader);
    }

    Shader* shader = nullptr;
    Material* material = nullptr;
};
}

TEST_F(DisplayListValues, AReplayedListDrawsTheMaterialsCurrentValues)
{
    GfxDeviceClient* client = CreateClientGfxDeviceOver(m_Device, 0);
    ASSERT_NE(client, nullptr);
    SetGfxDevice(client);
    // The shader's programs and state objects are made through the client, as everything is once
    // the client is the device.
    shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    shader->SetScript(kDlvSolidShader);
    ASSERT_TRUE(shader->IsSupported());
    Matrix4x4f identity(Matrix4x4f::kIdentity);
    client->SetProjectionMatrix(identity);
    client->SetViewMatrix(identity);
    client->SetWorldMatrix(identity);
    client->Clear(7, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);

    // Recorded with the property's default red; the recording plays once on its own.
    material = Material::CreateFromShader(shader, 0);
    const int colorName = PropertyNameToIndex("_Color");
    ASSERT_TRUE(client->BeginRecording());
    ASSERT_NE(material->SetPass(0, Quillon::GetGlobalShaderProperties(), 0), nullptr);
    ImmediateQuad(*client, GetGfxShaderChannelAssigns(), -1, -1, 0, 1);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, material->GetProperties()));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->GetPatches(kDisplayListPatchVector).empty()) << "the colour is refreshed on each call";
    EXPECT_EQ(Pixel(2, 2), 0xFF0000FFu);

    // The material turns green: a call of the list draws green, not the recorded red.
    const float green[4] = {0, 1, 0, 1};
    material->SetColor(colorName, green);
    client->Clear(7, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    list->Call(*client, material->GetProperties());
    EXPECT_EQ(Pixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(kWidth - 2, 2), 0xFFFF0000u) << "the clear colour beside the quad";

    list->Release();
    // The client took the device over and destroys it: the programs go first, through the client.
    DeleteObject(material);
    material = nullptr;
    DeleteObject(shader);
    shader = nullptr;
    Shader::ResetStatics();
    SetGfxDevice(nullptr);
    ZORVO_DELETE(client, kMemGfxDevice);
    m_Device = nullptr;
}
