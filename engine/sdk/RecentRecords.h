// The stand-ins' bounded record: the most recent kKept entries in order and a
// count of all, so tests can read what was sent while a long run stays in
// bounded memory (the event store on disk is the full record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korveld {

template <class T, size_t kKept = 1000>
class RecentRecords {
public:
    static constexpr size_t kKeptCount = kKept;
    void Add(T entry) {
        if (entries_.size() < kKept)
            entries_.push_back(std::move(entry));
        else
            entries_[count_ % kKept] = std::move(entry);
        ++count_;
    }
    // Oldest first.
    std::vector<T> InOrder() const {
        std::vector<T> out;
        out.reserve(entries_.size());
        const size_t oldest = entries_.size() < kKept ? 0 : count_ % kKept;
        for (size_t i = 0; i < entries_.size(); ++i) out.push_back(entries_[(oldest + i) % entries_.size()]);
        return out;
    }
    uint64_t count() const { return count_; }

private:
    std::vector<T> entries_;
    uint64_t count_ = 0;
};

}  // namespace korveld
