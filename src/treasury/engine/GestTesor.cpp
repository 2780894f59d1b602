#include "treasury/engine/GestTesor.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/WindowRequests.h"
#include "platform/db/ResultCell.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"

#include <QHash>
#include <optional>

namespace
{

// The sixteen cost fields of a bank account, by the CALCSPE code of a classification (1 to 16).
const char *const costFields[] = {"CSTFINEAN",  "CSTTRIM",    "CSTTRIMMIN", "CSTMENS",    "INVESTR",    "SPSBOLLI",
                                  "SPSBOLLIA",  "CSTRB",      "CSTRBRESP",  "CSTOPERORD", "CSTOPERABF", "CSTBONIF",
                                  "CSTBONIFTL", "CSTASSEGNI", "CSTASSIC",   "CSTSW"};

struct Bank {
    QString name; // NOMINATIVO
    QVariant cc;
    double costs[16] = {};
};

struct Classification {
    QString name;
    QVariant calcTas, calcVal;
    int calcSpe = 0;
};

bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The rows of a statement on a company catalogue (CONTAB, XIMPOSTAZ), read outside the
// posting's transaction: the set-up tables are only read here.
db::QueryResult companyRows(const char *file, const QString &sql, const QVariantList &params)
{
    return db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QLatin1String(file)))
        ->execute(sql, params);
}

// The columns of a bank account that a movement takes (RIFBANCA, NOMINATIVO, CC and the
// sixteen costs), each after `prefix`.
QString bankColumns(const QString &prefix)
{
    QString columns =
        prefix + QStringLiteral("RIFBANCA, ") + prefix + QStringLiteral("NOMINATIVO, ") + prefix + QStringLiteral("CC");
    for (const char *field : costFields)
        columns += QStringLiteral(", ") + prefix + QLatin1String(field);
    return columns;
}

// The bank accounts' table, named from the chart's catalogue.
QString banksTable()
{
    return catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")) +
           QStringLiteral(".dbo.tbBanche");
}

// The bank account of the columns bankColumns() read, from `first` on; none when the join
// found no bank.
std::optional<Bank> bankOfRow(const QVariantList &row, int first)
{
    if (row.value(first).isNull())
        return std::nullopt;
    Bank b;
    b.name = row.value(first + 1).toString();
    b.cc = row.value(first + 2);
    for (int i = 0; i < 16; ++i)
        b.costs[i] = row.value(first + 3 + i).toDouble();
    return b;
}

// A stored date as the mask "0#-##-##" shows it, a four-digit year kept whole
// ("15032024" → "15-03-2024", "150324" → "15-03-24").
QString shownDate(const QVariant &stored)
{
    const QString text = stored.toString().trimmed();
    if (text.size() == 8)
        return text.left(2) + u'-' + text.mid(2, 2) + u'-' + text.mid(4);
    return vb::Format(text, QStringLiteral("0#-##-##"));
}

