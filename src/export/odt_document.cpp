/*
 * Builds an OpenDocument text in memory as a zip of XML parts. FormatClassOdt asks one builder for
 * each part: Content holds the class's text, Styles the named styles and page, Meta the title and
 * subject, Manifest the list of parts. They are tied together by strings alone: style names
 * written in Content must be defined in Styles, and part names in Manifest must match the zip
 * entries. Titles, names and report text reach the XML through WriteOdfText or XmlSafe.
 */
#include "export/odt_document.h"

#include "export/xml_tree.h"
#include "export/zip_archive.h"

#include <QObject>
#include <QXmlStreamWriter>

namespace quillon {

namespace {

// Namespace URIs are identifiers that readers compare character by character. Elements and
// attributes below are written by URI, and the stream writer turns it into the declared prefix.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kMeta = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
const QString kDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
// Shared by the root elements and the manifest, so that the parts state the same version.
const QString kVersion = QStringLiteral("1.3");
// Written both as the mimetype entry and as the media type of "/" in the manifest; the two must
// agree.
const QString kMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");

// Opens a part and leaves its root element open on return, so callers close just the elements they
// start themselves. The namespaces are written before the root because the stream writer attaches
// them to the next element started.
void StartDocument(QXmlStreamWriter& out, const char* root) {
    out.writeStartDocument();
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // other braces convert to it. A namespace left out here would get a prefix made up by the
    // writer wherever it is used.
    for (const auto& [uri, prefix] : {std::pair{kOffice, "office"},
                                      {kStyle, "style"},
                                      {kText, "text"},
                                      {kFo, "fo"},
                                      {kSvg, "svg"},
                                      {kMeta, "meta"},
                                      {kDc, "dc"}})
        out.writeNamespace(uri, QLatin1String(prefix));
    out.writeStartElement(kOffice, QLatin1String(root));
    out.writeAttribute(kOffice, QStringLiteral("version"), kVersion);
}

// The style must be the internal name given in Styles(), such as "Text_20_body", not the name
// shown to the user.
void Paragraph(QXmlStreamWriter& out, const QString& style, const QString& text) {
    out.writeStartElement(kText, QStringLiteral("p"));
    out.writeAttribute(kText, QStringLiteral("style-name"), style);
    WriteOdfText(out, text);
    out.writeEndElement();
}

// A paragraph style: name, display name, parent, then paragraph and text properties as
// fo: attribute pairs.
void Style(QXmlStreamWriter& out, const QString& name, const QString& display,
           const QString& parent, const QString& styleClass,
           std::initializer_list<std::pair<const char*, const char*>> paragraph,
           std::initializer_list<std::pair<const char*, const char*>> text) {
    out.writeStartElement(kStyle, QStringLiteral("style"));
    out.writeAttribute(kStyle, QStringLiteral("name"), name);
    // Style names cannot hold a blank, so "_20_" stands for one (hex 20) and the display name
    // carries the readable form. Without a display name, the internal name is shown.
    if (!display.isEmpty())
        out.writeAttribute(kStyle, QStringLiteral("display-name"), display);
    out.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
    if (!parent.isEmpty())
        out.writeAttribute(kStyle, QStringLiteral("parent-style-name"), parent);
    // Ties the style to outline level 1, the same level Content writes on each student's heading.
    if (name == QLatin1String("Heading_20_1"))
        out.writeAttribute(kStyle, QStringLiteral("default-outline-level"), QStringLiteral("1"));
    out.writeAttribute(kStyle, QStringLiteral("class"), styleClass);
    // An empty list writes no element, leaving those properties to the parent style.
    // writeEmptyElement keeps its tag open for the attributes that follow, so nothing else may be
    // written in between. Paragraph properties come before text properties, as the OpenDocument
    // schema orders them.
    if (paragraph.size() > 0) {
        out.writeEmptyElement(kStyle, QStringLiteral("paragraph-properties"));
        for (const auto& [key, value] : paragraph)
            out.writeAttribute(kFo, QLatin1String(key), QLatin1String(value));
    }
    if (text.size() > 0) {
        out.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
        for (const auto& [key, value] : text)
            out.writeAttribute(kFo, QLatin1String(key), QLatin1String(value));
    }
    out.writeEndElement();
}

// Writes fonts, named styles, page layout and master page in the order the schema sets. Later
// sections refer to earlier ones by name: the default style to the font face, the master page to
// the layout "A4" and its footer to the style "Footer".
QByteArray Styles() {
    return XmlBytes([&](QXmlStreamWriter& out) {
        StartDocument(out, "document-styles");
        out.writeStartElement(kOffice, QStringLiteral("font-face-decls"));
        out.writeEmptyElement(kStyle, QStringLiteral("font-face"));
        out.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Liberation Sans"));
        // The family name contains a blank, so the value carries its own quotes.
        out.writeAttribute(kSvg, QStringLiteral("font-family"),
                           QStringLiteral("'Liberation Sans'"));
        out.writeAttribute(kStyle, QStringLiteral("font-family-generic"), QStringLiteral("swiss"));
        out.writeEndElement();

        out.writeStartElement(kOffice, QStringLiteral("styles"));
        // The base of the paragraph styles: "Standard" has no parent and takes its font and 11pt
        // size from here, and the others inherit from "Standard".
        out.writeStartElement(kStyle, QStringLiteral("default-style"));
        out.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
        out.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
        out.writeAttribute(kStyle, QStringLiteral("font-name"), QStringLiteral("Liberation Sans"));
        out.writeAttribute(kFo, QStringLiteral("font-size"), QStringLiteral("11pt"));
        out.writeEndElement();
        Style(out, "Standard", {}, {}, "text", {}, {});
        Style(out, "Text_20_body", "Text Body", "Standard", "text",
              {{"margin-top", "0cm"},
               {"margin-bottom", "0.2cm"},
               {"line-height", "115%"},
               {"orphans", "2"},
               {"widows", "2"}},
              {});
        Style(out, "Heading", {}, "Standard", "text",
              {{"margin-top", "0.5cm"}, {"margin-bottom", "0.2cm"}, {"keep-with-next", "always"}},
              {{"font-weight", "bold"}});
        // Restates just what differs from "Heading": the title keeps its bold type, 0.2cm below
        // and keep-with-next, but has no space above and is 20pt.
        Style(out, "Title", {}, "Heading", "chapter", {{"margin-top", "0cm"}},
              {{"font-size", "20pt"}});
        // The normal weight is needed to undo the bold inherited from "Heading".
        Style(out, "Subtitle", {}, "Heading", "chapter",
              {{"margin-top", "0cm"}, {"margin-bottom", "0.4cm"}},
              {{"font-size", "12pt"}, {"font-weight", "normal"}});
        Style(out, "Heading_20_1", "Heading 1", "Heading", "text", {}, {{"font-size", "14pt"}});
        Style(out, "Footer", {}, "Standard", "extra", {{"text-align", "center"}},
              {{"font-size", "9pt"}});
        out.writeEndElement(); // styles

        out.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
        out.writeStartElement(kStyle, QStringLiteral("page-layout"));
        out.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("A4"));
        out.writeEmptyElement(kStyle, QStringLiteral("page-layout-properties"));
        // A4 with 2cm at each side leaves 21 - 2 - 2 = 17cm for the text.
        for (const auto& [key, value] : {std::pair{"page-width", "21cm"},
                                         {"page-height", "29.7cm"},
                                         {"margin-top", "2cm"},
                                         {"margin-bottom", "1.5cm"},
                                         {"margin-left", "2cm"},
                                         {"margin-right", "2cm"}})
            out.writeAttribute(kFo, QLatin1String(key), QLatin1String(value));
        // Belongs to the style namespace, so it cannot join the fo: list above.
        out.writeAttribute(kStyle, QStringLiteral("print-orientation"), QStringLiteral("portrait"));
        out.writeStartElement(kStyle, QStringLiteral("footer-style"));
        out.writeEmptyElement(kStyle, QStringLiteral("header-footer-properties"));
        // With no minimum height the footer is as tall as its line; the margin below keeps 0.5cm
        // between it and the text.
        out.writeAttribute(kFo, QStringLiteral("min-height"), QStringLiteral("0cm"));
        out.writeAttribute(kFo, QStringLiteral("margin-top"), QStringLiteral("0.5cm"));
        out.writeEndElement(); // footer-style
        out.writeEndElement(); // page-layout
        out.writeEndElement(); // automatic-styles

        out.writeStartElement(kOffice, QStringLiteral("master-styles"));
        out.writeStartElement(kStyle, QStringLiteral("master-page"));
        out.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Standard"));
        // Must equal the page layout's name above, or the page size and margins are not found.
        out.writeAttribute(kStyle, QStringLiteral("page-layout-name"), QStringLiteral("A4"));
        out.writeStartElement(kStyle, QStringLiteral("footer"));
        out.writeStartElement(kText, QStringLiteral("p"));
        out.writeAttribute(kText, QStringLiteral("style-name"), QStringLiteral("Footer"));
        out.writeCharacters(QObject::tr("Page "));
        out.writeStartElement(kText, QStringLiteral("page-number"));
        out.writeAttribute(kText, QStringLiteral("select-page"), QStringLiteral("current"));
        // The "1" here and in the page count is just the field's stored text; a word processor
        // replaces it with the real number.
        out.writeCharacters(QStringLiteral("1"));
        out.writeEndElement();
        out.writeCharacters(QObject::tr(" of "));
        out.writeTextElement(kText, QStringLiteral("page-count"), QStringLiteral("1"));
        out.writeEndElement(); // p
        out.writeEndElement(); // footer
        out.writeEndElement(); // master-page
        out.writeEndElement(); // master-styles
    });
}

// Writes the body in reading order: title, optional subtitle, then a heading and report paragraphs
// for each student. It passes ExpectedSize to XmlBytes, unlike the other builders, since this is
// the part that grows with the students.
QByteArray Content(const ClassDocument& document) {
    return XmlBytes(
        [&](QXmlStreamWriter& out) {
            StartDocument(out, "document-content");
            out.writeStartElement(kOffice, QStringLiteral("body"));
            out.writeStartElement(kOffice, QStringLiteral("text"));
            Paragraph(out, QStringLiteral("Title"), DocumentTitle(document.heading));
            const QString details = HeadingDetails(document.heading);
            // Without details the subtitle is left out, so no empty paragraph stands under the
            // title.
            if (!details.isEmpty())
                Paragraph(out, QStringLiteral("Subtitle"), details);
            for (const ExportStudent& student : document.students) {
                // A text:h with an outline level, not a styled text:p, is what makes the name a
                // heading for navigation and tables of contents.
                out.writeStartElement(kText, QStringLiteral("h"));
                out.writeAttribute(kText, QStringLiteral("style-name"),
                                   QStringLiteral("Heading_20_1"));
                out.writeAttribute(kText, QStringLiteral("outline-level"), QStringLiteral("1"));
                WriteOdfText(out, student.fullName);
                out.writeEndElement();
                for (const QString& paragraph : ReportParagraphs(student.report))
                    Paragraph(out, QStringLiteral("Text_20_body"), paragraph);
            }
            out.writeEndElement(); // text
            out.writeEndElement(); // body
        },
        ExpectedSize(document));
}

// These values are written with writeTextElement and not WriteOdfText, so each has to go through
// XmlSafe here.
QByteArray Meta(const ClassDocument& document) {
    return XmlBytes([&](QXmlStreamWriter& out) {
        StartDocument(out, "document-meta");
        out.writeStartElement(kOffice, QStringLiteral("meta"));
        out.writeTextElement(kMeta, QStringLiteral("generator"), QStringLiteral("Quillon"));
        out.writeTextElement(kDc, QStringLiteral("title"),
                             XmlSafe(DocumentTitle(document.heading)));
        if (!document.heading.subject.isEmpty())
            out.writeTextElement(kDc, QStringLiteral("subject"), XmlSafe(document.heading.subject));
        out.writeEndElement();
    });
}

// Has its own namespace and root, so it does not use StartDocument, and it closes its root itself.
// A part added to the zip in FormatClassOdt needs an entry here too; the mimetype file and the
// manifest itself are not listed.
QByteArray Manifest() {
    return XmlBytes([&](QXmlStreamWriter& out) {
        out.writeStartDocument();
        out.writeNamespace(kManifest, QStringLiteral("manifest"));
        out.writeStartElement(kManifest, QStringLiteral("manifest"));
        out.writeAttribute(kManifest, QStringLiteral("version"), kVersion);
        const auto entry = [&](const char* path, const QString& type) {
            out.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
            out.writeAttribute(kManifest, QStringLiteral("full-path"), QLatin1String(path));
            // Compares the characters, not the pointers. "/" stands for the whole package, and its
            // entry carries the version.
            if (path == QLatin1String("/"))
                out.writeAttribute(kManifest, QStringLiteral("version"), kVersion);
            out.writeAttribute(kManifest, QStringLiteral("media-type"), type);
        };
        entry("/", kMimeType);
        for (const char* part : {"content.xml", "styles.xml", "meta.xml"})
            entry(part, QStringLiteral("text/xml"));
        out.writeEndElement();
    });
}

} // namespace

