#include "accounting/engine/GestPNota.h"

#include "accounting/engine/GestRit.h"

#include "accounting/engine/ElabDatiCaus.h"
#include "accounting/engine/GestIntra.h"
#include "accounting/engine/terms/CalcPg.h"
#include "analytics/engine/GestAnalit.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "platform/db/ConstraintErrors.h"
#include "platform/db/ResultCell.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Locale.h"
#include "treasury/engine/GestTesor.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

bool truth(const QVariant &v)
{
    return !v.isNull() && v.toDouble() != 0;
}

// A field of the document header; Null when the document has no such field.
QVariant documentValue(const db::RecordsetPtr &document, const char *field)
{
    if (!document || document->fields().indexOf(QLatin1String(field)) < 0)
        return {};
    return document->value(QLatin1String(field));
}

// The rows of a statement on a company catalogue outside the posting's transaction (the
// causals, the chart, the settings are only read here).
db::QueryResult companyRows(const char *file, const QString &sql, const QVariantList &params = {})
{
    return db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QLatin1String(file)))
        ->execute(sql, params);
}

void tell(int message, const QString &more = QString())
{
    ui::MsgBox(DizionMsg(message) + more, ui::vbInformation, zavroTitle);
}

// The descriptions of a chart account; found false when the chart has no such account.
struct ChartAccount {
    bool found = false;
    QString descr1, descr2;
};

// A line of the causal: the account, the side and what the entry's row takes over.
struct CausalLine {
    QString account;
    QString side; // "D" or "A"
    QVariant note, profess;
};

// One row of the entry, as it will be stored.
struct EntryRow {
    QString account;
    QString descr1, descr2;
    QString side; // "D" or "A"
    double amount = 0;
    QVariant note, profess;
};

// The withholding register's engine on the entry (mode 1 on removal: the register row loses
// its link to the entry), inside the posting's transaction. `header`: the entry's header.
void callWithholdingEngine(short mode, db::Connection &journal, const db::RecordsetPtr &header, QString &year,
                           bool showWindows, PostingNotices &notices)
{
    db::RecordsetPtr rows, vatRows;
    if (GestRit(mode, journal, header, rows, vatRows, year, {showWindows, &notices}) != 0)
        throw PostingRefused{notices.takeFailure()};
}

// The analytic engine on the entry (mode 1 on removal), inside the posting's transaction: its
// failure fails the posting, its window waits for the commit. `header`: the entry's header.
void callAnalyticEngine(short mode, db::Connection &journal, const db::RecordsetPtr &header, QString &year,
                        bool showWindows, PostingNotices &notices)
{
    db::RecordsetPtr rows;
    if (GestAnalit(mode, journal, header, rows, 0, -1, year, {showWindows, &notices}) != 0)
        throw PostingRefused{notices.takeFailure()};
}

// The prefix of the tables of the company's ANNI catalogue, reached from the journal's
// connection so that they share its transaction.
QString annualTables()
{
    return companyTables(QStringLiteral("ANNI"));
}

// A document header that names its Intrastat data (a document of the fulfilment; a journal
// entry's header does not).
bool carriesIntrastat(const db::RecordsetPtr &document)
{
    if (!document || !document->hasCurrentRecord())
        return false;
    for (const char *field : {"ESTERO", "CEE", "CODCAUSINT", "NUMCAUS", "NUMERO"})
        if (document->fields().indexOf(QLatin1String(field)) < 0)
            return false;
    return true;
}

// The year of an entry's open items: that of its document date (of its registration date when
// it has none).
std::optional<int> openItemsYear(const db::RecordsetPtr &header)
{
    const vb::Locale locale = vb::Locale::forIso(GLocale().Iso);
    for (const char *field : {"DATADOC", "DATAREG"}) {
        const QString text = header->value(QLatin1String(field)).toString().trimmed();
        if (const std::optional<QDate> date = text.isEmpty() ? std::nullopt : vb::dateFromStoredText(text, locale))
            return date->year();
    }
    return std::nullopt;
}

