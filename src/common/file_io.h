// The few file operations the program needs; every failure throws IoError.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace quillon {

// What a folder, a FIFO or a device is refused with where a file is expected.
inline constexpr const char* kNotRegularFile = "Not a regular file";

inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

bool FileExists(const std::string& path);

// True when files can be created in the folder.
bool IsFolderWritable(const std::string& folder);

// True when the path leads, through any symbolic links, to a regular file.
bool IsRegularFile(const std::string& path);

// Reads a regular file whole. Anything else is refused with kNotRegularFile, and opening never
// waits for a writer (a FIFO) or a device. A file over maxBytes is refused before it is read,
// and running out of memory names the file like any other failure.
std::string ReadWholeFile(const std::string& path, std::size_t maxBytes = kNoSizeLimit);

// The description of a file refused for being larger than maxBytes.
std::string TooLargeDescription(std::size_t maxBytes);

// Writes a file of a new, unique name beside the target (created exclusively, so a link planted
// there is never followed), flushes it to disk, renames it over the target and flushes the
// folder: a failure at any point leaves the previous file whole. With throughLinks, a target
// that is a symbolic link is written at the link's end, which stays a link; otherwise the link
// itself is replaced. The file keeps its permissions. Where only the file, not its folder, may
// be written, it is rewritten in place: the new bytes over the old, then cut to length, so it is
// never emptied first.
void WriteFileAtomically(const std::string& path, std::string_view bytes, bool throughLinks = true);

// Appends and flushes to disk before returning; the file is created when missing. An append
// that fails is cut back to the file's previous length, so the file holds whole appends only.
void AppendToFile(const std::string& path, std::string_view bytes);

// Creates an empty file when none exists; an existing file is left untouched.
void CreateFileIfMissing(const std::string& path);

// Creates the folder and its parents when missing.
void MakeFolders(const std::string& folder);

} // namespace quillon
