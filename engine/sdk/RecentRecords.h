// The stand-ins' bounded record: the most recent entries in order and a
// count of all, so tests can read what was sent while a long run stays in
// bounded memory (the event store on disk is the full record). It keeps
// kKept entries unless the world sets another bound (engine/core/RecordBound.h),
// read when the first entry comes.
#pragma once

#include "engine/core/RecordBound.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korveld {

template <class T, size_t kKept = 1000>
class RecentRecords {
public:
    static constexpr size_t kKeptCount = kKept;
    void Add(T entry) {
        if (bound_ == 0) bound_ = KeptRecords(kKept);
        if (entries_.size() < bound_)
            entries_.push_back(std::move(entry));
        else
            entries_[count_ % bound_] = std::move(entry);
        ++count_;
    }
    // Oldest first.
    std::vector<T> InOrder() const {
        std::vector<T> out;
        out.reserve(entries_.size());
        const size_t oldest = count_ <= entries_.size() ? 0 : count_ % entries_.size();
        for (size_t i = 0; i < entries_.size(); ++i) out.push_back(entries_[(oldest + i) % entries_.size()]);
        return out;
    }
    uint64_t count() const { return count_; }
    size_t kept() const { return entries_.size(); }
    // The bound in force: kKept, or the world's, once the first entry came.
    size_t bound() const { return bound_ ? bound_ : KeptRecords(kKept); }

private:
    std::vector<T> entries_;
    uint64_t count_ = 0;
    size_t bound_ = 0;
};

}  // namespace korveld
