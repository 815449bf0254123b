/*
 * Passes events from a sender to a reader through a ring of records in a memory-mapped file that a
 * later process can open and carry on from. Positions only grow and are taken modulo the capacity
 * to find a byte, so written minus consumed is the space in use, even across a wrap. Append copies
 * a record in and then publishes it by moving written; ReadPending copies records out, and
 * MarkConsumed frees their space afterwards. Open has to succeed before events are appended or
 * read, since those calls go straight through the mapping.
 */
#include "engine/telemetry/EventJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace korveld {

// This is the file format: HeaderIsSound reads capacity, written and consumed as 64-bit words 1, 2
// and 3, so the fields cannot be reordered alone.
struct EventJournal::Header {
    char magic[8];
    uint64_t capacity;
    uint64_t written;   // ring position after the last complete record (monotonic)
    uint64_t consumed;  // ring position up to which the writer has committed
    uint64_t nextSeq;
    uint64_t reserved[3];
};

namespace {

constexpr char kMagic[8] = {'K', 'V', 'E', 'V', 'J', '0', '0', '1'};
constexpr uint32_t kWrapMarker = 0xFFFFFFFFu;
constexpr size_t kFixedPayload = 8 + 8 + 8 + 4 * 4;  // seq, clock, wall time, four lengths

// Rounds up to a multiple of 8: 61 gives 64, 64 stays. With the capacity a multiple of 8 too, a
// record start has at least 8 bytes before the ring's end, enough for the wrap marker.
size_t Align8(size_t n) { return (n + 7) & ~size_t{7}; }

// The release store on one side pairs with the acquire load on the other: a reader that sees a new
// written position also sees the record's bytes, and a sender that sees a new consumed position
// overwrites only what was already copied out.
uint64_t LoadAcquire(const uint64_t& v) { return std::atomic_ref<const uint64_t>(v).load(std::memory_order_acquire); }
void StoreRelease(uint64_t& v, uint64_t x) { std::atomic_ref<uint64_t>(v).store(x, std::memory_order_release); }

template <class T>
void Put(unsigned char*& p, T value) {
    std::memcpy(p, &value, sizeof value);
    p += sizeof value;
}
void PutBytes(unsigned char*& p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
}
template <class T>
T Get(const unsigned char*& p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// The size test keeps the header reads inside the mapping and rules out a capacity of 0, by which
// ReadRecords would divide. A capacity that disagreed with the file's size could lead reads past
// the mapping.
bool HeaderIsSound(const void* base, size_t fileBytes) {
    if (fileBytes <= 64) return false;
    auto* h = static_cast<const uint64_t*>(base);
    if (std::memcmp(base, kMagic, sizeof kMagic) != 0) return false;
    const uint64_t capacity = h[1], written = h[2], consumed = h[3];
    return capacity % 8 == 0 && capacity + 64 == fileBytes && consumed <= written && written - consumed <= capacity;
}

// Reads the records between two positions; stops at the first one that does
// not fit its ring (a damaged file), saying so in `error`.
std::vector<StoredEvent> ReadRecords(const unsigned char* ring, uint64_t capacity, uint64_t from, uint64_t to,
                                     size_t maxEvents, uint64_t& end, std::string& error) {
    std::vector<StoredEvent> out;
    uint64_t c = from;
    while (c < to && out.size() < maxEvents) {
        const size_t phys = c % capacity;
        uint32_t length;
        std::memcpy(&length, ring + phys, sizeof length);
        if (length == kWrapMarker) {
            c += capacity - phys;
            continue;
        }
        const size_t need = Align8(4 + size_t{length});
        // The length is checked before it is used: the fixed fields must fit, the record must not
        // run over the ring's end, and it must lie below the published position.
        if (length < kFixedPayload || phys + need > capacity || c + need > to) {
            error = "a damaged record at position " + std::to_string(c);
            break;
        }
        const unsigned char* p = ring + phys + 4;
        StoredEvent e;
        e.seq = Get<uint64_t>(p);
        e.gameClock = Get<double>(p);
        e.wallMs = Get<int64_t>(p);
        // A braced list is evaluated left to right, so the lengths come out in the order Append
        // wrote them.
        const uint32_t lens[4] = {Get<uint32_t>(p), Get<uint32_t>(p), Get<uint32_t>(p), Get<uint32_t>(p)};
        if (size_t{lens[0]} + lens[1] + lens[2] + lens[3] + kFixedPayload != length) {
            error = "a damaged record at position " + std::to_string(c);
            break;
        }
        std::string* fields[4] = {&e.session, &e.service, &e.name, &e.parameters};
        for (int i = 0; i < 4; ++i) {
            fields[i]->assign(reinterpret_cast<const char*>(p), lens[i]);
            p += lens[i];
        }
        out.push_back(std::move(e));
        c += need;
    }
    // Just past the last record taken, or at the one that stopped the loop, so MarkConsumed with
    // it frees only what was returned.
    end = c;
    return out;
}

}  // namespace

EventJournal::Header* EventJournal::header() const { return static_cast<Header*>(base_); }
unsigned char* EventJournal::ring() const { return static_cast<unsigned char*>(base_) + sizeof(Header); }

bool EventJournal::Open(const std::string& path, size_t bytes, std::string& error) {
    static_assert(sizeof(Header) == 64);
    bytes = Align8(bytes < 4096 ? 4096 : bytes);
    // The second pass runs only after the first has renamed an unusable file away, and makes a new
    // one under the same path.
    for (int attempt = 0; attempt < 2; ++attempt) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd_ < 0) {
            error = "cannot open the event journal " + path + ": " + std::strerror(errno);
            return false;
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = "the event journal " + path + " is not a regular file";
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        const bool fresh = st.st_size == 0;
        size_t fileBytes = fresh ? bytes + sizeof(Header) : static_cast<size_t>(st.st_size);
        if (fresh && ::ftruncate(fd_, static_cast<off_t>(fileBytes)) != 0) {
            error = "cannot size the event journal " + path + ": " + std::strerror(errno);
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        void* base = ::mmap(nullptr, fileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (base == MAP_FAILED) {
            error = "cannot map the event journal " + path + ": " + std::strerror(errno);
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        if (fresh) {
            auto* h = static_cast<Header*>(base);
            std::memset(h, 0, sizeof *h);
            h->capacity = bytes;
            // Numbers start at 1 because Append returns 0 for failure.
            h->nextSeq = 1;
            std::memcpy(h->magic, kMagic, sizeof kMagic);
        }
        if (HeaderIsSound(base, fileBytes)) {
            base_ = base;
            mappedBytes_ = fileBytes;
            capacity_ = fileBytes - sizeof(Header);
            return true;
        }
        // Not ours, or damaged: kept for whoever wants to look, never overwritten.
        ::munmap(base, fileBytes);
        ::close(fd_);
        fd_ = -1;
        const std::string aside = path + ".bad-" + std::to_string(std::time(nullptr));
        if (attempt > 0 || std::rename(path.c_str(), aside.c_str()) != 0) {
            error = "the event journal " + path + " is not a journal and cannot be moved aside";
            return false;
        }
        error = "the event journal " + path + " was not a journal; moved it aside to " + aside;
    }
    return false;
}

EventJournal::~EventJournal() {
    if (base_) ::munmap(base_, mappedBytes_);
    if (fd_ >= 0) ::close(fd_);
}

uint64_t EventJournal::Append(std::string_view session, std::string_view service, std::string_view name,
                              std::string_view parameters, double gameClock, int64_t wallMs) {
    Header* h = header();
    const size_t length = kFixedPayload + session.size() + service.size() + name.size() + parameters.size();
    const size_t need = Align8(4 + length);
    // A wrapping record also uses up the bytes it skips, which are fewer than need. With need at
    // most half the capacity, an empty ring can take it at any write position.
    if (need > capacity_ / 2) return 0;
    const uint64_t w = h->written;  // only this side writes it
    const uint64_t c = LoadAcquire(h->consumed);
    size_t phys = w % capacity_;
    uint64_t pos = w;
    if (phys + need > capacity_) {
        // Records stay in one piece. With capacity 4096, written at 4040 and need 64, the record
        // would end at 4104, so the marker goes to byte 4040, the record to byte 0, and written
        // becomes 4096 + 64 = 4160. The 56 skipped bytes count as used until consumed moves past
        // them.
        pos = w + (capacity_ - phys);
        if (pos + need - c > capacity_) return 0;
        std::memcpy(ring() + phys, &kWrapMarker, sizeof kWrapMarker);
        phys = 0;
    } else if (pos + need - c > capacity_) {
        return 0;
    }
    // Taken only once there is room, so a refused event uses up no number.
    const uint64_t seq = h->nextSeq++;
    unsigned char* p = ring() + phys;
    Put(p, static_cast<uint32_t>(length));
    Put(p, seq);
    Put(p, gameClock);
    Put(p, wallMs);
    for (std::string_view s : {session, service, name, parameters}) Put(p, static_cast<uint32_t>(s.size()));
    for (std::string_view s : {session, service, name, parameters}) PutBytes(p, s);
    // Until written moves, neither the reader nor the next open sees this record, so a kill
    // halfway through the copy leaves no partial event behind.
    StoreRelease(h->written, pos + need);
    return seq;
}

std::vector<StoredEvent> EventJournal::ReadPending(size_t maxEvents, uint64_t& endPosition) const {
    std::string error;
    const Header* h = header();
    return ReadRecords(ring(), capacity_, LoadAcquire(h->consumed), LoadAcquire(h->written), maxEvents, endPosition,
                       error);
}

void EventJournal::MarkConsumed(uint64_t position) { StoreRelease(header()->consumed, position); }

uint64_t EventJournal::nextSeq() const { return header()->nextSeq; }
// Not atomic: the store calls this while opening, before its threads start.
void EventJournal::EnsureNextSeqAtLeast(uint64_t seq) {
    if (header()->nextSeq < seq) header()->nextSeq = seq;
}
bool EventJournal::HasPending() const { return LoadAcquire(header()->consumed) != LoadAcquire(header()->written); }

std::vector<StoredEvent> EventJournal::ReadFile(const std::string& path, std::string& error) {
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer before the
    // regular-file check could reject it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};  // no journal: nothing pending
    std::vector<StoredEvent> out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const size_t bytes = static_cast<size_t>(st.st_size);
        void* base = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
        if (base != MAP_FAILED) {
            if (HeaderIsSound(base, bytes)) {
                auto* h = static_cast<const Header*>(base);
                uint64_t end = 0;
                out = ReadRecords(static_cast<const unsigned char*>(base) + sizeof(Header), h->capacity,
                                  LoadAcquire(h->consumed), LoadAcquire(h->written), SIZE_MAX, end, error);
            } else {
                error = path + " is not an event journal";
            }
            ::munmap(base, bytes);
        }
    }
    ::close(fd);
    if (!error.empty() && error.find(path) == std::string::npos) error = path + ": " + error;
    return out;
}

}  // namespace korveld
