#include "engine/store/KeyValueStore.h"
#include "engine/store/TableStore.h"

namespace korveld {
namespace {

// Nothing to make durable: the table is the whole store.
class MemoryStore final : public store_detail::TableStore {
public:
    explicit MemoryStore(size_t maxEntryBytes) : TableStore(maxEntryBytes) {}

protected:
    bool CommitSet(const std::string&, const store_detail::Value&) override { return true; }
    bool CommitDelete(const std::string&) override { return true; }
    bool CommitDeleteAll() override { return true; }
};

}  // namespace

std::unique_ptr<KeyValueStore> MakeMemoryStore(size_t maxEntryBytes) {
    return std::make_unique<MemoryStore>(maxEntryBytes);
}

}  // namespace korveld
