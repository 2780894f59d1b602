#pragma once
// What the tests of an invoice entry's completion share: the demonstration installation with
// its own chart, causals' lines and posting settings, documents held in memory as the
// document windows hold them (rows on the demonstration's VAT codes), the posting of a
// document's entry at zero and its completion in one transaction, and the readers of the
// entry's rows and VAT register rows.
#include "JournalFixture.h"
#include "accounting/frmCtFV.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"

#include <QMap>

namespace invoice_completion_test
{

using Fields = QMap<QString, QVariant>;
using Table = QList<QVariantList>;

// A recordset of the given rows, every row with the fields of the first.
inline db::RecordsetPtr completionRecords(const QList<Fields> &records)
{
    QList<db::ColumnInfo> columns;
    QStringList names;
    for (const Fields &record : records)
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            if (!names.contains(it.key()))
                names << it.key();
    for (const QString &name : names)
        columns << db::ColumnInfo{name};
    QList<QVariantList> rows;
    for (const Fields &record : records) {
        QVariantList row;
        for (const QString &name : names)
            row << record.value(name);
        rows << row;
    }
    return db::Recordset::fromRows(columns, rows);
}

// The rate and the non-deductible share of the demonstration's VAT codes the cases use.
inline std::pair<double, double> demoVatRate(int code)
{
    switch (code) {
    case 1:
        return {22, 0}; // IVA 22%
    case 2:
        return {10, 0}; // IVA 10%
    case 3:
        return {5, 0}; // IVA 5%
    case 4:
        return {4, 0}; // IVA 4%
    case 18:
        return {22, 60}; // IVA 22% DETRAIBILE 40%
    default:
        return {0, 0}; // the exempt and excluded codes
    }
}

// A document row: amount, VAT code of the demonstration's VAT table (its rate and
// non-deductible share with it), account, further fields.
inline Fields docRow(double amount, int code, const QString &account = QString(), Fields more = {})
{
    Fields row{{QStringLiteral("NUMERO_DOC"), 1},
               {QStringLiteral("PREZZ_VEND"), amount},
               {QStringLiteral("ALIQCOD"), code},
               {QStringLiteral("CODICE_IVA"), demoVatRate(code).first},
               {QStringLiteral("PERC_IND"), demoVatRate(code).second},
               {QStringLiteral("ESCL"), 0},
               {QStringLiteral("PCPART"), account.isEmpty() ? QVariant() : QVariant(account)},
               {QStringLiteral("PREZZ_CONAI"), QVariant()}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

class GestPNota1Test : public JournalTest
{
protected:
    const QString yy = QStringLiteral("25");

    // A sale document (customer, unload) with the given header fields.
    static Fields sale(Fields more = {})
    {
        Fields f{{QStringLiteral("NOMIN_CF"), QStringLiteral("ROSSI COSTRUZIONI")},
                 {QStringLiteral("NOMINATIVO"), QStringLiteral("ROSSI COSTRUZIONI SRL")},
                 {QStringLiteral("ESTERO"), 0},
                 {QStringLiteral("GESTPART"), -1},
                 {QStringLiteral("NUMEROBIS"), QString()},
                 {QStringLiteral("FATTFORN"), QVariant()},
                 {QStringLiteral("TIPODOC"), QString()},
                 {QStringLiteral("NUMEROPROT"), 0},
                 {QStringLiteral("DATAREG"), QStringLiteral("15032025")},
                 {QStringLiteral("TIPO_CAUS"), QStringLiteral("S")},
                 {QStringLiteral("CLFR_CAUS"), QStringLiteral("C")},
                 {QStringLiteral("CAMBIO"), 1},
                 {QStringLiteral("VALUTA"), QStringLiteral("EURO")},
                 {QStringLiteral("ALIQCOD"), 1},
                 {QStringLiteral("PERC_IVA"), 22},
                 {QStringLiteral("RITENUTA"), 0},
                 {QStringLiteral("CEE"), 0},
                 {QStringLiteral("TOTXXX"), 0},
                 {QStringLiteral("TOTXXX1"), 0},
                 {QStringLiteral("TOTIND"), 0},
                 {QStringLiteral("PCPART"), QVariant()},
                 {QStringLiteral("INTEGRAT"), QVariant()},
                 {QStringLiteral("RITACC"), QVariant()},
                 {QStringLiteral("RITIMP"), QVariant()},
                 {QStringLiteral("ENASARCO"), QVariant()},
                 {QStringLiteral("TIPOCAUSRIT"), QVariant()}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            f[it.key()] = it.value();
        return f;
    }
    static Fields purchase(Fields more = {})
    {
        Fields f = sale({{QStringLiteral("TIPO_CAUS"), QStringLiteral("C")},
                         {QStringLiteral("CLFR_CAUS"), QStringLiteral("F")},
                         {QStringLiteral("FATTFORN"), QStringLiteral("#")}});
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            f[it.key()] = it.value();
        return f;
    }

    // Posts the document's entry at zero, then completes it; the result of the completion.
    // The header with the supplier's invoice number ("#") made the document number.
    Fields numbered(Fields header) const
    {
        if (header.value(QStringLiteral("FATTFORN")).toString() == QLatin1String("#"))
            header[QStringLiteral("FATTFORN")] = QString::number(number);
        return header;
    }

    // The entry is posted at zero and completed in one transaction on one posting host, as the
    // fulfilment does (with the caller's connection: in the caller's transaction).
    int postAndComplete(short causal, const Fields &header, const QList<Fields> &docRows, double totxxx = 0,
                        double totiva = 0, const GestPNota1Options &options = {})
    {
        ++number;
        const db::RecordsetPtr doc = completionRecords({numbered(header)});
        frmCtFV host;
        if (!options.journal)
            host.beginDocument();
        short c = causal;
        double zero = 0;
        GestPNotaOptions posting;
        posting.journal = options.journal;
        posting.showWindows = false;
        if (host.GestPNota(0, number, QStringLiteral("15032025"), QStringLiteral("15032025"), c, 1, 0, zero, 0,
                           QString(), QString(), false, doc, yy, posting) != 0) {
            host.endDocument();
            return -2;
        }
        const int completed = complete(host, causal, header, docRows, totxxx, totiva, options);
        return host.endDocument() == 0 ? completed : -1;
    }
    int complete(short causal, const Fields &header, const QList<Fields> &docRows, double totxxx = 0, double totiva = 0,
                 const GestPNota1Options &options = {})
    {
        frmCtFV host;
        return complete(host, causal, header, docRows, totxxx, totiva, options);
    }
    int complete(frmCtFV &host, short causal, const Fields &header, const QList<Fields> &docRows, double totxxx,
                 double totiva, const GestPNota1Options &options)
    {
        const db::RecordsetPtr doc = completionRecords({numbered(header)});
        const db::RecordsetPtr lines = docRows.isEmpty() ? db::Recordset::fromRows({{QStringLiteral("PREZZ_VEND")}}, {})
                                                         : completionRecords(docRows);
        short c = causal;
        // the engines' windows are not opened: the cases read what they wrote
        GestPNota1Options completion = options;
        completion.showWindows = false;
        return host.GestPNota1(number, QStringLiteral("15032025"), c, 1, QStringLiteral("ROSSI COSTRUZIONI SRL"),
                               payment, totxxx, totiva, doc, lines, 0, yy, completion);
    }

    int lastEntry()
    {
        return rows("CONTABPN.mdf", QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).value(0).value(0).toInt();
    }
    // VAT register rows: code, taxable, VAT, NOVIS, register.
    Table vatRows(int numReg)
    {
        return rows("CONTABPN.mdf",
                    QStringLiteral("SELECT CODICE_IVA, IMPONIBILE, IVA, NOVIS, REGIVA FROM tbRegIva25 WHERE NUMREG = ? "
                                   "ORDER BY SQZ"),
                    {numReg});
    }
    // Entry rows: account, side, amount of its side, GENERATA.
    Table entryRows(int numReg)
    {
        return rows("CONTABPN.mdf",
                    QStringLiteral("SELECT NUMCONTO, DAREAVERE, CASE WHEN DAREAVERE = 'D' THEN IMPORTO ELSE IMPORTO1 "
                                   "END, GENERATA FROM tbPNotaa25 WHERE NUMREG = ? ORDER BY SQZ"),
                    {numReg});
    }
    static void expectRows(const Table &actual, const Table &expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(i);
            for (int j = 0; j < expected[i].size(); ++j) {
                if (expected[i][j].typeId() == QMetaType::Double)
                    EXPECT_NEAR(actual[i][j].toDouble(), expected[i][j].toDouble(), 1e-9);
                else
                    EXPECT_EQ(actual[i][j].toString().trimmed(), expected[i][j].toString());
            }
        }
    }

    qint32 number = 100; // the document number of the latest posting
    qint32 payment = 0;  // the payment term handed to the completion
};

// Expected rows are written with doubles for amounts and texts or integers for the rest.
inline QVariantList vat(int code, double taxable, double amount, int novis = 0, const char *reg = "1")
{
    return {code, taxable, amount, novis, QString::fromLatin1(reg)};
}
inline QVariantList row(const char *account, const char *side, double amount, int generated = 0)
{
    return {QString::fromLatin1(account), QString::fromLatin1(side), amount, generated};
}

} // namespace invoice_completion_test
