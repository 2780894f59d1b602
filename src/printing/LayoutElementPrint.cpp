/*
 * Prints one page of a document as its layout describes it. printLayoutPage walks the elements in
 * order and gives each to the routine for its kind; text and numbers end in StampCalc through
 * stampAt, while pictures go to the printer directly. DocumentPrintState carries what must last
 * from page to page: the row cursor, the body columns, the lines per page and the running row
 * number. The body leaves the cursor on the next page's first row and sets rowsDone, which the
 * totals read, so a total sees this page's result if it follows the body in the element list.
 */
#include "printing/LayoutElementPrint.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/NumberTexts.h"
#include "core/Rounding.h"
#include "core/windows/RichTextLines.h"
#include "core/windows/frmVAgend.h"
#include "platform/db/HostPaths.h"
#include "platform/report/Printer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"
#include "printing/PurchaseDocumentOfRow.h"
#include "printing/engine/DocumentPrintFields.h"
#include "printing/engine/StampCalc.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTextStream>
#include <algorithm>
#include <optional>

namespace
{

// The distance between two printed lines: 240 twips are a sixth of an inch, so 11 inches hold 66
// lines.
constexpr int lineTwips = 240;

// The size test matters: an empty letter is contained in every string, and a longer one such as
// "CP" would be found inside "CPXJY".
bool elementLetterIn(const QString &letter, const QString &letters)
{
    return letter.size() == 1 && letters.contains(letter);
}

// The field of a row's variant quantity i (1 to 9): "VX" followed by the number, as the rows'
// tables name it.
QString variantField(int i)
{
    return QStringLiteral("VX") + QString::number(i);
}

// Opens a new read-only recordset on the current company's articles at each call. The caller tests
// Eof before reading a field.
db::RecordsetPtr articleLookup(const QString &sql, const QVariantList &params)
{
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(sql, connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")), db::adOpenStatic,
             db::adLockReadOnly, params);
    return rs;
}

// Prints one value through StampCalc at the element's place plus `offset` twips.
void stampAt(const DocumentPrintState &state, const LayoutElement &e, QVariant value, const QString &format, int offset,
             bool blankIfZeroOn = true)
{
    QString f = format;
    short blank = blankIfZeroOn ? -1 : 0;
    // The number of decimals belongs to the document and comes from its header; for the letter "Ú"
    // none is passed.
    const QVariant decimals = state.letter == QStringLiteral("Ú") ? QVariant() : printField(state.header, "NUMDEC");
    // The offset is narrowed to a short, so it has to stay within 32767 twips: 136 lines of 240
    // are 32640, one more goes beyond.
    StampCalc(value, f, e.INIZIO_COL, e.INIZIO_RIG, short(offset), e.COMPRESSO, blank, stampPrintOnly, nullptr,
              short(state.page), decimals, 0, 32767, &e);
}

bool emptyOrZero(const QVariant &v)
{
    // A text counts as empty when it is blank, so the text "0" is not empty here, while the number
    // 0 is.
    if (v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    return v.toDouble() == 0;
}

// The common output of the kinds other than the body: the element's format (a "CF" format is
// not applied), printed when the format asks for it or the value is neither empty nor zero.
void commonOutput(const DocumentPrintState &state, const LayoutElement &e, const QVariant &value)
{
    if (!e.CNT2)
        return;
    // A format such as "+CF3" is an instruction to printHeaderField, which has already built the
    // text from it; StampCalc must not get it as a number format.
    QString format = e.FORMATO.trimmed();
    if (format.mid(1, 2) == QLatin1String("CF"))
        format.clear();
    // "Yes/No" and the formats beginning with Z go through even for an empty value, because there
    // a zero or a "no" is something to print.
    if (format == QLatin1String("Yes/No") || format.startsWith(u'Z') || !emptyOrZero(value))
        stampAt(state, e, value, format, 0);
}

QString cut(const QString &text, int columns)
{
    // A width of 0 or less means no limit, not an empty text.
    return columns > 0 ? text.left(columns) : text;
}

// --- the body ------------------------------------------------------------------------------

// A row's ordered quantity (QUANTITA2) where its window wrote one: Null and 0 are none, as for
// the fulfilment.
std::optional<double> statedOrderedQuantity(const db::RecordsetPtr &row)
{
    const double ordered = printNumber(row, QStringLiteral("QUANTITA2"));
    if (printField(row, QStringLiteral("QUANTITA2")).isNull() || ordered == 0)
        return std::nullopt;
    return ordered;
}

// What a row of an order or a job has delivered so far: a fulfilled row the quantity its
// fulfilment closed it with (QUANTITA1), an open one what was ordered less what is left
// (QUANTITA); nothing for an open row without an ordered quantity.
double fulfilledQuantity(const db::RecordsetPtr &row)
{
    if (printFlag(row, QStringLiteral("RUN")))
        return printNumber(row, QStringLiteral("QUANTITA1"));
    const std::optional<double> ordered = statedOrderedQuantity(row);
    // Ordered 10 with 4 left gives 6 delivered. A residual raised above the ordered quantity would
    // give a negative number, so the result stops at 0.
    return ordered ? std::max(0.0, *ordered - printNumber(row, QStringLiteral("QUANTITA"))) : 0.0;
}

// What a row of an order or a job was ordered for; on a row without an ordered quantity, what
// is left and what was delivered.
double orderedQuantity(const db::RecordsetPtr &row)
{
    if (const std::optional<double> ordered = statedOrderedQuantity(row))
        return *ordered;
    // For an open row without an ordered quantity the second term is 0, and the result is what is
    // left; for a fulfilled one QUANTITA1 is added.
    return printNumber(row, QStringLiteral("QUANTITA")) + fulfilledQuantity(row);
}

// The value of a body column on the current row, by the first rule that applies.
QVariant columnValue(DocumentPrintState &s, const LayoutElement &col, bool &printedAlready)
{
    const QString field = col.CAMPO.trimmed().toUpper();
    const db::RecordsetPtr &row = s.rows;
    // Set to true by the rules that stamp their own output; printRow then skips the column, and
    // the value returned has no meaning.
    printedAlready = false;
    // Here the row's VAR refers to a purchase document, and the column shows a value of that
    // document. Without such a document the column stays empty rather than showing the raw
    // reference.
    if (field.startsWith(QLatin1String("VAR")) && s.letter == QLatin1String("D") && GOptions().VarSet == 2) {
        const auto document = purchaseDocumentOfRow(printText(row, QStringLiteral("VAR")));
        return document ? purchaseDocumentColumn(*document, field) : QVariant();
    }
    if (field == QLatin1String("VAR DATA") || field == QLatin1String("VAR NOMIN"))
        return QVariant();
    // The quantity is spelled with the letters of the digit table. With A, B and E for 1, 2 and 5,
    // 12.5 becomes "AB,E", filled with blanks on the left to 11 characters. Either separator
    // becomes a comma, and any other character, a minus sign included, is dropped.
    if (field == QLatin1String("QTALETT")) {
        const double quantity = printNumber(row, QStringLiteral("QUANTITA"));
        if (quantity == 0)
            return QVariant();
        QString text;
        for (const QChar c : vb::Format(quantity, QString())) {
            if (c.isDigit())
                text += s.digitLetters.value(c.digitValue());
            else if (c == u'.' || c == u',')
                text += u',';
        }
        text = text.trimmed();
        return text.size() < 11 ? text.rightJustified(11) : text;
    }
    // At this width the column shows the running number kept by printRow, which counts printed
    // rows across pages; at another width it falls through to the stored field.
    if (field == QLatin1String("POSIZIONE") && col.COLONNE == 5)
        return s.rowNumber;
    if (field.startsWith(QLatin1String("NOTEART")) || field.startsWith(QLatin1String("NOMENCL")) ||
        field.startsWith(QLatin1String("QTAPL"))) {
        // These columns come from the article's record, not from the row, so a row without an
        // article number has nothing to show.
        const qint32 number = qint32(printNumber(row, QStringLiteral("NUMERO")));
        if (number == 0)
            return QVariant();
        auto article = articleLookup(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), {number});
        if (article->Eof())
            return QVariant();
        // This test must come before the NOTEART prefix test below, which would match NOTEART1 too
        // and print the text file in place of the note.
        if (field == QLatin1String("NOTEART1")) {
            const QString note = printText(article, QStringLiteral("NOTE"));
            return note.isEmpty() ? printField(row, QStringLiteral("DESCRIZION")) : QVariant(note);
        }
        if (field.startsWith(QLatin1String("NOTEART"))) {
            // the article's text file, line by line below the row
            printedAlready = true;
            // An empty path means the article code cannot serve as a file name. As printedAlready
            // is set by now, the column then prints nothing.
            const QString stored = articleTextFile(printText(article, QStringLiteral("CODICE")));
            if (stored.isEmpty())
                return QVariant();
            QFile file(db::hostPath(stored));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                // A file that cannot be opened leaves the column empty and the print goes on; the
                // message with its path appears for service users alone.
                if (GSession().UtenteService)
                    ui::MsgBox(DizionMsg(32) + QStringLiteral("\r\n") + stored);
                return QVariant();
            }
            QTextStream in(&file);
            QStringList lines;
            while (!in.atEnd())
                lines << in.readLine();
            for (int i = 0; i < lines.size(); ++i) {
                QString line = lines[i];
                // A ruler line in the file is not printed: the line after it takes its place, and
                // a ruler at the very end leaves an empty line.
                if (line.startsWith(QLatin1String("01--------10")))
                    line = i + 1 < lines.size() ? lines[++i] : QString();
                // The offset moves before the stamp, so the first text line falls below the row.
                // Since offset and counter are shared, the row's columns that follow this one
                // print from the new offset, and the lines count towards the page.
                s.linesOffset += lineTwips;
                ++s.lineCounter;
                stampAt(s, col, cut(line, col.COLONNE), QString(), s.linesOffset);
            }
            return QVariant();
        }
        return printField(article, field.startsWith(QLatin1String("NOMENCL")) ? QStringLiteral("NOMENCL")
                                                                              : QStringLiteral("QTAPL"));
    }
    if (field == QLatin1String("PESOLORDO"))
        return printNumber(row, QStringLiteral("PESONETTO")) + printNumber(row, QStringLiteral("TARA"));
    if (field == QLatin1String("QTAORDINATA"))
        return orderedQuantity(row);
    if (field == QLatin1String("QTAEVASA"))
        return fulfilledQuantity(row);
    // For the letter "Q" the stored field is taken as it is; the price and discount rules below do
    // not apply.
    if (s.letter == QLatin1String("Q"))
        return printField(row, col.CAMPO);
    const QString clfr = printText(s.header, QStringLiteral("CLFR_CAUS"));
    const QString kind = printText(s.header, QStringLiteral("TIPO_CAUS"));
    // In these documents the stored price and discount are printed as they stand. In the others
    // the price is worked out from the row's amount further down.
    if (s.letter != QLatin1String("T") && (printFlag(s.header, QStringLiteral("RICARSCON")) ||
                                           (clfr == "F" && kind == "X") || (clfr != "C" && kind == "C"))) {
        // With two discounts the column shows both: 10 and 5 print as "10+5". The joined text is
        // no longer a number, so it is stamped here without the column's format. A part equal to 0
        // is left blank, each part having at most five characters.
        if (field == QLatin1String("SCON_RICAR") && s.layout.SCONTO1 && printNumber(row, "SCONTO1") > 0) {
            const auto part = [&](const char *name) {
                const double v = printNumber(row, QString::fromLatin1(name));
                return v == 0 ? QString() : shownNumberText(v, col.FORMATO.trimmed()).left(5).trimmed();
            };
            printedAlready = true;
            stampAt(s, col, part("SCON_RICAR") + u'+' + part("SCONTO1"), QString(), s.linesOffset);
            return QVariant();
        }
        // With this option the price is shown for the multiple: 2.5 with a factor of 12 gives 30,
        // rounded to the decimals set for prices.
        if (field == QLatin1String("PREZZ_ACQU") && GOptions().NoFatMlt == 6 && printNumber(row, "FATMLT1") > 0)
            return ArrotDec(printNumber(row, QStringLiteral("PREZZ_ACQU")) * printNumber(row, "FATMLT1"),
                            int(GOptions().NumDecPrz));
        return printField(row, col.CAMPO);
    }
    // the price rules
    const double amount = printNumber(row, QStringLiteral("PREZZ_VEND"));
    // PREZZ_VEND is the row's amount, so the unit price is that amount over a quantity: 90 over 10
    // gives 9. A row without an amount shows 0.
    if (field == QLatin1String("PREZZ_ACQU")) {
        if (amount == 0)
            return 0.0;
        double quantity = printNumber(row, QStringLiteral("QUANTITA"));
        // A fulfilled row of these letters is priced on QUANTITA1, the quantity its fulfilment
        // closed it with. For a job this test comes first, so the ordered quantity below serves
        // its open rows.
        if (printFlag(row, QStringLiteral("RUN")) && elementLetterIn(s.letter, QStringLiteral("CPXJY")))
            quantity = printNumber(row, QStringLiteral("QUANTITA1"));
        else if (s.letter == QLatin1String("C") && statedOrderedQuantity(row))
            // a job's fulfilment leaves the row's amount on the ordered quantity while the
            // residual falls: a partly fulfilled row's price is its amount over what was ordered
            quantity = *statedOrderedQuantity(row);
        // Without a discount a row with no quantity shows its whole amount as the price, which
        // also avoids a division by zero.
        if (printNumber(row, QStringLiteral("SCON_RICAR")) == 0)
            return quantity == 0 ? amount : amount / quantity;
        // Here the price does not come from the amount: a row with a discount or surcharge shows
        // its stored price multiplied by VALUTA.
        if (s.letter == QLatin1String("Y"))
            return printNumber(row, QStringLiteral("PREZZ_ACQU")) * printNumber(row, QStringLiteral("VALUTA"));
        return amount / (quantity == 0 ? 1 : quantity);
    }
    // The price above is already net, being taken from the row's amount, so the discount is given
    // as 0 and not shown a second time.
    if (field == QLatin1String("SCON_RICAR"))
        return 0.0;
    return printField(row, col.CAMPO);
}

