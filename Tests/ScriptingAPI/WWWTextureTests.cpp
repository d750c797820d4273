// Textures from downloaded pictures: decoded through the texture classes on the main thread.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/WebRequest/WWW.h"
#include "ScriptingAPI/Web/WebBindings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Web/HeldDownload.h"

namespace
{
// A finished or running download whose bytes the test sets.
class WWWTexturePicture : public HeldDownload
{
public:
    WWWTexturePicture() { url = "http://127.0.0.1/picture.png"; }
};

WWWTexturePicture* gWWWTexturePicture = nullptr;
WWW* WWWTextureMakeRequest(const char*, const void*, int32_t, const HeaderTable&, bool, uint64_t, uint64_t, uint32_t)
{
    gWWWTexturePicture = new WWWTexturePicture();
    return gWWWTexturePicture;
}

::Texture2D* WWWTextureNative(const System::Ref<ZorvoEngine::Object>& wrapper)
{
    return wrapper.Get() != nullptr ? dynamic_object_cast<::Texture2D>(GetCachedNativePointer(wrapper.Get())) : nullptr;
}
} // namespace

// While the transfer runs, the 8 x 8 placeholder; once done, the picture; a cached-bundle request has
// no texture; a picture without the access policy, or asked for so, is not readable.
TEST(WWWTexture, DecodesTheReceivedPicture)
{
    SetWebRequestFactory(&WWWTextureMakeRequest);
    System::Ref<ZorvoEngine::WWW> www = ZorvoEngine::WWW::New(System::String::New("http://127.0.0.1/picture.png"));
    WWWTexturePicture& request = *gWWWTexturePicture;
    const uint8_t pixels[3 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    dynamic_array<uint8_t> png(kMemTexture);
    ASSERT_TRUE(WritePNG(pixels, 3, 2, 12, kTexFormatRGBA32, png, &AppendImageBytes));
    request.body.assign(png.begin(), png.end());

    ::Texture2D* running = WWWTextureNative(www->get_texture());
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->GetDataWidth(), 8);

    request.done = true;
    ::Texture2D* picture = WWWTextureNative(www->get_texture());
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture, running); // a new texture each time
    EXPECT_EQ(picture->GetDataWidth(), 3);
    EXPECT_EQ(picture->GetDataHeight(), 2);
    EXPECT_TRUE(picture->IsReadable());
    EXPECT_FALSE(WWWTextureNative(www->GetTexture(true))->IsReadable());
    request.policy = 0;
    EXPECT_FALSE(WWWTextureNative(www->get_texture())->IsReadable());

    request.kind = 2;
    {
        LogCapture log;
        EXPECT_EQ(www->get_texture().Get(), nullptr);
        EXPECT_TRUE(log.Contains("WWWCached data can only be accessed using the assetBundle property!"));
    }
    www->Dispose();
    SetWebRequestFactory(nullptr);
}
