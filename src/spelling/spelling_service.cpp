/*
 * Finds the misspelt words of a text for the report box and owns the one speller that all its
 * calls share. Text goes out as UTF-8 to be checked through a memo of known answers, and the byte
 * spans that come back are turned into ranges of the QString. The dictionary is chosen at
 * construction but opened later, either at once by Open or on another thread by OpenLater, and
 * both routes end in Finish. Whatever alters the set of known words drops the memo and emits
 * wordsChanged, so that listeners check again.
 */
#include "spelling/spelling_service.h"

#include "common/data_folder.h"
#include "common/io_error.h"
#include "common/preferences.h"
#include "spelling/speller.h"
#include "spelling/text_check.h"
#include "spelling/words.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>

namespace quillon {

namespace {

// Past this many remembered words the memo starts again, so a long session cannot grow it
// without end.
constexpr std::size_t kMaxRememberedWords = 50000;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The UTF-8 bytes of the code point starting at text[i], and the code units it takes. A lone
// surrogate stands as U+FFFD, so byte offsets map back onto the text exactly.
struct CodePoint {
    int bytes;
    int units;
};

// Needs i < n. U+00E9 gives {2, 1} and U+20AC gives {3, 1}, while the pair D83D DE00 gives {4, 2}.
// A high surrogate in the last place has no partner to look at and falls through to {3, 1}, the
// size of U+FFFD.
CodePoint Measure(const char16_t* text, int i, int n) {
    const char16_t c = text[i];
    if (c < 0x80)
        return {1, 1};
    if (c < 0x800)
        return {2, 1};
    if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(text[i + 1]))
        return {4, 2};
    return {3, 1};
}

std::string ToUtf8(const QString& text) {
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    const int n = static_cast<int>(text.size());
    std::string out;
    out.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(n) / 8);
    for (int i = 0; i < n;) {
        const CodePoint cp = Measure(p, i, n);
        // A pair is joined into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        char32_t c = p[i];
        if (cp.units == 2)
            c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
        else if (cp.bytes == 3 && (IsHighSurrogate(p[i]) || IsLowSurrogate(p[i])))
            c = 0xFFFD;
        // The byte count comes from Measure, which ToRanges also uses. Both must count alike, or
        // the marks drift away from their words. U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low
        // six bits are 0x29.
        switch (cp.bytes) {
        case 1:
            out += static_cast<char>(c);
            break;
        case 2:
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            break;
        case 3:
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
            break;
        default:
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
            break;
        }
        i += cp.units;
    }
    return out;
}

// The byte spans, in order, as stretches of the text they were found in.
QList<TextRange> ToRanges(const QString& text, const std::vector<WordSpan>& spans) {
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    const int n = static_cast<int>(text.size());
    // These two only move forward, so the text is walked once for all the spans, which must
    // therefore be in order and not overlap. In "é cat" the span at byte 3 of length 3 starts at
    // unit 2 and ends at unit 5, giving {2, 3}.
    int unit = 0;
    std::size_t byte = 0;
    const auto unitAt = [&](std::size_t target) {
        while (byte < target && unit < n) {
            const CodePoint cp = Measure(p, unit, n);
            byte += static_cast<std::size_t>(cp.bytes);
            unit += cp.units;
        }
        return unit;
    };
    QList<TextRange> ranges;
    ranges.reserve(static_cast<qsizetype>(spans.size()));
    for (const WordSpan& s : spans) {
        const int start = unitAt(s.offset);
        const int end = unitAt(s.offset + s.length);
        ranges.append({start, end - start});
    }
    return ranges;
}

// The path in the encoding the file system uses, which need not be the UTF-8 that toStdString
// gives.
std::string FileName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

NeverMarked NamesNeverMarked(const QStringList& names) {
    NeverMarked never;
    for (const QString& name : names)
        never.Add(name.toStdString());
    return never;
}

