// The chat's saves survive a kill at any moment: a child process saves the block list, window
// 104's mail store, window 105's profile texts (through the device's preferences file) and a voice
// in the cache again and again and is killed in the middle; each save then reads back whole, as the last one it finished
// or the one after it, never a part of one.
#include "Game/Assets/PathUtil.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "ScriptingAPI/Bindings/PlayerPrefsBindings.h"
#include "Tests/Game/Chat/ChatTestSupport.h"
#include "Tests/Support/FilePreferences.h"
#include "Tests/Support/KilledSaves.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace ChatTest
{
namespace
{
using namespace Game;
using System::String;

// What save number n holds.
std::vector<uint32_t> BlockedIds(uint32_t n)
{
    std::vector<uint32_t> ids;
    for (uint32_t i = 1; i <= n % 40 + 1; ++i)
        ids.push_back(n * 100 + i);
    return ids;
}
// Mail of save n, sent at the given OLE day count to the player.
std::vector<Win104Entry> Mail(uint32_t n, double sentAt, uint32_t owner)
{
    std::vector<Win104Entry> mail;
    int64_t bits = 0;
    std::memcpy(&bits, &sentAt, sizeof bits);
    for (uint32_t i = 0; i < n % 5 + 1; ++i)
    {
        Win104Entry e = NewRecord<Win104Entry>();
        e.Value0 = int64_t(i + 1);
        e.Item.Value0 = int32_t(owner);
        e.Item.Value32 = bits;
        e.Item.Text = String::New("mail " + std::to_string(n) + "." + std::to_string(i));
        mail.push_back(e);
    }
    return mail;
}
std::string MailTexts(const std::vector<Win104Entry>& mail)
{
    std::string texts;
    for (const Win104Entry& e : mail)
        texts += e.Item.Text->ToUtf8() + ";";
    return texts;
}
std::string ProfileText(uint32_t n) { return "profile " + std::to_string(n) + std::string(n % 7 * 50, 'x'); }
System::Ref<System::Array<uint8_t>> VoiceBytes(uint32_t n)
{
    auto bytes = System::Array<uint8_t>::New(static_cast<int32_t>(4000 + n % 13 * 3000));
    for (int32_t i = 0; i < bytes->GetLength(); ++i)
        bytes->Data()[i] = static_cast<uint8_t>(n * 31 + i);
    return bytes;
}
// A voice key as the server gives one: sixteen characters, the file named by the last seven.
const char* const kVoiceKey = "20261231_1234567";
constexpr uint32_t kVoiceSender = 7;

void Save(uint32_t n, double now, uint32_t owner)
{
    Win104Ctrl* mail = Win104Ctrl::Instance();
    mail->Store.Messages = Mail(n, now, owner);
    mail->PruneAndSave(false);
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->BlockList.Ids = BlockedIds(n);
    chat->SaveBlockList();
    Win105Ctrl* friends = Win105Ctrl::Instance();
    friends->ProfileTexts.Text1 = String::New(ProfileText(n));
    friends->ProfileTexts.Text2 = String::New("second");
    friends->ProfileTexts.Text3 = String::New("third");
    friends->SaveProfileTexts();
    ZorvoEngine::PlayerPrefs::Save();
    PathUtil::SaveBytes(VoiceBytes(n), ChatCtrl::VoiceFileName(String::New(kVoiceKey), kVoiceSender));
}

using ChatSaveKillTest = ChatFixture;

TEST_F(ChatSaveKillTest, EachSaveReadsBackWholeAfterAKillAtAnyMoment)
{
    const std::string prefsPath = Folder() + "/preferences.plist";
    const double now = System::DateTime::get_Now().ToOADate();
    SetServerTime(now);
    std::unique_ptr<FilePreferences> writerPrefs;
    const auto setUp = [&] {
        writerPrefs = std::make_unique<FilePreferences>(prefsPath);
        SetPlatformSettingsStore(writerPrefs.get());
    };
    const auto check = [&](const KilledSaves::Window& saved) {
        SCOPED_TRACE(saved.ToString());
        // A fresh run reads what the file and the cache hold.
        FilePreferences prefs(prefsPath);
        SetPlatformSettingsStore(&prefs);
        // A rewrite the kill cut short leaves nothing beside the file once it is loaded again.
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            EXPECT_NE(entry.path().filename().string().rfind("preferences.plist.", 0), 0u) << entry.path();
        ReleaseChatControllers();
        ChatCtrl::Instance()->LoadBlockList();
        EXPECT_TRUE(saved.Holds([&](uint32_t n) { return ChatCtrl::Instance()->BlockList.Ids == BlockedIds(n); }))
            << "the block list holds " << ChatCtrl::Instance()->BlockList.Ids.size() << " ids";
        Win104Ctrl::Instance()->LoadStore();
        const std::string mail = MailTexts(Win104Ctrl::Instance()->Store.Messages);
        EXPECT_TRUE(saved.Holds([&](uint32_t n) { return mail == MailTexts(Mail(n, now, kOwnId)); })) << mail;
        Win105Ctrl::Instance()->LoadProfileTexts();
        const std::string text = Win105Ctrl::Instance()->ProfileTexts.Text1->ToUtf8();
        EXPECT_TRUE(saved.Holds([&](uint32_t n) { return text == ProfileText(n); })) << text.substr(0, 20);
        const System::Ref<System::Array<uint8_t>> voice =
            PathUtil::LoadBytes(ChatCtrl::VoiceFileName(String::New(kVoiceKey), kVoiceSender));
        ASSERT_TRUE(voice.Get() != nullptr);
        EXPECT_TRUE(saved.Holds([&](uint32_t n) {
            const auto expected = VoiceBytes(n);
            return expected->GetLength() == voice->GetLength() &&
                   std::equal(expected->Data(), expected->Data() + expected->GetLength(), voice->Data());
        })) << "the cached voice has " << voice->GetLength() << " bytes";
        SetPlatformSettingsStore(&this->prefs);
    };
    std::string error;
    EXPECT_TRUE(KilledSaves::Run(KilledSaves::Plan{}, setUp, [&](uint32_t n) { Save(n, now, kOwnId); }, check, &error)) << error;
}
} // namespace
} // namespace ChatTest
