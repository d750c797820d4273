#pragma once
// The set-up shared by the window tests: the UI engine, a UI manager with its scene objects, a canvas for the windows, a text table with the windows' default labels, and handlers
// that record what they were called with.

#include "Game/Data/ConfigTables.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        Game::EventHub::Release();
        Game::Ui::UIManager::ResetStaticsForTests();
        managerObject = System::New<ZorvoEngine::GameObject>(System::String::New("UIManager"));
        manager = managerObject->AddComponent<Game::Ui::UIManager>();
        manager->Setup();
        canvas = UITest::MakeCanvas("WindowCanvas");
        auto table = Game::ConfigTables::TextTable::New();
        for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
                 {210388, u"Cancel"}, {210115, u"OK"}, {21322, u"Do not ask again"}, {700, u"Banner name"}})
            table->Add(id, System::String::New(text));
        Game::ConfigTables::SetTextTable(table);
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(managerObject.Get()));
        Game::Ui::UIManager::ResetStaticsForTests();
        Game::EventHub::Release();
        Game::ConfigTables::SetTextTable(nullptr);
    }
    // A handler that notes "name:value".
    System::Ref<Game::GameObjectEventHandler> Note(const char* name)
    {
        std::string n = name;
        std::vector<std::string>* out = &calls;
        return Game::GameObjectEventHandler::New(
            [n, out](Game::GameObjectRef, int32_t v) { out->push_back(n + ":" + std::to_string(v)); });
    }
    static System::Ref<System::String> S(const char* s) { return System::String::New(s); }

    System::Ref<ZorvoEngine::GameObject> managerObject;
    System::Ref<Game::Ui::UIManager> manager;
    System::Ref<ZorvoEngine::GameObject> canvas;
    std::vector<std::string> calls;
};