// The description of the row's article in the print's language, when there is one.
QString translatedDescription(const DocumentPrintState &s)
{
    // A row without an article number is still matched through its code. An empty result means no
    // translation, and printRow then keeps the row's own description.
    qint32 number = qint32(printNumber(s.rows, QStringLiteral("NUMERO")));
    if (number == 0) {
        const QString code = printText(s.rows, QStringLiteral("CODICE"));
        if (code.isEmpty())
            return QString();
        auto article = articleLookup(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code});
        if (article->Eof())
            return QString();
        number = qint32(printNumber(article, QStringLiteral("NUMERO")));
    }
    auto lang = articleLookup(QStringLiteral("SELECT DESCRIZIONE FROM tbLingArt WHERE NUMERO = ? AND LINGUA = ?"),
                              {number, s.data.language});
    return lang->Eof() ? QString() : printText(lang, QStringLiteral("DESCRIZIONE"));
}

bool hasVariants(const db::RecordsetPtr &rows)
{
    // One quantity above zero is enough; zero and negative quantities do not bring out the variant
    // lines.
    for (int i = 1; i <= 9; ++i)
        if (printNumber(rows, variantField(i)) > 0)
            return true;
    return false;
}

// Prints the current row's columns; the offset and line counter move past it.
void printRow(DocumentPrintState &s)
{
    // An excluded row still prints, reduced to the columns that identify it: code, description,
    // unit, quantity and the VAR columns. For the letters I, T and Q the mark has no effect.
    const bool excluded =
        printFlag(s.rows, QStringLiteral("ESCL")) && !elementLetterIn(s.letter, QStringLiteral("ITQ"));
    bool secondLine = false;
    const LayoutElement *description = nullptr;
    // The first pass leaves out the columns with POSIZ 2, which belong to the row's second line;
    // the second pass leaves out those with POSIZ 1. The first body column takes no part in the
    // second pass.
    for (int pass = 1; pass <= 2; ++pass) {
        for (int c = pass == 1 ? 0 : 1; c < s.bodyColumns.size(); ++c) {
            const LayoutElement &col = s.elements[s.bodyColumns[c]];
            if ((pass == 1 && col.POSIZ == 2) || (pass == 2 && col.POSIZ == 1))
                continue;
            const QString field = col.CAMPO.trimmed().toUpper();
            if (field == QLatin1String("DESCRIZION"))
                description = &col;
            // The description's element is remembered because the variant lines after the loops
            // print at its column and with its format.
            s.status(QStringLiteral("3. Process data(I) ...(") + QString::number(s.lineCounter) + u'/' + col.CAMPO +
                     u')');
            if (excluded && field != QLatin1String("CODICE") && field != QLatin1String("CODICE1") &&
                field != QLatin1String("DESCRIZION") && field != QLatin1String("UNITA_MIS1") &&
                field != QLatin1String("QUANTITA") && !field.startsWith(QLatin1String("VAR")))
                continue;
            bool printed = false;
            QVariant value = columnValue(s, col, printed);
            if (printed)
                continue;
            // adjustments
            if (field == QLatin1String("DESCRIZION") && !s.data.language.isEmpty() &&
                !elementLetterIn(s.letter, QStringLiteral("ZI"))) {
                // The translation replaces the row's text before the cut below, so that it too is
                // held to the column's width. An empty translation changes nothing.
                const QString translated = translatedDescription(s);
                if (!translated.isEmpty())
                    value = translated;
            }
            if (field == QLatin1String("CODICE") || field == QLatin1String("CODICE1") ||
                field == QLatin1String("DESCRIZION") || field.startsWith(QLatin1String("VAR")))
                value = cut(value.toString(), col.COLONNE);
            if (s.letter != QLatin1String("Q")) {
                // A unit beside no quantity, or a VAT code beside no amount, would say nothing, so
                // it is blanked. The delivery date goes the same way, except for the letters E, C
                // and U, where it prints without an amount.
                if (field == QLatin1String("UNITA_MIS1") && printNumber(s.rows, QStringLiteral("QUANTITA")) == 0)
                    value = QVariant();
                if (printNumber(s.rows, QStringLiteral("PREZZ_VEND")) == 0 &&
                    (field == QLatin1String("CODICE_IVA") ||
                     (field == QLatin1String("DATACONS") && !elementLetterIn(s.letter, QStringLiteral("ECU")))))
                    value = QVariant();
            }
            if (field == QLatin1String("UNITA_MIS1"))
                value = value.toString().toUpper();
            if (col.POSIZ == 2) {
                // This test comes before the second line is opened, so a row with nothing to show
                // there takes a single line. A numeric zero reads as "0" and counts as nothing.
                if (value.isNull() || value.toString().trimmed().isEmpty() || value.toString() == QLatin1String("0"))
                    continue;
                if (!secondLine) {
                    // The line is opened once, by the first second-line column with a value; the
                    // others share it. Such a row takes two lines, 480 twips in all.
                    secondLine = true;
                    s.linesOffset += lineTwips;
                    ++s.lineCounter;
                }
            }
            stampAt(s, col, value, col.FORMATO.trimmed(), s.linesOffset);
        }
    }
    s.linesOffset += lineTwips;
    ++s.lineCounter;
    ++s.rowNumber;
    // the variant lines below the description
    if (description && !elementLetterIn(s.letter, QStringLiteral("IQ")) &&
        printNumber(s.rows, QStringLiteral("NUMERO")) != 0 && hasVariants(s.rows)) {
        for (const QString &line : {ElabVarVx1(s.rows), ElabVarVx2(s.rows)}) {
            stampAt(s, *description, line.left(50), description->FORMATO.trimmed(), s.linesOffset);
            s.linesOffset += lineTwips;
            ++s.lineCounter;
        }
    }
}

