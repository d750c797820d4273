// Calls that script code makes into the application shell, answered by an installed service (or by
// the null service when no shell is there), and the application calls kept by the engine itself.
#include "Runtime/Core/DataFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Player/PlayerLoop.h"
#include "ScriptingAPI/Bindings/AdsInternalBindings.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/AsyncOperationBindings.h"
#include "ScriptingAPI/Bindings/TextAssetBindings.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Player/PreloadManager.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"
#include "ScriptingAPI/Bindings/GizmosBindings.h"
#include "ScriptingAPI/Bindings/GradientBindings.h"
#include "Runtime/Math/Gradient.h"
#include "ScriptingAPI/Bindings/QualitySettingsBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"
#include "ScriptingAPI/Bindings/DisplayBindings.h"
#include "Platform/Managed/Runtime.h"
#include "Tests/Support/FreshProcess.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace ZorvoEngine;
using System::Ref;
using System::String;

namespace
{
struct RecordingShell : ScriptingShellServices
{
    std::vector<std::string> calls;
    int screen = 0; // a display handle the shell hands out

    void OpenURL(const std::string& url) override { calls.push_back("open " + url); }
    const char* GetAdvertisingIdentifier() override { return "6D92078A-8246-4BA4-AE5B-76104861E7DC"; }
    bool IsAdvertisingTrackingEnabled() override { return true; }
    bool SetFileExcludedFromBackup(const std::string& path) override
    {
        calls.push_back("no backup " + path);
        return false;
    }
    void GetDisplaySystemSize(void* display, int32_t& width, int32_t& height) override
    {
        width = display == &screen ? 1334 : 0;
        height = display == &screen ? 750 : 0;
    }
    void GetDisplayRenderingBuffers(void*, void*& color, void*& depth) override
    {
        color = &calls;
        depth = this;
    }
    void SetDisplayRenderingResolution(void*, int32_t width, int32_t height) override
    {
        calls.push_back("resolution " + std::to_string(width) + "x" + std::to_string(height));
    }
    void TargetFrameRateChanged(int32_t fps) override { calls.push_back("frame rate " + std::to_string(fps)); }
};

class ShellServices : public ::testing::Test
{
protected:
    void SetUp() override { SetScriptingShellServices(&shell); }
    void TearDown() override { SetScriptingShellServices(nullptr); }
    RecordingShell shell;
};

void SystemSize(const char* name, void* display, int32_t& w, int32_t& h)
{
    System::ResolveTypedInternalCall<void(void*, int32_t*, int32_t*)>(name)(display, &w, &h);
}
} // namespace

TEST_F(ShellServices, ApplicationAndDevice)
{
    Application::OpenURL(String::New("https://example.org/news?id=\xc3\xa9"));
    iOS::Device::SetNoBackupFlag(String::New("/tmp/missing-file"));
    const int before = GetTargetFrameRate();
    Application::set_targetFrameRate(30);
    SetTargetFrameRate(before);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"open https://example.org/news?id=\xc3\xa9", "no backup /tmp/missing-file",
                                                     "frame rate 30"}));

    // Every read of the identifier also reaches the application's callback.
    std::vector<std::string> seen;
    Application::s_AdvertisingIdentifierCallback = Application::AdvertisingIdentifierCallback::New(
        [&seen](Ref<String> id, bool tracking) { seen.push_back(id->ToUtf8() + (tracking ? " on" : " off")); });
    EXPECT_EQ(iOS::Device::get_advertisingIdentifier()->ToUtf8(), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    iOS::Device::get_advertisingIdentifier();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "6D92078A-8246-4BA4-AE5B-76104861E7DC on");

    // Without a shell: no identifier, no tracking, nothing opened.
    SetScriptingShellServices(nullptr);
    EXPECT_EQ(iOS::Device::get_advertisingIdentifier()->ToUtf8(), "");
    EXPECT_EQ(seen.back(), " off");
    Application::OpenURL(String::New("https://example.org"));
    Application::s_AdvertisingIdentifierCallback = nullptr;
    EXPECT_EQ(shell.calls.size(), 3u);
}

