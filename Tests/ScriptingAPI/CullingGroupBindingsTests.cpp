// Culling groups made by script behaviours: each cull of the target camera reports the spheres whose
// visibility or distance band changed to the group's delegate; queries, disposal from a handler, the
// finaliser's error, and the limits of the sphere count.

#include "ScriptingAPI/Bindings/CullingGroupBindings.h"

#include "Platform/Managed/Runtime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using System::Ref;
using ZorvoEngine::BoundingSphere;
using ScriptEvent = ZorvoEngine::CullingGroupEvent;

namespace CullingGroupScripts
{
struct Seen
{
    std::string watcher;
    ScriptEvent event;
};
std::vector<Seen> gSeen;

#define CULLING_WATCHER_FIELDS(F)                                                                                      \
    F(Ref<ZorvoEngine::CullingGroup>, group, ::System::Fields::Public)                                                \
    F(Ref<System::Array<BoundingSphere>>, spheres, ::System::Fields::Public)                                          \
    F(System::Boolean, disposeOnEvent, ::System::Fields::Public)                                                      \
    F(System::Boolean, throwOnEvent, ::System::Fields::Public)

// Watches spheres along the z axis through a group of its own and writes down every event.
class SphereWatcher : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(SphereWatcher, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(CULLING_WATCHER_FIELDS)

    void Watch(const Ref<ZorvoEngine::Camera>& camera, std::initializer_list<BoundingSphere> list,
               std::initializer_list<float> distances)
    {
        group = System::New<ZorvoEngine::CullingGroup>();
        spheres = System::Array<BoundingSphere>::From(list);
        group->SetBoundingSpheres(spheres);
        group->set_targetCamera(camera);
        if (distances.size() > 0)
            group->SetBoundingDistances(System::Array<float>::From(distances));
        group->set_onStateChanged(
            ZorvoEngine::CullingGroupStateChanged::New(Ref<SphereWatcher>(this), &SphereWatcher::OnStateChanged));
    }
    void OnStateChanged(ScriptEvent e)
    {
        gSeen.push_back(Seen{get_name()->ToUtf8(), e});
        if (throwOnEvent)
            System::ThrowInvalidOperationException("watcher refused");
        if (disposeOnEvent)
            Stop();
    }
    void Stop()
    {
        if (group.Get() == nullptr)
            return;
        group->Dispose();
        group = nullptr;
    }
};
ZORVO_DEFINE_CLASS_IN(SphereWatcher, "Assembly-CSharp.dll", "Watchers", "SphereWatcher")
{
    ZORVO_FIELDS(CULLING_WATCHER_FIELDS)
    ZORVO_METHOD(OnStateChanged)
}
} // namespace CullingGroupScripts

namespace
{
using namespace CullingGroupScripts;

BoundingSphere At(float z, float radius = 1) { return BoundingSphere::Make(ZorvoEngine::Vector3{0, 0, z}, radius); }

// A camera at the origin looking along +z, with its script wrapper.
struct Eye
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
    ::Camera* native = static_cast<::Camera*>(go->GetComponentExactClassID(ClassID_Camera));
    Ref<ZorvoEngine::Camera> camera =
        ZorvoEngine::CheckedCast<ZorvoEngine::Camera>(Ref<System::Object>(GetScriptingObjectOf(native)));

    ~Eye() { DestroyGameObjectHierarchy(*go); }
    void Cull()
    {
        CullingOutput output;
        native->Cull(0, nullptr, 0, output);
    }
};

// Each watcher on a game object of its own name; their groups are disposed at the end.
struct Watchers
{
    std::vector<Ref<ZorvoEngine::GameObject>> hosts;
    std::vector<Ref<SphereWatcher>> all;

    Watchers() { gSeen.clear(); }
    ~Watchers()
    {
        for (const Ref<SphereWatcher>& w : all)
            w->Stop();
        for (const Ref<ZorvoEngine::GameObject>& host : hosts)
            ScriptTestSupport::DestroyNow(host);
    }
    Ref<SphereWatcher> Add(const char* name)
    {
        hosts.push_back(ScriptTestSupport::MakeGameObject(name));
        all.push_back(hosts.back()->AddComponent<SphereWatcher>());
        return all.back();
    }
};

