// The engine's extension query over a real OpenGL ES 3 context of the shell.

#include <GLES3/gl3.h>

#include <string>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/Shell/ShellFixture.h"

namespace
{
class EngineGLExtensionTest : public ShellFixture
{
};
}

TEST_F(EngineGLExtensionTest, NamesMatchWholeExtensionsUnlessTheFlagTurnsThemOff)
{
    StartGraphics({3});
    ShellEngine& real = GetEngineShellEngine();
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    ASSERT_GT(count, 0);
    std::string first = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, 0));
    EXPECT_TRUE(real.HasGLExtension(first.c_str()));
    EXPECT_FALSE(real.HasGLExtension(first.substr(0, first.size() - 1).c_str()));
    EXPECT_FALSE(real.HasGLExtension("GL_ZORVO_not_an_extension"));
    EXPECT_FALSE(real.HasGLExtension(""));

    static const char* withFlag[] = {"player", "-no-extensions"};
    SetCommandLine(2, withFlag);
    EXPECT_FALSE(real.HasGLExtension(first.c_str()));
    static const char* plain[] = {"player"};
    SetCommandLine(1, plain);
}

TEST(EngineGLExtension, NoCurrentContextReportsNone)
{
    EXPECT_FALSE(GetEngineShellEngine().HasGLExtension("GL_OES_packed_depth_stencil"));
}
