/*
 * Reads XML into a tree of plain nodes and writes such a tree back, so that callers can edit it in
 * between. Names are kept as written, prefix included, and namespaces are never resolved, so
 * lookups compare whole names such as "w:p". ParseXml builds the tree in one pass with a stack of
 * open elements, and WriteXml walks it recursively in the same order.
 */
#include "export/xml_tree.h"

#include "common/io_error.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace quillon {

namespace {

void Write(QXmlStreamWriter& out, const XmlNode& node) {
    switch (node.kind) {
    case XmlNode::Kind::Element:
        out.writeStartElement(node.name);
        for (const auto& attribute : node.attributes)
            out.writeAttribute(attribute.first, attribute.second);
        for (const XmlNode& child : node.children)
            Write(out, child);
        out.writeEndElement();
        break;
    case XmlNode::Kind::Text:
        // The writer escapes characters such as & and <, so nodes must hold plain, unescaped text.
        out.writeCharacters(node.text);
        break;
    case XmlNode::Kind::Comment:
        out.writeComment(node.text);
        break;
    case XmlNode::Kind::Instruction:
        out.writeProcessingInstruction(node.name, node.text);
        break;
    }
}

} // namespace

// A missing attribute and an empty one look alike to a caller that tests isEmpty().
QString XmlNode::Attribute(const QString& qualifiedName) const {
    for (const auto& attribute : attributes) {
        if (attribute.first == qualifiedName)
            return attribute.second;
    }
    return QString();
}

// An existing attribute keeps its place and is overwritten, as a repeated name would make the
// element malformed.
void XmlNode::SetAttribute(const QString& qualifiedName, const QString& value) {
    for (auto& attribute : attributes) {
        if (attribute.first == qualifiedName) {
            attribute.second = value;
            return;
        }
    }
    attributes.append({qualifiedName, value});
}

void XmlNode::RemoveAttribute(const QString& qualifiedName) {
    attributes.removeIf([&](const auto& a) { return a.first == qualifiedName; });
}

// Looks at direct children and returns the first match. The pointer goes stale when `children`
// grows or is reordered.
XmlNode* XmlNode::Child(const char* qualifiedName) {
    for (XmlNode& child : children) {
        if (child.Is(qualifiedName))
            return &child;
    }
    return nullptr;
}

XmlDocument ParseXml(const QByteArray& bytes) {
    QXmlStreamReader in(bytes);
    // With processing off, xmlns declarations arrive as ordinary attributes and are written back
    // like the others.
    in.setNamespaceProcessing(false);
    XmlDocument document;
    // The elements open at this point, the root first.
    std::vector<XmlNode*> open;
    bool haveRoot = false;
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartDocument:
            document.standalone = in.isStandaloneDocument();
            break;
        case QXmlStreamReader::StartElement: {
            XmlNode element = XmlNode::Element(in.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : in.attributes())
                element.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            if (open.empty()) {
                document.root = std::move(element);
                haveRoot = true;
                open.push_back(&document.root);
            } else {
                open.back()->children.push_back(std::move(element));
                // The pointers on the stack stay valid because a vector grows only while its owner
                // is the innermost open element; by then its earlier children are closed and off
                // the stack.
                open.push_back(&open.back()->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace outside the root has no parent node and is dropped, as are comments and
            // instructions there.
            if (!open.empty()) {
                std::vector<XmlNode>& siblings = open.back()->children;
                // Text split by the reader (entities, CDATA) is one text again.
                if (!siblings.empty() && siblings.back().kind == XmlNode::Kind::Text)
                    siblings.back().text += in.text();
                else
                    siblings.push_back(XmlNode::Characters(in.text().toString()));
            }
            break;
        case QXmlStreamReader::Comment:
            if (!open.empty())
                open.back()->children.push_back(
                    {XmlNode::Kind::Comment, {}, {}, in.text().toString(), {}});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!open.empty())
                open.back()->children.push_back({XmlNode::Kind::Instruction,
                                                 in.processingInstructionTarget().toString(),
                                                 {},
                                                 in.processingInstructionData().toString(),
                                                 {}});
            break;
        // A document type declaration is not kept. An error also lands here, and atEnd() then ends
        // the loop.
        default:
            break;
        }
    }
    // Checked after the loop, so a tree cut short by an error is never returned.
    if (in.hasError() || !haveRoot)
        throw IoError("not well-formed XML (" +
                          (in.hasError() ? in.errorString().toStdString() + ", line " +
                                               std::to_string(in.lineNumber())
                                         : std::string("no root element")) +
                          ")",
                      "");
    return document;
}

QByteArray WriteXml(const XmlDocument& document) {
    QByteArray bytes;
    bytes.reserve(4096 + document.root.children.size() * 512);
    QXmlStreamWriter out(&bytes);
    if (document.standalone)
        out.writeStartDocument(QStringLiteral("1.0"), true);
    else
        out.writeStartDocument(QStringLiteral("1.0"));
    Write(out, document.root);
    out.writeEndDocument();
    return bytes;
}

} // namespace quillon
