// Placeholder until the store module lands.
#include "engine/store/KeyValueStore.h"

#include <map>

namespace korveld {
namespace {
class TempMemoryStore : public KeyValueStore {
public:
    int32_t GetInt(const std::string& k, int32_t d) override { return ints_.count(k) ? ints_[k] : d; }
    float GetFloat(const std::string& k, float d) override { return floats_.count(k) ? floats_[k] : d; }
    std::string GetString(const std::string& k, const std::string& d) override { return strings_.count(k) ? strings_[k] : d; }
    void SetInt(const std::string& k, int32_t v) override { DeleteKey(k); ints_[k] = v; }
    void SetFloat(const std::string& k, float v) override { DeleteKey(k); floats_[k] = v; }
    void SetString(const std::string& k, const std::string& v) override { DeleteKey(k); strings_[k] = v; }
    bool HasKey(const std::string& k) override { return ints_.count(k) || floats_.count(k) || strings_.count(k); }
    void DeleteKey(const std::string& k) override { ints_.erase(k); floats_.erase(k); strings_.erase(k); }
    void DeleteAll() override { ints_.clear(); floats_.clear(); strings_.clear(); }
    std::vector<StoredValue> List() override { return {}; }
private:
    std::map<std::string, int32_t> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::string> strings_;
};
}  // namespace
std::unique_ptr<KeyValueStore> MakeMemoryStore() { return std::make_unique<TempMemoryStore>(); }
}  // namespace korveld