// The bank of a chart account (none when the account is no bank account) and the bank
// accounts read so far.
class BankAccounts
{
public:
    // Reads the RIFBANCA of all the accounts at once (the entry's rows), with the bank
    // accounts they name, in one statement.
    void readAll(const QStringList &accounts)
    {
        QStringList wanted;
        for (const QString &account : accounts)
            if (!account.isEmpty() && !accounts_.contains(account) && !wanted.contains(account))
                wanted << account;
        if (wanted.isEmpty())
            return;
        QStringList marks;
        QVariantList params;
        for (const QString &account : wanted) {
            marks << QStringLiteral("?");
            params << account;
        }
        const db::QueryResult r =
            companyRows("CONTAB.mdf",
                        QStringLiteral("SELECT tbPConti.CODCONTO, ") + treasuryBankLinkColumns() +
                            QStringLiteral(" FROM tbPConti") + treasuryBankLinkJoin() +
                            QStringLiteral(" WHERE tbPConti.CODCONTO IN (") + marks.join(QStringLiteral(", ")) +
                            QStringLiteral(") ORDER BY tbPConti.SQZ"),
                        params);
        QList<QVariantList> rows;
        const int width = int(r.columns.size());
        for (int i = 0; i < r.rowCount; ++i)
            rows << r.cells.mid(qsizetype(i) * width, width);
        take({wanted, rows});
    }
    // Takes the bank links a caller read (see TreasuryBankLinks).
    void take(const TreasuryBankLinks &links)
    {
        // the first row of a code counts, as when an account is read alone
        for (qsizetype i = links.rows.size() - 1; i >= 0; --i) {
            const QVariantList &row = links.rows[i];
            const QVariant rif = row.value(1);
            const int bank = !rif.isNull() ? rif.toInt() : 0;
            accounts_.insert(row.value(0).toString().trimmed(), bank);
            if (bank != 0)
                banks_.insert(bank, bankOfRow(row, 2));
        }
        for (const QString &account : links.accounts)
            if (!accounts_.contains(account))
                accounts_.insert(account, 0);
    }
    // The RIFBANCA of an account: 0 when it is not in the chart or names no bank.
    int bankOf(const QString &account)
    {
        if (auto it = accounts_.constFind(account); it != accounts_.cend())
            return *it;
        const db::QueryResult r =
            companyRows("CONTAB.mdf", QStringLiteral("SELECT RIFBANCA FROM tbPConti WHERE CODCONTO = ?"), {account});
        const int bank = r.rowCount > 0 && !r.cells[0].isNull() ? r.cells[0].toInt() : 0;
        accounts_.insert(account, bank);
        return bank;
    }
    // The bank account of RIFBANCA; none when it is missing.
    std::optional<Bank> bank(int rifBanca)
    {
        if (auto it = banks_.constFind(rifBanca); it != banks_.cend())
            return *it;
        const db::QueryResult r = companyRows("XIMPOSTAZ.mdf",
                                              QStringLiteral("SELECT ") + bankColumns(QString()) +
                                                  QStringLiteral(" FROM tbBanche WHERE RIFBANCA = ?"),
                                              {rifBanca});
        const std::optional<Bank> found =
            r.rowCount > 0 ? bankOfRow(r.cells.mid(0, r.columns.size()), 0) : std::nullopt;
        banks_.insert(rifBanca, found);
        return found;
    }

private:
    QHash<QString, int> accounts_;
    QHash<int, std::optional<Bank>> banks_;
};

// Opens the bank movements window on the entry's movements through the treasury windows'
// request (nothing in a program without them).
void showMovements(int numReg, const QString &bankName, const QString &year, bool editable)
{
    if (const auto show = windowRequest<MovementsWindowRequest>(movementsWindowKey()))
        show(numReg, bankName, year, editable);
}

// The refusal of a posting with an information box (none when silent).
PostingRefused refusal(bool silent, const QString &text)
{
    if (silent)
        return {[] {}};
    return {[text] { ui::MsgBox(text, ui::vbInformation, zavroTitle); }};
}

} // namespace

QString treasuryCausalColumns()
{
    // ztl: the causal's first line (the lowest SQZ); zcl: the classification it names (the
    // first one when the name repeats)
    return QStringLiteral("ztl.NUMERO AS ZTNUMERO, ztc.CAUSALE AS ZTCAUSALE, ztl.CLASSIF AS ZTCLASSIF, zcl.NUMERO AS "
                          "ZTCLNUMERO, zcl.CLASSIF AS ZTCLNOME, zcl.CALCTAS AS ZTCALCTAS, zcl.CALCVAL AS ZTCALCVAL, "
                          "zcl.CALCSPE AS ZTCALCSPE");
}

QString treasuryCausalLineJoins()
{
    return QStringLiteral("LEFT JOIN tbTCauss ztl ON ztl.NUMERO = ztc.NUMERO AND ztl.SQZ = (SELECT MIN(SQZ) FROM "
                          "tbTCauss WHERE tbTCauss.NUMERO = ztc.NUMERO) LEFT JOIN tbTClas zcl ON zcl.NUMERO = (SELECT "
                          "MIN(NUMERO) FROM tbTClas WHERE tbTClas.CLASSIF = LTRIM(RTRIM(ztl.CLASSIF)))");
}

QString treasuryBankLinkColumns()
{
    return QStringLiteral("tbPConti.RIFBANCA AS ZBRIFBANCA, ") + bankColumns(QStringLiteral("zbk."));
}

