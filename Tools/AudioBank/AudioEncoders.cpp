#include "Tools/AudioBank/AudioEncoders.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace AudioBank
{
namespace
{
void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
uint32_t Get32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
float Clamp1(float v) { return std::max(-1.0f, std::min(1.0f, v)); }
} // namespace

Bytes EncodeWav(const std::vector<float>& samples, int channels, int frequency, int bits)
{
    Bytes data;
    for (float s : samples)
    {
        float v = Clamp1(s);
        switch (bits)
        {
        case 8: data.push_back(uint8_t(std::lrint(std::min(v * 128.0f, 127.0f)) + 128)); break;
        case 24:
        {
            int32_t x = int32_t(std::lrint(std::min(double(v) * 8388608.0, 8388607.0)));
            data.push_back(uint8_t(x));
            data.push_back(uint8_t(x >> 8));
            data.push_back(uint8_t(x >> 16));
            break;
        }
        case 32:
        {
            uint32_t x;
            std::memcpy(&x, &v, 4);
            Put32(data, x);
            break;
        }
        default: Put16(data, uint16_t(int16_t(std::lrint(std::min(v * 32768.0f, 32767.0f))))); break;
        }
    }
    Bytes out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    Put32(out, uint32_t(36 + data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, bits == 32 ? 3 : 1);
    Put16(out, uint16_t(channels));
    Put32(out, uint32_t(frequency));
    Put32(out, uint32_t(frequency * channels * bits / 8));
    Put16(out, uint16_t(channels * bits / 8));
    Put16(out, uint16_t(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes EncodeOgg(const std::vector<float>& samples, int channels, int frequency, float quality)
{
    Bytes out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, frequency, quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5a6f7276);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    auto emit = [&](ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&stream, &page) != 0)
        emit(page);
    size_t frames = samples.size() / size_t(channels), at = 0;
    bool done = false;
    while (!done)
    {
        size_t n = std::min<size_t>(1024, frames - at);
        if (n == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = samples[(at + f) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, int(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    emit(page);
                    if (ogg_page_eos(&page))
                        done = true;
                }
            }
        }
        if (n == 0)
            done = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        emit(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

Bytes EncodeMp3(const std::vector<float>& samples, int channels, int frequency, int kbps)
{
    Bytes out;
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, frequency);
    lame_set_out_samplerate(lame, frequency);
    lame_set_brate(lame, kbps);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0)
    {
        lame_close(lame);
        return out;
    }
    size_t frames = samples.size() / size_t(channels);
    std::vector<float> left(frames), right(frames);
    for (size_t f = 0; f < frames; ++f)
    {
        left[f] = samples[f * size_t(channels)];
        right[f] = channels > 1 ? samples[f * size_t(channels) + 1] : left[f];
    }
    std::vector<unsigned char> buffer(frames * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), int(frames), buffer.data(), int(buffer.size()));
    if (n > 0)
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    n = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    if (n > 0)
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    // The info frame at the start carries the exact length (delay and padding) for gapless decoding.
    std::vector<unsigned char> tag(8192);
    size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size())
        std::memcpy(out.data(), tag.data(), tagSize);
    lame_close(lame);
    return out;
}

Bytes WriteBank(const std::vector<BankEntry>& entries)
{
    Bytes header;
    header.insert(header.end(), {'Z', 'B', 'N', 'K'});
    Put32(header, 1);
    Put32(header, uint32_t(entries.size()));
    size_t tableSize = 12;
    for (const BankEntry& e : entries)
        tableSize += 12 + e.name.size();
    size_t offset = tableSize;
    for (const BankEntry& e : entries)
    {
        Put32(header, uint32_t(offset));
        Put32(header, uint32_t(e.data.size()));
        Put32(header, uint32_t(e.name.size()));
        header.insert(header.end(), e.name.begin(), e.name.end());
        offset += e.data.size();
    }
    for (const BankEntry& e : entries)
        header.insert(header.end(), e.data.begin(), e.data.end());
    return header;
}

bool ReadBank(const Bytes& bank, std::vector<BankEntry>& entries)
{
    entries.clear();
    if (bank.size() < 12 || std::memcmp(bank.data(), "ZBNK", 4) != 0 || Get32(bank, 4) != 1)
        return false;
    uint32_t count = Get32(bank, 8);
    size_t at = 12;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (at + 12 > bank.size())
            return false;
        uint64_t offset = Get32(bank, at), size = Get32(bank, at + 4), nameLength = Get32(bank, at + 8);
        at += 12;
        if (nameLength > 1024 || at + nameLength > bank.size() || offset > bank.size() || size > bank.size() - offset)
            return false;
        BankEntry e;
        e.name.assign(reinterpret_cast<const char*>(&bank[at]), nameLength);
        e.data.assign(bank.begin() + long(offset), bank.begin() + long(offset + size));
        at += nameLength;
        entries.push_back(std::move(e));
    }
    return true;
}

std::vector<float> Tone(int channels, int frequency, int frames, float hz, float amplitude)
{
    std::vector<float> out(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            out[size_t(f) * size_t(channels) + size_t(c)] =
                amplitude * float(std::sin(2.0 * 3.14159265358979 * hz * f / frequency + c * 1.5707963));
    return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadFile(const std::string& path, Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    bytes.clear();
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}
} // namespace AudioBank
