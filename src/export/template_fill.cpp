/*
 * Fills a zipped Word or OpenDocument template by editing its XML as trees. The SchoolTemplate
 * constructor unpacks the package and parses the body and the parts with headers and footers; the
 * other members work from those parsed parts and leave them unchanged. Fill copies the body's
 * content once per student, fills each copy, starts each later copy on a new page, and writes the
 * changed parts back among the untouched zip entries. Within a paragraph, text is gathered into
 * segments, joined into one string and searched for placeholders, and each replacement is mapped
 * back to the nodes by its offsets. FileNamesFor stands apart and builds names for one file per
 * student.
 */
#include "export/template_fill.h"

#include "common/io_error.h"

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

namespace quillon {

namespace {

// Stands in the flattened text of a paragraph for what is not text (a tab, a line break, a
// picture): no placeholder reaches across one.
constexpr char16_t kSeparator = 0x0001;

// Word's headings are ordinary w:p elements with a style, while OpenDocument has an element of its
// own for them.
bool IsParagraph(const XmlNode& node, TemplateKind kind) {
    return kind == TemplateKind::Docx ? node.Is("w:p") : (node.Is("text:p") || node.Is("text:h"));
}

bool IsNamed(const XmlNode& node, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (node.Is(name))
            return true;
    }
    return false;
}

// A piece of a paragraph's text: a <w:t> element of Word's, a text node of OpenDocument's, or
// (null) a separator.
struct Segment {
    // Points into the paragraph the segment was gathered from, so it must not be used once that
    // tree is rebuilt or gone.
    XmlNode* node;
    // Must stay equal to the node's text: offsets are counted from these lengths, and Store writes
    // the text back after a change.
    QString text;
};

QString TextOf(const XmlNode& element) {
    QString text;
    for (const XmlNode& child : element.children) {
        if (child.kind == XmlNode::Kind::Text)
            text += child.text;
    }
    return text;
}

// The paragraph's own text in order; a paragraph inside it (a text box's) is a separator here
// and is filled on its own.
void Collect(XmlNode& node, TemplateKind kind, std::vector<Segment>& out) {
    for (XmlNode& child : node.children) {
        if (child.kind == XmlNode::Kind::Text) {
            // Word's text counts only inside w:t, handled below, so loose whitespace between its
            // elements is dropped here. In OpenDocument the text nodes are the text.
            if (kind == TemplateKind::Odt)
                out.push_back({&child, child.text});
            continue;
        }
        if (child.kind != XmlNode::Kind::Element)
            continue;
        if (IsParagraph(child, kind)) {
            out.push_back({nullptr, QString(QChar(kSeparator))});
            continue;
        }
        if (kind == TemplateKind::Docx) {
            if (child.Is("w:t")) {
                out.push_back({&child, TextOf(child)});
                continue;
            }
            // Skipped without a separator. A run carries its w:rPr ahead of its w:t, so a
            // separator here would cut a placeholder split over two runs, such as "{Fore" and
            // "name}".
            if (IsNamed(child, {"w:pPr", "w:rPr", "w:instrText", "w:delText", "w:del"}))
                continue;
            if (IsNamed(child, {"w:tab", "w:br", "w:cr", "w:sym", "w:drawing", "w:pict", "w:object",
                                "w:footnoteReference", "w:endnoteReference"})) {
                out.push_back({nullptr, QString(QChar(kSeparator))});
                continue;
            }
        } else if (IsNamed(child, {"text:s", "text:tab", "text:line-break", "draw:frame",
                                   "text:note", "office:annotation"})) {
            // What lies inside a frame or note is not gathered here; FillChildren and Scan reach
            // its paragraphs by their own walk over the tree.
            out.push_back({nullptr, QString(QChar(kSeparator))});
            continue;
        }
        // Runs, links, spans and other wrappers are looked through, so their text joins that of
        // their neighbours.
        Collect(child, kind, out);
    }
}

std::vector<Segment> Segments(XmlNode& paragraph, TemplateKind kind) {
    std::vector<Segment> segments;
    Collect(paragraph, kind, segments);
    return segments;
}

// An offset in the result equals the lengths of the segments before it plus the place within its
// own. Replace counts the same way, so separators must be included here too.
QString Flatten(const std::vector<Segment>& segments) {
    QString flat;
    for (const Segment& segment : segments)
        flat += segment.text;
    return flat;
}

void Store(Segment& segment, TemplateKind kind) {
    if (kind == TemplateKind::Odt) {
        segment.node->text = segment.text;
        return;
    }
    // However many nodes the w:t held, it ends with one, matching the single string of the
    // segment.
    segment.node->children = {XmlNode::Characters(segment.text)};
    // Word drops blanks at either end of a <w:t> without it.
    segment.node->SetAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
}

// The flattened text from `from` to `to` becomes `value`, which takes the place (and the style)
// of the first piece of text there; separators in the range stay.
void Replace(std::vector<Segment>& segments, qsizetype from, qsizetype to, const QString& value,
             TemplateKind kind) {
    // For "Dear {Fore" and "name}," the placeholder runs from 5 to 15. The first segment keeps its
    // 5 leading characters and takes the value, giving "Dear Amelia"; the second loses its first 5
    // characters and keeps ",".
    qsizetype start = 0;
    bool placed = false;
    for (Segment& segment : segments) {
        // Taken before the text changes, so `start` goes on counting in the offsets the caller
        // passed, whatever the length of the value.
        const qsizetype end = start + segment.text.size();
        // Both comparisons are strict: a segment that merely touches the range is left alone, and
        // an empty range at either end of the text changes nothing.
        if (segment.node && end > from && start < to) {
            const qsizetype a = std::max(from, start) - start;
            const qsizetype b = std::min(to, end) - start;
            segment.text =
                segment.text.left(a) + (placed ? QString() : value) + segment.text.mid(b);
            placed = true;
            Store(segment, kind);
        } else if (segment.node && !placed && start >= to && !value.isEmpty()) {
            // Nothing but separators in the range: the value goes before the next text.
            segment.text = value + segment.text;
            placed = true;
            Store(segment, kind);
        }
        start = end;
    }
}

struct Found {
    // Offsets into the flattened text, from the opening brace to one past the closing one; the
    // name is what stands between them. In "Dear {Forename}," they are 5 and 15.
    qsizetype start;
    qsizetype end;
    QString name;
};

std::vector<Found> FindPlaceholders(const QString& flat) {
    // A name has 1 to 200 characters and holds no brace or separator. So "{}" is plain text, and
    // in "{{Surname}}" the inner pair is the placeholder while the outer braces stay.
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}\\x{1}]{1,200})\\}"));
    std::vector<Found> found;
    for (auto it = placeholder.globalMatch(flat); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.push_back({m.capturedStart(), m.capturedEnd(), m.captured(1)});
    }
    return found;
}

