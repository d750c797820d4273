#include "ScriptingAPI/Bindings/TextureBindings.h"

#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using ScriptTestSupport::ExceptionText;
using System::Ref;

namespace
{
// A render texture whose surfaces are only a flag; it counts the settings it applies.
class TestRenderTexture : public RenderTexture
{
public:
    explicit TestRenderTexture(int memLabel) : RenderTexture(memLabel) {}
    int GetClassID() const override { return ClassID_RenderTexture; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<TestRenderTexture>(memLabel); }

    bool Create() override { return created = true; }
    bool IsCreated() const override { return created; }
    void DiscardContents() override {}
    bool HasMipMap() const override { return false; }
    void ApplySettings() override { ++applyCalls; }

    bool created = false;
    int applyCalls = 0;
};

// The class table is registered by the test program's environment, after static initialisation.
const bool gImplemented = [] {
    SetClassImplementation(ClassID_RenderTexture, &TestRenderTexture::ProduceInstance, int(sizeof(TestRenderTexture)));
    return true;
}();

class DefaultFormatDevice : public NullGfxDevice
{
public:
    int GetDefaultRTFormat() const override { return 4; }
};

template<class Fn>
Fn* Icall(const char* name)
{
    Fn* fn = System::ResolveTypedInternalCall<Fn>(name);
    EXPECT_NE(fn, nullptr) << name;
    return fn;
}

using GetInt = int32_t(ScriptingObjectPtr);
using SetInt = void(ScriptingObjectPtr, int32_t);

// A wrapper made the way the managed constructor makes it, then bound by the creation call.
Ref<System::Object> CreateFromScript()
{
    Ref<System::Object> wrapper = ScriptingObjectNew(ClassIDToScriptingClass(ClassID_RenderTexture));
    Icall<void(ScriptingObjectPtr)>("ZorvoEngine.RenderTexture::Internal_CreateRenderTexture()")(wrapper.Get());
    return wrapper;
}

TestRenderTexture* NativeOf(const Ref<System::Object>& wrapper)
{
    return static_cast<TestRenderTexture*>(GetCachedNativePointer(wrapper.Get()));
}

struct ErrorEntry
{
    std::string message;
    int instanceID;
    bool operator==(const ErrorEntry& o) const { return message == o.message && instanceID == o.instanceID; }
};
std::vector<ErrorEntry> Errors(const LogCapture& capture)
{
    std::vector<ErrorEntry> errors;
    for (const CapturedLogEntry& e : capture.Entries())
        if (e.mode == kModeError)
            errors.push_back({e.message, e.instanceID});
    return errors;
}
} // namespace

TEST(TextureBindings, CreationFromScriptBindsAFreshRenderTexture)
{
    ASSERT_TRUE(gImplemented);
    DefaultFormatDevice device;
    SetGfxDevice(&device);
    Ref<System::Object> wrapper = CreateFromScript();
    SetGfxDevice(nullptr);

    TestRenderTexture* texture = NativeOf(wrapper);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetManagedInstanceID(wrapper.Get()), texture->GetInstanceID());
    EXPECT_NE(texture->GetInstanceID(), 0);
    EXPECT_EQ(GetScriptingObjectOf(texture), wrapper.Get());
    EXPECT_EQ(texture->GetWidth(), 256);
    EXPECT_EQ(texture->GetHeight(), 256);
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    EXPECT_EQ(texture->GetColorFormat(), 4);
    EXPECT_TRUE(texture->IsReadableCopyGivenUp());
    EXPECT_FALSE(texture->IsCreated());

    EXPECT_EQ(Icall<GetInt>("ZorvoEngine.RenderTexture::Internal_GetWidth(ZorvoEngine.RenderTexture)")(wrapper.Get()), 256);
    EXPECT_EQ(Icall<GetInt>("ZorvoEngine.Texture::Internal_GetHeight(ZorvoEngine.Texture)")(wrapper.Get()), 256);
    DeleteObject(texture);
}

