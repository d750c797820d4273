// The drawing order of the windows, drawn by the UI camera through the OpenGL ES device and read
// back. A window's model is an opaque mesh standing in front of its window's plane, as the roles'
// models do; a window opened over that window on the same layer hides the model where it covers it
// once the layer's windows stand apart in depth, and a name tag parked in the layer after the windows
// is drawn beneath them. The 64 x 32 back buffer is the screen; canvas units are pixels.
#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "Tests/Support/GLES/UIGLESTest.h"
#include "Tests/Support/UI/UIScene.h"

#include <gtest/gtest.h>

namespace
{
class OrderedWindow final : public Game::UIWindow
{
    ZORVO_CLASS(OrderedWindow, Game::UIWindow)
public:
    System::Ref<System::String> GetWindowName() override { return System::String::New("Wn900"); }
};
} // namespace
GAME_DEFINE_CLASS(OrderedWindow) {}

namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;
using ZorvoEngine::Vector3;

// Opaque green, written to the depth buffer and tested against it, as the models' skin is.
const char* const kOpaqueGreenShader =
    "Shader \"Test/OpaqueGreen\" {\n"
    "  SubShader { Tags { \"Queue\"=\"Geometry\" } Pass { Cull Off ZTest LEqual ZWrite On\n"
    "    Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3#ifdef VERTEX\n#version 300 es\nuniform highp mat4 glstate_matrix_mvp;\n"
    "in highp vec4 in_POSITION0;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nout mediump vec4 fragColor;\nvoid main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n#endif\n\" } }\n"
    "    Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3#ifdef VERTEX\n#version 300 es\nuniform highp mat4 glstate_matrix_mvp;\n"
    "in highp vec4 in_POSITION0;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nout mediump vec4 fragColor;\nvoid main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n#endif\n\" } }\n"
    "  } }\n"
    "}\n";

constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kYellow = 0xFF00FFFFu;

class UIDrawOrderGLESTest : public UIGLESDeviceTest
{
protected:
    void SetUp() override
    {
        UIGLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        Ref<GameObject> cameraObject = System::New<GameObject>(String::New("UICamera"));
        objects.push_back(cameraObject);
        camera = cameraObject->AddComponent<ZorvoEngine::Camera>();
        ASSERT_TRUE(camera);
        camera->set_orthographic(true);
        camera->set_orthographicSize(float(kHeight) / 2);
        camera->set_nearClipPlane(0.3f);
        camera->set_farClipPlane(3000);
        camera->set_clearFlags(2);
        camera->set_backgroundColor(ZorvoEngine::Color{0, 0, 0, 1});
        canvas = UITest::MakeCanvas("DrawOrderCanvas", 1);
        Ref<ZorvoEngine::Canvas> c = canvas->GetComponent<ZorvoEngine::Canvas>();
        c->set_worldCamera(camera.Get());
        c->set_planeDistance(1000);
        layer = UITest::MakeUIObject("Panel", canvas, Rect::Make(0, 0, kWidth, kHeight));

        modelShader = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        modelShader->SetScript(kOpaqueGreenShader);
        modelMaterial = System::New<ZorvoEngine::Material>(
            ZorvoEngine::CheckedCast<ZorvoEngine::Shader>(Ref<System::Object>(GetScriptingObjectOf(modelShader))));
    }
    void TearDown() override
    {
        for (const Ref<GameObject>& o : objects)
            UITest::DestroyNow(o);
        if (canvas.Get())
            UITest::DestroyNow(canvas);
        modelMaterial = nullptr;
        UITest::Frame();
        if (modelShader != nullptr)
            DestroyObjectChecked(modelShader);
        UIGLESDeviceTest::TearDown();
    }