// Blanks around or doubled within the name and its case do not matter, so "{ report }" counts as
// well.
bool IsReport(const QString& name) {
    return name.simplified().compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0;
}

// Ids a copy of a part must not repeat: Word's paragraph ids and bookmarks, OpenDocument's
// xml:id.
void StripIds(XmlNode& node, TemplateKind kind) {
    if (kind == TemplateKind::Docx) {
        node.RemoveAttribute(QStringLiteral("w14:paraId"));
        node.RemoveAttribute(QStringLiteral("w14:textId"));
        auto& c = node.children;
        // Bookmark elements are bare markers beside the text they span, so taking them out loses
        // no text.
        c.erase(std::remove_if(c.begin(), c.end(),
                               [](const XmlNode& n) {
                                   return n.Is("w:bookmarkStart") || n.Is("w:bookmarkEnd");
                               }),
                c.end());
    } else {
        node.RemoveAttribute(QStringLiteral("xml:id"));
    }
    for (XmlNode& child : node.children)
        StripIds(child, kind);
}

// One paragraph filled: one or, for a report of several paragraphs, as many.
std::vector<XmlNode> FillParagraph(XmlNode paragraph, const NamedValues& values,
                                   TemplateKind kind) {
    // These segments point into the by-value `paragraph`, so replacing through them edits the very
    // node that is returned.
    std::vector<Segment> segments = Segments(paragraph, kind);
    std::vector<Found> found = FindPlaceholders(Flatten(segments));
    if (found.empty())
        return {std::move(paragraph)};
    const QString report = LookUp(values, QStringLiteral("Report")).value_or(QString());
    const auto firstReport =
        std::find_if(found.cbegin(), found.cend(), [](const Found& f) { return IsReport(f.name); });
    // Filled from last to first, because a value of another length shifts all that follows it. In
    // "{Forename} {Surname}" the second stands at 11 to 20; filling it first leaves 0 to 10 right
    // for the other.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        // The first {Report} waits until the rest is filled, since it may turn the paragraph into
        // several and the copies must already hold the other values.
        if (firstReport != found.cend() && &*it == &*firstReport)
            continue;
        std::optional<QString> value = LookUp(values, it->name);
        // A name without a value stays in the text, braces included.
        if (!value)
            continue;
        // A further {Report} in the same paragraph goes in on one line, as only the first is
        // spread over copies.
        if (IsReport(it->name))
            value = QString(report).replace(QLatin1Char('\n'), QLatin1Char(' '));
        Replace(segments, it->start, it->end, XmlSafe(*value), kind);
    }
    if (firstReport == found.cend())
        return {std::move(paragraph)};

    // The offsets have moved with the values put in before it.
    segments = Segments(paragraph, kind);
    const QString flat = Flatten(segments);
    found = FindPlaceholders(flat);
    const auto at =
        std::find_if(found.cbegin(), found.cend(), [](const Found& f) { return IsReport(f.name); });
    if (at == found.cend())
        return {std::move(paragraph)};
    // Blank lines make no empty paragraphs: "A\n\nB" gives two parts, not three.
    const QStringList paragraphs = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // For an empty report value(0) is an empty string, so the placeholder vanishes and its
    // paragraph stays.
    if (paragraphs.size() <= 1) {
        Replace(segments, at->start, at->end, XmlSafe(paragraphs.value(0)), kind);
        return {std::move(paragraph)};
    }
    // Each report paragraph in a copy of this one: the text before the placeholder stays with
    // the first, the text after it with the last.
    std::vector<XmlNode> out;
    // With the report paragraphs A, B and C, "Note: {Report} (end)" becomes "Note: A", "B" and "C
    // (end)".
    for (qsizetype k = 0; k < paragraphs.size(); ++k) {
        XmlNode copy = paragraph;
        // Gathered anew for each copy, because the earlier segments point into `paragraph`, not
        // into the copy.
        std::vector<Segment> pieces = Segments(copy, kind);
        // The text after the placeholder goes first, then the placeholder, then the text before
        // it. Working backwards keeps the offsets in `at` valid for all three calls.
        if (k + 1 < paragraphs.size())
            Replace(pieces, at->end, flat.size(), QString(), kind);
        Replace(pieces, at->start, at->end, XmlSafe(paragraphs[k]), kind);
        if (k > 0) {
            Replace(pieces, 0, at->start, QString(), kind);
            StripIds(copy, kind);
        }
        out.push_back(std::move(copy));
    }
    return out;
}