SpellingService::SpellingService(Preferences& preferences, const QString& dictionaryFolder,
                                 const QString& personalListPath, QObject* parent)
    : QObject(parent), preferences_(preferences),
      dictionaries_(FindDictionaries(FileName(dictionaryFolder))),
      personalListPath_(personalListPath) {
    checkAsYouType_ = preferences_.Get(keys::kCheckAsYouType);
    const QString chosen = preferences_.Get(keys::kSpellingLanguage);
    // Only an empty choice falls back to the default. A chosen language that is not installed
    // leaves dictionary_ empty and is named in the status, rather than being replaced by another.
    if (chosen.isEmpty())
        dictionary_ = DefaultDictionary(dictionaries_);
    else
        dictionary_ = FindDictionary(dictionaries_, chosen.toStdString());
    if (dictionary_) {
        language_ = QString::fromStdString(dictionary_->language);
    } else if (dictionaries_.empty()) {
        language_ = chosen.isEmpty() ? QString::fromLatin1(kDefaultDictionaryLanguage) : chosen;
        status_ = tr("Spelling is not checked: no dictionary is installed");
    } else {
        language_ = chosen;
        status_ = tr("Spelling is not checked: the %1 dictionary is not installed").arg(chosen);
    }
    // Whoever changes them (Preferences, the spelling menu), the service follows.
    connect(&preferences_, &Preferences::changed, this, [this](const QString& key) {
        if (IsKey(key, keys::kCheckAsYouType)) {
            ApplyCheckAsYouType(preferences_.Get(keys::kCheckAsYouType));
        } else if (IsKey(key, keys::kSpellingLanguage)) {
            // An emptied choice leaves the current dictionary in use.
            const QString language = preferences_.Get(keys::kSpellingLanguage);
            if (!language.isEmpty())
                ApplyLanguage(language);
        }
    });
}

SpellingService::~SpellingService() {
    // An opening under way is waited for: it must not outlive the service.
    if (opening_.valid())
        opening_.wait();
}

QString SpellingService::DefaultPersonalListPath() {
    return QDir(UserDataFolder()).filePath(QStringLiteral("personal_words.txt"));
}

QStringList SpellingService::Languages() const {
    QStringList languages;
    for (const Dictionary& d : dictionaries_)
        languages << QString::fromStdString(d.language);
    return languages;
}

// If storing the preference raises Preferences::changed, the handler has already applied the
// language and the second call returns at once.
void SpellingService::SetLanguage(const QString& language) {
    preferences_.Set(keys::kSpellingLanguage, language);
    ApplyLanguage(language);
}

void SpellingService::ApplyLanguage(const QString& language) {
    if (language == language_)
        return;
    // Read before anything changes, so that the signal at the end goes out only when the new
    // dictionary alters the answer.
    const bool wasChecking = CheckAsYouType();
    Close();
    language_ = language;
    dictionary_ = FindDictionary(dictionaries_, language.toStdString());
    // A failure belonged to the old dictionary; the new one gets its own attempt and its own
    // announcement.
    failed_ = false;
    status_ = dictionary_
                  ? QString()
                  : tr("Spelling is not checked: the %1 dictionary is not installed").arg(language);
    statusGiven_ = false;
    // No speller is open at this point, so the old marks go, and an enabled highlighter with text
    // to check asks for the new dictionary through OpenLater.
    emit wordsChanged();
    if (CheckAsYouType() != wasChecking)
        emit checkAsYouTypeChanged(CheckAsYouType());
}

void SpellingService::SetCheckAsYouType(bool on) {
    preferences_.Set(keys::kCheckAsYouType, on);
    ApplyCheckAsYouType(on);
}

void SpellingService::ApplyCheckAsYouType(bool on) {
    if (on == checkAsYouType_)
        return;
    const bool wasChecking = CheckAsYouType();
    checkAsYouType_ = on;
    if (CheckAsYouType() != wasChecking)
        emit checkAsYouTypeChanged(CheckAsYouType());
}

void SpellingService::AnnounceOnce() {
    if (status_.isEmpty() || statusGiven_)
        return;
    statusGiven_ = true;
    emit statusMessage(status_);
}

// Also runs on the opening thread, so it touches no member and emits nothing: an IoError travels
// back as text for Finish to report.
SpellingService::Opening SpellingService::OpenSpeller(const Dictionary& dictionary,
                                                      const std::string& personalList) {
    Opening opening;
    try {
        try {
            opening.speller = std::make_shared<Speller>(dictionary, personalList);
        } catch (const IoError& e) {
            // Only an error about the personal list is forgiven. One about the dictionary goes on
            // to the outer handler, as does a failure of the second attempt.
            if (personalList.empty() || e.Path() != personalList)
                throw;
            // Checking goes on without the teacher's words rather than not at all.
            opening.speller = std::make_shared<Speller>(dictionary);
            opening.listFailure = e.what();
        }
    } catch (const IoError& e) {
        opening.speller.reset();
        opening.failure = e.what();
    }
    return opening;
}

