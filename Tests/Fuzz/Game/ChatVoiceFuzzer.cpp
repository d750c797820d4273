// Voice bytes as the voice cache holds them, read and played by the chat. The first four bytes are
// the Speex byte count of the player's own last recording (the count playback decodes), the rest
// is the cache file. A file that does not unpack reads as no voice and is gone from the cache; one
// that does reads back as its bytes. Playing any bytes leaves either no clip or a one-channel clip
// at 8,000 Hz, and never a source playing.

#include "Game/Assets/PathUtil.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "Tests/Support/Sound/SoundTestEngine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using namespace Game;

const char* const kKey = "05EC0001-0000001";
constexpr uint32_t kSender = 10002;

void Expect(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "ChatVoiceFuzzer: %s\n", what);
    std::abort();
}

// The cache folder of this process, removed when it ends.
std::filesystem::path& Folder()
{
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

bool Start()
{
    StartSoundEngine();
    Folder() = std::filesystem::temp_directory_path() / ("chat-voice-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder());
    std::atexit(&RemoveFolder);
    PathUtil::SetFolders(Folder().string(), Folder().string(), "");
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    static const bool started = Start();
    (void)started;
    ReleaseChatControllers();
    ChatCtrl* chat = ChatCtrl::Instance();
    std::memcpy(&chat->EncodedLength, data, 4);

    const System::Ref<System::String> key = System::String::New(kKey);
    const std::filesystem::path file = PathUtil::PersistentFilePath(ChatCtrl::VoiceFileName(key, kSender));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 4), static_cast<std::streamsize>(size - 4));
    }
    auto bytes = System::Array<uint8_t>::New(static_cast<int32_t>(size - 4));
    if (size > 4)
        std::memcpy(bytes->Data(), data + 4, size - 4);

    const System::Ref<System::Array<uint8_t>> read = chat->ReadVoiceFile(key, kSender);
    if (read)
        Expect(read->get_Length() == bytes->get_Length() && std::memcmp(read->Data(), bytes->Data(), size - 4) == 0,
               "the cache file reads back as other bytes");
    else
        Expect(!std::filesystem::exists(file), "a cache file that is no voice stays in the cache");

    chat->PlayVoice(bytes, nullptr);
    if (chat->VoiceClip)
    {
        Expect(chat->VoiceClip->get_channels() == 1, "a voice clip of more than one channel");
        Expect(chat->VoiceClip->get_frequency() == ChatCtrl::kVoiceFrequency, "a voice clip at another rate");
        Expect(chat->VoiceClip->get_samples() > 0, "an empty voice clip");
    }
    Expect(chat->PlayingSources.empty(), "a source plays without one given");
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    ReleaseChatControllers();
    return 0;
}
