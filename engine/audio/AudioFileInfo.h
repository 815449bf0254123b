// What the engine needs to know of a sound file before playing it: rate,
// channels and length. WAV headers are read here; Ogg Vorbis through
// stb_vorbis (the stb library already linked), so nothing needs a sound device.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace korveld {

struct AudioInfo {
    int frequency = 0;  // sample frames per second
    int channels = 0;
    int64_t samples = 0;  // sample frames (one per channel group)
    float length = 0;     // seconds
};

// A RIFF/WAVE stream: the "fmt " and "data" chunks, any others skipped. A data
// chunk declared longer than the stream (a truncated file) counts what is there.
bool ReadWavInfo(std::istream& in, AudioInfo& out, std::string& error);
// By the file's extension: .wav or .ogg. error names the problem, not the file.
bool ReadAudioFileInfo(const std::string& file, AudioInfo& out, std::string& error);

}  // namespace korveld
