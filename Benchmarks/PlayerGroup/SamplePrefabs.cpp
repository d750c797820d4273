#include "Benchmarks/PlayerGroup/SamplePrefabs.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Masks.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/Content/ContentBuild.h"
#include "Tools/Content/ContentLayouts.h"
#include "Tools/Content/LiveLayouts.h"
#include "Tools/SampleData/SampleMakers.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace SamplePrefabs
{
namespace
{
namespace fs = std::filesystem;

struct Loaded
{
    std::string folder;
};

Loaded& State()
{
    static Loaded loaded;
    return loaded;
}

const Content::LayoutCatalogue& Layouts()
{
    static const Content::LayoutCatalogue layouts = Content::BuildLiveLayouts();
    return layouts;
}

const std::string& Folder()
{
    Loaded& s = State();
    if (s.folder.empty())
    {
        s.folder = (fs::temp_directory_path() / ("zorvo-bench-prefabs-" + std::to_string(::getpid()))).string();
        fs::create_directories(s.folder);
        // The engine has read the files whole; the folder goes when the program ends.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(State().folder, ignored);
        });
    }
    return s.folder;
}
void DropUnmadeObjects(Content::Json& description, const Content::ContentMakers& makers)
{
    if (description.is_array())
    {
        for (Content::Json& part : description)
            DropUnmadeObjects(part, makers);
        return;
    }
    if (!description.is_object() || !description.contains("objects") || !description["objects"].is_array())
        return;
    Content::Json kept = Content::Json::array();
    for (Content::Json& object : description["objects"])
        if (!object.contains("make") || makers.objects.count(object["make"].get<std::string>()) != 0)
            kept.push_back(std::move(object));
    description["objects"] = std::move(kept);
}
} // namespace

System::Ref<ZorvoEngine::GameObject> Load(const std::vector<std::string>& files, const std::string& bundle, const std::string& asset, std::string* error)
{
    // The UI library's script classes the prefabs store (registered as the player's start-up does).
    ZorvoEngine::UI::ScrollRect::StaticClass();
    ZorvoEngine::UI::Mask::StaticClass();
    ZorvoEngine::UI::InputField::StaticClass();
    ZorvoEngine::UI::Toggle::StaticClass();
    ZorvoEngine::UI::Button::StaticClass();
    ZorvoEngine::UI::RawImage::StaticClass();
    ZorvoEngine::UI::Image::StaticClass();
    ZorvoEngine::UI::Text::StaticClass();
    // Stored scripts find their classes in the player's assemblies, the UI library's among them.
    if (!GetMonoManager())
    {
        MonoManager* mono = static_cast<MonoManager*>(ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, kCreateObjectDefault));
        mono->ResetToDefaults();
        mono->m_AssemblyNames = {"ZorvoEngine.dll", "ZorvoEngine.UI.dll", "Assembly-CSharp.dll", "Assembly-CSharp-firstpass.dll"};
        SetManagerInSlot(kMonoManager, mono);
    }
    const fs::path content = ZORVO_BENCH_SAMPLE_CONTENT;
    Content::ContentBuildOptions options;
    options.inputs = {Content::SharedTemplatesFolder(), (content / "templates.json").string()};
    // The bundle list the descriptions name their prefabs in, and the table bundle their rows join
    // (the rows are not read here).
    options.documents = {{"list.json", Content::Json::parse(R"({"catalogue": "Raw/bundles.json"})")},
                         {"tables.json", Content::Json::parse(R"({"bundle": "@server/tables.bundle", "name": "tables",
                                                                  "list": {"file": "Raw/bundles.json", "version": 1}, "tables": {}})")}};
    options.output = Folder() + "/Data";
    options.layouts = &Layouts();
    AddSampleMakers(options.makers);
    // The sample's descriptions, less the objects whose makers this program does not hold (the
    // character clips and meshes, which no window prefab refers to).
    for (const std::string& file : files)
    {
        std::ifstream in(content / file, std::ios::binary);
        Content::Json description = Content::Json::parse(in, nullptr, false, true);
        if (description.is_discarded())
        {
            *error = file + " is not a description";
            return nullptr;
        }
        DropUnmadeObjects(description, options.makers);
        options.documents.emplace_back((content / file).string(), std::move(description));
    }
    Content::BuiltContent built;
    if (!Content::BuildContentInMemory(options, built, error))
        return nullptr;
    const auto found = built.bundles.find(bundle);
    if (found == built.bundles.end())
    {
        *error = "the descriptions build no bundle " + bundle;
        return nullptr;
    }
    int64_t localID = 0;
    for (const auto& [path, id] : found->second.assets)
        if (path == asset)
            localID = id;
    if (localID == 0)
    {
        *error = bundle + " holds no " + asset;
        return nullptr;
    }
    const std::string path = Folder() + "/" + fs::path(bundle).filename().string() + ".assets";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(found->second.file.data()), std::streamsize(found->second.file.size()));
    // The UI's engine set-up reads no files: the file system and the persistent manager come now.
    CreateFileSystem();
    if (!GetPersistentManagerPtr())
        CreatePersistentManager();
    const int instanceID = GetPersistentManager().GetInstanceIDForFileObject(path, localID);
    std::vector<int> instances;
    if (!GetPersistentManager().LoadFileCompletely(path, nullptr, instances, kLoadFileDefault))
    {
        *error = "the engine did not load " + path + ": " + GetPersistentManager().GetLoadRejectReason(path);
        return nullptr;
    }
    System::Ref<ZorvoEngine::GameObject> prefab(dynamic_cast<ZorvoEngine::GameObject*>(InstanceIDToScriptingObject(instanceID)));
    if (!prefab)
        *error = asset + " is not a game object once loaded";
    return prefab;
}

} // namespace SamplePrefabs
