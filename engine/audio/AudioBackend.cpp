/*
 * Logs starts and master volume changes with the master volume in force, and answers queries from
 * the entries still kept.
 */
#include "engine/audio/AudioBackend.h"

namespace korveld {

std::vector<std::string> RecordingAudioBackend::StartedClips() const {
    std::vector<std::string> out;
    for (const Entry& e : entries)
        if (e.kind == Kind::Start) out.push_back(e.clip);
    return out;
}

// Null when no kept entry is a start; the pointer dangles once that entry is dropped or cleared.
const RecordingAudioBackend::Entry* RecordingAudioBackend::LastStart() const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->kind == Kind::Start) return &*it;
    return nullptr;
}

void RecordingAudioBackend::Start(const AudioVoice& voice) {
    Add({Kind::Start, voice.id, voice.clip, voice.volume, master_});
}

void RecordingAudioBackend::SetMasterVolume(float volume) {
    // Stored first, so this entry and later ones carry the new volume.
    master_ = volume;
    Add({Kind::MasterVolume, 0, {}, volume, master_});
}

}  // namespace korveld
