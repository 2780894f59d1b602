/*
 * Prints a document, or a run of jobs for letter U, on the current printer. StampMod settles the
 * letter, reads the layout and lets the user preview or confirm, then puts rows, elements and
 * totals into one DocumentPrintState. The page loop hands that state to printLayoutPage, which
 * carries on from the row and page left by the call before. A stop or an error leaves through
 * exceptions to a common exit. That exit restores the shared printer's font and colour, puts the
 * rows back and ends the PDF run.
 */
#include "printing/StampMod.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/windows/frmVAgend.h"
#include "platform/db/HostPaths.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/CommandBar.h"
#include "printing/DocumentPrintDialog.h"
#include "printing/LayoutElementPrint.h"
#include "printing/PdfRun.h"
#include "printing/PrinterChoice.h"
#include "printing/engine/DocumentPrintFields.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>

namespace
{

// Message: the document has more than nine VAT codes and is not printed.
constexpr int msgPrintTooManyRates = 10860;

// The length test matters: an empty text is contained in any string, and a longer one such as "OP"
// would be found inside "OPU".
bool stampLetterIn(const QString &letter, const QString &letters)
{
    return letter.size() == 1 && letters.contains(letter);
}

// A stop of the print that has already told the user (or needs no word).
struct PrintStopped {
};

// A missing caller or tab widget counts as tab 0, the same as the first tab. For letter U that
// means the whole run of jobs, while a higher tab means one job.
int callerTab(QWidget *caller)
{
    if (!caller)
        return 0;
    auto *tabs = caller->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    return tabs ? tabs->currentIndex() : 0;
}

// A button that does not exist counts as not checked.
bool optionChecked(QWidget *window, int n)
{
    auto *option = window->findChild<QAbstractButton *>(QStringLiteral("Option") + QString::number(n));
    return option && option->isChecked();
}

db::RecordsetPtr readOnlyRows(const QString &file, const QString &sql, const QVariantList &params = {})
{
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(sql, connectionStringFor(file), db::adOpenStatic, db::adLockReadOnly, params);
    return rs;
}

// Counts by walking the rows, so it moves the cursor; afterwards the first row is current, which
// the callers rely on. A null or closed recordset gives 0.
int countRows(const db::RecordsetPtr &rows)
{
    if (!rows || rows->State() == 0)
        return 0;
    int n = 0;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
        ++n;
    if (n > 0)
        rows->MoveFirst();
    return n;
}

// Reopens the rows recordset in place on its own connection.
void reopenRows(const db::RecordsetPtr &rows, const QString &sql, const QVariantList &params)
{
    // Connection, cursor and lock are taken before the close so that the new statement opens with
    // the same ones. The object stays the same, so everyone who holds this pointer sees the new
    // rows.
    auto connection = rows->ActiveConnection();
    const int cursor = rows->CursorType(), lock = rows->LockType();
    rows->Close();
    rows->Open(sql, *connection, cursor, lock, params);
}

} // namespace

// `batch` is true only for "W", the letter whose real kind comes from the caller's Combo1. "WW"
// takes its kind from the options of another window, and any other letter stands for itself.
QString resolvePrintLetter(const QString &letter, QWidget *caller, const db::RecordsetPtr &header, bool &batch)
{
    batch = false;
    QString resolved = letter;
    if (letter == QLatin1String("W")) {
        batch = true;
        // The order must follow the entries of Combo1: index 2 gives D. Without a combo, or with
        // an index outside the list, the letter becomes empty.
        static const QStringList byIndex{QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("D"),
                                         QStringLiteral("N"), QStringLiteral("H"), QStringLiteral("X"),
                                         QStringLiteral("Y"), QStringLiteral("P"), QStringLiteral("O")};
        auto *combo = caller ? caller->findChild<QComboBox *>(QStringLiteral("Combo1")) : nullptr;
        const int index = combo ? combo->currentIndex() : -1;
        resolved = index >= 0 && index < byIndex.size() ? byIndex[index] : QString();
    }
    // Comes after the "W" choice, so an F picked in the combo can also become G. An F set by the
    // "WW" options below is not looked at again.
    if (resolved == QLatin1String("F") && printFlag(header, QStringLiteral("RITENUTA")))
        resolved = QStringLiteral("G");
    if (letter == QLatin1String("WW")) {
        // When that window is not registered, the letter stays "WW".
        QWidget *window = GWindows().Finestre.item(QStringLiteral("Cinquantcin"));
        if (window) {
            if (optionChecked(window, 4))
                resolved = QStringLiteral("P");
            if (optionChecked(window, 3)) {
                auto *bar = window->findChild<ui::CommandBar *>(QStringLiteral("ActiveBarPrc"));
                bool checked = false;
                try {
                    checked = bar && bar->BandCount() > 0 && bar->Bands(0).Tools(1).Checked();
                } catch (const std::exception &) {
                    checked = false; // the bar has no such tool
                }
                resolved = checked ? QStringLiteral("X") : QStringLiteral("Y");
            }
            // The loop does not stop at a hit, so the last checked option in this list wins and
            // also overrides options 4 and 3: with 5 and 7 both checked the result is A.
            const QList<std::pair<int, const char *>> rest{{5, "D"}, {1, "F"}, {2, "M"}, {6, "C"}, {8, "N"}, {7, "A"}};
            for (const auto &[n, l] : rest)
                if (optionChecked(window, n))
                    resolved = QString::fromLatin1(l);
        }
    }
    return resolved;
}

