#include "Tools/SampleData/SampleContent.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "Tools/Content/ContentBuild.h"
#include "Tools/SampleData/SampleMakers.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

#ifndef ZORVO_SAMPLE_CONTENT
#define ZORVO_SAMPLE_CONTENT "Tools/SampleData/Content"
#endif

namespace
{
bool AddPart(SerializedFileWriter& writer, const std::vector<std::string>& descriptionFiles,
             std::vector<std::pair<std::string, nlohmann::ordered_json>> documents, int64_t firstLocalID,
             const std::vector<std::string>& externals, std::vector<std::pair<std::string, int64_t>>& assets, std::string* error)
{
    Content::ContentBuildOptions options;
    options.inputs = {Content::SharedTemplatesFolder()};
    for (const std::string& file : descriptionFiles)
        options.inputs.push_back(std::string(ZORVO_SAMPLE_CONTENT) + "/" + file);
    options.documents = std::move(documents);
    AddSampleMakers(options.makers);
    return Content::AddContentInto(writer, options, firstLocalID, externals, assets, error);
}
} // namespace

bool AddSampleContentPart(SerializedFileWriter& writer, const std::vector<std::string>& descriptionFiles,
                          std::vector<std::pair<std::string, nlohmann::ordered_json>> documents, int64_t firstLocalID,
                          const std::vector<std::string>& externals, std::string* error)
{
    std::vector<std::pair<std::string, int64_t>> assets;
    return AddPart(writer, descriptionFiles, std::move(documents), firstLocalID, externals, assets, error);
}

std::vector<SampleGameUiEntry> AddSampleContentPart(SerializedFileWriter& writer, const std::string& descriptionFile,
                                                    std::vector<std::pair<std::string, nlohmann::ordered_json>> documents,
                                                    int64_t firstLocalID, const std::vector<std::string>& externals)
{
    std::vector<std::pair<std::string, int64_t>> assets;
    std::string error;
    std::vector<SampleGameUiEntry> entries;
    if (!AddPart(writer, {descriptionFile}, std::move(documents), firstLocalID, externals, assets, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return entries;
    }
    for (const auto& [path, localID] : assets)
        entries.push_back({path, localID});
    return entries;
}

bool WriteSampleBundle(const std::string& path, std::string* error)
{
    Content::ContentBuildOptions options;
    options.inputs = {std::string(ZORVO_SAMPLE_CONTENT) + "/bundles/sample.json"};
    AddSampleMakers(options.makers);
    Content::BuiltContent built;
    if (!Content::BuildContentInMemory(options, built, error))
        return false;
    const auto stream = built.outputs.find("sample.zorvo3d");
    if (stream == built.outputs.end())
    {
        if (error != nullptr)
            *error = "bundles/sample.json builds no sample.zorvo3d";
        return false;
    }
    return WriteBytesFile(path, stream->second, error);
}