// The body: rows from the current one while the page has lines.
void printBody(DocumentPrintState &s)
{
    s.status(QStringLiteral("3. Process data(I) ..."));
    // The offset starts again at the top of the body on each page, while the row cursor and
    // rowNumber go on from the page before.
    s.linesOffset = 0;
    // Counting from 1 makes the limit inclusive: 30 lines per page take 30 single-line rows. The
    // limit is tested between rows, so a row begun on the last line prints whole, with its second
    // line, text and variants.
    s.lineCounter = 1;
    while (!s.rows->Eof() && s.lineCounter <= s.linesPerPage) {
        const int tipp = s.layout.TIPP;
        // Rows of the type the layout leaves out, and for the letter "E" those marked SQZ1, are
        // passed over without taking a line or a row number. The cursor must still move, or the
        // loop would not end.
        if ((tipp > 0 && printNumber(s.rows, QStringLiteral("TIPP")) == tipp) ||
            (s.letter == QLatin1String("E") && printFlag(s.rows, QStringLiteral("SQZ1")))) {
            s.rows->MoveNext();
            continue;
        }
        printRow(s);
        s.rows->MoveNext();
        // One row to a page for this letter. The cursor has already moved, so rowsDone below is
        // right after the last row too.
        if (s.letter == QLatin1String("U"))
            break;
    }
    s.rowsDone = s.rows->Eof();
}

