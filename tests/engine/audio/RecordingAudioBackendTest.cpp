// The recording back-end keeps the most recent requests in order and counts
// them all, so a long headless run stays in bounded memory.
#include "engine/audio/AudioBackend.h"

#include <gtest/gtest.h>

using namespace korveld;
using Kind = RecordingAudioBackend::Kind;

TEST(RecordingAudioBackend, KeepsTheMostRecentEntriesInOrderAndCountsEveryOne) {
    constexpr size_t kKept = RecordingAudioBackend::kKeptEntryCount;
    // Nothing, a few, exactly full, one past full, and enough to replace the kept entries several
    // times over.
    const size_t recordedCounts[] = {0, 2, kKept, kKept + 1, 4 * kKept + 3};
    for (size_t recorded : recordedCounts) {
        RecordingAudioBackend backend;
        for (size_t i = 0; i < recorded; ++i) {
            AudioVoice voice;
            voice.id = i + 1;
            voice.clip = "clip" + std::to_string(i);
            // Even steps record a start and odd ones a volume change, with voice ids counting from
            // 1, so each entry shows its place in the whole sequence.
            i % 2 == 0 ? backend.Start(voice) : backend.SetVolume(voice.id, 0.5f);
        }
        EXPECT_EQ(backend.recordedCount(), recorded);
        ASSERT_EQ(backend.entries.size(), std::min(recorded, kKept)) << recorded << " recorded";
        // The index of the first request still kept. With kKept + 1 recorded it is 1, so entry 0
        // must be voice 2, a volume change.
        const size_t oldest = recorded - backend.entries.size();
        for (size_t i = 0; i < backend.entries.size(); ++i) {
            const auto& entry = backend.entries[i];
            ASSERT_EQ(entry.voice, oldest + i + 1) << recorded << " recorded, entry " << i;
            ASSERT_EQ(entry.kind, (oldest + i) % 2 == 0 ? Kind::Start : Kind::Volume);
        }
        if (recorded > 0) {
            // Rounds the last index down to an even one, the latest start: with 2 recorded, 1 / 2
            // * 2 + 1 gives voice 1.
            EXPECT_EQ(backend.LastStart()->voice, (recorded - 1) / 2 * 2 + 1);
        }
    }
}