    Ref<GameObject> Picture(const char* name, const Ref<GameObject>& parent, Rect rect, ZorvoEngine::Color color)
    {
        Ref<GameObject> go = UITest::MakeUIObject(name, parent, rect);
        Ref<ZorvoEngine::UI::Image> image = go->AddComponent<ZorvoEngine::UI::Image>();
        image->set_sprite(m_White);
        image->set_material(m_Material);
        image->set_color(color);
        return go;
    }
    Ref<GameObject> Window(const char* name, Rect rect, ZorvoEngine::Color color)
    {
        Ref<GameObject> go = Picture(name, layer, rect, color);
        go->AddComponent<OrderedWindow>();
        return go;
    }
    // A square model of the given half size at the window's (x, y), 200 units in front of its plane.
    Ref<GameObject> Model(const Ref<GameObject>& window, float x, float y, float half)
    {
        Ref<GameObject> go = System::New<GameObject>(String::New("Model"));
        go->get_transform()->SetParent(window->get_transform(), false);
        go->get_transform()->set_localPosition(Vector3{x, y, -200});
        Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
        Ref<System::Array<Vector3>> vertices = System::Array<Vector3>::New(4);
        (*vertices)[0] = Vector3{-half, -half, 0};
        (*vertices)[1] = Vector3{half, -half, 0};
        (*vertices)[2] = Vector3{half, half, 0};
        (*vertices)[3] = Vector3{-half, half, 0};
        mesh->set_vertices(vertices);
        Ref<System::Array<int32_t>> triangles = System::Array<int32_t>::New(6);
        const int32_t order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            (*triangles)[i] = order[i];
        mesh->set_triangles(triangles);
        go->AddComponent<ZorvoEngine::MeshFilter>()->set_sharedMesh(mesh);
        go->AddComponent<ZorvoEngine::MeshRenderer>()->set_sharedMaterial(Ref<ZorvoEngine::Object>(modelMaterial.Get()));
        return go;
    }
    void DrawCamera()
    {
        UITest::Frame();
        camera->Render();
    }

    Ref<ZorvoEngine::Camera> camera;
    Ref<GameObject> canvas, layer;
    std::vector<Ref<GameObject>> objects;
    ::Shader* modelShader = nullptr;
    Ref<ZorvoEngine::Material> modelMaterial;
};

// Window A (blue, the whole screen) shows a model at its middle; window B (red, the right half) is
// opened over it on the same layer; a name tag (yellow) is parked in the layer after both.
TEST_F(UIDrawOrderGLESTest, AWindowOverAnotherWindowsModelHidesItAndNameTagsStayBeneathTheWindows)
{
    Ref<GameObject> a = Window("WindowA", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 1});
    Model(a, 32, 16, 8);
    Ref<GameObject> b = Window("WindowB", Rect::Make(32, 0, 32, kHeight), ZorvoEngine::Color{1, 0, 0, 1});
    Ref<GameObject> tag = Picture("NameTag", layer, Rect::Make(48, 24, 8, 4), ZorvoEngine::Color{1, 1, 0, 1});

    // Side by side on the layer's plane the model stands in front of both windows, and the tag,
    // drawn last, over window B.
    DrawCamera();
    EXPECT_EQ(Pixel(4, 4), kBlue);
    EXPECT_EQ(Pixel(28, 16), kGreen) << "the model over its own window";
    EXPECT_EQ(Pixel(36, 16), kGreen) << "the fault: the model over the window in front";
    EXPECT_EQ(Pixel(50, 26), kYellow) << "the fault: a name tag over a window";

    EXPECT_TRUE(Game::Ui::DrawOrder::KeepLayerOrder(layer->get_transform()));
    EXPECT_EQ(tag->get_transform()->GetSiblingIndex(), 0);
    EXPECT_FLOAT_EQ(b->get_transform()->get_localPosition().z, -Game::Ui::DrawOrder::kWindowDepthStep);
    DrawCamera();
    EXPECT_EQ(Pixel(4, 4), kBlue);
    EXPECT_EQ(Pixel(28, 16), kGreen) << "the model still over its own window";
    EXPECT_EQ(Pixel(36, 16), kRed) << "window B hides the model where it covers it";
    EXPECT_EQ(Pixel(50, 26), kRed) << "the tag is beneath the windows";
    EXPECT_FALSE(Game::Ui::DrawOrder::KeepLayerOrder(layer->get_transform())) << "once in order nothing moves";

    // Window B put away: the model shows whole again; brought back in front of A, it hides it again.
    b->SetActive(false);
    Game::Ui::DrawOrder::KeepLayerOrder(layer->get_transform());
    DrawCamera();
    EXPECT_EQ(Pixel(36, 16), kGreen);
    b->SetActive(true);
    Game::Ui::DrawOrder::KeepLayerOrder(layer->get_transform());
    DrawCamera();
    EXPECT_EQ(Pixel(36, 16), kRed);
    // Window A opened again in front of B: its model is over B too.
    a->get_transform()->SetAsLastSibling();
    Game::Ui::DrawOrder::KeepLayerOrder(layer->get_transform());
    DrawCamera();
    EXPECT_EQ(Pixel(36, 16), kGreen);
    EXPECT_EQ(Pixel(60, 4), kBlue) << "window A, now in front, covers B";
}

