#pragma once
// The fixture of the tests that read the game's window prefabs back from a stored file: the built-in
// resources mounted, the scripting manager naming the UI assemblies, the file loaded whole (as the
// player loads its shared assets) and a UI manager set up; a prefab's copy is set up and registered
// as the manager's loaders do.

#include "Game/UI/Framework/UIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tests/Support/TestFolders.h"
#include "Tests/Support/UI/UIScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

class PrefabFileTest : public ::testing::Test
{
protected:
    // The built-in resources mounted and the scripting manager (made when there is none) naming the
    // assemblies the stored scripts' classes are in.
    void PrepareScripting()
    {
        std::string error;
        ASSERT_TRUE(builtin.Mount(&error)) << error;
        if (GetMonoManager() == nullptr)
        {
            ::Object* mono = ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, 0);
            mono->ResetToDefaults();
            SetManagerInSlot(kMonoManager, mono);
            ownMono = mono;
        }
        previousAssemblies = GetMonoManager()->m_AssemblyNames;
        GetMonoManager()->m_AssemblyNames = {"ZorvoEngine.dll", "ZorvoEngine.UI.dll", "Assembly-CSharp.dll"};
    }
    // The bytes written as `fileName` in a new run folder and loaded whole (`entries` names the
    // prefabs' local ids), then a UI manager set up.
    void LoadWholeFile(const char* stem, const char* fileName, const std::vector<uint8_t>& bytes)
    {
        folder = NewTestFolder(stem);
        file = folder + "/" + fileName;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::vector<int> loaded;
        GetPersistentManager().GetInstanceIDForFileObject(file, entries.begin()->second);
        ASSERT_TRUE(GetPersistentManager().LoadFileCompletely(file, nullptr, loaded, kLoadFileDefault));
        Game::Ui::UIManager::ResetStaticsForTests();
        managerObject = System::New<ZorvoEngine::GameObject>(System::String::New("UIManager"));
        manager = managerObject->AddComponent<Game::Ui::UIManager>();
        manager->Setup();
    }
    void TearDown() override
    {
        for (const System::Ref<ZorvoEngine::GameObject>& go : made)
            UITest::DestroyNow(go);
        UITest::DestroyNow(managerObject);
        Game::Ui::UIManager::ResetStaticsForTests();
        if (GetMonoManager() != nullptr)
            GetMonoManager()->m_AssemblyNames = previousAssemblies;
        if (ownMono != nullptr)
            SetManagerInSlot(kMonoManager, nullptr);
        builtin.Unmount();
        std::filesystem::remove_all(folder);
    }
    // The loaded object of the file at the entry's path (null when it is not loaded).
    System::Ref<System::Object> Asset(const std::string& path)
    {
        const int id = GetPersistentManager().GetInstanceIDForFileObject(file, entries.at(path));
        ::Object* native = PPtr<::Object>(id);
        return native != nullptr ? System::Ref<System::Object>(GetScriptingObjectOf(native)) : nullptr;
    }
    // The prefab's copy, set up and registered as the manager's loaders do.
    template<class T>
    System::Ref<T> Load(const std::string& path)
    {
        System::Ref<ZorvoEngine::GameObject> prefab = System::As<ZorvoEngine::GameObject>(Asset(path));
        if (!prefab)
            return nullptr;
        System::Ref<ZorvoEngine::GameObject> copy =
            System::As<ZorvoEngine::GameObject>(ZorvoEngine::Object::Instantiate(System::Ref<ZorvoEngine::Object>(prefab.Get())));
        made.push_back(copy);
        manager->SetParentToLayer(copy, 2);
        System::Ref<T> window = copy->GetComponent<T>();
        if (window)
        {
            window->Setup();
            manager->RegisterWindow(window);
        }
        return window;
    }

    BuiltinResourceFileMount builtin;
    ::Object* ownMono = nullptr;
    std::vector<std::string> previousAssemblies;
    std::string folder, file;
    std::map<std::string, int64_t> entries;
    System::Ref<ZorvoEngine::GameObject> managerObject;
    System::Ref<Game::Ui::UIManager> manager;
    std::vector<System::Ref<ZorvoEngine::GameObject>> made;
};
