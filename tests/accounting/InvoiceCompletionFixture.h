#pragma once
// What the tests of an invoice entry's completion share: the demonstration installation with
// the chart, the causals' lines and the posting settings of the cases, documents held in
// memory as the document windows hold them, the posting of a document's entry at zero and its
// completion, and the readers of the entry's rows and VAT register rows.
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

// A document row: amount, VAT code (= its percentage here), account, excluded.
inline Fields docRow(double amount, int code, const QString &account = QString(), Fields more = {})
{
    Fields row{{QStringLiteral("NUMERO_DOC"), 1},
               {QStringLiteral("PREZZ_VEND"), amount},
               {QStringLiteral("ALIQCOD"), code},
               {QStringLiteral("CODICE_IVA"), code == 15 ? 0 : code},
               {QStringLiteral("PERC_IND"), 0},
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

    void SetUp() override
    {
        JournalTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GCurrency().CodIvaDef = QStringLiteral("22");

        // the chart, the causals' lines and the posting settings these cases use
        const auto contab = session("CONTAB.mdf");
        const Table accounts = {{QStringLiteral("801001"), QStringLiteral("VENDITE MERCI")},
                                {QStringLiteral("801002"), QStringLiteral("PRESTAZIONI")},
                                {QStringLiteral("801003"), QStringLiteral("RIMBORSO SPESE")},
                                {QStringLiteral("951001"), QStringLiteral("ACQUISTI MERCI")},
                                {QStringLiteral("951003"), QStringLiteral("SPESE ACCESSORIE ACQUISTI")},
                                {QStringLiteral("341"), QStringLiteral("RITENUTE SUBITE")},
                                {QStringLiteral("251005"), QStringLiteral("IVA VENDITE UE")},
                                {QStringLiteral("153005"), QStringLiteral("IVA ACQUISTI UE")}};
        for (const QVariantList &a : accounts) {
            contab->execute(QStringLiteral("DELETE FROM tbPConti WHERE CODCONTO = ?"), {a[0]});
            contab->execute(QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES (?, ?)"), a);
        }
        contab->execute(QStringLiteral("DELETE FROM tbCauss WHERE NUMERO IN (1, 2, 6, 9)"));
        const Table lines = {{1, QStringLiteral("300"), QStringLiteral("D"), 0},
                             {1, QStringLiteral("801001"), QStringLiteral("A"), 0},
                             {1, QStringLiteral("342"), QStringLiteral("A"), 0},
                             {1, QStringLiteral("300"), QStringLiteral("D"), 1},
                             {1, QStringLiteral("801002"), QStringLiteral("A"), 1},
                             {1, QStringLiteral("342"), QStringLiteral("A"), 1},
                             {1, QStringLiteral("341"), QStringLiteral("D"), 1},
                             {2, QStringLiteral("700"), QStringLiteral("A"), 0},
                             {2, QStringLiteral("951001"), QStringLiteral("D"), 0},
                             {2, QStringLiteral("762"), QStringLiteral("D"), 0},
                             {6, QStringLiteral("700"), QStringLiteral("D"), 0},
                             {6, QStringLiteral("951001"), QStringLiteral("A"), 0},
                             {6, QStringLiteral("762"), QStringLiteral("A"), 0},
                             {9, QStringLiteral("420001"), QStringLiteral("D"), 0},
                             {9, QStringLiteral("801001"), QStringLiteral("A"), 0},
                             {9, QStringLiteral("342"), QStringLiteral("A"), 0}};
        for (const QVariantList &l : lines)
            contab->execute(
                QStringLiteral("INSERT INTO tbCauss (NUMERO, CODCONTO, DAREAVERE, PROFESS) VALUES (?, ?, ?, ?)"), l);
        // purchases and supplier credit notes also on the EU register
        contab->execute(QStringLiteral("UPDATE tbCaus SET REGIVACEE = 5 WHERE NUMERO IN (2, 6)"));
        contab->execute(QStringLiteral("DELETE FROM tbVincoli"));
        contab->execute(QStringLiteral(
            "INSERT INTO tbVincoli (PVALQB, PAALQB, PVALPB, PAALPB, PVALQI, PAALQI, PVALPI, PAALPI, PVBOLL, PABOLL, "
            "PVINCA, PAINCA, PVVAR, PAVAR, PVSPED, PASPED, PVIMB, PAIMB, GENIVAV, GENIVAA, GENIVAVCEE, GENIVAACEE, "
            "GENCLI, GENCLIE, GENFOR, GENFORE, GENCAS, GENVEN, GENACQ, GENCONAI, FORZCONTRVINC) VALUES (15, 15, 0, 0, "
            "22, 22, 22, 22, '801003', '951003', '801003', '951003', '801003', '951003', '801003', '951003', '801003', "
            "'951003', '342', '762', '251005', '153005', '300', '301', '700', '701', '410001', '801001', '951001', "
            "NULL, 0)"));
    }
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
                 {QStringLiteral("ALIQCOD"), 22},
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

    int postAndComplete(short causal, const Fields &header, const QList<Fields> &docRows, double totxxx = 0,
                        double totiva = 0, const GestPNota1Options &options = {})
    {
        ++number;
        const db::RecordsetPtr doc = completionRecords({numbered(header)});
        frmCtFV host;
        short c = causal;
        double zero = 0;
        GestPNotaOptions posting;
        posting.journal = options.journal;
        if (host.GestPNota(0, number, QStringLiteral("15032025"), QStringLiteral("15032025"), c, 1, 0, zero, 0,
                           QString(), QString(), false, doc, yy, posting) != 0)
            return -2;
        return complete(causal, header, docRows, totxxx, totiva, options);
    }
    int complete(short causal, const Fields &header, const QList<Fields> &docRows, double totxxx = 0, double totiva = 0,
                 const GestPNota1Options &options = {})
    {
        const db::RecordsetPtr doc = completionRecords({numbered(header)});
        const db::RecordsetPtr lines = docRows.isEmpty() ? db::Recordset::fromRows({{QStringLiteral("PREZZ_VEND")}}, {})
                                                         : completionRecords(docRows);
        frmCtFV host;
        short c = causal;
        return host.GestPNota1(number, QStringLiteral("15032025"), c, 1, QStringLiteral("ROSSI COSTRUZIONI SRL"),
                               payment, totxxx, totiva, doc, lines, 0, yy, options);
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