// A name tag (yellow) of the scene parked in a layer beneath a window that lets a little of what lies
// behind it through (blue, nine tenths opaque, the whole screen): the tag shows through it until the
// window, which hides the scene, hides the scene's parts; a small bar (red) beside the scene leaves
// them, and once the window goes the tag is back at its own scale.
TEST_F(UIDrawOrderGLESTest, AWindowThatHidesTheSceneHidesItsNameTagsThroughIt)
{
    Ref<GameObject> below = UITest::MakeUIObject("LowerLayer", canvas, Rect::Make(0, 0, kWidth, kHeight));
    below->get_transform()->SetAsFirstSibling();
    Ref<GameObject> tag = Picture("NameTag", below, Rect::Make(8, 8, 8, 4), ZorvoEngine::Color{1, 1, 0, 1});
    tag->get_transform()->set_localScale(Vector3{1.5f, 1.5f, 1});
    Ref<GameObject> bar = Window("Bar", Rect::Make(0, 28, kWidth, 4), ZorvoEngine::Color{1, 0, 0, 1});
    Ref<GameObject> cover = Window("SeeThrough", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 0.9f});
    const float screen = float(kWidth * kHeight);
    using Game::Ui::DrawOrder::HidesScene;
    using Game::Ui::DrawOrder::ShowSceneParts;

    DrawCamera();
    EXPECT_NE(Pixel(12, 10), kBlue) << "the fault: the tag shows through the window";
    EXPECT_FALSE(HidesScene(bar, screen)) << "a bar beside the scene";
    EXPECT_TRUE(HidesScene(cover, screen));
    EXPECT_TRUE(ShowSceneParts(below->get_transform(), false));
    EXPECT_FALSE(ShowSceneParts(below->get_transform(), false)) << "hidden once";
    DrawCamera();
    const uint32_t covered = Pixel(12, 10);
    EXPECT_EQ(covered, Pixel(40, 10)) << "the window alone where the tag was";

    cover->SetActive(false);
    EXPECT_TRUE(ShowSceneParts(below->get_transform(), true));
    EXPECT_EQ(tag->get_transform()->get_localScale(), (Vector3{1.5f, 1.5f, 1})) << "back at its own scale";
    DrawCamera();
    EXPECT_EQ(Pixel(12, 10), kYellow);
    UITest::DestroyNow(below);
}

