// The dates the article windows keep as text, on an Italian and a US installation (which stores
// and reads its dates month first): a table of the places that read or write them, each tried
// with a date whose day is above 12 and one whose day and month are both 12 or less, typed or
// stored as the installation's users type and store them; what the window prices, stores or
// shows is read back. A US date is never read day first: neither refused nor taken for another.
#include "PickerFixture.h"

#include "articles/engine/FulfilmentStockSteps.h"
#include "articles/frmSeekAF.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "documents/engine/fulfilment/FulfilmentRun.h"
#include "lookup/ListDetailDialog.h"
#include "platform/db/Connection.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "support/JobFulfilmentCall.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include <tuple>

namespace installation_order_dates_test
{

// A window that calls the picker: its header DatMov and rows DatMovv on a demo job, and the
// boxes the choosers write into.
struct PickerCaller {
    QWidget window;
    ui::DataControl *DatMov = new ui::DataControl(&window);
    ui::DataControl *DatMovv = new ui::DataControl(&window);
    ui::DataGrid *GridMovv = new ui::DataGrid(&window);
    ui::DataControl *DatElenco = new ui::DataControl(&window);
    PickerCaller()
    {
        DatMov->setObjectName(QStringLiteral("DatMov"));
        DatMovv->setObjectName(QStringLiteral("DatMovv"));
        GridMovv->setObjectName(QStringLiteral("GridMovv"));
        GridMovv->setDataSource(DatMovv);
        DatElenco->setObjectName(QStringLiteral("DatElenco"));
        for (const char *name : {"MaskEdBox2", "MaskEdBox7", "MaskEdBox26", "Text1"})
            (new ui::MaskEdBox(&window))->setObjectName(QString::fromLatin1(name));
    }
};

class ArticleDatesTest;

// A place that reads or writes a date text, and its check on the test's installation.
struct DatePlace {
    const char *name;
    void (ArticleDatesTest::*check)();
};

void PrintTo(const DatePlace &place, std::ostream *os)
{
    *os << place.name;
}

class ArticleDatesTest : public PickerTest, public ::testing::WithParamInterface<std::tuple<DatePlace, const char *>>
{
public:
    void specialPrice();
    void supplierPricesOnTheDocumentsDate();
    void lotOfAnotherSupplier();
    void chosenSupplierOnTheDocumentsDate();
    void supplierPriceDates();
    void lastSaleOfAFulfilment();
    void lotOfADeletedRow();

protected:
    QString installationCountry() const override { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override
    {
        PickerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        readInstallationFile();
    }
    void TearDown() override
    {
        ListDetailDialog::setModalRunner({});
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
        GWindows().Finestre.remove(QStringLiteral("Otto"));
        PickerTest::TearDown();
    }

    bool us() const { return installationCountry() == QLatin1String("US"); }
    // A date as the installation stores it: six digits, the month first on a US installation.
    QString stored(const QDate &date) const
    {
        return date.toString(us() ? QStringLiteral("MMddyy") : QStringLiteral("ddMMyy"));
    }
    // The same with dashes, as a masked date box writes it and the lists show it.
    QString dashed(const QDate &date) const
    {
        return date.toString(us() ? QStringLiteral("MM-dd-yy") : QStringLiteral("dd-MM-yy"));
    }
    // An amount as the installation writes it.
    QString amount(const char *point) const
    {
        QString text = QString::fromLatin1(point);
        return us() ? text : text.replace(u'.', u',');
    }
    void setWorkingDate(const QDate &date) { GSession().DataLavoro = stored(date); }
    // The picker's label of the purchase list's break `level`, as the user's language writes it.
    QString shownListLabel(int level) const
    {
        return (us() ? QStringList{QString(), QStringLiteral("(1st) "), QStringLiteral("(2nd) ")}.value(level)
                     : QStringLiteral("(%1").arg(level) + QString::fromUtf8("°) ")) +
               DizionMsg(1114);
    }

    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }
    void setJobField(const QString &field, const QVariant &value)
    {
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET ") + field + QStringLiteral(" = ? WHERE NUMERO = 2"),
            {value});
    }
    QVariant jobField(const QString &field)
    {
        return scalar(commesse(), QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbCom26 WHERE NUMERO = 2"));
    }
    // The picker's caller on demo job 2 as it now stands, registered under `key`.
    void bindJob(PickerCaller &caller, const QString &key)
    {
        auto header = std::make_shared<db::Recordset>();
        header->Open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO = 2"), commesse(), db::adOpenKeyset,
                     db::adLockOptimistic);
        ASSERT_FALSE(header->Eof());
        caller.DatMov->setRecordset(header);
        auto rows = std::make_shared<db::Recordset>();
        rows->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), commesse(),
                   db::adOpenKeyset, db::adLockOptimistic, {header->value(QStringLiteral("NUMERO_DOC"))});
        caller.DatMovv->setRecordset(rows);
        GWindows().Finestre.add(key, &caller.window);
    }
    qlonglong articleNumber(const char *code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"),
                      {QString::fromLatin1(code)})
            .toLongLong();
    }
    qlonglong supplierCode(const char *name)
    {
        return scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                      QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = ?"),
                      {QString::fromLatin1(name)})
            .toLongLong();
    }
    // A new article with its totals and one lot of `quantity` at `cost` in the first warehouse.
    qlonglong newArticle(const QString &code, double quantity, double cost)
    {
        run(articoli(),
            QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1) VALUES (?, 'PROVA', "
                           "'PZ')"),
            {code});
        const qlonglong n =
            scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code}).toLongLong();
        run(articoli(),
            QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, "
                           "ORDINATO, IMPEGNATO) VALUES (?, 0, ?, 1, 'PZ', ?, 0, 0)"),
            {n, cost, quantity});
        run(articoli(), QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA, ORDINATO, IMPEGNATO) VALUES (?, ?, 0, 0)"),
            {n, quantity});
        run(articoli(), QStringLiteral("INSERT INTO tbArt2 (NUMERO) VALUES (?)"), {n});
        return n;
    }
};

