#include "analytics/engine/GestAnalit.h"

#include "core/AmountSpread.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/WindowRequests.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"

#include <QHash>
#include <optional>

namespace
{

const QString engineSection = QStringLiteral("Sect. GestAnalit() - Sect. ");

// One split row of a general-ledger account, with what the line takes of its analytic account.
struct SplitRow {
    QVariant analyticAccount; // CODCONTO1
    QVariant descr1, centreCode, centre;
    double share = 0; // VALPERC
    QVariant tipoConto, tipoCosto, specifCosto;
};

// One line of the movement as it will be written.
struct MovementLine {
    QString account; // the entry row's account
    SplitRow split;
    double amount = 0;
};

bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The split rows of the general-ledger accounts read so far (CONTAB, read outside the
// posting's transaction: the chart is only read here). The rows are taken in SQZ order
// until the first one stored for another account; those with a null or zero share give no
// line and are left out.
class AccountSplits
{
public:
    const QList<SplitRow> &of(const QString &account)
    {
        if (auto it = splits_.constFind(account); it != splits_.cend())
            return *it;
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")))
                ->execute(QStringLiteral("SELECT tbXPContiR.CODCONTO, CODCONTO1, tbXPContiR.DESCR1, "
                                         "tbXPContiR.CODCENTROC, tbXPContiR.CENTRO, VALPERC, TIPOCONTO, TIPOCOSTO, "
                                         "SPECIFCOSTO FROM tbXPContiR INNER JOIN tbXPConti ON tbXPContiR.CODCONTO1 = "
                                         "tbXPConti.CODCONTO WHERE tbXPContiR.CODCONTO = ? ORDER BY tbXPContiR.SQZ"),
                          {account});
        const int width = int(r.columns.size());
        QList<SplitRow> rows;
        for (int i = 0; i < r.rowCount; ++i) {
            const auto at = [&](int column) { return r.cells.value(i * width + column); };
            if (at(0).toString().trimmed() != account)
                break;
            const QVariant share = at(5);
            if (share.isNull() || share.toDouble() == 0)
                continue;
            rows.append({at(1), at(2), at(3), at(4), share.toDouble(), at(6), at(7), at(8)});
        }
        return *splits_.insert(account, rows);
    }

private:
    QHash<QString, QList<SplitRow>> splits_;
};

// The lines of an entry's movement: per entry row (the debit row's IMPORTO, the credit row's
// IMPORTO1) one line per split row: the row's rounded share spread over them by the largest
// remainder, so that no line turns negative and the lines keep the share to the cent.
QList<MovementLine> movementLines(const db::RecordsetPtr &rows, AccountSplits &splits)
{
    QList<MovementLine> lines;
    for (; !rows->Eof(); rows->MoveNext()) {
        const QString account = rows->value(QStringLiteral("NUMCONTO")).toString().trimmed();
        if (account.isEmpty())
            continue;
        const QList<SplitRow> &split = splits.of(account);
        if (split.isEmpty())
            continue;
        const bool debit = rows->value(QStringLiteral("DAREAVERE")).toString() == QLatin1String("D");
        const double amount = rows->value(debit ? QStringLiteral("IMPORTO") : QStringLiteral("IMPORTO1")).toDouble();
        double shares = 0;
        QList<double> weights;
        for (const SplitRow &s : split) {
            shares += s.share;
            weights << s.share;
        }
        const QList<double> spread = spreadAmount(shares * amount / 100, weights);
        for (qsizetype i = 0; i < split.size(); ++i)
            lines.append({account, split[i], spread[i]});
    }
    return lines;
}

// The entry's movement: NUMERO and BLOC; none when the entry has no movement.
struct ExistingMovement {
    QVariant numero;
    bool blocked = false;
};

std::optional<ExistingMovement> movementOf(db::Connection &journal, const QString &table, const QVariant &numReg)
{
    const db::RecordsetPtr found = journal.OpenRecordset(QStringLiteral("SELECT NUMERO, BLOC FROM ") + table +
                                                             QStringLiteral(" WHERE NUMREG = ? ORDER BY NUMERO"),
                                                         {numReg});
    std::optional<ExistingMovement> movement;
    if (!found->Eof()) {
        const QVariant bloc = found->value(QStringLiteral("BLOC"));
        movement = ExistingMovement{found->value(QStringLiteral("NUMERO")), !bloc.isNull() && bloc.toInt() != 0};
    }
    found->Close();
    return movement;
}

// Deletes the entry's movement (every one carrying its NUMREG) with its lines.
void deleteMovement(db::Connection &journal, const QString &year, const QVariant &numReg)
{
    journal.Execute(QStringLiteral("DELETE FROM tbMovv") + year +
                        QStringLiteral(" WHERE NUMERO IN (SELECT NUMERO FROM tbMov") + year +
                        QStringLiteral(" WHERE NUMREG = ?)"),
                    {numReg});
    journal.Execute(QStringLiteral("DELETE FROM tbMov") + year + QStringLiteral(" WHERE NUMREG = ?"), {numReg});
}

// The document number of the entry as the movement stores it (a number; Null when none).
QVariant documentNumber(const QVariant &numDoc)
{
    if (isBlank(numDoc))
        return {};
    return vb::Val(numDoc.toString());
}

// Opens the analytic movements window on the entry's movement through the analytic windows'
// request (nothing in a program without them).
void showMovement(const QVariant &numReg, const QString &year, bool editable)
{
    if (const auto show = windowRequest<AnalyticMovementWindowRequest>(analyticMovementWindowKey()))
        show(numReg, year, editable);
}

} // namespace

int GestAnalit(short mode, db::Connection &journal, const db::RecordsetPtr &header, db::RecordsetPtr &rows,
               short silent, short editable, QString &year, const GestAnalitOptions &options)
{
    const QVariant causAna = header->value(QStringLiteral("CAUSANA"));
    if (causAna.isNull() || causAna.toDouble() == 0)
        return 0;
    if (year.isEmpty())
        year = GSession().AnnoTab;
    QString section = engineSection + QStringLiteral("Initializing ...");
    const QVariant numReg = header->value(QStringLiteral("NUMREG"));
    const double dare = header->value(QStringLiteral("DARE")).toDouble();
    const QString mov = QStringLiteral("tbMov") + year;
    const QString movv = QStringLiteral("tbMovv") + year;

    return runPosting(journal, options.notices, section, [&](PostingNotices &notices) {
        if (mode == 1 || ArrotDec(dare) == 0) {
            section = engineSection + QStringLiteral("Deleting Movement ...");
            deleteMovement(journal, year, numReg);
            return;
        }

        section = engineSection + QStringLiteral("Opening db(s) ...");
        const db::QueryResult causal =
            db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")))
                ->execute(QStringLiteral("SELECT NUMERO, CAUSALE, TIPOCAUS FROM tbXCaus WHERE NUMERO = ?"),
                          {causAna.toInt()});
        if (causal.rowCount == 0) {
            // the entry itself stays posted; its movement is left as it is
            if (!silent)
                notices.afterCommit([text = DizionMsg(407) + causAna.toString().trimmed() + QStringLiteral(")!")] {
                    ui::MsgBox(text, ui::vbInformation, zavroTitle);
                });
            return;
        }

        const bool show = options.showWindow && mode != 10;
        auto showAfterCommit = [&] {
            if (show)
                notices.afterCommit([numReg, year, editable] { showMovement(numReg, year, editable != 0); });
        };
        if (mode == 20) {
            showAfterCommit();
            return;
        }
        const std::optional<ExistingMovement> existing = movementOf(journal, mov, numReg);
        if (existing && existing->blocked) {
            showAfterCommit();
            return;
        }

        rows =
            journal.OpenRecordset(QStringLiteral("SELECT NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1, NOTE FROM tbPNotaa") +
                                      year + QStringLiteral(" WHERE NUMREG = ? ORDER BY SQZ"),
                                  {numReg});
        AccountSplits splits;
        const QList<MovementLine> lines = movementLines(rows, splits);
        if (!rows->Bof() || !rows->Eof())
            rows->MoveFirst();
        if (lines.isEmpty()) {
            // no row is split any more: the movement would stand for nothing of the entry
            if (existing) {
                section = engineSection + QStringLiteral("Deleting Movement ...");
                deleteMovement(journal, year, numReg);
            }
            return;
        }

        section = engineSection + QStringLiteral("Editing Movement ...");
        const QString dataReg = header->value(QStringLiteral("DATAREG")).toString().trimmed();
        QVariant numero;
        if (existing) {
            numero = existing->numero;
        } else {
            auto head = std::make_shared<db::Recordset>();
            head->Open(QStringLiteral("SELECT TOP(0) * FROM ") + mov, journal, db::adOpenKeyset, db::adLockOptimistic);
            head->AddNew();
            head->fields().Item(QStringLiteral("NUMREG")).setValue(numReg);
            head->fields().Item(QStringLiteral("DATA")).setValue(dataReg);
            head->fields().Item(QStringLiteral("NUMCAUS")).setValue(causal.cells.value(0));
            head->fields().Item(QStringLiteral("CAUSALE")).setValue(causal.cells.value(1));
            head->fields().Item(QStringLiteral("TIPOCAUS")).setValue(causal.cells.value(2));
            head->Update();
            numero = head->value(QStringLiteral("NUMERO"));
            head->Close();
        }
        journal.Execute(QStringLiteral("UPDATE ") + mov +
                            QStringLiteral(" SET DATAREG = ?, SOGGETTO = ?, CODICE_CF = ?, NOMINATIVO = ?, NUMDOC = ?, "
                                           "DATADOC = ? WHERE NUMERO = ?"),
                        {dataReg, header->value(QStringLiteral("SOGGETTO")), header->value(QStringLiteral("CODICE_CF")),
                         header->value(QStringLiteral("NOMINATIVO")),
                         documentNumber(header->value(QStringLiteral("NUMDOC"))),
                         header->value(QStringLiteral("DATADOC")), numero});
        journal.Execute(QStringLiteral("DELETE FROM ") + movv + QStringLiteral(" WHERE NUMERO = ?"), {numero});

        section = engineSection + QStringLiteral("Editing Movement ... (") + numero.toString() + u')';
        const QString insert =
            QStringLiteral("INSERT INTO ") + movv +
            QStringLiteral(" (NUMERO, NUMCONTO, CODCONTO, DESCR1, CODCENTROC, CENTRO, VALPERC, TIPOCONTO, TIPOCOSTO, "
                           "SPECIFCOSTO, DATACONS, PREZZ_VEND) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        double total = 0;
        for (const MovementLine &line : lines) {
            const SplitRow &s = line.split;
            journal.Execute(insert, {numero, line.account, s.analyticAccount, s.descr1, s.centreCode, s.centre, s.share,
                                     s.tipoConto, s.tipoCosto, s.specifCosto, dataReg, line.amount});
            total += line.amount;
        }
        journal.Execute(QStringLiteral("UPDATE ") + mov + QStringLiteral(" SET TOTXXX = ? WHERE NUMERO = ?"),
                        {ArrotDec(total), numero});
        if (mode != 10)
            showAfterCommit();
    });
}
