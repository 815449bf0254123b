/*
 * Files each wait in the ring or, when it is 8192 or more buckets past the cursor, in the heap,
 * from which Refill moves it as the cursor advances.
 */
#include "engine/sequence/TimerWheel.h"

#include <algorithm>

namespace korveld {

void TimerWheel::Add(const Entry& e) {
    ++count_;
    // An overdue entry goes into the cursor's bucket, where TakeDue's walk starts.
    const int64_t index = std::max(Index(e.due), cursor_);
    if (index >= cursor_ + kBuckets) {
        far_.push_back(e);
        std::push_heap(far_.begin(), far_.end(), Later);
        return;
    }
    Push(index, e);
}

void TimerWheel::Push(int64_t index, const Entry& e) {
    std::vector<Entry>& bucket = Bucket(index);
    if (bucket.capacity() == 0 && !spares_.empty()) {
        bucket.swap(spares_.back());
        spares_.pop_back();
    }
    bucket.push_back(e);
}

void TimerWheel::Refill() {
    while (!far_.empty() && Index(far_.front().due) < cursor_ + kBuckets) {
        Entry e = far_.front();
        std::pop_heap(far_.begin(), far_.end(), Later);
        far_.pop_back();
        Push(std::max(Index(e.due), cursor_), e);
    }
}

}  // namespace korveld