void FillChildren(std::vector<XmlNode>& children, const NamedValues& values, TemplateKind kind) {
    // Walks by index, since the insert below may move the vector's storage and the number of
    // children can grow on the way.
    for (std::size_t i = 0; i < children.size();) {
        if (children[i].kind != XmlNode::Kind::Element) {
            ++i;
            continue;
        }
        // Inner paragraphs, such as those of a text box, are filled first. If the outer one is
        // then copied for a long report, its copies carry the filled text.
        FillChildren(children[i].children, values, kind);
        if (!IsParagraph(children[i], kind)) {
            ++i;
            continue;
        }
        std::vector<XmlNode> filled = FillParagraph(std::move(children[i]), values, kind);
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        const std::size_t count = filled.size();
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(i),
                        std::make_move_iterator(filled.begin()),
                        std::make_move_iterator(filled.end()));
        // Steps past everything just put in, so braces inside a student's value are not taken for
        // placeholders in turn.
        i += count;
    }
}

void Scan(XmlNode& node, TemplateKind kind, QStringList& names) {
    for (XmlNode& child : node.children) {
        if (child.kind != XmlNode::Kind::Element)
            continue;
        if (IsParagraph(child, kind)) {
            std::vector<Segment> segments = Segments(child, kind);
            // Names are compared exactly as written, so "{surname}" and "{Surname}" are listed as
            // two.
            for (const Found& f : FindPlaceholders(Flatten(segments))) {
                if (!names.contains(f.name))
                    names << f.name;
            }
        }
        // Goes on inside paragraphs too, because text boxes and notes hold paragraphs whose text
        // was left out of the outer one.
        Scan(child, kind, names);
    }
}