TEST_F(ShellServices, Displays)
{
    int32_t w = -1, h = -1;
    SystemSize("ZorvoEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)", &shell.screen, w, h);
    EXPECT_EQ(w, 1334);
    EXPECT_EQ(h, 750);
    int32_t rw = -1, rh = -1;
    SystemSize("ZorvoEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)", &shell.screen, rw, rh);
    EXPECT_EQ(std::make_pair(rw, rh), std::make_pair(w, h));

    RenderBuffer color{7, nullptr}, depth{8, nullptr};
    ZORVO_ICALL(void(void*, RenderBuffer*, RenderBuffer*),
                "ZorvoEngine.Display::GetRenderingBuffersImpl(System.IntPtr,ZorvoEngine.RenderBuffer&,ZorvoEngine.RenderBuffer&)")(
        &shell.screen, &color, &depth);
    EXPECT_EQ(color.m_BufferPtr, &shell.calls);
    EXPECT_EQ(depth.m_BufferPtr, &shell);
    EXPECT_EQ(color.m_RenderTextureInstanceID, 7);

    ZORVO_ICALL(void(void*, int32_t, int32_t), "ZorvoEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)")(
        &shell.screen, 640, 360);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"resolution 640x360"});

    int32_t rx = 5, ry = 5;
    EXPECT_EQ(ZORVO_ICALL(int32_t(int32_t, int32_t, int32_t*, int32_t*),
                          "ZorvoEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)")(
                  100, 200, &rx, &ry),
              0);
    EXPECT_EQ(std::make_pair(rx, ry), std::make_pair(0, 0));
}

namespace
{
std::vector<int32_t> gActivations;
void RecordActivation(void*, int32_t width, int32_t height, int32_t rate)
{
    gActivations.insert(gActivations.end(), {width, height, rate});
}
} // namespace

// The class's first use sees one placeholder display; the engine's list then replaces it.
TEST(ScriptDisplays, ThePlaceholderIsMainUntilTheEngineReportsItsDisplays)
{
    ZORVO_RUN_IN_CHILD_PROCESS();
    System::RegisterTypedInternalCall(
        "ZorvoEngine.Display::ActivateDisplayImpl(System.IntPtr,System.Int32,System.Int32,System.Int32)",
        &RecordActivation);
    Ref<System::Array<Ref<Display>>> first = Display::get_displays();
    ASSERT_EQ(first->get_Length(), 1);
    EXPECT_EQ((*first)[0]->nativeDisplay, nullptr);
    EXPECT_EQ(Display::get_main().Get(), (*first)[0].Get());

    Display::get_main()->Activate();
    Display::get_main()->Activate(800, 600, 30);
    EXPECT_EQ(gActivations, (std::vector<int32_t>{0, 0, 60, 800, 600, 30}));
}