// May block while the dictionary loads. The pointer stays the service's own and is good until
// Close; null means that there is nothing to check with.
Speller* SpellingService::Open() {
    if (speller_)
        return speller_.get();
    // Waits for the opening under way instead of loading the dictionary twice. get() leaves
    // opening_ invalid, which makes the FinishLater call still in the queue do nothing.
    if (opening_.valid()) {
        Speller* speller = Finish(opening_.get());
        emit opened();
        return speller;
    }
    if (!Available()) {
        AnnounceOnce();
        return nullptr;
    }
    return Finish(OpenSpeller(*dictionary_, FileName(personalListPath_)));
}

Speller* SpellingService::Finish(Opening opening) {
    if (!opening.speller) {
        // Taken before failed_ is set, so listeners are told to stop only if checking was on until
        // now.
        const bool wasChecking = CheckAsYouType();
        failed_ = true;
        status_ = tr("Spelling is not checked: %1").arg(QString::fromStdString(opening.failure));
        AnnounceOnce();
        if (wasChecking)
            emit checkAsYouTypeChanged(false);
        return nullptr;
    }
    speller_ = std::move(opening.speller);
    // The speller works without the list, so this is reported as a status and not as a failure.
    if (!opening.listFailure.empty())
        status_ = tr("The personal word list cannot be read: %1")
                      .arg(QString::fromStdString(opening.listFailure));
    AnnounceOnce();
    emit wordsChanged();
    return speller_.get();
}

void SpellingService::OpenLater() {
    if (speller_ || opening_.valid())
        return;
    if (!Available()) {
        AnnounceOnce();
        return;
    }
    // Marks this opening, so that its posted call can be told from that of a later one.
    const int generation = ++generation_;
    // The dictionary and the list path are copied into the task, because a change of language may
    // replace the members while it runs.
    opening_ = std::async(std::launch::async, [this, generation, dictionary = *dictionary_,
                                               list = FileName(personalListPath_)] {
        Opening opening = OpenSpeller(dictionary, list);
        // Posted to the window's thread; dropped with the service if it goes first.
        QMetaObject::invokeMethod(
            this, [this, generation] { FinishLater(generation); }, Qt::QueuedConnection);
        return opening;
    });
}

// If an opening took generation 5, Close moves on to 6 and the next OpenLater to 7. The call
// posted for 5 is then dropped, although opening_ is valid again. The call is posted just before
// the task returns, so get() may wait a moment.
void SpellingService::FinishLater(int generation) {
    // A switch of language, or a wait for it, may have come first.
    if (generation != generation_ || !opening_.valid())
        return;
    Finish(opening_.get());
    emit opened();
}

void SpellingService::Close() {
    memo_.reset(); // it refers to the speller
    speller_.reset();
    if (opening_.valid()) {
        // Blocks until the old dictionary has loaded; its result is then thrown away.
        opening_.wait();
        opening_ = {};
    }
    ++generation_;
}

// Needs an open speller. The size is looked at only between texts, so one long text can take the
// memo past the limit. The reference is good until the memo is next reset.
CheckedWords& SpellingService::Memo() {
    if (!memo_ || memo_->Size() > kMaxRememberedWords)
        memo_ = std::make_unique<CheckedWords>(*speller_);
    return *memo_;
}

// Never opens the dictionary: until it is open no word is reported, so typing does not wait for
// it.
QList<TextRange> SpellingService::Misspellings(const QString& text, const NeverMarked& names) {
    if (!speller_ || text.isEmpty())
        return {};
    return ToRanges(text, FindMisspellings(Memo(), ToUtf8(text), names));
}

QStringList SpellingService::Suggest(const QString& word) {
    QStringList out;
    if (!Open())
        return out;
    for (const std::string& s : speller_->Suggest(word.toStdString(), kMaxSuggestions))
        out << QString::fromStdString(s);
    return out;
}

void SpellingService::Add(const QString& word) {
    if (!Open())
        return;
    try {
        speller_->Add(word.toStdString());
    } catch (const IoError& e) {
        // The speller accepts the word before it writes the list, so the word is known even when
        // the write fails. The marks are therefore refreshed before the error is passed on.
        memo_.reset();
        emit wordsChanged();
        if (!errorHandler)
            throw;
        errorHandler(e);
        return;
    }
    memo_.reset();
    emit wordsChanged();
}

void SpellingService::Ignore(const QString& word) {
    if (!Open())
        return;
    // Ignored words live in the speller alone, so a change of language forgets them.
    speller_->Ignore(word.toStdString());
    memo_.reset();
    emit wordsChanged();
}

} // namespace quillon
