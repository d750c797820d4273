#include "Tools/SampleData/SampleMakers.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Tools/Content/ContentBuild.h"
#include "Tools/Content/RecordFields.h"
#include "Tools/SampleData/RenderRecords.h"

namespace SampleMakerParts
{
using Content::Json;

Json Entry(const char* className, const Json& fields, const Json& with)
{
    Json entry = {{className, fields}};
    if (with.contains("as"))
        entry["as"] = with["as"];
    return entry;
}

Json UiSprite(const Json& with)
{
    const std::string name = with.at("name").get<std::string>();
    const uint8_t rim = with.at("rim").get<uint8_t>();
    const int size = with.value("size", 8);
    const std::vector<int> fill = with.value("fill", std::vector<int>{255, 255, 255});
    if (size < 2 || size > 256 || fill.size() != 3)
        throw std::invalid_argument("a sprite is 2 to 256 pixels wide and filled with [r, g, b]");
    SceneRecords::Texture2DRecord texture;
    texture.name = name + "_texture";
    texture.width = texture.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            for (int c = 0; c < 3; ++c)
                texture.pixels.push_back(edge ? uint8_t(rim * fill[size_t(c)] / 255) : uint8_t(fill[size_t(c)]));
            texture.pixels.push_back(255);
        }
    SceneRecords::SpriteRecord sprite;
    sprite.name = name;
    sprite.SetWholeTexture(0, 0, float(size), float(size), 100);
    Json spriteFields = Content::RecordFields(sprite);
    spriteFields["m_RD"]["texture"] = texture.name;
    return Json::array({Json{{"Texture2D", Content::RecordFields(texture)}}, Entry("Sprite", spriteFields, with)});
}

Json PictureTextures(const Json& with)
{
    constexpr int kSize = 32;
    const std::string name = with.at("name").get<std::string>();
    const std::vector<int> top = with.at("top").get<std::vector<int>>(), bottom = with.at("bottom").get<std::vector<int>>();
    SceneRecords::Texture2DRecord color, alpha;
    color.name = name + "_color";
    alpha.name = name + "_alpha";
    color.width = color.height = alpha.width = alpha.height = kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Rows run from the bottom up.
            const float t = float(y) / float(kSize - 1);
            uint8_t rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = uint8_t(float(bottom.at(size_t(c))) + (float(top.at(size_t(c))) - float(bottom.at(size_t(c)))) * t + 0.5f);
            color.pixels.insert(color.pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
            const bool rim = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            const uint8_t a = rim ? 128 : 255;
            alpha.pixels.insert(alpha.pixels.end(), {a, a, a, 255});
        }
    return Json::array({Json{{"Texture2D", Content::RecordFields(color)}}, Json{{"Texture2D", Content::RecordFields(alpha)}}});
}
} // namespace SampleMakerParts

void AddSampleMakers(Content::ContentMakers& makers)
{
    makers.objects["ui-sprite"] = &SampleMakerParts::UiSprite;
    makers.objects["picture-textures"] = &SampleMakerParts::PictureTextures;
}