// A figure that speaks is raised to a higher layer (its name and speech, yellow) so that it stands
// over the other figures' names (blue, on the lowest layer); a window (red) is shown on the layer
// between, and a box on the raised layer. The raised name is drawn over the window until it is kept
// under the lowest layer a window is shown on, where it still stands over the other names.
TEST_F(UIDrawOrderGLESTest, AFiguresRaisedNameStaysUnderEveryWindowAndOverTheOtherNames)
{
    Ref<GameObject> low = UITest::MakeUIObject("LowLayer", canvas, Rect::Make(0, 0, kWidth, kHeight));
    low->get_transform()->SetAsFirstSibling();
    Ref<GameObject> high = UITest::MakeUIObject("HighLayer", canvas, Rect::Make(0, 0, kWidth, kHeight));
    const std::vector<Ref<GameObject>> roots{low, layer, high};
    Ref<GameObject> window = Window("Main", Rect::Make(0, 0, 32, kHeight), ZorvoEngine::Color{1, 0, 0, 1});
    Ref<GameObject> other = Picture("OtherName", low, Rect::Make(24, 8, 16, 8), ZorvoEngine::Color{0, 0, 1, 1});
    Ref<GameObject> box = Picture("Box", high, Rect::Make(56, 24, 8, 8), ZorvoEngine::Color{0, 0, 1, 1});
    box->AddComponent<OrderedWindow>();
    Ref<GameObject> speaking = Picture("SpeakingName", high, Rect::Make(20, 10, 16, 8), ZorvoEngine::Color{1, 1, 0, 1});
    using Game::Ui::DrawOrder::KeepScenePartsUnder;

    DrawCamera();
    EXPECT_EQ(Pixel(22, 12), kYellow) << "the fault: a figure's name over the window";
    EXPECT_EQ(Pixel(34, 12), kYellow);

    EXPECT_EQ(KeepScenePartsUnder(roots, -1), 0) << "no window shown";
    EXPECT_EQ(KeepScenePartsUnder(roots, 1), 1);
    EXPECT_EQ(speaking->get_transform()->get_parent().Get(), layer->get_transform().Get());
    EXPECT_LT(speaking->get_transform()->GetSiblingIndex(), window->get_transform()->GetSiblingIndex());
    EXPECT_EQ(box->get_transform()->get_parent().Get(), high->get_transform().Get()) << "a window keeps its layer";
    EXPECT_EQ(other->get_transform()->get_parent().Get(), low->get_transform().Get()) << "a name below stays";
    EXPECT_EQ(KeepScenePartsUnder(roots, 1), 0) << "once under, nothing moves";
    DrawCamera();
    EXPECT_EQ(Pixel(22, 12), kRed) << "the window over the raised name";
    EXPECT_EQ(Pixel(34, 12), kYellow) << "the raised name still over the other one";
    EXPECT_EQ(Pixel(38, 9), kBlue);

    // A window shown on the lowest layer: the raised name goes down to it, after the names there.
    EXPECT_EQ(KeepScenePartsUnder(roots, 0), 1);
    EXPECT_EQ(speaking->get_transform()->get_parent().Get(), low->get_transform().Get());
    EXPECT_GT(speaking->get_transform()->GetSiblingIndex(), other->get_transform()->GetSiblingIndex());
    DrawCamera();
    EXPECT_EQ(Pixel(34, 12), kYellow);
    UITest::DestroyNow(high);
    UITest::DestroyNow(low);
}

// A model larger than the part of its window that holds it (16 x 16 in the middle of the screen)
// spills over the window's parts around it until it is fitted: then it lies inside that part, whole.
TEST_F(UIDrawOrderGLESTest, AWindowsModelStaysInsideThePartThatHoldsIt)
{
    Ref<GameObject> a = Window("WindowA", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 1});
    Ref<GameObject> area = UITest::MakeUIObject("ModelArea", a, Rect::Make(24, 8, 16, 16));
    Ref<GameObject> model = Model(a, 32, 16, 12);
    DrawCamera();
    EXPECT_EQ(Pixel(21, 16), kGreen) << "the fault: the model beside its area";
    EXPECT_EQ(Pixel(32, 26), kGreen);

    EXPECT_TRUE(Game::Ui::DrawOrder::FitModelInFrame(model, area->get_transform()));
    DrawCamera();
    EXPECT_EQ(Pixel(21, 16), kBlue);
    EXPECT_EQ(Pixel(32, 26), kBlue);
    EXPECT_EQ(Pixel(25, 9), kGreen) << "the model fills its area";
    EXPECT_EQ(Pixel(38, 22), kGreen);
    EXPECT_FALSE(Game::Ui::DrawOrder::FitModelInFrame(model, area->get_transform())) << "a model that fits stays";

    // Moved off to one side, it is brought back inside at the size it has.
    model->get_transform()->set_localPosition(Vector3{50, 16, -200});
    EXPECT_TRUE(Game::Ui::DrawOrder::FitModelInFrame(model, area->get_transform()));
    DrawCamera();
    EXPECT_EQ(Pixel(45, 16), kBlue);
    EXPECT_EQ(Pixel(38, 16), kGreen);
}

