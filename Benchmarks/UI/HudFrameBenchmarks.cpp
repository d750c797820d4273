// One frame of a still HUD like the main window's, built through the engine's own canvas, Image, Text and
// Button on the sample content's UI shader, at 1024 x 768 on the OpenGL ES device: 40 panels of one
// 64 x 64 texture with an opaque two-pixel border (22 of them nine-sliced on that border, 18 simple), 10
// buttons (a sliced face each, in two rows), and 60 labels of 8 to 20 characters (861 in all) in one TrueType font
// at 14 and 22 pixels, 10 of them the buttons' captions. Nothing moves, so the canvas is built once and
// a frame is the player loop's step, the clear, the overlay canvases' draw and the end of the frame.
//
// BM_HudFrameHeadless draws into a back buffer of colour and depth-stencil renderbuffers and ends with
// glFinish. BM_HudFrameWindow draws into a window's back buffer (with depth and stencil, as the
// player's) and presents it by a swap; it needs an X display (run under Xvfb). The software
// rasteriser's threads come from LP_NUM_THREADS, read when the context is made: run the program once
// per count. Beside the time: the processor time of all the process's threads a frame (the
// rasteriser's included), the draw calls of a frame and the GL state that the draw leaves (depth test,
// depth writes and stencil test on or off), and the pixels the frame covered (it really drew).
// Each process times one of the two (the other's world would take the device): pick it with
// --benchmark_filter.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"
#include "Platform/iOS/GLContext.h"
#include "Platform/iOS/WindowedDriver.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Textures/TargetClear.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GLES/UIGLESTest.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/SampleData/SampleShaders.h"

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPanels = 40;
constexpr int kSlicedPanels = 22;
constexpr int kButtons = 10;
constexpr int kLabels = 60;
constexpr int kCharacters = 861;
const char* const kFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The panel texture: white, its two outer rows and columns opaque, half transparent inside.
float PanelAlpha(int x, int y)
{
    const bool border = x < 2 || y < 2 || x > 61 || y > 61;
    return border ? 1.0f : 0.5f;
}

