// Helpers for the store tests: a temporary folder removed afterwards, whole-file
// reads, and direct SQLite access to look at or tamper with a store file.
#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace korveld::test {

// Gives each test a private folder on disk and the means to inspect or alter the files in it
// without going through the store. TempDir creates the folder and hands out paths inside it, which
// the byte and SQL helpers then take. It must outlive whatever has those files open, as its
// destructor removes the folder with its contents. Setup and SQL failures are reported as test
// failures, not thrown. The edge-value lists and SameBits support exact comparisons.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/korveld-store-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so it needs a writable, null-terminated buffer;
        // the real name is read back from it afterwards.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = buffer.data();
    }
    ~TempDir() {
        // The error_code overload reports a failed removal here instead of throwing from a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names of everything directly inside, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

// A file that can't be opened gives an empty string, the same as an empty file.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a store file with a connection of its own; each row's columns
// joined by '|', as the sqlite3 shell prints them.
inline std::vector<std::string> RawQuery(const std::string& path, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Without the create flag, a missing file is an error instead of a new empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
        // A failed open can still leave a handle to release, and its message has to be read before
        // that.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot run " << sql << ": " << sqlite3_errmsg(db);
    } else {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (c) row += '|';
                // A null pointer here stands for an SQL NULL. Text is appended as a C string, so
                // it ends at the first zero byte.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row += text ? text : "NULL";
            }
            rows.push_back(row);
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << "running " << sql << ": " << sqlite3_errmsg(db);
    }
    // The statement goes first, since sqlite3_close refuses a connection with unfinalized
    // statements. After a failed prepare it is null, which finalize accepts.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Values at the edges of each kind, shared by the round-trip and persistence tests.
inline std::vector<int32_t> EdgeInts() {
    return {0, 1, -1, 5000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
}

// 16777216 is 2^24, beyond which a float can no longer hold every whole number.
inline std::vector<float> EdgeFloats() {
    return {0.0f,
            -0.0f,
            0.1f,
            1.0f / 3.0f,
            -2.5f,
            16777216.0f,
            std::numeric_limits<float>::min(),
            std::numeric_limits<float>::denorm_min(),
            std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max(),
            std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity()};
}

// The embedded zero needs the explicit length, 3 + 1 + 6 = 10; without it the string would stop at
// "nul".
inline std::vector<std::string> EdgeStrings() {
    return {"",
            "plain",
            "Žluťoučký kůň 🚚",
            std::string("nul\0inside", 10),
            "tab\tand\nnewline",
            "'); DROP TABLE prefs; --",
            std::string(100000, 'x')};
}

// Bit-for-bit, so -0 differs from 0.
inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace korveld::test