std::vector<int> Indices(const char* watcher)
{
    std::vector<int> indices;
    for (const Seen& s : gSeen)
        if (s.watcher == watcher)
            indices.push_back(s.event.get_index());
    return indices;
}
} // namespace

// Bands [10, 30] from the origin: sphere 0 near and in front, 1 in the middle band in front, 2 near
// and behind, 3 far and behind. The newly visible come first; a hidden sphere is reported when its
// band is not 0 (its state changed); nothing is reported again until something changes.
TEST(CullingGroupBindings, AScriptBehaviourHearsEachChangeOfItsSpheresAtTheNextCull)
{
    Eye eye;
    Watchers watchers;
    Ref<SphereWatcher> watcher = watchers.Add("watcher");
    watcher->Watch(eye.camera, {At(5), At(20), At(-5), At(-50)}, {10, 30});
    EXPECT_TRUE(gSeen.empty()) << "nothing before a cull";

    eye.Cull();
    ASSERT_EQ(Indices("watcher"), (std::vector<int>{0, 1, 3}));
    const ScriptEvent& near = gSeen[0].event;
    EXPECT_TRUE(near.get_isVisible());
    EXPECT_FALSE(near.get_wasVisible());
    EXPECT_TRUE(near.get_hasBecomeVisible());
    EXPECT_FALSE(near.get_hasBecomeInvisible());
    EXPECT_EQ(near.get_currentDistance(), 0);
    EXPECT_EQ(gSeen[1].event.get_currentDistance(), 1);
    const ScriptEvent& behind = gSeen[2].event;
    EXPECT_FALSE(behind.get_isVisible());
    EXPECT_FALSE(behind.get_hasBecomeInvisible());
    EXPECT_EQ(behind.get_currentDistance(), 2);
    EXPECT_EQ(behind.get_previousDistance(), 0);

    const Ref<ZorvoEngine::CullingGroup>& group = watcher->group;
    EXPECT_TRUE(group->IsVisible(0));
    EXPECT_TRUE(group->IsVisible(1));
    EXPECT_FALSE(group->IsVisible(2));
    EXPECT_EQ(group->GetDistance(1), 1);
    EXPECT_EQ(group->GetDistance(3), 2);

    gSeen.clear();
    eye.Cull();
    EXPECT_TRUE(gSeen.empty()) << "no change, no event";

    // The group reads the script's array: moving sphere 0 behind the camera and out past the first
    // band is seen at the next cull.
    watcher->spheres->Data()[0] = At(-12);
    eye.Cull();
    ASSERT_EQ(Indices("watcher"), (std::vector<int>{0}));
    EXPECT_TRUE(gSeen[0].event.get_hasBecomeInvisible());
    EXPECT_EQ(gSeen[0].event.get_previousDistance(), 0);
    EXPECT_EQ(gSeen[0].event.get_currentDistance(), 1);
}