// The rule every window's model keeps, whatever window shows it: the model hangs on a point of the
// window (its anchor) inside the part that holds it (red, 16 x 16 pixels in the middle); the part is found
// from the model, the model is fitted into it, and the explorer's reading of both on the screen shows
// the spill before and none after. A model in no window is left alone.
TEST_F(UIDrawOrderGLESTest, EveryWindowsModelIsFittedIntoThePartAboveItsAnchor)
{
    Ref<GameObject> a = Window("WindowA", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 1});
    // The part: 64 x 64 canvas units drawn at a quarter (16 x 16 pixels); the figure stands on a stand
    // (64 x 40) inside it, too small to hold it.
    Ref<GameObject> area = Picture("ModelRoot", a, Rect::Make(24, 8, 64, 64), ZorvoEngine::Color{1, 0, 0, 1});
    area->get_transform()->set_localScale(Vector3{0.25f, 0.25f, 1});
    Ref<GameObject> stand = UITest::MakeUIObject("Stand", area, Rect::Make(0, 0, 64, 40));
    Ref<GameObject> anchor = UITest::MakeUIObject("ModelHolder", stand, Rect::Make(27, 10, 10, 10));
    Ref<GameObject> model = Model(a, 32, 16, 12);
    model->get_transform()->SetParent(anchor->get_transform(), true);
    EXPECT_EQ(Game::Ui::DrawOrder::ModelFrame(model).Get(), area->get_transform().Get()) << "the part above the anchor and its stand";
    // A group of figures hung on a point of the window (a 10 x 10 anchor) keeps to the part above it.
    Ref<GameObject> point = UITest::MakeUIObject("FiguresRoot", area, Rect::Make(27, 27, 10, 10));
    Ref<GameObject> figures = System::New<GameObject>(String::New("Figures"));
    figures->get_transform()->SetParent(point->get_transform(), false);
    Ref<GameObject> figure = System::New<GameObject>(String::New("Figure"));
    figure->get_transform()->SetParent(figures->get_transform(), false);
    EXPECT_EQ(Game::Ui::DrawOrder::ModelFrame(figure).Get(), area->get_transform().Get()) << "a point holds nothing";
    UITest::DestroyNow(point);

    DrawCamera();
    EXPECT_EQ(Pixel(21, 16), kGreen) << "the fault: the model over the window beside its part";
    Game::Ui::DrawOrder::ModelInFrame where;
    ASSERT_TRUE(Game::Ui::DrawOrder::ModelAndFrameOnScreen(model, camera, where));
    EXPECT_LT(where.left, where.frameLeft - 2);
    EXPECT_GT(where.bottom, where.frameBottom + 2);

    EXPECT_TRUE(Game::Ui::DrawOrder::FitModelInItsFrame(model));
    DrawCamera();
    EXPECT_EQ(Pixel(21, 16), kBlue);
    EXPECT_EQ(Pixel(32, 26), kBlue);
    EXPECT_EQ(Pixel(25, 9), kGreen) << "the model fills its part";
    EXPECT_EQ(Pixel(38, 22), kGreen);
    ASSERT_TRUE(Game::Ui::DrawOrder::ModelAndFrameOnScreen(model, camera, where));
    EXPECT_GE(where.left, where.frameLeft - 0.5);
    EXPECT_LE(where.right, where.frameRight + 0.5);
    EXPECT_GE(where.top, where.frameTop - 0.5);
    EXPECT_LE(where.bottom, where.frameBottom + 0.5);
    EXPECT_FALSE(Game::Ui::DrawOrder::FitModelInItsFrame(model)) << "a model that fits stays";

    // A model hung straight on the window's root keeps to the window.
    Ref<GameObject> rootAnchor = UITest::MakeUIObject("RootAnchor", a, Rect::Make(0, 0, 10, 10));
    Ref<GameObject> onRoot = Model(a, 8, 8, 4);
    onRoot->get_transform()->SetParent(rootAnchor->get_transform(), true);
    EXPECT_EQ(Game::Ui::DrawOrder::ModelFrame(onRoot).Get(), a->get_transform().Get());
    EXPECT_FALSE(Game::Ui::DrawOrder::FitModelInItsFrame(onRoot));

    // Outside every window (a model of the scene parked on a layer): no frame, left as it is.
    Ref<GameObject> loose = UITest::MakeUIObject("Loose", layer, Rect::Make(0, 0, 10, 10));
    Ref<GameObject> sceneModel = Model(a, 60, 28, 8);
    sceneModel->get_transform()->SetParent(loose->get_transform(), true);
    EXPECT_FALSE(Game::Ui::DrawOrder::ModelFrame(sceneModel));
    EXPECT_FALSE(Game::Ui::DrawOrder::FitModelInItsFrame(sceneModel));
    EXPECT_FALSE(Game::Ui::DrawOrder::ModelAndFrameOnScreen(sceneModel, camera, where));
}

