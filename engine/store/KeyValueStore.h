// The player's persistent key-value store: typed values (32-bit int, 32-bit
// float, text) under case-sensitive keys. Readers pass the default returned
// for an absent key. Every write is durable when the call returns.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korveld {

enum class ValueKind { Int, Float, String };

const char* KindName(ValueKind kind);  // "int", "float", "string"
std::optional<ValueKind> KindFromName(const std::string& name);

struct StoredValue {
    std::string key;
    ValueKind kind = ValueKind::Int;
    std::string text;  // the value written as text (ints and floats in their shortest exact form)
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // Reading a key that holds another kind returns the default and logs a warning.
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue = 0) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;

    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // One key with its kind, whatever the kind; empty when absent. For tools.
    virtual std::optional<StoredValue> Find(const std::string& key) = 0;
    // Every key in key order (bytewise, so "B" before "a"), for tools and tests.
    virtual std::vector<StoredValue> List() = 0;
};

// A store kept in memory only; the tests' store, and the game's fallback when
// no store file can be used. Same kinds, defaults and warnings as the file store.
std::unique_ptr<KeyValueStore> MakeMemoryStore();

}  // namespace korveld
