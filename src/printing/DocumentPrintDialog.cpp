/*
 * Carries a document print from the filled dialog to the chosen output. The caller's recordsets,
 * addresses and language are loaded into frmSModST, the modal dialog runs, and the user's choices
 * are copied back into the reference parameters. When the output is a PDF, the folder and base
 * name are settled first and ElabPrvwXX then starts the run. A mail's queue row is prepared here
 * but written later, by a callback left on that run.
 */
#include "printing/DocumentPrintDialog.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/ControlRanges.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "printing/engine/MailQueue.h"
#include "printing/frmSModST.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <stdexcept>

namespace
{

// True when `file` lies directly in `folder` (host paths, links resolved).
bool liesDirectlyIn(const QString &file, const QString &folder)
{
    // canonicalFilePath() is empty for a folder that does not exist; without the emptiness test
    // below, two missing folders would compare as equal.
    const QString dir = QFileInfo(folder).canonicalFilePath();
    // The parent is resolved rather than the file, because the file itself may not exist yet.
    const QString parent = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    // The name ".." would pass the parent comparison although it means the folder above.
    return !dir.isEmpty() && dir == parent && QFileInfo(file).fileName() != QLatin1String("..");
}

} // namespace

int ElabPrvw(const QString &letter, int layoutCount, int &layoutNumber, const PrintMailAddresses &mail,
             QString &language, const db::RecordsetPtr &family, const db::RecordsetPtr &layout,
             const db::RecordsetPtr &document, std::unique_ptr<PdfRun> &run, QString &printerName, int &openFlag)
{
    QString step = QStringLiteral("1. Start Phase");
    auto dialog = std::make_unique<frmSModST>();
    // "V" has no layout to choose: both lists are disabled, `layoutNumber` comes back unchanged,
    // and the session's working date replaces the document's.
    const bool v = letter == QLatin1String("V");
    // `step` is captured by reference, so the label names the phase reached at the moment it is
    // asked for.
    return atRoutineBoundary(
        [&] { return QStringLiteral("Sect. ElabPrvw() - ") + step; }, -1,
        [&]() -> int {
            dialog->Text1->setText(letter);
            if (!v) {
                dialog->DatConf1 = family;
                dialog->DatConf = layout;
                if (family && family->hasCurrentRecord()) {
                    // With a LinguaCol of 2 the caption comes from STRINGA2. If that column is
                    // missing or blank, STRINGA1 is used.
                    const QString column = QStringLiteral("STRINGA") + GLocale().LinguaCol;
                    QString caption =
                        family->fields().indexOf(column) >= 0 ? family->value(column).toString() : QString();
                    if (caption.trimmed().isEmpty())
                        caption = family->value(QStringLiteral("STRINGA1")).toString();
                    dialog->DBCombo1->addItem(caption);
                }
                for (int n = 1; n <= layoutCount; ++n)
                    dialog->Combo3->addItem(QString::number(n));
                // A number outside 1 to `layoutCount` is not found, which leaves nothing selected;
                // unless the user then picks one, the caller's number is kept.
                dialog->Combo3->setCurrentIndex(dialog->Combo3->findText(QString::number(layoutNumber)));
                // Holds "X" during the set-up only and is cleared just before the dialog is shown.
                dialog->combo2Tag = QStringLiteral("X");
                StampPredef(QString(), layout.get());
            } else {
                dialog->DBCombo1->setEnabled(false);
                dialog->Combo3->setEnabled(false);
            }

            step = QStringLiteral("2. Default Driver");
            // The first address decides whether mail is offered at all; later ones only add to the
            // list.
            if (!mail.addresses[0].trimmed().isEmpty()) {
                ui::Tool &email = dialog->tool(QStringLiteral("E-mail"));
                email.setEnabled(true);
                email.setChecked(true);
                dialog->Combo4->setEnabled(true);
                dialog->VScroll1->setEnabled(true);
                for (std::size_t i = 0; i < 5; ++i)
                    if (!mail.addresses[i].trimmed().isEmpty())
                        dialog->Combo4->addItem(mail.addresses[i].trimmed());
                dialog->contacts = mail.contacts;
                dialog->templateNumbers = mail.templateNumbers;
                // an unreadable queue or mail text list stops the print after the data layer's report
                if (openMailQueue() != 0)
                    return -1;
                QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
                ConnectionPtr connection;
                if (ApriDBAdo(nullptr, nullptr, file,
                              QStringLiteral("SELECT SQZ, OGGETTO, NOTE FROM tbMailLoc ORDER BY SQZ"), connection,
                              dialog->DatMailLoc) != 0)
                    return -1;
                ElabVHScroll(dialog->VScroll1, *dialog->DatMailLoc, QString());
            }

            if (letter == QLatin1String("B") || v)
                dialog->Combo1->setEnabled(false);
            {
                QString text;
                // Here the vocabulary is asked from code to position: the language code goes in as
                // `key2` and the list index comes back in `key1`. An index beyond the list is
                // ignored.
                QString key2 = language;
                int key1 = 0;
                if (!language.trimmed().isEmpty() && !ElabLingArt(91, text, key2, key1).isEmpty() &&
                    key1 < dialog->Combo1->count())
                    dialog->Combo1->setCurrentIndex(key1);
            }

            ui::setMousePointerDefault();
            dialog->combo2Tag.clear();
            // The dialog answers through its Tag. A text still beginning with "Stampa Modulo"
            // means go on, and one that also ends with "Anteprima" asks for a preview, so changing
            // these words means changing them in the dialog too.
            dialog->setTag(QStringLiteral("Stampa Modulo"));
            dialog->setWindowTitle(DizionMsg(1194));
            dialog->showModal();

            // Leaving here happens before any of the reference parameters is assigned, so the
            // caller's values are intact after a cancel.
            if (!dialog->Tag().startsWith(QLatin1String("Stampa Modulo")))
                return -1;
            ui::setMousePointerHourglass();

            step = QStringLiteral("3. Execute Phase");
            if (!v && dialog->Combo3->currentIndex() >= 0)
                layoutNumber = dialog->Combo3->currentText().toInt();
            {
                // The reverse of the lookup before the dialog: the list position goes in as `key1`
                // and the code comes back in `key2`. With no selection or an empty answer,
                // `language` stays as it was passed.
                QString text;
                QString key2;
                int key1 = dialog->Combo1->currentIndex();
                if (key1 >= 0 && !ElabLingArt(91, text, key2, key1).isEmpty())
                    language = key2;
            }
            const bool emailOn = dialog->tool(QStringLiteral("E-mail")).Checked();
            // Empty when the E-mail button is off, so the steps below need to test only the
            // address.
            const QString address = emailOn ? dialog->Combo4->currentText().trimmed() : QString();
            bool preview = dialog->Tag().endsWith(QLatin1String("Anteprima"));
            // printing on the built-in PDF printer is a preview: it prints only into a file. The
            // device is the one the dialog shows, which on a workstation without printers is the
            // PDF printer alone, while the current printer is still none.
            if (!preview && (report::isPdfPrinter(report::currentPrinter().DeviceName()) ||
                             report::isPdfPrinter(dialog->Combo2->currentText())))
                preview = true;

            QString folder = GFolders().CartellaCondivisa + QStringLiteral("TEMP");
            // The user number keeps people sharing the TEMP folder apart: user 7 writes APPOGGIO7.
            const QString previewBase = QStringLiteral("APPOGGIO") + QString::number(GSession().NumUtente);
            QString base = previewBase;
            MailQueueEntry entry;
            // An address combined with a print on a real printer queues nothing, since no PDF is
            // made to send.
            if (!address.isEmpty() && preview) {
                entry.letter = letter;
                entry.kindCode = mailKindCode(letter);
                entry.number =
                    mailDocumentNumber(letter, document->value(QStringLiteral("NUMERO")), GSession().DataLavoro);
                step = QStringLiteral("4. Seek E-mail: ") + entry.kindCode + u'-' + entry.number;
                entry.party = document->value(QStringLiteral("CODICE_CF"));
                entry.partyName = document->value(QStringLiteral("NOMIN_CF")).toString();
                entry.date = v ? GSession().DataLavoro : document->value(QStringLiteral("DATA")).toString();
                entry.email = address;
                // Subject and note come from the row `DatMailLoc` stands on when the dialog
                // closes; without a current row the entry carries neither.
                if (dialog->DatMailLoc && dialog->DatMailLoc->hasCurrentRecord()) {
                    entry.hasTemplate = true;
                    entry.subject = dialog->DatMailLoc->value(QStringLiteral("OGGETTO")).toString();
                    entry.note = dialog->DatMailLoc->value(QStringLiteral("NOTE")).toString();
                }
                step = QStringLiteral("5. Default Directory");
                const QString mailFolder = GFolders().CartellaCondivisa + QStringLiteral("MAIL");
                // Two forms of one folder: the host path serves the file calls here, while the
                // original form goes to the PDF run and into the message.
                const QString hostMail = db::hostPath(mailFolder);
                if (!QDir().mkpath(hostMail)) {
                    // no MAIL folder, and none can be made: no PDF, no queue row, no print
                    ui::MsgBox(DizionMsg(10) + QStringLiteral(" [ElabPrvw()]\r\n\r\n[") + mailFolder + u']',
                               ui::vbInformation);
                    return -1;
                }
                const QString fileBase = mailFileBase(entry.kindCode, entry.number);
                // If either part is empty, `folder` and `base` keep the preview's values, and the
                // comparison with `previewBase` below recognises this.
                if (!entry.kindCode.isEmpty() && !fileBase.isEmpty()) {
                    const QString target = hostMail + u'/' + fileBase + QStringLiteral(".PDF");
                    // Checked before the removal, so a base name containing path parts stops the
                    // print before a file is deleted. The folder has to exist by now, or its
                    // resolved path would be empty and the check would fail.
                    if (!liesDirectlyIn(target, hostMail))
                        throw std::runtime_error("The mail file's name leaves the MAIL folder");
                    // Clears the PDF left by an earlier mail of the same document; if there is
                    // none, remove() just returns false.
                    QFile::remove(target);
                    folder = mailFolder;
                    base = fileBase;
                }
            }

            step = QStringLiteral("6. End Phase");
            if (preview) {
                // a preview is opened at the end; so is a mail of a document that has no mail file
                // of its own (its kind has no mail code), whose PDF is the preview's
                if (address.isEmpty() || base == previewBase)
                    openFlag = -1;
                // Notes the real printer for the caller. With no current printer, or with the PDF
                // printer current, `printerName` is left as it came.
                const QString current = report::currentPrinter().DeviceName();
                if (!current.isEmpty() && !report::isPdfPrinter(current))
                    printerName = current;
                QString driver = dialog->Combo2->currentText();
                // The dialog's device counts only if a preview was asked for explicitly; a preview
                // forced by the PDF printer uses that printer's own name.
                if (driver.isEmpty() || !dialog->Tag().endsWith(QLatin1String("Anteprima")))
                    driver = report::pdfPrinterName();
                // Zero is the failure here, the opposite of openMailQueue and ApriDBAdo above.
                if (ElabPrvwXX(driver, folder, base, run, 0, printerName) == 0)
                    return -1;
                // `entry` is captured by value because the callback outlives this function. It is
                // attached after ElabPrvwXX, which supplies the run.
                if (run && !address.isEmpty())
                    run->written = [entry] { writeMailQueue(entry); };
            }
            return 0;
        });
}