// A window's own tip panel, a later part of the window than the one holding its figure, over the
// figure: once the window's parts are placed, the panel hides the figure where it covers it, and the
// figure still stands over the window's own picture beside it.
TEST_F(UIDrawOrderGLESTest, AWindowsOwnPanelOverItsFigureHidesIt)
{
    Ref<GameObject> window = Window("Window", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 1});
    Ref<GameObject> main = UITest::MakeUIObject("Main", window, Rect::Make(0, 0, kWidth, kHeight));
    Model(main, 32, 16, 8);
    Ref<GameObject> tip = Picture("TipPanel", window, Rect::Make(32, 0, 32, kHeight), ZorvoEngine::Color{1, 0, 0, 1});
    DrawCamera();
    EXPECT_EQ(Pixel(28, 16), kGreen) << "the figure over its window's picture";
    EXPECT_EQ(Pixel(36, 16), kGreen) << "the fault: the figure over the window's tip panel";

    EXPECT_EQ(Game::Ui::DrawOrder::StandOverModels(window), 1);
    DrawCamera();
    EXPECT_EQ(Pixel(28, 16), kGreen) << "the figure still over its window's picture";
    EXPECT_EQ(Pixel(36, 16), kRed) << "the tip panel hides the figure where it covers it";
    EXPECT_EQ(Pixel(50, 4), kRed);
    EXPECT_EQ(Game::Ui::DrawOrder::StandOverModels(window), 0) << "once in front nothing moves";
}

// A tip over the window's figure (the draw window's tip before the results): its shade (black, 0.55)
// dims the figure on purpose, its frame (red, 0.96) is meant to hide it and lets none of it through
// once it stands in front.
TEST_F(UIDrawOrderGLESTest, ATipsFrameInFrontOfItsWindowsFigureLetsNoneOfItThrough)
{
    Ref<GameObject> window = Window("Window", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 1});
    Ref<GameObject> main = UITest::MakeUIObject("Main", window, Rect::Make(0, 0, kWidth, kHeight));
    Model(main, 32, 16, 8);
    Ref<GameObject> shade = Picture("TipPanel", window, Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 0, 0.55f});
    Ref<GameObject> frame = Picture("TipFrame", shade, Rect::Make(32, 0, 32, kHeight), ZorvoEngine::Color{1, 0, 0, 0.96f});

    EXPECT_EQ(Game::Ui::DrawOrder::StandOverModels(window), 1);
    DrawCamera();
    EXPECT_EQ(Pixel(36, 16), kRed) << "the frame hides the figure wholly";
    EXPECT_EQ(Pixel(50, 4), kRed);
    EXPECT_NE(Pixel(28, 16), kGreen) << "the shade dims the figure beside the frame";
    EXPECT_NE(Pixel(28, 16), Pixel(4, 4)) << "the figure still shows under the shade";
    EXPECT_FLOAT_EQ(shade->GetComponent<ZorvoEngine::UI::Image>()->get_color().a, 0.55f) << "a shade stays a shade";
    EXPECT_FLOAT_EQ(frame->GetComponent<ZorvoEngine::UI::Image>()->get_color().r, 1.0f) << "its colour kept";
}