// --- the other kinds ----------------------------------------------------------------------

void printHeaderField(DocumentPrintState &s, const LayoutElement &e)
{
    QVariant value = printField(s.header, e.CAMPO.trimmed());
    // For the letter "K" the total prints when the header asks for it through STMPTOTCAL.
    if (s.letter == QLatin1String("K") && e.STRINGA1 == QLatin1String("Totale") &&
        printNumber(s.header, QStringLiteral("STMPTOTCAL")) == 0)
        return;
    const QString format = e.FORMATO.trimmed();
    // The format joins the field and the fiscal code: "+CF3" gives the field, three blanks and the
    // code, and another first character puts the code in front. Without a number after "CF" there
    // are no blanks between them.
    if (format.mid(1, 2) == QLatin1String("CF")) {
        const QString spaces(format.mid(3).toInt(), u' ');
        value = format.startsWith(u'+') ? value.toString().trimmed() + spaces + s.data.fiscalCode
                                        : s.data.fiscalCode + spaces + value.toString().trimmed();
    } else if (value.typeId() == QMetaType::QString) {
        // Texts alone are cut to the element's width; a number cut short would show a wrong value.
        value = cut(value.toString(), e.COLONNE);
    }
    commonOutput(s, e, value);
}

void printBlock(DocumentPrintState &s, const LayoutElement &e)
{
    const QString caption = e.STRINGA1;
    QStringList lines;
    QString secondName;
    QString suffix;
    bool address = true;
    if (caption.startsWith(QLatin1String("Anagrafica"))) {
        secondName = s.data.secondName;
    } else if (caption.startsWith(QLatin1String("Destinazione"))) {
        // The suffix picks the header's set of address columns: NOMIN_CF for the main address,
        // NOMIN_CF1 and NOMIN_CF2 for the other two.
        suffix = QStringLiteral("1");
        secondName = s.data.destinationName;
    } else if (caption.startsWith(QLatin1String("Caricatore o Propr.")) ||
               caption.startsWith(QLatin1String("Altra Dest./Mandante"))) {
        suffix = QStringLiteral("2");
        secondName = s.data.destinationName;
    } else {
        address = false;
    }
    QString format;
    if (address) {
        const auto f = [&](const char *name) { return printField(s.header, QString::fromLatin1(name) + suffix); };
        lines << f("NOMIN_CF").toString().trimmed();
        // The second name has to be the second line: the output loop recognises it by that
        // position.
        if (!secondName.isEmpty())
            lines << secondName;
        lines << f("INDIRIZ_CF").toString();
        QStringList town;
        for (const char *name : {"CAP_CF", "LOCALIT_CF", "PROVINC_CF"})
            if (!f(name).isNull())
                town << f(name).toString().trimmed();
        lines << town.join(u' ');
        // The third address shows its VAT number whatever the layout says; the other two follow
        // their own flags, PIVA and PIVA1.
        const bool vat = suffix == QLatin1String("2") || (suffix.isEmpty() ? s.layout.PIVA : s.layout.PIVA1);
        lines << (vat ? f("PARTIVA_CF").toString() : QString());
    } else if (caption == QLatin1String("Scadenze")) {
        const bool none =
            elementLetterIn(s.letter, QStringLiteral("FGNRH")) && printFlag(s.header, QStringLiteral("NOSTAMPASCAD"));
        // as many instalments as the block's lines and the header's five slots allow (SCADTOT1 and
        // SCADDAT1 to SCADTOT5 and SCADDAT5)
        for (int j = 1; !none && j <= e.RIGHE; ++j) {
            const QString digit = QString::number(j);
            const double amount = printNumber(s.header, QStringLiteral("SCADTOT") + digit);
            // A slot without an amount gives an empty line, which uses up one of the block's lines
            // but is not printed.
            if (amount == 0) {
                lines << QString();
                continue;
            }
            const QString pattern = e.FORMATO.trimmed().isEmpty() ? QStringLiteral("#,##0") : e.FORMATO.trimmed();
            QString date = printText(s.header, QStringLiteral("SCADDAT") + digit);
            // A date stored as six characters gets its separators: 311225 reads 31/12/25. Other
            // lengths print as stored.
            if (date.size() == 6)
                date = vb::Format(date, QStringLiteral("##/##/##"));
            // The amount is aligned right in 11 characters, so that amounts and dates stand in
            // columns.
            lines << shownNumberText(amount, pattern).trimmed().rightJustified(11) + QStringLiteral("   ") + date;
        }
        format = QStringLiteral("*");
    } else if (caption == QLatin1String("Scadenze (Valuta)")) {
        lines = s.data.dueDates;
    } else if (caption == QLatin1String("Inizio Trasporto")) {
        const QString start = printText(s.header, QStringLiteral("DATA3")) + QStringLiteral("  ") +
                              printText(s.header, QStringLiteral("ORA3"));
        for (int j = 0; j < e.RIGHE; ++j)
            lines << start;
    }
    int offset = 0;
    int counted = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // the second name of an address block does not count as a line of the block
        const bool extra = address && i == 1 && !secondName.isEmpty();
        // An address in a block of 4 lines prints name, street, town and VAT number; with a second
        // name it prints five lines and still keeps the VAT number.
        if (!extra && ++counted > e.RIGHE)
            break;
        // An empty line has been counted but takes no space on paper: the offset stays, and the
        // next line moves up.
        if (lines[i].trimmed().isEmpty())
            continue;
        if (e.CNT2) {
            stampAt(s, e, lines[i], format, offset);
            offset += lineTwips;
        }
    }
}

