// A school's own document template (.odt or .docx) filled in for each student: placeholders
// such as {Forename}, {Report} or {Tutor group} are found even where a word processor split
// them across runs of text, each takes the student's value in the placeholder's own style, and
// {Report} becomes as many paragraphs as the report has, each in the paragraph's style. The
// template itself is only read.
#pragma once

#include "export/class_document.h"
#include "export/xml_tree.h"
#include "export/zip_archive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillon {

enum class TemplateKind { Odt, Docx };

// By the file's ending, in any case.
std::optional<TemplateKind> TemplateKindOf(const QString& path);
// "odt" or "docx".
QString TemplateEnding(TemplateKind kind);

class SchoolTemplate {
  public:
    // Throws IoError without a path when the package cannot be read or lacks its document.
    SchoolTemplate(const QByteArray& package, TemplateKind kind);

    TemplateKind Kind() const { return kind_; }

    // Every placeholder, as written between its braces, in the order first met.
    QStringList Placeholders() const;
    // Those that name nothing the class has: they are left as they stand.
    QStringList Unknown(const ClassDocument& document) const;
    // Placeholders of a student (not of the class) in a page header or footer: in one document
    // for the whole class the header is every student's, so these are left as they stand.
    QStringList InSharedParts(const ClassDocument& document) const;

    // One document: the template filled for each student in turn, each from a new page.
    QByteArray FillAll(const ClassDocument& document) const;
    // The template filled for the class's student at `index`, headers and footers too.
    QByteArray FillOne(const ClassDocument& document, std::size_t index) const;

  private:
    struct Part {
        std::size_t entry;
        bool shared; // headers and footers, or the styles that hold them
        XmlDocument xml;
    };
    QByteArray Fill(const ClassDocument& document, const std::vector<std::size_t>& students,
                    bool onePerDocument) const;

    TemplateKind kind_;
    std::vector<ZipEntry> entries_;
    // The document's body first, then the parts holding headers and footers.
    std::vector<Part> parts_;
};

// The file names for one file per student: the pattern with each student's placeholders
// filled ("{Surname} {Forename}" gives "Hart Amelia.docx"), characters no file name may hold
// replaced by "_", the template's ending added when missing, and a number added where two
// students would share a name.
QStringList FileNamesFor(const QString& pattern, const ClassDocument& document, TemplateKind kind);

} // namespace quillon
