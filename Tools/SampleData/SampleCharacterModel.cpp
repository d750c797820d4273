#include "Tools/SampleData/SampleCharacterModel.h"

#include <nlohmann/json.hpp>

#include "Tools/SampleData/SampleContent.h"

std::vector<SampleGameUiEntry> AddSampleCharacterModel(SerializedFileWriter& writer, int64_t firstLocalID, int64_t shaderID)
{
    // The assets are described in Tools/SampleData/Content/characters.json; the shader and the skin's
    // colour are this file's.
    using Json = nlohmann::ordered_json;
    const Json values = {{"unlitShader", {{"m_FileID", 0}, {"m_PathID", shaderID}}},
                         {"skinPixels", {kSampleCharacterColor[0], kSampleCharacterColor[1], kSampleCharacterColor[2]}},
                         {"skinColor", {{"r", kSampleCharacterColor[0] / 255.0f}, {"g", kSampleCharacterColor[1] / 255.0f},
                                        {"b", kSampleCharacterColor[2] / 255.0f}, {"a", 1.0f}}}};
    return AddSampleContentPart(writer, "characters.json", {{"character values", Json{{"values", values}}}}, firstLocalID, {});
}
