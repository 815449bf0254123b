// Internal to engine/store, promises nothing to callers: the typed table both
// stores read from, with the kind checks, defaults and warnings they share.
// A subclass makes each change durable before the table takes it.
#pragma once

#include "engine/store/KeyValueStore.h"

#include <map>
#include <variant>

namespace korveld::store_detail {

// Alternatives in ValueKind order, so index() is the kind.
using Value = std::variant<int32_t, float, std::string>;

ValueKind KindOf(const Value& value);
StoredValue ToStoredValue(const std::string& key, const Value& value);

// Bytes an entry counts against the limit: the key and the text of a string,
// 8 for a number (SQLite keeps it in at most 8).
size_t EntryBytes(const std::string& key, const Value& value);

// The key as log lines show it: 'Coins', or its first bytes and its size when
// long, so a refused 1 GB key does not make a 1 GB line.
std::string QuotedKey(const std::string& key);

class TableStore : public KeyValueStore {
public:
    explicit TableStore(size_t maxEntryBytes) : maxEntryBytes_(maxEntryBytes) {}

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;

    void SetInt(const std::string& key, int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

    std::optional<StoredValue> Find(const std::string& key) override;
    std::vector<StoredValue> List() override;

protected:
    // Each returns true once the change is durable; on false the reason is
    // already logged and the table keeps its old state.
    virtual bool CommitSet(const std::string& key, const Value& value) = 0;
    virtual bool CommitDelete(const std::string& key) = 0;
    virtual bool CommitDeleteAll() = 0;

    // Fills the table from what is already durable (the file at open).
    void LoadValue(const std::string& key, Value value);

private:
    template <class T>
    T Read(const std::string& key, const T& defaultValue);
    void Write(const std::string& key, Value value);

    size_t maxEntryBytes_;
    std::map<std::string, Value> values_;
};

}  // namespace korveld::store_detail
