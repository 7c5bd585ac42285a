/*
 * Scans a folder for .dic files that have an .aff file beside them, and picks one pair from such a
 * list by language. The lookups return copies, so a result outlives the list it came from. The
 * order the scan gives decides the fallback choice.
 */
#include "spelling/dictionaries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quillon {

namespace fs = std::filesystem;

std::vector<Dictionary> FindDictionaries(const std::string& folder) {
    std::vector<Dictionary> found;
    std::error_code ec;
    fs::directory_iterator it(fs::u8path(folder), ec);
    if (ec)
        return found;
    for (const fs::directory_entry& entry : it) {
        const fs::path& dic = entry.path();
        if (dic.extension() != ".dic" || !fs::is_regular_file(dic, ec))
            continue;
        // For en_GB.dic this looks for en_GB.aff; a .dic file without its partner is left out.
        fs::path aff = dic;
        aff.replace_extension(".aff");
        if (!fs::is_regular_file(aff, ec))
            continue;
        found.push_back({dic.stem().u8string(), aff.u8string(), dic.u8string()});
    }
    // Directory order is unspecified; sorting makes the fallback to front() repeatable: of fr_FR
    // and de_DE it is de_DE.
    std::sort(found.begin(), found.end(),
              [](const Dictionary& a, const Dictionary& b) { return a.language < b.language; });
    return found;
}

std::optional<Dictionary> FindDictionary(const std::vector<Dictionary>& dictionaries,
                                         std::string_view language) {
    for (const Dictionary& d : dictionaries)
        if (d.language == language)
            return d;
    return std::nullopt;
}

std::optional<Dictionary> DefaultDictionary(const std::vector<Dictionary>& dictionaries) {
    if (auto british = FindDictionary(dictionaries, kDefaultDictionaryLanguage))
        return british;
    if (dictionaries.empty())
        return std::nullopt;
    return dictionaries.front();
}

} // namespace quillon
