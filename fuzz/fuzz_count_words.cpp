// Counting words and characters: bounds, and how the counts of two texts add up when the
// texts are joined.
#include "compose/report.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t words = CountWords(text);
    const std::size_t characters = CountCharacters(text);
    FUZZ_CHECK(words <= size);
    FUZZ_CHECK(words <= (size + 1) / 2); // words need separators between them
    FUZZ_CHECK(characters <= 2 * size);
    FUZZ_CHECK(size == 0 || characters > 0 || (static_cast<unsigned char>(text[0]) & 0xC0) == 0x80);

    // Split anywhere: a space between the parts makes the words add up; the characters add up
    // but for a CR LF that the split cut in two.
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    const std::string_view a = text.substr(0, cut);
    const std::string_view b = text.substr(cut);
    std::string spaced(a);
    spaced += ' ';
    spaced += b;
    FUZZ_CHECK(CountWords(spaced) == CountWords(a) + CountWords(b));
    const bool splitLineBreak = !a.empty() && a.back() == '\r' && !b.empty() && b.front() == '\n';
    FUZZ_CHECK(CountCharacters(a) + CountCharacters(b) == characters + (splitLineBreak ? 2 : 0));
    return 0;
}
