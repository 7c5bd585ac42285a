#include "spelling/speller.h"

#include "common/io_error.h"
#include "common/text.h"
#include "spelling/encoding.h"
#include "spelling/personal_words.h"
#include "spelling/words.h"

#include <hunspell.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

// Hunspell 1.7 shares one case table among its UTF-8 dictionaries and counts their uses, but
// closing a dictionary in any other encoding takes one use off as well: two such closings free
// the table under the UTF-8 dictionaries still open, which then reject every capitalised word.
// Declared in a Hunspell header that is not installed.
void initialize_utf_tbl();

namespace quillon {

namespace {

// That table is one for the whole process, and its count is kept without a lock: dictionaries
// are opened and closed one at a time, whichever thread opens them.
std::mutex& OpeningAndClosing() {
    static std::mutex mutex;
    return mutex;
}

struct HunspellCloser {
    void operator()(Hunhandle* h) const {
        const std::lock_guard<std::mutex> one(OpeningAndClosing());
        if (std::strcmp(Hunspell_get_dic_encoding(h), "UTF-8") != 0)
            ::initialize_utf_tbl(); // the use this closing takes off
        Hunspell_destroy(h);
    }
};
using HunspellPtr = std::unique_ptr<Hunhandle, HunspellCloser>;

// A suggestion list that Hunspell allocated and must free.
class SuggestionList {
  public:
    SuggestionList(Hunhandle* h, const std::string& word)
        : h_(h), count_(Hunspell_suggest(h, &list_, word.c_str())) {}
    ~SuggestionList() {
        if (list_)
            Hunspell_free_list(h_, &list_, count_);
    }
    SuggestionList(const SuggestionList&) = delete;
    SuggestionList& operator=(const SuggestionList&) = delete;

    int Count() const { return list_ ? count_ : 0; }
    const char* operator[](int i) const { return list_[i]; }

  private:
    Hunhandle* h_;
    char** list_ = nullptr;
    int count_;
};

// The first bytes of the file; throws IoError when it cannot be opened or read (a folder).
std::string ReadHead(const std::string& path, std::size_t max) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f)
        throw IoError::FromErrno(errno, path);
    std::string head(max, '\0');
    errno = 0;
    head.resize(std::fread(head.data(), 1, max, f.get()));
    if (std::ferror(f.get()))
        throw IoError::FromErrno(errno ? errno : EIO, path);
    return head;
}

// A .dic file opens with its word count. Hunspell reads any other file as an empty dictionary
// that knows no word, which would mark every word of a report.
void CheckDicFile(const std::string& path) {
    const std::string bytes = ReadHead(path, 64);
    std::string_view head = bytes;
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    head = Trim(head);
    if (head.empty() || head[0] < '0' || head[0] > '9')
        throw IoError("Not a Hunspell dictionary", path);
}

bool HasControlByte(std::string_view word) {
    for (char c : word)
        if (IsBlank(c))
            return true;
    return false;
}

bool EndsWithApostropheS(std::string_view word) {
    return word.size() > 2 && word.substr(word.size() - 2) == "'s";
}

std::string WithTypographicApostrophes(std::string_view word) {
    std::string out;
    for (char c : word) {
        if (c == '\'')
            out += "\xE2\x80\x99";
        else
            out += c;
    }
    return out;
}

} // namespace

class Speller::Impl {
  public:
    Impl(const Dictionary& dictionary, const std::string& personalListPath)
        : language_(dictionary.language), handle_(Open(dictionary)),
          encodingName_(Hunspell_get_dic_encoding(handle_.get())),
          encoding_(encodingName_, dictionary.affPath) {
        if (!personalListPath.empty()) {
            list_.emplace(personalListPath);
            for (const std::string& word : list_->Words())
                Accept(word);
        }
    }

    bool Check(std::string_view word) const {
        if (word.empty() || HasDigit(word))
            return true;
        const std::string normal = NormaliseWord(word);
        if (HasControlByte(normal))
            return false;
        const std::lock_guard<std::mutex> alone(mutex_);
        if (Accepted(normal))
            return true;
        if (EndsWithApostropheS(normal) && Accepted(normal.substr(0, normal.size() - 2)))
            return true;
        const std::optional<std::string> bytes = ToDictionary(normal);
        return bytes && Hunspell_spell(handle_.get(), bytes->c_str()) != 0;
    }

