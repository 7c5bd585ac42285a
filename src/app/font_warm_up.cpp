#include "app/font_warm_up.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <qpa/qplatformfontdatabase.h>

#ifdef QUILLON_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quillon {

namespace {

#ifdef QUILLON_HAS_FONTCONFIG
// The families the window's fixed look names; a desktop often has them only as fontconfig's
// aliases of metric-compatible faces.
constexpr const char* kNamedFamilies[] = {"Arial", "Courier New"};

// The family of the face fontconfig gives `family`, with `generic` as a weak second choice
// as Qt adds for a style hint; empty when there is none.
std::string MatchedFamily(const char* family, const char* generic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (generic) {
        FcValue value;
        value.type = FcTypeString;
        value.u.s = reinterpret_cast<const FcChar8*>(generic);
        FcPatternAddWeak(pattern, FC_FAMILY, value, FcTrue);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string name;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        name = reinterpret_cast<const char*>(value);
    if (match)
        FcPatternDestroy(match);
    return name;
}

// The face a family not installed is drawn in: only when fontconfig gives the same one
// whatever style hint the font has, since Qt would otherwise choose by the hint.
std::string FaceOf(const char* family) {
    const std::string face = MatchedFamily(family, nullptr);
    for (const char* generic : {"sans-serif", "serif", "monospace"})
        if (MatchedFamily(family, generic) != face)
            return {};
    return face;
}
#endif

} // namespace

FontWarmUp::FontWarmUp() {
#ifdef QUILLON_HAS_FONTCONFIG
    // The engine keeps the first configuration made: a second reader in the meantime would
    // read its own and drop it, which is why the window waits for this one (Wait).
    reader_ = std::thread([this] {
        FcInit();
        for (const char* family : kNamedFamilies)
            faces_.emplace_back(family, FaceOf(family));
    });
#endif
}

void FontWarmUp::Join() {
    if (reader_.joinable())
        reader_.join();
    if (fallbacks_.joinable())
        fallbacks_.join();
}

void FontWarmUp::Wait() {
    Join();
    if (named_ || !QGuiApplication::instance())
        return;
    named_ = true;
    // Qt finds a family that is not installed only after sorting every installed face by how
    // near it comes, for each new style and size: a few milliseconds a font at start. Known as
    // another name of the face fontconfig gives it, the same face is found at once.
    const QStringList installed = QFontDatabase::families();
    for (const auto& [family, face] : faces_) {
        const QString name = QString::fromStdString(family);
        const QString faceName = QString::fromStdString(face);
        if (!face.empty() && !installed.contains(name, Qt::CaseInsensitive) &&
            installed.contains(faceName, Qt::CaseInsensitive))
            QPlatformFontDatabase::registerAliasToFontFamily(faceName, name);
    }
    // The first text the window lays out asks fontconfig for every face that could stand in
    // for the application font, a sort of all the installed faces; Qt keeps that list for every
    // thread, so it is made here on the second core while the window is being built.
    fallbacks_ = std::thread([font = QGuiApplication::font()] { QFontMetricsF(font).height(); });
}

FontWarmUp::~FontWarmUp() {
    Join();
}

} // namespace quillon
