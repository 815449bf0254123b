// An assets folder of the test's own (scenes/ and resources/ under a fresh
// temporary folder, removed afterwards), for files a test writes to show a
// fault: generated content too big to keep in the tree, links, names that
// lead outside.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace korveld::testing {

class ScratchAssets {
public:
    ScratchAssets() {
        static std::atomic<int> made{0};
        base_ = std::filesystem::path(::testing::TempDir()) /
                ("korveld-scratch-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(base_ / "assets" / "scenes");
        std::filesystem::create_directories(base_ / "assets" / "resources");
        std::filesystem::create_directories(base_ / "outside");
    }
    ~ScratchAssets() {
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    // The assets root, to give a TestWorld.
    std::string root() const { return (base_ / "assets").string(); }
    // A folder beside the assets root: what a name or a link must never reach.
    std::filesystem::path outside() const { return base_ / "outside"; }

    // Writes a file under the assets root ("scenes/A.json", "resources/Props/B.json").
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        return WriteAt(base_ / "assets" / relative, text);
    }
    static std::filesystem::path WriteAt(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path base_;
};

// A JSON list nested `depth` deep around a number: "[[[1]]]" for 3.
inline std::string NestedList(size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

}  // namespace korveld::testing
