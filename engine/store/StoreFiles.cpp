#include "engine/store/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace korveld::store_detail {
namespace {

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
    return true;
}

PathState Examine(const std::string& path) {
    PathState state;
    mode_t mode = 0;
#ifdef STATX_BTIME
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) state.error = std::strerror(errno);
        return state;
    }
    mode = sx.stx_mode;
    state.identity.device = (static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    state.identity.inode = sx.stx_ino;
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
    state.identity.device = static_cast<uint64_t>(st.st_dev);
    state.identity.inode = static_cast<uint64_t>(st.st_ino);
    state.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
#endif
    if (S_ISREG(mode)) state.kind = PathKind::Regular;
    else if (S_ISDIR(mode)) state.kind = PathKind::Folder;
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
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return HeadResult::Unreadable;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *what = S_ISDIR(st.st_mode) ? std::string("a folder") : "not a regular file but " + KindOfNode(st.st_mode);
        close(fd);
        return HeadResult::NotRegular;
    }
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

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

}  // namespace korveld::store_detail
