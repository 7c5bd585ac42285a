/*
 * Keeps the personal words in memory as a normalised copy of the list file. Loading and adding
 * share one parser, so a new word is compared in the same form as the stored ones. Adding works
 * from the file's present content, not from the copy in memory.
 */
#include "spelling/personal_words.h"

#include "common/file_io.h"
#include "common/text.h"
#include "spelling/words.h"

#include <algorithm>
#include <filesystem>

namespace quillon {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string ReadIfPresent(const std::string& path) {
    return FileExists(path) ? ReadWholeFile(path) : std::string();
}

} // namespace

std::vector<std::string> PersonalWordList::ParseWords(std::string_view bytes) {
    // Left in place, the mark would become part of the first word.
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        bytes.remove_prefix(kUtf8Bom.size());
    std::vector<std::string> words;
    for (std::string_view line : SplitLines(bytes)) {
        line = Trim(line);
        if (!line.empty())
            words.push_back(NormaliseWord(line));
    }
    return words;
}

PersonalWordList::PersonalWordList(std::string path) : path_(std::move(path)) {
    words_ = ParseWords(ReadIfPresent(path_));
}

void PersonalWordList::Add(std::string_view word) {
    const std::string normalised = NormaliseWord(Trim(word));
    if (normalised.empty())
        return;
    std::string bytes = ReadIfPresent(path_);
    std::vector<std::string> words = ParseWords(bytes);
    if (std::find(words.begin(), words.end(), normalised) == words.end()) {
        // Without this, adding "dog" to a file ending in "cat" would store "catdog".
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
            bytes += '\n';
        bytes += normalised;
        bytes += '\n';
        const std::filesystem::path folder = std::filesystem::u8path(path_).parent_path();
        if (!folder.empty())
            MakeFolders(folder.u8string());
        WriteFileAtomically(path_, bytes);
        words.push_back(normalised);
    }
    // Reached only once any write has succeeded, so a throw leaves the old words. A word already
    // in the file still brings in the others read with it.
    words_ = std::move(words);
}

} // namespace quillon