// A statement's text kept per thread with what it was made from (the company folder, the
// year's table): made again only when that changes.
struct KeptText {
    QString madeFrom, text;
};

template <typename Make> const QString &keptText(KeptText &kept, const QString &madeFrom, Make make)
{
    if (kept.text.isEmpty() || kept.madeFrom != madeFrom) {
        kept.text = make();
        kept.madeFrom = madeFrom;
    }
    return kept.text;
}

// The statement that reads the causal with its VAT register's kind and the treasury causal it
// names (see GestPNota). Its text names the company's catalogues only.
QString causalReadStatement()
{
    thread_local KeptText kept;
    return keptText(kept, GCompanyFolder().PathDitta, [&] {
        return QStringLiteral("SELECT tbCaus.*, zrg.REGIVA AS ZRREGIVA, zrg.TIPO AS ZRTIPO, ") +
               treasuryCausalColumns() +
               QStringLiteral(" FROM tbCaus LEFT JOIN tbRegistri zrg ON zrg.REGIVA = tbCaus.REGIVA LEFT "
                              "JOIN tbTCaus ztc ON ztc.NUMERO = tbCaus.CAUSTES ") +
               treasuryCausalLineJoins() + QStringLiteral(" WHERE tbCaus.NUMERO = ? ORDER BY tbCaus.SQZ");
    });
}

// The statement that reads a causal's lines (kind 0, in order) and the chart accounts an entry
// can name (kind 1; see GestPNota), each with the bank it names for the treasury engine. Its
// text names the company's bank table.
QString linesReadStatement()
{
    thread_local KeptText kept;
    return keptText(kept, GCompanyFolder().PathDitta, [] {
        QString noBank;
        for (int c = 0; c < treasuryBankLinkColumnCount; ++c)
            noBank += QStringLiteral(", NULL AS ZB%1").arg(c);
        QString bankColumns;
        for (int c = 0; c < treasuryBankLinkColumnCount; ++c)
            bankColumns += QStringLiteral(", zl.ZB%1").arg(c);
        return QStringLiteral("SELECT zl.KIND, zl.SQZ, zl.CODCONTO, zl.DAREAVERE, zl.NOTE, zl.PROFESS, zl.DESCR1, "
                              "zl.DESCR2") +
               bankColumns +
               QStringLiteral(" FROM (SELECT 0 AS KIND, SQZ, CODCONTO, DAREAVERE, NOTE, PROFESS, NULL AS DESCR1, "
                              "NULL AS DESCR2") +
               noBank +
               QStringLiteral(" FROM tbCauss WHERE NUMERO = ? UNION ALL SELECT 1, tbPConti.SQZ, tbPConti.CODCONTO, "
                              "NULL, NULL, NULL, tbPConti.DESCR1, tbPConti.DESCR2, ") +
               treasuryBankLinkColumns() +
               QStringLiteral(" FROM (SELECT CODCONTO AS CODE FROM tbCauss WHERE NUMERO = ? UNION SELECT ? UNION "
                              "SELECT ? UNION SELECT ? UNION SELECT ? UNION SELECT ? UNION SELECT ? UNION SELECT ?) "
                              "zc JOIN tbPConti ON tbPConti.CODCONTO >= zc.CODE AND tbPConti.CODCONTO <= zc.CODE") +
               treasuryBankLinkJoin() + QStringLiteral(") zl ORDER BY zl.KIND, zl.SQZ");
    });
}

} // namespace

