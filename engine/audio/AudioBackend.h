// The seam between the audio model and a sound device. The model decides what
// plays, at which volume and for how long; a back-end makes it heard. The
// default back-end records the most recent requests (kKeptEntryCount of them)
// and counts them all, so tests and headless runs can see what would have been
// heard while a long run stays in bounded memory. Calls come on the main thread, some from the
// end of a frame: a back-end must not call into game code from them.
#pragma once

#include "engine/core/RecordBound.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace korveld {

struct AudioVoice {
    uint64_t id = 0;     // unique per world
    std::string clip;    // the clip's name
    std::string file;    // its file, empty for made clips
    std::string source;  // the name of the source's object
    float volume = 1;    // source volume x one-shot scale, 0 while muted; master volume apart
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Start(const AudioVoice& voice) = 0;
    virtual void Stop(uint64_t voice) = 0;
    // The voice reached its end by itself (a clip that does not loop).
    virtual void Finished(uint64_t voice) = 0;
    virtual void SetPaused(uint64_t voice, bool paused) = 0;
    virtual void SetVolume(uint64_t voice, float volume) = 0;
    virtual void SetPitch(uint64_t voice, float pitch) = 0;
    virtual void SetLoop(uint64_t voice, bool loop) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void SetListenerPaused(bool paused) = 0;
};

class RecordingAudioBackend : public AudioBackend {
public:
    enum class Kind {
        Start,
        Stop,
        Finished,
        Pause,
        Resume,
        Volume,
        Pitch,
        Loop,
        MasterVolume,
        ListenerPause,
        ListenerResume
    };
    struct Entry {
        Kind kind;
        uint64_t voice = 0;      // 0 for the listener's entries
        std::string clip;        // for Start
        float value = 0;         // volume, pitch, loop (1 or 0) or master volume
        float masterVolume = 1;  // the master volume when it was recorded
    };

    // How many of the most recent entries are kept, unless the world sets
    // another bound (engine/core/RecordBound.h).
    static constexpr size_t kKeptEntryCount = 1000;
    // The bound in force at the last entry (0 before the first).
    size_t bound() const { return bound_; }

    // The most recent entries, oldest first; older ones are dropped.
    std::deque<Entry> entries;
    // Every entry recorded since the back-end was made, the dropped ones included.
    uint64_t recordedCount() const { return recorded_; }
    // The clips started, in order, with one-shots among them.
    std::vector<std::string> StartedClips() const;
    // How loud a start was heard: its volume times the master volume then.
    float HeardVolume(const Entry& start) const { return start.value * start.masterVolume; }
    const Entry* LastStart() const;
    void Clear() { entries.clear(); }

    void Start(const AudioVoice& voice) override;
    void Stop(uint64_t voice) override { Add({Kind::Stop, voice, {}, 0, master_}); }
    void Finished(uint64_t voice) override { Add({Kind::Finished, voice, {}, 0, master_}); }
    void SetPaused(uint64_t voice, bool paused) override {
        Add({paused ? Kind::Pause : Kind::Resume, voice, {}, 0, master_});
    }
    void SetVolume(uint64_t voice, float volume) override { Add({Kind::Volume, voice, {}, volume, master_}); }
    void SetPitch(uint64_t voice, float pitch) override { Add({Kind::Pitch, voice, {}, pitch, master_}); }
    void SetLoop(uint64_t voice, bool loop) override { Add({Kind::Loop, voice, {}, loop ? 1.0f : 0.0f, master_}); }
    void SetMasterVolume(float volume) override;
    void SetListenerPaused(bool paused) override {
        Add({paused ? Kind::ListenerPause : Kind::ListenerResume, 0, {}, 0, master_});
    }

private:
    void Add(Entry e) {
        bound_ = KeptRecords(kKeptEntryCount);  // the world's bound may come after the first entry
        while (entries.size() >= bound_) entries.pop_front();
        entries.push_back(std::move(e));
        ++recorded_;
    }
    float master_ = 1;
    size_t bound_ = 0;  // as the world said at the last entry
    uint64_t recorded_ = 0;
};

}  // namespace korveld
