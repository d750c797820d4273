// Any bytes as one JSON description of the content build (comments allowed, as the tool reads
// them), built in memory beside the shared templates, the game sample's templates and values and its
// bundle list, against the player's stored layouts: the build makes its outputs or refuses with the first error,
// never raises out of the build, and nothing it makes is empty of bytes without being asked to be.
// The layouts are the ones this build's content-tool wrote, or the file CONTENT_LAYOUTS names (a
// fuzz build, which has no content-tool of its own, uses the ordinary build's).
// With CONTENT_JSON_SEEDS the source is the seed writer: the descriptions it is given, each checked
// to read as JSON, copied into the folder.
#include "Tools/Content/ContentBuild.h"
#include "Tools/Content/ContentLayouts.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#if !defined(CONTENT_JSON_SAMPLE_TEMPLATES) || !defined(CONTENT_JSON_SAMPLE_LISTS)
#error CONTENT_JSON_SAMPLE_TEMPLATES and CONTENT_JSON_SAMPLE_LISTS must name the files of the game sample
#endif

namespace
{
Content::Json ReadDescription(const char* data, size_t size)
{
    return Content::Json::parse(data, data + size, nullptr, false, true);
}

// The sample's object makers (what C++ makes: sprites, meshes, textures, clips, tables) stand in as
// makers of nothing, so that descriptions naming them are built around them.
Content::ContentMakers StandInMakers()
{
    Content::ContentMakers makers;
    for (const char* name : {"character-body", "character-clips", "character-texture", "game-shader", "grid-graph",
                             "ground-mesh", "model-timing-table", "named-table", "noise-texture", "picture-textures",
                             "prop-mesh", "swatch-texture", "ui-sprite"})
        makers.objects[name] = [](const Content::Json&) { return Content::Json::array(); };
    return makers;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Content::LayoutCatalogue* layouts = [] {
        const char* path = std::getenv("CONTENT_LAYOUTS");
        return new Content::LayoutCatalogue(Content::LayoutCatalogue::Load(path != nullptr ? path : Content::BuiltLayoutsPath()));
    }();
    Content::Json description = ReadDescription(reinterpret_cast<const char*>(data), size);
    if (description.is_discarded())
        return 0;
    Content::ContentBuildOptions options;
    options.inputs = {Content::SharedTemplatesFolder(), CONTENT_JSON_SAMPLE_TEMPLATES, CONTENT_JSON_SAMPLE_LISTS};
    options.documents = {{"fuzz.json", std::move(description)}};
    options.layouts = layouts;
    static const Content::ContentMakers makers = StandInMakers();
    options.makers = makers;
    Content::BuiltContent built;
    std::string error;
    const bool builds = Content::BuildContentInMemory(options, built, &error);
    // CONTENT_JSON_VERBOSE=1 prints what each input built to, to see how deep the seeds reach.
    if (std::getenv("CONTENT_JSON_VERBOSE"))
        std::fprintf(stderr, "%s\n", builds ? "built" : error.c_str());
    if (!builds && error.empty())
    {
        std::fprintf(stderr, "ContentJsonFuzzer: a refused description without an error\n");
        std::abort();
    }
    return 0;
}

#ifdef CONTENT_JSON_SEEDS
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s FOLDER DESCRIPTION...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i)
    {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in || ReadDescription(text.data(), text.size()).is_discarded())
        {
            std::fprintf(stderr, "%s does not read as a description\n", argv[i]);
            return 1;
        }
        std::ofstream out(std::filesystem::path(argv[1]) / std::filesystem::path(argv[i]).filename(), std::ios::binary);
        out << text;
        if (!out)
            return 1;
    }
    return 0;
}
#endif
