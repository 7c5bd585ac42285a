// Any bytes opened for editing and saved unchanged come back byte for byte; edited, they read
// back exactly as edited unless the editor names why they would not.
#include "bank/bank_document.h"
#include "bank/comment_bank.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    BankDocument doc = BankDocument::FromFile(bytes);
    FUZZ_CHECK(doc.FileBytes() == bytes);
    FUZZ_CHECK(SameContent(doc.Content(), ShownBank(bytes)));
    FUZZ_CHECK(doc.Hazards().empty());

    // Edits chosen by the bytes themselves: each byte one step.
    const char* texts[] = {"# new line.", "\"", "//x", "", "Title"};
    for (std::size_t i = 0; i < size && i < 16; ++i) {
        const unsigned b = data[i];
        const int sections = doc.SectionCount();
        const int k = sections ? static_cast<int>(b >> 4) % sections : 0;
        const int lines = sections ? doc.CommentCount(k) : 0;
        const int j = lines ? static_cast<int>(b >> 3) % lines : 0;
        const std::string text = texts[(b >> 2) % 5];
        switch (b % 8) {
        case 0: doc.AddSection(sections ? k + 1 : 0, text); break;
        case 1: doc.RemoveSection(k); break;
        case 2: doc.MoveSection(k, sections - 1 - k); break;
        case 3: doc.AddComment(k, lines, text); break;
        case 4: doc.RemoveComment(k, j); break;
        case 5: doc.SetComment(k, j, text); break;
        case 6: doc.SortComments(k); break;
        default: doc.SetHeader(text); break;
        }
    }
    const std::string saved = doc.FileBytes();
    FUZZ_CHECK(SameContent(ShownBank(saved), doc.Content()) == doc.Hazards().empty());
    FUZZ_CHECK(BankDocument::FromFile(saved).FileBytes() == saved);
    return 0;
}
