// The listener muter: stored listeners of the muted method on active buttons and toggles below it
// stop running; other methods, runtime listeners and inactive controls are left alone.
#include "Game/UI/Widgets/ListenerMuter.h"
#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

// A stored listener's target: records the methods called on it.
#define TEST_MUTER_TARGET_FIELDS(F) F(int32_t, unused, Public)
class MuterTarget final : public MonoBehaviour
{
    ZORVO_CLASS(MuterTarget, MonoBehaviour)
    ZORVO_DECLARE_FIELDS(TEST_MUTER_TARGET_FIELDS)
public:
    void PlayClickSound() { calls.push_back("sound"); }
    void OpenShop() { calls.push_back("shop"); }
    static inline std::vector<std::string> calls;
};
GAME_DEFINE_CLASS(MuterTarget)
{
    ZORVO_FIELDS(TEST_MUTER_TARGET_FIELDS)
    ZORVO_METHOD(PlayClickSound);
    ZORVO_METHOD(OpenShop);
}

namespace
{
void AddStored(ZorvoEventBase& e, const Ref<MuterTarget>& target, const char* method)
{
    Ref<PersistentListener> p = System::New<PersistentListener>();
    p->m_Target = target;
    p->m_MethodName = System::String::New(method);
    p->m_Mode = 1; // no argument
    e.PersistentEntries()->Add(p);
    e.MarkPersistentDirty();
}
} // namespace

TEST(ButtonListenerMuter, StoredListenersOfTheMethodStopOnActiveControls)
{
    UITest::StartEngine();
    Ref<GameObject> canvas = UITest::MakeCanvas("MuterCanvas");
    Ref<MuterTarget> target = UITest::MakeUIObject("Target", canvas, Rect::Make(0, 0, 1, 1))->AddComponent<MuterTarget>();
    Ref<GameObject> panel = UITest::MakeUIObject("Panel", canvas, Rect::Make(0, 0, 10, 10));
    Ref<Button> button = UITest::MakeUIObject("Shop", panel, Rect::Make(0, 0, 10, 10))->AddComponent<Button>();
    AddStored(*button->get_clickEvent(), target, "PlayClickSound");
    AddStored(*button->get_clickEvent(), target, "OpenShop");
    Ref<Toggle> toggle = UITest::MakeUIObject("Option", panel, Rect::Make(0, 0, 10, 10))->AddComponent<Toggle>();
    AddStored(*toggle->get_valueChanged(), target, "PlayClickSound");
    Ref<GameObject> hidden = UITest::MakeUIObject("Hidden", panel, Rect::Make(0, 0, 10, 10));
    Ref<Button> inactive = hidden->AddComponent<Button>();
    AddStored(*inactive->get_clickEvent(), target, "PlayClickSound");
    hidden->SetActive(false);

    Ref<ButtonListenerMuter> muter = panel->AddComponent<ButtonListenerMuter>();
    muter->Start();
    EXPECT_EQ(muter->MutedCount(), 2);

    MuterTarget::calls.clear();
    button->get_clickEvent()->Invoke();
    inactive->get_clickEvent()->Invoke();
    EXPECT_EQ(MuterTarget::calls, (std::vector<std::string>{"shop", "sound"}));
    UITest::DestroyNow(canvas);
}
