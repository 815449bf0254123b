// What every fuzz target shares: a quiet engine (no log on stderr, no address
// handed to a browser), a scratch folder of its own, an assets folder that
// mirrors the game's and takes the input as one more file, and a check that
// turns a broken promise into a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korveld::fuzz {

// Once per process: silences the log on stderr (the fuzzer's own lines stay
// readable) and records opened addresses instead of starting a program.
void QuietEngine();

// The bytes of an input as text.
inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A folder of this process under the temporary folder (TMPDIR), removed at exit.
const std::string& ScratchFolder();

void WriteFile(const std::string& path, std::string_view bytes);
// The whole file; `found` false when it cannot be read.
std::string ReadFile(const std::string& path, bool* found = nullptr);
// Removes everything inside the folder, keeping the folder.
void EmptyFolder(const std::string& folder);

// An assets folder in the scratch folder whose resources/ and scenes/ link to
// the game's own files, so an input can instance Trucks/Truck1 or name
// Sounds/Click, and which holds the input as resources/<name>.json or
// scenes/<name>.json.
class FuzzAssets {
public:
    FuzzAssets();
    const std::string& root() const { return root_; }
    void WriteResource(const std::string& name, std::string_view bytes) const;
    void WriteScene(const std::string& name, std::string_view bytes) const;

private:
    std::string root_;
};

// A broken promise of the code under test: prints what and where, then aborts,
// which libFuzzer reports as a crash and saves the input.
[[noreturn]] void Broken(const char* what, const char* file, int line);

}  // namespace korveld::fuzz

#define KORVELD_FUZZ_CHECK(condition, what) ((condition) ? (void)0 : ::korveld::fuzz::Broken(what, __FILE__, __LINE__))