QStringList ScanPart(const XmlDocument& part, TemplateKind kind) {
    QStringList names;
    // Scanning changes nothing; the walk is shared with filling.
    Scan(const_cast<XmlNode&>(part.root), kind, names);
    return names;
}

// The main document's name in a Word package, as its relationships give it.
QString WordBodyName(const std::vector<ZipEntry>& entries) {
    for (const ZipEntry& entry : entries) {
        if (entry.name != QLatin1String("_rels/.rels"))
            continue;
        // Throws IoError when the relationships are not well-formed, which ends the construction
        // of the template.
        const XmlDocument rels = ParseXml(entry.data);
        for (const XmlNode& link : rels.root.children) {
            // Compares only the end of the type, because the strict and the transitional form of
            // the format use different addresses before it.
            if (link.kind == XmlNode::Kind::Element &&
                link.Attribute(QStringLiteral("Type")).endsWith(QLatin1String("/officeDocument"))) {
                // A target may be given from the package root, as "/word/document.xml", while zip
                // entries have no leading slash.
                QString target = link.Attribute(QStringLiteral("Target"));
                if (target.startsWith(QLatin1Char('/')))
                    target.remove(0, 1);
                return target;
            }
        }
    }
    // The usual place, when the relationships are absent or name no main document.
    return QStringLiteral("word/document.xml");
}

// Each copy of the body after the first starts a new page.
void BreakBeforeDocx(std::vector<XmlNode>& copy) {
    auto first = std::find_if(copy.begin(), copy.end(),
                              [](const XmlNode& n) { return n.kind == XmlNode::Kind::Element; });
    XmlNode breakBefore = XmlNode::Element(QStringLiteral("w:pageBreakBefore"));
    // The break is a paragraph property, so a copy that begins with a table, or has no element at
    // all, gets an empty paragraph in front to carry it.
    if (first == copy.end() || !first->Is("w:p")) {
        XmlNode paragraph = XmlNode::Element(QStringLiteral("w:p"));
        XmlNode properties = XmlNode::Element(QStringLiteral("w:pPr"));
        properties.children.push_back(breakBefore);
        paragraph.children.push_back(std::move(properties));
        copy.insert(first, std::move(paragraph));
        return;
    }
    XmlNode* properties = first->Child("w:pPr");
    if (!properties) {
        // Word expects w:pPr to be the first child of its paragraph.
        first->children.insert(first->children.begin(), XmlNode::Element(QStringLiteral("w:pPr")));
        properties = &first->children.front();
    }
    if (properties->Child("w:pageBreakBefore"))
        return;
    // In the order Word's schema gives: after the style and the keep-with settings.
    auto at = properties->children.begin();
    // Ends just after the last of the three, or at the front when there are none. With w:pStyle,
    // w:keepNext and w:spacing, the break goes between the second and the third.
    for (auto it = properties->children.begin(); it != properties->children.end(); ++it) {
        if (IsNamed(*it, {"w:pStyle", "w:keepNext", "w:keepLines"}))
            at = it + 1;
    }
    properties->children.insert(at, breakBefore);
}

