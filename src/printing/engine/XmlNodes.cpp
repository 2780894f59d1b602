/*
 * Appends invoice elements to a DOM tree one at a time, then spreads the finished tree over
 * indented lines. Building has to come first and layout last, because a second run of
 * FormatXMLNode would insert its whitespace again. Both functions catch standard exceptions and
 * show them in the error box, but just InsertXMLNode tells its caller that something failed.
 */
#include "printing/engine/XmlNodes.h"

#include "core/ErrorBox.h"
#include "core/ProgramTexts.h"

#include <QList>

namespace
{

// The typographic apostrophe of the old code page (146) and its Unicode form.
bool isTypographicApostrophe(QChar c)
{
    return c == QChar(0x2019) || c == QChar(0x92);
}

bool keepsItsPlace(const QDomNode &node)
{
    const QString name = node.nodeName();
    return name == QLatin1String("DatiFattura") || name == QLatin1String("FatturaElettronica");
}

// Whatever is not text counts, so a comment child also makes its parent break into lines. An
// element holding just the text 12 stays on one line.
bool hasElementChild(const QDomNode &node)
{
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        if (!c.isText())
            return true;
    return false;
}

struct XmlStepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

int InsertXMLNode(QDomDocument &document, QDomNode &parent, QDomElement &newNode, const QString &name,
                  const QVariant &value, short apostrophe)
{
    try {
        QString text = value.isNull() ? QString() : value.toString();
        if (apostrophe == -1 && !value.isNull()) {
            int turned = 0;
            for (qsizetype k = 0; k < text.size() && turned < 3; ++k)
                if (isTypographicApostrophe(text[k])) {
                    text[k] = u'\'';
                    ++turned;
                }
        }
        QDomElement element = document.createElement(name);
        if (element.isNull() || name.trimmed().isEmpty() || name.contains(u' '))
            throw XmlStepFailed("invalid element name");
        if (!value.isNull() && !text.trimmed().isEmpty())
            element.appendChild(document.createTextNode(text.trimmed()));
        if (parent.appendChild(element).isNull())
            throw XmlStepFailed("the element cannot be appended");
        // Assigned after the append has worked, so on a failure the caller's newNode keeps what it
        // held.
        newNode = element;
        return 0;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. InsertXMLNode()") + crlf +
                                             QStringLiteral("Node name: ") + name + crlf + QStringLiteral("Value: ") +
                                             value.toString());
        return -1;
    }
}

void FormatXMLNode(QDomNode node, int indent, int mode)
{
    QString step = QStringLiteral("Starting ...");
    try {
        if (node.isText())
            return;
        QDomDocument document = node.ownerDocument();
        step = QStringLiteral("Processing Node ...");
        if (node.hasChildNodes() && hasElementChild(node)) {
            // The children are listed before any whitespace goes in; walking the live sibling
            // chain would also meet the text nodes that the recursive calls insert.
            QList<QDomNode> children;
            for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
                children << c;
            node.insertBefore(document.createTextNode(crlf), node.firstChild());
            for (const QDomNode &child : std::as_const(children))
                FormatXMLNode(child, indent + 2, mode);
        }
        // The root has no siblings to separate, so once its children are done nothing is put
        // around it.
        if (indent == 0)
            return;
        step = QStringLiteral("Processing identation ...");
        if (mode == 0 && !keepsItsPlace(node)) {
            const QString spaces(indent, u' ');
            node.parentNode().insertBefore(document.createTextNode(spaces), node);
            // An ordinary last child has already added its line break, so these spaces stand in
            // front of the closing tag. At indent 4 both tags get four spaces.
            if (hasElementChild(node))
                node.appendChild(document.createTextNode(spaces));
        }
        step = QStringLiteral("Processing Carriage Return ...");
        if (!keepsItsPlace(node)) {
            QDomNode parent = node.parentNode();
            const QDomNode next = node.nextSibling();
            if (next.isNull())
                parent.appendChild(document.createTextNode(crlf));
            else
                parent.insertBefore(document.createTextNode(crlf), next);
        }
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. FormatXMLNode()") + crlf + step +
                                             QStringLiteral(" [Node: ") + node.nodeName() + u']');
    }
}
