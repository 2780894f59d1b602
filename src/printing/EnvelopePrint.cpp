/*
 * Finds the address, reference and pictures for one envelope and places them on the printer page,
 * once per copy. A call first settles whether there is a party and which site's fields apply, then
 * either stops at the reference list or goes on through the preview dialog to the print. There the
 * layout's elements are walked in order: each becomes a value from the party row, the reference
 * list or the companion window, and StampCalc prints it at the envelope's offset. The mode, the
 * field suffix and the party row are fixed before that walk and steer where a value comes from.
 */
#include "printing/EnvelopePrint.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"
#include "printing/DocumentPrintDialog.h"
#include "printing/PrinterChoice.h"
#include "printing/engine/DocumentLayouts.h"
#include "printing/engine/StampCalc.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>

namespace
{

// The party's value of a field, or nothing when the party's table has no such column.
QVariant partyValue(const db::RecordsetPtr &party, const QString &field)
{
    // The column list is searched first, so a field unknown to this party's table gives an invalid
    // QVariant. It reads as empty text later, and the element is skipped.
    for (const db::ColumnInfo &c : party->columns())
        if (c.name.compare(field, Qt::CaseInsensitive) == 0)
            return party->value(field);
    return QVariant();
}

// The envelope's background picture of the company's layout folder.
QString envelopeBackground()
{
    QString folder = GFolders().CartellaCondivisa + QStringLiteral("DITTA") + GCompanyFolder().PathDitta.right(4) +
                     QStringLiteral("MODULI");
    // Layouts of another language sit in a sibling folder, so Iso "FR" gives MODULI-FR, while "IT"
    // has no suffix.
    if (GLocale().Iso != QLatin1String("IT"))
        folder += u'-' + GLocale().Iso;
    return folder + QStringLiteral("\\MODBUST.bmp");
}

// A stored path that is not an existing file gives a null image, which the callers test before
// drawing.
QImage pictureOf(const QString &stored)
{
    const QString host = db::hostPath(stored);
    return QFileInfo(host).isFile() ? QImage(host) : QImage();
}

// The companion window's box of an address caption.
QString companionText(QWidget *companion, const QString &box)
{
    // A null companion or a box it does not have reads as empty text, so callers need no test of
    // their own.
    auto *edit = companion ? companion->findChild<QLineEdit *>(box) : nullptr;
    return edit ? edit->text() : QString();
}

// Maps a layout caption to the companion's box. The match is exact, with case and accents, and the
// captions are decoded as UTF-8 because of "Località". An unknown caption gives an empty name,
// which makes the print loop use the caption itself as text.
QString companionBoxOf(const QString &caption)
{
    static const QList<std::pair<const char *, const char *>> boxes = {
        {"Nominativo", "MaskEdBox2"}, {"Indirizzo", "MaskEdBox3"}, {"Località", "MaskEdBox5"},
        {"Provincia", "MaskEdBox6"},  {"Cap", "MaskEdBox4"},       {"Nazione", "MaskEdBox7"}};
    for (const auto &[c, box] : boxes)
        if (caption == QString::fromUtf8(c))
            return QString::fromLatin1(box);
    return QString();
}

} // namespace

