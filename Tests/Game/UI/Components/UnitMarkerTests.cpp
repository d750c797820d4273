// The unit marker controller against a HUD window that hands out markers from a list and has
// two containers, and a unit that records what it is told.
#include "Game/UI/Components/UnitMarkers.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

namespace
{
class MarkerHud final : public UIWindow, public IUnitMarkerView
{
    ZORVO_CLASS(MarkerHud, UIWindow)
public:
    std::vector<UnitMarkerRef> pool;
    std::vector<UnitMarkerRef> released;
    Ref<Transform> containers[2];
    Ref<System::String> GetWindowName() override { return System::String::New("Wn008"); }
    UnitMarkerRef GetMarker() override
    {
        UnitMarkerRef m = pool.back();
        pool.pop_back();
        return m;
    }
    void ReleaseMarker(const UnitMarkerRef& marker) override { released.push_back(marker); }
    void ParentMarker(const UnitMarkerRef& marker, int32_t index) override
    {
        marker->CachedTransform()->SetParent(containers[index], true);
    }
};

struct Unit final : IMarkerTarget
{
    std::vector<std::string> calls;
    void NotifyMarker() override { calls.push_back("notify"); }
    void BindMarker(const UnitMarkerRef& marker, int32_t index) override
    {
        calls.push_back("bind" + std::to_string(index) + (marker->CachedGameObject()->get_activeSelf() ? "+active" : ""));
    }
};

Ref<GameObject> Named(const char* name) { return System::New<GameObject>(System::String::New(name)); }
void Destroy(const Ref<GameObject>& go) { ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get())); }
} // namespace

ZORVO_DEFINE_CLASS_IN(MarkerHud, "Tests", "", "MarkerHud") {}

TEST(UnitMarkerCtrlTest, AMarkerIsTakenToldBoundAndParentedUnderItsContainer)
{
    UITest::StartEngine();
    Ui::UIManager::ResetStaticsForTests();
    Ref<GameObject> managerObject = Named("UIManager");
    Ref<Ui::UIManager> manager = managerObject->AddComponent<Ui::UIManager>();

    // Before window 8 exists the controller has no view: the null-reference error.
    EXPECT_THROW(UnitMarkerCtrl::Instance()->SpawnMarker(nullptr, true, 0), System::ManagedException);
    UnitMarkerCtrl::Release();

    Ref<GameObject> hudObject = Named("Wn008");
    Ref<MarkerHud> hud = hudObject->AddComponent<MarkerHud>();
    hud->Setup();
    manager->RegisterWindow(hud);
    for (int i = 0; i < 2; ++i)
    {
        Ref<GameObject> c = Named(i ? "Container1" : "Container0");
        c->get_transform()->SetParent(hudObject->get_transform(), false);
        hud->containers[i] = c->get_transform();
    }
    Ref<GameObject> markerObject = Named("Marker");
    markerObject->get_transform()->set_localPosition(Vector3{5, 6, 7});
    hud->pool.push_back(markerObject->AddComponent<GameBehaviour>());

    Unit unit;
    UnitMarkerRef marker = UnitMarkerCtrl::Instance()->SpawnMarker(&unit, false, 1);
    EXPECT_EQ(marker->CachedGameObject().Get(), markerObject.Get());
    EXPECT_EQ(unit.calls, (std::vector<std::string>{"notify", "bind1"}));
    EXPECT_TRUE(markerObject->get_transform()->get_parent() == hud->containers[1]);
    EXPECT_NEAR(markerObject->get_transform()->get_localScale().x, 0.02f, 1e-6f);
    EXPECT_FALSE(markerObject->get_activeSelf());

    UnitMarkerCtrl::Instance()->ReleaseMarker(marker);
    ASSERT_EQ(hud->released.size(), 1u);
    // A dead marker is neither parented nor released.
    Destroy(markerObject);
    UnitMarkerCtrl::Instance()->ReleaseMarker(marker);
    UnitMarkerCtrl::Instance()->ParentMarker(marker, 0);
    EXPECT_EQ(hud->released.size(), 1u);

    UnitMarkerCtrl::Release();
    Destroy(hudObject);
    Destroy(managerObject);
    Ui::UIManager::ResetStaticsForTests();
}