TEST_F(ShellServices, TheEngineRebuildsTheDisplayListAndTellsSubscribersInOrder)
{
    int other1 = 0, other2 = 0;
    Ref<System::Array<void*>> handles = System::Array<void*>::From({&shell.screen, &other1, &other2});
    Display::RecreateDisplayList(handles);
    Ref<System::Array<Ref<Display>>> list = Display::get_displays();
    ASSERT_EQ(list->get_Length(), 3);
    EXPECT_EQ((*list)[0]->nativeDisplay, &shell.screen);
    EXPECT_EQ((*list)[2]->nativeDisplay, &other2);
    EXPECT_EQ(Display::get_main().Get(), (*list)[0].Get());
    EXPECT_EQ(Display::get_main()->get_systemWidth(), 1334);
    EXPECT_EQ(Display::get_main()->get_renderingHeight(), 750);
    EXPECT_EQ((*list)[1]->get_systemWidth(), 0);
    Display::get_main()->SetRenderingResolution(640, 360);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"resolution 640x360"});
    EXPECT_EQ(Display::get_main()->get_colorBuffer().m_BufferPtr, &shell.calls);

    Display::RecreateDisplayList(handles);
    EXPECT_NE(Display::get_displays().Get(), list.Get());
    EXPECT_NE(Display::get_main().Get(), (*list)[0].Get()) << "objects of the previous list are not reused";

    // An empty list: no displays, main stays, the index error is raised.
    Ref<Display> keptMain = Display::get_main();
    EXPECT_EQ(ScriptTestSupport::ExceptionText([] { Display::RecreateDisplayList(System::Array<void*>::New(0)); })
                  .rfind("IndexOutOfRangeException", 0),
              0u);
    EXPECT_EQ(Display::get_displays()->get_Length(), 0);
    EXPECT_EQ(Display::get_main().Get(), keptMain.Get());

    std::vector<int> order;
    Display::FireDisplaysUpdated(); // nobody listens
    Ref<DisplaysUpdatedDelegate> a = DisplaysUpdatedDelegate::New([&order] { order.push_back(1); });
    Ref<DisplaysUpdatedDelegate> b = DisplaysUpdatedDelegate::New([&order] { order.push_back(2); });
    Display::add_onDisplaysUpdated(a);
    Display::add_onDisplaysUpdated(b);
    Display::FireDisplaysUpdated();
    Display::remove_onDisplaysUpdated(a);
    Display::FireDisplaysUpdated();
    Display::remove_onDisplaysUpdated(b);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST(ApplicationFolders, PersistentDataPathAndScreenshots)
{
    const bool ownFileSystem = GetFileSystemPointer() == nullptr;
    if (ownFileSystem)
        CreateFileSystem();
    const std::filesystem::path documents = TestRunFile("script-documents");
    std::filesystem::remove_all(documents);
    static std::string sDocuments;
    sDocuments = documents.string();
    SetDocumentsDirectoryQuery([] { return sDocuments; });
    EXPECT_EQ(Application::get_persistentDataPath()->ToUtf8(), sDocuments);
    EXPECT_TRUE(std::filesystem::is_directory(documents));

    struct Case
    {
        int superSize;
        int stored;
    };
    for (Case c : {Case{20, 16}, Case{-3, 0}, Case{4, 4}})
    {
        Application::CaptureScreenshot(String::New("shot.png"), c.superSize);
        EXPECT_EQ(GetQueuedScreenshotSuperSize(), c.stored) << c.superSize;
    }
    EXPECT_EQ(std::string(GetQueuedScreenshotPath()), sDocuments + "/shot.png");
    Application::CaptureScreenshot(String::New("plain.png"));
    EXPECT_EQ(GetQueuedScreenshotSuperSize(), 0);

    SetDocumentsDirectoryQuery(nullptr);
    EXPECT_EQ(Application::get_persistentDataPath()->ToUtf8(), "");
    std::filesystem::remove_all(documents);
    if (ownFileSystem)
        DestroyFileSystem();
}

TEST(AdsInternal, NothingIsShownAndEventsFollowTheDelegateRules)
{
    using Ads = Advertisements::ZorvoAdsInternal;
    Ads::RegisterNative();
    Ads::Init(String::New("1234"), true, false, String::New("5.x"));
    for (const char* zone : {"", "rewardedVideo", "video"})
    {
        EXPECT_FALSE(Ads::CanShowAds(String::New(zone)));
        EXPECT_FALSE(Ads::Show(String::New(zone), String::New("coins"), String::New("{}")));
    }
    Ads::SetLogLevel(3);
    Ads::SetCampaignDataURL(String::New("https://example.org/campaign"));

    int calls = 0;
    Ref<Ads::PlainCallback> handler = Ads::PlainCallback::New([&calls] { ++calls; });
    Ads::AddHandler(2, handler);
    Ads::AddHandler(2, handler);
    Ads::Raise(2);
    EXPECT_EQ(calls, 2);
    Ads::RemoveHandler(2, handler);
    Ads::Raise(2);
    EXPECT_EQ(calls, 3);
    Ads::Raise(0); // no handlers: nothing

    std::string seen;
    Ads::AddHandler4(Ads::TextFlagCallback::New([&seen](Ref<String> text, bool flag) { seen = text->ToUtf8() + (flag ? "!" : "?"); }));
    Ads::Raise4(String::New("placement"), true);
    EXPECT_EQ(seen, "placement!");

    Ads::RemoveAllEventHandlers();
    Ads::Raise(2);
    Ads::Raise4(String::New("again"), false);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(seen, "placement!");
}

