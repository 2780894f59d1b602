/*
 * Lists documents with their rows on a character grid, sending each field through StampCalc to the
 * printer, the spool or both, as the mode says. DocumentListing holds the page and line position
 * that its header, row and page-turn methods share and advance. StmpDoc drives it with one loop
 * over the documents and an inner loop that makes one pass per page. Once the listing has ended,
 * the printer job is closed first, then the spool is shown, and the spool's connection is closed
 * last.
 */
#include "printing/StmpDoc.h"

#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/vb/Format.h"
#include "printing/StampVid.h"
#include "printing/engine/StampCalc.h"
#include "printing/engine/TextSpool.h"

#include <QRegularExpression>

namespace
{

// The listing's page: a document's first row prints above line 61, each further row above
// line 54; past line 53 the listing goes on on a new page.
constexpr int listingFirstRowLimit = 61;
constexpr int listingRowLimit = 54;
constexpr int listingLastLine = 53;
constexpr int listingWidth = 129;

// The rows tables of jobs and quotes of a year.
bool isDocumentRowsTable(const QString &table)
{
    // The table name is joined into the SQL text, since a table name cannot be a bound parameter,
    // so its form is checked here: "tbComm24" passes, "tbComm2024" does not.
    static const QRegularExpression name(QStringLiteral("^(tbComm|tbPrvv)[0-9]{2}$"));
    return name.match(table).hasMatch();
}

class DocumentListing
{
public:
    DocumentListing(short mode, TextSpool &spool) : mode_(mode), spool_(spool) {}

    short page = 1;
    int line = 1;

    // A field at `column` of the current line.
    void field(const QVariant &value, const QString &format, int column, bool blankIfZero = true,
               const QVariant &decimals = QVariant(GOptions().NumDecPrz))
    {
        // StampCalc works on copies, so nothing it does to the value or the format reaches the
        // caller.
        QVariant v = value;
        QString f = format;
        short blank = blankIfZero ? -1 : 0;
        StampCalc(v, f, column, line, 0, true, blank, mode_, &spool_, page, decimals, 1, 9999, nullptr);
    }

    // An amount as the format "Max" writes it with the prices' decimals.
    static QString amount(double value)
    {
        // Trimming drops any padding, so the amount follows its caption after a single space.
        QVariant v = value;
        QString f = QStringLiteral("Max");
        short blank = 0;
        return stampCalcText(v, f, blank, QVariant(GOptions().NumDecPrz), nullptr).trimmed();
    }

    static QString text(const QVariant &value)
    {
        return value.isNull() ? QString() : vb::Format(value, QString(), vb::Locale::forIso(GLocale().Iso)).trimmed();
    }

    // The page title on a page's first line, then the document's header lines.
    void header(db::Recordset &d)
    {
        // Only a header that opens a page carries the title; one that follows another document on
        // the same page starts at a higher line and skips it.
        if (line == 1)
            field(DizionMsg(1043) + u' ' + QString::number(page), QString(), 117);
        ++line;
        field(QString(listingWidth, QChar(0x2014)), QString(), 0);
        ++line;
        field(DizionMsg(10268) + u' ' + text(d.value(QStringLiteral("NUMERO"))), QString(), 3);
        // The date text is formatted as a number, and the 0 in the mask keeps a leading zero:
        // "050324" prints as 05-03-24.
        const QVariant date = d.value(QStringLiteral("DATA"));
        field(DizionMsg(1101) + QStringLiteral("  ") +
                  (date.isNull() ? QString()
                                 : vb::Format(date.toString().trimmed(), QStringLiteral("0#-##-##"),
                                              vb::Locale::forIso(GLocale().Iso))),
              QString(), 40);
        const double taxable = d.value(QStringLiteral("TOTXXX")).toDouble();
        const double vat = d.value(QStringLiteral("TOTIVA")).toDouble();
        field(DizionMsg(10269) + u' ' + amount(taxable), QString(), 66);
        // The total is computed, not read: TOTXXX 100 and TOTIVA 22 print 122. Null amounts count
        // as 0.
        field(DizionMsg(10270) + u' ' + amount(vat + taxable), QString(), 95);
        const QVariant customer = d.value(QStringLiteral("CODICE_CF"));
        if (!customer.isNull()) {
            ++line;
            field(DizionMsg(10271) + u' ' + text(customer) + QStringLiteral(" - ") +
                      text(d.value(QStringLiteral("NOMIN_CF"))),
                  QString(), 3);
        }
        ++line;
        field(DizionMsg(10272) + u' ' + text(d.value(QStringLiteral("CODICE_PAG"))) + QStringLiteral(" - ") +
                  text(d.value(QStringLiteral("TIPO"))),
              QString(), 3);
        ++line;
        field(QString(listingWidth, u'-'), QString(), 0);
        ++line;
        field(DizionMsg(10273), QString(), 3);
        ++line;
        field(QString(listingWidth, u'-'), QString(), 0);
        // Leaves line on the first free line, which is where row() prints.
        ++line;
    }

