/*
 * Measures a report's counts against an optional length limit and words the result for the status
 * bar and for the question before copying. The unit picks which of the two counts is held against
 * the limit, and a limit of 0 or less means none is set.
 */
#include "compose/length_status.h"

namespace quillon {

namespace {

std::size_t Counted(std::size_t characters, std::size_t words, LengthUnit unit) {
    return unit == LengthUnit::Words ? words : characters;
}

} // namespace

std::string WithThousands(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: in 1012 that is before the 0,
        // and in 123 the test on i keeps out a leading one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

LengthStatus MakeLengthStatus(std::size_t characters, std::size_t words, long limit,
                              LengthUnit unit) {
    LengthStatus status;
    status.charactersText = "Characters = " + std::to_string(characters);
    status.wordsText = "Words = " + std::to_string(words);
    status.limitedPanel = unit == LengthUnit::Words ? 1 : 0;
    if (limit <= 0)
        return status;

    // With a limit of 1,005 the Amber test compares with 9045: 904 gives 9040 and is Normal, 905
    // gives 9050 and is Amber.
    const auto max = static_cast<std::size_t>(limit);
    const std::size_t count = Counted(characters, words, unit);
    std::string& text = unit == LengthUnit::Words ? status.wordsText : status.charactersText;
    text = (unit == LengthUnit::Words ? "Words = " : "Characters = ") + WithThousands(count) +
           " / " + WithThousands(max);
    // Whole numbers only, so 90% of a limit that is not a multiple of ten is not rounded away.
    if (count > max)
        status.state = LengthState::Red;
    else if (count * 10 >= max * 9)
        status.state = LengthState::Amber;
    return status;
}

bool OverLengthLimit(std::size_t characters, std::size_t words, long limit, LengthUnit unit) {
    // Without the first test a limit of 0 would put any non-empty report over it.
    return limit > 0 && Counted(characters, words, unit) > static_cast<std::size_t>(limit);
}

std::string OverLimitQuestion(std::size_t characters, std::size_t words, long limit,
                              LengthUnit unit) {
    return "This report is over the limit (" + WithThousands(Counted(characters, words, unit)) +
           " of " + WithThousands(static_cast<std::size_t>(limit > 0 ? limit : 0)) +
           (unit == LengthUnit::Words ? " words" : " characters") + "). Copy it anyway?";
}

} // namespace quillon
