// content-tool: builds data folders from JSON descriptions and writes the stored layouts they are
// checked against.
//
//   content-tool build <folder> <data folder> [--root NAME=FOLDER]...
//       the JSON files of the folder (and its subfolders, with the shared templates of
//       Tools/Content/Templates) into the data folder; outputs "@NAME/..."
//       go to that root's folder instead (beside the data folder when not given; left out when
//       given empty). Each folder is written whole beside its place and renamed into it.
//   content-tool layouts <file>
//       the stored layouts of every class and script class the player holds (what the build checks
//       descriptions against), from the running engine.
//   content-tool fields <class or script>
//       a class's stored fields with the values of a new object, as a description would give them.
//   content-tool dump <data file or web stream>
//       each object of the file with its fields, decoded with the file's own type trees.

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Tools/Content/ContentBuild.h"
#include "Tools/Content/ContentDump.h"
#include "Tools/Content/LiveLayouts.h"
#include "Tools/Content/PlayerEngine.h"
#include "Tools/GameSample/makers/GameSampleMakers.h"
#include "Tools/SampleData/SampleMakers.h"
#include "Runtime/Utilities/Log.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: content-tool build <folder> <data folder> [--root NAME=FOLDER]...\n"
                         "       content-tool layouts <file>\n"
                         "       content-tool fields <class or script>\n"
                         "       content-tool dump <data file or web stream>\n");
    return 2;
}

// The engine's console lines while the layouts are made go to a file beside them.
FILE* gLayoutsLog = nullptr;
int LayoutsConsole(int, const char* format, va_list args) { return gLayoutsLog != nullptr ? std::vfprintf(gLayoutsLog, format, args) : 0; }

int WriteLayouts(int argc, const char** argv, const std::string& path)
{
    gLayoutsLog = std::fopen((path + ".log").c_str(), "w");
    SetConsolePrintHook(&LayoutsConsole);
    StartContentPlayerEngine(argc, argv);
    std::vector<std::string> problems;
    const Content::LayoutCatalogue catalogue = Content::BuildLiveLayouts(&problems);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "content-tool: %s\n", problem.c_str());
    std::string error;
    if (!catalogue.Save(path, &error))
    {
        std::fprintf(stderr, "content-tool: %s\n", error.c_str());
        return 1;
    }
    SetConsolePrintHook(nullptr);
    if (gLayoutsLog != nullptr)
        std::fclose(gLayoutsLog);
    std::printf("content-tool: %zu stored layouts in %s\n", catalogue.Layouts().size(), path.c_str());
    return 0;
}

int PrintFields(const std::string& name)
{
    const Content::LayoutCatalogue& catalogue = Content::BuiltLayouts();
    std::string error;
    const Content::StoredLayout* layout = catalogue.FindClass(name);
    if (layout == nullptr)
        layout = catalogue.FindScript(name, &error);
    if (layout == nullptr)
    {
        std::fprintf(stderr, "content-tool: %s\n", error.empty() ? ("no class or script class is called " + name).c_str() : error.c_str());
        return 1;
    }
    Content::Json out = Content::Json::object();
    out[layout->IsScript() ? layout->FullScriptName() : layout->className] = *layout->defaults;
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

int Dump(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "content-tool: cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s\n", Content::DumpDataFile(bytes).dump(1).c_str());
    return 0;
}

int Build(int argc, const char** argv)
{
    Content::ContentBuildOptions options;
    options.inputs = {Content::SharedTemplatesFolder(), argv[2]};
    options.output = argv[3];
    for (int i = 4; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg != "--root" || i + 1 >= argc)
            return Usage();
        const std::string root = argv[++i];
        const size_t equals = root.find('=');
        if (equals == std::string::npos || equals == 0)
            return Usage();
        options.roots[root.substr(0, equals)] = root.substr(equals + 1);
    }
    // The makers of the project's content.
    AddSampleMakers(options.makers);
    AddGameSampleMakers(options.makers);
    std::string error;
    if (!Content::BuildContent(options, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, const char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    try
    {
        if (command == "layouts" && argc == 3)
            return WriteLayouts(argc, argv, argv[2]);
        if (command == "fields" && argc == 3)
            return PrintFields(argv[2]);
        if (command == "dump" && argc == 3)
            return Dump(argv[2]);
        if (command == "build" && argc >= 4)
            return Build(argc, argv);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "content-tool: %s\n", e.what());
        return 1;
    }
    return Usage();
}
