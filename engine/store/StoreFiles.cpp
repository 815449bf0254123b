/*
 * Looks at the files around a store path, keeps the record that ties a log to its database file,
 * and renames files out of the way. Examine asks about a path without opening it; ReadHead opens
 * it and checks the type again on the descriptor, so a swap between the two calls is noticed.
 * WriteOwnerRecord turns a FileIdentity into text, and ReadOwnerRecord parses that text back so
 * SameFile can compare it with another identity. No state is kept between calls, and nothing is
 * logged: failures come back in the results or in *error.
 */
#include "engine/store/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace korveld::store_detail {
namespace {

// Meant for modes already known to be neither a folder nor a regular file; either would come out
// as "a special file". The article is part of the text because callers splice it into a sentence.
std::string KindOfNode(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "a special file";
}

}  // namespace

bool FileIdentity::SameFile(const FileIdentity& other) const {
    if (device != other.device || inode != other.inode) return false;
    if (hasBirth && other.hasBirth) return bornSeconds == other.bornSeconds && bornNanoseconds == other.bornNanoseconds;
    // With a birth time missing on either side, device and inode decide alone: a record saying
    // "device 5 inode 77 born unknown" matches whatever file now has that pair.
    return true;
}

PathState Examine(const std::string& path) {
    PathState state;
    mode_t mode = 0;
#ifdef STATX_BTIME
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        // Both codes mean that nothing is at the path, which is a normal answer. Other failures
        // also leave kind at Missing, so a caller has to look at error before it treats the path
        // as free.
        if (errno != ENOENT && errno != ENOTDIR) state.error = std::strerror(errno);
        return state;
    }
    mode = sx.stx_mode;
    state.permissions = mode & 07777;
    // Major and minor share one number, major in the upper half: major 8, minor 1 gives
    // 34359738369. The stat branch below keeps st_dev in the platform's own encoding, so the two
    // branches can number one device differently.
    state.identity.device = (static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    state.identity.inode = sx.stx_ino;
    // Asking for the birth time does not guarantee it; stx_mask says whether the file system
    // supplied one. Without this test a zero time would be compared as if it were real.
    state.identity.hasBirth = (sx.stx_mask & STATX_BTIME) != 0;
    if (state.identity.hasBirth) {
        state.identity.bornSeconds = sx.stx_btime.tv_sec;
        state.identity.bornNanoseconds = sx.stx_btime.tv_nsec;
    }
    state.size = sx.stx_size;
#else
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) state.error = std::strerror(errno);
        return state;
    }
    mode = st.st_mode;
    state.permissions = mode & 07777;
    state.identity.device = static_cast<uint64_t>(st.st_dev);
    state.identity.inode = static_cast<uint64_t>(st.st_ino);
    // st_size is signed, and a negative value cast straight to uint64_t would become a huge size.
    state.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
#endif
    if (S_ISREG(mode))
        state.kind = PathKind::Regular;
    else if (S_ISDIR(mode))
        state.kind = PathKind::Folder;
    else {
        state.kind = PathKind::Other;
        state.what = KindOfNode(mode);
    }
    return state;
}

std::string NotRegularReason(const PathState& state) {
    switch (state.kind) {
        case PathKind::Folder: return "a folder";
        case PathKind::Other: return "not a regular file but " + state.what;
        default: return {};
    }
}

HeadResult ReadHead(const std::string& path, size_t size, std::string* head, std::string* what) {
    // O_NONBLOCK lets the open of a FIFO with no writer return at once, and O_NOCTTY keeps a
    // terminal at this path from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return HeadResult::Unreadable;
    struct stat st {};
    // fstat describes the file actually opened, whatever the path names by now.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *what = S_ISDIR(st.st_mode) ? std::string("a folder") : "not a regular file but " + KindOfNode(st.st_mode);
        close(fd);
        return HeadResult::NotRegular;
    }
    // The buffer starts at full size and is trimmed to what arrived. Asked for 4096 bytes of a
    // 120-byte file, the first read brings 120, the second returns 0 and ends the loop, and *head
    // ends up 120 bytes long.
    head->assign(size, '\0');
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, head->data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && got == 0) {
            close(fd);
            return HeadResult::Unreadable;  // SQLite's own open then says why
        }
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    head->resize(got);
    close(fd);
    return HeadResult::Read;
}

