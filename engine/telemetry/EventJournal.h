// The hand-over ring between the main thread and the event store's writer: a
// memory-mapped file of fixed size that the sender copies each event into.
// The kernel keeps a mapped file's pages when the process dies, so an event
// whose Append returned survives a kill at any instant (not a power loss: the
// writer's SQLite commit covers that a few milliseconds later). The writer
// reads what lies between the consumed and written positions and advances the
// consumed one after it has committed those events to SQLite; the next open
// finds whatever was not yet committed and hands it over again.
//
// One sender and one reader at a time: Append is called under the store's
// lock, ReadPending and MarkConsumed only from the writer thread; the file is
// locked (flock) while open, so a second process cannot send into it.
#pragma once

#include "engine/telemetry/StoredEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korveld {

class EventJournal {
public:
    static constexpr size_t kDefaultBytes = 4u << 20;

    // Maps `path`, making it `bytes` long when new. A file that is not a
    // journal of this layout is moved aside to PATH.bad-<unix seconds> and a
    // fresh one made (true, with the warning in `error`); an existing journal
    // keeps its own size. False with `error` when the file cannot be made or mapped.
    bool Open(const std::string& path, size_t bytes, std::string& error);
    ~EventJournal();

    bool isOpen() const { return base_ != nullptr; }

    // Copies one event in; returns its sequence number, or 0 when the ring
    // has no room (the writer has fallen that far behind).
    uint64_t Append(std::string_view session, std::string_view service, std::string_view name,
                    std::string_view parameters, double gameClock, int64_t wallMs);

    // The events handed over and not yet consumed, oldest first, and the
    // position to pass to MarkConsumed once they are committed.
    std::vector<StoredEvent> ReadPending(size_t maxEvents, uint64_t& endPosition) const;
    void MarkConsumed(uint64_t position);

    uint64_t nextSeq() const;
    // Raises the next sequence number to at least `seq` (a database that
    // already holds higher ones, after the journal was lost).
    void EnsureNextSeqAtLeast(uint64_t seq);
    bool HasPending() const;
    size_t capacity() const { return capacity_; }

    // Reads the pending events of a journal file without changing it (tools).
    static std::vector<StoredEvent> ReadFile(const std::string& path, std::string& error);

private:
    struct Header;
    Header* header() const;
    unsigned char* ring() const;

    void* base_ = nullptr;
    size_t mappedBytes_ = 0;
    size_t capacity_ = 0;  // bytes of the ring after the header
    int fd_ = -1;
};

}  // namespace korveld