std::vector<uint8_t> ReadFile(const char* path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path, "rb"))
    {
        uint8_t buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// The label texts: lengths 8 to 20 in a fixed pattern, 861 characters in all, words of letters and
// figures as a HUD shows them.
std::vector<std::string> LabelTexts()
{
    std::vector<int> lengths(kLabels);
    int total = 0;
    for (int i = 0; i < kLabels; ++i)
        total += lengths[size_t(i)] = 8 + (i * 5) % 13;
    for (int i = 0; total < kCharacters; i = (i + 1) % kLabels)
        if (lengths[size_t(i)] < 20)
        {
            ++lengths[size_t(i)];
            ++total;
        }
    const std::string words = "Gold 12480 Level 37 Troops Recruit Armoury Market Council Wei Shu Wu Harbour 5920 ";
    std::vector<std::string> texts;
    size_t at = 0;
    for (int length : lengths)
    {
        std::string text;
        while (int(text.size()) < length)
        {
            const char c = words[at++ % words.size()];
            text += (text.empty() && c == ' ') ? 'X' : c;
        }
        if (text.back() == ' ')
            text.back() = '!';
        texts.push_back(text);
    }
    return texts;
}

struct HudScene
{
    ::Shader* shader = nullptr;
    Ref<ZorvoEngine::Material> material;
    Ref<Sprite> panel;
    std::unique_ptr<UIGLESFont> fontFile;
    Ref<Font> font;
    Ref<GameObject> canvas;
    int characters = 0;

    bool Build()
    {
        static bool fontsReady = false;
        if (!fontsReady)
        {
            InitializeFontClass();
            SetFontTextureServices(&GetTexture2DFontTextureServices());
            fontsReady = true;
        }
        UITest::SetScreenSize(kWidth, kHeight);
        shader = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        shader->SetScript(SampleUIDefaultShaderText());
        shader->SetName("UI/Default");
        material = System::New<ZorvoEngine::Material>(CheckedCast<ZorvoEngine::Shader>(Ref<System::Object>(GetScriptingObjectOf(shader))));
        panel = UITest::MakeSprite(64, 64, Rect::Make(0, 0, 64, 64), Vector4{2, 2, 2, 2}, &PanelAlpha);

        const std::vector<uint8_t> file = ReadFile(kFontPath);
        if (file.empty())
            return false;
        fontFile = std::make_unique<UIGLESFont>(file, "Liberation Sans");
        font = fontFile->font;

        canvas = UITest::MakeCanvas("Hud");
        // Panels: a top bar and a bottom bar of sliced strips, side columns of simple tiles, and sliced
        // boxes over the middle, overlapping as a window's frames and badges do.
        for (int i = 0; i < kPanels; ++i)
        {
            const bool sliced = i < kSlicedPanels;
            Rect rect;
            if (sliced)
                rect = Rect::Make(float(16 + (i % 6) * 166), float(i < 6 ? 700 : i < 12 ? 8 : 120 + (i % 5) * 110),
                                  float(i < 12 ? 160 : 220), float(i < 12 ? 56 : 96));
            else
                rect = Rect::Make(float(i % 2 == 0 ? 8 : 944), float(80 + ((i - kSlicedPanels) / 2) * 68), 72, 64);
            Ref<Image> image = UITest::MakeUIObject("Panel", canvas, rect)->AddComponent<Image>();
            image->set_sprite(panel);
            image->set_material(material);
            image->set_type(sliced ? ImageType::Sliced : ImageType::Simple);
            image->set_color(Color::Make(0.55f + 0.01f * float(i), 0.45f, 0.35f, 1));
        }
        const std::vector<std::string> texts = LabelTexts();
        auto label = [&](const Ref<GameObject>& parent, Rect rect, int index) {
            Ref<Text> text = UITest::MakeUIObject("Label", parent, rect)->AddComponent<Text>();
            text->set_material(material);
            text->set_font(font);
            text->set_fontSize(index >= kButtons && index % 3 == 0 ? 22 : 14);
            text->set_color(Color::Make(1, 0.95f, 0.8f, 1));
            text->set_text(System::String::New(texts[size_t(index)].c_str()));
            characters += int(texts[size_t(index)].size());
        };
        // Buttons: a sliced face with its caption, in a row above the bottom bar.
        for (int i = 0; i < kButtons; ++i)
        {
            Ref<GameObject> face =
                UITest::MakeUIObject("Button", canvas, Rect::Make(float(24 + (i % 5) * 196), float(i < 5 ? 72 : 24), 180, 40));
            Ref<Image> image = face->AddComponent<Image>();
            image->set_sprite(panel);
            image->set_material(material);
            image->set_type(ImageType::Sliced);
            Ref<Button> button = face->AddComponent<Button>();
            button->set_targetGraphic(image);
            label(face, Rect::Make(8, 4, 164, 32), i);
        }
        for (int i = kButtons; i < kLabels; ++i)
            label(canvas, Rect::Make(float(16 + (i % 4) * 250), float(124 + ((i - kButtons) / 4) * 44), 244, 32), i);
        return true;
    }

    ~HudScene()
    {
        UITest::DestroyNow(canvas);
        font = nullptr;
        material = nullptr;
        panel = nullptr;
        fontFile.reset();
        if (shader != nullptr)
            DestroyObjectChecked(shader);
    }
};

// The device on a back buffer (framebuffer 0 for the window's), the shader device installed, and the
// HUD built and drawn once so that the timed frames find it built.
struct HudWorld
{
    std::unique_ptr<ios::WindowedDriver> driver;
    std::shared_ptr<ios::GLContext> context;
    ios::GLLayer layer;
    GLuint windowRenderbuffer = 0;
    GLESBenchmarkDevice headless;
    GfxDeviceGLES* device = nullptr;
    std::unique_ptr<HudScene> scene;
    std::string error;

    explicit HudWorld(bool window)
    {
        UITest::StartEngine();
        if (window)
        {
            driver = std::make_unique<ios::WindowedDriver>();
            if (!driver->Open(kWidth, kHeight, "HUD"))
            {
                error = "no display: run under Xvfb";
                return;
            }
            context = ios::GLContext::Create(ios::kGLESAPI3);
            if (context == nullptr || !ios::GLContext::SetCurrent(context.get()))
            {
                error = "no GL ES 3 context";
                return;
            }
            layer.bounds = {0, 0, double(kWidth), double(kHeight)};
            layer.contentsScale = 1;
            glGenRenderbuffers(1, &windowRenderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, windowRenderbuffer);
            if (!context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer) ||
                !context->AttachDrawableWindow(GL_RENDERBUFFER, true))
            {
                error = "the window's back buffer could not be had";
                return;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            RegisterGfxDeviceGLES();
            CreateTextureIdMap();
            device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(RendererOpenGLES3x));
            device->SetBackBufferFramebuffer(0, kWidth, kHeight);
            SetGfxDevice(device);
            device->BeginFrame();
            InstallGfxShaderDevice();
        }
        else
        {
            headless = CreateGLESBenchmarkDevice(kWidth, kHeight);
            device = headless.device;
        }
        scene = std::make_unique<HudScene>();
        if (!scene->Build())
        {
            error = std::string("no font at ") + kFontPath;
            return;
        }
        for (int i = 0; i < 3; ++i)
            Frame();
    }

    // The player loop's step, the clear, the overlay canvases and the end of the frame.
    void Frame()
    {
        UITest::Frame();
        device->ResetFrameStats();
        RectInt all;
        all.x = 0;
        all.y = 0;
        all.width = kWidth;
        all.height = kHeight;
        device->SetViewport(all);
        const ColorRGBAf clear(0.1f, 0.12f, 0.15f, 1);
        device->Clear(kClearColor | kClearDepth | kClearStencil, clear, 1.0f, 0);
        ::UI::GetCanvasManagerPtr()->DrawOverlayCanvases();
        drawCalls = device->GetFrameStats().drawCalls;
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        GLboolean writes = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
        depthWrites = writes;
        stencilTest = glIsEnabled(GL_STENCIL_TEST);
        if (context != nullptr)
        {
            glBindRenderbuffer(GL_RENDERBUFFER, windowRenderbuffer);
            context->PresentRenderbuffer(GL_RENDERBUFFER);
            driver->PumpEvents();
        }
        else
            glFinish();
    }

    double CoveredPixels()
    {
        return CountPixels(kWidth, kHeight, [](const uint8_t* p) { return p[0] > 40 || p[1] > 40 || p[2] > 50; });
    }

    int drawCalls = 0;
    bool depthTest = false, depthWrites = false, stencilTest = false;
};

