/*
 * Builds a Word document as a zip package of XML parts, each made in memory by its own function
 * and added to the archive by FormatClassDocx. The parts are tied together by plain strings that
 * must agree: style ids between Styles and the paragraphs using them, relationship ids between
 * Relationships and Body, and part names between ContentTypes, the relationships and the archive.
 * Visible text passes through WriteDocxRun, which drops what XML cannot hold and turns tabs and
 * line ends into Word's own elements.
 */
#include "export/docx_document.h"

#include "export/xml_tree.h"
#include "export/zip_archive.h"

#include <QObject>
#include <QXmlStreamWriter>

#include <array>

namespace quillon {

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// The namespace of the r:id attribute inside a part. The .rels parts use kPackageRels for their
// elements instead, and kOfficeRel is the beginning of a link's type, so it ends in a slash.
const QString kR =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPackageRels =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kOfficeRel =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kMain = QStringLiteral(
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");

// Names are written with their prefix, declared once on the root: the writer's own namespace
// handling looks each one up again, a good part of a class's document.
QString W(const char* local) {
    return QLatin1String("w:") + QLatin1String(local);
}

// Leaves the root element open: the caller adds the content and closes it with the last
// writeEndElement. The namespaces go out as ordinary attributes, so they must be written before
// any child element.
void Start(QXmlStreamWriter& out, const char* root) {
    out.writeStartDocument(QStringLiteral("1.0"), true);
    out.writeStartElement(W(root));
    out.writeAttribute(QStringLiteral("xmlns:w"), kW);
    out.writeAttribute(QStringLiteral("xmlns:r"), kR);
}

// <w:x w:val="value"/>
void Value(QXmlStreamWriter& out, const char* element, const QString& value) {
    // The writer holds the empty element's tag open until the next node, which is why an attribute
    // can still be added after it.
    out.writeEmptyElement(W(element));
    out.writeAttribute(QStringLiteral("w:val"), value);
}

// The style is given by its id, such as "Heading1", not by its display name "heading 1". The
// properties must come before the run, as the format wants w:pPr first in a paragraph.
void Paragraph(QXmlStreamWriter& out, const char* style, const QString& text) {
    out.writeStartElement(QStringLiteral("w:p"));
    out.writeStartElement(QStringLiteral("w:pPr"));
    Value(out, "pStyle", QLatin1String(style));
    out.writeEndElement();
    WriteDocxRun(out, text);
    out.writeEndElement();
}

// A paragraph style; size in half points, space after in twentieths of a point.
void Style(QXmlStreamWriter& out, const char* id, const char* name, bool bold, int halfPoints,
           int before, int after, bool keepNext, int outline = -1) {
    // The format fixes the order of the children: name, basedOn, next, qFormat, then paragraph and
    // run properties. Inside w:pPr the order is keepNext, spacing, jc, outlineLvl. A new property
    // has to go in at its own place in that order.
    out.writeStartElement(QStringLiteral("w:style"));
    out.writeAttribute(QStringLiteral("w:type"), QStringLiteral("paragraph"));
    out.writeAttribute(QStringLiteral("w:styleId"), QLatin1String(id));
    // The default mark gives Normal to paragraphs that name no style.
    if (QLatin1String(id) == QLatin1String("Normal"))
        out.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
    Value(out, "name", QLatin1String(name));
    // Normal is the base of the others and cannot be based on itself. With "next" set to Normal,
    // pressing Enter after a heading in Word goes on in body text.
    if (QLatin1String(id) != QLatin1String("Normal")) {
        Value(out, "basedOn", QStringLiteral("Normal"));
        Value(out, "next", QStringLiteral("Normal"));
    }
    out.writeEmptyElement(QStringLiteral("w:qFormat"));
    out.writeStartElement(QStringLiteral("w:pPr"));
    // Keeps a heading on the same page as the paragraph after it, so a student's name is not
    // stranded at the foot of a page.
    if (keepNext)
        out.writeEmptyElement(QStringLiteral("w:keepNext"));
    out.writeEmptyElement(QStringLiteral("w:spacing"));
    out.writeAttribute(QStringLiteral("w:before"), QString::number(before));
    out.writeAttribute(QStringLiteral("w:after"), QString::number(after));
    if (QLatin1String(id) == QLatin1String("Footer"))
        Value(out, "jc", QStringLiteral("center"));
    // Outline levels count from 0, so the default of -1 stands for none. Level 0 makes a heading a
    // top entry in Word's navigation pane.
    if (outline >= 0)
        Value(out, "outlineLvl", QString::number(outline));
    out.writeEndElement();
    out.writeStartElement(QStringLiteral("w:rPr"));
    if (bold)
        out.writeEmptyElement(QStringLiteral("w:b"));
    Value(out, "sz", QString::number(halfPoints));
    out.writeEndElement();
    out.writeEndElement();
}

// The document defaults come first and the styles after them. The ids given here are those that
// Body and Footer refer to; renaming one means changing its users too.
QByteArray Styles() {
    return XmlBytes([&](QXmlStreamWriter& out) {
        Start(out, "styles");
        out.writeStartElement(QStringLiteral("w:docDefaults"));
        out.writeStartElement(QStringLiteral("w:rPrDefault"));
        out.writeStartElement(QStringLiteral("w:rPr"));
        out.writeEmptyElement(QStringLiteral("w:rFonts"));
        // Word picks a font by script, so the four attributes are set alike: leaving one out would
        // let text in that script take another font.
        for (const char* which : {"ascii", "hAnsi", "cs", "eastAsia"})
            out.writeAttribute(W(which), QStringLiteral("Arial"));
        Value(out, "sz", QStringLiteral("22"));
        Value(out, "lang", QStringLiteral("en-GB"));
        out.writeEndElement();
        out.writeEndElement();
        out.writeEndElement();
        // Sizes are halved to get points and spacing is divided by 20: Normal is 22 / 2 = 11
        // points with 120 / 20 = 6 points after it. Heading1 is 14 points, with 14 before and 5
        // after.
        Style(out, "Normal", "Normal", false, 22, 0, 120, false);
        Style(out, "Title", "Title", true, 40, 0, 60, true);
        Style(out, "Subtitle", "Subtitle", false, 24, 0, 240, true);
        // "heading 1" in lower case is the name Word itself stores for its built-in style, so the
        // headings are treated as real ones, for instance in a table of contents.
        Style(out, "Heading1", "heading 1", true, 28, 280, 100, true, 0);
        Style(out, "Footer", "footer", false, 18, 0, 0, false);
        out.writeEndElement();
    });
}

// A field as Word keeps a simple one: PAGE or NUMPAGES, with "1" shown until it is updated.
void Field(QXmlStreamWriter& out, const char* instruction) {
    out.writeStartElement(QStringLiteral("w:fldSimple"));
    out.writeAttribute(QStringLiteral("w:instr"), QLatin1String(instruction));
    // This run is the stored result of the field and so must sit inside the w:fldSimple element.
    WriteDocxRun(out, QStringLiteral("1"));
    out.writeEndElement();
}

// Reads "Page 1 of 1" until Word works out the two fields. The spaces belong to the translated
// pieces, so a translation must keep them or the numbers will touch the words.
QByteArray Footer() {
    return XmlBytes([&](QXmlStreamWriter& out) {
        Start(out, "ftr");
        out.writeStartElement(QStringLiteral("w:p"));
        out.writeStartElement(QStringLiteral("w:pPr"));
        Value(out, "pStyle", QStringLiteral("Footer"));
        out.writeEndElement();
        WriteDocxRun(out, QObject::tr("Page "));
        Field(out, " PAGE ");
        WriteDocxRun(out, QObject::tr(" of "));
        Field(out, " NUMPAGES ");
        out.writeEndElement();
        out.writeEndElement();
    });
}

// Title, optional subtitle, then a heading and paragraphs for each student in the class's order. A
// student with a blank report still gets the heading, with nothing under it.
QByteArray Body(const ClassDocument& document) {
    return XmlBytes(
        [&](QXmlStreamWriter& out) {
            Start(out, "document");
            out.writeStartElement(QStringLiteral("w:body"));
            Paragraph(out, "Title", DocumentTitle(document.heading));
            const QString details = HeadingDetails(document.heading);
            if (!details.isEmpty())
                Paragraph(out, "Subtitle", details);
            for (const ExportStudent& student : document.students) {
                Paragraph(out, "Heading1", student.fullName);
                for (const QString& paragraph : ReportParagraphs(student.report))
                    Paragraph(out, "Normal", paragraph);
            }
            // The section properties must be the last child of the body, where they hold for the
            // whole document. The footer reference comes before the page size and margins, as the
            // format orders them.
            out.writeStartElement(QStringLiteral("w:sectPr"));
            out.writeEmptyElement(QStringLiteral("w:footerReference"));
            out.writeAttribute(QStringLiteral("w:type"), QStringLiteral("default"));
            // Must match the id that FormatClassDocx gives the footer in the document's
            // relationships; otherwise the reference leads nowhere.
            out.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rIdFooter"));
            // Page sizes are in twentieths of a point, 1440 to the inch: 11906 by 16838 is 210 by
            // 297 mm, A4 upright.
            out.writeEmptyElement(QStringLiteral("w:pgSz"));
            out.writeAttribute(QStringLiteral("w:w"), QStringLiteral("11906"));
            out.writeAttribute(QStringLiteral("w:h"), QStringLiteral("16838"));
            out.writeEmptyElement(QStringLiteral("w:pgMar"));
            // In the same unit 1134 is about 20 mm, 850 about 15 and 425 about 7.5. The footer's
            // distance is measured from the page edge, so it must stay well below the bottom
            // margin to leave room for the footer line.
            for (const auto& [side, twips] : {std::pair{"top", "1134"},
                                              {"right", "1134"},
                                              {"bottom", "850"},
                                              {"left", "1134"},
                                              {"header", "567"},
                                              {"footer", "425"},
                                              {"gutter", "0"}})
                out.writeAttribute(W(side), QLatin1String(twips));
            out.writeEndElement(); // sectPr
            out.writeEndElement(); // body
            out.writeEndElement(); // document
        },
        ExpectedSize(document));
}

// Each link is an id, a type and a target. A type starting with "http" is written as it stands; a
// short one such as "footer" is put after kOfficeRel. Targets are relative to the folder of the
// part that owns the links, hence "word/document.xml" for the package but plain "styles.xml" for
// the document.
QByteArray Relationships(std::initializer_list<std::array<const char*, 3>> links) {
    return XmlBytes([&](QXmlStreamWriter& out) {
        out.writeStartDocument(QStringLiteral("1.0"), true);
        // Declared before the root is started, so that the elements are written without a prefix.
        out.writeDefaultNamespace(kPackageRels);
        out.writeStartElement(kPackageRels, QStringLiteral("Relationships"));
        for (const auto& [id, type, target] : links) {
            out.writeEmptyElement(kPackageRels, QStringLiteral("Relationship"));
            out.writeAttribute(QStringLiteral("Id"), QLatin1String(id));
            out.writeAttribute(QStringLiteral("Type"),
                               QLatin1String(type).startsWith(QLatin1String("http"))
                                   ? QString(QLatin1String(type))
                                   : kOfficeRel + QLatin1String(type));
            out.writeAttribute(QStringLiteral("Target"), QLatin1String(target));
        }
        out.writeEndElement();
    });
}

// Tells Word what each part holds. The two defaults go by file ending, and an override replaces
// the default for one named part. A part added to the archive with a type of its own needs an
// override here, or it counts as plain XML.
QByteArray ContentTypes() {
    const QString types =
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
    return XmlBytes([&](QXmlStreamWriter& out) {
        out.writeStartDocument(QStringLiteral("1.0"), true);
        out.writeDefaultNamespace(types);
        out.writeStartElement(types, QStringLiteral("Types"));
        const auto byEnding = [&](const char* ending, const char* type) {
            out.writeEmptyElement(types, QStringLiteral("Default"));
            out.writeAttribute(QStringLiteral("Extension"), QLatin1String(ending));
            out.writeAttribute(QStringLiteral("ContentType"), QLatin1String(type));
        };
        byEnding("rels", "application/vnd.openxmlformats-package.relationships+xml");
        byEnding("xml", "application/xml");
        const auto part = [&](const char* name, const QString& type) {
            out.writeEmptyElement(types, QStringLiteral("Override"));
            // Part names start with a slash here, unlike the entry names in the archive.
            out.writeAttribute(QStringLiteral("PartName"), QLatin1String(name));
            out.writeAttribute(QStringLiteral("ContentType"), type);
        };
        const QString wml =
            QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
        part("/word/document.xml", kMain);
        part("/word/styles.xml", wml + QStringLiteral("styles+xml"));
        part("/word/footer1.xml", wml + QStringLiteral("footer+xml"));
        part("/docProps/core.xml",
             QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
        part("/docProps/app.xml",
             QStringLiteral(
                 "application/vnd.openxmlformats-officedocument.extended-properties+xml"));
        out.writeEndElement();
    });
}

// The properties Word shows for the file: the document's title, with the teacher as its author.
// Subject and teacher are left out when empty. These texts do not pass through WriteDocxRun, so
// XmlSafe is called on them directly.
QByteArray CoreProperties(const ClassDocument& document) {
    const QString cp =
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    return XmlBytes([&](QXmlStreamWriter& out) {
        out.writeStartDocument(QStringLiteral("1.0"), true);
        out.writeNamespace(cp, QStringLiteral("cp"));
        out.writeNamespace(dc, QStringLiteral("dc"));
        out.writeStartElement(cp, QStringLiteral("coreProperties"));
        out.writeTextElement(dc, QStringLiteral("title"), XmlSafe(DocumentTitle(document.heading)));
        if (!document.heading.subject.isEmpty())
            out.writeTextElement(dc, QStringLiteral("subject"), XmlSafe(document.heading.subject));
        if (!document.heading.teacher.isEmpty())
            out.writeTextElement(dc, QStringLiteral("creator"), XmlSafe(document.heading.teacher));
        out.writeEndElement();
    });
}

QByteArray AppProperties() {
    const QString ep =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    return XmlBytes([&](QXmlStreamWriter& out) {
        out.writeStartDocument(QStringLiteral("1.0"), true);
        out.writeDefaultNamespace(ep);
        out.writeStartElement(ep, QStringLiteral("Properties"));
        out.writeTextElement(ep, QStringLiteral("Application"), QStringLiteral("Quillon"));
        out.writeEndElement();
    });
}

} // namespace

// Writes one run, in which text elements alternate with tabs and breaks. "A\tB\r\nC" gives A, a
// tab, B, one break and C.
void WriteDocxRun(QXmlStreamWriter& out, const QString& text) {
    out.writeStartElement(QStringLiteral("w:r"));
    const QString safe = XmlSafe(text);
    // Each piece between tabs and breaks is written whole: built a character at a time, the
    // pieces cost most of a class's document.
    qsizetype start = 0;
    // Writes the piece from start up to end. Two separators in a row, or one at either end of the
    // text, leave an empty piece, for which no element is written.
    const auto flush = [&](qsizetype end) {
        if (end <= start)
            return;
        out.writeStartElement(QStringLiteral("w:t"));
        // Without this, spaces at the ends of a piece may be dropped, and "Page " would run into
        // its number.
        out.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        out.writeCharacters(safe.mid(start, end - start));
        out.writeEndElement();
    };
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe[i];
        if (c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        flush(i);
        start = i + 1;
        // The pair CR LF is one break: the CR ends the piece and writes nothing, then the LF finds
        // an empty piece and writes the break. A CR on its own falls through and makes the break
        // itself.
        if (c == QLatin1Char('\r') && i + 1 < safe.size() && safe[i + 1] == QLatin1Char('\n'))
            continue;
        out.writeEmptyElement(c == QLatin1Char('\t') ? QStringLiteral("w:tab")
                                                     : QStringLiteral("w:br"));
    }
    // The text after the last separator, or the whole text when there is none.
    flush(safe.size());
    out.writeEndElement();
}

// Puts the package together. The entry names are fixed by the links and by ContentTypes, so moving
// a part means changing it in all three places. A class without students still gives a document
// with its title and footer.
QByteArray FormatClassDocx(const ClassDocument& document) {
    ZipWriter zip;
    zip.Add(QStringLiteral("[Content_Types].xml"), ContentTypes());
    // Word starts from these links: they lead to the main document and to the two property parts.
    zip.Add(QStringLiteral("_rels/.rels"),
            Relationships({{"rIdDocument", "officeDocument", "word/document.xml"},
                           {"rIdCore",
                            "http://schemas.openxmlformats.org/package/2006/relationships/"
                            "metadata/core-properties",
                            "docProps/core.xml"},
                           {"rIdApp", "extended-properties", "docProps/app.xml"}}));
    zip.Add(QStringLiteral("word/document.xml"), Body(document));
    // Links of a part live in a _rels folder beside it, in a file with the part's name plus
    // ".rels". Word finds the styles and the footer through them.
    zip.Add(QStringLiteral("word/_rels/document.xml.rels"),
            Relationships(
                {{"rIdStyles", "styles", "styles.xml"}, {"rIdFooter", "footer", "footer1.xml"}}));
    zip.Add(QStringLiteral("word/styles.xml"), Styles());
    zip.Add(QStringLiteral("word/footer1.xml"), Footer());
    zip.Add(QStringLiteral("docProps/core.xml"), CoreProperties(document));
    zip.Add(QStringLiteral("docProps/app.xml"), AppProperties());
    return zip.Finish();
}

} // namespace quillon