// Drawings need ids of their own in the document: numbered afresh past any the parts use.
void RenumberDrawings(XmlNode& node, int& next) {
    // Matches the local name under any prefix. `next` is left one past the last id given, so the
    // numbering runs on through the whole tree.
    if (node.kind == XmlNode::Kind::Element && node.name.endsWith(QLatin1String(":docPr")))
        node.SetAttribute(QStringLiteral("id"), QString::number(next++));
    for (XmlNode& child : node.children)
        RenumberDrawings(child, next);
}

void LargestDrawingId(const XmlNode& node, int& largest) {
    // A missing or non-numeric id reads as 0 and so does not raise the maximum.
    if (node.kind == XmlNode::Kind::Element && node.name.endsWith(QLatin1String(":docPr")))
        largest = std::max(largest, node.Attribute(QStringLiteral("id")).toInt());
    for (const XmlNode& child : node.children)
        LargestDrawingId(child, largest);
}

// OpenDocument: a paragraph style like `style` that starts a new page, added to the
// document's automatic styles once.
class PageBreakStyles {
  public:
    // Keeps a reference and adds styles straight to the document, which must therefore outlive
    // this object and be written only after the last call to For.
    explicit PageBreakStyles(XmlDocument& content) : content_(content) {}

    // Returns the name of the break style that stands in for `style`, making it on the first
    // request. Later students whose copy starts with the same style share it, so the styles do not
    // grow with the class.
    QString For(const QString& style) {
        const auto known = made_.find(style);
        if (known != made_.end())
            return known->second;
        XmlNode& root = content_.root;
        // The new style uses both prefixes, and the XML would not be valid for a namespace-aware
        // reader if the root did not declare them.
        for (const char* ns : {"style", "fo"}) {
            const QString attribute = QStringLiteral("xmlns:") + QLatin1String(ns);
            if (root.Attribute(attribute).isEmpty())
                root.SetAttribute(
                    attribute,
                    ns == QLatin1String("fo")
                        ? QStringLiteral(
                              "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")
                        : QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"));
        }
        XmlNode* automatic = root.Child("office:automatic-styles");
        if (!automatic) {
            // Automatic styles come before the body in an OpenDocument file, so a missing section
            // is inserted there rather than appended.
            auto body = std::find_if(root.children.begin(), root.children.end(),
                                     [](const XmlNode& n) { return n.Is("office:body"); });
            automatic = &*root.children.insert(
                body, XmlNode::Element(QStringLiteral("office:automatic-styles")));
        }
        const QString name = QStringLiteral("QuillonPageBreak%1").arg(made_.size() + 1);
        XmlNode made = XmlNode::Element(QStringLiteral("style:style"));
        // An automatic style is copied whole, so the paragraph keeps its own formatting and
        // differs just by the break.
        for (const XmlNode& s : automatic->children) {
            if (s.Is("style:style") && s.Attribute(QStringLiteral("style:name")) == style &&
                !style.isEmpty()) {
                made = s;
                break;
            }
        }
        // Still blank means that no automatic style matched, since a matching one has at least its
        // name. The new style then inherits from the named one, or from "Standard" when the
        // paragraph names none.
        if (made.children.empty() && made.attributes.isEmpty()) {
            made.SetAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
            made.SetAttribute(QStringLiteral("style:parent-style-name"),
                              style.isEmpty() ? QStringLiteral("Standard") : style);
        }
        // Set after the copying, which would otherwise leave two styles with the same name.
        made.SetAttribute(QStringLiteral("style:name"), name);
        XmlNode* properties = made.Child("style:paragraph-properties");
        if (!properties) {
            made.children.insert(made.children.begin(),
                                 XmlNode::Element(QStringLiteral("style:paragraph-properties")));
            properties = &made.children.front();
        }
        properties->SetAttribute(QStringLiteral("fo:break-before"), QStringLiteral("page"));
        automatic->children.push_back(std::move(made));
        made_[style] = name;
        return name;
    }

  private:
    XmlDocument& content_;
    // From the style a paragraph had to the break style made for it; the empty string is the key
    // for a paragraph without a style.
    std::map<QString, QString> made_;
};

void BreakBeforeOdt(std::vector<XmlNode>& copy, PageBreakStyles& styles) {
    auto first = std::find_if(copy.begin(), copy.end(),
                              [](const XmlNode& n) { return n.kind == XmlNode::Kind::Element; });
    if (first != copy.end() && (first->Is("text:p") || first->Is("text:h"))) {
        const QString style = first->Attribute(QStringLiteral("text:style-name"));
        first->SetAttribute(QStringLiteral("text:style-name"), styles.For(style));
        return;
    }
    // A copy that begins with a table or a list, or is empty, gets an empty paragraph in front to
    // carry the break.
    XmlNode paragraph = XmlNode::Element(QStringLiteral("text:p"));
    paragraph.SetAttribute(QStringLiteral("text:style-name"), styles.For(QString()));
    copy.insert(first, std::move(paragraph));
}

// What an OpenDocument text declares once before its content.
bool IsPreamble(const XmlNode& node) {
    // Whitespace and comments count too, so they do not end the preamble while declarations may
    // still follow.
    return node.kind != XmlNode::Kind::Element || node.name.endsWith(QLatin1String("-decls")) ||
           IsNamed(node, {"office:forms", "table:calculation-settings", "table:content-validations",
                          "table:label-ranges", "text:tracked-changes"});
}

} // namespace

