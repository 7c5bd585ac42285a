#include "workbook/file_lock.h"

#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <filesystem>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillon {

FileLock::~FileLock() {
    Release();
}

FileLock::FileLock(FileLock&& other) noexcept
    :
#ifdef _WIN32
      handle_(std::exchange(other.handle_, nullptr)),
#else
      fd_(std::exchange(other.fd_, -1)),
#endif
      path_(std::move(other.path_)), error_(other.error_) {
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
#ifdef _WIN32
        handle_ = std::exchange(other.handle_, nullptr);
#else
        fd_ = std::exchange(other.fd_, -1);
#endif
        path_ = std::move(other.path_);
        error_ = other.error_;
    }
    return *this;
}

#ifdef _WIN32

bool FileLock::Held() const {
    return handle_ != nullptr;
}

FileLock::Outcome FileLock::Acquire(const std::string& lockPath) {
    Release();
    HANDLE h = CreateFileW(std::filesystem::u8path(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
        return Outcome::Failed;
    }
    OVERLAPPED at = {};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD err = GetLastError();
        CloseHandle(h);
        if (err == ERROR_LOCK_VIOLATION)
            return Outcome::InUse;
        error_ = EIO;
        return Outcome::Failed;
    }
    handle_ = h;
    path_ = lockPath;
    return Outcome::Held;
}

void FileLock::Release() {
    if (!handle_)
        return;
    // The file stays: removing it could let a second opener lock a file the first no longer
    // sees, and an unlocked leftover is harmless.
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

#else

bool FileLock::Held() const {
    return fd_ >= 0;
}

FileLock::Outcome FileLock::Acquire(const std::string& lockPath) {
    Release();
    // A holder removes the file as it lets go; an opener that locked the removed file finds
    // another file at the path and tries again on that one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Close-on-exec: a program started from Quillon must not keep the class locked.
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            error_ = errno;
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                return Outcome::InUse;
            error_ = err;
            return Outcome::Failed;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(lockPath.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            fd_ = fd;
            path_ = lockPath;
            return Outcome::Held;
        }
        ::close(fd);
    }
    return Outcome::InUse;
}

void FileLock::Release() {
    if (fd_ < 0)
        return;
    // Removed while still locked, so nobody can lock this file and believe it is the one there.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

#endif

} // namespace quillon
