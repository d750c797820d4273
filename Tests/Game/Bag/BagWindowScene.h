#pragma once
// The fixture of the item windows' tests: the bag's server fixture with a canvas for the windows.

#include "Game/Data/Rows/EffectRows.h"
#include "Tests/Game/Bag/BagTestSupport.h"
#include "Tests/Support/GameUi/BagWindowWidgets.h"
#include "Tests/Support/UI/UITestSupport.h"

namespace BagTest
{
using namespace BagWindowWidgets;

// The bag's server fixture with the headless engine and a canvas for the windows.
class BagWindowTest : public BagExchangeTest
{
protected:
    void SetUp() override
    {
        // The behaviour tests' engine (with the UI classes, BagWindowScene.cpp) and its clock.
        BagExchangeTest::SetUp();
        canvas = UITest::MakeCanvas("BagWindowCanvas");
        // The icons of roles and items read the display table.
        Game::EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(Array<Game::EffectDisplayRow>::From({display}));
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        ui.windows.clear();
        BagExchangeTest::TearDown();
    }
    template<class W>
    Ref<W> MakeWindow(const char* name)
    {
        Ref<W> window = Node(name, canvas, 400)->AddComponent<W>();
        return window;
    }
    // The window set up as the UI manager does and known to the recording UI under its id.
    template<class W>
    void Register(const Ref<W>& window)
    {
        window->Setup();
        ui.windows[window->GetWindowId()] = Ref<System::Object>(window.Get());
    }
    void Load(const std::vector<std::pair<uint16_t, RecordShape>>& records)
    {
        for (const auto& [slot, held] : records)
            Player()->SetEquipRecord(slot, MakeRecord(held));
        bag->Reload();
    }
    static std::string TextOf(const Ref<ZorvoEngine::UI::Text>& text) { return U8(text->get_text()); }
    static bool Active(const GameObjectRef& go) { return go->get_activeSelf(); }
    template<class T>
    static bool Active(const Ref<T>& c)
    {
        return c->get_gameObject()->get_activeSelf();
    }

    GameObjectRef canvas;
};
} // namespace BagTest
