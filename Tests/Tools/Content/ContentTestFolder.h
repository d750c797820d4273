#pragma once
// A temporary folder for a content build and the build's options over descriptions given in memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Tests/Support/TestFolders.h"
#include "Tools/Content/ContentBuild.h"

// Templates of a panel (an image) and a button (an image, a button and a label).
inline const char* const kContentTestTemplates = R"({"templates": {
  "Panel": {"params": {"color": {"r": 1, "g": 1, "b": 1, "a": 1}, "shown": true},
            "node": {"name": "panel", "active": "${shown}", "components": [{"Image": {"m_Color": "${color}"}}]}},
  "Button": {"params": {"caption": "", "calls": []},
             "node": {"name": "button", "components": [{"Image": {}}, {"Button": {"m_TargetGraphic": ".", "m_OnClick": {"m_PersistentGroup": {"m_Entries": "${calls}"}}}}],
                      "children": [{"name": "Label", "rect": "stretch", "components": [{"Text": {"m_Text": "[${caption}]"}}]}]}}
}})";


class ContentFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = NewTestFolder("zorvo-content");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Descriptions named like files of a folder; the data folder is root/Data.
    Content::ContentBuildOptions Options(std::vector<std::pair<std::string, Content::Json>> documents)
    {
        Content::ContentBuildOptions options;
        options.documents = std::move(documents);
        options.output = root + "/Data";
        return options;
    }

    std::string root;
};