std::optional<TemplateKind> TemplateKindOf(const QString& path) {
    // Takes what follows the last dot, so "Letter.v2.docx" is a Word template.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("odt"), Qt::CaseInsensitive) == 0)
        return TemplateKind::Odt;
    if (suffix.compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0)
        return TemplateKind::Docx;
    return std::nullopt;
}

QString TemplateEnding(TemplateKind kind) {
    return kind == TemplateKind::Odt ? QStringLiteral("odt") : QStringLiteral("docx");
}

SchoolTemplate::SchoolTemplate(const QByteArray& package, TemplateKind kind)
    : kind_(kind), entries_(ReadZip(package)) {
    const QString bodyName =
        kind == TemplateKind::Docx ? WordBodyName(entries_) : QStringLiteral("content.xml");
    static const QRegularExpression wordShared(
        QStringLiteral("^word/(header|footer)[0-9]*\\.xml$"));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const QString& name = entries_[i].name;
        // OpenDocument keeps headers and footers in the page styles of styles.xml, whereas Word
        // gives each a part of its own, such as word/header1.xml.
        const bool shared = kind == TemplateKind::Docx ? wordShared.match(name).hasMatch()
                                                       : name == QLatin1String("styles.xml");
        if (name == bodyName || shared) {
            try {
                // The index `i` is kept so that Fill can put the filled part back in place of this
                // very entry.
                parts_.push_back({i, shared, ParseXml(entries_[i].data)});
            } catch (const IoError& e) {
                // ParseXml does not know which part it was given, so the name is added to the
                // message here.
                throw IoError(name.toStdString() + " is " + e.Description(), "");
            }
            // Brings the body to the front wherever the package has it: header1, body becomes
            // body, header1. Fill and the check below rely on it.
            if (!shared)
                std::swap(parts_.front(), parts_.back());
        }
    }
    if (parts_.empty() || parts_.front().shared)
        throw IoError(kind == TemplateKind::Docx
                          ? "not a Word document (no " + bodyName.toStdString() + " in it)"
                          : std::string("not an OpenDocument text (no "
                                        "content.xml in it)"),
                      "");
}

