/*
 * Keeps an instalment the same in its schedule row, its open item and its invoice's slots, and
 * applies a newly chosen payment term to a document. CalcPartScad either pulls the document's
 * slots into the given row, or pushes the given row into its counterpart in the other table and
 * then into the invoice. The field changes are made by correctOpenItem and correctScheduleRow;
 * CalcPartScad runs them under a record lock, while the two exported correction functions leave
 * locking and writing to their caller. CambioPagam works apart from these, on the document head
 * and the list of terms.
 */
#include "accounting/engine/terms/PaymentTerms.h"

#include "accounting/engine/terms/DueDates.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"

namespace
{

const QString zavroTitle = QStringLiteral("Zavro");

void information(const QString &text)
{
    ui::MsgBox(text, ui::vbInformation, zavroTitle);
}

QVariant fieldOf(const db::RecordsetPtr &rs, const QString &name)
{
    // A recordset that is missing, closed or off its rows, or that lacks the column, reads as
    // Null, so callers get 0 or an empty text instead of an error.
    if (!rs || rs->State() != db::adStateOpen || rs->Eof() || rs->Bof() || rs->fields().indexOf(name) < 0)
        return {};
    return rs->value(name);
}

void setIfPresent(const db::RecordsetPtr &rs, const QString &name, const QVariant &value)
{
    // Columns the recordset does not have are skipped, so the same reset serves recordsets with
    // different column lists.
    if (rs && rs->fields().indexOf(name) >= 0)
        (*rs)[name].setValue(value);
}

std::optional<QDate> dateOfText(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    QString text = value.toString().trimmed();
    if (const auto d = vb::dateFromStoredText(text, locale))
        return d;
    // Only the first ten characters are parsed, which drops a time of day: "15/03/2024 00:00:00"
    // is read as "15/03/2024".
    return vb::parseDate(text.left(10), locale);
}

// A date text (any stored or separated form, or a date value) as six digits in the order of
// FmtData; a text that is no date stays as it is.
QString storedForm(const QVariant &value)
{
    const std::optional<QDate> d = dateOfText(value);
    return d ? dueDateStoredText(*d) : value.toString();
}

// Mode 3 on an open item: the amount on the party's side, in the company currency.
void correctOpenItem(const db::RecordsetPtr &item, double side, double amount, QString due)
{
    // The amount comes in the document's currency and is divided by the rate: 110 at a CAMBIO of
    // 1.1 gives 100 in DARE or AVERE and in TOTDOC, while TOTVALUTA keeps 110. A rate that is
    // Null, absent, zero or negative counts as 1.
    const double rate =
        fieldOf(item, QStringLiteral("CAMBIO")).toDouble() > 0 ? item->value(QStringLiteral("CAMBIO")).toDouble() : 1;
    // A text of up to six characters is taken as already in stored form; a longer one such as
    // "15/03/24" is converted, and an empty one falls back to the item's own due date.
    if (due.size() > 6)
        due = storedForm(due);
    else if (due.isEmpty())
        due = storedForm(item->value(QStringLiteral("DATA_SCAD")));
    (*item)[side == 1 ? QStringLiteral("AVERE") : QStringLiteral("DARE")].setValue(ArrotDec(amount / rate));
    (*item)[QStringLiteral("TOTVALUTA")].setValue(amount);
    (*item)[QStringLiteral("TOTDOC")].setValue(ArrotDec(amount / rate));
    (*item)[QStringLiteral("DATA_SCAD")].setValue(due);
}

// Mode 4 on a schedule row.
void correctScheduleRow(const db::RecordsetPtr &row, double amount, const QString &dueText)
{
    // The columns are used the other way round from an open item: here TOTXXX and TOTSALDO hold
    // the document-currency amount and TOTVALUTA the converted one. Copying TOTVALUTA straight
    // from one table to the other would mix currencies.
    const double rate =
        fieldOf(row, QStringLiteral("CAMBIO")).toDouble() > 0 ? row->value(QStringLiteral("CAMBIO")).toDouble() : 1;
    if (amount == 0)
        amount = row->value(QStringLiteral("TOTVALUTA")).toDouble();
    QVariant due = dueText.isEmpty() ? row->value(QStringLiteral("DATA_SCAD")) : QVariant(dueText);
    (*row)[QStringLiteral("TOTXXX")].setValue(amount);
    (*row)[QStringLiteral("TOTVALUTA")].setValue(ArrotDec(amount / rate));
    (*row)[QStringLiteral("TOTSALDO")].setValue(amount);
    // Schedule rows keep the due date as a date value at midnight UTC, unlike the six-digit text
    // of open items. A text that is no date leaves the old due date in place.
    if (const std::optional<QDate> d = dateOfText(due))
        (*row)[QStringLiteral("DATA_SCAD")].setValue(QDateTime(*d, QTime(0, 0), Qt::UTC));
}

void resetDeductions(const db::RecordsetPtr &rs)
{
    setIfPresent(rs, QStringLiteral("ACCONTO"), 0.0);
    setIfPresent(rs, QStringLiteral("ABBUONO"), 0.0);
}

QString letterOfCausal(int causal)
{
    switch (causal) {
    case 1:
        return QStringLiteral("V");
    case 8:
        return QStringLiteral("A");
    case 7:
        return QStringLiteral("N");
    case 33:
        return QStringLiteral("R");
    default:
        // The self-invoice causal is a setting, so it cannot be a case label. The test for a
        // positive setting keeps causal 0 from matching an unset one.
        return GOptions().AutoFattCod > 0 && causal == GOptions().AutoFattCod ? QStringLiteral("X") : QString();
    }
}

// The inverse of letterOfCausal: a letter added to one has to be added to the other, or modes 1
// and 2 of CalcPartScad stop finding the same pairs.
int causalOfLetter(const QString &letter)
{
    if (letter == QLatin1String("V"))
        return 1;
    if (letter == QLatin1String("A"))
        return 8;
    if (letter == QLatin1String("N"))
        return 7;
    if (letter == QLatin1String("R"))
        return 33;
    if (letter == QLatin1String("X"))
        return GOptions().AutoFattCod;
    // CalcPartScad reads 0 as "no causal known" and then searches without a NUMCAUS condition.
    return 0;
}

// The invoice kind of a causal or letter: the FATTURE table tbMov<kind><yy>.
QString invoiceKind(int causal, const QString &letter)
{
    if (causal == 1 || letter == QLatin1String("V"))
        return QStringLiteral("FV");
    if (causal == 8 || letter == QLatin1String("A"))
        return QStringLiteral("AC");
    if (causal == 7 || letter == QLatin1String("N"))
        return QStringLiteral("NA");
    if (causal == 33 || letter == QLatin1String("R"))
        return QStringLiteral("RI");
    if (letter == QLatin1String("X") || (GOptions().AutoFattCod > 0 && causal == GOptions().AutoFattCod))
        return QStringLiteral("AF");
    // An empty kind, as for a causal and letter outside this list, makes CalcPartScad stop before
    // the invoice slots.
    return {};
}

// Locks `rs`'s current row, corrects it, writes it and releases it; false when the lock was refused.
template <typename Correct> bool underLock(const db::RecordsetPtr &rs, Correct correct)
{
    short lockFlag = 0;
    if (BlockDBAdo(BlockWrite, rs, QStringLiteral("NUMRATA"), lockFlag) != 0 || lockFlag == 0)
        return false;
    correct();
    // Cleared while the lock is still held, so the new amount and the emptied ACCONTO and ABBUONO
    // go out in the same write.
    resetDeductions(rs);
    return SBlockDBAdo(rs, -1, lockFlag) == 0;
}

} // namespace