// A figure in a panel among that panel's buttons (the activities window's bandit between its list and
// its details): the button drawn after the part that holds the figure hides it where it covers it,
// the list drawn before it stays beneath it.
TEST_F(UIDrawOrderGLESTest, APanelsButtonAfterItsFigureHidesIt)
{
    Ref<GameObject> window = Window("Window", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 1});
    Ref<GameObject> panel = UITest::MakeUIObject("Panel", window, Rect::Make(0, 0, kWidth, kHeight));
    Picture("List", panel, Rect::Make(0, 0, 28, kHeight), ZorvoEngine::Color{1, 1, 0, 1});
    Ref<GameObject> frame = UITest::MakeUIObject("DisplayFrame", panel, Rect::Make(0, 0, kWidth, kHeight));
    Model(frame, 32, 16, 8);
    Ref<GameObject> button = Picture("Button", panel, Rect::Make(36, 0, 28, kHeight), ZorvoEngine::Color{1, 0, 0, 1});
    DrawCamera();
    EXPECT_EQ(Pixel(30, 16), kGreen);
    EXPECT_EQ(Pixel(38, 16), kGreen) << "the fault: the figure over the button drawn after it";

    EXPECT_EQ(Game::Ui::DrawOrder::StandOverModels(window), 1);
    DrawCamera();
    EXPECT_EQ(Pixel(38, 16), kRed) << "the button hides the figure where it covers it";
    EXPECT_EQ(Pixel(26, 16), kGreen) << "the figure over the list drawn before it";
    EXPECT_EQ(Pixel(30, 16), kGreen);
    EXPECT_EQ(Game::Ui::DrawOrder::StandOverModels(window), 0) << "once in front nothing moves";
    EXPECT_FLOAT_EQ(button->get_transform()->get_localPosition().z, -Game::Ui::DrawOrder::kModelRoom);

    // A stage of several places set in depth one behind another keeps its depths.
    Ref<GameObject> other = Window("Formation", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 1});
    Ref<GameObject> stage = UITest::MakeUIObject("Stage", other, Rect::Make(0, 0, kWidth, kHeight));
    Ref<GameObject> places = UITest::MakeUIObject("Places", stage, Rect::Make(0, 0, kWidth, kHeight));
    Model(places, 16, 16, 4);
    Ref<GameObject> back = Model(places, 48, 16, 4);
    back->get_transform()->set_localPosition(Vector3{48, 16, -150});
    Ref<GameObject> card = Picture("Card", places, Rect::Make(40, 8, 16, 16), ZorvoEngine::Color{1, 0, 0, 1});
    Ref<GameObject> hint = Picture("Hint", stage, Rect::Make(0, 0, 8, 8), ZorvoEngine::Color{1, 0, 0, 1});
    EXPECT_EQ(Game::Ui::DrawOrder::StandOverModels(other), 1) << "the part after the stage stands in front";
    EXPECT_FLOAT_EQ(hint->get_transform()->get_localPosition().z, -Game::Ui::DrawOrder::kModelRoom);
    EXPECT_FLOAT_EQ(back->get_transform()->get_localPosition().z, -150) << "the back place keeps its depth";
    EXPECT_FLOAT_EQ(card->get_transform()->get_localPosition().z, 0);
}

