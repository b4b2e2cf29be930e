#include "core/SafeFile.h"

#include <string>
#include <system_error>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define KINEMOR_SAFEFILE_POSIX 1
#endif

namespace kinemor {

namespace {

namespace fs = std::filesystem;

// The system's own bound on links followed while resolving one name.
constexpr int kMaxLinkHops = 40;

// A save through a symbolic link writes the file the link names and keeps the link. Empty when
// the chain of links does not end or a link cannot be read.
fs::path followLinks(fs::path path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec)
            return {};
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return {};
}

// Only a regular file may be replaced: renaming over a FIFO, a device node or a folder would
// swap what the name is instead of writing the user's file. A name that does not exist yet is
// created.
bool replaceable(const fs::path& target) {
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    return status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular;
}

#if KINEMOR_SAFEFILE_POSIX
// mkstemp creates the file private to the user; the saved file should get the permissions the
// old one had, or those a plain create would give.
void giveTargetPermissions(int fd, const fs::path& target) {
    struct stat st {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(fd, mode);
}

// Makes the rename itself durable; failure here does not undo a save that already happened.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}
#endif

}  // namespace

SafeFile::~SafeFile() {
    discard();
}

bool SafeFile::open(const fs::path& target, const char* mode) {
    discard();
    if (target.empty() || !target.has_filename())
        return false;
    target_ = followLinks(target);
    if (target_.empty() || !target_.has_filename() || !replaceable(target_)) {
        target_.clear();
        return false;
    }
#if KINEMOR_SAFEFILE_POSIX
    std::string pattern = target_.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    temp_ = fs::path(name.data());
    giveTargetPermissions(fd, target_);
    file_ = ::fdopen(fd, mode);
    if (!file_) {
        ::close(fd);
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
        return false;
    }
    return true;
#else
    std::string wx = std::string(mode).find('b') != std::string::npos ? "wbx" : "wx";
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = target_;
        candidate += ".tmp" + std::to_string(attempt);
        file_ = std::fopen(candidate.string().c_str(), wx.c_str());
        if (file_) {
            temp_ = candidate;
            return true;
        }
    }
    return false;
#endif
}

bool SafeFile::commit() {
    if (!file_) {
        discard();
        return false;
    }
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
#if KINEMOR_SAFEFILE_POSIX
    // Without this the rename can reach the disk before the data, and a crash leaves an empty file.
    ok = ok && ::fsync(::fileno(file_)) == 0;
#endif
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    std::error_code ec;
    // Something else may have taken the name since the open.
    ok = ok && replaceable(target_);
    if (ok) {
        fs::rename(temp_, target_, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp_, ec);
        temp_.clear();
        return false;
    }
    temp_.clear();
#if KINEMOR_SAFEFILE_POSIX
    syncFolder(target_.parent_path());
#endif
    return true;
}

void SafeFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
    }
}

}  // namespace kinemor