// The distance reference: a point, or a transform whose position is read at each cull (a point set
// later replaces it). Beyond-last-band culling hides what lies past the last band.
TEST(CullingGroupBindings, DistancesFollowTheReferenceAndTheLastBandCanHide)
{
    Eye eye;
    Watchers watchers;
    Ref<SphereWatcher> watcher = watchers.Add("watcher");
    watcher->Watch(eye.camera, {At(5), At(40)}, {10});
    const Ref<ZorvoEngine::CullingGroup>& group = watcher->group;
    eye.Cull();
    EXPECT_EQ(group->GetDistance(0), 0);
    EXPECT_EQ(group->GetDistance(1), 1);

    Ref<ZorvoEngine::GameObject> marker = ScriptTestSupport::MakeGameObject("Marker");
    marker->get_transform()->set_position(ZorvoEngine::Vector3{0, 0, 40});
    group->SetDistanceReferencePoint(marker->get_transform());
    eye.Cull();
    EXPECT_EQ(group->GetDistance(0), 1);
    EXPECT_EQ(group->GetDistance(1), 0);
    marker->get_transform()->set_position(ZorvoEngine::Vector3{0, 0, 0});
    eye.Cull();
    EXPECT_EQ(group->GetDistance(0), 0) << "the transform's position at this cull";
    group->SetDistanceReferencePoint(ZorvoEngine::Vector3{0, 0, 45});
    eye.Cull();
    EXPECT_EQ(group->GetDistance(0), 1) << "the point replaced the transform";
    EXPECT_EQ(group->GetDistance(1), 0);

    group->SetDistanceReferencePoint(ZorvoEngine::Vector3{0, 0, 0});
    EXPECT_TRUE(group->get_visibleBeyondLastBand());
    group->set_visibleBeyondLastBand(false);
    eye.Cull();
    EXPECT_TRUE(group->IsVisible(0));
    EXPECT_FALSE(group->IsVisible(1)) << "in the frustum but beyond the last band";
    ScriptTestSupport::DestroyNow(marker);
}

// A group of another camera is left hidden and silent by this camera's culls; its own camera's cull
// reports it.
TEST(CullingGroupBindings, OnlyTheTargetCamerasCullReportsAGroup)
{
    Eye eye, other;
    Watchers watchers;
    Ref<SphereWatcher> watcher = watchers.Add("watcher");
    watcher->Watch(other.camera, {At(5)}, {});
    EXPECT_TRUE(watcher->group->get_targetCamera() == other.camera);
    eye.Cull();
    EXPECT_TRUE(gSeen.empty());
    EXPECT_FALSE(watcher->group->IsVisible(0));
    other.Cull();
    EXPECT_EQ(Indices("watcher"), (std::vector<int>{0}));
    watcher->group->set_targetCamera(nullptr);
    EXPECT_TRUE(watcher->group->get_targetCamera().Get() == nullptr);
}

// A handler may dispose its own group (its other events still arrive, later culls bring none) or
// throw (the error is logged, the cull goes on to the next group). A disposed group refuses calls,
// and its holds on the wrapper and the sphere array are gone.
TEST(CullingGroupBindings, HandlersThatDisposeOrThrowLeaveTheCullAndTheOtherGroupsAlone)
{
    Eye eye;
    Watchers watchers;
    Ref<SphereWatcher> quitter = watchers.Add("quitter");
    Ref<SphereWatcher> thrower = watchers.Add("thrower");
    Ref<SphereWatcher> steady = watchers.Add("steady");
    const int32_t handlesBefore = System::RuntimeGCHandleCount();
    const int groupsBefore = GetCullingGroupCount();
    quitter->Watch(eye.camera, {At(5), At(6)}, {});
    thrower->Watch(eye.camera, {At(5), At(6)}, {});
    steady->Watch(eye.camera, {At(5)}, {});
    EXPECT_EQ(GetCullingGroupCount(), groupsBefore + 3);
    quitter->disposeOnEvent = true;
    thrower->throwOnEvent = true;
    Ref<ZorvoEngine::CullingGroup> disposed = quitter->group;

    LogCapture log;
    eye.Cull();
    EXPECT_EQ(Indices("quitter"), (std::vector<int>{0, 1}));
    EXPECT_EQ(Indices("thrower"), (std::vector<int>{0})) << "the error ends that call";
    EXPECT_EQ(Indices("steady"), (std::vector<int>{0}));
    EXPECT_TRUE(log.ContainsSubstring("watcher refused"));
    EXPECT_EQ(GetCullingGroupCount(), groupsBefore + 2);

    gSeen.clear();
    eye.Cull();
    EXPECT_TRUE(gSeen.empty());
    EXPECT_EQ(disposed->m_Ptr, nullptr);
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { disposed->IsVisible(0); }).rfind("ObjectDisposedException", 0), 0u);
    disposed->Dispose(); // once is enough
    EXPECT_EQ(disposed->GetRefCount(), 1) << "the group no longer holds its wrapper";

    thrower->Stop();
    steady->Stop();
    EXPECT_EQ(GetCullingGroupCount(), groupsBefore);
    EXPECT_EQ(System::RuntimeGCHandleCount(), handlesBefore);
}

