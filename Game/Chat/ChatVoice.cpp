// Voice messages: the voice states and the server dialogue (8,2), recording from the default
// microphone, Speex encoding and zlib packing, the upload, the local cache, the download from the
// voice file server and playback through an audio source.
#include "Game/Chat/ChatCtrl.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/VoiceCodec.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Enumerator.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Web/WebBindings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kChatVoiceNoMicrophoneText = 220229;
constexpr int32_t kChatVoiceRepeatText = 220002;
// A voice key: characters 0-7 name the folder on the voice file server, 9-15 the file.
constexpr int32_t kChatVoiceKeyLength = 16;
// The largest voice file a download keeps: a ten-second recording packs to far less.
constexpr int32_t kChatVoiceDownloadCap = 256 * 1024;
constexpr const char* kChatVoiceFileSeparator = "_";
constexpr const char* kChatVoiceFileSuffix = ".spx";
constexpr const char* kChatVoiceHostPrefix = "";
constexpr const char* kChatVoiceFolderPrefix = "voice";

bool ChatVoiceSafeChar(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

// Another player's key names files only with plain characters, so that it cannot reach outside the
// cache folder or the voice server's folder.
bool ChatVoiceKeyUsable(const Ref<String>& key)
{
    if (!key || key->Length() < kChatVoiceKeyLength)
        return false;
    const std::u16string_view v = key->View();
    for (int32_t i = 0; i < kChatVoiceKeyLength; ++i)
        if (i != 8 && !ChatVoiceSafeChar(v[static_cast<size_t>(i)]))
            return false;
    return true;
}

Ref<Array<Ref<String>>> ChatVoiceDevices() { return ZorvoEngine::Microphone::get_devices(); }

bool ChatVoiceHasDevice(const Ref<Array<Ref<String>>>& devices) { return devices && devices->get_Length() > 0; }

void ChatVoiceDestroyClip(Ref<ZorvoEngine::AudioClip>& clip)
{
    if (clip)
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(clip.Get()));
    clip = nullptr;
}

void ChatVoiceQuietMusic(float seconds)
{
    if (SettingsStore::Instance()->IsOption3Set())
        GetChatServices().PauseMusic(seconds);
    else
        GetChatServices().StopMusic();
}
} // namespace

void ChatCtrl::RefreshVoicePanel()
{
    if (ChatWindowCalls* window = ChatWindowCalls::Find(); window != nullptr && window->IsRecordButtonActive())
        window->RefreshVoicePanel();
}

