// A school's report length limit: how the status bar counts read against it, and what Copy asks
// when a report is over it.
#pragma once

#include "common/types.h"

#include <cstddef>
#include <string>

namespace quillon {

// Normal below 90% of the limit, Amber from 90% up to the limit itself, Red above it.
enum class LengthState { Normal, Amber, Red };

struct LengthStatus {
    std::string charactersText; // the first count panel
    std::string wordsText;      // the second count panel
    LengthState state = LengthState::Normal;
    // The panel the limit is shown on and coloured: 0 for characters, 1 for words.
    int limitedPanel = 0;
};

// The two panels' texts and the state. Without a limit (0 or less) the texts are exactly
// "Characters = N" and "Words = N"; with one, the counted unit's panel reads
// "Characters = 1,012 / 1,000".
LengthStatus MakeLengthStatus(std::size_t characters, std::size_t words, long limit,
                              LengthUnit unit);

// True when a limit is set and the count in its unit is above it.
bool OverLengthLimit(std::size_t characters, std::size_t words, long limit, LengthUnit unit);

// "This report is over the limit (1,012 of 1,000 characters). Copy it anyway?"
std::string OverLimitQuestion(std::size_t characters, std::size_t words, long limit,
                              LengthUnit unit);

// 1012 -> "1,012".
std::string WithThousands(std::size_t n);

} // namespace quillon