// The picker prices a sale row from the customer's own line dated 01-05 … 12-31 (5 January to 31
// December) on a document of 03-15, and from one dated 01-05 … 04-02 on a document of 03-10:
// read day first, the first line would start in May and the second end before it starts.
void ArticleDatesTest::specialPrice()
{
    ui::TestPrompt prompt;
    setJobField(QStringLiteral("DEPOSITO"), 0);
    setJobField(QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    const QVariant customer = jobField(QStringLiteral("CODICE_CF"));
    const qlonglong screws = articleNumber("VIT-M8X30");
    const struct {
        QDate from, to, document;
    } cases[] = {{QDate(2026, 1, 5), QDate(2026, 12, 31), QDate(2026, 3, 15)},
                 {QDate(2026, 1, 5), QDate(2026, 4, 2), QDate(2026, 3, 10)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(
            ("line " + stored(c.from) + " … " + stored(c.to) + ", document " + stored(c.document)).toStdString());
        setJobField(QStringLiteral("DATA"), stored(c.document));
        // the customer's special price from one piece, beside the demo's lines of the screws
        run(articoli(),
            QStringLiteral("INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO, DATA1, DATA2, SIMUL, QUANTITA, "
                           "LISTINO, SCONTO, SCONTO1, SCONTO2) VALUES (?, 'VIT-M8X30', ?, 'PREZZO SPECIALE', ?, ?, 0, "
                           "1, 0.07, 0, 0, 0)"),
            {screws, customer, stored(c.from), stored(c.to)});
        PickerCaller caller;
        bindJob(caller, QStringLiteral("Tremila"));
        withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
            w.RicarScon = true;
            moveToCode(w, QStringLiteral("VIT-M8X30"));
            w.MaskEdBox1->setText(QStringLiteral("5"));
            w.MaskEdBox1_LostFocus();
            EXPECT_EQ(w.MaskEdBox2->text(), amount("0.07"));
            // the customer's own list is the first, as an ordinal of the user's language
            EXPECT_EQ(w.Label2->text(),
                      (us() ? QStringLiteral("(1st) ") : QString::fromUtf8("(1°) ")) + DizionMsg(1118));
        });
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
        run(articoli(), QStringLiteral("DELETE FROM tbListP WHERE NOMINATIVO = 'PREZZO SPECIALE'"));
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A load row from a supplier takes the supplier's price still valid on the document's date: of
// a price that ended on 03-11 and one that ends on 06-30, the second, on a document of 03-15 and
// of 03-12; the supplier list is not offered, there being one valid price.
void ArticleDatesTest::supplierPricesOnTheDocumentsDate()
{
    ui::TestPrompt prompt;
    const qlonglong supplier = supplierCode("ACCIAIERIE VALBRENTA S.P.A.");
    ASSERT_GT(supplier, 0);
    setJobField(QStringLiteral("DEPOSITO"), 0);
    setJobField(QStringLiteral("TIPO_CAUS"), QStringLiteral("C"));
    setJobField(QStringLiteral("CLFR_CAUS"), QStringLiteral("F"));
    setJobField(QStringLiteral("CODICE_CF"), supplier);
    const qlonglong valve = articleNumber("VAL-SFERA34");
    for (const auto &[price, end] : {std::pair{9.0, QDate(2026, 3, 11)}, std::pair{2.5, QDate(2026, 6, 30)}})
        run(articoli(),
            QStringLiteral("INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, CODICE_CFC, CNT, PREZZ_LIST, SCONTO, "
                           "PREZZ_ACQU, QUANT_RIOR, DATAF) VALUES (?, ?, 'ACCIAIERIE VALBRENTA S.P.A.', 0, ' ', ?, 0, "
                           "?, 1, ?)"),
            {valve, supplier, price, price, QDateTime(end, QTime(0, 0))});
    int offered = 0;
    ListDetailDialog::setModalRunner([&](ListDetailDialog &d) {
        ++offered;
        d.hide();
    });
    for (const QDate &document : {QDate(2026, 3, 15), QDate(2026, 3, 12)}) {
        SCOPED_TRACE(("document " + stored(document)).toStdString());
        setJobField(QStringLiteral("DATA"), stored(document));
        PickerCaller caller;
        bindJob(caller, QStringLiteral("Tremila"));
        withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
            w.RicarScon = true;
            moveToCode(w, QStringLiteral("VAL-SFERA34"));
            w.MaskEdBox1->setText(QStringLiteral("100"));
            w.MaskEdBox1_LostFocus();
            EXPECT_EQ(offered, 0);
            EXPECT_EQ(w.MaskEdBox2->text(), amount("2.50"));
            EXPECT_EQ(w.vrf1->text(), QString::number(supplier));
            // the purchase list's first break, as frmSeekAPurchasePricing labels it
            EXPECT_EQ(w.Label2->text(), shownListLabel(1));
        });
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A posted row moved to another supplier's price ("Conferma" of "Elenco Fornitori") dates the
// lot it moves to with the working date, 03-15 and 03-10.
void ArticleDatesTest::lotOfAnotherSupplier()
{
    ui::TestPrompt prompt;
    setJobField(QStringLiteral("DEPOSITO"), 0);
    setJobField(QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    setJobField(QStringLiteral("CLFR_CAUS"), QStringLiteral("C"));
    const QVariant job = jobField(QStringLiteral("NUMERO_DOC"));
    const QVariant line =
        scalar(commesse(), QStringLiteral("SELECT MIN(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ?"), {job});
    const qlonglong elbow = articleNumber("RAC-GOM34");
    const qlonglong first = supplierCode("ACCIAIERIE VALBRENTA S.P.A.");
    const qlonglong second = supplierCode("ELETTROFORNITURE ADRIATICHE S.R.L.");
    for (const QDate &working : {QDate(2026, 3, 15), QDate(2026, 3, 10)}) {
        SCOPED_TRACE(("working date " + stored(working)).toStdString());
        setWorkingDate(working);
        // the row as posted from the first supplier's lot
        run(commesse(),
            QStringLiteral("UPDATE tbComm26 SET NUMERO = ?, CODICE = 'RAC-GOM34', QUANTITA = 4, VALUTA = 1, "
                           "PREZZ_ACQU = 1.4, PREZZ_VEND = 5.6, CODICE_CF = ?, PREZZ_ORIG = 1.4 WHERE SQZ = ?"),
            {elbow, first, line});
        {
            PickerCaller caller;
            bindJob(caller, QStringLiteral("Otto"));
            moveTo(caller.DatMovv, QStringLiteral("SQZ"), line);
            frmSeekAF window;
            ASSERT_EQ(
                SettaArtForn(window, QStringLiteral("8"), QStringLiteral("S"), QStringLiteral("C"), elbow, 0, true), 0);
            moveTo(window.DatSeekAF, QStringLiteral("CODICE_CF"), second);
            window.tool(QStringLiteral("Listino Acquisto")).setCBListIndex(1);
            window.tool(QStringLiteral("Conferma Listino")).Click();
            window.Unload();
            GWindows().Finestre.remove(QStringLiteral("Otto"));
        }
        const db::QueryResult lot =
            run(articoli(),
                QStringLiteral("SELECT DATA FROM tbSituaz WHERE NUMERO = ? AND CODICE_CF = ? AND "
                               "ABS(PREZZ_ACQU - 1.3175) < 0.00001"),
                {elbow, second});
        ASSERT_EQ(lot.rowCount, 1);
        EXPECT_EQ(lot.cells[0].toDateTime().date(), working);
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A load of the elbow fitting whose supplier is not named yet offers "Elenco Fornitori" with the
// supplier prices valid on the document's date: a third price that ended on 03-11 is listed on a
// document of 03-10 and left out on one of 03-15. "Conferma" of the second demo supplier's second
// break (frmSeekAFConfirmation) gives the picker's row its price, its supplier and the break's
// label in the user's language.
void ArticleDatesTest::chosenSupplierOnTheDocumentsDate()
{
    ui::TestPrompt prompt;
    setJobField(QStringLiteral("DEPOSITO"), 0);
    setJobField(QStringLiteral("TIPO_CAUS"), QStringLiteral("C"));
    setJobField(QStringLiteral("CLFR_CAUS"), QStringLiteral("F"));
    setJobField(QStringLiteral("CODICE_CF"), 0);
    const qlonglong elbow = articleNumber("RAC-GOM34");
    const qlonglong first = supplierCode("ACCIAIERIE VALBRENTA S.P.A.");
    const qlonglong second = supplierCode("ELETTROFORNITURE ADRIATICHE S.R.L.");
    run(articoli(),
        QStringLiteral("INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, CODICE_CFC, CNT, PREZZ_LIST, SCONTO, "
                       "PREZZ_ACQU, QUANT_RIOR, DATAF) VALUES (?, ?, 'ACCIAIERIE VALBRENTA S.P.A.', 0, ' ', 0.9, 0, "
                       "0.9, 1, ?)"),
        {elbow, first, QDateTime(QDate(2026, 3, 11), QTime(0, 0))});
    for (const auto &[document, offered] : {std::pair{QDate(2026, 3, 15), 2}, std::pair{QDate(2026, 3, 10), 3}}) {
        SCOPED_TRACE(("document " + stored(document)).toStdString());
        setJobField(QStringLiteral("DATA"), stored(document));
        int listed = -1;
        ListDetailDialog::setModalRunner([&](ListDetailDialog &d) {
            auto *window = qobject_cast<frmSeekAF *>(&d);
            ASSERT_NE(window, nullptr);
            listed = window->DatSeekAF->Recordset()->RecordCount();
            moveTo(window->DatSeekAF, QStringLiteral("CODICE_CF"), second);
            window->tool(QStringLiteral("Listino Acquisto")).setCBListIndex(1);
            window->tool(QStringLiteral("Conferma Listino")).Click();
        });
        PickerCaller caller;
        bindJob(caller, QStringLiteral("Tremila"));
        withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
            moveToCode(w, QStringLiteral("RAC-GOM34"));
            prompt.answer(ui::vbYes); // below the article's reorder quantity: kept as typed
            w.MaskEdBox1->setText(QStringLiteral("20"));
            w.MaskEdBox1_LostFocus();
            EXPECT_EQ(listed, offered);
            EXPECT_EQ(w.MaskEdBox2->text(), amount("1.55"));
            EXPECT_EQ(w.vrf1->text(), QString::number(second));
            EXPECT_EQ(w.Label2->text(), shownListLabel(2));
        });
        ListDetailDialog::setModalRunner({});
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
    }
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(245), DizionMsg(245)}));
}