void printPicture(DocumentPrintState &s, const LayoutElement &e)
{
    if (!e.CNT2)
        return;
    const QString stored = e.STRINGA1 == QLatin1String("Modulo Grafico") ? s.layout.LOGOAZIEND1 : s.layout.LOGOAZIEND;
    if (stored.trimmed().isEmpty())
        return;
    const QString path = db::hostPath(stored.trimmed());
    // A picture that is missing or cannot be read is left out without a message, and the rest of
    // the page prints.
    if (!QFileInfo::exists(path))
        return;
    QImage picture(path);
    if (picture.isNull())
        return;
    report::Printer &printer = report::currentPrinter();
    // The element's cell is turned into a share of the printable area, 93 columns wide and 66 rows
    // high on 11 inches, 70 otherwise. Column 31 falls at a third of the width, and row 33 on 11
    // inches at half the height.
    const double x = e.INIZIO_COL * printer.ScaleWidth() / 93;
    const double y = e.INIZIO_RIG * printer.ScaleHeight() / (s.layout.POLLICI == 11 ? 66 : 70);
    printer.PaintPicture(picture, x, y, 0, 0, stored.trimmed());
}

QVariant valueByCaption(const DocumentPrintState &s, const LayoutElement &e)
{
    // The caption alone decides the value, so a caption changed in the layouts must be changed
    // here too. An unknown one gives a null value, which commonOutput prints for no format but
    // "Yes/No" and those beginning with Z.
    const QString c = e.STRINGA1;
    const DocumentPrintData &d = s.data;
    const auto cutText = [&](const QString &t) { return QVariant(cut(t, e.COLONNE)); };
    if (c == QStringLiteral("N° Pagina"))
        return s.page;
    if (c == QLatin1String("Agente"))
        return cutText(d.agent);
    if (c == QLatin1String("Cod. ISO"))
        return d.iso;
    if (c == QLatin1String("Nazione"))
        return cutText(d.country);
    if (c.startsWith(QLatin1String("Rif.Vs. O")) || c.startsWith(QLatin1String("Rif.Vs. D")))
        return cutText(printField(s.header, e.CAMPO.trimmed()).toString());
    if (c == QLatin1String("Dich.Esenzione IVA"))
        return cutText(d.exemption);
    if (c == QLatin1String("Annotazioni Anagr."))
        return cutText(d.annotations);
    if (c == QLatin1String("Tipo documento"))
        return e.CAMPO.trimmed();
    // Must stay before the general telephone rule, which has the same caption and would give the
    // other number for the letters O and K.
    if (c == QLatin1String("Telefono Cliente") && elementLetterIn(s.letter, QStringLiteral("OK")))
        return d.contractPhone;
    if (c == QLatin1String("Telefono Cliente") || c == QLatin1String("Telefono Fornitore") ||
        c == QLatin1String("Telefono"))
        return s.letter == QLatin1String("S") ? d.companyPhone : d.phone;
    if (c == QLatin1String("E-Mail"))
        return d.mail.addresses[0];
    if (c == QLatin1String("C.F."))
        return d.fiscalCode;
    if (c == QLatin1String("Banca Incasso"))
        return d.bankName;
    const QList<std::pair<const char *, const QString *>> bank{
        {"BancaInc-Cab", &d.bankCab},     {"BancaInc-Abi", &d.bankAbi},   {"BancaInc-Cin", &d.bankCin},
        {"BancaInc-C/C", &d.bankAccount}, {"BancaInc-Iban", &d.bankIban}, {"BancaInc-Bic", &d.bankBic}};
    for (const auto &[name, value] : bank)
        if (c == QLatin1String(name))
            return *value;
    if (c == QLatin1String("Banca-Iban"))
        return d.iban;
    if (c == QLatin1String("Ore Min.Fatt."))
        return d.minimumHours;
    if (c == QLatin1String("Ufficio Destin.Fatt."))
        return d.invoicingOffice;
    if (c == QLatin1String("Ragione Sociale"))
        return d.companyName;
    if (c == QLatin1String("Indirizzo"))
        return d.companyAddress;
    if (c == QLatin1String("Cap"))
        return d.companyPostcode;
    if (c == QStringLiteral("Località"))
        return d.companyTown;
    if (c == QLatin1String("Provincia"))
        return d.companyProvince;
    if (c == QLatin1String("Partita Iva"))
        return s.letter == QLatin1String("S") ? d.companyVat : d.vatNumber;
    if (c == QLatin1String("Fax"))
        return d.fax;
    if (c == QLatin1String("Anagrafica Cliente"))
        return d.contractCustomer;
    if (c == QLatin1String("Tipo Chiamata"))
        return d.callType;
    if (c == QLatin1String("Causa"))
        return d.callCause;
    if (c == QLatin1String("Tipo NC"))
        return d.ncType;
    if (c == QLatin1String("Causa NC"))
        return d.ncCause;
    return QVariant();
}