int GestPNota(short apX, qint32 ap0, const QString &ap00, const QString &ap01, short &ap2, qint32 codcf, qint32 codpag,
              double &totxxx, const QVariant &Abbuono, const QString &cntrlPC, const QString &Notee, bool Rettif,
              const db::RecordsetPtr &MyrdO, const QString &DtloginAnn0, const GestPNotaOptions &options)
{
    return atRoutineBoundary(QStringLiteral("Sect. GestPNota()"), -1, [&]() -> int {
        QString year = DtloginAnn0.isEmpty() ? GSession().AnnoTab : DtloginAnn0;
        // the journal keeps its dates in eight digits, whatever form the document passed
        const QString documentDate = longStoredDate(ap00), registrationDate = longStoredDate(ap01);
        const QString pnota = QStringLiteral("tbPNota") + year;
        const QString pnotaa = QStringLiteral("tbPNotaa") + year;
        const double abbuono = Abbuono.isNull() ? 0.0 : Abbuono.toDouble();

        const QVariant docCambio = documentValue(MyrdO, "CAMBIO");
        const double cambio = !docCambio.isNull() && docCambio.toDouble() > 0 ? docCambio.toDouble() : 1.0;
        const QVariant docValuta = documentValue(MyrdO, "VALUTA");
        const QString valuta = !docValuta.isNull() && !docValuta.toString().trimmed().isEmpty() && ap0 >= 0
                                   ? docValuta.toString()
                                   : QStringLiteral("EURO");

        // Without the caller's connection the posting runs on a pooled session of the journal:
        // its prepared statements serve the next posting too.
        ConnectionPtr journal = options.journal;
        if (!journal) {
            const QString file = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
            journal = db::Connection::onSession(db::pooledSession(file), file);
            // the installation's command time-out, as every connection of the system has: the
            // pooled session has it already, so no statement of the posting has to set it
            journal->CommandTimeout = GInstallation().TimeoutCmd;
        }

        // The rounding accounts of a sale and a purchase, when there is a rounding discount:
        // the causal's side chooses one.
        QString saleRounding, purchaseRounding;
        if (abbuono != 0) {
            const db::QueryResult r =
                companyRows("CONTAB.mdf", QStringLiteral("SELECT TOP(1) PVABB, PAABB FROM tbVincoli"));
            if (r.rowCount > 0) {
                saleRounding = r.cells[0].toString().trimmed();
                purchaseRounding = r.cells[1].toString().trimmed();
            }
        }
        const QString counterpartCode = cntrlPC.trimmed();
        const QString partyAccountCode = QString::number(codcf).rightJustified(7, u'0');

        // Two statements read what the posting needs of the chart's catalogue. One reads the
        // causal's lines (kind 0, in order) and the chart accounts the entry can name (kind 1:
        // the lines' accounts, the caller's counterpart account, both rounding accounts, the
        // party's accounts at home and abroad; the first row of a code counts), each with the
        // bank it names for the treasury engine. Each code the chart is searched for (once,
        // however often it is named) is looked up in the chart's code index: the code is
        // compared as a range of one value, which the index serves per code where an equality
        // would be matched by hashing every account of the chart. It is sent first and its
        // rows are collected after the other's, so that on the server engine the two run side
        // by side on two sessions. The other reads the causal (its first row when its number
        // repeats), with its VAT register's kind and the treasury causal it names for the
        // treasury engine. The causal and the document tell below which of the rounding and
        // party accounts the entry names.
        const QString contab = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
        // the lines' session stays out of the pool while their read is in flight
        const std::shared_ptr<db::Session> linesSession = db::pooledSession(contab);
        const std::shared_ptr<db::PendingRead> linesRead = linesSession->executeLater(
            linesReadStatement(), {ap2, ap2, counterpartCode, saleRounding, purchaseRounding,
                                   QStringLiteral("300") + partyAccountCode, QStringLiteral("301") + partyAccountCode,
                                   QStringLiteral("700") + partyAccountCode, QStringLiteral("701") + partyAccountCode});
        const db::QueryResult read = db::pooledSession(contab)->execute(causalReadStatement(), {ap2});
        const db::QueryResult linesRows = linesRead->result();
        const int causalWidth = int(read.columns.size());
        db::QueryResult causalRows;
        causalRows.columns = read.columns;
        if (read.rowCount > 0) {
            causalRows.cells = read.cells.mid(0, causalWidth);
            causalRows.rowCount = 1;
        }
        // the causal for ElabDatiCaus, as a recordset with no database behind it
        const db::RecordsetPtr causal = db::Recordset::fromResult(causalRows);
        const TreasuryCausal treasuryCausal =
            causalRows.rowCount > 0 ? treasuryCausalOf(causalRows.cells, causalWidth - treasuryCausalColumnCount)
                                    : TreasuryCausal{};
        if (causal->Eof()) {
            tell(10);
            return -1;
        }
        const int regIva = causal->value(QStringLiteral("REGIVA")).toInt();
        const int closesItems = causal->value(QStringLiteral("GESTPART")).toInt();
        const bool bankCausal = truth(causal->value(QStringLiteral("CAUSBANCA")));
        const int side = causal->value(QStringLiteral("SOGGETTO")).toInt();
        QString registerType;
        if (regIva > 0) {
            if (causal->value(QStringLiteral("ZRREGIVA")).isNull()) {
                tell(10);
                return -1;
            }
            registerType = causal->value(QStringLiteral("ZRTIPO")).toString().trimmed();
        }

        // The party.
        QString partyName;
        bool foreign = false;
        short partyOpenItems = 0, partyWithholding = 0;
        if (codcf != 0 && (bankCausal || closesItems == 2)) {
            const bool shortName = apX == 5 || (side <= 1 && closesItems == 2);
            partyName = documentValue(MyrdO, shortName ? "NOMIN_CF" : "NOMINATIVO").toString();
            foreign = truth(documentValue(MyrdO, "ESTERO"));
            partyOpenItems = short(documentValue(MyrdO, "GESTPART").toInt());
            partyWithholding = short(documentValue(MyrdO, "RITENUTA").toInt());
        }

        if (apX == 5)
            ap2 = side != 1 ? 3 : 4;

        bool handOff = false;
        if (bankCausal) {
            handOff = ap0 == -1 || ap0 == -2;
            ap0 = 0;
        }

        // Fiscal receipts only while their posting is switched on.
        if (ap2 == 34) {
            const db::QueryResult r = companyRows("ANNI.mdf", QStringLiteral("SELECT TOP(1) PNSCONTRINI FROM tbConf1"));
            if (r.rowCount == 0 || !truth(r.cells[0])) {
                if (totxxx == 0)
                    totxxx = 1;
                return 0;
            }
        }

        // Takings and fiscal receipts: one entry per day.
        if (apX != 1 && (ap2 == 9 || ap2 == 34)) {
            const db::RecordsetPtr day = journal->OpenRecordset(
                QStringLiteral("SELECT NUMREG FROM ") + pnota + QStringLiteral(" WHERE NUMCAUS = ? AND DATAREG = ?"),
                {ap2, documentDate});
            if (!day->Eof()) {
                tell(100, crlf + crlf + u'[' + DizionMsg(1015) + u' ' +
                              day->value(QStringLiteral("NUMREG")).toString() + u']');
                totxxx = 0;
                return 0;
            }
        }

        if (apX == 1) {
            // Removal: the document's entry, by its number and suffix.
            const QString numberColumn =
                registerType == QLatin1String("A") ? QStringLiteral("FATTFORN") : QStringLiteral("NUMDOC");
            const QString suffix = documentValue(MyrdO, "NUMEROBIS").toString().trimmed();
            QString sql = QStringLiteral("SELECT NUMREG FROM ") + pnota + QStringLiteral(" WHERE RTRIM(") +
                          numberColumn + QStringLiteral(") = ? AND NUMCAUS = ?");
            QVariantList params{QString::number(ap0), ap2};
            if (!suffix.isEmpty()) {
                sql += QStringLiteral(" AND NUMEROBIS = ?");
                params << suffix;
            } else {
                sql += QStringLiteral(" AND (NUMEROBIS IS NULL OR RTRIM(NUMEROBIS) = '')");
            }
            const db::RecordsetPtr found = journal->OpenRecordset(sql + QStringLiteral(" ORDER BY NUMREG"), params);
            if (found->Eof()) {
                tell(101);
                return -1;
            }
            const int numReg = found->value(QStringLiteral("NUMREG")).toInt();
            found->Close();
            return runPosting(
                *journal, options.notices, QStringLiteral("Sect. GestPNota()"), [&](PostingNotices &notices) {
                    // the header first: held by another workstation, nothing is deleted
                    journal->Execute(QStringLiteral("UPDATE ") + pnota +
                                         QStringLiteral(" SET NUMEROBIS = NUMEROBIS WHERE NUMREG = ?"),
                                     {numReg});
                    journal->Execute(
                        QStringLiteral("DELETE FROM tbRegIva") + year + QStringLiteral(" WHERE NUMREG = ?"), {numReg});
                    journal->Execute(QStringLiteral("DELETE FROM ") + pnotaa + QStringLiteral(" WHERE NUMREG = ?"),
                                     {numReg});
                    // the header, read once for the three engines
                    const db::RecordsetPtr header = journal->OpenRecordset(
                        QStringLiteral("SELECT * FROM ") + pnota + QStringLiteral(" WHERE NUMREG = ?"), {numReg});
                    callWithholdingEngine(1, *journal, header, year, options.showWindows, notices);
                    callAnalyticEngine(1, *journal, header, year, options.showWindows, notices);
                    db::RecordsetPtr rows;
                    if (GestTesor(1, *journal, header, rows, 0, -1, year, {options.showWindows, &notices}) != 0)
                        throw PostingRefused{notices.takeFailure()};
                    // the document's Intrastat rows go with its entry
                    if (carriesIntrastat(MyrdO)) {
                        GestIntraOptions intrastat;
                        intrastat.notices = &notices;
                        if (GestIntra(1, ap2, *journal, MyrdO, nullptr, year, intrastat) != 0)
                            throw PostingRefused{notices.takeFailure()};
                    }
                    // the entry's open items go with it (they are dated by the document)
                    if (const std::optional<int> itemsYear = openItemsYear(header))
                        deleteJournalOpenItems(*journal, annualTables(), numReg, *itemsYear);
                    header->Close();
                    journal->Execute(QStringLiteral("DELETE FROM ") + pnota + QStringLiteral(" WHERE NUMREG = ?"),
                                     {numReg});
                });
        }

        const QString roundingAccount = side == 0 ? saleRounding : purchaseRounding;
        const QString foreignDigit = foreign ? QStringLiteral("1") : QStringLiteral("0");
        const QStringList partyAccounts = {QStringLiteral("30") + foreignDigit + partyAccountCode,
                                           QStringLiteral("70") + foreignDigit + partyAccountCode};
        // The causal's lines, and the chart accounts the entry names, out of the rows read with
        // the causal: the lines come first.
        QList<CausalLine> lines;
        QHash<QString, ChartAccount> chart;
        TreasuryBankLinks bankLinks;
        {
            const int width = int(linesRows.columns.size());
            const auto at = [&](int row, int column) { return db::cell(linesRows, row, column); };
            bankLinks.accounts << counterpartCode << roundingAccount << partyAccounts;
            // an account the entry names (codes compared as the engines compare them): not the
            // other side's rounding account, nor the party's accounts of the other country
            const auto named = [&](const QString &code) {
                return std::any_of(bankLinks.accounts.cbegin(), bankLinks.accounts.cend(), [&](const QString &account) {
                    return account.compare(code, Qt::CaseInsensitive) == 0;
                });
            };
            for (int i = 0; i < linesRows.rowCount; ++i) {
                if (at(i, 0).toInt() == 0) {
                    lines << CausalLine{at(i, 2).toString().trimmed(), at(i, 3).toString().trimmed(), at(i, 4),
                                        at(i, 5)};
                    bankLinks.accounts << lines.last().account;
                    continue;
                }
                const QString code = at(i, 2).toString().trimmed();
                if (!named(code))
                    continue;
                if (!chart.contains(code))
                    chart.insert(code, {true, at(i, 6).toString().left(30), at(i, 7).toString().left(10)});
                QVariantList link{code};
                link << linesRows.cells.mid(qsizetype(i) * width + 8, treasuryBankLinkColumnCount);
                bankLinks.rows << link;
            }
        }
        const auto chartAccount = [&chart](const QString &code) { return chart.value(code); };

        return runPosting(*journal, options.notices, QStringLiteral("Sect. GestPNota()"), [&](PostingNotices &notices) {
            auto head = std::make_shared<db::Recordset>();
            head->Open(QStringLiteral("SELECT TOP(0) * FROM ") + pnota, *journal, db::adOpenKeyset,
                       db::adLockOptimistic);
            head->AddNew();
            auto set = [&head](const char *field, const QVariant &value) {
                head->fields().Item(QLatin1String(field)).setValue(value);
            };

            set("DATAREG", registrationDate);
            set("DATAREGCMP", registrationDate);
            if (registerType == QLatin1String("C") && truth(causal->value(QStringLiteral("IVA74TER"))))
                set("DATAIVA74TER", registrationDate);
            set("CNTRLFATT", 1);
            QString note = Notee;
            if (ElabDatiCaus(1, head, causal, ap2, QString(), note, partyOpenItems, partyWithholding) != 0)
                throw PostingRefused{[] {}};
            if (Rettif)
                set("RETTIFICA", 1);
            set("VALUTA", valuta);
            set("CAMBIO", cambio);
            set("DARE", 0);
            set("AVERE", 0);
            if (truth(causal->value(QStringLiteral("NUMDOC"))) && ap2 != 6) {
                set("NUMDOC", QString::number(ap0));
                set("FATTFORN", QString());
                set("DATADOC", documentDate);
            }
            if (registerType == QLatin1String("A") || ap2 == 9) {
                set("NUMDOC", QStringLiteral("0"));
                if (ap2 != 9)
                    set("FATTFORN", QString::number(ap0));
            }
            // The entry's total: the party row's amount, which for a closing causal includes a
            // rounding discount in the party's favour.
            const double total =
                ArrotDec(totxxx + (closesItems == 2 && abbuono > 0 ? abbuono : 0.0), GCurrency().NumDec);
            if (closesItems == 2) {
                set("DARE", total);
                set("AVERE", total);
                set("CODICE_CF", codcf);
                set("NOMINATIVO", partyName);
                set("CODICE_PAG", codpag);
                set("ESTERO", foreign ? -1 : 0);
                set("PARTCHIUSA", 1);
                set("CODICE_AG", documentValue(MyrdO, "CODICE_AG"));
                set("CODICE_AG1", documentValue(MyrdO, "CODICE_AG1"));
                const QVariant fattForn = documentValue(MyrdO, "FATTFORN");
                if (side == 1 && !fattForn.isNull())
                    set("NUMDOC", fattForn.toString().trimmed());
            }
            if (bankCausal) {
                set("CNTRLFATT", 0);
                set("DARE", total);
                set("AVERE", total);
                set("CODICE_CF", codcf);
                set("NOMINATIVO", partyName);
                set("ESTERO", foreign ? -1 : 0);
            }
            if (!handOff && ap2 != 9)
                set("NUMEROBIS", documentValue(MyrdO, "NUMEROBIS").toString().trimmed());
            if (ap2 == 1 || ap2 == 8 || ap2 == 33 || ap2 == 34 ||
                (GOptions().AutoFattCod != 0 && ap2 == GOptions().AutoFattCod)) {
                const QVariant own = causal->value(QStringLiteral("TIPODOC"));
                if (!own.isNull())
                    set("TIPODOC", own.toString().trimmed());
                const QString fromDocument = documentValue(MyrdO, "TIPODOC").toString().trimmed();
                if (!fromDocument.isEmpty())
                    set("TIPODOC", fromDocument);
            }
            // The journal's numbers, taken inside the posting's transaction: other postings
            // into this year's journal wait from here to its end, so that two never take one
            // registration or protocol number, and a rolled-back posting gives its numbers to the
            // next one.
            journal->holdNumbering(pnota);
            // The protocol number: the register's highest + 1, unique within the register; it
            // goes into the header as it is written.
            std::optional<int> protocol;
            const QString entryRegister = head->value(QStringLiteral("REGIVA")).toString().trimmed();
            if (regIva > 0 && truth(causal->value(QStringLiteral("NUMPROT")))) {
                const db::QueryResult last = journal->session()->execute(
                    QStringLiteral("SELECT MAX(NUMPROT) AS ULTIMO FROM ") + pnota +
                        QStringLiteral(" WHERE NUMPROT IS NOT NULL AND NUMPROT > 0 AND REGIVA = ?"),
                    {entryRegister});
                const QVariant highest = last.rowCount > 0 ? last.cells[0] : QVariant();
                protocol = highest.isNull() ? 1 : highest.toInt() + 1;
                set("NUMPROT", *protocol);
            }
            try {
                head->Update();
            } catch (const db::DbException &e) {
                if (!protocol || !db::isDuplicateKey(e.error()))
                    throw;
                throw PostingRefused{[protocol = *protocol, entryRegister] {
                    tell(9980, QStringLiteral(" (") + entryRegister + QStringLiteral(" / ") +
                                   QString::number(protocol) + u')');
                }};
            }
            const int numReg = head->value(QStringLiteral("NUMREG")).toInt();
            if (protocol && MyrdO && MyrdO->fields().indexOf(QStringLiteral("NUMEROPROT")) >= 0)
                MyrdO->fields().Item(QStringLiteral("NUMEROPROT")).setValue(*protocol);

            // The rows, one per causal line.
            const bool amounts = bankCausal || closesItems == 2;
            QList<EntryRow> rows;
            int cashRow = -1;
            QString rememberedSide;
            bool counterpartSet = false;
            for (const CausalLine &line : lines) {
                EntryRow row;
                row.account = line.account;
                row.side = line.side;
                row.note = line.note;
                row.profess = line.profess;
                if (const auto it = chart.constFind(row.account); it != chart.cend()) {
                    row.descr1 = it->descr1;
                    row.descr2 = it->descr2;
                } else {
                    notices.afterCommit(
                        [account = row.account] { tell(102, QStringLiteral(" '") + account + QStringLiteral("'!")); });
                }
                if (amounts) {
                    const QString prefix = row.account.left(3);
                    const bool partyPrefix = prefix == QLatin1String("300") || prefix == QLatin1String("301") ||
                                             prefix == QLatin1String("700") || prefix == QLatin1String("701");
                    const bool cashPrefix = prefix == QLatin1String("410") || prefix == QLatin1String("411") ||
                                            prefix == QLatin1String("420") || prefix == QLatin1String("421");
                    bool setByPrefix = false;
                    if (prefix == QLatin1String("300") || prefix == QLatin1String("700")) {
                        row.account = row.account.left(2) + (foreign ? u'1' : u'0') + partyAccountCode;
                        row.descr1 = partyName.left(30);
                        row.descr2 = partyName.mid(30, 10);
                    }
                    if (partyPrefix) {
                        row.amount = totxxx + (abbuono > 0 ? abbuono : 0.0);
                    } else if (cashPrefix) {
                        if (cashRow < 0 || lines.size() <= 2) {
                            row.amount = totxxx + (abbuono < 0 ? abbuono : 0.0);
                            rememberedSide = row.side;
                            counterpartSet = true;
                            cashRow = int(rows.size());
                            setByPrefix = true;
                        }
                    } else if ((ap2 == 3 || ap2 == 4) && row.account.startsWith(u'0')) {
                        row.amount = totxxx;
                        cashRow = int(rows.size());
                    }
                    // Bank causals: the party rows and at most two counterpart rows.
                    const bool excluded =
                        partyPrefix || prefix == QLatin1String("420") || prefix == QLatin1String("421");
                    if (bankCausal && !excluded && !(setByPrefix && row.side == rememberedSide)) {
                        if (!(counterpartSet && row.side == rememberedSide)) {
                            row.amount = totxxx;
                            rememberedSide = row.side;
                            if (counterpartSet) {
                                row.amount = ArrotDec(row.amount, GCurrency().NumDec);
                                rows << row;
                                break;
                            }
                            counterpartSet = true;
                        }
                    }
                }
                row.amount = ArrotDec(row.amount, GCurrency().NumDec);
                rows << row;
            }

            if (!counterpartCode.isEmpty() && cashRow >= 0) {
                const ChartAccount counterpart = chartAccount(counterpartCode);
                if (counterpart.found) {
                    rows[cashRow].account = counterpartCode;
                    rows[cashRow].descr1 = counterpart.descr1;
                    rows[cashRow].descr2 = counterpart.descr2;
                }
            }
            if (abbuono != 0) {
                if (roundingAccount.isEmpty()) {
                    notices.afterCommit([] { tell(103); });
                } else {
                    EntryRow row;
                    row.account = roundingAccount;
                    const ChartAccount account = chartAccount(roundingAccount);
                    if (account.found) {
                        row.descr1 = account.descr1;
                        row.descr2 = account.descr2;
                    } else {
                        notices.afterCommit([roundingAccount] {
                            tell(102, QStringLiteral(" '") + roundingAccount + QStringLiteral("'!"));
                        });
                    }
                    row.side = side == 0 ? QStringLiteral("D") : QStringLiteral("A");
                    row.amount = ArrotDec(std::fabs(abbuono), GCurrency().NumDec);
                    row.note = QString();
                    row.profess = 0;
                    rows << row;
                }
            }

            // The rows, written together; the treasury engine takes them as written. They go
            // without waiting for the server when the posting's commit (its own, or that of the
            // posting it runs in) reads the answer and tells a failure as this posting's.
            QList<QVariantList> values;
            QList<TreasuryEntryRow> written;
            for (const EntryRow &row : rows) {
                const bool debit = row.side == QLatin1String("D");
                const QVariant amount(row.amount);
                values << QVariantList{numReg,
                                       row.account,
                                       row.descr1,
                                       row.descr2,
                                       row.side,
                                       debit ? amount : QVariant(),
                                       debit ? QVariant() : amount,
                                       row.note,
                                       row.profess.isNull() ? QVariant(0) : row.profess};
                written << TreasuryEntryRow{row.account, debit, amount, row.note};
            }
            insertPostingRows(*journal, notices, pnotaa,
                              {QStringLiteral("NUMREG"), QStringLiteral("NUMCONTO"), QStringLiteral("DESCR1"),
                               QStringLiteral("DESCR2"), QStringLiteral("DAREAVERE"), QStringLiteral("IMPORTO"),
                               QStringLiteral("IMPORTO1"), QStringLiteral("NOTE"), QStringLiteral("PROFESS")},
                              values);
            if (options.afterRows)
                options.afterRows();

            // The engines.
            if (handOff || closesItems == 2) {
                callAnalyticEngine(0, *journal, head, year, options.showWindows, notices);
                // the header as written (the insert returned the whole row)
                db::RecordsetPtr entryRows;
                GestTesorOptions treasury{options.showWindows, &notices};
                treasury.newEntryRows = &written;
                treasury.causal = &treasuryCausal;
                treasury.bankLinks = &bankLinks;
                if (GestTesor(0, *journal, head, entryRows, 0, -1, year, treasury) != 0)
                    throw PostingRefused{notices.takeFailure()};
            }
        });
    });
}
