/*
 * Creates the starting files for attached documents and the demonstration product sheets, leaving
 * any file already present untouched. The word-processor template is built as XML and packed into
 * a ZIP archive, the PDF sheets are put together byte by byte, and the workbook is made by
 * libxlsxwriter. Each installing function creates its folder first and returns at the first
 * failure with a text saying what could not be written.
 */
#include "install/InstalledTemplates.h"

#include "platform/office/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace
{

// True only when the bytes were written in full; existing content is cut off first, so callers
// test for existence beforehand.
bool templateWrite(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A paragraph with a bookmark over placeholder text.
QString templateBookmark(int id, const QString &label, const QString &name, const QString &placeholder)
{
    // The start and end marks share one id, which is why %2 stands twice, and the bookmark
    // encloses just the placeholder run. The label's trailing blank survives because of xml:space.
    // Texts go into the XML as they are, so they must hold no markup characters.
    return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1 </w:t></w:r>"
                          "<w:bookmarkStart w:id=\"%2\" w:name=\"%3\"/><w:r><w:t>%4</w:t></w:r>"
                          "<w:bookmarkEnd w:id=\"%2\"/></w:p>")
        .arg(label)
        .arg(id)
        .arg(name, placeholder);
}

// The smallest PDF file of one empty page, with the sheet's title in its information.
QByteArray templateSheetPdf(const QString &title)
{
    QByteArray body = "%PDF-1.4\n";
    QList<int> offsets;
    // Position in this list is the object's number: the references "2 0 R", "3 0 R" and the
    // trailer's Root 1 and Info 4 depend on the order. Round brackets delimit a PDF string, so
    // those in the title become square ones.
    const QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
                                    "<< /Title (" + title.toLatin1().replace('(', '[').replace(')', ']') + ") >>"};
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is added and must be its first byte: object 1
        // starts at 9, the length of the header line.
        offsets << int(body.size());
        body += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    // The position of the word "xref" itself, which startxref gives so that a reader can find the
    // table from the end of the file.
    const int xref = int(body.size());
    body += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        body += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // Size counts the free entry 0 as well: four objects give 5.
    body += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" +
            QByteArray::number(xref) + "\n%%EOF\n";
    return body;
}

} // namespace

// Packs the three parts a word processor needs to open the file: the content types, the
// relationship that leads to the main document, and the document itself. The body must be
// well-formed XML using the w prefix declared here.
QByteArray documentPackage(const QString &bodyXml)
{
    office::ZipArchive archive;
    archive.setData(
        QStringLiteral("[Content_Types].xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    archive.setData(QStringLiteral("_rels/.rels"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    archive.setData(QStringLiteral("word/document.xml"),
                    (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                                    "main\"><w:body>") +
                     bodyXml + QStringLiteral("</w:body></w:document>"))
                        .toUtf8());
    return archive.toBytes();
}

QString installDocumentTemplates(const QString &documentsFolder, QStringList *written)
{
    if (!QDir().mkpath(documentsFolder))
        return QStringLiteral("Cannot create the folder %1").arg(documentsFolder);
    const QString document = documentsFolder + QStringLiteral("/MODELLO.DOCX");
    const QString workbook = documentsFolder + QStringLiteral("/MODELLO.XLSX");
    // Listed before anything is written, while a missing file still means one to be created now.
    if (written)
        for (const QString &file : {document, workbook})
            if (!QFileInfo::exists(file))
                *written << file;
    // The bookmark ids 0, 1 and 2 must differ within the document, and their names are what the
    // header's values are matched to.
    if (!QFileInfo::exists(document) &&
        !templateWrite(document,
                       documentPackage(templateBookmark(0, QStringLiteral("Cliente"), QStringLiteral("CODICE_CF"),
                                                        QStringLiteral("0000000000")) +
                                       templateBookmark(1, QStringLiteral("Nominativo"), QStringLiteral("NOMIN_CF"),
                                                        QStringLiteral("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")) +
                                       templateBookmark(2, QStringLiteral("Data"), QStringLiteral("DATA"),
                                                        QStringLiteral("00-00-00")))))
        return QStringLiteral("Cannot write %1").arg(document);
    if (!QFileInfo::exists(workbook)) {
        lxw_workbook *book = workbook_new(QFile::encodeName(workbook).constData());
        // The workbook needs a sheet before closing, and a null name takes the library's default.
        // The file is written by workbook_close, so its result shows whether the template exists.
        if (!book || !workbook_add_worksheet(book, nullptr) || workbook_close(book) != LXW_NO_ERROR)
            return QStringLiteral("Cannot write %1").arg(workbook);
    }
    return QString();
}

QString installDemoProductSheets(const QString &sheetFolder, const QStringList &articleCodes)
{
    if (!QDir().mkpath(sheetFolder))
        return QStringLiteral("Cannot create the folder %1").arg(sheetFolder);
    for (const QString &code : articleCodes) {
        const QString file = sheetFolder + u'/' + code + QStringLiteral(".pdf");
        // The article's code is both the file name and the PDF title; a sheet already there is
        // kept.
        if (!QFileInfo::exists(file) && !templateWrite(file, templateSheetPdf(code)))
            return QStringLiteral("Cannot write %1").arg(file);
    }
    return QString();
}