QString treasuryBankLinkJoin()
{
    return QStringLiteral(" LEFT JOIN ") + banksTable() + QStringLiteral(" zbk ON zbk.RIFBANCA = tbPConti.RIFBANCA");
}

TreasuryCausal treasuryCausalOf(const QVariantList &row, int first)
{
    TreasuryCausal c;
    c.found = !row.value(first).isNull();
    c.number = row.value(first);
    c.name = row.value(first + 1);
    c.classification = row.value(first + 2);
    // a blank classification names none
    c.classified = !row.value(first + 3).isNull() && !c.classification.toString().trimmed().isEmpty();
    c.classificationName = row.value(first + 4);
    c.calcTas = row.value(first + 5);
    c.calcVal = row.value(first + 6);
    c.calcSpe = row.value(first + 7);
    return c;
}

int GestTesor(short mode, db::Connection &journal, const db::RecordsetPtr &header, db::RecordsetPtr &rows, short silent,
              short editable, QString &year, const GestTesorOptions &options)
{
    const QVariant causTes = header->value(QStringLiteral("CAUSTES"));
    if (causTes.isNull() || causTes.toDouble() == 0)
        return 0;
    if (year.isEmpty())
        year = GSession().AnnoTab;
    const QString section = QStringLiteral("Sect. GestTesor()");
    const QVariant numReg = header->value(QStringLiteral("NUMREG"));
    const double dare = header->value(QStringLiteral("DARE")).toDouble();

    // The show step's choices, made inside the posting and carried out after its commit.
    const QString tesor = QStringLiteral("tbTesor") + year;
    return runPosting(journal, options.notices, section, [&](PostingNotices &notices) {
        // Un-posting: a movement held by another workstation stops it (and names the holder)
        // instead of staying behind its deleted entry.
        if (mode == 1 || ArrotDec(dare) == 0) {
            journal.Execute(QStringLiteral("DELETE FROM ") + tesor + QStringLiteral(" WHERE NUMREG = ?"), {numReg});
            journal.Execute(QStringLiteral("DELETE FROM tbTesorAnt") + year + QStringLiteral(" WHERE NUMREG = ?"),
                            {numReg});
            return;
        }

        // The treasury causal's first line, with the classification it names.
        TreasuryCausal causal;
        if (options.causal && options.causal->found && options.causal->number.toInt() == causTes.toInt()) {
            causal = *options.causal;
        } else {
            const db::QueryResult r =
                companyRows("CONTAB.mdf",
                            QStringLiteral("SELECT ") + treasuryCausalColumns() + QStringLiteral(" FROM tbTCaus ztc ") +
                                treasuryCausalLineJoins() + QStringLiteral(" WHERE ztc.NUMERO = ?"),
                            {causTes.toInt()});
            if (r.rowCount > 0)
                causal = treasuryCausalOf(r.cells.mid(0, r.columns.size()), 0);
        }
        // A missing treasury causal (or one without lines) refuses only the movements it would
        // name: an entry without bank rows is posted all the same.
        const auto causalMissing = [&] {
            return refusal(silent != 0, DizionMsg(408) + causTes.toString().trimmed() + QStringLiteral(")!"));
        };

        BankAccounts accounts;
        if (options.bankLinks)
            accounts.take(*options.bankLinks);
        // Mode 11 puts the rows back on the row that was current (its SQZ, else its place).
        QVariant currentSqz;
        int currentPlace = 0;
        if (mode == 11 && rows && rows->State() != 0 && rows->hasCurrentRecord()) {
            if (rows->fields().indexOf(QStringLiteral("SQZ")) >= 0)
                currentSqz = rows->value(QStringLiteral("SQZ"));
            currentPlace = rows->AbsolutePosition();
        }
        // The bank of the current row, for the modes that show one bank.
        QString currentBank;
        if ((mode == 11 || mode == 20) && rows && rows->State() != 0 && rows->hasCurrentRecord()) {
            const QString account = rows->value(QStringLiteral("NUMCONTO")).toString().trimmed();
            if (!account.isEmpty())
                if (const int rif = accounts.bankOf(account); rif != 0)
                    if (const std::optional<Bank> b = accounts.bank(rif))
                        currentBank = b->name.left(30);
        }
        const bool show = options.showWindow && mode != 10;
        auto showAfterCommit = [&] {
            if (show)
                notices.afterCommit([n = numReg.toInt(), currentBank, year, editable] {
                    showMovements(n, currentBank, year, editable != 0);
                });
        };
        if (mode == 20) {
            if (!causal.found)
                throw causalMissing();
            showAfterCommit();
            return;
        }

        // The classification: the entry's first existing movement keeps its own; a blocked
        // movement keeps all of them as they are. A new entry has none yet.
        QString classification;
        if (!options.newEntryRows) {
            const db::RecordsetPtr existing =
                journal.OpenRecordset(QStringLiteral("SELECT CLASSIF, BLOC FROM ") + tesor +
                                          QStringLiteral(" WHERE NumReg = ? ORDER BY NUMERO_DOC"),
                                      {numReg});
            if (!existing->Eof()) {
                const QVariant own = existing->value(QStringLiteral("CLASSIF"));
                if (!own.isNull())
                    classification = own.toString().trimmed();
                const QVariant bloc = existing->value(QStringLiteral("BLOC"));
                if (!bloc.isNull() && bloc.toInt() != 0) {
                    existing->Close();
                    if (mode == 11 || mode == 0)
                        showAfterCommit();
                    return;
                }
            }
            existing->Close();
        }
        std::optional<Classification> applying;
        if (classification.isEmpty()) {
            // the causal's own, read with it
            if (causal.classified)
                applying = Classification{causal.classificationName.toString(), causal.calcTas, causal.calcVal,
                                          causal.calcSpe.toInt()};
        } else {
            const db::QueryResult c =
                companyRows("CONTAB.mdf",
                            QStringLiteral("SELECT CLASSIF, CALCTAS, CALCVAL, CALCSPE FROM tbTClas WHERE CLASSIF = ?"),
                            {classification});
            if (c.rowCount > 0)
                applying = Classification{c.cells[0].toString(), c.cells[1], c.cells[2], c.cells[3].toInt()};
        }

        // The rebuild: a movement held by another workstation fails it, so that the entry
        // never ends with its old movement beside the new ones.
        if (!options.newEntryRows)
            journal.Execute(QStringLiteral("DELETE FROM ") + tesor + QStringLiteral(" WHERE NUMREG = ?"), {numReg});

        const QVariant numCaus = header->value(QStringLiteral("NUMCAUS"));
        const QVariant docField =
            header->value(numCaus.toInt() == 2 ? QStringLiteral("FATTFORN") : QStringLiteral("NUMDOC"));
        const QVariant numDoc = docField.isNull() ? QVariant() : QVariant(vb::Val(docField.toString()));
        QString documentText;
        if (!numDoc.isNull() && vb::Format(numDoc.toDouble()).trimmed() != QLatin1String("0"))
            documentText = DizionMsg(1015) + u' ' + vb::Format(numDoc.toDouble()) + u' ' + DizionMsg(942) + u' ' +
                           shownDate(header->value(QStringLiteral("DATADOC")));
        // the movements keep their dates in six digits, as the window writes them; the entry's
        // registration date is the movement's date, value date and registration date alike
        const QString dataReg = shortStoredDate(header->value(QStringLiteral("DATAREG")).toString().trimmed());
        const QVariant dataDoc = shortStoredDateValue(header->value(QStringLiteral("DATADOC")));
        const QString valuta = header->value(QStringLiteral("VALUTA")).toString().left(15).trimmed();
        const QString party = header->value(QStringLiteral("NOMINATIVO")).toString().left(20);

        // The entry's rows: as the posting wrote them, or read back from the journal.
        QList<TreasuryEntryRow> entryRows;
        if (options.newEntryRows) {
            entryRows = *options.newEntryRows;
        } else {
            rows = journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNotaa") + year +
                                             QStringLiteral(" WHERE NUMREG = ? ORDER BY SQZ"),
                                         {numReg});
            for (; !rows->Eof(); rows->MoveNext()) {
                TreasuryEntryRow row;
                row.account = rows->value(QStringLiteral("NUMCONTO")).toString().trimmed();
                row.debit = rows->value(QStringLiteral("DAREAVERE")).toString() == QLatin1String("D");
                row.amount = rows->value(row.debit ? QStringLiteral("IMPORTO") : QStringLiteral("IMPORTO1"));
                row.note = rows->value(QStringLiteral("NOTE"));
                entryRows << row;
            }
            if (!rows->Bof() || !rows->Eof()) {
                rows->MoveFirst();
                if (!currentSqz.isNull()) {
                    rows->Find(QStringLiteral("SQZ = ") + QString::number(currentSqz.toLongLong()));
                    if (rows->Eof())
                        rows->MoveFirst();
                } else if (currentPlace > 0 && currentPlace <= rows->RecordCount()) {
                    rows->setAbsolutePosition(currentPlace);
                }
            }
        }
        QStringList entryAccounts;
        for (const TreasuryEntryRow &row : entryRows)
            entryAccounts << row.account.trimmed();
        accounts.readAll(entryAccounts);

        // One movement per row on a bank account, written together.
        QList<QVariantList> movements;
        for (const TreasuryEntryRow &row : entryRows) {
            const QString account = row.account.trimmed();
            if (account.isEmpty())
                continue;
            const int rif = accounts.bankOf(account);
            if (rif == 0)
                continue;
            const std::optional<Bank> bank = accounts.bank(rif);
            if (!bank)
                throw refusal(silent != 0, DizionMsg(409) + QString::number(rif) + QStringLiteral(")!"));
            if (!causal.found)
                throw causalMissing();

            QString description = documentText;
            if (!isBlank(row.note)) {
                if (!description.trimmed().isEmpty())
                    description += QStringLiteral(" - ");
                description = (description + row.note.toString().trimmed()).left(100);
            }
            QVariant costs;
            if (applying)
                costs = applying->calcSpe >= 1 && applying->calcSpe <= 16 ? bank->costs[applying->calcSpe - 1] : 0.0;
            movements << QVariantList{numReg,
                                      account,
                                      dataReg,
                                      dataReg,
                                      dataReg,
                                      dataDoc,
                                      numDoc,
                                      causal.number,
                                      causal.name,
                                      header->value(QStringLiteral("NOTE")),
                                      1,
                                      1,
                                      row.debit ? QStringLiteral("E") : QStringLiteral("U"),
                                      row.debit ? row.amount : QVariant(),
                                      row.debit ? QVariant() : row.amount,
                                      row.amount,
                                      bank->name.left(30),
                                      bank->cc,
                                      description,
                                      header->value(QStringLiteral("CAMBIO")),
                                      header->value(QStringLiteral("NUMDEC")),
                                      valuta,
                                      mode == 10 ? QVariant(0) : header->value(QStringLiteral("CODICE_CF")),
                                      mode == 10 ? QVariant() : QVariant(party),
                                      applying ? QVariant(applying->name) : QVariant(),
                                      applying ? applying->calcTas : QVariant(),
                                      applying ? applying->calcVal : QVariant(),
                                      costs};
        }
        // the movements go without waiting for the server when the posting's commit reads the answer
        insertPostingRows(journal, notices, tesor,
                          {QStringLiteral("NUMREG"),     QStringLiteral("NUMCONTO"),  QStringLiteral("DATAREG"),
                           QStringLiteral("DATA"),       QStringLiteral("DATAV"),     QStringLiteral("DATADOC"),
                           QStringLiteral("NUMDOC"),     QStringLiteral("NUMCAUS"),   QStringLiteral("CAUSALE"),
                           QStringLiteral("NOTE"),       QStringLiteral("IMPSALD"),   QStringLiteral("PNOTA"),
                           QStringLiteral("DAREAVERE"),  QStringLiteral("ENTRATA"),   QStringLiteral("USCITA"),
                           QStringLiteral("TOTSALDO"),   QStringLiteral("BANCA"),     QStringLiteral("CC"),
                           QStringLiteral("DESCRIZION"), QStringLiteral("CAMBIO"),    QStringLiteral("NUMDEC"),
                           QStringLiteral("VALUTA"),     QStringLiteral("CODICE_CF"), QStringLiteral("NOMIN_CF"),
                           QStringLiteral("CLASSIF"),    QStringLiteral("CALCTAS"),   QStringLiteral("CALCVAL"),
                           QStringLiteral("COSTI")},
                          movements);
        if (movements.size() == 1 || mode == 11)
            showAfterCommit();
    });
}
