/*
 * Builds a two-sheet bank register in stages that feed each other. The accounts read from the
 * chart supply the names on the settings sheet, the codes that select the causals and journal
 * lines, and the bank numbers for the opening balances. The number of opening rows then fixes
 * where the journal lines start, and the number of lines fixes the totals row. While simulating,
 * both sheet pointers stay null: the statements still run and the rows are counted, but nothing is
 * written.
 */
#include "monitor/engine/BiBankRegister.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "monitor/engine/BiReadOnlyConnection.h"
#include "monitor/engine/BiRun.h"
#include "platform/db/Connection.h"
#include "platform/db/DateText.h"
#include "platform/office/Workbook.h"
#include "platform/ui/Prompt.h"

#include <QStringList>
#include <vector>

namespace bi
{

namespace
{

// One account of the chart: `code` selects its causals and journal lines, `bank` finds its
// balance, and `name` labels its rows on both sheets.
struct BankAccount {
    QString name; // DESCR1, trimmed
    QString code; // CODCONTO, trimmed
    int bank = 0; // RIFBANCA
};

// "a = ? OR a = ? …" for as many values as given.
QString anyOf(const QString &column, qsizetype count)
{
    // The caller must bind `count` values for these terms. A count of 2 gives "(c = ? OR c = ?)";
    // a count of 0 would give "()", which is not valid SQL, and ElabOpt2 returns before that when
    // no account is found.
    QStringList terms;
    for (qsizetype i = 0; i < count; ++i)
        terms << column + QStringLiteral(" = ?");
    return u'(' + terms.join(QStringLiteral(" OR ")) + u')';
}

void noRowsBox(int message)
{
    ui::MsgBox(DizionMsg(message) + QStringLiteral(" (") + DizionMsg(1125) + QStringLiteral(")\n\n[@/Zavro XJ]"));
}

} // namespace

short ElabOpt2(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt2()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        office::Worksheet *settings = nullptr;
        office::Worksheet *registerSheet = nullptr;
        if (!run.simulation) {
            settings = &run.workbook->sheet(run.row.SCHEDADATI[0].trimmed());
            registerSheet = &run.workbook->sheet(run.row.SCHEDADATI[1].trimmed());
        }
        run.write(QStringLiteral("Transferring configuration data(1) ..."));

        // The accounts of the chart linked to a bank: every one of them goes into the register.
        auto contab = std::make_unique<BiReadOnlyConnection>(QStringLiteral("CONTAB.mdf"));
        const QString accountsSql = QStringLiteral("SELECT DISTINCT DESCR1, CODCONTO, RIFBANCA FROM tbPConti"
                                                   " WHERE RIFBANCA IS NOT NULL AND RIFBANCA > 0 ORDER BY CODCONTO");
        run.logStatement(accountsSql);
        std::vector<BankAccount> accounts;
        QVariantList codes;
        QList<QVariantList> nameCells;
        for (db::RecordsetPtr rs = contab->OpenRecordset(accountsSql); !rs->Eof(); rs->MoveNext()) {
            BankAccount a{rs->fields().Item(0).Value().toString().trimmed(),
                          rs->fields().Item(1).Value().toString().trimmed(), rs->fields().Item(2).Value().toInt()};
            codes << a.code;
            nameCells << QVariantList{a.name};
            accounts.push_back(a);
        }
        if (accounts.empty()) {
            noRowsBox(1070);
            return 0;
        }
        if (settings)
            settings->pasteRows(QStringLiteral("A3"), nameCells);

        // The causals that move a bank account.
        const QString causalsSql =
            QStringLiteral("SELECT CAUSALE, '', tbCaus.NOTE FROM tbCaus INNER JOIN tbCauss ON tbCaus.NUMERO = "
                           "tbCauss.NUMERO WHERE ") +
            anyOf(QStringLiteral("RTrim(CODCONTO)"), codes.size()) + QStringLiteral(" ORDER BY tbCaus.NUMERO");
        run.logStatement(causalsSql);
        db::RecordsetPtr causals = contab->OpenRecordset(causalsSql, codes);
        if (causals->Eof()) {
            noRowsBox(1135);
            return 0;
        }
        if (settings) {
            // C3 takes the same "[Balance]" text that the opening rows carry in their fourth
            // column, so it stands at the head of the causals, which start one row lower at C4.
            settings->setValue(QStringLiteral("C3"), QStringLiteral("[Balance]"));
            // pasteRecordset writes to run.worksheet, so the target has to be switched to the
            // settings sheet here and to the register sheet before the journal lines.
            run.worksheet = settings;
            run.pasteRecordset(*causals, QStringLiteral("C4"));
        }
        // The recordset is released before the connection it was opened on.
        causals.reset();
        contab.reset();

        // One opening row per bank: the balance at the end of the month before the working one.
        run.write(QStringLiteral("Transferring configuration data(2) ..."));
        run.worksheet = registerSheet;
        const bool us = GLocale().Iso == QStringLiteral("US");
        const QString workingDay = GSession().DataLavoro;
        // The month is the first two characters of the working day for a US locale, otherwise the
        // third and fourth. March reads SALDO2; January wraps round to SALDO12.
        const int month = workingDay.mid(us ? 0 : 2, 2).toInt();
        const QString balance = QStringLiteral("SALDO%1").arg(month <= 1 ? 12 : month - 1);
        std::optional<QDateTime> working = db::dateFromText(workingDay, us ? 1 : 3);
        const QVariant workingDate = working ? QVariant(working->date()) : QVariant();
        auto settingsDb = std::make_unique<BiReadOnlyConnection>(QStringLiteral("XIMPOSTAZ.mdf"));
        const QString balanceSql =
            QStringLiteral("SELECT ") + balance + QStringLiteral(" FROM tbBanche WHERE RIFBANCA = ?");
        run.logStatement(balanceSql);
        QList<QVariantList> openings;
        // The loop goes by account, so two accounts with the same RIFBANCA each get an opening
        // row; an account whose bank has no row in tbBanche gets none.
        for (const BankAccount &a : accounts) {
            db::RecordsetPtr rs = settingsDb->OpenRecordset(balanceSql, {a.bank});
            if (rs->Eof())
                continue;
            // A balance of -250 goes into the credit column as 250, 0 goes into the debit column
            // as 0, and a null balance leaves both empty.
            const QVariant b = rs->fields().Item(0).Value();
            const bool known = !b.isNull();
            const double amount = b.toDouble();
            openings << QVariantList{a.name,
                                     workingDate,
                                     QStringLiteral("Beginning Balance"),
                                     QStringLiteral("[Balance]"),
                                     QString(),
                                     known && amount >= 0 ? QVariant(amount) : QVariant(),
                                     known && amount < 0 ? QVariant(-amount) : QVariant()};
        }
        settingsDb.reset();
        // Row 4 is the first data row. With three opening rows f becomes 7, and the journal lines
        // are pasted from A7.
        int f = 4;
        if (registerSheet && !openings.isEmpty())
            registerSheet->pasteRows(QStringLiteral("A4"), openings);
        f += int(openings.size());
        run.rowCount = double(openings.size());

        // The journal lines of the bank accounts in the year of Combo4.
        run.write(QStringLiteral("Opening database(s) ..."));
        // The year of Combo4; the working year when none is chosen.
        QString yy = run.parameters.year.trimmed().right(2);
        if (yy.size() != 2)
            yy = workingDay.right(2);
        const QString head = QStringLiteral("tbPNota") + yy;
        const QString lines = QStringLiteral("tbPNotaa") + yy;
        const int style = us ? 101 : 103;
        // The lines of the bank accounts by their codes, each named as the chart names its
        // account now: a bank renamed in the chart keeps the lines posted under its old name
        // (the lines' own DESCR1 is the name at posting).
        const QString lineCode = QStringLiteral("RTrim(") + lines + QStringLiteral(".NUMCONTO)");
        // The CASE stands in the select list, ahead of the WHERE, so its code and name pairs must
        // be bound before the codes of the filter: two accounts give code1, name1, code2, name2,
        // code1, code2.
        QString accountName = QStringLiteral("CASE");
        QVariantList parameters;
        for (const BankAccount &a : accounts) {
            accountName += QStringLiteral(" WHEN ") + lineCode + QStringLiteral(" = ? THEN ?");
            parameters << a.code << a.name;
        }
        accountName += QStringLiteral(" END");
        parameters << codes;
        // The first arg call fills %1 and %2 with the table names; each later call fills the
        // lowest number left, so the style goes to %3 and the CASE to %4.
        const QString journalSql = QStringLiteral("SELECT %4, CONVERT(date, %1.DATAREG, %3), %1.NOTE, %1.CAUSALE, '', "
                                                  "CASE WHEN %2.DAREAVERE = 'D' THEN %2.IMPORTO ELSE NULL END, "
                                                  "CASE WHEN %2.DAREAVERE = 'A' THEN %2.IMPORTO1 ELSE NULL END "
                                                  "FROM %1 INNER JOIN %2 ON %1.NUMREG = %2.NUMREG WHERE ")
                                       .arg(head, lines)
                                       .arg(style)
                                       .arg(accountName) +
                                   anyOf(lineCode, codes.size()) + QStringLiteral(" ORDER BY %1.NUMREG").arg(head);
        run.logStatement(journalSql);
        auto journal = std::make_unique<BiReadOnlyConnection>(QStringLiteral("CONTABPN.mdf"));
        db::RecordsetPtr rs = journal->OpenRecordset(journalSql, parameters);
        qsizetype journalRows = 0;
        if (registerSheet)
            journalRows = run.pasteRecordset(*rs, QStringLiteral("A%1").arg(f));
        else
            for (; !rs->Eof(); rs->MoveNext())
                ++journalRows;
        run.rowCount += double(journalRows);
        run.write(QStringLiteral("Transferring data ... [Records: %1]").arg(journalRows));

        // The totals row below the lines; the balance column of an earlier, longer run is emptied.
        run.write(QStringLiteral("Transferring data formula ..."));
        // With f = 7 and ten journal lines t is 17, and the sums cover rows 4 to 16. The totals
        // row is not counted in rowCount.
        const int t = f + int(journalRows);
        if (registerSheet) {
            registerSheet->clearRange(QStringLiteral("H4:I%1").arg(std::max(run.row.MAXREC, t + 1)));
            // SUBTOTAL leaves out rows hidden by a filter, so the totals follow what the sheet
            // shows.
            registerSheet->setFormula(QStringLiteral("F%1").arg(t), QStringLiteral("SUBTOTAL(109,F4:F%1)").arg(t - 1));
            registerSheet->setFormula(QStringLiteral("G%1").arg(t), QStringLiteral("SUBTOTAL(109,G4:G%1)").arg(t - 1));
            registerSheet->setFormula(QStringLiteral("I%1").arg(t), QStringLiteral("F%1-G%1").arg(t));
        }
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt2()"));
        return 0;
    }
}

} // namespace bi