void printLongText(DocumentPrintState &s, const LayoutElement &e)
{
    // The text is broken into lines by the rich text box of s.notes, so without it no long text
    // can print.
    if (!e.CNT2 || !s.notes)
        return;
    QString text;
    if (e.STRINGA1 == QLatin1String("Iva Annotazioni")) {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT NOTE FROM tbAlqIva WHERE CODICE_IVA = ?"),
                 connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")), db::adOpenStatic,
                 db::adLockReadOnly, {printField(s.header, QStringLiteral("ALIQCOD"))});
        if (rs->Eof())
            return;
        text = printField(rs, QStringLiteral("NOTE")).toString();
    } else if (e.STRINGA1.endsWith(QLatin1String("(Memo)"))) {
        text = printField(s.header, e.CAMPO.trimmed()).toString();
    } else {
        // The first character of the caption picks the layout's text: "2" and "3" their own,
        // anything else, an empty caption included, the first.
        const QChar n = e.STRINGA1.isEmpty() ? u'1' : e.STRINGA1.at(0);
        text = n == u'3' ? s.layout.TESTO3 : n == u'2' ? s.layout.TESTO2 : s.layout.TESTO1;
    }
    if (text.trimmed().isEmpty())
        return;
    s.notes->setText(text);
    QTextEdit *box = s.notes->RichTextBox1;
    const int length = richTextBoxText(box).size();
    short line = 0, position = 0, lineStart = 1;
    int offset = 0;
    // RichTextBox_FrmTxt gives one line at a time and moves the position forward. The count of
    // 10000 ends the loop should the position stop advancing.
    for (int guard = 0; guard < 10000 && position < length; ++guard) {
        QString part;
        // A line that cannot be laid out stops the print with an exception, which nothing in these
        // routines catches.
        if (RichTextBox_FrmTxt(box, line, position, lineStart, part, true) != -1)
            throw std::runtime_error("the long text could not be laid out");
        stampAt(s, e, part, e.FORMATO.trimmed(), offset);
        offset += lineTwips;
    }
}

