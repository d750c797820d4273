#include "Tools/SampleData/SampleGameUi.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Tools/Content/ContentBuild.h"
#include "Tools/SampleData/SampleMakers.h"

#ifndef ZORVO_SAMPLE_CONTENT
#define ZORVO_SAMPLE_CONTENT "Tools/SampleData/Content"
#endif

std::vector<SampleGameUiEntry> AddSampleGameUi(SerializedFileWriter& writer, int64_t firstLocalID, int32_t builtinResourcesFile)
{
    // The windows are described in Tools/SampleData/Content/gameui.json; the built-in resources are the
    // file's external of the given index.
    Content::ContentBuildOptions options;
    options.inputs = {Content::SharedTemplatesFolder(), std::string(ZORVO_SAMPLE_CONTENT) + "/gameui.json"};
    AddSampleMakers(options.makers);
    std::vector<std::string> externals(size_t(std::max(builtinResourcesFile, 1)));
    externals[size_t(std::max(builtinResourcesFile, 1)) - 1] = "library/zorvo default resources";
    std::vector<std::pair<std::string, int64_t>> assets;
    std::string error;
    std::vector<SampleGameUiEntry> entries;
    if (!Content::AddContentInto(writer, options, firstLocalID, externals, assets, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return entries;
    }
    for (const auto& [path, localID] : assets)
        entries.push_back({path, localID});
    return entries;
}