    void row(db::Recordset &r)
    {
        const QString code = text(r.value(QStringLiteral("CODICE")));
        if (!code.isEmpty())
            field(code, QString(), 3);
        // Cutting at 35 characters ends the description at column 53, ahead of the quantity's
        // column 55.
        const QString description = r.value(QStringLiteral("DESCRIZION")).toString().left(35);
        if (!description.trimmed().isEmpty())
            field(description, QString(), 19);
        // A Null number reads as 0, and the calls below pass false for blankIfZero, so it is not
        // asked to print as blank.
        const auto number = [&r](const char *name) { return QVariant(r.value(QLatin1String(name)).toDouble()); };
        // Quantities have their own number of decimals; the prices below take the default,
        // NumDecPrz.
        field(number("QUANTITA"), QStringLiteral("Max"), 55, false, QVariant(GOptions().NumDecQta));
        field(number("PREZZ_ACQU"), QStringLiteral("Max"), 71, false);
        field(number("SCON_RICAR"), QStringLiteral("#,###.#0"), 88, false);
        field(number("SCONTO1"), QStringLiteral("#,###.#0"), 95, false);
        field(number("SCONTO2"), QStringLiteral("#,###.#0"), 102, false);
        field(number("PREZZ_VEND"), QStringLiteral("Max"), 108, false);
        field(r.value(QStringLiteral("CODICE_IVA")), QStringLiteral("##"), 125, false);
        ++line;
    }

    // The line goes back to 1 so that the next header prints the title with the new page number.
    // The printer is told only when the mode prints; in spool-only mode the page number passed to
    // StampCalc alone separates the pages.
    void newPage()
    {
        ++page;
        line = 1;
        if (mode_ != stampSpoolOnly)
            report::currentPrinter().NewPage();
    }

private:
    short mode_;
    TextSpool &spool_;
};

} // namespace

void StmpDoc(db::Connection &connection, const db::RecordsetPtr &documents, db::RecordsetPtr &rows,
             const QString &rowsTable, short mode)
{
    // Nothing has been opened or changed yet at this point. The check also guarantees a first
    // record for the MoveFirst that ends the function.
    if (!documents || documents->State() == 0 || documents->RecordCount() == 0)
        return;
    TextSpool spool;
    int counter = 0;
    report::Printer &printer = report::currentPrinter();
    const QString fontName = printer.FontName;
    const double fontSize = printer.FontSize;
    // The lambda can return early without an error when no spool is obtained, so listed alone does
    // not prove that there is a spool to show.
    bool spoolOpen = mode == stampPrintOnly;
    const bool listed = atRoutineBoundary(QStringLiteral("Sect. StmpDoc()"), [&] {
        // Thrown inside the boundary, so a refused name ends as an error box and listed stays
        // false.
        if (!isDocumentRowsTable(rowsTable))
            throw std::invalid_argument(
                QStringLiteral("'%1' is not a table of job or quote rows").arg(rowsTable).toStdString());
        ui::setMousePointerHourglass();
        if (mode != stampPrintOnly) {
            if (StampVid0(0, spool, QStringLiteral("tbStamp"), counter) == 0)
                return;
            spoolOpen = true;
        }
        DocumentListing listing(mode, spool);
        for (documents->MoveFirst(); !documents->Eof(); documents->MoveNext()) {
            // rows is the caller's pointer, replaced for each document; after the call it refers
            // to the rows of the last document read.
            rows = std::make_shared<db::Recordset>();
            rows->Open(QStringLiteral("SELECT CODICE, DESCRIZION, QUANTITA, PREZZ_ACQU, SCON_RICAR, SCONTO1, SCONTO2, "
                                      "PREZZ_VEND, CODICE_IVA FROM ") +
                           rowsTable + QStringLiteral(" WHERE Numero_Doc = ? ORDER BY SQZ"),
                       connection, db::adOpenKeyset, db::adLockOptimistic,
                       {documents->value(QStringLiteral("NUMERO_DOC"))});
            for (;;) {
                listing.header(*documents);
                for (bool first = true; !rows->Eof() && listing.line < (first ? listingFirstRowLimit : listingRowLimit);
                     first = false, rows->MoveNext())
                    listing.row(*rows);
                listing.field(QString(listingWidth, QChar(0x2014)), QString(), 0);
                ++listing.line;
                if (listing.line > listingLastLine) {
                    listing.newPage();
                    // With no rows left the page has still been turned, and the next document
                    // opens it.
                    if (!rows->Eof())
                        continue;
                } else {
                    // Leaves a blank line between two documents that share a page.
                    ++listing.line;
                }
                break;
            }
        }
    });
    // The font is put back whether or not the listing succeeded, as the printer object is shared.
    printer.FontName = fontName;
    printer.FontSize = fontSize;
    if (mode != stampSpoolOnly) {
        if (listed)
            printer.EndDoc();
        else
            printer.KillDoc();
    }
    // Must come before the connection is closed below, because StampVid reads the composed lines
    // through it.
    if (listed && spoolOpen && mode != stampPrintOnly)
        StampVid(spool, 1, 9999, 0, 0);
    ui::setMousePointerDefault();
    documents->MoveFirst();
    // Only StampVid0 is given the counter, so in print-only mode it stays 0 and there is no
    // connection to close.
    if (counter > 0)
        closeIfOpen(spool.connection);
}