void ChatCtrl::RequestVoicePermission()
{
    HasMicrophone = ChatVoiceHasDevice(ChatVoiceDevices());
    if (!HasMicrophone)
    {
        GameUtil::ShowMessage(GameText::GetText(kChatVoiceNoMicrophoneText), kMessageNotice);
        return;
    }
    if (VoiceState != 0)
    {
        RefreshVoicePanel();
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(1);
    NetManager::SendRequest(8, 2, true);
}

void ChatCtrl::OnVoiceReply(uint8_t code, PacketBuffer& b)
{
    switch (code)
    {
        case 1:
            VoicePermitted = PacketIO::ReadByte(b) != 0;
            if (VoicePermitted)
            {
                VoiceState = 1;
                RefreshVoicePanel();
            }
            else
                StartCooldown();
            break;
        case 2:
        {
            VoiceKey = PacketIO::ReadString(b);
            ChatWindowCalls* window = ChatWindowCalls::Find();
            SendVoiceMessage(window != nullptr ? window->GetCurrentChannel() : kCombinedTab, PartnerId, PendingReceiverName,
                             VoiceKey);
            VoiceState = 0;
            RequestVoicePermission();
            break;
        }
        case 3:
            VoiceServer = PacketIO::ReadString(b);
            MinChatLevel = PacketIO::ReadUInt16(b);
            break;
        case 255:
            StartCooldown();
            if (PacketIO::ReadByte(b) == 4)
                GameUtil::ShowMessage(GameText::GetText(kChatVoiceRepeatText), kMessageNotice);
            break;
        default: break;
    }
}

void ChatCtrl::TryStartRecording()
{
    if (VoiceState != 2)
        return;
    StartRecording();
    // Without a microphone nothing records: the press has said so, and the button stays as it was
    // instead of showing a recording that its release would leave sending for ever.
    if (!HasMicrophone)
        VoiceState = VoicePermitted ? 1 : 0;
    if (ChatWindowCalls* window = ChatWindowCalls::Find())
        window->RefreshRecordButton();
}

void ChatCtrl::StartRecording()
{
    HasMicrophone = ChatVoiceHasDevice(ChatVoiceDevices());
    IsRecording = false;
    if (!HasMicrophone)
    {
        GameUtil::ShowMessage(GameText::GetText(kChatVoiceNoMicrophoneText), kMessageNotice);
        return;
    }
    if (ZorvoEngine::Microphone::IsRecording(nullptr))
        return;
    ChatVoiceDestroyClip(VoiceClip);
    VoiceClip = ZorvoEngine::Microphone::Start(nullptr, true, kRecordSeconds, RecordFrequency);
    IsRecording = true;
    HasRecorded = true;
    RecordDeadline = ConfigTables::GetServerTime().AddSeconds(kRecordSeconds);
    ChatVoiceQuietMusic(static_cast<float>(kRecordSeconds));
}

void ChatCtrl::EncodeRecording(bool warmUp)
{
    ZorvoEngine::Microphone::End(nullptr);
    if (!VoiceClip)
        return;
    ClipFrequency = VoiceClip->get_frequency();
    VoiceData = VoiceCodec::Compress(VoiceCodec::Encode(VoiceClip, EncodedLength, warmUp));
    ChatVoiceDestroyClip(VoiceClip);
}

void ChatCtrl::StopRecording()
{
    HasMicrophone = ChatVoiceHasDevice(ChatVoiceDevices());
    IsRecording = false;
    VoiceState = 3;
    if (!HasMicrophone || !ZorvoEngine::Microphone::IsRecording(nullptr))
        return;
    EncodeRecording(MicWarmUpDue);
}

void ChatCtrl::WarmUpMicrophone()
{
    if (!MicWarmUpDue)
        return;
    if (ChatVoiceHasDevice(ChatVoiceDevices()))
    {
        ChatVoiceDestroyClip(VoiceClip);
        VoiceClip = ZorvoEngine::Microphone::Start(nullptr, true, kRecordSeconds, RecordFrequency);
        IsRecording = true;
        HasRecorded = true;
        RecordDeadline = ConfigTables::GetServerTime().AddSeconds(kRecordSeconds);
        if (ZorvoEngine::Microphone::IsRecording(nullptr))
            EncodeRecording(true);
    }
    MicWarmUpDue = false;
}

void ChatCtrl::UploadVoiceData()
{
    if (!VoiceData)
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(2);
    PacketIO::WriteBytes(VoiceData->Data(), VoiceData->get_Length());
    NetManager::SendRequest(8, 2, true);
}

// ---- The cache and the download --------------------------------------------------------------------

std::string ChatCtrl::VoiceFileName(const Ref<String>& key, uint32_t senderId)
{
    if (!ChatVoiceKeyUsable(key))
        return {};
    return key->Substring(9, 7)->ToUtf8() + kChatVoiceFileSeparator + std::to_string(senderId) + kChatVoiceFileSuffix;
}

std::string ChatCtrl::VoiceAddress(const Ref<String>& key, uint32_t senderId)
{
    const std::string file = VoiceFileName(key, senderId);
    if (file.empty())
        return {};
    if (String::IsNullOrEmpty(VoiceServer))
        VoiceServer = PlayerData::Instance()->GetServerHost();
    const std::string host = std::string(kChatVoiceHostPrefix) + (VoiceServer ? VoiceServer->ToUtf8() : std::string()) + "/";
    const std::string folder = std::string(kChatVoiceFolderPrefix) + std::to_string(PlayerData::Instance()->GetServerNumber()) +
                               "/" + key->Substring(0, 8)->ToUtf8();
    return "http://" + host + folder + "/" + file;
}

Ref<Array<uint8_t>> ChatCtrl::ReadVoiceFile(const Ref<String>& key, uint32_t senderId) const
{
    const std::string file = VoiceFileName(key, senderId);
    if (file.empty())
        return nullptr;
    Ref<Array<uint8_t>> bytes = PathUtil::LoadBytes(file);
    if (!bytes)
        return nullptr;
    // A cached file that does not unpack is no voice: it goes, and the next load fetches it again.
    if (!VoiceCodec::Decompress(bytes))
    {
        LogString("Voice cache file " + file + " does not unpack; it is deleted.");
        std::error_code ignored;
        std::filesystem::remove(PathUtil::PersistentFilePath(file), ignored);
        return nullptr;
    }
    return bytes;
}

Ref<IEnumerator> ChatCtrl::DownloadVoice(Ref<String> key, uint32_t senderId)
{
    const std::string address = VoiceAddress(key, senderId);
    if (address.empty())
        co_return;
    Ref<ZorvoEngine::WWW> www = ZorvoEngine::WWW::New(String::New(address));
    while (!www->get_isDone())
        co_yield nullptr;
    const Ref<String> error = www->get_error();
    if (!String::IsNullOrEmpty(error))
    {
        LogString("Voice download " + address + " failed: " + error->ToUtf8());
        co_return;
    }
    Ref<Array<uint8_t>> bytes = www->get_bytes();
    if (!bytes || bytes->get_Length() > kChatVoiceDownloadCap)
    {
        LogString("Voice download " + address + " is larger than a voice; it is not kept.");
        co_return;
    }
    PathUtil::SaveBytes(bytes, VoiceFileName(key, senderId));
}

Ref<IEnumerator> ChatCtrl::LoadVoice(Ref<String> key, uint32_t senderId)
{
    // The bytes this load found are its own: another load finishing meanwhile does not change them.
    Ref<Array<uint8_t>> bytes = ReadVoiceFile(key, senderId);
    if (!bytes)
    {
        co_yield CoroutineMgr::Start(DownloadVoice(key, senderId)).Coroutine();
        bytes = ReadVoiceFile(key, senderId);
    }
    CurrentVoiceData = bytes;
}

void ChatCtrl::PlayVoice(const Ref<Array<uint8_t>>& data, const Ref<ZorvoEngine::AudioSource>& source)
{
    CurrentVoiceData = nullptr;
    for (const Ref<ZorvoEngine::AudioSource>& playing : PlayingSources)
        if (playing)
            playing->Stop();
    PlayingSources.clear();
    VoiceClip = nullptr;
    if (!data)
        return;
    const Ref<Array<uint8_t>> raw = VoiceCodec::Decompress(data);
    ClipFrequency = kVoiceFrequency;
    if (raw)
    {
        // Before any recording of its own the client knows no Speex byte count: the whole buffer is
        // decoded (the decoder stops at its end).
        const int32_t count = EncodedLength > 0 ? std::min(EncodedLength, raw->get_Length()) : raw->get_Length();
        VoiceClip = VoiceCodec::Decode(raw, count, kVoiceFrequency);
    }
    if (source && VoiceClip)
    {
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(source.Get()), true);
        source->set_clip(VoiceClip);
        PlayingSources.insert(PlayingSources.begin(), source);
        PlayingSources.front()->Play();
    }
    ChatVoiceQuietMusic(static_cast<float>(VoiceCodec::EstimateSeconds(data)));
}
} // namespace Game
