// Internal to engine/store, promises nothing to callers: what the store learns
// about the files at a store path without opening them, so that SQLite is only
// handed regular files, and the names of the files kept beside a store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korveld::store_detail {

// SQLite's files beside a store file PATH: PATH-wal, PATH-shm, PATH-journal.
inline constexpr const char* kSqliteCompanions[] = {"-wal", "-shm", "-journal"};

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
    uint64_t size = 0;          // bytes, for a regular file
    std::string what;           // for Other: "a FIFO", "a socket", "a character device", ...
    std::string error;          // set when the path could not be examined (other than being absent)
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

// "20240131-235959", local time: the stamp in the names of files moved aside.
std::string LocalTimestamp();

}  // namespace korveld::store_detail
