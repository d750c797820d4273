// One scene frame of 50 followers and 200 head displays following their models, beside the bare
// transform reads and writes of that frame: per follower two positions read and one written, per
// head display the anchor's position and the camera's angles read and the panel's position and
// angles written.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Characters/Followers.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Scene/FollowerManager.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector3;

constexpr int kFollowers = 50;
constexpr int kDisplays = 200;

struct Scene
{
    std::vector<Ref<GameObject>> objects;
    Ref<GameObject> camera;
    Ref<GameObject> layer;

    Scene()
    {
        UITest::StartEngine();
        camera = System::New<GameObject>(String::New("Main Camera"));
        camera->AddComponent<ZorvoEngine::Camera>();
        camera->set_tag(String::New("MainCamera"));
        camera->get_transform()->set_eulerAngles(Vector3{30, 45, 0});
        layer = UITest::MakeCanvas("Canvas");
        Ref<Transform> root = layer->get_transform();
        Game::HeadDisplay::Layers() = [root](int32_t) { return root; };
    }
    ~Scene()
    {
        Game::HeadDisplay::Layers() = nullptr;
        Game::HeadDisplayManager::ResetForTests();
        for (const Ref<GameObject>& go : objects)
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(camera.Get()));
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(layer.Get()));
    }
    Ref<GameObject> Make(const char* name, Vector3 at)
    {
        Ref<GameObject> go = System::New<GameObject>(String::New(name));
        go->get_transform()->set_position(at);
        objects.push_back(go);
        return go;
    }
};

void BM_FollowersAndHeadDisplaysFrame(benchmark::State& state)
{
    Scene scene;
    std::vector<Ref<Game::FollowerComponent>> followers;
    for (int i = 0; i < kFollowers; ++i)
    {
        Ref<GameObject> owner = scene.Make("Owner", {static_cast<float>(i), 0, 5});
        Ref<GameObject> own = scene.Make("Follower", {static_cast<float>(i), 0, 0});
        followers.push_back(FollowOwner(owner, own, i));
    }
    std::vector<Ref<Game::HeadDisplay>> displays;
    for (int i = 0; i < kDisplays; ++i)
    {
        Ref<GameObject> figure = scene.Make("Figure", {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        Ref<Game::ActorModel> model = figure->AddComponent<Game::ActorModel>();
        model->displayInfo = Game::EffectDisplayInfo::CreateEmpty();
        model->displayInfo->Name = String::New("Figure");
        model->headAnchor = scene.Make("HeadAnchor", {0, 0, 0});
        model->headAnchor->get_transform()->SetParent(figure->get_transform(), false);
        model->headAnchor->get_transform()->set_localPosition(Vector3{0, 2, 0});
        model->CreateHeadDisplay(true, true);
        scene.objects.push_back(model->headDisplay->get_gameObject());
        displays.push_back(model->headDisplay);
    }
    for (auto _ : state)
    {
        for (const Ref<Game::FollowerComponent>& follower : followers)
            follower->Update();
        for (const Ref<Game::HeadDisplay>& display : displays)
            display->FollowTarget();
    }
    state.counters["placed"] = displays.front()->get_transform()->get_localPosition().y;
}
BENCHMARK(BM_FollowersAndHeadDisplaysFrame)->Unit(benchmark::kMicrosecond);

void BM_BareFollowersAndHeadDisplaysFrame(benchmark::State& state)
{
    Scene scene;
    std::vector<std::pair<Ref<Transform>, Ref<Transform>>> pairs;
    for (int i = 0; i < kFollowers; ++i)
        pairs.emplace_back(scene.Make("Owner", {static_cast<float>(i), 0, 5})->get_transform(),
                           scene.Make("Follower", {static_cast<float>(i), 0, 0})->get_transform());
    std::vector<std::pair<Ref<Transform>, Ref<Transform>>> panels;
    Ref<Transform> cameraTransform = scene.camera->get_transform();
    for (int i = 0; i < kDisplays; ++i)
    {
        Ref<GameObject> figure = scene.Make("Figure", {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        Ref<GameObject> anchor = scene.Make("HeadAnchor", {0, 0, 0});
        anchor->get_transform()->SetParent(figure->get_transform(), false);
        anchor->get_transform()->set_localPosition(Vector3{0, 2, 0});
        Ref<GameObject> panel = UITest::MakeUIObject("Panel", scene.layer, ZorvoEngine::Rect::Make(0, 0, 200, 0));
        scene.objects.push_back(panel);
        panels.emplace_back(anchor->get_transform(), panel->get_transform());
    }
    for (auto _ : state)
    {
        for (const auto& [owner, own] : pairs)
        {
            const Vector3 target = owner->get_position();
            const Vector3 at = own->get_position();
            own->set_position(at + (target - at) * 0.0f);
        }
        for (const auto& [anchor, panel] : panels)
        {
            panel->set_localPosition(anchor->get_position());
            panel->set_eulerAngles(cameraTransform->get_eulerAngles());
        }
    }
    state.counters["placed"] = panels.front().second->get_localPosition().y;
}
BENCHMARK(BM_BareFollowersAndHeadDisplaysFrame)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
