// The XML routines of the electronic-invoice files: elements with trimmed texts and the
// indentation of a finished tree.
#include "printing/engine/XmlNodes.h"
#include "platform/ui/TestPrompt.h"

#include <gtest/gtest.h>

// Each successful call appends a new child to root and hands it back through added, so one
// variable serves all the checks and the five children pile up for the comparison of the whole
// document. The last argument governs the apostrophes: -1 turns typographic ones into plain ones,
// 0 leaves the text as given.
TEST(XmlNodes, ElementsTakeTheTrimmedValueAndTurnTypographicApostrophes)
{
    QDomDocument document;
    QDomNode root = document.appendChild(document.createElement(QStringLiteral("Root")));
    QDomElement added;
    ASSERT_EQ(InsertXMLNode(document, root, added, QStringLiteral("Nome"), QStringLiteral("  Rossi  "), 0), 0);
    EXPECT_EQ(added.text(), QStringLiteral("Rossi"));
    ASSERT_EQ(InsertXMLNode(document, root, added, QStringLiteral("Vuoto"), QStringLiteral("   "), 0), 0);
    // Blanks trim to nothing, and then no text node is made at all. text() would read empty either
    // way, so the check asks for child nodes.
    EXPECT_FALSE(added.hasChildNodes());
    ASSERT_EQ(InsertXMLNode(document, root, added, QStringLiteral("Nullo"), QVariant(), -1), 0);
    EXPECT_FALSE(added.hasChildNodes());
    // Four typographic apostrophes, one more than a call converts, so that the limit shows.
    const QString value = QStringLiteral("l\u2019a\u2019b\u2019c\u2019d");
    ASSERT_EQ(InsertXMLNode(document, root, added, QStringLiteral("Descrizione"), value, -1), 0);
    EXPECT_EQ(added.text(), QStringLiteral("l'a'b'c\u2019d")); // the first three only
    ASSERT_EQ(InsertXMLNode(document, root, added, QStringLiteral("Descrizione"), value, 0), 0);
    EXPECT_EQ(added.text(), value);
    EXPECT_EQ(root.childNodes().count(), 5);
    // With -1 toString() adds no white space of its own, so the string shows exactly the nodes
    // that were inserted.
    EXPECT_EQ(document.toString(-1),
              QStringLiteral("<Root><Nome>Rossi</Nome><Vuoto/><Nullo/><Descrizione>l'a'b'c\u2019d</Descrizione>"
                             "<Descrizione>l\u2019a\u2019b\u2019c\u2019d</Descrizione></Root>"));

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // A blank is not allowed in an XML name. The failure is told in a message and returns -1,
    // where success is 0.
    EXPECT_EQ(InsertXMLNode(document, root, added, QStringLiteral("Due parole"), QStringLiteral("x"), 0), -1);
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(
        prompt.texts()[0].contains(QStringLiteral("Sect. InsertXMLNode()\r\nNode name: Due parole\r\nValue: x")))
        << prompt.texts()[0].toStdString();
}

TEST(XmlNodes, TheTreeIsIndentedTwoSpacesALevelButTheInvoiceContainers)
{
    // FormatXMLNode() writes its white space into the tree itself, so each mode starts from a
    // freshly built one.
    const auto build = [](const QString &rootName, const QString &childName) {
        QDomDocument document;
        QDomElement root = document.createElement(rootName);
        document.appendChild(root);
        QDomElement child = document.createElement(childName);
        root.appendChild(child);
        QDomElement grandchild = document.createElement(QStringLiteral("Numero"));
        grandchild.appendChild(document.createTextNode(QStringLiteral("12")));
        child.appendChild(grandchild);
        return document;
    };
    // a written line break keeps its carriage return as a character reference
    QDomDocument document = build(QStringLiteral("Root"), QStringLiteral("Testata"));
    FormatXMLNode(document.documentElement(), 0, 0);
    EXPECT_EQ(
        document.toString(-1),
        QStringLiteral("<Root>&#xd;\n  <Testata>&#xd;\n    <Numero>12</Numero>&#xd;\n  </Testata>&#xd;\n</Root>"));

    // any other mode: line breaks only
    document = build(QStringLiteral("Root"), QStringLiteral("Testata"));
    FormatXMLNode(document.documentElement(), 0, 1);
    EXPECT_EQ(document.toString(-1),
              QStringLiteral("<Root>&#xd;\n<Testata>&#xd;\n<Numero>12</Numero>&#xd;\n</Testata>&#xd;\n</Root>"));

    // the invoice's containers keep their place: neither spaces nor a line break after them
    document = build(QStringLiteral("FatturaElettronica"), QStringLiteral("DatiFattura"));
    // The depth is still counted through the containers: Numero stands at depth 2 and keeps its
    // four spaces.
    FormatXMLNode(document.documentElement(), 0, 0);
    EXPECT_EQ(document.toString(-1), QStringLiteral("<FatturaElettronica>&#xd;\n<DatiFattura>&#xd;\n    "
                                                    "<Numero>12</Numero>&#xd;\n</DatiFattura></FatturaElettronica>"));
}
