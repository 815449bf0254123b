// Helpers for the store tests: a temporary folder removed afterwards, whole-file
// reads, direct SQLite access to look at or tamper with a store file, and a
// child process for steps that may hang or must die without closing the store.
#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace korveld::test {

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/korveld-store-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = buffer.data();
    }
    ~TempDir() {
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
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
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
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row += text ? text : "NULL";
            }
            rows.push_back(row);
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << "running " << sql << ": " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Makes a database at path with its own connection running these statements.
inline void MakeDatabase(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// SQLite files that are not Korveld stores, each with the words its refusal names.
struct ForeignDatabase {
    const char* what;
    const char* sql;
    const char* named;
};

inline std::vector<ForeignDatabase> ForeignDatabases() {
    return {
        {"another program's table", "CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT)", "table 'customers'"},
        {"a prefs table of another shape", "CREATE TABLE prefs(name TEXT, setting TEXT)",
         "its prefs table has the columns (name TEXT, setting TEXT)"},
        {"a store's table beside another",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL);"
         "CREATE TABLE scores(player TEXT, points INTEGER)",
         "table 'scores'"},
        {"a store's table with a trigger",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL);"
         "CREATE TRIGGER stamp AFTER INSERT ON prefs BEGIN SELECT 1; END",
         "trigger 'stamp'"},
        {"another program's table in WAL mode", "PRAGMA journal_mode=WAL; CREATE TABLE log(line TEXT)", "table 'log'"},
    };
}

// A file's modification time in nanoseconds.
inline int64_t ModifiedNs(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Values at the edges of each kind, shared by the round-trip and persistence tests.
inline std::vector<int32_t> EdgeInts() {
    return {0, 1, -1, 5000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
}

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

inline std::vector<std::string> EdgeStrings() {
    return {"",
            "plain",
            "Žluťoučký kůň 🚚",
            std::string("nul\0inside", 10),
            "tab\tand\nnewline",
            "'); DROP TABLE prefs; --",
            std::string(100000, 'x')};
}

// Runs body in a child process and returns its exit code, or -1 when it was
// still running after `seconds` and had to be killed: a step that blocks for
// ever (an open of a FIFO, say) fails its test instead of stopping the run.
// The child ends with _exit when body returns; a body that must leave a store
// open, as a killed game does, calls _exit itself before its locals close it.
inline int RunInChild(const std::function<int()>& body, double seconds = 20) {
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (child == 0) _exit(body());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Bit-for-bit, so -0 differs from 0.
inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace korveld::test
