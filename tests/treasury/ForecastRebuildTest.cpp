// The forecast rebuild: one fixture row per source and per reason a row is passed over, and
// the movements they give (direction, defaults, instalments, due dates, notes, descriptions,
// banks); the summary counts; a failure anywhere keeps the old forecast; a forecast movement
// held by another user refuses the run and names the holder.
#include "TreasuryFixture.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"

#include "core/RecordLocks.h"
#include "platform/db/Session.h"
#include "treasury/engine/ContractMovements.h"
#include "treasury/engine/ImpFlus.h"
#include "treasury/frmTesImp.h"

#include <QCheckBox>
#include <QSysInfo>

namespace
{

// The tests start from emptied document, schedule, journal and movement tables, insert the rows
// they need, run the rebuild and read the result back through forecast(), which turns each
// movement into one line of text. SetUp adds the payment terms, the parties and the bank names
// from which the expected lines are built. Numbers of documents with a header are read back after
// the insert, so tests keep them in variables. The global currency, locale and session settings
// are shared state that the rebuild runs under.
class ForecastRebuildTest : public TreasuryTest
{
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function alone, so this check
        // keeps the statements below from running against an installation that was not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The expected lines assume both settings: amounts split to two decimals (1000 in three
        // gives 333.33, 333.33, 333.34) and dates written as digits in day, month, year order (19
        // April 2026 is 190426).
        GCurrency().NumDec = 2;
        GLocale().FmtData = QStringLiteral("ddmmyy");
        // The main test compares the complete forecast and its counts, so a document left over
        // from the installation would add movements and shift every line after it. Headers and
        // rows are both cleared, because each source is read from such a pair of tables.
        for (const char *t : {"tbMovOC", "tbMovvOC", "tbMovOF", "tbMovvOF", "tbMovPR", "tbMovvPR"})
            run(moviment(), QStringLiteral("DELETE FROM ") + QLatin1String(t));
        for (const char *t : {"tbMov26", "tbMovv26", "tbMovCar26", "tbMovvCar26"})
            run(bolle(), QStringLiteral("DELETE FROM ") + QLatin1String(t));
        for (const char *t : {"tbCom26", "tbComm26", "tbComSosp26"})
            run(commesse(), QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // Customer instalments are in tbSosp and supplier ones in tbSospA. A request reads both
        // schedules unless it turns them off, so leftovers here would show up even in tests that
        // never mention schedules.
        run(anni(), QStringLiteral("DELETE FROM tbSosp"));
        run(anni(), QStringLiteral("DELETE FROM tbSospA"));
        run(contabpn(), QStringLiteral("DELETE FROM tbPNota26"));
        run(contabpn(), QStringLiteral("DELETE FROM tbTesor26"));

        // the terms: 901 at sight, 902 three instalments 30 days apart with the VAT on the
        // first, 903 no instalment, 904 three without the VAT rule, 905 150 days
        const QString term = QStringLiteral("INSERT INTO tbPagam (CODICE_PAG, XXX, NUMERO_RATE, TP, IVA1RATA, "
                                            "INIZIO_SCAD, INIZIO_GG, INTERVALLO, INTERV_GG, NOMESIESCL) VALUES "
                                            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // An invalid QVariant is bound as SQL NULL; it stands for the start or interval a term
        // does not have.
        const QVariant null;
        run(varie(), term, {901, QStringLiteral("A VISTA"), 1, 1, 0, null, 0, null, 0, 1});
        run(varie(), term, {902, QStringLiteral("3 RATE 30 GG IVA 1A"), 3, 2, 1, 1, 30, 1, 30, 0});
        run(varie(), term, {903, QStringLiteral("NESSUNA RATA"), 0, 1, 0, null, 0, null, 0, 0});
        // With INIZIO_GG at 0 the first instalment falls on the start date itself and the others
        // follow every 30 days: from 5 March come 5 March, 4 April and 4 May. Term 902 starts at
        // 30, so its first instalment is already 30 days on.
        run(varie(), term, {904, QStringLiteral("3 RATE"), 3, 1, 0, 1, 0, 1, 30, 0});
        // 150 days from 10 March 2026 end on 7 August, inside the month that customerA excludes.
        // Changing the days or the order date would take the excluded month case out of the test.
        run(varie(), term, {905, QStringLiteral("150 GG"), 1, 1, 0, 1, 150, null, 0, 0});

        // The last two arguments are the excluded month and the day to pay on instead: for this
        // customer a due date in August moves to 10 September. Zeros, as for the other two
        // parties, mean no exclusion.
        customerA = party(QStringLiteral("tbClienti"), QStringLiteral("CLIENTE AGOSTO ESCLUSO"), 8, 10);
        customerB = party(QStringLiteral("tbClienti"), QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 0, 0);
        supplier = party(QStringLiteral("tbFornitori"), QStringLiteral("FORNITORE PROVA"), 0, 0);
        // Movements carry the bank's name and not its number, so the expected lines need the text,
        // cut to 30 characters. RIFBANCA is the number that documents and the request refer to.
        bank1 = scalar(ximpostaz(), QStringLiteral("SELECT NOMINATIVO FROM tbBanche WHERE RIFBANCA = 1"))
                    .toString()
                    .left(30);
        bank2 = scalar(ximpostaz(), QStringLiteral("SELECT NOMINATIVO FROM tbBanche WHERE RIFBANCA = 2"))
                    .toString()
                    .left(30);
    }

    QString moviment() const { return stored(QStringLiteral("DITTE\\DITTA001\\MOVIMENT.mdf")); }
    QString bolle() const { return stored(QStringLiteral("DITTE\\DITTA001\\BOLLE.mdf")); }
    QString commesse() const { return stored(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf")); }
    QString anni() const { return stored(QStringLiteral("DITTE\\DITTA001\\ANNI.mdf")); }
    QString contabpn() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")); }
    QString clienti() const { return stored(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf")); }
    QString varie() const { return stored(QStringLiteral("ALTRO\\VARIE.mdf")); }

    // Adds a customer or supplier with at most one excluded month and returns its code. The code
    // is read as the highest in the table, which is right as long as the database assigns rising
    // codes and nothing else inserts meanwhile.
    int party(const QString &table, const QString &name, int excludedMonth, int day)
    {
        run(clienti(),
            QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(
                    " (NOMINATIVO, MESIESCL1, GGSCAD1, MESIESCL2, GGSCAD2, GGPIU) VALUES (?, ?, ?, 0, 0, 0)"),
            {name, excludedMonth, day});
        return scalar(clienti(), QStringLiteral("SELECT MAX(CODICE) FROM ") + table).toInt();
    }
    // A document header; its number.
    int header(const QString &file, const QString &table, const QString &columns, const QVariantList &values)
    {
        // One placeholder is made per value: three values give "?, ?, ?". The values must follow
        // the order of the column list and there must be at least one. Table and column names go
        // into the statement as text, since they cannot be bound.
        run(file,
            QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (") +
                QStringLiteral("?, ").repeated(values.size() - 1) + QStringLiteral("?)"),
            values);
        // The new document has the highest number, so this must run straight after the insert and
        // before another header goes into the same table.
        return scalar(file, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + table).toInt();
    }
    // Looks up the text of a movement class, since movements store the text in CLASSIF and the
    // expected lines would otherwise depend on the installation's wording.
    QString className(int number)
    {
        return scalar(contab(), QStringLiteral("SELECT CLASSIF FROM tbTClas WHERE NUMERO = ?"), {number}).toString();
    }
    // The year's forecast movements, one line each.
    QStringList forecast()
    {
        // Ordering by NUMERO_DOC gives the movements in the order they were written, so the tests
        // also check the order in which the sources are processed. Movements entered by hand have
        // IMPFLUS 0 and stay out.
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(contabpn()))
                ->execute(QStringLiteral("SELECT DAREAVERE, ENTRATA, USCITA, DATA, DATADOC, DATAV, NUMCAUS, "
                                         "CLASSIF, BANCA, NOTE, DESCRIZION, TOTSALDO, NOMIN_CF FROM tbTesor26 "
                                         "WHERE IMPFLUS = 1 ORDER BY NUMERO_DOC"));
        QStringList lines;
        const int w = int(r.columns.size());
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList f;
            for (int c = 0; c < w; ++c) {
                // The cells are one flat list, row after row: with 13 columns, column 5 of the
                // third row is cell 2 * 13 + 5 = 31.
                const QVariant v = r.cells[i * w + c];
                // A null becomes "-", so an amount never set differs from one stored as 0.00.
                // Columns 1, 2 and 11 are the amounts and get two decimals, which keeps the
                // comparison free of floating point noise. Adding a column before them in the
                // query means changing these indexes.
                f << (v.isNull()                      ? QStringLiteral("-")
                      : (c == 1 || c == 2 || c == 11) ? QString::number(v.toDouble(), 'f', 2)
                                                      : v.toString().trimmed());
            }
            lines << f.join(u'|');
        }
        return lines;
    }

    int customerA = 0, customerB = 0, supplier = 0;
    QString bank1, bank2;
};

TEST_F(ForecastRebuildTest, EverySourceAndSkipGivesItsMovements)
{
    const QString orderColumns =
        QStringLiteral("DATA, CODICE_PAG, CODICE_CF, NOMIN_CF, BANCAINC, TIPO, CAMBIO, VALUTA, NUMDEC, RUNDOC");
    // RUN is fixed at 0, meaning not yet fulfilled; the test of a fulfilled row has to update it
    // afterwards.
    const QString rowColumns = QStringLiteral("(NUMERO_DOC, PREZZ_IVATO, PREZZ_VEND, DATACONS, ESCL, RUN) VALUES "
                                              "(?, ?, ?, ?, ?, 0)");
    // The gross price goes to PREZZ_IVATO and the net one to PREZZ_VEND; their difference is the
    // VAT that term 902 puts on the first instalment. A row with excl at 1 stays out of the
    // forecast.
    auto orderRow = [&](const QString &table, int doc, double gross, double net, const QVariant &delivery, int excl) {
        run(moviment(), QStringLiteral("INSERT INTO ") + table + u' ' + rowColumns, {doc, gross, net, delivery, excl});
    };
    // customer orders: three instalments from the row's delivery date, a row left out, the
    // skip reasons, no instalment, excluded months of one customer only
    const int o1 = header(moviment(), QStringLiteral("tbMovOC"), orderColumns,
                          {QStringLiteral("100326"), 902, customerA, QStringLiteral("CLIENTE AGOSTO ESCLUSO"), 2,
                           QStringLiteral("O"), 1, QStringLiteral("EURO"), 2, 0});
    // The VAT is 1220 - 1000 = 220 and the net 1000 is split in three, so the instalments are
    // 333.33 + 220 = 553.33, then 333.33, and 333.34 to take up the rounding. Counting 30 days at
    // a time from the delivery on 20 March gives 19 April, 19 May and 18 June.
    orderRow(QStringLiteral("tbMovvOC"), o1, 1220.0, 1000.0, QStringLiteral("200326"), 0);
    orderRow(QStringLiteral("tbMovvOC"), o1, 99.0, 90.0, QStringLiteral("200326"), 1); // left out of the forecast
    // Three reasons to pass an order over: no payment term, a term code that does not exist, and a
    // customer code that does not exist. These orders give no movement and are not in the summary
    // count either.
    for (const QVariantList &skipped :
         {QVariantList{0, customerA}, QVariantList{999, customerA}, QVariantList{901, 999999}}) {
        const int o = header(moviment(), QStringLiteral("tbMovOC"), orderColumns,
                             {QStringLiteral("100326"), skipped[0], skipped[1], QStringLiteral("X"), 0,
                              QStringLiteral("O"), 1, QStringLiteral("EURO"), 2, 0});
        orderRow(QStringLiteral("tbMovvOC"), o, 50.0, 40.0, QVariant(), 0);
    }
    // A term with zero instalments is valid, so this order is processed and counted in the summary
    // although it writes no movement.
    const int o3 = header(moviment(), QStringLiteral("tbMovOC"), orderColumns,
                          {QStringLiteral("100326"), 903, customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 0,
                           QStringLiteral("O"), 1, QStringLiteral("EURO"), 2, 0});
    orderRow(QStringLiteral("tbMovvOC"), o3, 50.0, 40.0, QVariant(), 0);
    const int o4 = header(moviment(), QStringLiteral("tbMovOC"), orderColumns,
                          {QStringLiteral("100326"), 905, customerA, QStringLiteral("CLIENTE AGOSTO ESCLUSO"), 0,
                           QStringLiteral("O"), 1, QStringLiteral("EURO"), 2, 0});
    // A blank delivery date counts as none, like the null of the next order: the instalment starts
    // from the order's date, 10 March.
    orderRow(QStringLiteral("tbMovvOC"), o4, 122.0, 100.0, QStringLiteral(" "), 0);
    // Same amount, term and date as the order before, for a customer without exclusions: the due
    // date stays on 7 August where customerA's moves to 10 September. BANCAINC is 0 in both, so
    // the request's bank is used.
    const int o5 = header(moviment(), QStringLiteral("tbMovOC"), orderColumns,
                          {QStringLiteral("100326"), 905, customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 0,
                           QStringLiteral("O"), 1, QStringLiteral("EURO"), 2, 0});
    orderRow(QStringLiteral("tbMovvOC"), o5, 122.0, 100.0, QVariant(), 0);
    // a supplier order at sight, a quote of two rows, taken once
    const int of = header(moviment(), QStringLiteral("tbMovOF"), orderColumns,
                          {QStringLiteral("010426"), 901, supplier, QStringLiteral("FORNITORE PROVA"), 0,
                           QStringLiteral("F"), 1, QStringLiteral("EURO"), 2, 0});
    // Without a delivery date and with a term at sight, the one instalment of 610 falls due on the
    // order's own date, 1 April.
    orderRow(QStringLiteral("tbMovvOF"), of, 610.0, 500.0, QVariant(), 0);
    const int pr =
        header(moviment(), QStringLiteral("tbMovPR"),
               QStringLiteral("DATA, CODICE_PAG, CODICE_CF, NOMIN_CF, BANCAINC, TIPO, CAMBIO, VALUTA, NUMDEC, "
                              "RUNDOC, TOTXXX, TOTIVA"),
               {QStringLiteral("050326"), 904, customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 0,
                QStringLiteral("P"), 1, QStringLiteral("EURO"), 2, 0, 1000.0, 220.0});
    // The rows carry zero prices and a delivery date in June, so an amount or date taken from them
    // would show at once. The movements must come from the header: 1000 + 220 = 1220 in three,
    // counted from 5 March.
    orderRow(QStringLiteral("tbMovvPR"), pr, 0.0, 0.0, QStringLiteral("300626"), 0);
    orderRow(QStringLiteral("tbMovvPR"), pr, 0.0, 0.0, QStringLiteral("300626"), 0);
    // a quote whose only row is fulfilled already yields nothing
    const int fulfilled =
        header(moviment(), QStringLiteral("tbMovPR"),
               QStringLiteral("DATA, CODICE_PAG, CODICE_CF, NOMIN_CF, BANCAINC, TIPO, CAMBIO, VALUTA, NUMDEC, "
                              "RUNDOC, TOTXXX, TOTIVA"),
               {QStringLiteral("060326"), 901, customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 0,
                QStringLiteral("P"), 1, QStringLiteral("EURO"), 2, 0, 500.0, 110.0});
    orderRow(QStringLiteral("tbMovvPR"), fulfilled, 0.0, 0.0, QStringLiteral("300626"), 0);
    run(moviment(), QStringLiteral("UPDATE tbMovvPR SET RUN = 1 WHERE NUMERO_DOC = ?"), {fulfilled});

    // schedules: an instalment, a credit note's, a settled one (not read), one without a term
    const QString sosp = QStringLiteral(" (CNT, NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, NUMRATA, TOTXXX, "
                                        "TOTSALDO, DATA_SCAD, BANCAINC, CAMBIO, VALUTA, CONTROLLO) VALUES (?, ?, ?, ?, "
                                        "?, ?, ?, ?, ?, ?, ?, ?, 1, 'EURO', ?)");
    // The date is built in UTC so that its calendar day stays 31 May whatever time zone the
    // machine is set to.
    const QDateTime may(QDate(2026, 5, 31), QTime(0, 0), Qt::UTC);
    // The instalment's own 500 becomes the movement's amount, while the document's 1000 is kept as
    // the total. BANCAINC 2 wins over the request's bank, and the instalment number 2 goes into
    // the description.
    run(anni(), QStringLiteral("INSERT INTO tbSosp") + sosp,
        {QStringLiteral("V"), 41, QStringLiteral("150226"), customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 901,
         QStringLiteral("RB"), 2, 500.0, 1000.0, may, 2, QStringLiteral(" ")});
    // A negative customer instalment reverses direction: -200 is written as 200 going out, with
    // the causal and class of a supplier payment, while the total keeps its sign. Its CNT of N
    // sorts before V, so it comes ahead of document 41 although it was inserted later.
    run(anni(), QStringLiteral("INSERT INTO tbSosp") + sosp,
        {QStringLiteral("N"), 42, QStringLiteral("160226"), customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 901,
         QStringLiteral("NC"), 1, -200.0, -200.0, may, 0, QStringLiteral(" ")});
    run(anni(), QStringLiteral("INSERT INTO tbSosp") + sosp,
        {QStringLiteral("V"), 43, QStringLiteral("170226"), customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 901,
         QStringLiteral("RB"), 1, 700.0, 700.0, may, 0, QStringLiteral("*")});
    // Term 999 does not exist, so no movement is written, but the row still counts as processed:
    // with document 41 it makes the 2 in the fifth count.
    run(anni(), QStringLiteral("INSERT INTO tbSosp") + sosp,
        {QStringLiteral("V"), 44, QStringLiteral("180226"), customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 999,
         QStringLiteral("RB"), 1, 800.0, 800.0, may, 0, QStringLiteral(" ")});
    run(anni(), QStringLiteral("INSERT INTO tbSospA") + sosp,
        {QStringLiteral("F"), 51, QStringLiteral("200226"), supplier, QStringLiteral("FORNITORE PROVA"), 901,
         QStringLiteral("BB"), 1, 300.0, 300.0, may, 0, QStringLiteral(" ")});
    // a supplier credit note with its journal date in eight characters
    run(contabpn(),
        QStringLiteral("INSERT INTO tbPNota26 (NOTACRED, SOGGETTO, DARE, TOTIVA, DATADOC, NUMDOC, CODICE_PAG, "
                       "CODICE_CF, NOMINATIVO, CAMBIO, VALUTA, NUMDEC) VALUES (1, 1, -500, -90, '05022026', '17', 901, "
                       "?, 'FORNITORE PROVA', 1, 'EURO', 2)"),
        {supplier});
    // transport documents: one to a customer (another causal is not one), one from a supplier
    const QString ddtColumns = QStringLiteral(
        "DATA, CODICE_PAG, CODICE_CF, NOMIN_CF, TIPO, CAMBIO, VALUTA, NUMDEC, RUNDOC, TOTXXX, TOTIVA, CODICE_CAUS");
    // Causal 5 gives a movement and 6 does not. Since 5 is inserted first, the expected line finds
    // its document as the lowest number in the table; swapping the two would break that lookup.
    for (int causal : {5, 6}) {
        const int d = header(bolle(), QStringLiteral("tbMov26"), ddtColumns,
                             {QStringLiteral("120326"), 901, customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"),
                              QStringLiteral("D"), 1, QStringLiteral("EURO"), 2, 0, 100.0, 22.0, causal});
        run(bolle(), QStringLiteral("INSERT INTO tbMovv26 (NUMERO_DOC, ESCL) VALUES (?, 0)"), {d});
    }
    const int dc = header(bolle(), QStringLiteral("tbMovCar26"), ddtColumns,
                          {QStringLiteral("130326"), 901, supplier, QStringLiteral("FORNITORE PROVA"),
                           QStringLiteral("C"), 1, QStringLiteral("EURO"), 2, 0, 50.0, 11.0, 0});
    run(bolle(), QStringLiteral("INSERT INTO tbMovvCar26 (NUMERO_DOC, ESCL) VALUES (?, 0)"), {dc});
    // a job row, its delivery date kept in the form a masked box shows it: the movement is
    // dated in the stored digits all the same
    const int job = header(commesse(), QStringLiteral("tbCom26"),
                           QStringLiteral("DATA, CODICE_PAG, CODICE_CF, NOMIN_CF, CAMBIO, VALUTA, NUMDEC, RUNDOC, RUN"),
                           {QStringLiteral("010326"), 901, customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 1,
                            QStringLiteral("EURO"), 2, 0, 0});
    run(commesse(),
        QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, PREZZ_VEND, PREZZ_IVATO, DATACONS, ESCL, RUN, RUNDOC) "
                       "VALUES (?, 200, 244, '30/04/26', 0, 0, 0)"),
        {job});
    // a movement entered by hand and an old forecast one
    run(contabpn(), QStringLiteral("INSERT INTO tbTesor26 (IMPFLUS, DAREAVERE, ENTRATA, NOTE) VALUES (0, 'E', 5, "
                                   "'A MANO')"));
    // The rebuild replaces this row, so it must not appear among the lines compared below, while
    // the manual movement above is still counted at the end.
    run(contabpn(), QStringLiteral("INSERT INTO tbTesor26 (IMPFLUS, DAREAVERE, ENTRATA, NOTE) VALUES (1, 'E', 7, "
                                   "'VECCHIA PREVISIONE')"));

    // The two schedules are not switched on here because a new request already includes them; the
    // other sources have to be asked for. The year selects the tables ending in 26.
    ForecastRequest request;
    request.year = QStringLiteral("26");
    request.bank = 1;
    request.sources.customerOrders = request.sources.supplierOrders = request.sources.quotes = true;
    request.sources.customerCreditNotes = request.sources.supplierCreditNotes = true;
    request.sources.customerDeliveries = request.sources.supplierDeliveries = request.sources.jobs = true;
    QList<int> progress;
    // The callback stores into a local list by reference, so the list has to outlive the run.
    request.progress = [&progress](int value) { progress << value; };
    const ForecastSummary summary = rebuildForecast(request);
    // the progress steps through the nine sources from 20 to 100
    EXPECT_EQ(progress, (QList<int>{30, 40, 50, 60, 70, 80, 90, 100, 100}));

    const QString c1 = className(1), c2 = className(2), c8 = className(8), c13 = className(13);
    const QString oc = QStringLiteral("*Prev. Ordine Cliente*");
    // Builds the description of a movement: number, date, instalment, and the document type in
    // brackets. Without a type, as for jobs and supplier credit notes, the brackets are left out.
    auto doc = [](int n, const QString &date, int k, const QString &type) {
        return QStringLiteral("Doc. N° %1 del %2 - Rata %3").arg(n).arg(date).arg(k) +
               (type.isEmpty() ? QString() : QStringLiteral(" (") + type + u')');
    };
    // The fields follow forecast(): direction, amount in, amount out, start date, document date,
    // due date, causal, class, bank, note, description, total and name. Names appear cut to 20
    // characters, as in "CLIENTE AGOSTO ESCLU". The list is in writing order, so a new fixture row
    // needs its line at the place where its source is processed.
    const QStringList expected = {
        // the customer order: its own collection bank, TP 2, from the delivery date
        QStringLiteral("E|553.33|-|200326|100326|190426|1|%1|%2|%3|%4|1220.00|CLIENTE AGOSTO ESCLU")
            .arg(c2, bank2, oc, doc(o1, QStringLiteral("10-03-26"), 1, QStringLiteral("O"))),
        QStringLiteral("E|333.33|-|200326|100326|190526|1|%1|%2|%3|%4|1220.00|CLIENTE AGOSTO ESCLU")
            .arg(c2, bank2, oc, doc(o1, QStringLiteral("10-03-26"), 2, QStringLiteral("O"))),
        QStringLiteral("E|333.34|-|200326|100326|180626|1|%1|%2|%3|%4|1220.00|CLIENTE AGOSTO ESCLU")
            .arg(c2, bank2, oc, doc(o1, QStringLiteral("10-03-26"), 3, QStringLiteral("O"))),
        // August excluded for customer A only; the bank goes back to the window's
        QStringLiteral("E|122.00|-|100326|100326|100926|1|%1|%2|%3|%4|122.00|CLIENTE AGOSTO ESCLU")
            .arg(c1, bank1, oc, doc(o4, QStringLiteral("10-03-26"), 1, QStringLiteral("O"))),
        QStringLiteral("E|122.00|-|100326|100326|070826|1|%1|%2|%3|%4|122.00|CLIENTE SENZA ESCLUS")
            .arg(c1, bank1, oc, doc(o5, QStringLiteral("10-03-26"), 1, QStringLiteral("O"))),
        QStringLiteral("U|-|610.00|010426|010426|010426|2|%1|%2|*Prev. Ordine Fornitore*|%3|610.00|FORNITORE PROVA")
            .arg(c8, bank1, doc(of, QStringLiteral("01-04-26"), 1, QStringLiteral("F"))),
        // the quote's totals once, from the quote's date, not its rows'
        QStringLiteral("E|406.67|-|050326|050326|050326|1|%1|%2|*Prev. Preventivo*|%3|1220.00|CLIENTE SENZA ESCLUS")
            .arg(c1, bank1, doc(pr, QStringLiteral("05-03-26"), 1, QStringLiteral("P"))),
        QStringLiteral("E|406.67|-|050326|050326|040426|1|%1|%2|*Prev. Preventivo*|%3|1220.00|CLIENTE SENZA ESCLUS")
            .arg(c1, bank1, doc(pr, QStringLiteral("05-03-26"), 2, QStringLiteral("P"))),
        QStringLiteral("E|406.66|-|050326|050326|040526|1|%1|%2|*Prev. Preventivo*|%3|1220.00|CLIENTE SENZA ESCLUS")
            .arg(c1, bank1, doc(pr, QStringLiteral("05-03-26"), 3, QStringLiteral("P"))),
        // the schedules in CNT order: the credit note's instalment goes out, as its amount
        QStringLiteral(
            "U|-|200.00|160226|160226|310526|3|%1|%2|*Prev. Scad. Pagamenti*|%3|-200.00|CLIENTE SENZA ESCLUS")
            .arg(c13, bank1, doc(42, QStringLiteral("16-02-26"), 1, QStringLiteral("NC"))),
        QStringLiteral("E|500.00|-|150226|150226|310526|1|%1|%2|*Prev. Scad. Incassi ...*|%3|1000.00|CLIENTE SENZA "
                       "ESCLUS")
            .arg(c1, bank2, doc(41, QStringLiteral("15-02-26"), 2, QStringLiteral("RB"))),
        QStringLiteral("U|-|300.00|200226|200226|310526|3|%1|%2|*Prev. Scad. Pagamenti*|%3|300.00|FORNITORE PROVA")
            .arg(c13, bank1, doc(51, QStringLiteral("20-02-26"), 1, QStringLiteral("BB"))),
        // the supplier credit note: 2026, not 2020
        QStringLiteral("E|500.00|-|050226|050226|050226|3|%1|%2|*Prev. Nota Accr. Fornitore*|%3|500.00|FORNITORE "
                       "PROVA")
            .arg(c13, bank1, doc(17, QStringLiteral("05-02-2026"), 1, QString())),
        QStringLiteral("E|122.00|-|120326|120326|120326|1|%1|%2|*Prev. DDT a Cliente*|%3|122.00|CLIENTE SENZA ESCLUS")
            .arg(c1, bank1,
                 doc(scalar(bolle(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbMov26")).toInt(),
                     QStringLiteral("12-03-26"), 1, QStringLiteral("D"))),
        QStringLiteral("U|-|61.00|130326|130326|130326|2|%1|%2|*Prev. DDT da Fornitore*|%3|61.00|FORNITORE PROVA")
            .arg(c8, bank1, doc(dc, QStringLiteral("13-03-26"), 1, QStringLiteral("C"))),
        QStringLiteral("E|244.00|-|300426|010326|300426|1|%1|%2|*Prev. Commessa Cliente*|%3|244.00|CLIENTE SENZA "
                       "ESCLUS")
            .arg(c1, bank1, doc(job, QStringLiteral("01-03-26"), 1, QString())),
    };
    const QStringList written = forecast();
    EXPECT_EQ(written.size(), expected.size());
    // The size check above does not stop the test, so the loop runs to the shorter list: a missing
    // or extra movement still shows the first line that differs, without reading past an end.
    for (int i = 0; i < std::min(written.size(), expected.size()); ++i)
        EXPECT_EQ(written[i].toStdString(), expected[i].toStdString()) << "movement " << i + 1;
    // Field 9, counted from 0, is the note, which must stay within 30 characters.
    for (const QString &line : written)
        EXPECT_LE(line.section(u'|', 9, 9).size(), 30) << line.toStdString();

    // orders: the three-instalment row, no instalment, the two 150-day rows; the
    // schedule: the instalment and the one without a term; the rest one each
    const std::array<int, 10> counts{4, 1, 1, 1, 2, 1, 1, 1, 1, 1};
    EXPECT_EQ(summary.items, counts);
    EXPECT_EQ(scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesor26 WHERE IMPFLUS = 0")).toInt(), 1);
    // The summary text numbers the counts from 1 and breaks the line after the fifth, so "5.2"
    // reads as two items for the fifth count.
    EXPECT_EQ(summary.text(), DizionMsg(575) + QStringLiteral("\n1.4 2.1 3.1 4.1 5.2\n 6.1 7.1 8.1 9.1 10.1"));
}

TEST_F(ForecastRebuildTest, SettingsReplaceTheDefaultsAndJobInstalmentsStandAlone)
{
    const int job = header(commesse(), QStringLiteral("tbCom26"),
                           QStringLiteral("DATA, CODICE_PAG, CODICE_CF, NOMIN_CF, BANCAINC, CAMBIO, VALUTA, NUMDEC, "
                                          "RUNDOC, RUN"),
                           {QStringLiteral("010326"), 901, customerB, QStringLiteral("CLIENTE SENZA ESCLUSIONI"), 2, 1,
                            QStringLiteral("EURO"), 2, 0, 0});
    // This row would give a movement of 244. With jobInstalmentsOnly it must stay out, which the
    // total of three movements below confirms.
    run(commesse(),
        QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, PREZZ_VEND, PREZZ_IVATO, ESCL, RUN, RUNDOC) VALUES (?, 200, "
                       "244, 0, 0, 0)"),
        {job});
    const QDateTime due(QDate(2026, 6, 30), QTime(0, 0), Qt::UTC);
    // Both instalments name term 901, whose TP is 1, but the second has a TP of 2 itself. That
    // shows which of the two decides the class. Each is 100 plus 22% VAT, so 122.
    for (int tp : {1, 2})
        run(commesse(),
            QStringLiteral("INSERT INTO tbComSosp26 (NUMERO_DOC, DATA, CODICE_PAG, TP, TOTSALDO, PERC_IVA, DATA_SCAD, "
                           "CAMBIO) VALUES (?, '010326', 901, ?, 100, 22, ?, 1)"),
            {job, tp, due});
    run(anni(),
        QStringLiteral("INSERT INTO tbSospA (CNT, NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, NUMRATA, TOTXXX, "
                       "DATA_SCAD, CONTROLLO) VALUES ('F', 7, '010326', ?, 'FORNITORE PROVA', 901, 1, 10, ?, ' ')"),
        {supplier, due});

    ForecastRequest request;
    request.year = QStringLiteral("26");
    // With the customer schedule off, the supplier schedule still runs by default and gives the
    // first of the three movements.
    request.sources.customerSchedule = false;
    request.sources.jobs = request.sources.jobInstalmentsOnly = true;
    // These two replace the causal 3 and class 13 that a supplier instalment gets by default, as
    // in the previous test. The job movements are unaffected.
    request.settings.PACAUS = 4;
    request.settings.PACLAS = 9;
    const ForecastSummary summary = rebuildForecast(request);
    const QStringList written = forecast();
    ASSERT_EQ(written.size(), 3);
    // the supplier schedule comes before the jobs
    EXPECT_TRUE(written[0].startsWith(QStringLiteral("U|-|10.00|010326|010326|300626|4|") + className(9)))
        << written[0].toStdString();
    // no setting: the instalment's own term decides, 1 for TP 1, else 2
    EXPECT_TRUE(
        written[1].startsWith(QStringLiteral("E|122.00|-|010326|010326|300626|1|") + className(1) + u'|' + bank2))
        << written[1].toStdString();
    EXPECT_TRUE(written[2].contains(u'|' + className(2) + u'|')) << written[2].toStdString();
    // The fourth count is the two job instalments and the sixth the one supplier instalment, the
    // same numbering as in the summary text.
    EXPECT_EQ(summary.item(4), 2);
    EXPECT_EQ(summary.item(6), 1);
}

TEST_F(ForecastRebuildTest, AFailingSourceKeepsTheOldForecast)
{
    run(contabpn(), QStringLiteral("INSERT INTO tbTesor26 (IMPFLUS, DAREAVERE, ENTRATA, NOTE) VALUES (1, 'E', 7, "
                                   "'VECCHIA PREVISIONE')"));
    // This instalment is valid and is written before the jobs are reached, so the run fails with
    // part of the new forecast already in place and has something to undo.
    run(anni(),
        QStringLiteral("INSERT INTO tbSospA (CNT, NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, NUMRATA, TOTXXX, "
                       "DATA_SCAD, CONTROLLO) VALUES ('F', 7, '010326', ?, 'FORNITORE PROVA', 901, 1, 10, ?, ' ')"),
        {supplier, QDateTime(QDate(2026, 6, 30), QTime(0, 0), Qt::UTC)});
    // the jobs of the working year cannot be read (it has no tables): the schedules were
    // already written
    GSession().AnnoTab = QStringLiteral("24");
    // The request keeps year 26, so the movements still go to tbTesor26, while the jobs are read
    // from the tables of the working year set above. That mismatch is what makes the run fail
    // halfway.
    ForecastRequest request;
    request.year = QStringLiteral("26");
    request.sources.jobs = request.sources.jobInstalmentsOnly = true;
    ForecastSummary summary;
    // Answers are queued before the call, because the box opens while ElabImpFlus is still
    // running.
    prompt->answer(ui::vbOK); // the error box
    EXPECT_EQ(ElabImpFlus(request, summary), -1);
    // The old row is back exactly as inserted and the supplier instalment is gone, so deleting and
    // writing were undone together. The 0 is the causal, which the insert left out; the other
    // columns left out read as null.
    EXPECT_EQ(forecast(), QStringList{QStringLiteral("E|7.00|-|-|-|-|0|-|-|VECCHIA PREVISIONE|-|-|-")});
}

TEST_F(ForecastRebuildTest, AForecastMovementHeldByAnotherUserRefusesTheRun)
{
    run(contabpn(), QStringLiteral("INSERT INTO tbTesor26 (IMPFLUS, DAREAVERE, ENTRATA, NOTE) VALUES (1, 'E', 7, "
                                   "'VECCHIA PREVISIONE')"));
    const QVariant held = scalar(contabpn(), QStringLiteral("SELECT NUMERO_DOC FROM tbTesor26 WHERE IMPFLUS = 1"));
    // another workstation's user holds the row
    const QString me = GSession().Utente;
    // The connection string is built while the session carries the other user's name, so the
    // second connection logs in as SERVICE. The name is put back right after opening, and the run
    // itself then works as the normal user.
    GSession().Utente = QStringLiteral("SERVICE").leftJustified(15);
    ConnectionPtr other = std::make_shared<db::Connection>();
    other->Open(connectionStringFor(contabpn()));
    GSession().Utente = me;
    db::RecordsetPtr lockedRow;
    short flag = 0;
    // The lock lasts as long as the transaction on this second connection, so both the connection
    // and the recordset must stay alive until the rollback at the end of the test.
    ASSERT_EQ(
        BlockRdAdoXX(other, lockedRow, QStringLiteral("SELECT * FROM tbTesor26 WHERE NUMERO_DOC = ?"), flag, {held}),
        0);

    ForecastRequest request;
    request.year = QStringLiteral("26");
    ForecastSummary summary;
    prompt->answer(ui::vbOK); // the lock box, naming the holder
    EXPECT_EQ(ElabImpFlus(request, summary), -1);
    ASSERT_FALSE(prompt->log().isEmpty());
    const QString box = prompt->log().last().text;
    EXPECT_TRUE(box.contains(DizionMsg(136))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("LoginName: SERVICE"))) << box.toStdString();
    // Both connections come from this machine, so the holder's host is the local host name.
    EXPECT_TRUE(box.contains(QStringLiteral("HostName: ") + QSysInfo::machineHostName())) << box.toStdString();
    other->RollbackTrans();
    EXPECT_EQ(forecast().size(), 1);
}

TEST_F(ForecastRebuildTest, TheSettingsWindowChoosesTheSourcesAndCancelChangesNothing)
{
    run(contabpn(), QStringLiteral("INSERT INTO tbTesor26 (IMPFLUS, DAREAVERE, ENTRATA, NOTE) VALUES (1, 'E', 7, "
                                   "'VECCHIA PREVISIONE')"));
    // cancelled: nothing happens
    frmTesImp::setModalRunner([](frmTesImp &w) { w.Uscita(); });
    // Cancelling returns false without asking anything, so no answer is queued for this call. The
    // year is passed with four digits here, unlike the two digits of a request.
    EXPECT_FALSE(ApriImpFlus(0, QStringLiteral("2026"), QVariant()));
    EXPECT_EQ(forecast().size(), 1);
    // confirmed with every source off: the year's forecast is emptied
    frmTesImp::setModalRunner([](frmTesImp &w) {
        EXPECT_TRUE(w.Check4->isChecked());
        EXPECT_TRUE(w.Check5->isChecked());
        // The job boxes depend on each other: with Check11 ticked Check10 must be ticked too, and
        // clearing Check10 clears Check11. Clearing Check4 and Check5 as well leaves the run
        // without a source.
        w.Check11->setChecked(true);
        EXPECT_TRUE(w.Check10->isChecked());
        w.Check10->setChecked(false);
        EXPECT_FALSE(w.Check11->isChecked());
        w.Check4->setChecked(false);
        w.Check5->setChecked(false);
        w.Conferma();
    });
    prompt->answer(ui::vbYes);
    EXPECT_TRUE(ApriImpFlus(0, QStringLiteral("2026"), QVariant()));
    // The runner is static and would answer the settings window in later tests too, so it is reset
    // here.
    frmTesImp::setModalRunner({});
    // The old forecast is deleted even though no source writes anything in its place. The single
    // prompt in the log is the confirmation question, covering both calls.
    EXPECT_TRUE(forecast().isEmpty());
    // no customer order processed: no summary
    EXPECT_EQ(prompt->log().size(), 1);
}

} // namespace

namespace
{

// The demonstration company as installed: its open order lands its second instalment in
// its customer's excluded August and is moved to 10 September; its contracts generate.
class DemoForecastTest : public TreasuryTest
{
};

TEST_F(DemoForecastTest, TheDemoOrderAndContractsGiveTheirMovements)
{
    GCurrency().NumDec = 2;
    GLocale().FmtData = QStringLiteral("ddmmyy");
    ForecastRequest request;
    request.year = QStringLiteral("26");
    request.sources.customerOrders = true;
    request.sources.customerSchedule = request.sources.supplierSchedule = false;
    rebuildForecast(request);
    // Filtering on DATA picks the movements that start from 15 June 2026, which are those of the
    // demonstration's order, three in all.
    const db::QueryResult r =
        db::pooledSession(connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf"))))
            ->execute(QStringLiteral("SELECT DATAV, ENTRATA FROM tbTesor26 WHERE IMPFLUS = 1 AND DATA = '150626' "
                                     "ORDER BY NUMERO_DOC"));
    ASSERT_EQ(r.rowCount, 3);
    // Each row has two cells, the due date and then the amount. The three amounts add up to 4880:
    // a net 4000 split in three, with 880 of VAT on the first, 1333.33 + 880 = 2213.33. Moving the
    // second date to September leaves the third on 30 September, so both fall in the same month.
    EXPECT_EQ(r.cells[0].toString(), QStringLiteral("310726"));
    EXPECT_DOUBLE_EQ(r.cells[1].toDouble(), 2213.33);
    EXPECT_EQ(r.cells[2].toString(), QStringLiteral("100926"));
    EXPECT_DOUBLE_EQ(r.cells[3].toDouble(), 1333.33);
    EXPECT_EQ(r.cells[4].toString(), QStringLiteral("300926"));
    EXPECT_DOUBLE_EQ(r.cells[5].toDouble(), 1333.34);

    // The contracts are generated by a call of their own, not by the rebuild; the demonstration's
    // two contracts give 16 movements between them.
    const ContractRunResult contracts = generateContractMovements();
    EXPECT_EQ(contracts.generated, 2);
    EXPECT_EQ(contracts.movements, 16);
}

} // namespace
