// A lock that says "this class file is open for writing in a Quillon": an advisory lock on a
// small file beside the class file, held for as long as the object lives.
//
// Why beside it and not in it: SQLite keeps its own POSIX locks on the database file, and a
// process that closes any other descriptor of that file loses them all; a separate file cannot
// disturb them. The system drops the lock when its holder ends, however it ends, so a killed
// Quillon leaves at most an empty unlocked file, which the next opener simply takes.
#pragma once

#include <string>

namespace quillon {

class FileLock {
  public:
    enum class Outcome { Held, InUse, Failed };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries once, without waiting. On Failed, Error() holds the errno value.
    Outcome Acquire(const std::string& lockPath);
    // Drops the lock and removes its file.
    void Release();

    bool Held() const;
    int Error() const { return error_; }

  private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::string path_;
    int error_ = 0;
};

} // namespace quillon
