// The blocking text POST of the packet helpers, on libcurl.
#include "Game/Network/PacketIO.h"

#include "Platform/Managed/Exception.h"

#include <curl/curl.h>

#include <string>

namespace Game
{
using namespace System;

namespace
{
int32_t gPostTimeoutMs = 100000;
int64_t gPostAnswerLimit = int64_t(16) << 20;

struct PostAnswer
{
    std::string text;
    bool overLimit = false;
};

// Stops the transfer (curl reports a write error) once the answer passes the limit.
size_t PostTextCollect(char* data, size_t size, size_t count, void* user)
{
    auto* answer = static_cast<PostAnswer*>(user);
    if (static_cast<int64_t>(answer->text.size() + size * count) > gPostAnswerLimit)
    {
        answer->overLimit = true;
        return 0;
    }
    answer->text.append(data, size * count);
    return size * count;
}

std::string PostTextAscii(const Ref<String>& text)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text->Length()));
    for (const char16_t unit : text->View())
        bytes.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return bytes;
}
} // namespace

int32_t PacketIO::PostTimeoutMs() { return gPostTimeoutMs; }
void PacketIO::SetPostTimeoutMs(int32_t ms) { gPostTimeoutMs = ms > 0 ? ms : 1; }
int64_t PacketIO::PostAnswerLimit() { return gPostAnswerLimit; }
void PacketIO::SetPostAnswerLimit(int64_t bytes) { gPostAnswerLimit = bytes > 0 ? bytes : 0; }

Ref<String> PacketIO::PostText(const Ref<String>& url, const Ref<String>& text)
{
    if (url.Get() == nullptr)
        ThrowArgumentNullException("url");
    if (text.Get() == nullptr)
        ThrowArgumentNullException("text");
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL* easy = initialised ? curl_easy_init() : nullptr;
    if (easy == nullptr)
        return String::New("The web request could not be created.");

    const std::string address = url->ToUtf8();
    const std::string body = PostTextAscii(text);
    PostAnswer answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/plain; charset=us-ascii");
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    // The address only names a web server: other schemes are refused, redirects included.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(gPostTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(gPostAnswerLimit));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &PostTextCollect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    const CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);

    if (answer.overLimit || result == CURLE_FILESIZE_EXCEEDED)
        return String::New("The web request failed: the answer is larger than the limit of " +
                           std::to_string(gPostAnswerLimit) + " bytes.");
    if (result != CURLE_OK)
        return String::New(std::string("The web request failed: ") + curl_easy_strerror(result));
    if (status >= 400)
        return String::New("The web server answered with status " + std::to_string(status) + ".");
    return String::New(answer.text);
}
} // namespace Game
