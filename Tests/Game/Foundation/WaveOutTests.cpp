// Wave-output declarations: the record layouts, and functions that are absent here.

#include "Game/Foundation/WaveOut.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/IO.h"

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

namespace
{
TEST(WaveOutTest, WaveWriterTakesAWritableStreamAndWritesNothing)
{
    using System::IO::MemoryStream;
    EXPECT_THROW(Game::WaveWriter(nullptr, Game::WaveFormat(22050, 8, 1)), System::ManagedException);
    System::Ref<MemoryStream> readOnly = MemoryStream::New(System::Array<uint8_t>::New(4), false);
    EXPECT_THROW(Game::WaveWriter(readOnly, Game::WaveFormat(22050, 8, 1)), System::ManagedException);

    System::Ref<MemoryStream> stream = MemoryStream::New();
    Game::WaveWriter writer(stream, Game::WaveFormatHolder());
    EXPECT_EQ(writer.Holder().Format().blockAlign, 4);
    EXPECT_EQ(writer.Holder().Format().averageBytesPerSecond, 176400u);
    EXPECT_EQ(Game::WaveWriter::Setting1(), 368);
    EXPECT_EQ(Game::WaveWriter::Setting2(), 264);
    EXPECT_THROW(writer.Write(int32_t{1}), System::ManagedException);
    EXPECT_THROW(writer.Write(System::String::New("x")), System::ManagedException);
    EXPECT_THROW(writer.Flush(), System::ManagedException);
    EXPECT_EQ(stream->get_Length(), 0);
    writer.Close();
    EXPECT_FALSE(stream->get_CanWrite());
}
} // namespace