TEST(TextureBindings, SizesAndSamplingSettings)
{
    Ref<System::Object> wrapper = CreateFromScript();
    TestRenderTexture* texture = NativeOf(wrapper);
    ScriptingObjectPtr self = wrapper.Get();

    Icall<SetInt>("ZorvoEngine.RenderTexture::Internal_SetWidth(ZorvoEngine.RenderTexture,System.Int32)")(self, 640);
    Icall<SetInt>("ZorvoEngine.RenderTexture::Internal_SetHeight(ZorvoEngine.RenderTexture,System.Int32)")(self, 360);
    EXPECT_EQ(Icall<GetInt>("ZorvoEngine.RenderTexture::Internal_GetWidth(ZorvoEngine.RenderTexture)")(self), 640);
    EXPECT_EQ(Icall<GetInt>("ZorvoEngine.RenderTexture::Internal_GetHeight(ZorvoEngine.RenderTexture)")(self), 360);
    EXPECT_EQ(Icall<GetInt>("ZorvoEngine.Texture::Internal_GetWidth(ZorvoEngine.Texture)")(self), 640);
    EXPECT_EQ(Icall<GetInt>("ZorvoEngine.Texture::Internal_GetHeight(ZorvoEngine.Texture)")(self), 360);

    // A changed setting is stored and applied; the same value again is not applied a second time.
    auto* setFilter = Icall<SetInt>("ZorvoEngine.Texture::set_filterMode(ZorvoEngine.FilterMode)");
    auto* setWrap = Icall<SetInt>("ZorvoEngine.Texture::set_wrapMode(ZorvoEngine.TextureWrapMode)");
    const int applied = texture->applyCalls;
    setFilter(self, 2);
    setFilter(self, 2);
    EXPECT_EQ(texture->GetSettings().filterMode, 2);
    EXPECT_EQ(texture->applyCalls, applied + 1);
    // Render textures start clamped; repeat is the change.
    setWrap(self, 0);
    setWrap(self, 0);
    EXPECT_EQ(texture->GetSettings().wrapMode, 0);
    EXPECT_EQ(texture->applyCalls, applied + 2);

    auto* setSRGB = Icall<SetInt>("ZorvoEngine.RenderTexture::Internal_SetSRGBReadWrite(ZorvoEngine.RenderTexture,System.Boolean)");
    // Any non-zero flag is true.
    setSRGB(self, 1);
    const bool whenOne = texture->GetSRGBReadWrite();
    setSRGB(self, 0);
    EXPECT_FALSE(texture->GetSRGBReadWrite());
    setSRGB(self, 5);
    EXPECT_EQ(texture->GetSRGBReadWrite(), whenOne);
    DeleteObject(texture);
}

TEST(TextureBindings, DepthBitsSelectTheDepthFormat)
{
    Ref<System::Object> wrapper = CreateFromScript();
    auto* setDepth = Icall<SetInt>("ZorvoEngine.RenderTexture::set_depth(System.Int32)");
    const struct
    {
        int bits;
        int format;
    } cases[] = {{24, 2}, {16, 1}, {0, 0}, {1, 1}, {17, 2}, {-8, 0}, {32, 2}};
    for (const auto& c : cases)
    {
        setDepth(wrapper.Get(), c.bits);
        EXPECT_EQ(NativeOf(wrapper)->GetDepthFormat(), c.format) << c.bits;
    }
    DeleteObject(NativeOf(wrapper));
}

TEST(TextureBindings, ColourFormatDefaultAndRange)
{
    DefaultFormatDevice device;
    SetGfxDevice(&device);
    Ref<System::Object> wrapper = CreateFromScript();
    TestRenderTexture* texture = NativeOf(wrapper);
    auto* setFormat = Icall<SetInt>("ZorvoEngine.RenderTexture::set_format(ZorvoEngine.RenderTextureFormat)");

    setFormat(wrapper.Get(), 2);
    EXPECT_EQ(texture->GetColorFormat(), 2);
    setFormat(wrapper.Get(), 7); // the device's default
    EXPECT_EQ(texture->GetColorFormat(), 4);
    setFormat(wrapper.Get(), 21);
    EXPECT_EQ(texture->GetColorFormat(), 21);
    {
        LogCapture capture;
        setFormat(wrapper.Get(), 22);
        EXPECT_TRUE(capture.Contains("Invalid RenderTextureFormat!"));
    }
    EXPECT_EQ(texture->GetColorFormat(), 21);
    SetGfxDevice(nullptr);
    DeleteObject(texture);
}

TEST(TextureBindings, DescriptionIsRefusedOnceCreated)
{
    Ref<System::Object> wrapper = CreateFromScript();
    TestRenderTexture* texture = NativeOf(wrapper);
    ScriptingObjectPtr self = wrapper.Get();
    texture->Create();

    const struct
    {
        const char* call;
        int value;
        const char* message;
    } cases[] = {
        {"ZorvoEngine.RenderTexture::Internal_SetWidth", 64, "Setting width of already created render texture is not supported!"},
        {"ZorvoEngine.RenderTexture::Internal_SetHeight", 64, "Setting height of already created render texture is not supported!"},
        {"ZorvoEngine.RenderTexture::Internal_SetSRGBReadWrite", 1, "Setting sRGB mode of already created render texture is not supported!"},
        {"ZorvoEngine.RenderTexture::set_depth", 0, "Setting depth format of already created render texture is not supported!"},
        {"ZorvoEngine.RenderTexture::set_format", 3, "Setting color format of already created render texture is not supported!"},
    };
    const int format = texture->GetColorFormat();
    for (const auto& c : cases)
    {
        LogCapture capture;
        Icall<SetInt>(c.call)(self, c.value);
        EXPECT_EQ(Errors(capture), (std::vector<ErrorEntry>{{c.message, texture->GetInstanceID()}})) << c.call;
    }
    EXPECT_EQ(texture->GetWidth(), 256);
    EXPECT_EQ(texture->GetHeight(), 256);
    EXPECT_FALSE(texture->GetSRGBReadWrite());
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    EXPECT_EQ(texture->GetColorFormat(), format);
    DeleteObject(texture);
}

