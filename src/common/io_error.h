// Errors raised by file operations and the settings reader.
#pragma once

#include <stdexcept>
#include <string>

namespace quillon {

// A file operation failed; carries the system's description and the path.
class IoError : public std::runtime_error {
  public:
    IoError(std::string description, std::string path)
        : std::runtime_error(description + ": " + path), description_(std::move(description)),
          path_(std::move(path)) {}

    // Builds the error from an errno value.
    static IoError FromErrno(int err, const std::string& path);

    const std::string& Description() const { return description_; }
    const std::string& Path() const { return path_; }

  private:
    std::string description_;
    std::string path_;
};

// A number line of the settings file does not start with a whole number.
class InvalidNumberError : public std::runtime_error {
  public:
    InvalidNumberError(const std::string& text, int line, const std::string& path)
        : std::runtime_error("\"" + text + "\" is not a valid number (line " +
                             std::to_string(line) + " of " + path + ")") {}
};

} // namespace quillon
