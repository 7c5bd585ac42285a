// Values shared by the windows and the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quillon {

// They is offered only when the teacher asks for it; the two radio buttons give None to Female.
enum class Gender { None, Male, Female, They };

// The shortcut characters in table order; each has a male and a female word.
inline constexpr std::array<char, 5> kShortcutChars = {'~', '^', '*', '<', '>'};

struct ShortcutTable {
    // words[2 * i] is the male and words[2 * i + 1] the female word of kShortcutChars[i].
    std::array<std::string, 10> words;

    const std::string& Male(std::size_t i) const { return words[2 * i]; }
    const std::string& Female(std::size_t i) const { return words[2 * i + 1]; }
    bool operator==(const ShortcutTable& o) const { return words == o.words; }
    bool operator!=(const ShortcutTable& o) const { return !(*this == o); }

    static ShortcutTable Defaults() {
        return {{"his", "her", "he", "she", "him", "her", "<", "<", ">", ">"}};
    }
};

// The words of `~`, `^` and `*` for a student who uses they/them. Teachers may change them, so
// they are passed in; they are kept apart from the table, which holds male and female words only.
// What a report length limit counts.
enum class LengthUnit { Characters, Words };

// How alike, in per cent, a report may be to another student's copied one before Copy asks:
// 0 never asks; otherwise from the least below to 100.
inline constexpr int kAlikeOff = 0;
inline constexpr int kLeastAlikeThreshold = 50;

struct TheyWords {
    std::string their = "their";
    std::string they = "they";
    std::string them = "them";

    bool operator==(const TheyWords& o) const {
        return their == o.their && they == o.they && them == o.them;
    }
    bool operator!=(const TheyWords& o) const { return !(*this == o); }
};

inline constexpr const char* kExtraSpaceOff = " ";
inline constexpr const char* kExtraSpaceOn = "  ";

struct UserOptions {
    bool singleSexGroup = false;
    bool jumpForward = false;
    // Stored as the text itself; only exactly two spaces means on.
    std::string extraSpace;
    bool confirmClear = true;

    bool ExtraSpaceOn() const { return extraSpace == kExtraSpaceOn; }
};

// Colours are red + 256 * green + 65536 * blue; any number read from the file is kept as is.
using ColourNumber = std::int64_t;

inline constexpr ColourNumber kWhite = 16777215;
inline constexpr ColourNumber kBlack = 0;
inline constexpr ColourNumber kPaleCyan = 16777147; // red 187, green 255, blue 255

struct ColourSet {
    ColourNumber bankBackground = kWhite;
    ColourNumber bankText = kBlack;
    ColourNumber reportBackground = kPaleCyan;
    ColourNumber reportText = kBlack;

    bool operator==(const ColourSet& o) const {
        return bankBackground == o.bankBackground && bankText == o.bankText &&
               reportBackground == o.reportBackground && reportText == o.reportText;
    }
    bool operator!=(const ColourSet& o) const { return !(*this == o); }
};

// The path written when no comment bank is in use.
inline constexpr const char* kNoBankPath = "---";

// The report box's font as the settings file keeps it.
struct ReportFontSettings {
    std::string name;
    std::int64_t size = 0; // points
    bool strikeOut = false;
    bool underline = false;
    ColourNumber colour = 0;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFontSettings& o) const {
        return name == o.name && size == o.size && strikeOut == o.strikeOut &&
               underline == o.underline && colour == o.colour && bold == o.bold &&
               italic == o.italic;
    }
};

} // namespace quillon
