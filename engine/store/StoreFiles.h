// Internal to engine/store, promises nothing to callers: what the store learns
// about the files at a store path without opening them, so that SQLite is only
// handed regular files; the record of which database file the -wal and -shm
// beside it were made for; and moving files aside under a free name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace korveld::store_detail {

// SQLite's files beside a store file PATH: PATH-wal, PATH-shm, PATH-journal.
inline constexpr const char* kSqliteCompanions[] = {"-wal", "-shm", "-journal"};

// PATH-owner: which database file the PATH-wal and PATH-shm were made for. A
// log holds no word of the file it belongs to, so without this record SQLite
// replays the log of a replaced file into the file that replaced it.
inline constexpr const char* kOwnerSuffix = "-owner";

// Which file a path names: its device and inode, and its birth time where the
// file system keeps one, so that a file removed and made again under a reused
// inode number still differs.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool hasBirth = false;
    int64_t bornSeconds = 0;
    uint32_t bornNanoseconds = 0;

    // Birth times are compared only when both sides have one.
    bool SameFile(const FileIdentity& other) const;
};

enum class PathKind { Missing, Regular, Folder, Other };

struct PathState {
    PathKind kind = PathKind::Missing;
    FileIdentity identity;
    uint64_t size = 0;         // bytes, for a regular file
    uint32_t permissions = 0;  // the mode's permission bits
    std::string what;          // for Other: "a FIFO", "a socket", "a character device", ...
    std::string error;         // set when the path could not be examined (other than being absent)
};

// Follows symbolic links, as SQLite does; never opens the file, so a FIFO cannot block it.
PathState Examine(const std::string& path);

// What a path that is neither missing nor a regular file is, to follow "it is "
// or "its PATH-wal is ": "a folder", "not a regular file but a FIFO".
std::string NotRegularReason(const PathState& state);

enum class HeadResult { Read, Unreadable, NotRegular };

// Reads up to `size` bytes from the start of a regular file into *head. The
// file is opened without blocking and checked again once open, so a FIFO put
// in place after Examine is refused rather than waited on (*what then says what
// it is, as NotRegularReason does).
HeadResult ReadHead(const std::string& path, size_t size, std::string* head, std::string* what);

// The owner record beside the store file at path; empty when there is none or
// it cannot be read (a record cut short by a crash is as good as none).
std::optional<FileIdentity> ReadOwnerRecord(const std::string& path);

// Writes the record that the -wal and -shm beside path belong to `owner`,
// synced to disk; leaves it as it is when it already says so.
bool WriteOwnerRecord(const std::string& path, const FileIdentity& owner, uint32_t permissions, std::string* error);

// Renames each present file path + suffix ("" is the store file itself) to
// STEM + suffix, STEM being "PATH.tag-YYYYMMDD-HHMMSS", or that with "-2",
// "-3"... when a file of a set already has the name, so repeats keep every
// copy. Suffixes are kept so the sqlite3 shell opens a set as it was. On
// failure *error names the file; the files renamed before it stay renamed.
bool MoveAside(const std::string& path, const char* tag, std::initializer_list<const char*> suffixes, std::string* stem,
               std::string* error);

// "20240131-235959", local time: the stamp in the names of files moved aside.
std::string LocalTimestamp();

}  // namespace korveld::store_detail