// The finaliser's path: the error is logged and the group destroyed all the same.
TEST(CullingGroupBindings, AGroupFinalisedWithoutDisposeLogsTheErrorAndIsDestroyed)
{
    const int32_t handlesBefore = System::RuntimeGCHandleCount();
    const int groupsBefore = GetCullingGroupCount();
    Ref<ZorvoEngine::CullingGroup> group = System::New<ZorvoEngine::CullingGroup>();
    group->SetBoundingSpheres(System::Array<BoundingSphere>::From({At(5)}));
    EXPECT_EQ(GetCullingGroupCount(), groupsBefore + 1);
    LogCapture log;
    group->FinalizerFailure();
    EXPECT_TRUE(log.Contains("Culling group was not disposed. You have to call Dispose explicitly from the main "
                             "thread. This will likely result in a crash."));
    EXPECT_EQ(group->m_Ptr, nullptr);
    EXPECT_EQ(GetCullingGroupCount(), groupsBefore);
    EXPECT_EQ(System::RuntimeGCHandleCount(), handlesBefore);
}

// A wrapper that script code drops without Dispose is finalised: the group does not keep it alive.
TEST(CullingGroupBindings, AGroupDroppedWithoutDisposeIsFinalised)
{
    const int32_t handlesBefore = System::RuntimeGCHandleCount();
    const int groupsBefore = GetCullingGroupCount();
    LogCapture log;
    {
        Ref<ZorvoEngine::CullingGroup> group = System::New<ZorvoEngine::CullingGroup>();
        group->SetBoundingSpheres(System::Array<BoundingSphere>::From({At(5)}));
        EXPECT_EQ(group->GetRefCount(), 1) << "only script code holds the wrapper";
        EXPECT_EQ(GetCullingGroupCount(), groupsBefore + 1);
    }
    EXPECT_EQ(log.Count("Culling group was not disposed. You have to call Dispose explicitly from the main "
                        "thread. This will likely result in a crash."),
              1);
    EXPECT_EQ(GetCullingGroupCount(), groupsBefore);
    EXPECT_EQ(System::RuntimeGCHandleCount(), handlesBefore);
}

// The group never reads past the array: the count stays within its length, queries within the count.
TEST(CullingGroupBindings, TheSphereCountStaysWithinTheArray)
{
    Ref<ZorvoEngine::CullingGroup> group = System::New<ZorvoEngine::CullingGroup>();
    using ScriptTestSupport::ExceptionText;
    EXPECT_EQ(ExceptionText([&] { group->SetBoundingSphereCount(1); }).rfind("ArgumentOutOfRangeException", 0), 0u)
        << "no array yet";
    group->SetBoundingSpheres(System::Array<BoundingSphere>::From({At(5), At(6), At(7)}));
    group->SetBoundingSphereCount(2);
    EXPECT_EQ(ExceptionText([&] { group->IsVisible(2); }).rfind("IndexOutOfRangeException", 0), 0u);
    EXPECT_EQ(ExceptionText([&] { group->GetDistance(-1); }).rfind("IndexOutOfRangeException", 0), 0u);
    EXPECT_EQ(ExceptionText([&] { group->SetBoundingSphereCount(4); }).rfind("ArgumentOutOfRangeException", 0), 0u);
    EXPECT_EQ(ExceptionText([&] { group->SetBoundingSphereCount(-1); }).rfind("ArgumentOutOfRangeException", 0), 0u);
    group->SetBoundingSphereCount(3);
    EXPECT_FALSE(group->IsVisible(2));
    group->SetBoundingSpheres(nullptr);
    EXPECT_EQ(ExceptionText([&] { group->IsVisible(0); }).rfind("IndexOutOfRangeException", 0), 0u);
    group->Dispose();
}