void StampBusta(short &mode, short layoutNumber, ui::DataControl *party, const QString &partyTable,
                QComboBox *references)
{
    // Both stand outside the try because DownDriverPDF at the end needs them after an exception
    // too.
    std::unique_ptr<PdfRun> run;
    QString printerName;
    try {
        db::RecordsetPtr partyRows = party ? party->Recordset() : nullptr;
        // The order of the tests matters: the pointer first, then an open recordset, then a row
        // count, then a current row. Later code reads partyRows only where hasParty is true.
        const bool hasParty =
            partyRows && partyRows->State() != 0 && partyRows->RecordCount() > 0 && partyRows->hasCurrentRecord();
        // Modes 0 and 1 have no other source for the address. Mode 2 can read it from the
        // companion window, and in higher modes the party's fields simply stay blank.
        if (!hasParty && mode <= 1) {
            ui::MsgBox(DizionMsg(4), ui::vbInformation, zavroTitle);
            return;
        }
        // only the parties' own tables are read again
        if (partyTable.compare(QLatin1String("tbClienti"), Qt::CaseInsensitive) != 0 &&
            partyTable.compare(QLatin1String("tbFornitori"), Qt::CaseInsensitive) != 0)
            return;

        // the second site's fields, when the party's site type is the second site
        QString suffix;
        // The suffix turns a field such as PERS_RIF into PERS_RIF1. It stays empty in modes 0 and
        // 2, and when the party has no NOMINATIVO1.
        if (mode != 0 && mode != 2 && hasParty &&
            !partyValue(partyRows, QStringLiteral("NOMINATIVO1")).toString().trimmed().isEmpty()) {
            QString text, key2;
            int key1 = 1;
            const QString secondSite = ElabLingArt(100, text, key2, key1);
            // An empty site text must not count as equal to an empty TIPOSEDE, so it is ruled out
            // first.
            if (!secondSite.isEmpty() &&
                partyValue(partyRows, QStringLiteral("TIPOSEDE")).toString().trimmed() == secondSite.trimmed())
                suffix = QStringLiteral("1");
        }

        // Remembers that the call came in with mode 0, since mode itself moves to 1 here. The
        // re-read of the party below depends on it.
        bool first = false;
        if (mode == 0) {
            mode = 1;
            first = true;
        }
        // The list's hidden state separates the two passes. A hidden list is shown, filled and
        // left to the user, and the function returns; the next call finds it visible and goes on.
        // Without a list there is no such stop.
        if (mode < 3 && references && references->isHidden()) {
            references->setVisible(true);
            if (references->count() > 0)
                references->setCurrentIndex(0);
            if (mode == 1 && hasParty) {
                const QString person = partyValue(partyRows, QStringLiteral("PERS_RIF") + suffix).toString().trimmed();
                if (!person.isEmpty()) {
                    // An editable list takes the person as free text. A fixed list selects the
                    // matching entry, or gets the person inserted at the top when there is none.
                    if (references->isEditable()) {
                        references->setEditText(person);
                    } else if (const int at = references->findText(person); at >= 0) {
                        references->setCurrentIndex(at);
                    } else {
                        references->insertItem(0, person);
                        references->setCurrentIndex(0);
                    }
                }
            }
            if (references->lineEdit())
                references->lineEdit()->selectAll();
            references->setFocus();
            return;
        }

        ui::setMousePointerHourglass();
        QWidget *companion = nullptr;
        // Outside mode 2, or when the window is not registered, companion stays null and its boxes
        // read as empty.
        if (mode == 2 && GWindows().Finestre.contains(QStringLiteral("Duecento")))
            companion = GWindows().Finestre.item(QStringLiteral("Duecento"));
        // Reached with mode 0 only when the list is missing or already visible. The table name is
        // one of two literals because a name cannot be bound as a parameter; CODICE is bound.
        if (first && hasParty) {
            db::Connection parties;
            parties.Open(party->ConnectionString());
            const QString table = partyTable.compare(QLatin1String("tbClienti"), Qt::CaseInsensitive) == 0
                                      ? QStringLiteral("tbClienti")
                                      : QStringLiteral("tbFornitori");
            partyRows =
                parties.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CODICE = ?"),
                                      {partyRows->value(QStringLiteral("CODICE"))});
            // The connection goes out of scope with this block while partyRows is read until the
            // print ends, so the rows are detached from it.
            partyRows = partyRows->detachedCopy();
            if (partyRows->RecordCount() > 0)
                partyRows->MoveFirst();
        }

        db::Connection ximpostaz;
        ximpostaz.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")));
        const QString reference = references ? references->currentText().trimmed() : QString();
        // With no reference text the dialog and its checks are skipped, and layoutNumber is
        // printed as the caller passed it.
        if (!reference.isEmpty()) {
            const db::RecordsetPtr family =
                ximpostaz.OpenRecordset(QStringLiteral("SELECT STRINGA") + GLocale().LinguaCol +
                                        QStringLiteral(", TOTMOD FROM tbMConf1 WHERE CNT1 = 'B'"));
            // A missing family row or a TOTMOD of 0 still counts as one layout.
            const int count = family->Eof() ? 1 : std::max(1, family->value(QStringLiteral("TOTMOD")).toInt());
            const db::RecordsetPtr firstLayout =
                ximpostaz.OpenRecordset(QStringLiteral("SELECT * FROM tbMConf WHERE MODD = 1 AND CNT1 = 'B'"));
            if (firstLayout->Eof()) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(161), ui::vbInformation, zavroTitle);
                return;
            }
            // Layout 1 decides for the whole family: PRVW 0 asks a plain yes or no, another value
            // opens the dialog in modes up to 3.
            if (firstLayout->value(QStringLiteral("PRVW")).toInt() == 0) {
                ui::setMousePointerDefault();
                if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                    return;
            } else if (mode <= 3) {
                int number = layoutNumber;
                QString language;
                int openFlag = 0;
                const PrintMailAddresses noMail; // envelopes are never mailed
                // A result other than 0 ends the call without printing. Mode 3 then goes back to
                // 0, while modes 1 and 2 keep their value for the next call.
                if (ElabPrvw(QStringLiteral("B"), count, number, noMail, language, family, firstLayout, partyRows, run,
                             printerName, openFlag) != 0) {
                    if (mode > 2)
                        mode = 0;
                    DownDriverPDF(run, printerName, 0, nullptr);
                    return;
                }
                // The dialog works on an int; its choice goes back into layoutNumber so that the
                // layout read below is the chosen one.
                layoutNumber = short(number);
            }
        }

        // the print
        const db::RecordsetPtr layout = ximpostaz.OpenRecordset(
            QStringLiteral("SELECT * FROM tbMConf WHERE MODD = ? AND CNT1 = 'B'"), {layoutNumber});
        const QList<LayoutElement> elements = readLayoutElements(ximpostaz, QStringLiteral("B"), layoutNumber);
        // Without both offsets nothing can be placed, so a null ends the print. The test for empty
        // elements also makes elements.first() valid further down.
        if (layout->Eof() || layout->value(QStringLiteral("XBUSTA")).isNull() ||
            layout->value(QStringLiteral("YBUSTA")).isNull() || elements.isEmpty()) {
            ui::setMousePointerDefault();
            DownDriverPDF(run, printerName, 0, nullptr);
            return;
        }
        const int x0 = layout->value(QStringLiteral("XBUSTA")).toInt();
        const int y0 = layout->value(QStringLiteral("YBUSTA")).toInt();
        const bool noBackground = layout->value(QStringLiteral("CNT2")).toInt() != 0;
        const bool stretch = layout->value(QStringLiteral("CNT22")).toInt() != 0;
        const QString logoFile = layout->value(QStringLiteral("LOGOAZIEND")).toString().trimmed();
        // NUMCOPIE 0 or null prints one copy.
        const int copies = std::max(1, layout->value(QStringLiteral("NUMCOPIE")).toInt());

        report::Printer &printer = report::currentPrinter();
        const report::PrinterFont savedFont = printer.font();
        StampPredef(QString(), layout.get());
        // Set after StampPredef, so the layout's ORIENT90 has the last word on the orientation.
        if (layout->value(QStringLiteral("ORIENT90")).toInt() != 0)
            printer.Orientation = 2;
        for (int copy = 1; copy <= copies; ++copy) {
            const double pictureX = 120.0 * (x0 + elements.first().INIZIO_COL);
            const double pictureY = 240.0 * (y0 + elements.first().INIZIO_RIG);
            // the background is looked for only when it is drawn
            if (!noBackground) {
                const QImage background = pictureOf(envelopeBackground());
                if (background.isNull()) {
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(216), ui::vbOKOnly, zavroTitle);
                    // Leaves the copy loop; the font and the document are still closed off below.
                    break;
                }
                // The stretched picture takes the page's width and keeps its proportions: 2000 by
                // 1000 pixels on a width of 11000 gives a height of 5500. The max avoids a
                // division by zero.
                if (stretch) {
                    const double width = printer.ScaleWidth();
                    printer.PaintPicture(background, pictureX, pictureY, width,
                                         width * background.height() / std::max(1, background.width()),
                                         QStringLiteral("MODBUST.bmp"));
                } else {
                    printer.PaintPicture(background, pictureX, pictureY, 0, 0, QStringLiteral("MODBUST.bmp"));
                }
            }
            for (const LayoutElement &e : elements) {
                // A logo element is a picture and ends here, before the text handling. It is left
                // out quietly when CNT2 is off, no logo is set or the file is missing.
                if (e.CNT3 == QLatin1String("L")) {
                    if (logoFile.size() > 1 && e.CNT2) {
                        const QImage logo = pictureOf(logoFile);
                        if (!logo.isNull())
                            printer.PaintPicture(logo, 120.0 * (x0 + e.INIZIO_COL), 240.0 * (y0 + e.INIZIO_RIG), 0, 0,
                                                 QFileInfo(logoFile.section(u'\\', -1)).fileName());
                    }
                    continue;
                }
                QVariant value;
                // The reference is the list's text in mode 1 and the companion's first box in mode
                // 2. In higher modes the list's first entry stands for the party's own field, and
                // another entry is printed as shown.
                if (e.STRINGA1.trimmed() == QLatin1String("Riferimento")) {
                    if (mode == 1)
                        value = reference;
                    else if (mode == 2)
                        value = companionText(companion, QStringLiteral("MaskEdBox1"));
                    else if (references && references->currentIndex() == 0 && hasParty)
                        value = partyValue(partyRows, e.CAMPO);
                    else
                        value = reference;
                } else if (e.CNT3 == QLatin1String("E")) {
                    if (mode == 2) {
                        const QString box = companionBoxOf(e.STRINGA1.trimmed());
                        value = box.isEmpty() ? e.STRINGA1 : companionText(companion, box);
                    } else if (hasParty) {
                        // NAZIONE1 carries its digit already: with the suffix it would become
                        // NAZIONE11, while INDIRIZZO rightly becomes INDIRIZZO1.
                        const QString field = e.CAMPO.compare(QLatin1String("NAZIONE1"), Qt::CaseInsensitive) == 0
                                                  ? e.CAMPO
                                                  : e.CAMPO + suffix;
                        value = partyValue(partyRows, field);
                    }
                } else {
                    // Other elements print CAMPO itself as fixed text, except that in mode 2 the
                    // one equal to message 1507 is replaced by the companion's Text2.
                    value = e.CAMPO;
                    if (mode == 2 && e.CAMPO == DizionMsg(1507))
                        value = companionText(companion, QStringLiteral("Text2"));
                }
                if (value.toString().trimmed().isEmpty() || !e.CNT2)
                    continue;
                // Both are fresh for each element, so whatever StampCalc does to them does not
                // reach the next element or copy.
                QString format = e.FORMATO;
                short blankIfZero = -1;
                StampCalc(value, format, x0 + e.INIZIO_COL, y0 + e.INIZIO_RIG, 0, e.COMPRESSO, blankIfZero, 0, nullptr,
                          0, GCurrency().NumDec, 0, 999, &e);
            }
            // Pages are broken between copies only: three copies take two NewPage calls, and
            // EndDoc closes the third.
            if (copy < copies)
                printer.NewPage();
        }
        printer.setFont(savedFont);
        printer.EndDoc();
        ui::setMousePointerDefault();
        AttesaRnd(2, 5);
    } catch (const std::exception &e) {
        ui::setMousePointerDefault();
        // Drops the unfinished print job, so a half-filled envelope is not sent on.
        report::currentPrinter().KillDoc();
        MsgErrore0(PendingError::from(e));
    }
    // Shared end of a finished and a failed print. The returns that follow the dialog make this
    // call themselves.
    DownDriverPDF(run, printerName, 0, nullptr);
}