// True on the page where the totals print: the one the last row is printed on.
bool totalsPage(const DocumentPrintState &s)
{
    // A document without rows has no totals page. Otherwise the totals print once the rows are
    // used up, or where the number of rows equals the lines of a page.
    return s.rowCount > 0 && (s.rowsDone || s.rowCount == s.linesPerPage);
}

// The text of a fixed text element: its CAMPO, or, for "[[n]]", catalogue message n in the
// user's language (the shipped layouts' headings, so that they read in every language).
QVariant fixedText(const LayoutElement &e)
{
    const QString text = e.CAMPO.trimmed();
    // The pattern covers the whole text: "[[12]]" is replaced by message 12, while "[[12]] net"
    // prints as written.
    static const QRegularExpression message(QStringLiteral("^\\[\\[(\\d+)\\]\\]$"));
    if (const QRegularExpressionMatch m = message.match(text); m.hasMatch())
        return DizionMsg(m.captured(1).toInt());
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A fixed text that captions a total ("Dicitura " and the total's caption, "Dicitura XTotale"):
// it prints with the totals, not over empty totals on the pages before.
bool captionsTotal(const LayoutElement &e)
{
    return e.STRINGA1.startsWith(QLatin1String("Dicitura "));
}

void printTotal(DocumentPrintState &s, const LayoutElement &e)
{
    const bool last = totalsPage(s);
    const QString format = e.FORMATO.trimmed();
    if (!last) {
        // an earlier page: nothing, or a zero for a format that prints zeros
        if (format.startsWith(u'Z'))
            commonOutput(s, e, 0.0);
        return;
    }
    if (isPerSlotTotal(e.STRINGA1)) {
        if (!e.CNT2)
            return;
        // These totals bypass commonOutput, so a used slot is stamped even when it is zero and the
        // lines of different totals stay level. The format gets its prefix unless it already
        // begins with Z or the total is a text.
        const QString f = format.startsWith(u'Z') || e.STRINGA1 == QLatin1String("XIvaTesto")
                              ? format
                              : QStringLiteral("ZD") + format;
        // Three used slots print at 0, 240 and 480 twips below the element.
        for (int i = 0; i < s.totals.usedSlots; ++i)
            stampAt(s, e, documentPrintTotal(e.STRINGA1, s.totals, s.header, i), f, i * lineTwips);
        return;
    }
    const QVariant value = documentPrintTotal(e.STRINGA1, s.totals, s.header);
    // A total with no value stops here, because commonOutput would still pass it on for a format
    // beginning with Z.
    if (value.isValid() && !value.isNull())
        commonOutput(s, e, value);
}

} // namespace

QString articleTextFile(const QString &code)
{
    // The code becomes part of a path, so one with a separator, a colon or ".." gives no file name
    // at all, and the caller gets an empty text.
    const QString name = code.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")) || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(u':'))
        return QString();
    // The last four characters of PathDitta must include its closing separator, since IMMAGINI
    // follows directly: "001\" gives DITTA001\IMMAGINI\.
    return GFolders().CartellaCondivisa + QStringLiteral("DITTA") + GCompanyFolder().PathDitta.right(4) +
           QStringLiteral("IMMAGINI\\") + name + QStringLiteral(".txt");
}

QString ElabVarVx1(const db::RecordsetPtr &rows)
{
    QString result;
    const qint32 number = qint32(printNumber(rows, QStringLiteral("NUMERO")));
    auto article = articleLookup(QStringLiteral("SELECT VARVAR FROM tbArticoli WHERE NUMERO = ?"), {number});
    if (article->Eof())
        return result;
    db::RecordsetPtr names;
    QString column;
    // The flag says where the variant names come from: the list common to all articles, in
    // VARIE.mdf, or the article's own.
    if (printFlag(article, QStringLiteral("VARVAR"))) {
        names = std::make_shared<db::Recordset>();
        names->Open(QStringLiteral("SELECT XXX FROM tbVarianti ORDER BY ORD, XXX"),
                    connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")), db::adOpenStatic,
                    db::adLockReadOnly);
        column = QStringLiteral("XXX");
    } else {
        names =
            articleLookup(QStringLiteral("SELECT VAR FROM tbVarianti WHERE NUMERO = ? ORDER BY ORD, VAR"), {number});
        column = QStringLiteral("VAR");
    }
    // At most ten names, each cut or filled to five characters, fit the 50 that printRow prints.
    for (int i = 0; i < 10 && !names->Eof(); ++i, names->MoveNext()) {
        const QVariant name = printField(names, column);
        if (!name.isNull())
            result += name.toString().left(5).leftJustified(5);
    }
    return result;
}

QString ElabVarVx2(const db::RecordsetPtr &rows)
{
    QString result;
    for (int i = 1; i <= 9; ++i) {
        const QVariant v = printField(rows, variantField(i));
        // A quantity that is Null still takes its five blanks, so that the following ones stay
        // under their names: 3, Null and 12 start at characters 1, 6 and 11.
        result += v.isNull() ? QString(5, u' ') : shownNumberText(printNumberOf(v)).left(5).leftJustified(5);
    }
    return result;
}

void printLayoutPage(DocumentPrintState &s)
{
    for (int i = 0; i < s.elements.size(); ++i) {
        const LayoutElement &e = s.elements[i];
        const QString kind = e.CNT3.trimmed().toUpper();
        // The body columns are separate elements but print together, row by row, so the whole run
        // is handled at its first element.
        if (kind == QLatin1String("I")) {
            // the contiguous printed body columns, read at the first body of the print
            int end = i;
            while (end < s.elements.size() && s.elements[end].CNT3.trimmed().toUpper() == QLatin1String("I"))
                ++end;
            // The columns and the lines per page are read once and kept in the state for the
            // following pages; an empty list marks the first time.
            if (s.bodyColumns.isEmpty()) {
                for (int c = i; c < end; ++c)
                    if (s.elements[c].CNT2)
                        s.bodyColumns << c;
                s.linesPerPage = s.elements[i].RIGHE;
                // For the letters C, M and U the number of lines is held by the element after the
                // first, when there is one.
                if (elementLetterIn(s.letter, QStringLiteral("CMU")) && i + 1 < s.elements.size())
                    s.linesPerPage = s.elements[i + 1].RIGHE;
            }
            if (s.withBody && s.rows && !s.bodyColumns.isEmpty())
                printBody(s);
            // The loop's own increment then lands on the first element after the run; without this
            // the body would print again for each of its columns.
            i = end - 1;
            continue;
        }
        s.status(QStringLiteral("3. Process data(") + kind + QStringLiteral(") ..."));
        if (kind == QLatin1String("E"))
            printHeaderField(s, e);
        else if (kind == QLatin1String("M"))
            printBlock(s, e);
        else if (kind == QLatin1String("L"))
            printPicture(s, e);
        else if (kind == QLatin1String("V"))
            commonOutput(s, e, valueByCaption(s, e));
        else if (kind == QLatin1String("T")) {
            // The caption of a total waits for the totals page; other fixed texts print on every
            // page.
            if (!captionsTotal(e) || totalsPage(s))
                commonOutput(s, e, fixedText(e));
        } else if (kind == QLatin1String("D"))
            printLongText(s, e);
        else if (kind == QLatin1String("C"))
            printTotal(s, e);
        else
            commonOutput(s, e, QVariant());
    }
}
