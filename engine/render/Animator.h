// Placeholder: replaced by the animation controller model.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include <map>
#include <string>
namespace korveld {
class Animator : public Component {
public:
    void SetBool(const std::string& n, bool v) { bools[n] = v; }
    void SetInteger(const std::string& n, int v) { ints[n] = v; }
    void SetTrigger(const std::string& n) { bools[n] = true; }
    bool GetBool(const std::string& n) const { auto it = bools.find(n); return it != bools.end() && it->second; }
    int GetInteger(const std::string& n) const { auto it = ints.find(n); return it == ints.end() ? 0 : it->second; }
    std::map<std::string, bool> bools;
    std::map<std::string, int> ints;
};
}  // namespace korveld
