/*
 * Puts the invoice on which the search list stands onto the receipt record open in the caller. A
 * first run of checks reads the receipt and the list and stops with a message. The second part
 * runs inside a routine boundary: it reads the invoice's instalments from ANNI, fills the
 * receipt's fields and marks the invoice in FATTURE. The status is Refused during the checks and
 * Failed from the start of the second part until its last steps, so an exception on the way leaves
 * Failed. No Update of the receipt is called here: the new field values stay with the caller's
 * record.
 */
#include "documents/engine/BankReceiptImport.h"

#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"

#include <QList>

namespace
{

// The same limit holds for the instalments of an invoice, because the receipt has the numbered
// fields TOTALE1 to TOTALE5 and SCADENZA1 to SCADENZA5.
constexpr int maxInvoices = 5;
// The receipt holds five invoices already; the invoice is another customer's; the invoice
// is on the receipt already.
constexpr int msgReceiptFull = 10472;
constexpr int msgOtherCustomer = 10474;
constexpr int msgAlreadyOnReceipt = 10475;

// The two lists run in parallel: position i holds the amount and due date that go into the
// receipt's fields numbered i + 1.
struct Instalments {
    QList<double> amounts;
    QList<QString> dueDates;
    double sum = 0;
};

// The invoice's instalments in tbSosp of ANNI, in their order; more than five is an error.
Instalments instalmentsOf(const BankReceiptImport &in, db::Recordset &invoice)
{
    QString file = in.companyFolder + QStringLiteral("ANNI.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr rows;
    // An open that does not return 0 becomes an exception, so the caller's status stays Failed
    // rather than the invoice passing for one without instalments.
    if (ApriDBAdo(nullptr, nullptr, file,
                  QStringLiteral("SELECT TOTXXX, DATA_SCAD FROM tbSosp WHERE CNT = ? AND NUMERO = ? AND DATA = ?"),
                  connection, rows,
                  {in.letter, invoice[QStringLiteral("NUMERO")].Value(), trimmedOf(invoice, QStringLiteral("DATA"))}) !=
        0)
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("tbSosp"));
    Instalments out;
    if (rows->RecordCount() > 0)
        rows->MoveFirst();
    for (; rows->RecordCount() > 0 && !rows->Eof(); rows->MoveNext()) {
        // Tested before the row is added: five rows pass and a sixth throws.
        if (out.amounts.size() == maxInvoices)
            throw db::DbException(db::adErrGeneralFailure, DizionMsg(9831));
        const double amount = numberOf(*rows, QStringLiteral("TOTXXX"));
        out.amounts << amount;
        // The due date is kept as text in the locale's format, the form in which it is stored in
        // SCADENZA and compared with SCADENZA1 for a further invoice.
        out.dueDates << vb::Format((*rows)[QStringLiteral("DATA_SCAD")].Value(), GLocale().FmtData);
        out.sum += amount;
    }
    return out;
}

} // namespace

bool singleInvoiceReceiptType(const QString &receiptType, const QString &receiptMode)
{
    QString text;
    QString key2;
    int key1 = 2;
    const QString singleType = ElabLingArt(80, text, key2, key1);
    // The lookup takes these variables by name, so they are reset to keep the first call's values
    // out of the second.
    text.clear();
    key2.clear();
    key1 = 0;
    // list 81 is looked up by its text when the first key is 0: its entry with RIF1 0 is the first
    const QString singleMode = ElabLingArt(81, text, key2, key1);
    // Without the emptiness test, a missing entry in list 80 would match an empty receipt type.
    return !singleType.isEmpty() && receiptType == singleType && receiptMode == singleMode;
}

