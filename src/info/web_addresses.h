// Addresses and texts fixed when the program is built.
#pragma once

#include <QString>

namespace quillon {

// The page addresses below append a file name directly to this one, so the address set at build
// time must end with a slash. QStringLiteral also requires the macros here to be string literals.
inline QString HomePageAddress() {
    return QStringLiteral(QUILLON_SITE_ADDRESS);
}
inline QString CommentsPageAddress() {
    return HomePageAddress() + QStringLiteral("comments.html");
}
inline QString GuidePageAddress() {
    return HomePageAddress() + QStringLiteral("qbk_guide.html");
}
inline QString UpdatePageAddress() {
    return HomePageAddress() + QStringLiteral("update.html");
}
inline QString ContactEmailAddress() {
    return QStringLiteral(QUILLON_CONTACT_EMAIL);
}
inline QString RightsNotice() {
    return QStringLiteral(QUILLON_RIGHTS_NOTICE);
}
inline QString VersionText() {
    return QStringLiteral(QUILLON_VERSION_TEXT);
}

} // namespace quillon