QStringList SchoolTemplate::Placeholders() const {
    QStringList names;
    for (const Part& part : parts_) {
        for (const QString& name : ScanPart(part.xml, kind_)) {
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

QStringList SchoolTemplate::Unknown(const ClassDocument& document) const {
    const QStringList known = KnownPlaceholders(document);
    // The empty values are there just so that LookUp can decide what counts as a known name, as it
    // does when filling.
    NamedValues values;
    for (const QString& name : known)
        values.append({name, QString()});
    QStringList unknown;
    for (const QString& name : Placeholders()) {
        if (!LookUp(values, name))
            unknown << name;
    }
    return unknown;
}

QStringList SchoolTemplate::InSharedParts(const ClassDocument& document) const {
    const NamedValues classLevel = ClassPlaceholderValues(document.heading);
    NamedValues known;
    for (const QString& name : KnownPlaceholders(document))
        known.append({name, QString()});
    QStringList names;
    for (const Part& part : parts_) {
        if (!part.shared)
            continue;
        for (const QString& name : ScanPart(part.xml, kind_)) {
            // A name that nothing in the class answers to is left out here, since Unknown lists
            // it.
            if (LookUp(known, name) && !LookUp(classLevel, name) && !names.contains(name))
                names << name;
        }
    }
    return names;
}

QByteArray SchoolTemplate::FillAll(const ClassDocument& document) const {
    std::vector<std::size_t> students(document.students.size());
    for (std::size_t i = 0; i < students.size(); ++i)
        students[i] = i;
    return Fill(document, students, false);
}

QByteArray SchoolTemplate::FillOne(const ClassDocument& document, std::size_t index) const {
    return Fill(document, {index}, true);
}

QByteArray SchoolTemplate::Fill(const ClassDocument& document,
                                const std::vector<std::size_t>& students,
                                bool onePerDocument) const {
    const ClassHeading& heading = document.heading;
    // A field another student has is empty for one without it, not left as it stands.
    const QStringList known = KnownPlaceholders(document);
    // Completes one student's values with an empty string for each known name they lack. If only
    // some have a "Tutor group", that placeholder disappears for the others.
    const auto valuesOf = [&](std::size_t index) {
        NamedValues values = PlaceholderValues(heading, document.students.at(index));
        for (const QString& name : known) {
            if (!LookUp(values, name))
                values.append({name, QString()});
        }
        return values;
    };
    std::map<std::size_t, QByteArray> filled;
    // A copy, so the parsed template stays as it was and can be filled again for the next student
    // or class.
    XmlDocument body = parts_.front().xml;
    XmlNode* container = nullptr;
    if (kind_ == TemplateKind::Docx) {
        container = body.root.Child("w:body");
    } else if (XmlNode* officeBody = body.root.Child("office:body")) {
        container = officeBody->Child("office:text");
    }
    if (!container)
        throw IoError(kind_ == TemplateKind::Docx ? "a Word document without a body"
                                                  : "an OpenDocument file that is not a text",
                      "");
    // What is repeated for each student, and what stays once around it.
    std::vector<XmlNode> before;
    std::vector<XmlNode> content;
    std::vector<XmlNode> after;
    for (XmlNode& child : container->children) {
        // Declarations count as preamble only until the first real content; after that, everything
        // is repeated in its order.
        if (kind_ == TemplateKind::Odt && content.empty() && IsPreamble(child))
            before.push_back(std::move(child));
        else
            content.push_back(std::move(child));
    }
    if (kind_ == TemplateKind::Docx) {
        // The closing w:sectPr holds the page setup of the last section and must stay last in the
        // body, so it is set aside with any whitespace around it. Inserting at the front keeps
        // their order.
        while (!content.empty() &&
               (content.back().kind != XmlNode::Kind::Element || content.back().Is("w:sectPr"))) {
            after.insert(after.begin(), std::move(content.back()));
            content.pop_back();
        }
    }
    int drawingId = 0;
    // Headers and footers are included: their drawings keep their ids, and the body's new ones
    // must not collide with them.
    for (const Part& part : parts_)
        LargestDrawingId(part.xml.root, drawingId);
    ++drawingId;
    PageBreakStyles breakStyles(body);
    container->children = std::move(before);
    // With no students the body keeps just what was set aside around the content.
    for (std::size_t i = 0; i < students.size(); ++i) {
        std::vector<XmlNode> copy = content;
        FillChildren(copy, valuesOf(students[i]), kind_);
        // The break comes after filling on purpose. Were it set first, a long report in the
        // opening paragraph would copy it into each of its paragraphs and start a new page for
        // every one.
        if (i > 0) {
            for (XmlNode& node : copy)
                StripIds(node, kind_);
            if (kind_ == TemplateKind::Docx)
                BreakBeforeDocx(copy);
            else
                BreakBeforeOdt(copy, breakStyles);
        }
        for (XmlNode& node : copy)
            container->children.push_back(std::move(node));
    }
    for (XmlNode& node : after)
        container->children.push_back(std::move(node));
    if (kind_ == TemplateKind::Docx)
        RenumberDrawings(body.root, drawingId);
    filled[parts_.front().entry] = WriteXml(body);

    // A header belongs to one student when the document does; in a document for the whole class it
    // gets the class's values alone.
    const NamedValues sharedValues = onePerDocument && !students.empty()
                                         ? valuesOf(students.front())
                                         : ClassPlaceholderValues(heading);
    // Part 0 is the body, already written above.
    for (std::size_t p = 1; p < parts_.size(); ++p) {
        XmlDocument shared = parts_[p].xml;
        FillChildren(shared.root.children, sharedValues, kind_);
        filled[parts_[p].entry] = WriteXml(shared);
    }

    ZipWriter zip;
    // Entries keep the template's order and stored flag, which matters for OpenDocument: its
    // mimetype entry is to come first and uncompressed.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto made = filled.find(i);
        zip.Add(entries_[i].name, made != filled.end() ? made->second : entries_[i].data,
                entries_[i].stored);
    }
    return zip.Finish();
}

QStringList FileNamesFor(const QString& pattern, const ClassDocument& document, TemplateKind kind) {
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]+)\\}"));
    static const QRegularExpression forbidden(
        QStringLiteral("[/\\\\:*?\"<>|\\x{0}-\\x{1f}\\x{7f}]"));
    const QString ending = QLatin1Char('.') + TemplateEnding(kind);
    QStringList names;
    QSet<QString> taken;
    int number = 0;
    for (const ExportStudent& student : document.students) {
        ++number;
        NamedValues values = PlaceholderValues(document.heading, student);
        QString name;
        qsizetype last = 0;
        for (auto it = placeholder.globalMatch(pattern); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            name += pattern.mid(last, m.capturedStart() - last);
            const std::optional<QString> value = LookUp(values, m.captured(1));
            // {Report} and names without a value stay in the file name as written, braces
            // included.
            name += value && !IsReport(m.captured(1)) ? *value : m.captured(0);
            last = m.capturedEnd();
        }
        name += pattern.mid(last);
        // Done after filling, so characters from a student's values are caught too: "A/B" becomes
        // "A_B".
        name.replace(forbidden, QStringLiteral("_"));
        name = name.simplified();
        // Drops an ending the pattern already has, so that a number can go before it: "Hart Amelia
        // (2).docx".
        if (name.endsWith(ending, Qt::CaseInsensitive))
            name.chop(ending.size());
        // Windows does not keep dots or blanks at the end of a name.
        while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        // For the third student an empty name becomes "Student 3" and ".notes" becomes "Student
        // 3.notes", so no file is hidden by a leading dot.
        if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
            name = QObject::tr("Student %1").arg(number) + name;
        QString unique = name;
        // Compared without case, because many file systems treat "hart amelia" and "Hart Amelia"
        // as one file. The number rises until the name is free, so a third namesake gets "(3)".
        for (int n = 2; taken.contains(unique.toCaseFolded()); ++n)
            unique = QStringLiteral("%1 (%2)").arg(name).arg(n);
        taken.insert(unique.toCaseFolded());
        names << unique + ending;
    }
    return names;
}

} // namespace quillon