    std::vector<std::string> Suggest(std::string_view word, std::size_t max) const {
        std::vector<std::string> out;
        if (word.empty() || HasDigit(word) || max == 0)
            return out;
        const std::string normal = NormaliseWord(word);
        const std::lock_guard<std::mutex> alone(mutex_); // the converters keep state too
        const std::optional<std::string> bytes =
            HasControlByte(normal) ? std::nullopt : ToDictionary(normal);
        if (!bytes)
            return out;
        const bool typographic = normal != word && word.find("\xE2\x80\x99") != word.npos;
        const SuggestionList list(handle_.get(), *bytes);
        for (int i = 0; i < list.Count() && out.size() < max; ++i) {
            std::optional<std::string> suggestion = encoding_.ToUtf8(list[i]);
            if (!suggestion)
                continue;
            if (typographic)
                suggestion = WithTypographicApostrophes(*suggestion);
            if (std::find(out.begin(), out.end(), *suggestion) == out.end())
                out.push_back(std::move(*suggestion));
        }
        return out;
    }

    void Add(std::string_view word) {
        const std::string normal = NormaliseWord(Trim(word));
        if (normal.empty() || HasControlByte(normal))
            return;
        const std::lock_guard<std::mutex> alone(mutex_);
        Accept(normal);
        if (list_)
            list_->Add(normal);
    }

    void Ignore(std::string_view word) {
        std::string normal = NormaliseWord(word);
        const std::lock_guard<std::mutex> alone(mutex_);
        ignored_.insert(std::move(normal));
    }

    const std::string& Language() const { return language_; }
    const std::string& Encoding() const { return encodingName_; }

  private:
    static HunspellPtr Open(const Dictionary& dictionary) {
        ReadHead(dictionary.affPath, 1);
        CheckDicFile(dictionary.dicPath);
        std::unique_lock<std::mutex> one(OpeningAndClosing());
        HunspellPtr h(Hunspell_create(dictionary.affPath.c_str(), dictionary.dicPath.c_str()));
        one.unlock();
        if (!h)
            throw IoError("Hunspell could not open the dictionary", dictionary.dicPath);
        return h;
    }

    std::optional<std::string> ToDictionary(const std::string& word) const {
        if (word.size() > kLongestCheckedWord)
            return std::nullopt;
        return encoding_.FromUtf8(word);
    }

    bool Accepted(const std::string& word) const {
        return personal_.count(word) || ignored_.count(word);
    }

    // Hunspell gets the word too, so that it accepts it capitalised and offers it as a
    // suggestion; our own set covers words the dictionary's encoding cannot hold.
    void Accept(const std::string& word) {
        personal_.insert(word);
        if (const std::optional<std::string> bytes = ToDictionary(word))
            Hunspell_add(handle_.get(), bytes->c_str());
    }

    std::string language_;
    HunspellPtr handle_;
    std::string encodingName_;
    DictionaryEncoding encoding_;
    std::optional<PersonalWordList> list_;
    std::unordered_set<std::string> personal_;
    std::unordered_set<std::string> ignored_;
    // A Hunhandle and an iconv converter keep working state between calls: one call at a time,
    // whichever thread.
    mutable std::mutex mutex_;
};

Speller::Speller(const Dictionary& dictionary, const std::string& personalListPath)
    : impl_(std::make_unique<Impl>(dictionary, personalListPath)) {}
Speller::~Speller() = default;
Speller::Speller(Speller&&) noexcept = default;
Speller& Speller::operator=(Speller&&) noexcept = default;

const std::string& Speller::Language() const {
    return impl_->Language();
}

const std::string& Speller::Encoding() const {
    return impl_->Encoding();
}

bool Speller::Check(std::string_view word) const {
    return impl_->Check(word);
}

std::vector<std::string> Speller::Suggest(std::string_view word, std::size_t max) const {
    return impl_->Suggest(word, max);
}

void Speller::Add(std::string_view word) {
    impl_->Add(word);
}

void Speller::Ignore(std::string_view word) {
    impl_->Ignore(word);
}

} // namespace quillon
