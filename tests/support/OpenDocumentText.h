#pragma once
// A small OpenDocument text made in a test, and the paragraphs of one read back: the package
// as the program's own text exports make it (its type first, then its content).

#include "platform/office/ZipArchive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

// An OpenDocument text with the paragraphs given ("<text:p>…</text:p>").
inline QByteArray odfTextPackage(const QString &paragraphs)
{
    office::ZipArchive archive;
    archive.setData(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    archive.setData(QStringLiteral("content.xml"),
                    (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                                    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                                    "<office:text>") +
                     paragraphs + QStringLiteral("</office:text></office:body></office:document-content>"))
                        .toUtf8());
    return archive.toBytes();
}

// The texts of an OpenDocument text's paragraphs, their spans included; a content that is no
// well-formed XML fails the test.
inline QStringList odfTextParagraphs(const QByteArray &package)
{
    QXmlStreamReader xml(office::ZipArchive::fromBytes(package).data(QStringLiteral("content.xml")));
    QStringList paragraphs;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("p"))
            paragraphs << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return paragraphs;
}