TEST(TextureBindings, NullOrDestroyedReceiverRaisesWithoutMessage)
{
    Ref<System::Object> destroyed = CreateFromScript();
    DeleteObject(NativeOf(destroyed));
    ASSERT_EQ(GetCachedNativePointer(destroyed.Get()), nullptr);

    const std::vector<const char*> getters = {
        "ZorvoEngine.Texture::Internal_GetWidth", "ZorvoEngine.Texture::Internal_GetHeight",
        "ZorvoEngine.RenderTexture::Internal_GetWidth", "ZorvoEngine.RenderTexture::Internal_GetHeight"};
    const std::vector<const char*> setters = {
        "ZorvoEngine.Texture::set_filterMode",           "ZorvoEngine.Texture::set_wrapMode",
        "ZorvoEngine.RenderTexture::Internal_SetWidth",  "ZorvoEngine.RenderTexture::Internal_SetHeight",
        "ZorvoEngine.RenderTexture::Internal_SetSRGBReadWrite", "ZorvoEngine.RenderTexture::set_depth",
        "ZorvoEngine.RenderTexture::set_format"};
    for (ScriptingObjectPtr receiver : {static_cast<ScriptingObjectPtr>(nullptr), destroyed.Get()})
    {
        for (const char* name : getters)
            EXPECT_EQ(ExceptionText([&] { Icall<GetInt>(name)(receiver); }), "NullReferenceException: ") << name;
        for (const char* name : setters)
            EXPECT_EQ(ExceptionText([&] { Icall<SetInt>(name)(receiver, 1); }), "NullReferenceException: ") << name;
    }
}

TEST(TextureBindings, TextureAndRenderTextureCallsAllResolve)
{
    for (const ZorvoEngine::InternalCallGap& gap : ZorvoEngine::InternalCallGaps())
    {
        if (std::string(gap.className) == "ZorvoEngine.Texture" || std::string(gap.className) == "ZorvoEngine.RenderTexture")
        {
            EXPECT_EQ(gap.resolved, gap.expected) << gap.className;
        }
    }
}

TEST(TextureBindings, Texture2DFromScriptChecksParametersAndReadability)
{
    using Create = void(ScriptingObjectPtr, int32_t, int32_t, int32_t, int32_t, int32_t, intptr_t);
    auto* create = Icall<Create>("ZorvoEngine.Texture2D::Internal_Create(ZorvoEngine.Texture2D,System.Int32,System.Int32,"
                                 "ZorvoEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)");
    ASSERT_NE(create, nullptr);
    Ref<System::Object> bad = ScriptingObjectNew(ClassIDToScriptingClass(ClassID_Texture2D));
    LogCapture capture;
    EXPECT_EQ(ExceptionText([&] { create(bad.Get(), 16385, 1, 5, 1, 0, 0); }),
              "ZorvoException: Failed to create texture because of invalid parameters.");
    EXPECT_TRUE(capture.Contains("Texture has out of range width / height"));
    EXPECT_EQ(GetCachedNativePointer(bad.Get()), nullptr);

    Ref<System::Object> wrapper = ScriptingObjectNew(ClassIDToScriptingClass(ClassID_Texture2D));
    create(wrapper.Get(), 16, 16, 5, 1, 0, 0);
    ::Texture2D* texture = static_cast<::Texture2D*>(GetCachedNativePointer(wrapper.Get()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetMipmapCount(), 5);
    EXPECT_EQ(texture->GetStoredColorSpace(), 1) << "not linear: stored as sRGB";

    using Pixels = Ref<System::Array<ZorvoEngine::Color32>>(ScriptingObjectPtr, int32_t);
    auto* pixels = Icall<Pixels>("ZorvoEngine.Texture2D::GetPixels32(ZorvoEngine.Texture2D,System.Int32)");
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels(wrapper.Get(), 5).Get(), nullptr);
    EXPECT_TRUE(capture.Contains("GetPixels32 failed: invalid miplevel, must be between 0 and 5"));
    Ref<System::Array<ZorvoEngine::Color32>> level2 = pixels(wrapper.Get(), 2);
    ASSERT_NE(level2.Get(), nullptr);
    EXPECT_EQ(level2->GetLength(), 16);

    using Apply = void(ScriptingObjectPtr, int32_t, int32_t);
    auto* apply = Icall<Apply>("ZorvoEngine.Texture2D::Apply(ZorvoEngine.Texture2D,System.Boolean,System.Boolean)");
    ASSERT_NE(apply, nullptr);
    NullGfxDevice device;
    SetGfxDevice(&device);
    texture->SetName("Sky");
    apply(wrapper.Get(), 0, 1);
    SetGfxDevice(nullptr);
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_EQ(ExceptionText([&] { pixels(wrapper.Get(), 0); }),
              "ZorvoException: Texture 'Sky' is not readable, the texture memory can not be accessed from scripts. You "
              "can make the texture readable in the Texture Import Settings.");
    DeleteObject(texture);
}
