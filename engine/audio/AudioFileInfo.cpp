/*
 * Finds the rate, channel count and length of a sound file. ReadAudioFileInfo clears the result
 * and picks a reader by extension. The WAV reader walks the chunks in stream order and needs the
 * frame size from the format chunk before it can count the frames of the data chunk; the Ogg
 * reader asks stb_vorbis. A reader that fails returns false with error set, and may leave the
 * result partly filled.
 */
#include "engine/audio/AudioFileInfo.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace korveld {
namespace {

// Assembles little-endian bytes whatever the host's byte order: 44 AC 00 00 (hex) gives 44100. The
// top byte is widened to unsigned first, because 128 or more shifted left by 24 does not fit an
// int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool ReadOggInfo(const std::string& file, AudioInfo& out, std::string& error) {
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &code, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis stream (stb_vorbis error " + std::to_string(code) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    out.frequency = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    out.samples = stb_vorbis_stream_length_in_samples(v);
    out.length = stb_vorbis_stream_length_in_seconds(v);
    // Closed before the checks below, so the failing return does not leak the decoder.
    stb_vorbis_close(v);
    if (out.frequency <= 0 || out.channels <= 0) {
        error = "the Ogg Vorbis stream declares no sample rate or channels";
        return false;
    }
    return true;
}

}  // namespace

bool ReadWavInfo(std::istream& in, AudioInfo& out, std::string& error) {
    unsigned char riff[12];
    // Bytes 4 to 7, the declared RIFF size, are not looked at; the walk below goes by chunk sizes
    // and the end of the stream.
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    int blockAlign = 0;
    // Leaving this loop by break means failure: the stream ran out before a data chunk was
    // reached. Success returns from the data branch.
    while (true) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        uint32_t size = U32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "the format chunk is " + std::to_string(size) + " bytes; at least 16 are needed";
                return false;
            }
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) break;
            out.channels = U16(fmt + 2);
            out.frequency = static_cast<int>(U32(fmt + 4));
            blockAlign = U16(fmt + 12);
            // Frequency and blockAlign are divisors in the data branch, so a zero must be turned
            // away here.
            if (out.channels == 0 || out.frequency == 0 || blockAlign == 0) {
                error = "the format chunk declares " + std::to_string(out.channels) + " channels, " +
                        std::to_string(out.frequency) + " Hz and " + std::to_string(blockAlign) +
                        "-byte frames; none may be 0";
                return false;
            }
            haveFormat = true;
            // Chunks are padded to an even length, and 16 bytes are already consumed. A size of 18
            // skips 2 more; a size of 17 skips 1 plus the pad byte. Without the pad, the next
            // chunk header would be read one byte off.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
            continue;
        }
        if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before any format chunk";
                return false;
            }
            std::streamoff here = in.tellg();
            in.seekg(0, std::ios::end);
            std::streamoff available = std::max<std::streamoff>(0, in.tellg() - here);
            // With 1000 bytes declared, 400 present and 4-byte frames, this counts 100 frames. The
            // division below drops an incomplete last frame.
            int64_t bytes = std::min<int64_t>(size, available);
            out.samples = bytes / blockAlign;
            out.length = static_cast<float>(double(out.samples) / out.frequency);
            return true;
        }
        in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        if (!in) break;
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool ReadAudioFileInfo(const std::string& file, AudioInfo& out, std::string& error) {
    out = {};
    std::string ext = std::filesystem::path(file).extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".ogg") return ReadOggInfo(file, out, error);
    if (ext == ".wav") {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot be opened";
            return false;
        }
        return ReadWavInfo(in, out, error);
    }
    error = "sounds are .wav or .ogg files, not \"" + ext + "\"";
    return false;
}

}  // namespace korveld