// "Elenco Fornitori" on the screws' supplier price: the end of validity typed into its box (12-16,
// then 12-05) is stored and shown back as typed, leaving the box as shown changes nothing, and a
// second break's price and "Disponibile dal ..." date the row with the working date in the
// installation's order, as the row's own date boxes store dates.
void ArticleDatesTest::supplierPriceDates()
{
    ui::TestPrompt prompt;
    const qlonglong screws = articleNumber("VIT-M8X30");
    const QVariant row = scalar(articoli(), QStringLiteral("SELECT SQZ FROM tbArtForn WHERE NUMERO = ?"), {screws});
    ASSERT_FALSE(row.isNull());
    const auto field = [&](const char *name) {
        return scalar(articoli(), QStringLiteral("SELECT %1 FROM tbArtForn WHERE SQZ = ?").arg(QLatin1String(name)),
                      {row});
    };
    const struct {
        QDate working, end;
    } cases[] = {{QDate(2026, 3, 15), QDate(2026, 12, 16)}, {QDate(2026, 3, 10), QDate(2026, 12, 5)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(("working date " + stored(c.working) + ", end " + stored(c.end)).toStdString());
        setWorkingDate(c.working);
        const QVariant endBefore = field("DATAF");
        frmSeekAF w;
        ASSERT_EQ(SettaArtForn(w, QStringLiteral("1"), QString(), QString(), screws, 0, true), 0);
        w.SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(w.rowLocked());
        // the box left as it shows the stored end
        w.MaskEdBox6_LostFocus();
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
        EXPECT_EQ(field("DATAF"), endBefore);
        w.MaskEdBox6->setText(stored(c.end));
        w.MaskEdBox6_LostFocus();
        w.MaskEdBox85->setText(QStringLiteral("10"));
        w.MaskEdBox85->setDataChanged(true);
        w.breakBoxLeft(w.MaskEdBox85, 2);
        w.Check3->setChecked(true);
        w.Check3_Click();
        EXPECT_EQ(w.MaskEdBox42->Text(), dashed(c.working));
        w.SSTab1->setCurrentIndex(0);
        EXPECT_EQ(w.MaskEdBox6->ClipText(), stored(c.end));
        EXPECT_EQ(w.GridSeekAF->Columns(10).Text(), dashed(c.end));
        w.Unload();
        EXPECT_EQ(field("DATAF").toDateTime().date(), c.end);
        EXPECT_EQ(field("DATA1").toString(), dashed(c.working));
        EXPECT_EQ(field("DATA2").toString(), dashed(c.working));
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A job's line fulfilled into a transport document records the customer's last sale dated with
// the working date (03-15, then 03-10) in the installation's order, as the last sales window
// reads, sorts and trims them.
void ArticleDatesTest::lastSaleOfAFulfilment()
{
    ui::TestPrompt prompt;
    GOptions().FiscMg = false;
    const qlonglong article = newArticle(QStringLiteral("DAT-ULTVEND"), 50, 5);
    const QString commesse = companyCatalogue(QStringLiteral("COMMESSE"));
    const QString bolle = companyCatalogue(QStringLiteral("BOLLE"));
    int number = 900;
    for (const QDate &working : {QDate(2026, 3, 15), QDate(2026, 3, 10)}) {
        SCOPED_TRACE(("working date " + stored(working)).toStdString());
        setWorkingDate(working);
        ++number;
        run(commesse,
            QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, TIPO_CAUS, CLFR_CAUS, CODICE_CF, RICARSCON, EVASO, "
                           "DATACONS, CODICE_CAUS) VALUES (?, ?, 'P', '', 3, 0, 'NO', ?, 0)"),
            {number, stored(working), stored(QDate(2026, 3, 31))});
        const QVariant job = scalar(commesse, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26"));
        run(commesse,
            QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, NUMERO, UNITA_MIS1, QUANTITA, "
                           "QUANTITA1, PREZZ_ACQU, PREZZ_VEND, PREZZ_SCONT, CODICE_IVA, ALIQCOD, VALUTA, PESONETTO, "
                           "TARA, SCON_RICAR) VALUES (?, 'A', 'DAT-ULTVEND', 'Riga di prova', ?, 'PZ', 4, 4, 5, 100, "
                           "25, '22', 22, 1, 8, 2, 400)"),
            {job, article});
        auto connection = std::make_shared<db::Connection>();
        connection->Open(bolle);
        connection->BeginTrans();
        connection->Execute(QStringLiteral("INSERT INTO tbMov26 (NUMERO, DATA, CODICE_CAUS, TIPO_CAUS, CLFR_CAUS, "
                                           "CODICE_CF, DATACONS) VALUES (?, ?, 5, 'S', 'C', 3, ?)"),
                            {number, stored(working), stored(QDate(2026, 4, 5))});
        FulfilmentCall call =
            jobFulfilmentCall(connection, job, 5, QStringLiteral("SELECT * FROM tbMov26 WHERE NUMERO = ?"), number,
                              QStringLiteral("tbMovv26"));
        call.targetCode = QStringLiteral("12");
        call.picker.lastSaleCustomer = QStringLiteral("3");
        PostingNotices notices;
        call.notices = &notices;
        FulfilmentStockSteps steps;
        const FulfilmentOutcome outcome = MovInvv(call, steps);
        ASSERT_TRUE(outcome.ok) << outcome.failedStep.toStdString();
        call.sourceHead->Update();
        connection->CommitTrans();
        const db::QueryResult sales =
            run(articoli(), QStringLiteral("SELECT DATA, NOTE FROM tbUltVend WHERE CODICE_CF = 3 AND NUMERO = ?"),
                {article});
        ASSERT_EQ(sales.rowCount, 1);
        EXPECT_EQ(sales.cells[0].toString(), dashed(working));
        EXPECT_EQ(sales.cells[1].toString(), dashed(working));
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A sale row deleted from its document (the picker's CancArtt) gives its quantity back to the
// lot, dated with the document's date (03-15, 03-10), or with the working date (04-20) when the
// document has none.
void ArticleDatesTest::lotOfADeletedRow()
{
    ui::TestPrompt prompt;
    const QDate working(2026, 4, 20);
    setWorkingDate(working);
    const qlonglong article = newArticle(QStringLiteral("DAT-STORNO"), 10, 2.4);
    const auto recordset = [&](const QString &sql) {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, articoli(), db::adOpenKeyset, db::adLockReadOnly, {article});
        return rs;
    };
    for (const QDate &document : {QDate(2026, 3, 15), QDate(2026, 3, 10), QDate()}) {
        SCOPED_TRACE(("document " + stored(document)).toStdString());
        const db::RecordsetPtr header =
            recordset(QStringLiteral("SELECT 'S' AS TIPO_CAUS, 'C' AS CLFR_CAUS, 1 AS RICARSCON, 0 AS DEPOSITO, 9 AS "
                                     "NUMERO_DOC, '%1' AS DATA FROM tbArticoli WHERE NUMERO = ?")
                          .arg(stored(document)));
        const db::RecordsetPtr row = recordset(
            QStringLiteral("SELECT 'DAT-STORNO' AS CODICE, 2 AS QUANTITA, 1 AS UNITA_MIS2, 4.8 AS PREZZ_VEND, "
                           "2.4 AS PREZZ_ACQU, 1 AS VALUTA, 'PZ' AS UNITA_MIS1 FROM tbArticoli WHERE "
                           "NUMERO = ?"));
        frmSeekA picker;
        EXPECT_TRUE(picker.CancArtt(QStringLiteral("8"), header, row));
        EXPECT_EQ(scalar(articoli(), QStringLiteral("SELECT DATA FROM tbSituaz WHERE NUMERO = ?"), {article})
                      .toDateTime()
                      .date(),
                  document.isValid() ? document : working);
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

const DatePlace places[] = {
    {"PickerSpecialPrice", &ArticleDatesTest::specialPrice},
    {"PickerSupplierPrices", &ArticleDatesTest::supplierPricesOnTheDocumentsDate},
    {"PickerAnotherSupplier", &ArticleDatesTest::lotOfAnotherSupplier},
    {"PickerChosenSupplier", &ArticleDatesTest::chosenSupplierOnTheDocumentsDate},
    {"SupplierPriceDates", &ArticleDatesTest::supplierPriceDates},
    {"FulfilmentLastSale", &ArticleDatesTest::lastSaleOfAFulfilment},
    {"PickerDeletedRow", &ArticleDatesTest::lotOfADeletedRow},
};

TEST_P(ArticleDatesTest, ReadsAndWritesTheDatesInTheInstallationsOrder)
{
    (this->*std::get<0>(GetParam()).check)();
}

std::string placeAndCountry(const ::testing::TestParamInfo<std::tuple<DatePlace, const char *>> &param)
{
    return std::string(std::get<0>(param.param).name) + '_' + std::get<1>(param.param);
}

INSTANTIATE_TEST_SUITE_P(Places, ArticleDatesTest,
                         ::testing::Combine(::testing::ValuesIn(places), ::testing::Values("IT", "US")),
                         placeAndCountry);

} // namespace installation_order_dates_test