// The processor time of all the process's threads (the rasteriser's included), in seconds.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void RunHudFrames(benchmark::State& state, bool window)
{
    // Kept to the end of the process: the engine is not shut down before it exits.
    static HudWorld* worlds[2] = {};
    HudWorld*& world = worlds[window ? 1 : 0];
    if (worlds[window ? 0 : 1] != nullptr)
    {
        state.SkipWithError("one of the two a process: pick it with --benchmark_filter");
        return;
    }
    if (world == nullptr)
        world = new HudWorld(window);
    if (!world->error.empty())
    {
        state.SkipWithError(world->error.c_str());
        return;
    }
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state)
        world->Frame();
    state.counters["cpuMsPerFrame"] = (ProcessCpuSeconds() - cpuBefore) * 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["drawCalls"] = world->drawCalls;
    state.counters["depthTest"] = world->depthTest ? 1 : 0;
    state.counters["depthWrites"] = world->depthWrites ? 1 : 0;
    state.counters["stencilTest"] = world->stencilTest ? 1 : 0;
    state.counters["characters"] = world->scene->characters;
    if (!window)
        state.counters["coveredPixels"] = world->CoveredPixels();
}

void BM_HudFrameHeadless(benchmark::State& state)
{
    RunHudFrames(state, false);
}
BENCHMARK(BM_HudFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_HudFrameWindow(benchmark::State& state)
{
    RunHudFrames(state, true);
}
BENCHMARK(BM_HudFrameWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
} // namespace

ZORVO_BENCHMARK_MAIN();
