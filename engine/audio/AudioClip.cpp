/*
 * Turns resource paths into shared clip records and keeps the outcome of each lookup in a
 * per-world cache. Load resolves a path to a file, asks ReadAudioFileInfo for its rate, channels
 * and length, and stores the clip. Create builds one from given numbers and touches neither file
 * nor cache. The FieldIO reader sends paths from scene data through Load.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioFileInfo.h"
#include "engine/base/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/core/World.h"

#include <algorithm>
#include <map>

namespace korveld {
namespace {

struct ClipCache : Service {
    std::map<std::string, AudioClipPtr> byPath;  // null entries: failed once, already reported
};

}  // namespace

AudioClipPtr AudioClip::Load(const std::string& path) {
    auto& cache = WorldService<ClipCache>().byPath;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // The null slot goes in before any work, so every early return below leaves it behind and the
    // next Load of this path returns null without another search or log line. Map references
    // survive later inserts, so slot can be filled at the end.
    AudioClipPtr& slot = cache[path];
    std::string problem;
    std::string file = FindResourceFile(path, {".wav", ".ogg"}, &problem);
    if (!problem.empty()) {
        Log::Error("audio clip \"" + PrintableName(path) + "\" refused: " + problem);
        return nullptr;
    }
    if (file.empty()) {
        Log::Error("audio clip \"" + path + "\" not found: no " + path + ".wav or " + path + ".ogg under " +
                   World::Current().assetsRoot() + "/resources");
        return nullptr;
    }
    AudioInfo info;
    std::string error;
    if (!ReadAudioFileInfo(file, info, error)) {
        Log::Error("audio clip \"" + path + "\" not loaded: " + file + ": " + error);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    clip->file = file;
    clip->length = info.length;
    clip->frequency = info.frequency;
    clip->channels = info.channels;
    clip->samples = info.samples;
    slot = clip;
    return slot;
}

AudioClipPtr AudioClip::Create(std::string name, float lengthSeconds, int frequency, int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = std::max(0.0f, lengthSeconds);
    clip->frequency = std::max(1, frequency);
    clip->channels = std::max(1, channels);
    // Multiplied in double, then truncated: 0.5 s at 44100 Hz gives 22050 frames.
    clip->samples = static_cast<int64_t>(double(clip->length) * clip->frequency);
    return clip;
}

bool FieldIO<AudioClipPtr>::Read(const nlohmann::json& j, AudioClipPtr& out, LoadContext& ctx) {
    std::string path;
    bool isNull = false;
    if (!ReadResourcePath(j, path, isNull, ctx)) return false;
    out = isNull ? nullptr : AudioClip::Load(path);
    // An explicit null is accepted as "no clip". Load logs only the first failure of a path, so
    // each further reference is reported here through its own context.
    if (!isNull && !out) {
        ctx.Error("audio clip \"" + path + "\" could not be loaded");
        return false;
    }
    return true;
}

}  // namespace korveld
