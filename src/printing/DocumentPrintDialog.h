#pragma once
// ElabPrvw: the print dialog a document print asks before it prints on its layout. It shows
// frmSModST on the document's family and layout, reads back the layout number, the language
// and the output, and for a preview or a mail starts the PDF run of the coming print: a
// preview goes to the shared folder's TEMP\APPOGGIO<user>.PDF and is opened at the end; a
// mail goes to MAIL\<kind code><number>.PDF and, once that file is written, its row is queued
// in tbMail (nothing sends the queue); a mail of a kind without a mail code keeps the preview's
// file, which is opened as a preview's.

#include "platform/db/Recordset.h"
#include "printing/PdfRun.h"

#include <QString>
#include <array>
#include <memory>

// The party's e-mail addresses as the document print reads them: up to five, with their
// contacts and mail text numbers (0: none).
struct PrintMailAddresses {
    std::array<QString, 5> addresses;
    std::array<QString, 5> contacts;
    std::array<int, 5> templateNumbers{};
};

// 0 to go on printing, -1 to stop (the dialog was closed, or the mail queue or the mail
// texts could not be read). `layoutNumber` and `language` (the vocabulary's language code)
// come back as chosen; `run` and `printerName` are filled for a preview or a mail, to be
// handed to DownDriverPDF after the print; `openFlag` becomes -1 when the PDF is the preview's.
int ElabPrvw(const QString &letter, int layoutCount, int &layoutNumber, const PrintMailAddresses &mail,
             QString &language, const db::RecordsetPtr &family, const db::RecordsetPtr &layout,
             const db::RecordsetPtr &document, std::unique_ptr<PdfRun> &run, QString &printerName, int &openFlag);