// Goes through the text once, widening a window of plain text and counting the blanks after it.
// "a", three blanks, "b" gives "a " as text, one text:s with a count of 2, then "b": the first
// blank after a word stays ordinary text, since a reader keeps a single one.
void WriteOdfText(QXmlStreamWriter& out, const QString& text) {
    const QString safe = XmlSafe(text);
    // The text waiting to be written is safe[start, end), written whole: built a character at
    // a time, the runs cost most of a class's document.
    qsizetype start = 0;
    qsizetype end = 0;
    // Blanks that follow a blank (or start the text), written as one <text:s>.
    int blanks = 0;
    // Writes the window first and then the blanks, which is their order in the text: once a blank
    // is counted, the window does not grow until a flush. It leaves start and end alone, so a
    // caller that goes on must move them.
    const auto flush = [&] {
        if (end > start)
            out.writeCharacters(safe.mid(start, end - start));
        if (blanks > 0) {
            out.writeEmptyElement(kText, QStringLiteral("s"));
            // A text:s without a count means one blank.
            if (blanks > 1)
                out.writeAttribute(kText, QStringLiteral("c"), QString::number(blanks));
        }
        blanks = 0;
    };
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe[i];
        const bool breakChar =
            c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (c == QLatin1Char(' ')) {
            // A blank at the start, or after another blank, a tab or a line break, would be
            // dropped by a reader, so it is counted instead of joining the window.
            const bool afterWord =
                i > 0 && safe[i - 1] != QLatin1Char(' ') && safe[i - 1] != QLatin1Char('\t') &&
                safe[i - 1] != QLatin1Char('\n') && safe[i - 1] != QLatin1Char('\r');
            if (afterWord)
                end = i + 1;
            else
                ++blanks;
            continue;
        }
        // An ordinary character after counted blanks starts a new window at i; without this flush
        // the blanks would come out after the word instead of before it.
        if (blanks > 0 || breakChar) {
            flush();
            start = end = i;
        }
        if (breakChar) {
            // Steps past the break character so that it is not also written as text.
            start = end = i + 1;
            // For "\r\n" the \r writes nothing and the \n then writes the one line break; a \r
            // alone writes its own.
            if (c == QLatin1Char('\r') && i + 1 < safe.size() && safe[i + 1] == QLatin1Char('\n'))
                continue; // the line break comes with the \n
            out.writeEmptyElement(kText, c == QLatin1Char('\t') ? QStringLiteral("tab")
                                                                : QStringLiteral("line-break"));
            continue;
        }
        end = i + 1;
    }
    // Writes what the loop still holds: the last stretch of text and any blanks at the end.
    flush();
}

QByteArray FormatClassOdt(const ClassDocument& document) {
    ZipWriter zip;
    // OpenDocument wants mimetype as the package's first entry, uncompressed, so that the type can
    // be read without unpacking. Keep this call ahead of the others; it is the one that passes
    // true.
    zip.Add(QStringLiteral("mimetype"), kMimeType.toLatin1(), true);
    zip.Add(QStringLiteral("content.xml"), Content(document));
    zip.Add(QStringLiteral("styles.xml"), Styles());
    zip.Add(QStringLiteral("meta.xml"), Meta(document));
    zip.Add(QStringLiteral("META-INF/manifest.xml"), Manifest());
    return zip.Finish();
}

} // namespace quillon
