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

size_t EntryBytes(const std::string& key, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return key.size() + text->size();
    return key.size() + 8;
}

std::string QuotedKey(const std::string& key) {
    constexpr size_t kShown = 48;
    // Built by appending: g++ 12 gives a false -Wrestrict for "literal" + std::string.
    std::string quoted = "'";
    if (key.size() <= kShown) {
        quoted += key;
        quoted += '\'';
        return quoted;
    }
    size_t cut = kShown;
    // Back to the start of a UTF-8 character, so the line stays valid text.
    while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;
    quoted.append(key, 0, cut);
    quoted += "...' (";
    quoted += std::to_string(key.size());
    quoted += " bytes)";
    return quoted;
}

template <class T>
T TableStore::Read(const std::string& key, const T& defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    const Value wanted{T{}};
    Log::Warning("store key " + QuotedKey(key) + " holds kind " + KindName(KindOf(it->second)) + ", read as kind " +
                 KindName(KindOf(wanted)) + ": returning the caller's default");
    return defaultValue;
}

int32_t TableStore::GetInt(const std::string& key, int32_t defaultValue) { return Read<int32_t>(key, defaultValue); }

float TableStore::GetFloat(const std::string& key, float defaultValue) { return Read<float>(key, defaultValue); }

std::string TableStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Read<std::string>(key, defaultValue);
}

void TableStore::Write(const std::string& key, Value value) {
    const size_t bytes = EntryBytes(key, value);
    if (bytes > maxEntryBytes_) {
        Log::Error("store key " + QuotedKey(key) + ": the write is refused: a key and its value may hold at most " +
                   std::to_string(maxEntryBytes_) + " bytes together, and these hold " + std::to_string(bytes) +
                   "; the key keeps its value");
        return;
    }
    try {
        if (!CommitSet(key, value)) return;
        values_.insert_or_assign(key, std::move(value));
    } catch (const std::exception& e) {
        Log::Error("store key " + QuotedKey(key) + ": the write failed: " + e.what());
    }
}

void TableStore::SetInt(const std::string& key, int32_t value) { Write(key, value); }

void TableStore::SetFloat(const std::string& key, float value) {
    // SQLite turns NaN into NULL, so no store could give it back.
    if (std::isnan(value)) {
        Log::Error("store key " + QuotedKey(key) + ": NaN cannot be stored; the key keeps its value");
        return;
    }
    Write(key, value);
}

void TableStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

bool TableStore::HasKey(const std::string& key) { return values_.count(key) != 0; }

void TableStore::DeleteKey(const std::string& key) {
    try {
        if (CommitDelete(key)) values_.erase(key);
    } catch (const std::exception& e) {
        Log::Error("store key " + QuotedKey(key) + ": the delete failed: " + e.what());
    }
}

void TableStore::DeleteAll() {
    try {
        if (CommitDeleteAll()) values_.clear();
    } catch (const std::exception& e) {
        Log::Error(std::string("store: deleting every key failed: ") + e.what());
    }
}

std::optional<StoredValue> TableStore::Find(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return ToStoredValue(it->first, it->second);
}

std::vector<StoredValue> TableStore::List() {
    std::vector<StoredValue> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back(ToStoredValue(key, value));
    return out;
}

void TableStore::LoadValue(const std::string& key, Value value) { values_.insert_or_assign(key, std::move(value)); }

}  // namespace korveld::store_detail
