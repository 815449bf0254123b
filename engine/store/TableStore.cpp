/*
 * Serves reads from an in-memory map and passes each change to the subclass first, touching the
 * map only after the subclass reports it committed. A refused write or delete therefore leaves
 * reads giving the old state. A std::exception thrown during a change is logged here and not
 * passed to the caller. LoadValue is the one way into the map that commits nothing.
 */
#include "engine/store/TableStore.h"

#include "engine/base/Log.h"
#include "engine/store/ValueText.h"

#include <cmath>
#include <exception>

namespace korveld::store_detail {

ValueKind KindOf(const Value& value) { return static_cast<ValueKind>(value.index()); }

StoredValue ToStoredValue(const std::string& key, const Value& value) {
    StoredValue out{key, KindOf(value), {}};
    if (const auto* i = std::get_if<int32_t>(&value))
        out.text = FormatInt(*i);
    else if (const auto* f = std::get_if<float>(&value))
        out.text = FormatFloat(*f);
    else
        out.text = std::get<std::string>(value);
    return out;
}

// A key that is absent gives the default silently; one held under another kind gives it with a
// warning. Numbers are not converted, so GetFloat on a key set with SetInt(5) returns the default
// and not 5.0.
template <class T>
T TableStore::Read(const std::string& key, const T& defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    // Built only so that KindOf can name the requested kind in the warning.
    const Value wanted{T{}};
    Log::Warning(std::string("store key '") + key + "' holds kind " + KindName(KindOf(it->second)) + ", read as kind " +
                 KindName(KindOf(wanted)) + ": returning the caller's default");
    return defaultValue;
}

int32_t TableStore::GetInt(const std::string& key, int32_t defaultValue) { return Read<int32_t>(key, defaultValue); }

float TableStore::GetFloat(const std::string& key, float defaultValue) { return Read<float>(key, defaultValue); }

std::string TableStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Read<std::string>(key, defaultValue);
}

void TableStore::Write(const std::string& key, Value value) {
    try {
        // CommitSet takes the value by const reference, so it is still whole when it is moved into
        // the map.
        if (!CommitSet(key, value)) return;
        values_.insert_or_assign(key, std::move(value));
    } catch (const std::exception& e) {
        Log::Error("store key '" + key + "': the write failed: " + e.what());
    }
}

void TableStore::SetInt(const std::string& key, int32_t value) { Write(key, value); }

void TableStore::SetFloat(const std::string& key, float value) {
    // SQLite turns NaN into NULL, so no store could give it back.
    if (std::isnan(value)) {
        Log::Error("store key '" + key + "': NaN cannot be stored; the key keeps its value");
        return;
    }
    Write(key, value);
}

void TableStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

bool TableStore::HasKey(const std::string& key) { return values_.count(key) != 0; }

void TableStore::DeleteKey(const std::string& key) {
    try {
        // The key is not looked up first, so deleting an absent key still reaches CommitDelete.
        if (CommitDelete(key)) values_.erase(key);
    } catch (const std::exception& e) {
        Log::Error("store key '" + key + "': the delete failed: " + e.what());
    }
}

void TableStore::DeleteAll() {
    try {
        if (CommitDeleteAll()) values_.clear();
    } catch (const std::exception& e) {
        Log::Error(std::string("store: deleting every key failed: ") + e.what());
    }
}

// Unlike the typed getters, this returns whatever kind is held and logs nothing.
std::optional<StoredValue> TableStore::Find(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return ToStoredValue(it->first, it->second);
}

std::vector<StoredValue> TableStore::List() {
    std::vector<StoredValue> out;
    out.reserve(values_.size());
    // The map is ordered, so entries come out sorted by the bytes of the key.
    for (const auto& [key, value] : values_) out.push_back(ToStoredValue(key, value));
    return out;
}

// A key loaded twice keeps the later value.
void TableStore::LoadValue(const std::string& key, Value value) { values_.insert_or_assign(key, std::move(value)); }

}  // namespace korveld::store_detail