TEST(QualityColorSpace, GammaWithoutPlayerSettings)
{
    EXPECT_EQ(QualitySettings::get_activeColorSpace(), 0);
}

TEST(GizmosBindings, GizmosDrawNothingAndStayWhite)
{
    Gizmos::set_color(Color::get_red());
    Gizmos::DrawLine(Vector3::get_zero(), Vector3::get_one());
    Gizmos::DrawWireSphere(Vector3::get_zero(), 2.0f);
    Gizmos::DrawCube(Vector3::get_zero(), Vector3::get_one());
    Gizmos::set_matrix(Matrix4x4::get_identity());
    const Color c = Gizmos::get_color();
    EXPECT_EQ(std::vector<float>({c.r, c.g, c.b, c.a}), std::vector<float>({1, 1, 1, 1}));
}

TEST(GradientBindings, GradientOwnsItsNativeKeys)
{
    Ref<ZorvoEngine::Gradient> gradient = System::New<ZorvoEngine::Gradient>();
    ASSERT_NE(gradient->m_Ptr, nullptr);
    const ::Gradient& native = *static_cast<::Gradient*>(gradient->m_Ptr);
    EXPECT_EQ(native.m_NumColorKeys, 2);
    EXPECT_EQ(native.m_NumAlphaKeys, 2);
    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    gradient->Cleanup(); // nothing left to free
}

namespace
{
struct CountedOperation final : ::AsyncOperation
{
    static inline int destroyed = 0;
    ~CountedOperation() override { ++destroyed; }
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.25f; }
};
} // namespace

TEST(AsyncOperationHandles, HoldOneReferenceUntilTheyGo)
{
    CountedOperation::destroyed = 0;
    auto* operation = new CountedOperation(); // the owner's reference
    {
        Ref<ZorvoEngine::AsyncOperation> handle = NewAsyncOperationHandle(operation);
        EXPECT_EQ(operation->GetReferenceCount(), 2);
        EXPECT_EQ(handle->get_progress(), 0.25f);
        handle->InternalDestroy();
        EXPECT_EQ(operation->GetReferenceCount(), 1);
        // A handle without an operation: the null-reference error "GetRef", and nothing is released twice.
        EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { handle->InternalDestroy(); }), "NullReferenceException: GetRef");
        EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { handle->get_progress(); }), "NullReferenceException: GetRef");
    }
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    {
        // A handle that goes without being destroyed gives its reference back itself.
        Ref<ZorvoEngine::AsyncOperation> handle = NewAsyncOperationHandle(operation);
        EXPECT_EQ(operation->GetReferenceCount(), 2);
    }
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
    EXPECT_EQ(CountedOperation::destroyed, 1);
}

TEST(TextAssets, TextStopsAtTheFirstNulBytesKeepEverything)
{
    auto* native = static_cast<::TextAsset*>(ProduceObject(ClassID_TextAsset, 0, kMemBaseObject, 0));
    native->SetText(std::string("caf\xc3\xa9\0tail", 10));
    Ref<ZorvoEngine::TextAsset> asset = CheckedCast<ZorvoEngine::TextAsset>(Ref<System::Object>(GetScriptingObjectOf(native)));
    ASSERT_NE(asset.Get(), nullptr);
    EXPECT_EQ(asset->get_text()->ToUtf8(), "caf\xc3\xa9");
    Ref<System::Array<uint8_t>> bytes = asset->get_bytes();
    ASSERT_EQ(bytes->get_Length(), 10);
    EXPECT_EQ((*bytes)[5], 0);
    EXPECT_EQ((*bytes)[9], 'l');
    DestroyObjectChecked(native);
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { asset->get_text(); }), "NullReferenceException: ");
}
