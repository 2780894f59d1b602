/*
 * Takes one payment schedule from setup to result. SetUp fixes the global locale, session and
 * company options, term() stores a payment term, head() builds a document head in memory, and
 * schedule() hands a Document to CalcPg. The outcome is read from the head's five slots with
 * slotAmounts() and slotDates(), or from the stored rows with instalments() and amounts(). SetUp
 * has to come first, because it puts both parties into a known state and sets the working date.
 */
#pragma once
// What the payment-term tests share: the demonstration installation with an Italian date
// order, payment terms of their own, a customer and a supplier set as each test needs, and
// document heads held in memory as the document windows hold them.

#include "accounting/engine/terms/CalcPg.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

#include <QDate>

// Gives the file's path inside the installation, not a connection; session() turns it into one
// through connectionStringFor. It is inline so that several test sources can include this header
// without clashing definitions.
inline QString companyFile(const char *name)
{
    return QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\") + QLatin1String(name);
}

class PaymentTest : public InstallationTest
{
protected:
    // Both codes are 1 without clashing because the parties sit in separate tables, tbClienti and
    // tbFornitori. SetUp resets exactly these two rows, so a test using another code gets that
    // party as the installation holds it.
    static constexpr int customer = 1;
    static constexpr int supplier = 1;

    void SetUp() override
    {
        // A skip or fatal failure in the base only returns from the base's own function, so the
        // state has to be asked for here before any global or table is touched.
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GLocale().StileDataSql = 3;
        // The year, the working date and the default date of a Document go together: "150326" read
        // as ddmmyy is 15 March 2026, the same day as "15032026". Change one and the others have
        // to follow.
        GSession().AnnoTab = QStringLiteral("26");
        GSession().DataLavoro = QStringLiteral("150326");
        loadDemoCompanyOptions();
        if (HasFatalFailure())
            return;
        // parties without exclusions unless a test sets them
        for (const char *table : {"tbClienti", "tbFornitori"})
            execute(companyFile("CLIENTI.mdf"),
                    QStringLiteral("UPDATE %1 SET MESIESCL1 = 0, GGSCAD1 = 0, MESIESCL2 = 0, GGSCAD2 = 0, GGPIU = 0, "
                                   "RITENUTA = 0, ESTERO = 0, BANCAINC = 3 WHERE CODICE = 1")
                        .arg(QLatin1String(table)));
    }

