// Internal to the scheduler: timed waits kept in order of due time in a ring
// of 1/128 s buckets covering the next 64 s, with a heap for waits further
// out. Adding and taking a due wait cost a push and a read, not a heap walk,
// and a frame with nothing due looks at the two or three buckets it passes.
// Waits in one bucket come due in the order they were added. A bucket holds
// storage only while it holds waits: an emptied bucket's storage goes to a
// few spares for the next bucket that fills, so memory follows the waits
// pending, not every bucket that was ever busy.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace korveld {

class TimerWheel {
public:
    struct Entry {
        double due;
        uint32_t slot;
        uint32_t ticket;
    };

    TimerWheel() : buckets_(kBuckets) { spares_.reserve(kSpares); }

    void Add(const Entry& e);
    // Calls take(entry) for every entry due at `now`, earliest bucket first.
    template <class Take>
    void TakeDue(double now, Take&& take);
    size_t Size() const { return count_; }

private:
    static constexpr int64_t kBuckets = 8192;  // 64 s of 1/128 s buckets
    static constexpr size_t kSpares = 64;      // emptied buckets' storage kept for reuse
    static int64_t Index(double due) { return static_cast<int64_t>(std::floor(due * 128.0)); }
    std::vector<Entry>& Bucket(int64_t index) { return buckets_[static_cast<size_t>(index % kBuckets)]; }
    void Refill();
    void Push(int64_t index, const Entry& e);
    // An emptied bucket's storage: kept as a spare while there is room, else freed.
    void Release(std::vector<Entry>& storage) {
        storage.clear();
        if (spares_.size() < kSpares && storage.capacity() > 0) spares_.push_back(std::move(storage));
        storage = std::vector<Entry>();
    }
    static bool Later(const Entry& a, const Entry& b) {
        return a.due > b.due || (a.due == b.due && a.ticket > b.ticket);
    }

    std::vector<std::vector<Entry>> buckets_;
    std::vector<Entry> far_;      // beyond the ring: a min-heap by due time
    std::vector<Entry> scratch_;  // the waits of the current bucket that are due
    std::vector<std::vector<Entry>> spares_;
    int64_t cursor_ = 0;  // first bucket not yet taken whole; game and real time start at 0
    size_t count_ = 0;
};

template <class Take>
void TimerWheel::TakeDue(double now, Take&& take) {
    if (count_ == 0) {
        if (Index(now) > cursor_) cursor_ = Index(now);
        return;
    }
    const int64_t nowIndex = Index(now);
    Refill();
    while (cursor_ < nowIndex) {
        std::vector<Entry>& bucket = Bucket(cursor_);
        ++cursor_;
        if (bucket.empty()) continue;
        std::vector<Entry> taken;
        taken.swap(bucket);  // a wait added while these run goes to new storage
        count_ -= taken.size();
        for (const Entry& e : taken) take(e);
        Release(taken);
        Refill();
    }
    // The bucket holding `now`: take what is due, keep the rest in order.
    std::vector<Entry>& current = Bucket(nowIndex);
    if (current.empty()) return;
    size_t kept = 0;
    scratch_.clear();
    for (const Entry& e : current) {
        if (e.due <= now)
            scratch_.push_back(e);
        else
            current[kept++] = e;
    }
    current.resize(kept);
    if (kept == 0) Release(current);
    count_ -= scratch_.size();
    for (const Entry& e : scratch_) take(e);
}

}  // namespace korveld
