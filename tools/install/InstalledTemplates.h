#pragma once
// The document templates of the attached documents: MODELLO.DOCX (a word-processor document
// whose bookmarks CODICE_CF, NOMIN_CF and DATA are filled from a job's header) and
// MODELLO.XLSX (an empty workbook), in the documents folder on the shared folder's drive
// ("DOCUMENTI" beside "CONDIVISA"). A template already there is the user's and is kept.
// The demonstration company adds a product-sheet tree: one PDF sheet per demo article in
// the folder SCHEDE of the product-sheet folder (PathAllegati3).

#include <QString>
#include <QStringList>

// Returns an empty text, or what could not be written; `written` receives each file written.
QString installDocumentTemplates(const QString &documentsFolder, QStringList *written = nullptr);
QString installDemoProductSheets(const QString &sheetFolder, const QStringList &articleCodes);

// The bytes of a word-processor package whose body is `bodyXml` (the content of w:body).
QByteArray documentPackage(const QString &bodyXml);
