#include "common/file_io.h"

#include "common/io_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace fs = std::filesystem;

IoError IoError::FromErrno(int err, const std::string& path) {
    return IoError(std::strerror(err), path);
}

namespace {

fs::path ToPath(const std::string& s) {
    return fs::u8path(s);
}

IoError NotRegular(const std::string& path) {
    return IoError(kNotRegularFile, path);
}

// Owns a file descriptor; closing it on the error paths only, where its result does not matter.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int Get() const { return fd_; }
    // Closes and reports the result, which for a written file can be the first sign of failure.
    int Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// Opens without blocking, so a FIFO or a device cannot hold the program, accepts only a regular
// file, then makes the descriptor blocking again for the reads and writes.
Fd OpenRegular(const std::string& path, int flags, mode_t mode = 0) {
    Fd fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
    if (fd.Get() < 0) {
        const int err = errno;
        struct stat st {};
        // A FIFO without a reader refuses a writer with ENXIO, a folder a writer with EISDIR.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            throw NotRegular(path);
        throw IoError::FromErrno(err, path);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw IoError::FromErrno(errno, path);
    if (!S_ISREG(st.st_mode))
        throw NotRegular(path);
    const int fl = ::fcntl(fd.Get(), F_GETFL);
    if (fl < 0 || ::fcntl(fd.Get(), F_SETFL, fl & ~O_NONBLOCK) != 0)
        throw IoError::FromErrno(errno, path);
    return fd;
}

// Writes every byte from the offset on (or at the end with O_APPEND); returns 0 or the errno.
int WriteAll(int fd, std::string_view bytes, off_t offset, bool append) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = append ? ::write(fd, bytes.data() + done, bytes.size() - done)
                                 : ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                            offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::string FolderOf(const std::string& path) {
    const fs::path folder = ToPath(path).parent_path();
    return folder.empty() ? std::string(".") : folder.u8string();
}

// Follows symbolic links to the path they end at, which need not exist yet.
std::string EndOfLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::error_code ec;
        const fs::path target = fs::read_symlink(ToPath(current), ec);
        if (ec)
            throw IoError(ec.message(), path);
        current = target.is_absolute() ? target.u8string()
                                       : (ToPath(current).parent_path() / target).u8string();
    }
    throw IoError::FromErrno(ELOOP, path);
}

// The permissions a newly created file gets from the process's mask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void WriteInPlace(const std::string& target, std::string_view bytes, const std::string& path) {
    Fd fd = OpenRegular(target, O_WRONLY);
    if (const int err = WriteAll(fd.Get(), bytes, 0, false))
        throw IoError::FromErrno(err, path);
    if (::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd.Get()) != 0 ||
        fd.Close() != 0)
        throw IoError::FromErrno(errno, path);
}

void SyncFolder(const std::string& folder, const std::string& path) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot flush a folder; the rename has been made all the same.
    if (fd.Get() < 0)
        return;
    if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != EROFS)
        throw IoError::FromErrno(errno, path);
}

} // namespace

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(ToPath(path), ec);
}

bool IsFolderWritable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string TooLargeDescription(std::size_t maxBytes) {
    const std::size_t mb = maxBytes >> 20;
    return "File is larger than " + (mb << 20 == maxBytes ? std::to_string(mb) + " MB"
                                                          : std::to_string(maxBytes) + " bytes");
}

std::string ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    Fd fd = OpenRegular(path, O_RDONLY);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw IoError::FromErrno(errno, path);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        throw IoError(TooLargeDescription(maxBytes), path);
    try {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw IoError::FromErrno(errno, path);
            }
            if (n == 0)
                break;
            // The file may grow while it is read.
            if (static_cast<std::size_t>(n) > maxBytes - bytes.size())
                throw IoError(TooLargeDescription(maxBytes), path);
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        throw IoError::FromErrno(ENOMEM, path);
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, bool throughLinks) {
    const std::string target = throughLinks ? EndOfLinks(path) : path;
    struct stat st {};
    const bool exists =
        (throughLinks ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st)) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        throw NotRegular(path);
    const bool regular = exists && S_ISREG(st.st_mode);
    const std::string folder = FolderOf(target);

    // A file the user may write in a folder they may not (a shared copy set up by an
    // administrator) can only be rewritten in place.
    if (regular && ::access(target.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) != 0) {
        WriteInPlace(target, bytes, path);
        return;
    }

    std::string temp = target + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        throw IoError::FromErrno(errno, path);
    try {
        if (regular) {
            // The owner only matters, and can only be kept, when an administrator writes.
            if (::geteuid() == 0 && ::fchown(fd.Get(), st.st_uid, st.st_gid) != 0)
                throw IoError::FromErrno(errno, path);
        }
        if (::fchmod(fd.Get(), regular ? (st.st_mode & 07777) : NewFileMode()) != 0)
            throw IoError::FromErrno(errno, path);
        if (const int err = WriteAll(fd.Get(), bytes, 0, false))
            throw IoError::FromErrno(err, path);
        if (::fsync(fd.Get()) != 0 || fd.Close() != 0)
            throw IoError::FromErrno(errno, path);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            throw IoError::FromErrno(errno, path);
    } catch (const IoError&) {
        ::unlink(temp.c_str());
        throw;
    }
    SyncFolder(folder, path);
}

void AppendToFile(const std::string& path, std::string_view bytes) {
    Fd fd = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw IoError::FromErrno(errno, path);
    int err = WriteAll(fd.Get(), bytes, 0, true);
    if (err == 0 && ::fsync(fd.Get()) != 0)
        err = errno;
    if (err != 0) {
        // A part of an entry would stay in the log for good; what it held before is whole.
        if (::ftruncate(fd.Get(), st.st_size) == 0)
            ::fsync(fd.Get());
        throw IoError::FromErrno(err, path);
    }
    if (fd.Close() != 0)
        throw IoError::FromErrno(errno, path);
}

void CreateFileIfMissing(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw NotRegular(path);
        return;
    }
    Fd fd = OpenRegular(path, O_WRONLY | O_CREAT, 0666);
    if (fd.Close() != 0)
        throw IoError::FromErrno(errno, path);
}

void MakeFolders(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(ToPath(folder), ec);
    if (ec)
        throw IoError(ec.message(), folder);
}

} // namespace quillon