// Sets fields only: the caller must hold the row and call Update, as writeBackPass does.
void correctScheduleInstalment(const db::RecordsetPtr &row, double amount, const QString &due)
{
    correctScheduleRow(row, amount, due);
    resetDeductions(row);
}

void correctOpenItemInstalment(const db::RecordsetPtr &row, double side, double amount, const QString &due)
{
    correctOpenItem(row, side, amount, due);
    resetDeductions(row);
}

// Modes 3 and 4 correct the given row itself, an open item or a schedule row, from the slots of
// the window's DatMov record; table is not used then. Mode 1 takes a schedule row and corrects its
// open item in table, mode 2 takes an open item and corrects its schedule row. Modes 1 and 2 end
// by updating the invoice's slots; other modes do nothing.
void CalcPartScad(int mode, QWidget *window, const QString &table, double side, const db::RecordsetPtr &row)
{
    atRoutineBoundary(QStringLiteral("Sect. CalcPartScad()"), [&] {
        const int n = row->value(QStringLiteral("NUMRATA")).toInt();
        if (mode == 3 || mode == 4) {
            const db::RecordsetPtr head = namedDataControlRecordset(window, QStringLiteral("DatMov"));
            const double amount = fieldOf(head, QStringLiteral("SCADTOT%1").arg(n)).toDouble();
            const QString due = fieldOf(head, QStringLiteral("SCADDAT%1").arg(n)).toString().trimmed();
            if (mode == 3)
                underLock(row, [&] { correctOpenItem(row, side, amount, due); });
            else
                underLock(row, [&] { correctScheduleRow(row, amount, due); });
            return;
        }
        if (mode != 1 && mode != 2)
            return;

        // The counterpart of the given row, found by instalment, party and document.
        QString statement;
        // Placeholders are matched by position, so each condition added to the statement below
        // needs its value appended at the same point.
        QVariantList params{n, row->value(QStringLiteral("CODICE_CF"))};
        const QString suffix = fieldOf(row, QStringLiteral("NUMEROBIS")).toString().trimmed();
        QString letter;
        int causal = 0;
        qint64 document = 0;
        double amount = 0;
        QString due;
        if (mode == 1) {
            letter = row->value(QStringLiteral("CNT")).toString().trimmed();
            causal = causalOfLetter(letter);
            document = row->value(QStringLiteral("NUMERO")).toLongLong();
            statement = QStringLiteral("SELECT SQZ, NUMRATA, DARE, AVERE, TOTVALUTA, TOTDOC, DATA_SCAD, ACCONTO, "
                                       "ABBUONO, CAMBIO FROM ") +
                        table +
                        QStringLiteral(" WHERE NUMRATA = ? AND CODICE_CF = ? AND SOGGETTO = ? AND DATADOC = ? "
                                       "AND NUMDOC = ?");
            // The schedule's DATA and NUMERO correspond to DATADOC and NUMDOC of the open item;
            // mode 2 pairs them the other way round.
            params << side << row->value(QStringLiteral("DATA")) << document;
            if (causal > 0) {
                statement += QStringLiteral(" AND NUMCAUS = ?");
                params << causal;
            }
            // TOTXXX is the schedule's document-currency amount, which correctOpenItem expects and
            // converts with the open item's own rate.
            amount = row->value(QStringLiteral("TOTXXX")).toDouble();
            due = storedForm(row->value(QStringLiteral("DATA_SCAD")));
        } else {
            causal = row->value(QStringLiteral("NUMCAUS")).toInt();
            letter = letterOfCausal(causal);
            document = row->value(QStringLiteral("NUMDOC")).toLongLong();
            statement = QStringLiteral("SELECT SQZ, NUMRATA, TOTXXX, TOTVALUTA, TOTSALDO, DATA_SCAD, ACCONTO, ABBUONO, "
                                       "CAMBIO FROM ") +
                        table + QStringLiteral(" WHERE NUMRATA = ? AND CODICE_CF = ? AND DATA = ? AND NUMERO = ?");
            params << row->value(QStringLiteral("DATADOC")) << document;
            if (!letter.isEmpty()) {
                statement += QStringLiteral(" AND CNT = ?");
                params << letter;
            }
            // On an open item the document-currency amount is in TOTVALUTA, so both modes carry on
            // with an amount in the same currency.
            amount = row->value(QStringLiteral("TOTVALUTA")).toDouble();
            due = row->value(QStringLiteral("DATA_SCAD")).toString().trimmed();
        }
        if (!suffix.isEmpty()) {
            statement += QStringLiteral(" AND NUMEROBIS = ?");
            params << suffix;
        }
        QString anni = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr counterpart;
        if (ApriDBAdo(nullptr, nullptr, anni, statement, connection, counterpart, params) != 0)
            return;
        // Without a counterpart the user is told and the routine ends, leaving the invoice slots
        // as they were.
        if (counterpart->RecordCount() == 0) {
            information(DizionMsg(1010));
            counterpart->Close();
            return;
        }
        counterpart->MoveFirst();
        const bool written = mode == 1
                                 ? underLock(counterpart, [&] { correctOpenItem(counterpart, side, amount, due); })
                                 : underLock(counterpart, [&] { correctScheduleRow(counterpart, amount, due); });
        counterpart->Close();
        // When the lock is refused or the write fails, the check box and the invoice stay
        // unchanged, so the slots do not run ahead of the counterpart.
        if (!written)
            return;
        setNamedCheckBox(window, QStringLiteral("Check2"), false);

        // The instalment back into the invoice's slots.
        const QString kind = invoiceKind(causal, letter);
        // The invoice has slots for five instalments only; a sixth has had its counterpart
        // corrected by now and ends here.
        if (kind.isEmpty() || n < 1 || n > 5)
            return;
        QString fatture = GCompanyFolder().PathDitta + QStringLiteral("FATTURE.mdf");
        ConnectionPtr invoiceConnection;
        db::RecordsetPtr invoice;
        // Both %1 markers take the instalment number before the table name is completed:
        // instalment 2 of a sales invoice reads SCADTOT2 and SCADDAT2 from tbMovFV followed by the
        // session's year suffix.
        if (ApriDBAdo(nullptr, nullptr, fatture,
                      QStringLiteral("SELECT NUMERO, SCADTOT%1, SCADDAT%1 FROM tbMov").arg(n) + kind +
                          GSession().AnnoTab + QStringLiteral(" WHERE NUMERO = ?"),
                      invoiceConnection, invoice, {document}) != 0)
            return;
        if (invoice->RecordCount() == 0) {
            information(DizionMsg(8));
            invoice->Close();
            return;
        }
        invoice->MoveFirst();
        short lockFlag = 0;
        if (BlockDBAdo(BlockWrite, invoice, QStringLiteral("NUMERO"), lockFlag) == 0 && lockFlag != 0) {
            (*invoice)[QStringLiteral("SCADTOT%1").arg(n)].setValue(amount);
            // In mode 1 due is six digits such as "150324", while the slot wants "15/03/24"; a
            // text that is no date is stored unchanged.
            const std::optional<QDate> d = dateOfText(due);
            (*invoice)[QStringLiteral("SCADDAT%1").arg(n)].setValue(d ? dueDateSlotText(*d) : due);
            SBlockDBAdo(invoice, -1, lockFlag);
        }
        invoice->Close();
    });
}