// The scene's figure (yellow, drawn before the windows) behind a window whose panel hides the scene
// but lets a little through (blue, 0.96 opaque, the whole screen): the figure shows through until the
// solid panel is made opaque; a shade meant to dim the scene (0.55) stays as it is, and so does an
// opaque panel.
TEST_F(UIDrawOrderGLESTest, ASolidPanelThatHidesTheSceneLetsNothingThrough)
{
    Ref<GameObject> below = UITest::MakeUIObject("LowerLayer", canvas, Rect::Make(0, 0, kWidth, kHeight));
    below->get_transform()->SetAsFirstSibling();
    Picture("Figure", below, Rect::Make(8, 8, 8, 8), ZorvoEngine::Color{1, 1, 0, 1});
    Ref<GameObject> cover = Window("Stage", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 1});
    Ref<GameObject> panel = Picture("StagePanel", cover, Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 1, 0.96f});
    cover->GetComponent<ZorvoEngine::UI::Image>()->set_color(ZorvoEngine::Color{0, 0, 1, 0});
    const float screen = float(kWidth * kHeight);
    using Game::Ui::DrawOrder::MakeSceneCoversOpaque;
    using Game::Ui::DrawOrder::SceneCover;

    DrawCamera();
    EXPECT_NE(Pixel(12, 12), Pixel(40, 12)) << "the fault: the figure shows through the stage's panel";
    EXPECT_EQ(SceneCover(cover, screen).Get(), panel->GetComponent<ZorvoEngine::UI::Image>().Get());
    EXPECT_EQ(MakeSceneCoversOpaque(cover, screen), 1);
    DrawCamera();
    EXPECT_EQ(Pixel(12, 12), kBlue) << "the panel alone where the figure was";
    EXPECT_EQ(Pixel(40, 12), kBlue);
    EXPECT_EQ(MakeSceneCoversOpaque(cover, screen), 0) << "opaque once";

    // A result's panel kept hidden while the window is set up is made opaque all the same.
    panel->SetActive(false);
    panel->GetComponent<ZorvoEngine::UI::Image>()->set_color(ZorvoEngine::Color{0, 0, 1, 0.9f});
    EXPECT_FALSE(SceneCover(cover, screen)) << "a hidden panel hides nothing yet";
    EXPECT_EQ(MakeSceneCoversOpaque(cover, screen), 1);
    EXPECT_FLOAT_EQ(panel->GetComponent<ZorvoEngine::UI::Image>()->get_color().a, 1.0f);
    UITest::DestroyNow(cover);

    Ref<GameObject> shade = Window("Shade", Rect::Make(0, 0, kWidth, kHeight), ZorvoEngine::Color{0, 0, 0, 0.55f});
    EXPECT_TRUE(SceneCover(shade, screen)) << "a shade hides the scene's name tags";
    EXPECT_EQ(MakeSceneCoversOpaque(shade, screen), 0) << "but dims the scene on purpose";
    DrawCamera();
    EXPECT_NE(Pixel(12, 12), Pixel(40, 12)) << "the figure dimmed under the shade";
    UITest::DestroyNow(below);
}

TEST(UIDrawOrder, ShownWindowsOfALayerKeepInsideItsDepth)
{
    using Game::Ui::DrawOrder::WindowDepth;
    EXPECT_FLOAT_EQ(WindowDepth(0, 1), 0);
    EXPECT_FLOAT_EQ(WindowDepth(1, 2), -400);
    EXPECT_FLOAT_EQ(WindowDepth(4, 5), -1600);
    // Nine shown windows share the layer's room: the one in front stays 1600 from the plane.
    EXPECT_FLOAT_EQ(WindowDepth(8, 9), -1600);
    EXPECT_FLOAT_EQ(WindowDepth(1, 9), -200);
}
} // namespace

namespace
{
// A battle's close-up camera at the UI camera's depth clears the depth and draws its general over
// the windows when it draws after them: the UI camera is raised over it, and over nothing else.
TEST_F(UIDrawOrderGLESTest, TheUiCameraDrawsAfterEveryCameraThatDrawsToTheScreen)
{
    camera->set_depth(10);
    EXPECT_FALSE(Game::Ui::DrawOrder::KeepCameraLast(camera)) << "alone, it stays";
    Ref<GameObject> closeUpObject = System::New<GameObject>(String::New("CloseUpCamera"));
    objects.push_back(closeUpObject);
    Ref<ZorvoEngine::Camera> closeUp = closeUpObject->AddComponent<ZorvoEngine::Camera>();
    closeUp->set_depth(10);
    closeUp->set_clearFlags(3);
    EXPECT_TRUE(Game::Ui::DrawOrder::KeepCameraLast(camera));
    EXPECT_FLOAT_EQ(camera->get_depth(), 11);
    EXPECT_FALSE(Game::Ui::DrawOrder::KeepCameraLast(camera));
    closeUp->set_depth(-1);
    EXPECT_FALSE(Game::Ui::DrawOrder::KeepCameraLast(camera)) << "a camera beneath changes nothing";
    EXPECT_FLOAT_EQ(camera->get_depth(), 11);
}
} // namespace
