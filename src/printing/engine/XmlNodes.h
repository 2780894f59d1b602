#pragma once
// The XML routines of the print module for the electronic-invoice files: one appends an
// element with a text value, the other indents a finished element tree for reading by
// inserting whitespace text nodes (line breaks, and spaces two per level).

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QVariant>

// Creates the element `name` in `document`, sets its text to the trimmed value unless the
// value is Null or blank, appends it to `parent` and returns it in `newNode`. With
// `apostrophe` -1 the first three typographic apostrophes of the value become "'".
// 0 on success; -1 after an error, shown in the error box with the name and the value.
int InsertXMLNode(QDomDocument &document, QDomNode &parent, QDomElement &newNode, const QString &name,
                  const QVariant &value, short apostrophe);

// Indents `node` and its descendants: a line break before the first child of a node with
// element children, and for every node below the root (`indent` above 0) its spaces before
// it (mode 0 only; the closing tag of a node with element children too) and a line break
// after it. "DatiFattura" and "FatturaElettronica" get neither spaces nor the line break
// after them. Callers start with indent 0 at the root.
void FormatXMLNode(QDomNode node, int indent, int mode);
