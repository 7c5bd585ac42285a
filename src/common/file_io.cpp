#include "common/file_io.h"

#include "common/io_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#define QUILLON_FSYNC(fd) _commit(fd)
#define QUILLON_FILENO(f) _fileno(f)
#else
#include <unistd.h>
#define QUILLON_FSYNC(fd) fsync(fd)
#define QUILLON_FILENO(f) fileno(f)
#endif

namespace quillon {

namespace fs = std::filesystem;

IoError IoError::FromErrno(int err, const std::string& path) {
    return IoError(std::strerror(err), path);
}

namespace {

fs::path ToPath(const std::string& s) {
    return fs::u8path(s);
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenOrThrow(const std::string& path, const char* mode) {
#ifdef _WIN32
    std::FILE* f = _wfopen(ToPath(path).c_str(), mode[0] == 'r'   ? L"rb"
                                                 : mode[0] == 'a' ? L"ab"
                                                                  : L"wb");
#else
    std::FILE* f = std::fopen(path.c_str(), mode);
#endif
    if (!f)
        throw IoError::FromErrno(errno, path);
    return FilePtr(f);
}

void WriteAllOrThrow(std::FILE* f, std::string_view bytes, const std::string& path) {
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        throw IoError::FromErrno(errno ? errno : EIO, path);
    if (std::fflush(f) != 0)
        throw IoError::FromErrno(errno ? errno : EIO, path);
    if (QUILLON_FSYNC(QUILLON_FILENO(f)) != 0 && errno != EINVAL)
        throw IoError::FromErrno(errno, path);
}

void CloseOrThrow(FilePtr f, const std::string& path) {
    errno = 0;
    if (std::fclose(f.release()) != 0)
        throw IoError::FromErrno(errno ? errno : EIO, path);
}

} // namespace

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(ToPath(path), ec);
}

bool IsFolderWritable(const std::string& folder) {
#ifdef _WIN32
    // Access bits say little on Windows: try to create a file.
    const std::string probe = folder + "/.quillon-write-test";
    std::FILE* f = _wfopen(ToPath(probe).c_str(), L"wb");
    if (!f)
        return false;
    std::fclose(f);
    std::error_code ec;
    fs::remove(ToPath(probe), ec);
    return true;
#else
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

std::string ReadWholeFile(const std::string& path) {
    FilePtr f = OpenOrThrow(path, "rb");
    std::string bytes;
    std::error_code ec;
    const auto size = fs::file_size(ToPath(path), ec);
    if (!ec && size > 0)
        bytes.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            if (std::ferror(f.get()))
                throw IoError::FromErrno(errno ? errno : EIO, path);
            break;
        }
    }
    return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string temp = path + ".new";
#ifndef _WIN32
    // A file the user may write in a folder they may not (a shared copy set up by an
    // administrator) can only be rewritten in place.
    const fs::path folder = ToPath(path).parent_path();
    const std::string folderName = folder.empty() ? std::string(".") : folder.string();
    if (::access(path.c_str(), W_OK) == 0 && ::access(folderName.c_str(), W_OK) != 0) {
        FilePtr f = OpenOrThrow(path, "wb");
        WriteAllOrThrow(f.get(), bytes, path);
        CloseOrThrow(std::move(f), path);
        return;
    }
#endif
    try {
        FilePtr f = OpenOrThrow(temp, "wb");
        WriteAllOrThrow(f.get(), bytes, temp);
        CloseOrThrow(std::move(f), temp);
    } catch (const IoError&) {
        std::error_code ec;
        fs::remove(ToPath(temp), ec);
        throw;
    }
    std::error_code ec;
    fs::rename(ToPath(temp), ToPath(path), ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(ToPath(temp), ignored);
        throw IoError(ec.message(), path);
    }
}

void AppendToFile(const std::string& path, std::string_view bytes) {
    FilePtr f = OpenOrThrow(path, "ab");
    WriteAllOrThrow(f.get(), bytes, path);
    CloseOrThrow(std::move(f), path);
}

void CreateFileIfMissing(const std::string& path) {
    if (FileExists(path))
        return;
    FilePtr f = OpenOrThrow(path, "ab");
    CloseOrThrow(std::move(f), path);
}

void MakeFolders(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(ToPath(folder), ec);
    if (ec)
        throw IoError(ec.message(), folder);
}

} // namespace quillon
