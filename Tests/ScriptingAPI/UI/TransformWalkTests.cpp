// A moved rect transform's subtree told once where twice in a row would do the same, against the
// full walks: what scripts and renderers see.
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using System::Ref;
using UITest::MakeCanvas;
using UITest::MakeUIObject;
using ZorvoEngine::GameObject;
using ZorvoEngine::Matrix4x4;
using ZorvoEngine::Rect;
using ZorvoEngine::RectTransform;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;
using ZorvoEngine::UI::UIComponentBase;

namespace
{
// Records what a script sees of the dimension and parent changes its game object hears: the
// message, with the world matrix, local position and rectangle of its own transform at that time.
class MoveWatcher : public UIComponentBase
{
    ZORVO_CLASS(MoveWatcher, UIComponentBase)
public:
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static std::string State(const Ref<GameObject>& go);
    // A script may look at the whole subtree when it hears of a new rectangle.
    void OnRectTransformDimensionsChange() override
    {
        std::string seen = "dimensions " + State(get_gameObject());
        Ref<RectTransform> rect = UITest::RectOf(get_gameObject());
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            seen += " / " + State(rect->GetChild(i)->get_gameObject());
        Log().push_back(seen);
    }
    void OnTransformParentChanged() override { Log().push_back("parent " + State(get_gameObject())); }
};

std::string Floats(const float* values, int count)
{
    std::string out;
    char buffer[24];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(buffer, sizeof(buffer), " %a", static_cast<double>(values[i]));
        out += buffer;
    }
    return out;
}

std::string MoveWatcher::State(const Ref<GameObject>& go)
{
    Ref<RectTransform> rect = UITest::RectOf(go);
    const Matrix4x4 world = rect->get_localToWorldMatrix();
    const Vector3 local = rect->get_localPosition();
    const Vector2 anchored = rect->get_anchoredPosition();
    const Rect r = rect->get_rect();
    const float values[] = {local.x, local.y, local.z, anchored.x, anchored.y, r.m_XMin, r.m_YMin, r.m_Width, r.m_Height};
    return go->get_name()->ToUtf8() + ":" + Floats(values, 9) + " |" + Floats(&world.m00, 16);
}
} // namespace
ZORVO_DEFINE_CLASS_IN(MoveWatcher, "UITests.dll", "UITests", "MoveWatcher") {}

// A script moving a rect transform whose rounded position marks it again tells its children once,
// not twice, where both tellings do the same: every message and value a script or the renderers see
// is the full walks'. Where a receiver would do otherwise (a pixel-perfect canvas's renderers
// report dimension changes, a canvas), both walks run.
TEST(UIGraphic, AMovedRectTellsItsChildrenOnceWhereTwiceWouldDoTheSame)
{
    struct Case
    {
        const char* what;
        bool pixelPerfect;
        const char* canvasOn; // a game object of the slot that carries a canvas too
        bool pendingChild;    // the first child has a deferred move waiting
        float farY;           // where the slot starts (far from its anchor, roundings differ)
        bool shares;
    };
    const Case cases[] = {
        {"a text slot", false, nullptr, false, 0, true},
        {"far from its anchor", false, nullptr, false, 12345.67f, true},
        {"a pixel-perfect canvas", true, nullptr, false, 0, false},
        {"a canvas on the slot", false, "Slot", false, 0, false},
        {"a canvas on a child", false, "Label", false, 0, false},
        {"a child's deferred move", false, nullptr, true, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Plays the same moves with shared walks on or off: what scripts and renderers saw.
        auto play = [&c](bool share, uint64_t& shared) {
            Ref<GameObject> canvas = MakeCanvas("Canvas");
            canvas->GetComponent<ZorvoEngine::Canvas>()->set_pixelPerfect(c.pixelPerfect);
            Ref<GameObject> slot = MakeUIObject("Slot", canvas, Rect::Make(c.farY, c.farY, 200, 40));
            Ref<GameObject> label = MakeUIObject("Label", slot, Rect::Make(0, 0, 180, 30));
            label->AddComponent<ZorvoEngine::UI::Text>();
            Ref<GameObject> number = MakeUIObject("Number", slot, Rect::Make(-18, 6, 60, 30));
            Ref<GameObject> value = MakeUIObject("Value", number, Rect::Make(0, 0, 60, 30));
            value->AddComponent<ZorvoEngine::UI::Image>();
            std::vector<Ref<GameObject>> all = {slot, label, number, value};
            for (const Ref<GameObject>& go : all)
            {
                go->AddComponent<MoveWatcher>();
                if (c.canvasOn != nullptr && go->get_name()->ToUtf8() == c.canvasOn)
                    go->AddComponent<ZorvoEngine::Canvas>();
            }
            UITest::Frame();
            ::Transform::SetSharedChildWalks(share);
            MoveWatcher::Log().clear();
            const uint64_t before = ::Transform::GetSharedChildWalkCount();
            Ref<RectTransform> t = UITest::RectOf(slot);
            auto* nativeLabel = static_cast<::Transform*>(GetCachedNativePointer(UITest::RectOf(label).Get()));
            for (int i = 0; i <= 30; ++i)
            {
                if (c.pendingChild)
                    nativeLabel->SetLocalPositionDeferred(Vector3f(0.5f * float(i % 2), 0, 0));
                const float step = float(i) / 30;
                t->set_localPosition(Vector3{c.farY + 3.3f * step, c.farY + 10 + 50 * step * step, 0});
                t->set_localScale(Vector3{std::min(1.0f, 4 * step), std::min(1.0f, 4 * step), 1});
                for (const Ref<GameObject>& go : all)
                {
                    auto* renderer = static_cast<::UI::CanvasRenderer*>(
                        GetCachedNativePointer(go->GetComponent<ZorvoEngine::CanvasRenderer>().Get()));
                    auto* native = static_cast<::Transform*>(GetCachedNativePointer(UITest::RectOf(go).Get()));
                    MoveWatcher::Log().push_back("after " + MoveWatcher::State(go) + " dirty " +
                                                 std::to_string(renderer->GetDirtyWord()) + " cached " +
                                                 std::to_string(native->IsWorldMatrixCached()));
                }
                UITest::Frame();
            }
            shared = ::Transform::GetSharedChildWalkCount() - before;
            ::Transform::SetSharedChildWalks(true);
            UITest::DestroyNow(canvas);
            UITest::Frame();
            return MoveWatcher::Log();
        };
        uint64_t sharedOff = 0, sharedOn = 0;
        const std::vector<std::string> full = play(false, sharedOff);
        const std::vector<std::string> once = play(true, sharedOn);
        EXPECT_EQ(sharedOff, 0u);
        EXPECT_EQ(sharedOn > 0, c.shares) << sharedOn;
        ASSERT_EQ(full.size(), once.size());
        for (size_t i = 0; i < full.size(); ++i)
            ASSERT_EQ(full[i], once[i]) << "entry " << i;
    }
}
