// Verbs that agree with "they": a comment written for he or she ("^ tries hard") must read
// "they try hard" for a student who uses they/them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The comment line made ready for they/them before its shortcuts are replaced: the verb whose
// subject is a `^` agrees with "they" ("^ always listens" -> "^ always listen"), "^'s" becomes
// "^'re" or, before a past participle, "^'ve", and "*self" becomes "*selves". Only letters
// change; every shortcut character stays where it was for the expansion to replace.
std::string AgreeWithThey(std::string_view commentLine);

// The form of a verb that agrees with "they" where the word is the one a he/she subject takes
// ("tries" -> "try", "is" -> "are"); nothing where the word is not taken for such a verb.
std::optional<std::string> TheyVerbForm(std::string_view word);

} // namespace quillon