// Compares the layout's order text with three catalogue texts, which stand for CODICE, DESCRIZION
// and CODICE1 in that turn; anything else sorts by SQZ. "SELECT * FROM T ORDER BY SQZ" with the
// second text becomes "SELECT * FROM T ORDER BY DESCRIZION".
QString printRowOrderStatement(const QString &statement, const QString &order)
{
    const QString wanted = order.trimmed().toUpper();
    QString field = QStringLiteral("SQZ");
    const QStringList fields{QStringLiteral("CODICE"), QStringLiteral("DESCRIZION"), QStringLiteral("CODICE1")};
    for (int rif = 1; rif <= 3; ++rif) {
        QString text, key2;
        int key1 = rif;
        if (!wanted.isEmpty() && ElabLingArt(87, text, key2, key1).trimmed().toUpper() == wanted)
            field = fields[rif - 1];
    }
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m;
    int at = -1;
    // The last match is kept, so an ORDER BY inside an earlier subquery survives. Everything from
    // the last one on is replaced.
    for (auto it = orderBy.globalMatch(statement); it.hasNext();) {
        m = it.next();
        at = int(m.capturedStart());
    }
    if (at < 0)
        return statement;
    return statement.left(at) + QStringLiteral("ORDER BY ") + field;
}

void StampMod(QString &letter, const QString &extraCondition, QWidget *caller, const db::RecordsetPtr &header,
              const db::RecordsetPtr &rows, const QVariantList &conditionParams)
{
    // `letter` is overwritten with the resolved one, also for the caller; the error handling needs
    // the letter as it was passed.
    const QString passed = letter;
    QString step = QStringLiteral("Starting print process ...");
    std::unique_ptr<PdfRun> run;
    QString printerName;
    int openFlag = 0;
    bool succeeded = false;
    report::Printer &printer = report::currentPrinter();
    const report::PrinterFont savedFont = printer.font();
    const long savedColour = printer.ForeColor;
    // Becomes true only shortly before drawing starts, so an earlier stop leaves the printer's
    // font and colour alone.
    bool fontSaved = false;

    ui::setMousePointerHourglass();
    // This function owns the hidden window and the state merely borrows its text box holder, so it
    // has to live until the printing is over.
    auto notes = std::make_unique<frmVAgend>();
    notes->hide();
    // long texts wrap at 8775 twips in the standard font
    notes->RichTextBox1->setFontFamily(QStringLiteral("Courier New"));
    notes->RichTextBox1->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // At 15 twips to the pixel this is 585 pixels.
    notes->RichTextBox1->setLineWrapColumnOrWidth(8775 / 15);

    DocumentPrintState state;
    state.notes = notes.get();
    // The callback writes into the local `step`, so an error while a page is printed is reported
    // with the step the page code had reached.
    state.status = [&step](const QString &s) { step = s; };
    try {
        bool batch = false;
        letter = resolvePrintLetter(letter, caller, header, batch);
        state.letter = letter;
        state.header = header;
        state.rows = rows;

        step = QStringLiteral("Pre-loading variables ...");
        step = QStringLiteral("Loading variables(1) ...");
        state.data = gatherDocumentPrintData(letter, header, batch);
        step = QStringLiteral("Loading variables(2) ...");

        step = QStringLiteral("Configuration module print ...");
        db::Connection ximpostaz;
        const QString ximpostazFile = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
        ximpostaz.Open(connectionStringFor(ximpostazFile));
        const QString familyLetter = layoutFamilyLetter(letter);
        const LayoutFamily family = readLayoutFamily(ximpostaz, letter);
        for (int digit = 0; digit <= 9; ++digit)
            state.digitLetters.insert(digit, readDigitLetter(ximpostaz, digit));

        const auto first = readDefaultLayout(ximpostaz, letter, printFlag(header, QStringLiteral("CORRISPETT")));
        if (!first) {
            // The hourglass is taken off before a box and set again when the work goes on.
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(214) + QStringLiteral(" '") + letter + QStringLiteral("')!"), ui::vbInformation,
                       zavroTitle);
            throw PrintStopped{};
        }

        step = QStringLiteral("Preview print monitor ...");
        // Starts as the default layout; the layout that is printed is read further down by this
        // number, after the preview has been handed it.
        int layoutNumber = first->MODD;
        auto layoutRs = readOnlyRows(ximpostazFile, QStringLiteral("SELECT * FROM tbMConf WHERE CNT1 = ? AND MODD = ?"),
                                     {familyLetter, layoutNumber});
        // "Z" and the "W" batch neither ask nor preview, and print on the printer that is current
        // already.
        if (letter != QLatin1String("Z") && !batch) {
            // Without a preview the user confirms first, except for S. The empty name then makes
            // StampPredef take the printer stored in the layout.
            if (!first->PRVW || letter == QLatin1String("S")) {
                if (letter != QLatin1String("S")) {
                    ui::setMousePointerDefault();
                    if (ui::MsgBox(DizionMsg(3), ui::vbOKCancel | ui::vbQuestion, zavroTitle) != ui::vbOK)
                        throw PrintStopped{};
                    ui::setMousePointerHourglass();
                }
                StampPredef(QString(), layoutRs.get());
            } else {
                auto familyRs = readOnlyRows(ximpostazFile, QStringLiteral("SELECT * FROM tbMConf1 WHERE CNT1 = ?"),
                                             {familyLetter});
                ui::setMousePointerDefault();
                // Anything but 0 ends the print quietly. `run`, `printerName` and `openFlag` are
                // kept for the closing call to DownDriverPDF.
                if (ElabPrvw(letter, family.TOTMOD, layoutNumber, state.data.mail, state.data.language, familyRs,
                             layoutRs, header, run, printerName, openFlag) != 0)
                    throw PrintStopped{};
                ui::setMousePointerHourglass();
            }
        }

        step = QStringLiteral("Pre-elaboration module ...");
        const auto chosen = readChosenLayout(ximpostaz, letter, short(layoutNumber));
        if (!chosen) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(214) + QStringLiteral(" '") + letter + QStringLiteral("')!"), ui::vbInformation,
                       zavroTitle);
            throw PrintStopped{};
        }
        state.layout = *chosen;
        state.elements = readLayoutElements(ximpostaz, letter, short(layoutNumber));
        ximpostaz.Close();

        // the rows check
        state.rowCount = countRows(rows);
        // These two letters print without body rows, so the check for an empty document below does
        // not stop them.
        if (stampLetterIn(letter, QStringLiteral("ÚK")))
            state.withBody = false;
        if (state.rowCount == 0 && state.withBody) {
            // O and P may print with no rows, as a page without body. U goes on with its body,
            // because its rows are read again for each job.
            if (!stampLetterIn(letter, QStringLiteral("OPU"))) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(145));
                throw PrintStopped{};
            }
            if (letter != QLatin1String("U"))
                state.withBody = false;
        }

        // the rows in the layout's order
        if (!state.layout.ORDD.trimmed().isEmpty() && rows && rows->State() != 0 && letter != QLatin1String("U")) {
            // U is left out because its loop writes its own statement, sorted by SQZ.
            const QString ordered = printRowOrderStatement(rows->Source(), state.layout.ORDD);
            if (ordered != rows->Source()) {
                // The statement's parameters go along, since only its ORDER BY has changed. The
                // new count also brings the rows back to the first one.
                reopenRows(rows, ordered, rows->Parameters());
                state.rowCount = countRows(rows);
            }
        }

        // the totals
        if (!stampLetterIn(letter, QStringLiteral("USTQÚK"))) {
            step = QStringLiteral("Pre-calculates module(1) ...");
            DocumentPrintTotalsSettings settings;
            auto types = readOnlyRows(GFolders().PathAltro + QStringLiteral("VARIE.mdf"),
                                      QStringLiteral("SELECT CODICE_IVA, TIPO FROM tbAlqIva"));
            for (; !types->Eof(); types->MoveNext())
                settings.vatTypes.insert(qint32(printNumber(types, QStringLiteral("CODICE_IVA"))),
                                         printText(types, QStringLiteral("TIPO")));
            settings.defaultVatCode = GCurrency().CodIvaDef.toInt();
            settings.levies = GSession().ConfAnniOK;
            auto limits = readOnlyRows(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"),
                                       QStringLiteral("SELECT * FROM tbVincoli"));
            state.totals = computeDocumentPrintTotals(letter, header, rows, limits, settings);
            step = QStringLiteral("Pre-calculates module(2) ...");
            // Thrown instead of shown here, so the handler below treats it like other errors: a
            // "Z" or "W" print raises no box for it. The trim removes the blank left by an empty
            // NUMEROBIS.
            if (state.totals.tooManyRates)
                throw std::runtime_error((DizionMsg(msgPrintTooManyRates) + u' ' + letter + u' ' +
                                          printText(header, QStringLiteral("NUMERO")) + u' ' +
                                          printText(header, QStringLiteral("NUMEROBIS")))
                                             .trimmed()
                                             .toStdString());
        }

        step = QStringLiteral("Save printer options ...");
        fontSaved = true;

        // the background picture of the pre-printed form
        QImage background;
        QString backgroundFile;
        // The picture is needed only when CNT2 is off. An empty name, a missing file and an
        // unreadable image all stop the print with the same message.
        if (!state.layout.CNT2 && !stampLetterIn(letter, QStringLiteral("ST"))) {
            backgroundFile = layoutBackgroundFile(letter);
            const QString host = db::hostPath(backgroundFile);
            if (backgroundFile.isEmpty() || !QFileInfo::exists(host) || (background = QImage(host)).isNull()) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(216) + QStringLiteral("\r\n\r\n[") + backgroundFile + u']');
                throw PrintStopped{};
            }
        }
        const auto drawBackground = [&] {
            if (background.isNull())
                return;
            // With CNT22 the picture is stretched to the printer's width, while its height comes
            // from its pixels: 1000 pixels give 15000 twips.
            if (state.layout.CNT22)
                printer.PaintPicture(background, 0, 0, printer.ScaleWidth(), background.height() * 15.0,
                                     backgroundFile);
            else
                printer.PaintPicture(background, 0, 0, 0, 0, backgroundFile);
        };

        const bool jobs = letter == QLatin1String("U");
        // A stored count of zero or less still prints one copy.
        const int copies = std::max<int>(1, state.layout.NUMCOPIE);
        const QString rowsTable = QStringLiteral("tbComm") + GSession().AnnoTab;
        bool firstPass = true;
        int copy = 1;
        // a new page is started only when something prints on it: a copy that ends early
        // leaves no blank sheet
        bool newPagePending = false;
        // One pass is one copy of the document or, for letter U, one job; the copy count is not
        // used for jobs.
        while (true) {
            step = QStringLiteral("1. Process copies (") + QString::number(copy) + u')';
            if (jobs) {
                // The first job is the row the header already stands on, so the header moves only
                // from the second pass on.
                if (!firstPass) {
                    header->MoveNext();
                    if (header->Eof())
                        break;
                }
                // The job number must come first, because its placeholder stands before those of
                // extraCondition.
                QVariantList params{printField(header, QStringLiteral("NUMERO_DOC"))};
                params << conditionParams;
                reopenRows(rows,
                           QStringLiteral("SELECT * FROM ") + rowsTable + QStringLiteral(" WHERE NUMERO_DOC = ?") +
                               extraCondition + QStringLiteral(" ORDER BY SQZ"),
                           params);
                state.rowCount = countRows(rows);
                // A job without rows stops the print only when a single job was asked for; in a
                // run of jobs it is passed over.
                if (state.rowCount == 0 && callerTab(caller) > 0) {
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(145));
                    throw PrintStopped{};
                }
            } else if (state.withBody && rows) {
                // The copy before has left the rows at their end.
                rows->MoveFirst();
            }
            firstPass = false;
            state.page = 1;
            state.rowNumber = 1;
            state.rowsDone = !state.withBody || state.rowCount == 0;
            bool firstPage = true;
            const auto rowsLeft = [&] { return state.withBody && rows && !rows->Eof(); };
            // Lets a document without body through the page loop exactly once.
            bool once = !state.withBody;
            while (rowsLeft() || once) {
                once = false;
                step = QStringLiteral("2. Process image ...");
                AttesaRnd(2, 0);
                if (jobs && state.layout.TIPP > 0 && printNumber(rows, QStringLiteral("TIPP")) == state.layout.TIPP) {
                    // Rows of the layout's own TIPP are not printed. The move has to come before
                    // the continue, or the loop would stay on this row for ever.
                    rows->MoveNext();
                    continue;
                }
                if (state.layout.SALTOPGMAN) {
                    ui::setMousePointerDefault();
                    const int answer = ui::MsgBox(DizionMsg(215), ui::vbYesNo | ui::vbInformation, zavroTitle);
                    ui::setMousePointerHourglass();
                    // "No" ends the current copy or job only; the outer loop still goes on to the
                    // next one.
                    if (answer == ui::vbNo)
                        break;
                }
                // Jobs ask for a further page here, once a row is known to print, because the rows
                // that remain may all be skipped above. Other letters ask for it after the page,
                // when rows are left.
                if (jobs && !firstPage) {
                    newPagePending = true;
                    ++state.page;
                }
                firstPage = false;
                if (newPagePending) {
                    printer.NewPage();
                    newPagePending = false;
                }
                // Drawn after the page change and before the data, so that the texts lie on top of
                // the picture.
                drawBackground();
                step = QStringLiteral("3. Process data ...");
                // The loop depends on this call moving the rows forward; it ends when they reach
                // their end.
                printLayoutPage(state);
                if (rowsLeft() && !jobs) {
                    newPagePending = true;
                    ++state.page;
                }
            }
            if (jobs) {
                if (callerTab(caller) > 0)
                    break;
                // Only looks whether another job follows. The header steps back because the top of
                // the loop makes the real move, and without that step a job would be left out.
                header->MoveNext();
                const bool last = header->Eof();
                header->MovePrevious();
                if (last)
                    break;
                // If no page has been started yet, for instance because all rows so far were
                // skipped, the next job needs no page break.
                newPagePending = printer.Page() > 0;
                continue;
            }
            // With two copies the counter goes 1, 2, 3 and the loop ends at 3.
            if (++copy > copies)
                break;
            newPagePending = true;
        }

        step = QStringLiteral("End process printing ...");
        printer.setFont(savedFont);
        printer.ForeColor = savedColour;
        printer.EndDoc();
        AttesaRnd(2, 10);
        // Set only once the document is closed, so the exit leaves the rows alone after a failed
        // or stopped print.
        succeeded = true;
    } catch (const PrintStopped &) {
        // Page 0 means nothing has been started, so there is no document to cancel.
        if (printer.Page() > 0)
            printer.KillDoc();
    } catch (const std::exception &e) {
        if (printer.Page() > 0)
            printer.KillDoc();
        ui::setMousePointerDefault();
        // Tests the letter as passed, since "W" has been replaced by now. These two prints show no
        // box; the caller's Check600 is ticked instead.
        if (passed == QLatin1String("Z") || passed == QLatin1String("W")) {
            if (auto *check = caller ? caller->findChild<QAbstractButton *>(QStringLiteral("Check600")) : nullptr)
                check->setChecked(true);
        } else if (const auto *vbError = dynamic_cast<const vb::VbError *>(&e);
                   vbError && vbError->number() == report::printerErrorNumber) {
            ui::MsgBox(DizionMsg(217));
        } else {
            MsgErrore(PendingError::from(e), QStringLiteral("Sect. StampMod() - ") + step);
        }
    }

    // the exit, on every path
    ui::setMousePointerDefault();
    if (fontSaved) {
        // Needed for stops and errors during drawing; after a good print it repeats what was done
        // before EndDoc.
        printer.setFont(savedFont);
        printer.ForeColor = savedColour;
    }
    // Has its own handler, so that a failure in putting the rows back does not keep DownDriverPDF
    // from running.
    try {
        step = QStringLiteral("Close databases ...");
        if (succeeded && letter == QLatin1String("U") && rows) {
            // The job loop has left its own conditions in the rows. On tab 1 they are reopened for
            // the current job without extraCondition; elsewhere the last statement is run again.
            if (callerTab(caller) == 1)
                reopenRows(rows,
                           QStringLiteral("SELECT * FROM tbComm") + GSession().AnnoTab +
                               QStringLiteral(" WHERE Numero_Doc = ? ORDER BY SQZ"),
                           {printField(header, QStringLiteral("NUMERO_DOC"))});
            else
                rows->Requery();
        }
        // Leaves the caller on the first row instead of at the end, where the printing stopped.
        if (succeeded && letter != QLatin1String("K") && rows && rows->State() != 0 && countRows(rows) > 0)
            rows->MoveFirst();
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. StampMod() - ") + step);
    }
    step = QStringLiteral("Download variables ...");
    notes.reset();
    // Reached after success, stop and error alike, also with `run` still null when no preview took
    // place.
    DownDriverPDF(run, printerName, openFlag, caller);
}
