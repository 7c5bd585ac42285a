// A document's XML as a tree, for filling in a template: read with QXmlStreamReader and
// written back with QXmlStreamWriter, every prefix, namespace declaration and attribute as it
// was, so that the parts not touched read as before.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace quillon {

struct XmlNode {
    enum class Kind { Element, Text, Comment, Instruction };
    Kind kind = Kind::Element;
    // An element's qualified name ("w:p"); an instruction's target.
    QString name;
    // An element's attributes by qualified name, namespace declarations among them.
    QList<QPair<QString, QString>> attributes;
    // Characters, a comment's text or an instruction's data.
    QString text;
    std::vector<XmlNode> children;

    bool Is(const char* qualifiedName) const {
        return kind == Kind::Element && name == QLatin1String(qualifiedName);
    }
    QString Attribute(const QString& qualifiedName) const;
    void SetAttribute(const QString& qualifiedName, const QString& value);
    void RemoveAttribute(const QString& qualifiedName);
    // The first child element of that name; null when none.
    XmlNode* Child(const char* qualifiedName);

    static XmlNode Element(const QString& qualifiedName) {
        return {Kind::Element, qualifiedName, {}, {}, {}};
    }
    static XmlNode Characters(const QString& text) { return {Kind::Text, {}, {}, text, {}}; }
};

struct XmlDocument {
    XmlNode root;
    bool standalone = false;
};

// Throws IoError ("not well-formed XML ...") naming no file.
XmlDocument ParseXml(const QByteArray& bytes);
QByteArray WriteXml(const XmlDocument& document);

} // namespace quillon