namespace {

// ReadOwnerRecord compares this text exactly, so changing a word makes records already on disk
// count as absent.
constexpr const char* kOwnerTitle = "Korveld store: the -wal and -shm beside this file belong to the database file";

std::string OwnerText(const FileIdentity& owner) {
    std::string text = kOwnerTitle;
    text += "\ndevice " + std::to_string(owner.device) + " inode " + std::to_string(owner.inode) + " born ";
    if (owner.hasBirth) {
        char nanoseconds[16];
        // Padded to nine digits so the text reads as a decimal fraction: 5 ns becomes "000000005".
        // The parser takes the digits after the dot as a plain integer and gets 5 back.
        std::snprintf(nanoseconds, sizeof nanoseconds, "%09u", static_cast<unsigned>(owner.bornNanoseconds));
        text += std::to_string(owner.bornSeconds) + "." + nanoseconds;
    } else {
        text += "unknown";
    }
    text += "\n";
    return text;
}

// from_chars stops quietly at the first character it cannot use, so the end check is what refuses
// "12x". Overflow is reported through ec.
template <class T>
bool ParseNumber(std::string_view text, T* value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Reads a small regular file whole, without blocking on anything else.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::string head;
    std::string what;
    // 4096 bytes is far more than a record takes; a longer file comes back cut to that length.
    if (ReadHead(path, 4096, &head, &what) != HeadResult::Read) return std::nullopt;
    return head;
}

}  // namespace

std::optional<FileIdentity> ReadOwnerRecord(const std::string& path) {
    const std::optional<std::string> text = ReadSmallFile(path + kOwnerSuffix);
    if (!text) return std::nullopt;
    const std::string title = std::string(kOwnerTitle) + "\n";
    if (text->rfind(title, 0) != 0 || text->back() != '\n') return std::nullopt;
    std::string_view line(*text);
    line.remove_prefix(title.size());
    line.remove_suffix(1);
    // device D inode I born S.N|unknown
    std::string_view words[6];
    // Each round takes one word and leaves the rest. When the text runs out, the remaining words
    // stay empty and fail the checks below; a seventh word leaves line non-empty, which is refused
    // too.
    for (std::string_view& word : words) {
        const size_t space = line.find(' ');
        word = line.substr(0, space);
        line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    if (!line.empty() || words[0] != "device" || words[2] != "inode" || words[4] != "born") return std::nullopt;
    FileIdentity owner;
    if (!ParseNumber(words[1], &owner.device) || !ParseNumber(words[3], &owner.inode)) return std::nullopt;
    if (words[5] != "unknown") {
        const size_t dot = words[5].find('.');
        if (dot == std::string_view::npos || !ParseNumber(words[5].substr(0, dot), &owner.bornSeconds) ||
            !ParseNumber(words[5].substr(dot + 1), &owner.bornNanoseconds))
            return std::nullopt;
        owner.hasBirth = true;
    }
    return owner;
}

bool WriteOwnerRecord(const std::string& path, const FileIdentity& owner, uint32_t permissions, std::string* error) {
    const std::string text = OwnerText(owner);
    const std::string record = path + kOwnerSuffix;
    // A missing or unreadable record is an empty optional, which never equals the text, so it goes
    // on to be written.
    if (ReadSmallFile(record) == text) return true;
    // The mode counts only when the file is created, and the umask narrows it further. The mask
    // drops execute and special bits: a database with 0755 gives a record with 0644.
    const int fd = open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                        static_cast<mode_t>(permissions & 0666));
    if (fd < 0) {
        *error = "writing " + record + " failed: " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // fsync runs only after a complete write, so after a failed write errno still holds the
    // write's own reason.
    const bool synced = written == text.size() && fsync(fd) == 0;
    // Saved first because close may overwrite errno.
    const int saved = errno;
    close(fd);
    if (!synced) {
        *error = "writing " + record + " failed: " + std::strerror(saved);
        return false;
    }
    return true;
}

bool MoveAside(const std::string& path, const char* tag, std::initializer_list<const char*> suffixes, std::string* stem,
               std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string base = path + "." + tag + "-" + LocalTimestamp();
    // A rename silently replaces an existing file, so a stem is used only if none of these names
    // exists, including those not being moved now: SQLite would pair a leftover -wal with a
    // database renamed beside it. symlink_status does not follow links, so a dangling link also
    // counts as taken.
    auto taken = [&](const std::string& candidate) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal", kOwnerSuffix})
            if (fs::symlink_status(candidate + suffix, ec).type() != fs::file_type::not_found) return true;
        return false;
    };
    *stem = base;
    // Two moves within one second get the same stamp; the second then takes "-2".
    for (int n = 2; taken(*stem); ++n) *stem = base + "-" + std::to_string(n);
    for (const char* suffix : suffixes) {
        const std::string from = path + suffix;
        if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) continue;
        // Source and target are in the same folder. Files go in the order the caller lists the
        // suffixes, and the first failure stops the loop.
        fs::rename(from, *stem + suffix, ec);
        if (ec) {
            *error = "renaming " + from + " to " + *stem + suffix + " failed: " + ec.message();
            return false;
        }
    }
    return true;
}

// The stamp can repeat, within a second or when local clocks are set back, so it is no unique name
// by itself; MoveAside adds the number.
std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

}  // namespace korveld::store_detail