BankReceiptOutcome addInvoiceToBankReceipt(const BankReceiptImport &in)
{
    BankReceiptOutcome outcome;
    outcome.status = BankReceiptOutcome::Refused;
    if (GOptions().NoScPgCl) {
        ui::MsgBox(DizionMsg(87), ui::vbInformation);
        return outcome;
    }
    db::Recordset &receipt = *in.receipt;
    const int onReceipt = int(numberOf(receipt, QStringLiteral("NUMERO_RB")));
    const bool single = singleInvoiceReceiptType(in.receiptType, in.receiptMode);
    if (onReceipt == 1 && single) {
        ui::MsgBox(DizionMsg(327), ui::vbInformation);
        return outcome;
    }
    if (onReceipt >= maxInvoices) {
        ui::MsgBox(DizionMsg(msgReceiptFull), ui::vbInformation);
        return outcome;
    }
    db::Recordset &listed = *in.invoices;
    // Whether this is a further invoice is decided by the caller's text, while the count comes
    // from NUMERO_RB; the two must agree.
    const bool further = !in.invoicesOnReceipt.trimmed().isEmpty();
    // one receipt collects the invoices of one customer
    if (further && !receipt[QStringLiteral("CODICE_CF")].isNull() &&
        numberOf(receipt, QStringLiteral("CODICE_CF")) != numberOf(listed, QStringLiteral("CODICE_CF"))) {
        ui::MsgBox(DizionMsg(msgOtherCustomer), ui::vbInformation);
        return outcome;
    }
    // an invoice goes on the receipt once (credit notes are not marked, so the list offers
    // them again): the same entry of the same kind is refused
    const QString entry = trimmedOf(listed, QStringLiteral("NUMERO")) + u'-' +
                          vb::Format(trimmedOf(listed, QStringLiteral("DATA")), QStringLiteral("0#/##/##"));
    // Entry i of NUMERO_FATT belongs to letter i of TIPOMOV. With two entries and "VN", the second
    // is a credit note, and a sale invoice of the same number and date is still accepted.
    const QStringList entries = trimmedOf(receipt, QStringLiteral("NUMERO_FATT")).split(u' ', Qt::SkipEmptyParts);
    const QString kinds = trimmedOf(receipt, QStringLiteral("TIPOMOV"));
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i] == entry && kinds.mid(i, 1) == in.letter) {
            ui::MsgBox(DizionMsg(msgAlreadyOnReceipt), ui::vbInformation);
            return outcome;
        }
    outcome.status = BankReceiptOutcome::Failed;
    atRoutineBoundary(QString(), [&] {
        db::Recordset &invoice = listed;
        const Instalments due = instalmentsOf(in, invoice);
        // Instalments that add up to zero give way to the invoice's own total for IMPORTO; the
        // TOTALE fields still take the instalment amounts.
        const double sum = due.sum == 0 ? numberOf(invoice, QStringLiteral("TOTXXX")) : due.sum;
        // An invoice without instalments is refused. A further one must have as many instalments
        // as NUMERO_SCAD says and the same first due date, since amounts are added by position.
        if (due.amounts.isEmpty() ||
            (further && (due.amounts.size() != int(numberOf(receipt, QStringLiteral("NUMERO_SCAD"))) ||
                         due.dueDates.value(0) != trimmedOf(receipt, QStringLiteral("SCADENZA1"))))) {
            ui::MsgBox(DizionMsg(347), ui::vbInformation);
            outcome.status = BankReceiptOutcome::Refused;
            return;
        }
        receipt[QStringLiteral("NUMERO_FATT")].setValue(further ? in.invoicesOnReceipt.trimmed() + u' ' + entry
                                                                : entry);
        receipt[QStringLiteral("NUMERO_RB")].setValue(onReceipt + 1);
        receipt[QStringLiteral("NUMERO_SCAD")].setValue(int(due.amounts.size()));
        receipt[QStringLiteral("IMPORTO")].setValue(ArrotDec(numberOf(receipt, QStringLiteral("IMPORTO")) + sum));
        // All five pairs are written: past the last instalment the amount added is 0 and the due
        // date is empty. Two invoices of 100 + 100 and 50 + 50 give TOTALE1 and TOTALE2 150 each
        // and IMPORTO 300.
        for (int i = 0; i < maxInvoices; ++i) {
            const QString n = QString::number(i + 1);
            receipt[QStringLiteral("TOTALE") + n].setValue(
                ArrotDec(numberOf(receipt, QStringLiteral("TOTALE") + n) + due.amounts.value(i, 0.0)));
            receipt[QStringLiteral("SCADENZA") + n].setValue(due.dueDates.value(i));
        }
        // The first invoice settles the customer; the customer check above compares later ones
        // with this CODICE_CF.
        if (!further) {
            receipt[QStringLiteral("TIPO_CF")].setValue(QStringLiteral("C"));
            receipt[QStringLiteral("CODICE_CF")].setValue(invoice[QStringLiteral("CODICE_CF")].Value());
            receipt[QStringLiteral("NOMINATIVO")].setValue(invoice[QStringLiteral("NOMIN_CF")].Value());
            for (const QString &field :
                 {QStringLiteral("ESTERO"), QStringLiteral("GESTPART"), QStringLiteral("RITENUTA")})
                receipt[field].setValue(invoice[field].Value());
        }
        // Cutting to the old count keeps letters and entries aligned: with two invoices on the
        // receipt, "VA" and a credit note give "VAN".
        receipt[QStringLiteral("TIPOMOV")].setValue(trimmedOf(receipt, QStringLiteral("TIPOMOV")).left(onReceipt) +
                                                    in.letter);
        // the invoice is marked collected by its key in its table (a failure stops here)
        if (in.letter != QLatin1String("N")) {
            db::Connection connection;
            connection.Open(connectionStringFor(in.companyFolder + QStringLiteral("FATTURE.mdf")));
            connection.Execute(QStringLiteral("UPDATE ") + in.invoiceTable +
                                   QStringLiteral(" SET RUNDOC = 1 WHERE NUMERO_DOC = ?"),
                               {invoice[QStringLiteral("NUMERO_DOC")].Value()});
            connection.Close();
        }
        outcome.status = BankReceiptOutcome::Added;
        // A fifth invoice fills the receipt, and so does the first one on a single-invoice type.
        outcome.full = single || onReceipt + 1 == maxInvoices;
        outcome.secondDueDate =
            receipt[QStringLiteral("NUMERO")].isNull() && !trimmedOf(receipt, QStringLiteral("SCADENZA2")).isEmpty();
    });
    return outcome;
}