namespace
{

bool onRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
}

// Puts the term list on the term `code`; false when it has none.
bool findTerm(const db::RecordsetPtr &terms, const QVariant &code)
{
    if (!terms || terms->RecordCount() == 0)
        return false;
    terms->MoveFirst();
    while (!terms->Eof()) {
        // Codes are compared as trimmed text, so a numeric column matches the text bound to the
        // combo box.
        if (terms->value(QStringLiteral("CODICE_PAG")).toString().trimmed() == code.toString().trimmed())
            return true;
        terms->MoveNext();
    }
    // The list is now past its last row, so onRow is false for it until it is moved again.
    return false;
}

} // namespace

// Caller "9999" only places the term list on the document's term and leaves the head alone. For
// the other callers the chosen term is copied into the head's fields; they are set but not written
// with Update here.
void CambioPagam(const QString &caller, const db::RecordsetPtr &head, db::RecordsetPtr &terms, ui::DataCombo *list)
{
    atRoutineBoundary(QStringLiteral("Sect. CambioPagam()"), [&] {
        const double documentCode = fieldOf(head, QStringLiteral("CODICE_PAG")).toDouble();
        if (caller == QLatin1String("9999")) {
            // Already on the document's term: returning here spares the query.
            if (onRow(terms) && documentCode > 0 &&
                terms->value(QStringLiteral("CODICE_PAG")).toDouble() == documentCode)
                return;
            // Moves past the last row, so that a document without a payment code does not show
            // some other term as the current one.
            if (terms && terms->RecordCount() > 0) {
                terms->MoveLast();
                terms->MoveNext();
            }
            if (documentCode > 0 && terms) {
                // From here the list holds just the document's term, or no row when the table does
                // not have that code.
                QueryDB3(terms->ActiveConnectionString(), terms, QString(),
                         QStringLiteral("SELECT CODICE_PAG, TIPO, NUMERO_RATE, SPESE, TP FROM tbPagam WHERE "
                                        "CODICE_PAG = ?"),
                         QString(), -1, {documentCode});
                if (terms->RecordCount() > 0)
                    terms->MoveFirst();
            }
            return;
        }

        // Has to be read before findTerm moves the list, because it is the old term's instalment
        // count.
        const int previousCount = onRow(terms) ? terms->value(QStringLiteral("NUMERO_RATE")).toInt() : 0;
        // A code that is not in the list leaves the head unchanged and shows no notice.
        if (list && !findTerm(terms, boundTextOf(list)))
            return;
        if (!onRow(terms))
            return;
        const bool perInstalment = terms->value(QStringLiteral("SPESE")).toInt() == 2;
        const bool keepsExpenses = caller == QLatin1String("50") || caller == QLatin1String("51");
        double collection = fieldOf(head, QStringLiteral("INCASSO")).toDouble();
        if (!keepsExpenses) {
            // The old total is brought back to one instalment and multiplied by the new count: 6
            // over 3 instalments is 2 each, so a term with 4 gives 8. A previous count of 0 or 1
            // takes the total as one instalment's charge, which also avoids dividing by zero.
            if (previousCount > 1)
                collection = collection / previousCount;
            collection = collection * terms->value(QStringLiteral("NUMERO_RATE")).toDouble();
            // A term whose SPESE is not 2 does not charge per instalment, so the amount carried
            // over is dropped.
            if (!perInstalment)
                collection = 0;
            collection = ArrotDec(collection);
        }
        // the notice speaks of collection expenses charged per instalment only when the
        // document is charged some: a term that would charge them on a document without any
        // gets the plain notice
        if (perInstalment && collection != 0)
            information(DizionMsg(539) + QStringLiteral(" (") + DizionMsg(1362) + u')');
        else
            information(DizionMsg(98));
        (*head)[QStringLiteral("CODICE_PAG")].setValue(terms->value(QStringLiteral("CODICE_PAG")));
        // Callers "50" and "51" take over the code alone; TIPO and INCASSO stay as they were,
        // though the notice has been shown.
        if (keepsExpenses)
            return;
        (*head)[QStringLiteral("TIPO")].setValue(terms->value(QStringLiteral("TIPO")));
        if (caller == QLatin1String("60"))
            (*head)[QStringLiteral("PCPART")].setValue(terms->value(QStringLiteral("PCPART")));
        (*head)[QStringLiteral("INCASSO")].setValue(collection);
    });
}
