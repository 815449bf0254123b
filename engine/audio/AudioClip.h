// AudioClip: a sound resource, a .wav or .ogg file under assets/resources/
// ("Sounds/Click" reads Sounds/Click.wav or Sounds/Click.ogg). The model keeps
// its name and length; the sound device's back-end decodes the samples.
// Clips are shared: one per path and world. Scene files name a clip as
// "Sounds/Click" or {"resource": "Sounds/Click"}.
#pragma once

#include "engine/core/FieldIO.h"

#include <memory>
#include <string>

namespace korveld {

class AudioClip {
public:
    std::string name;   // the resource path, or the name given to Create
    std::string file;   // the file it was read from; empty for made clips
    float length = 0;   // seconds
    int frequency = 0;  // sample frames per second
    int channels = 0;
    int64_t samples = 0;

    // Null, with an error naming the path and the problem, when the file is
    // missing or unreadable (the error is logged once per path and world).
    static std::shared_ptr<const AudioClip> Load(const std::string& path);
    // A clip made in code (tests, generated sounds); a negative length counts as 0.
    static std::shared_ptr<const AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                                   int channels = 1);
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

template <>
struct FieldIO<AudioClipPtr> {
    static bool Read(const nlohmann::json& j, AudioClipPtr& out, LoadContext& ctx);
};

}  // namespace korveld
