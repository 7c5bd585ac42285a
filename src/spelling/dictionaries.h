// The Hunspell dictionaries installed on the machine: an .aff and a .dic file of the same name
// per language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr const char* kSystemDictionaryFolder = "/usr/share/hunspell";
inline constexpr const char* kDefaultDictionaryLanguage = "en_GB";

struct Dictionary {
    std::string language; // the files' name without extension, e.g. "en_GB"
    std::string affPath;
    std::string dicPath;
};

// Every pair in the folder, by language; none when the folder is missing or unreadable.
std::vector<Dictionary> FindDictionaries(const std::string& folder = kSystemDictionaryFolder);

std::optional<Dictionary> FindDictionary(const std::vector<Dictionary>& dictionaries,
                                         std::string_view language);

// British English when installed, otherwise the first found.
std::optional<Dictionary> DefaultDictionary(const std::vector<Dictionary>& dictionaries);

} // namespace quillon
