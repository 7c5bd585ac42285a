// The few file operations the program needs; every failure throws IoError.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

bool FileExists(const std::string& path);

// True when files can be created in the folder.
bool IsFolderWritable(const std::string& folder);

std::string ReadWholeFile(const std::string& path);

// Writes to a temporary file beside the target, flushes it to disk and renames it over the
// target, so a failure at any point leaves the previous file whole.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Appends and flushes to disk before returning; the file is created when missing and never
// truncated.
void AppendToFile(const std::string& path, std::string_view bytes);

// Creates an empty file when none exists; an existing file is left untouched.
void CreateFileIfMissing(const std::string& path);

// Creates the folder and its parents when missing.
void MakeFolders(const std::string& folder);

} // namespace quillon
