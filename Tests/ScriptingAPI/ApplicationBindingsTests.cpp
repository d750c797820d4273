#include "ScriptingAPI/Bindings/ApplicationBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;
using System::Ref;
using System::String;

TEST(ApplicationBindings, FixedAnswersAndPaths)
{
    EXPECT_TRUE(Application::get_isPlaying());
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_EQ(Application::get_platform(), 8);
    const std::string data = Application::get_dataPath()->ToUtf8();
    EXPECT_EQ(data.substr(data.size() - 4), "Data");
    EXPECT_EQ(Application::get_streamingAssetsPath()->ToUtf8(), data + "/Raw");
    EXPECT_EQ(Application::get_absoluteURL()->ToUtf8(), ""); // no player settings loaded
}

TEST(ApplicationBindings, ExternalCallsAreOnlyLogged)
{
    LogCapture log;
    Application::EvaluateExternalScript(String::New("alert(1)"));
    Application::EvaluateExternalScript(String::New("done();"));
    Application::EvaluateExternalScript(String::New(""));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"External Call: alert(1);", "External Call: done();", "External Call: "}));
    EXPECT_THROW(Application::EvaluateExternalScript(Ref<String>()), System::ManagedException);
}

TEST(ApplicationBindings, TargetFrameRate)
{
    const int before = GetTargetFrameRate();
    Application::set_targetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    SetTargetFrameRate(before);
}
