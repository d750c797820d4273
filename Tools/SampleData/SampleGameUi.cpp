#include "Tools/SampleData/SampleGameUi.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Tools/SampleData/SampleContent.h"

std::vector<SampleGameUiEntry> AddSampleGameUi(SerializedFileWriter& writer, int64_t firstLocalID, int32_t builtinResourcesFile)
{
    // The windows are described in Tools/SampleData/Content/gameui.json; the built-in resources are the
    // file's external of the given index.
    std::vector<std::string> externals(size_t(std::max(builtinResourcesFile, 1)));
    externals.back() = "library/zorvo default resources";
    return AddSampleContentPart(writer, "gameui.json", {}, firstLocalID, externals);
}
