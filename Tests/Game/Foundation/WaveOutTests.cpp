// Wave-output declarations: the record layouts, and functions that are absent here.

#include "Game/Foundation/WaveOut.h"
#include "Platform/Managed/Exception.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
TEST(WaveOutTest, FormatsAndAbsentFunctions)
{
    const WaveFormat mono(22050, 8, 1);
    EXPECT_EQ(mono.blockAlign, 1);
    EXPECT_EQ(mono.averageBytesPerSecond, 22050u);
    const WaveFormatHolder holder;
    EXPECT_EQ(holder.Format().blockAlign, 4);
    EXPECT_EQ(holder.Format().averageBytesPerSecond, 176400u);
    const auto native = holder.Format().ToNative();
    EXPECT_EQ(native.size(), 18u);
    EXPECT_EQ(native[0], 1);
    EXPECT_EQ(native[16], 0);
    EXPECT_EQ(WaveFormat::FromNative(native).samplesPerSecond, 44100u);
    EXPECT_EQ(WaveFormatHolder(holder.Serialize()).Format().channels, 2);

    void* device = nullptr;
    try
    {
        WaveOutNative::waveOutOpen(device, 0, &mono, nullptr, 0, 0);
        FAIL();
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_NE(std::string(e.what()).find("Unable to find method for p/invoke: 'waveOutOpen'"), std::string::npos);
    }
    EXPECT_THROW(WaveOutNative::waveOutGetNumDevs(), System::ManagedException);
}
} // namespace
} // namespace Game
