// Button bindings: clicks reported with the button's object and tag, unbinding, and the listener
// that leaves buttons with stored listeners alone.
#include "Game/EventScripts/ButtonBinding.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

namespace
{
class ButtonBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("Canvas");
        button = UITest::MakeUIObject("Button", canvas, Rect::Make(0, 0, 50, 20))->AddComponent<UI::Button>();
    }
    void TearDown() override { UITest::DestroyNow(canvas); }
    Ref<GameObject> canvas;
    Ref<UI::Button> button;
    std::vector<std::string> seen;
};
} // namespace

TEST_F(ButtonBindingTest, ClicksReportTheButtonsObjectAndTagUntilUnbound)
{
    Ref<ButtonBinding> binding = System::New<ButtonBinding>();
    EXPECT_EQ(binding->GetTag(), -1);
    binding->SetTag(7);
    Ref<GameObject> expected = button->get_gameObject();
    binding->Bind(button, GameObjectHandler::New([this, expected](GameObjectRef go) {
        EXPECT_EQ(go.Get(), expected.Get());
        seen.push_back("object");
    }));
    binding->BindWithTag(button, GameObjectEventHandler::New([this](GameObjectRef, int32_t tag) {
        seen.push_back("tag" + std::to_string(tag));
    }));
    // Two listeners were added: each click reports twice through both handlers.
    button->Press();
    EXPECT_EQ(seen, (std::vector<std::string>{"object", "tag7", "object", "tag7"}));

    Ref<GameObjectHandler> kept = binding->onClick;
    binding->Bind(button, nullptr); // a null callback adds nothing and keeps the one it had
    EXPECT_EQ(binding->onClick.Get(), kept.Get());

    binding->data = System::String::New("x");
    binding->Unbind(button);
    seen.clear();
    button->Press();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(binding->GetTag(), -1);
    EXPECT_FALSE(binding->data);

    // Unbinding from a button that is gone still clears the binding.
    binding->SetTag(3);
    binding->onClickWithTag = GameObjectEventHandler::New([](GameObjectRef, int32_t) {});
    UITest::DestroyNow(button->get_gameObject());
    binding->Unbind(button);
    EXPECT_EQ(binding->GetTag(), -1);
    EXPECT_FALSE(binding->onClickWithTag);
}

TEST_F(ButtonBindingTest, AListenerForwardsTheButtonOnlyWhereNoStoredListenerIs)
{
    Ref<ButtonListener> listener = System::New<ButtonListener>();
    Ref<System::Object> got;
    listener->Bind(button, ObjectHandler::New([&got](Ref<System::Object> o) { got = o; }));
    button->Press();
    EXPECT_EQ(got.Get(), static_cast<System::Object*>(button.Get()));

    // A button whose click event carries a stored listener is left alone.
    Ref<UI::Button> stored = UITest::MakeUIObject("Stored", canvas, Rect::Make(0, 0, 50, 20))->AddComponent<UI::Button>();
    Ref<PersistentListener> entry = System::New<PersistentListener>();
    stored->get_clickEvent()->PersistentEntries()->Add(entry);
    Ref<ButtonListener> refused = System::New<ButtonListener>();
    refused->Bind(stored, ObjectHandler::New([](Ref<System::Object>) {}));
    EXPECT_FALSE(refused->callback);

    listener->Unbind(button);
    got = nullptr;
    button->Press();
    EXPECT_FALSE(got);
}