    std::shared_ptr<db::Session> session(const QString &file) { return db::pooledSession(connectionStringFor(file)); }
    void execute(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        session(file)->execute(sql, params);
    }
    // The rows of a statement, one list of values per row.
    QList<QVariantList> rows(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        // The cells come back as one flat list, row after row, so row i starts at i * n. With 4
        // columns, row 2 is cells 8 to 11. A statement without rows gives an empty list.
        const db::QueryResult r = session(file)->execute(sql, params);
        QList<QVariantList> out;
        const int n = r.columns.size();
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * n, n);
        return out;
    }
    QVariant single(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const QList<QVariantList> r = rows(file, sql, params);
        return r.isEmpty() ? QVariant() : r[0].value(0);
    }

    // A payment term of the test (codes from 900).
    void term(int code, int instalments, std::optional<int> start = 2, int startDays = 0,
              std::optional<int> interval = 2, int intervalDays = 0, bool vatFirst = false, bool vatAlone = false,
              int expenses = 0)
    {
        // The values are bound by position, so their order follows the column list, where expenses
        // come right after the number of instalments although it is the last argument. Flags are
        // stored as -1 for true, and an empty start or interval is stored as NULL, not as 0.
        execute(GFolders().PathAltro + QStringLiteral("VARIE.mdf"),
                QStringLiteral("INSERT INTO tbPagam (CODICE_PAG, XXX, TIPO, NUMERO_RATE, SPESE, TP, IVA1RATA, "
                               "IVA1RATASOLO, INIZIO_SCAD, INIZIO_GG, INTERVALLO, INTERV_GG, NOMESIESCL) VALUES (?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                {code, QStringLiteral("TERM %1").arg(code), QStringLiteral("RB"), instalments, expenses, 1,
                 vatFirst ? -1 : 0, vatAlone ? -1 : 0, start ? QVariant(*start) : QVariant(), startDays,
                 interval ? QVariant(*interval) : QVariant(), intervalDays});
    }

    // A document head as the document windows hold it, with its five slots.
    static db::RecordsetPtr head(const QVariantMap &values = {})
    {
        // Keys of the given map that are missing from this list are silently ignored, so a column
        // a test wants to set must be named here.
        QStringList names = {"NUMERO",     "CAMBIO",   "ACCONTO", "ABBUONO",   "CAPARRA",  "TOTOMAG",   "ESTERO",
                             "CEE",        "FATTFORN", "NUMDOC",  "NUMEROBIS", "BANCAINC", "CODICE_AG", "CODICE_AG1",
                             "CODICE_PAG", "TIPO",     "RITACC",  "RITIMP",    "ENASARCO", "INTEGRAT",  "PERC_IVA",
                             "AUTOFATT",   "VALUTA",   "TOTIVA",  "INCASSO",   "PCPART"};
        for (int i = 1; i <= 5; ++i)
            names << QStringLiteral("SCADTOT%1").arg(i) << QStringLiteral("SCADDAT%1").arg(i);
        QList<db::ColumnInfo> columns;
        QVariantList row;
        for (const QString &n : names) {
            columns << db::ColumnInfo{n};
            // Slots start with the marker values 7.0 and "old", so a slot that was never written
            // can be told from one that was cleared. Other columns without a given value are null,
            // except the currency, which is EURO.
            row << values.value(n, n.startsWith(QLatin1String("SCADTOT"))   ? QVariant(7.0)
                                   : n.startsWith(QLatin1String("SCADDAT")) ? QVariant(QStringLiteral("old"))
                                   : n == QLatin1String("VALUTA")           ? QVariant(QStringLiteral("EURO"))
                                                                            : QVariant());
        }
        const db::RecordsetPtr rs = db::Recordset::fromRows(columns, {row});
        // Puts the cursor on the single row, so that value() has a current row to read.
        rs->MoveFirst();
        return rs;
    }

    static QVariantList slotAmounts(const db::RecordsetPtr &h)
    {
        // Always five values, in slot order. A null slot reads as 0, while an untouched one still
        // shows 7.
        QVariantList out;
        for (int i = 1; i <= 5; ++i)
            out << h->value(QStringLiteral("SCADTOT%1").arg(i)).toDouble();
        return out;
    }
    static QStringList slotDates(const db::RecordsetPtr &h)
    {
        QStringList out;
        for (int i = 1; i <= 5; ++i)
            out << h->value(QStringLiteral("SCADDAT%1").arg(i)).toString();
        return out;
    }

    // A document's schedule as the document windows compute it: kind, number, date text, party,
    // payment code, amount and VAT; questions off unless asked.
    struct Document {
        QString kind = QStringLiteral("10");
        qint32 number = 1;
        QString date = QStringLiteral("15032026");
        qint32 party = customer;
        QString name = QStringLiteral("CLIENTE");
        qint32 code = 0;
        qint32 previousCode = 0;
        QString previousType;
        double amount = 0;
        double vat = 0;
        QVariant totInd;
        short noQuestions = -1;
        // The initialiser runs for each new Document, so two of them don't share slots. The class
        // name is needed because the member head hides the function of the same name inside this
        // struct.
        db::RecordsetPtr head = PaymentTest::head();
    };
    int schedule(Document &d, const CalcPgOptions &options = {})
    {
        // These locals stand in for values a document window would hold; whatever CalcPg leaves in
        // them is dropped. A test sees the outcome through the return value, the Document and the
        // tables.
        double causal = 0;
        QVariant protocol = 0;
        short unpaid = 0;
        // Kind "11" is passed with 2 and other kinds with 0, so a test switches to a purchase by
        // setting the kind alone.
        short purchase = d.kind == QLatin1String("11") ? 2 : 0;
        // Head and source are the same recordset here, as for a document that is not derived from
        // another.
        db::RecordsetPtr source = d.head;
        return CalcPg(d.kind, d.number, d.date, d.party, d.name, d.code, d.previousCode, d.previousType, d.amount,
                      d.vat, d.totInd, d.head, source, causal, protocol, d.noQuestions, unpaid, purchase, options);
    }

    // The instalments of a customer document: amount and due date per instalment.
    QList<QVariantList> instalments(const QString &table, int number, const QString &extra = QString())
    {
        // The table name and the extra condition go into the statement as text, so extra must
        // begin with a space and AND; the number is bound. amounts() depends on TOTXXX being the
        // second column.
        return rows(companyFile("ANNI.mdf"),
                    QStringLiteral("SELECT NUMRATA, TOTXXX, DATA_SCAD, DATA FROM ") + table +
                        QStringLiteral(" WHERE NUMERO = ?") + extra + QStringLiteral(" ORDER BY NUMRATA"),
                    {number});
    }
    static QList<double> amounts(const QList<QVariantList> &r)
    {
        QList<double> out;
        for (const QVariantList &row : r)
            out << row[1].toDouble();
        return out;
    }
};
