// The article picker's openers for other windows, its alternative-code search, its price-list
// choice, its tools and its variant matrix, on the demonstration company's articles and jobs.
#include "PickerFixture.h"

#include "articles/PickerOpeners.h"
#include "articles/engine/PickerOpening.h"
#include "articles/engine/VariantMatrix.h"
#include "articles/frmSeekACustomerCode.h"
#include "articles/frmSeekAF.h"
#include "articles/frmSeekSt.h"
#include "core/GlobalJobs.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/windows/MainCommands.h"
#include "core/windows/WindowFrame.h"
#include "core/windows/frmSeekX1.h"
#include "jobs/JobsOpeners.h"
#include "jobs/frmComm.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <array>

namespace
{

// A window that calls the picker: its header DatMov and rows DatMovv (the demo jobs' own
// tables), its rows grid and the boxes the choosers write into.
struct PickerCallerStandIn {
    QWidget window;
    ui::DataControl *DatMov = new ui::DataControl(&window);
    ui::DataControl *DatMovv = new ui::DataControl(&window);
    ui::DataGrid *GridMovv = new ui::DataGrid(&window);
    ui::DataControl *DatElenco = new ui::DataControl(&window);
    PickerCallerStandIn()
    {
        DatMov->setObjectName(QStringLiteral("DatMov"));
        DatMovv->setObjectName(QStringLiteral("DatMovv"));
        GridMovv->setObjectName(QStringLiteral("GridMovv"));
        GridMovv->setDataSource(DatMovv);
        DatElenco->setObjectName(QStringLiteral("DatElenco"));
        for (const char *name : {"MaskEdBox2", "MaskEdBox7", "MaskEdBox26", "Text1"})
            (new ui::MaskEdBox(&window))->setObjectName(QString::fromLatin1(name));
    }
    QString text(const char *name) const
    {
        return window.findChild<ui::MaskEdBox *>(QString::fromLatin1(name))->text();
    }
};

class PickerOpenersTest : public PickerTest
{
protected:
    void TearDown() override
    {
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
        GWindows().Finestre.remove(QStringLiteral("Tremilaquatt"));
        GWindows().Finestre.remove(QStringLiteral("Duecento"));
        PickerTest::TearDown();
    }
    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }
    QString yearTable(const char *base) const { return QString::fromLatin1(base) + GSession().AnnoTab; }

    // The stand-in's header on demo job `job` and its rows, registered under `key`.
    void bindJob(PickerCallerStandIn &caller, int job, const QString &key)
    {
        auto header = std::make_shared<db::Recordset>();
        header->Open(QStringLiteral("SELECT * FROM ") + yearTable("tbCom") + QStringLiteral(" WHERE NUMERO = ?"),
                     commesse(), db::adOpenKeyset, db::adLockOptimistic, {job});
        ASSERT_FALSE(header->Eof());
        caller.DatMov->setRecordset(header);
        auto rows = std::make_shared<db::Recordset>();
        rows->Open(QStringLiteral("SELECT * FROM ") + yearTable("tbComm") +
                       QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                   commesse(), db::adOpenKeyset, db::adLockOptimistic, {header->value(QStringLiteral("NUMERO_DOC"))});
        caller.DatMovv->setRecordset(rows);
        GWindows().Finestre.add(key, &caller.window);
    }
    void setJobField(int job, const QString &field, const QVariant &value)
    {
        run(commesse(),
            QStringLiteral("UPDATE ") + yearTable("tbCom") + QStringLiteral(" SET ") + field +
                QStringLiteral(" = ? WHERE NUMERO = ?"),
            {value, job});
    }
    static void chooseList(frmSeekA &w, const QString &entry)
    {
        w.Combo2->setCurrentIndex(w.Combo2->findText(entry));
        w.Combo2_Click();
    }
    double listPrice(const QString &code, const QString &column)
    {
        return scalar(articoli(),
                      QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tbArticoli WHERE CODICE = ?"), {code})
            .toDouble();
    }
};

TEST(PickerOpening, CallerCodesAndWarehousesNameWindowsAndTables)
{
    const QList<std::pair<const char *, const char *>> keys = {
        {"0", "Zero"},           {"000", "Zero"},          {"00", "Zero"},     {"3000", "Tremila"},
        {"3001", "Tremilauno"},  {"3004", "Tremilaquatt"}, {"57", "Duecento"}, {"2100", "Duecento"},
        {"401", "Quattrocento"}, {"40000", "Quattromila"}, {"8000", ""},       {"abc", ""}};
    for (const auto &[code, key] : keys)
        EXPECT_EQ(pickerCallerKey(QString::fromLatin1(code)), QString::fromLatin1(key)) << code;
    const QList<std::pair<QVariant, const char *>> suffixes = {
        {QVariant(), ""}, {QVariant(0), ""}, {QVariant(1), "2"}, {QVariant(2), "3"}, {QVariant(-1), ""}};
    for (const auto &[deposito, suffix] : suffixes)
        EXPECT_EQ(pickerWarehouseSuffix(deposito), QString::fromLatin1(suffix)) << deposito.toString().toStdString();
    // a suffix that is not digits never names a table
    EXPECT_THROW(seekAListStatement(QStringLiteral("2; DROP"), {}, {}), std::invalid_argument);
    EXPECT_THROW(seekAAListStatement(QStringLiteral("x"), {}, {}), std::invalid_argument);
    EXPECT_THROW(seekAListStatement({}, {QStringLiteral("NOTE"), QStringLiteral("A")}, {}), std::invalid_argument);
    // the typed text is a bound, escaped prefix
    const BoundText typed = seekAListStatement(QStringLiteral("2"), {QStringLiteral("CODICE"), QStringLiteral("A%_'")},
                                               ArticleListOptions{true, true, false, 0, 5});
    EXPECT_EQ(typed.text, QStringLiteral("SELECT * FROM tbArticoli INNER JOIN tbArt2 ON tbArticoli.NUMERO = "
                                         "tbArt2.NUMERO WHERE CODICE LIKE ? ESCAPE '!' ORDER BY DESCRIZION"));
    EXPECT_EQ(typed.values, QVariantList{QStringLiteral("A!%!_'%")});
}

TEST(PickerOpening, TheMatrixTakesTenToAHundredColumnsAndOneToThirtyRows)
{
    struct Case {
        int first, second;
        bool perArticle;
        int columns, rows;
    };
    for (const Case &c : QList<Case>{{3, 2, false, 10, 2},
                                     {150, 40, false, 100, 30},
                                     {9, 0, false, 10, 1},
                                     {12, 5, false, 13, 5},
                                     {3, 2, true, 10, 1}}) {
        const VariantMatrixSize size = variantMatrixSize(c.first, c.second, c.perArticle);
        EXPECT_EQ(size.columns, c.columns) << c.first << "x" << c.second;
        EXPECT_EQ(size.rows, c.rows) << c.first << "x" << c.second;
    }
    EXPECT_TRUE(variantLoadSide(false, QStringLiteral("C"), {}, QStringLiteral("5")));
    EXPECT_TRUE(variantLoadSide(false, QStringLiteral("X"), QStringLiteral("F"), QStringLiteral("5")));
    EXPECT_FALSE(variantLoadSide(false, QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("5")));
    EXPECT_TRUE(variantLoadSide(true, QStringLiteral("S"), {}, QStringLiteral("3000")));
    EXPECT_FALSE(variantLoadSide(true, QStringLiteral("C"), {}, QStringLiteral("401")));
}

// The job's warehouse decides the tables; "Cento" names the picker only while it is shown.
TEST_F(PickerOpenersTest, SeekAListsTheArticlesOfTheHeadersWarehouse)
{
    ui::TestPrompt prompt;
    struct Case {
        QVariant deposito;
        const char *suffix;
    };
    for (const Case &c : QList<Case>{{QVariant(), ""}, {QVariant(0), ""}, {QVariant(1), "2"}}) {
        setJobField(2, QStringLiteral("DEPOSITO"), c.deposito);
        PickerCallerStandIn caller;
        bindJob(caller, 2, QStringLiteral("Tremila"));
        QString suffix = QStringLiteral("?");
        QString source;
        bool registered = false;
        frmSeekA::setModalRunner([&](frmSeekA &w) {
            suffix = w.vrf8->text();
            source = w.DatSeekA->Recordset()->Source();
            registered = GWindows().Finestre.item(QStringLiteral("Cento")) == &w;
        });
        SeekA(&caller.window, QStringLiteral("3000"), QStringLiteral("3000"));
        EXPECT_EQ(suffix, QString::fromLatin1(c.suffix));
        EXPECT_TRUE(
            source.contains(QStringLiteral("INNER JOIN tbArt") + QString::fromLatin1(c.suffix) + QStringLiteral(" ON")))
            << source.toStdString();
        EXPECT_TRUE(registered);
        EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Cento")), nullptr);
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
    }
    EXPECT_EQ(prompt.texts(), QStringList());
}

// With FastExe and QrySel the list opens empty, unless the row typed the beginning of a code
// or a description; what is typed is searched for as it stands.
TEST_F(PickerOpenersTest, SeekAOpensEmptyOrOnTheTypedBeginning)
{
    GOptions().FastExe = true;
    GOptions().QrySel = true;
    struct Case {
        const char *field, *typed;
        QStringList codes;
    };
    const QList<Case> cases = {
        {"CODICE", "", {}},
        {"CODICE", "vit-m8", {QStringLiteral("VIT-M8X30"), QStringLiteral("VIT-M8X40")}},
        {"DESCRIZION", "TUTA", {QStringLiteral("TUT-LAVORO")}},
        {"CODICE", "VIT%' OR '1' = '1", {}},
        {"CODICE", "%", {}},
    };
    for (const Case &c : cases) {
        PickerCallerStandIn caller;
        bindJob(caller, 2, QStringLiteral("Tremila"));
        QStringList listed = {QStringLiteral("not opened")};
        frmSeekA::setModalRunner([&](frmSeekA &w) { listed = codes(w); });
        SeekA(&caller.window, QStringLiteral("3000"), QStringLiteral("3000"),
              {QString::fromLatin1(c.field), QString::fromUtf8(c.typed)});
        listed.sort();
        EXPECT_EQ(listed, c.codes) << c.typed;
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
    }
}

// The job takes its date, mode and party into the picker and ends on its last row; the work
// sheet keeps its own mode and its rows where they were.
TEST_F(PickerOpenersTest, JobAndWorkSheetCallersDiffer)
{
    setJobField(2, QStringLiteral("RICARSCON"), 1);
    setJobField(2, QStringLiteral("DATACONS"), QStringLiteral("15032026"));
    setJobField(2, QStringLiteral("ULTVEND"), 1);
    for (const char *code : {"3000", "3004"}) {
        SCOPED_TRACE(code);
        const bool job = QLatin1String(code) == QLatin1String("3000");
        PickerCallerStandIn caller;
        caller.window.setProperty("RicarScon", false);
        bindJob(caller, 2, job ? QStringLiteral("Tremila") : QStringLiteral("Tremilaquatt"));
        const db::RecordsetPtr rows = caller.DatMovv->Recordset();
        ASSERT_GT(rows->RecordCount(), 1);
        rows->MoveFirst();
        bool discounts = !job;
        bool dateShown = !job;
        QString date, party;
        bool lastSales = false;
        frmSeekA::setModalRunner([&](frmSeekA &w) {
            discounts = w.RicarScon;
            dateShown = !w.MaskEdBoxDT->isHidden();
            date = w.MaskEdBoxDT->text();
            party = w.vrf7->text();
            lastSales = w.toolById(11).Enabled();
        });
        SeekA(&caller.window, QString::fromLatin1(code), QString::fromLatin1(code));
        EXPECT_EQ(discounts, job);
        EXPECT_EQ(dateShown, job);
        if (job) {
            EXPECT_TRUE(date.startsWith(QStringLiteral("15/03"))) << date.toStdString();
        }
        EXPECT_FALSE(party.isEmpty());
        EXPECT_TRUE(lastSales);
        EXPECT_EQ(rows->AbsolutePosition() == rows->RecordCount(), job);
        GWindows().Finestre.remove(job ? QStringLiteral("Tremila") : QStringLiteral("Tremilaquatt"));
    }
}

// A list that cannot be opened, or a key already taken, ends the opener with the error box:
// the caller gets nothing and "Cento" does not stay behind.
TEST_F(PickerOpenersTest, AFailedOpeningLeavesNoPickerRegistered)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), 5); // a sixth warehouse the company lacks
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    int shown = 0;
    frmSeekA::setModalRunner([&](frmSeekA &) { ++shown; });
    prompt.answer(ui::vbOK);
    SeekA(&caller.window, QStringLiteral("3000"), QStringLiteral("3000"));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Cento")), nullptr);
    ASSERT_EQ(prompt.texts().size(), 1);
    // the data layer's own box, and no second one of the opener
    EXPECT_FALSE(prompt.texts().first().contains(QStringLiteral("Sect. SeekA()"))) << prompt.describe().toStdString();
    prompt.clear();

    setJobField(2, QStringLiteral("DEPOSITO"), 0);
    QWidget other;
    GWindows().Finestre.add(QStringLiteral("Cento"), &other);
    prompt.answer(ui::vbOK);
    SeekA(&caller.window, QStringLiteral("3000"), QStringLiteral("3000"));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Cento")), &other);
    EXPECT_EQ(prompt.texts().size(), 1);
    GWindows().Finestre.remove(QStringLiteral("Cento"));
}

// The chooser writes the chosen article into its caller by code; leaving it writes nothing.
TEST_F(PickerOpenersTest, SeekAAHandsTheChoiceBack)
{
    struct Case {
        const char *code, *condition, *article;
        bool confirm;
    };
    const QList<Case> cases = {
        {"57", "", "VIT-M8X30", true}, {"57", "DIST = 1", "KIT-STAFFA", true}, {"58", "", "DAD-M8", false},
        {"8000", "", "TAS-F8", true},  {"8000", "", "TAS-F8", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.condition + (c.confirm ? " confirmed" : " left"));
        PickerCallerStandIn caller;
        // the label list's rows, a detached recordset of the fields the chooser writes
        const db::RecordsetPtr labels = db::Recordset::fromResult(run(
            commesse(), QStringLiteral("SELECT TOP(0) CODICE, DESCRIZION, QUANTITA, RUN FROM ") + yearTable("tbComm")));
        caller.DatElenco->setRecordset(labels);
        GWindows().Finestre.add(QStringLiteral("Duecento"), &caller.window);
        QStringList listed;
        frmSeekA::setModalRunner([&](frmSeekA &w) {
            listed = codes(w);
            moveToCode(w, QString::fromLatin1(c.article));
            if (c.confirm)
                w.Cmd1->click();
            else
                w.Unload();
        });
        SeekAA(&caller.window, QString::fromLatin1(c.code), QString(), QString::fromLatin1(c.condition));
        const QString code = QString::fromLatin1(c.code);
        const QString article = c.confirm ? QString::fromLatin1(c.article) : QString();
        if (code == QLatin1String("8000")) {
            ASSERT_EQ(labels->RecordCount(), c.confirm ? 1 : 0);
            if (c.confirm) {
                EXPECT_EQ(labels->value(QStringLiteral("CODICE")).toString(), article);
                EXPECT_EQ(labels->value(QStringLiteral("QUANTITA")).toInt(), 1);
                EXPECT_EQ(labels->value(QStringLiteral("RUN")).toInt(), 1);
            }
        } else if (QByteArray(c.condition).isEmpty()) {
            EXPECT_EQ(caller.text("MaskEdBox7"), article);
            EXPECT_EQ(caller.text("MaskEdBox2"), QString());
        } else {
            EXPECT_EQ(caller.text("MaskEdBox2"), article);
            EXPECT_FALSE(caller.text("MaskEdBox26").isEmpty());
            EXPECT_EQ(caller.text("MaskEdBox7"), QString());
            EXPECT_FALSE(listed.contains(QStringLiteral("VIT-M8X30"))); // only bills of materials
        }
        GWindows().Finestre.remove(QStringLiteral("Duecento"));
    }
}

// An article code followed by a variant code: the text is shortened until an article is found,
// then the rest names one of its variants.
TEST_F(PickerOpenersTest, TheVariantSearchShortensTheTextUntilAnArticle)
{
    GOptions().FindA = 4;
    GOptions().QrySel = true;
    struct Case {
        const char *typed;
        int message;
        const char *article; // the article the list stands on, "" when not looked at
        const char *variant; // the variant found
        const char *boxAfter;
    };
    const QList<Case> cases = {
        {"GUA-NITRILE", 0, "GUA-NITRILE", "", "GUA-NITRILE"},
        {"GUA-NITRILE4", 0, "GUA-NITRILE", "L", "GUA-NITRILE4"},
        {"GUA-NITRILE9", 191, "GUA-NITRILE", "", "GUA-NITRILE"},
        {"W", 224, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ui::TestPrompt prompt;
        if (c.message)
            prompt.answer(ui::vbOK);
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            w.MaskEdBox11->setText(QString::fromLatin1(c.typed));
            w.VerSqlMask11();
            if (*c.article) {
                EXPECT_EQ(currentCode(w), QString::fromLatin1(c.article));
            }
            if (*c.variant) {
                const db::RecordsetPtr variant = w.DatSeekVV->Recordset();
                ASSERT_TRUE(variant && !variant->Eof());
                EXPECT_EQ(variant->value(QStringLiteral("VAR")).toString(), QString::fromLatin1(c.variant));
            }
            // a text that found nothing loses its last character, ready for another try
            EXPECT_EQ(w.MaskEdBox11->text(), QString::fromLatin1(c.boxAfter));
        });
        EXPECT_EQ(prompt.texts(), c.message ? QStringList{DizionMsg(c.message)} : QStringList());
    }
}

// The other search modes: the customers' alternative codes, or the code table with its quantity.
TEST_F(PickerOpenersTest, TheAlternativeCodeBoxFindsByCodeTablesToo)
{
    struct Case {
        int findA;
        bool qrySel;
        const char *typed, *article;
        int message;
        bool quantity;
    };
    const QList<Case> cases = {
        {1, true, "ML-778812", "VIT-M8X30", 0, false}, {1, false, "en/pan", "PAN-SAND40", 0, false},
        {1, false, "XX-0000", "", 192, false},         {6, true, "8001234599990", "VIT-M8X30", 0, true},
        {6, false, "0000000", "", 192, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        GOptions().FindA = short(c.findA);
        GOptions().QrySel = c.qrySel;
        ui::TestPrompt prompt;
        if (c.message)
            prompt.answer(ui::vbOK);
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            w.MaskEdBox11->setText(QString::fromLatin1(c.typed));
            w.VerSqlMask11();
            if (*c.article) {
                EXPECT_EQ(currentCode(w), QString::fromLatin1(c.article));
            }
            EXPECT_EQ(w.quantityCode, c.quantity);
        });
        EXPECT_EQ(prompt.texts(), c.message ? QStringList{DizionMsg(c.message)} : QStringList());
    }
}

// The list chosen in Combo2 fills the row's boxes from its columns; "0" is the tenth list, and
// choosing the list already shown changes nothing.
TEST_F(PickerOpenersTest, TheChosenPriceListFillsTheBoxes)
{
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        w.RicarScon = true;
        w.vrf5->setText(QStringLiteral("S"));
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        chooseList(w, QStringLiteral("0"));
        EXPECT_EQ(w.Label2->text(), QString::fromUtf8("(10°) ") + DizionMsg(1114));
        EXPECT_NEAR(w.MaskEdBox2->text().replace(u',', u'.').toDouble(),
                    listPrice(QStringLiteral("VIT-M8X30"), QStringLiteral("PREZZ_VEN34")), 1e-9);
        EXPECT_EQ(w.MaskEdBox3->text(), QStringLiteral("5"));
        w.MaskEdBox2->setText(QStringLiteral("99"));
        chooseList(w, QStringLiteral("0"));
        EXPECT_EQ(w.MaskEdBox2->text(), QStringLiteral("99"));
        chooseList(w, QStringLiteral("2"));
        EXPECT_TRUE(w.Label2->text().startsWith(QString::fromUtf8("(2°) ")));
        EXPECT_NEAR(w.MaskEdBox2->text().replace(u',', u'.').toDouble(),
                    listPrice(QStringLiteral("VIT-M8X30"), QStringLiteral("PREZZ_VEN11")), 1e-9);
        // mark-up mode: the list's mark-up, the price stays
        w.RicarScon = false;
        w.MaskEdBox2->setText(QStringLiteral("7"));
        chooseList(w, QStringLiteral("1"));
        EXPECT_EQ(w.Label2->text(), QString::fromUtf8("(1°) ") + DizionMsg(1116));
        EXPECT_NEAR(w.MaskEdBox3->text().replace(u',', u'.').toDouble(),
                    listPrice(QStringLiteral("VIT-M8X30"), QStringLiteral("RICARICO1")), 1e-9);
        EXPECT_EQ(w.MaskEdBox2->text(), QStringLiteral("7"));
    });
}

// Sorting reads the whole list again (a search is dropped, the bill-of-materials filter of
// the caller stays); moving stops at the ends; while the variants are chosen only "Uscita" acts.
TEST_F(PickerOpenersTest, TheToolsSortMoveAndWaitForTheVariants)
{
    ui::TestPrompt prompt;
    for (const char *caller : {"5", "400"}) {
        SCOPED_TRACE(caller);
        withPicker(QString::fromLatin1(caller), QString(), [&](frmSeekA &w) {
            w.DatSeekA->setConnectionString(articoli());
            QueryDB2(w.DatSeekA, articleStockJoin(QString()), QStringLiteral("CODICE = 'DAD-M8'"), QString());
            ASSERT_EQ(codes(w).size(), 1);
            w.ActiveBar21_ToolClick(&w.toolById(0)); // "Ordina Codice"
            const QStringList sorted = codes(w);
            EXPECT_EQ(w.vrf4->text(), QStringLiteral("C"));
            QStringList expected = sorted;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(sorted, expected);
            const int all =
                scalar(articoli(), QString::fromLatin1(QByteArray(caller) == "400"
                                                           ? "SELECT COUNT(*) FROM tbArticoli WHERE DIST = 1"
                                                           : "SELECT COUNT(*) FROM tbArticoli"))
                    .toInt();
            EXPECT_EQ(sorted.size(), all);
            const db::RecordsetPtr list = w.DatSeekA->Recordset();
            list->MoveLast();
            w.ActiveBar21_ToolClick(&w.toolById(2)); // "Giù"
            EXPECT_EQ(currentCode(w), sorted.last());
            list->MoveFirst();
            w.ActiveBar21_ToolClick(&w.toolById(3)); // "Su"
            EXPECT_EQ(currentCode(w), sorted.first());
            w.ActiveBar21_ToolClick(&w.toolById(2));
            EXPECT_EQ(currentCode(w), sorted.value(1));
            w.GridVar->show();
            w.ActiveBar21_ToolClick(&w.toolById(1)); // "Ordina Descrizione"
            EXPECT_EQ(w.vrf4->text(), QStringLiteral("C"));
            EXPECT_EQ(codes(w), sorted);
            w.ActiveBar21_ToolClick(&w.toolById(8)); // "Uscita"
            EXPECT_FALSE(w.loaded());
        });
    }
}

// The load side types the quantities of each variant pair in the matrix; the sale side gets the
// "Variants" button; an article without variants proposes its pack quantity.
TEST_F(PickerOpenersTest, TheVariantsOfTheRowFollowTheSide)
{
    ui::TestPrompt prompt;
    struct Case {
        const char *article;
        bool carScar;
        int columns, rows; // 0: no matrix
        bool button;
        const char *quantity;
    };
    const QList<Case> cases = {
        {"GUA-NITRILE", true, 10, 2, false, ""},
        {"TUT-LAVORO", true, 10, 1, false, ""},
        {"GUA-NITRILE", false, 0, 0, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.article) + (c.carScar ? " load" : " sale"));
        GOptions().CarScar = c.carScar;
        PickerCallerStandIn caller;
        bindJob(caller, 2, QStringLiteral("Tremila"));
        withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
            moveToCode(w, QString::fromLatin1(c.article));
            w.ElabVariante();
            EXPECT_EQ(!w.GridVar->isHidden(), c.columns > 0);
            EXPECT_EQ(!w.Command2->isHidden(), c.button);
            if (c.columns > 0) {
                EXPECT_EQ(w.GridVar->columnCount(), c.columns);
                EXPECT_EQ(w.GridVar->rowCount(), c.rows);
                EXPECT_EQ(w.matrixRows, c.rows);
                EXPECT_TRUE(w.Frame1->isHidden());
                EXPECT_FALSE(w.GridVar->horizontalHeaderItem(1)->text().isEmpty());
                EXPECT_TRUE(w.GridVar->horizontalHeaderItem(4)->text().isEmpty());
                // while the matrix is shown a sort does nothing
                const QStringList before = codes(w);
                w.ActiveBar21_ToolClick(&w.toolById(0));
                EXPECT_EQ(codes(w), before);
            }
        });
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
    }
    // the sale-side pack quantity of an article without variants
    run(articoli(), QStringLiteral("UPDATE tbArticoli SET SQTAPACK = 12 WHERE CODICE = 'DAD-M8'"));
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("DAD-M8"));
        w.ElabVariante();
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("12"));
        EXPECT_TRUE(w.GridVar->isHidden());
    });
    // a caller without a causal kind is told so, and nothing is prepared
    setJobField(2, QStringLiteral("TIPO_CAUS"), QVariant());
    caller.DatMov->Recordset()->Requery();
    prompt.answer(ui::vbOK);
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("GUA-NITRILE"));
        w.ElabVariante();
        EXPECT_TRUE(w.GridVar->isHidden());
    });
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(60) + u'\n' + u'[' + DizionMsg(1090) + QStringLiteral(" ... ]")});
}

// From "Commesse": F2 on the lines of a job of the branch warehouse opens the picker on that
// warehouse's articles; the alternative code finds an article and list "0" shows its tenth price.
TEST_F(PickerOpenersTest, FromAJobF2OpensThePickerOnItsWarehouse)
{
    ui::TestPrompt prompt;
    GLocale().StileDataSql = 103;
    for (const char *band : {"Movimenti Analitici", "zToolbarC"})
        main->commandBar()
            ->addBand(QString::fromLatin1(band), ui::BandType::Toolbar)
            .addTool(QStringLiteral("Commesse"), ui::ButtonTool, QStringLiteral("Commesse Cliente"));
    setJobField(3, QStringLiteral("RICARSCON"), 1);
    ASSERT_EQ(scalar(commesse(),
                     QStringLiteral("SELECT DEPOSITO FROM ") + yearTable("tbCom") + QStringLiteral(" WHERE NUMERO = 3"))
                  .toInt(),
              1);
    GOptions().FindA = 1;
    GOptions().QrySel = true;
    const MainCommand command = jobsCommands().first();
    command.run(*main,
                main->commandBar()->Bands(QStringLiteral("Movimenti Analitici")).Tools(QStringLiteral("Commesse")),
                QString());
    QCoreApplication::processEvents();
    auto *jobs = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremila")));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    moveTo(jobs->DatMov, QStringLiteral("NUMERO"), 3);
    jobs->SSTab1->setCurrentIndex(1);
    jobs->AbilitaModifica();
    ASSERT_TRUE(jobs->headerLocked());
    QString suffix = QStringLiteral("?");
    QString found;
    double price = -1;
    frmSeekA::setModalRunner([&](frmSeekA &w) {
        suffix = w.vrf8->text();
        w.MaskEdBox11->setText(QStringLiteral("ML-778812"));
        w.VerSqlMask11();
        found = currentCode(w);
        chooseList(w, QStringLiteral("0"));
        price = w.MaskEdBox2->text().replace(u',', u'.').toDouble();
        w.Unload();
    });
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(jobs->GridMovv, &f2);
    QCoreApplication::processEvents();
    EXPECT_EQ(suffix, QStringLiteral("2"));
    EXPECT_EQ(found, QStringLiteral("VIT-M8X30"));
    EXPECT_NEAR(price, listPrice(QStringLiteral("VIT-M8X30"), QStringLiteral("PREZZ_VEN34")), 1e-9);
    EXPECT_GT(price, 0);
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Cento")), nullptr);
    jobs->Uscita();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.texts(), QStringList()) << prompt.describe().toStdString();
}

} // namespace

// Leaving the quantity of a job's row prices it from the customer's own lines (the break
// line from 10 pieces, "Listino" blinking) and asks before going beyond the free stock.
TEST_F(PickerOpenersTest, TheQuantityPricesFromTheCustomersLinesAndWarnsBeyondTheStock)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    // a sale causal: a production row ("P", the demo jobs' own) never asks about the stock
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    const QVariant customer = scalar(commesse(), QStringLiteral("SELECT CODICE_CF FROM ") + yearTable("tbCom") +
                                                     QStringLiteral(" WHERE NUMERO = 2"));
    ASSERT_GT(customer.toInt(), 0);
    // the demo customer's own lines of the screws: 0.11, and 0.095 from 10 pieces
    EXPECT_EQ(
        scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbListP WHERE CODICE_CF = ?"), {customer}).toInt(), 2);
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        w.RicarScon = true;
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.MaskEdBox1->setText(QStringLiteral("12"));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(w.Label2->text(), QString::fromUtf8("(1°) ") + DizionMsg(1118));
        EXPECT_EQ(w.Timer1->interval(), 600);
        EXPECT_NEAR(w.MaskEdBox2->text().replace(u',', u'.').toDouble(), 0.095, 1e-9);
        EXPECT_TRUE(w.Cmd1->isEnabled());
        w.MaskEdBox1->setText(QStringLiteral("5"));
        w.MaskEdBox1_LostFocus();
        EXPECT_NEAR(w.MaskEdBox2->text().replace(u',', u'.').toDouble(), 0.11, 1e-9);
        const double free = scalar(articoli(),
                                   QStringLiteral("SELECT a.QUANTITA - a.IMPEGNATO FROM tbArt a INNER JOIN "
                                                  "tbArticoli b ON a.NUMERO = b.NUMERO WHERE b.CODICE = ?"),
                                   {QStringLiteral("VIT-M8X30")})
                                .toDouble();
        GOptions().Messaggi = false;
        prompt.answer(ui::vbYes);
        w.MaskEdBox1->setText(QString::number(int(free) + 1000));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(w.vrf2->text(), QStringLiteral("1"));
    });
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(744)});
}

// With LstVndSpp the purchase price beside a sale row is the supplier's price for this
// customer at the row's quantity (breaks 10 and 50); a price that ended before the document
// date is passed over.
TEST_F(PickerOpenersTest, TheSupplierPriceForTheCustomerFollowsTheBreaks)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    GOptions().LstVndSpp = true;
    GOptions().Messaggi = true;
    const QVariant customer = scalar(commesse(), QStringLiteral("SELECT CODICE_CF FROM ") + yearTable("tbCom") +
                                                     QStringLiteral(" WHERE NUMERO = 2"));
    const QString insert =
        QStringLiteral("INSERT INTO tbArtForn (NUMERO, CODICE_CF, CODICE_CFC, PREZZ_ACQU, ACQ2B, PREZZ_ACQ2, ACQ3B, "
                       "PREZZ_ACQ3, DATAF) "
                       "SELECT NUMERO, 1, ?, ?, 10, ?, 50, ?, ? FROM tbArticoli WHERE CODICE = 'VIT-M8X30'");
    run(articoli(), insert, {customer, 9.0, 9.0, 9.0, QDate(2000, 1, 31)});
    run(articoli(), insert, {customer, 3.0, 2.5, 2.25, QVariant()});
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        w.RicarScon = true;
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        for (const auto &[quantity, price] :
             QList<std::pair<const char *, double>>{{"5", 3.0}, {"12", 2.5}, {"60", 2.25}}) {
            w.MaskEdBox1->setText(QString::fromLatin1(quantity));
            w.MaskEdBox1_LostFocus();
            EXPECT_NEAR(w.Text5->text().replace(u',', u'.').toDouble(), price, 1e-9) << quantity;
        }
    });
}

namespace
{

// OK on a job's picker posts the article as a priced job line in the lock's one transaction:
// the job's lines get it, the job's open launch commits the article, the stock of a job line
// stays; an article held by another workstation is refused, naming it, and posts nothing.
TEST_F(PickerOpenersTest, OkPostsTheArticleAsAJobLineWithItsProductionCommitments)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    GOptions().MagOpen = true;
    const QVariant job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM ") + yearTable("tbCom") +
                                                QStringLiteral(" WHERE NUMERO = 2"));
    const qlonglong screws =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VIT-M8X30'")).toLongLong();
    const auto lineCount = [&] {
        return scalar(commesse(),
                      QStringLiteral("SELECT COUNT(*) FROM ") + yearTable("tbComm") +
                          QStringLiteral(" WHERE NUMERO_DOC = ? AND NUMERO = ?"),
                      {job, screws})
            .toInt();
    };
    const auto launched = [&] {
        return scalar(articoli(),
                      QStringLiteral("SELECT QTAPROD FROM tbImpProd WHERE NUMERO = ? AND TIPO = 'L' AND "
                                     "RIFLANCCAR = 14"),
                      {screws})
            .toDouble();
    };
    const auto stock = [&] {
        return scalar(articoli(), QStringLiteral("SELECT SUM(QUANTITA) FROM tbSituaz WHERE NUMERO = ?"), {screws})
            .toDouble();
    };
    const QVariant customer = scalar(commesse(), QStringLiteral("SELECT CODICE_CF FROM ") + yearTable("tbCom") +
                                                     QStringLiteral(" WHERE NUMERO = 2"));
    ASSERT_GT(customer.toInt(), 0);
    const auto lastSales = [&] {
        return scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbUltVend WHERE CODICE_CF = ? AND NUMERO = ?"),
                      {customer, screws})
            .toInt();
    };
    run(articoli(), QStringLiteral("DELETE FROM tbUltVend WHERE NUMERO = ?"), {screws});
    const int linesBefore = lineCount();
    const double launchedBefore = launched(), stockBefore = stock();
    const double productionBefore =
        scalar(articoli(), QStringLiteral("SELECT QTAPROD FROM tbArt WHERE NUMERO = ?"), {screws}).toDouble();
    PickerCallerStandIn caller;
    setWindowTag(&caller.window, QStringLiteral("Gestione Commesse Analitiche"));
    bindJob(caller, 2, QStringLiteral("Tremila"));
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.vrf7->setText(customer.toString());
        w.toolById(11).setEnabled(true);
        w.MaskEdBox1->setText(QStringLiteral("4"));
        w.MaskEdBox1_LostFocus();
        ASSERT_TRUE(w.Cmd1->isEnabled());
        w.Cmd1->click();
        EXPECT_FALSE(w.Cmd1->isEnabled());
        // the sale is recorded for the customer; the same net price again is not
        EXPECT_EQ(lastSales(), 1);
        w.MaskEdBox1_LostFocus();
        w.Cmd1->click();
        EXPECT_EQ(lastSales(), 1);
        EXPECT_EQ(lineCount(), linesBefore + 2);
        EXPECT_TRUE(w.Cmd1->isVisible() || !w.isVisible());

        // a second workstation holds the article: refused by its lock, nothing posted
        ConnectionPtr bob;
        db::RecordsetPtr none, held;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        GSession().Utente = QStringLiteral("BOB").leftJustified(15);
        ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), bob, none), 0);
        GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
        short flag = 0;
        ASSERT_EQ(
            BlockRdAdoXX(bob, held, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE NUMERO = ?"), flag, {screws}),
            0);
        w.MaskEdBox1->setText(QStringLiteral("3"));
        w.MaskEdBox1_LostFocus();
        prompt.answer(ui::vbOK);
        w.Cmd1->click();
        bob->RollbackTrans();
    });
    EXPECT_EQ(lineCount(), linesBefore + 2);
    const db::QueryResult line =
        run(commesse(),
            QStringLiteral("SELECT TIPO, QUANTITA, QUANTITA1, QUANTITA2, PREZZ_ORIG FROM ") + yearTable("tbComm") +
                QStringLiteral(" WHERE NUMERO_DOC = ? AND NUMERO = ? ORDER BY SQZ DESC"),
            {job, screws});
    ASSERT_GT(line.rowCount, 0);
    EXPECT_EQ(line.cells.value(0).toString(), QStringLiteral("A"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_DOUBLE_EQ(line.cells.value(i).toDouble(), 4);
    // each line the picker's OK (frmSeekA) writes records the cost of the lot that priced it,
    // the oldest screws' 0.058, as the customer's last sale does
    EXPECT_DOUBLE_EQ(line.cells.value(4).toDouble(), 0.058);
    EXPECT_DOUBLE_EQ(line.cells.value(9).toDouble(), 0.058);
    EXPECT_DOUBLE_EQ(scalar(articoli(),
                            QStringLiteral("SELECT PREZZ_ORIG FROM tbUltVend WHERE CODICE_CF = ? AND "
                                           "NUMERO = ?"),
                            {customer, screws})
                         .toDouble(),
                     0.058);
    // launch 14 of job 1 (a row of 1) commits each line's 4 screws; a job line moves no stock
    EXPECT_DOUBLE_EQ(launched(), launchedBefore + 8);
    EXPECT_DOUBLE_EQ(
        scalar(articoli(), QStringLiteral("SELECT QTAPROD FROM tbArt WHERE NUMERO = ?"), {screws}).toDouble(),
        productionBefore + 8);
    EXPECT_DOUBLE_EQ(stock(), stockBefore);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("LoginName: BOB"))) << prompt.log()[0].text.toStdString();
    // the screws' ANALIT "10100101": account "101001" with the class the demo chart gives it
    const db::QueryResult analytic =
        run(commesse(),
            QStringLiteral("SELECT CODCONTO, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO FROM ") + yearTable("tbComm") +
                QStringLiteral(" WHERE NUMERO_DOC = ? AND NUMERO = ? ORDER BY SQZ DESC"),
            {job, screws});
    const db::QueryResult chart = run(contab(), QStringLiteral("SELECT TIPOCONTO, TIPOCOSTO, SPECIFCOSTO FROM "
                                                               "tbXPConti WHERE CODCONTO = '101001'"));
    ASSERT_EQ(chart.rowCount, 1);
    EXPECT_EQ(analytic.cells.value(0).toString(), QStringLiteral("101001"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(analytic.cells.value(i + 1).toInt(), chart.cells.value(i).toInt());
}

// With weights kept per article, a quantity not above the tare is refused and nothing is posted.
TEST_F(PickerOpenersTest, OkRefusesAQuantityNotAboveTheTare)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    GOptions().PesiArt = true;
    GOptions().MagOpen = true;
    const auto lines = [&] {
        return scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM ") + yearTable("tbComm")).toInt();
    };
    const int before = lines();
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.MaskEdBox1->setText(QStringLiteral("5"));
        w.MaskEdBox1_LostFocus();
        w.MaskEdBox17->setText(QStringLiteral("5"));
        prompt.answer(ui::vbOK);
        w.Cmd1->click();
        EXPECT_TRUE(w.Cmd1->isEnabled());
    });
    EXPECT_EQ(prompt.texts(),
              QStringList{DizionMsg(10) + QStringLiteral("\r\n\r\n[") + DizionMsg(984) + QStringLiteral("]")});
    EXPECT_EQ(lines(), before);
    GOptions().PesiArt = false;
}

// A load row from a supplier is priced from that supplier's breaks of the elbow fitting (10
// and 50 pieces), the label naming the break; without a supplier the two demo suppliers are
// offered in "Elenco Fornitori" and nothing is priced; a load without a party kind takes the
// article's own price.
TEST_F(PickerOpenersTest, ALoadRowTakesTheSuppliersBreakOrOffersTheSuppliers)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("C"));
    setJobField(2, QStringLiteral("CLFR_CAUS"), QStringLiteral("F"));
    const QVariant supplier =
        scalar(companyCatalogue(QStringLiteral("CLIENTI")),
               QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = 'ACCIAIERIE VALBRENTA S.P.A.'"));
    ASSERT_GT(supplier.toInt(), 0);
    setJobField(2, QStringLiteral("CODICE_CF"), supplier);
    const auto number = [](const QString &text) { return QString(text).replace(u',', u'.').toDouble(); };
    // a picker on the job as it now stands
    const auto onJob = [&](const std::function<void(frmSeekA &)> &user) {
        PickerCallerStandIn caller;
        bindJob(caller, 2, QStringLiteral("Tremila"));
        withPicker(QStringLiteral("3000"), QString(), user);
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
    };
    {
        onJob([&](frmSeekA &w) {
            w.RicarScon = true;
            moveToCode(w, QStringLiteral("RAC-GOM34"));
            struct Case {
                const char *quantity;
                int level;
                double price, discount;
            };
            for (const Case &c : {Case{"5", 1, 1.6, 10}, Case{"12", 2, 1.6, 15}, Case{"60", 3, 1.6, 20}}) {
                if (number(QString::fromLatin1(c.quantity)) < 50)
                    prompt.answer(ui::vbYes); // below the reorder quantity: kept
                w.MaskEdBox1->setText(QString::fromLatin1(c.quantity));
                w.MaskEdBox1_LostFocus();
                EXPECT_EQ(w.Label2->text(),
                          QStringLiteral("(%1").arg(c.level) + QString::fromUtf8("°) ") + DizionMsg(1114))
                    << c.quantity;
                EXPECT_NEAR(number(w.MaskEdBox2->text()), c.price, 1e-9) << c.quantity;
                EXPECT_NEAR(number(w.MaskEdBox3->text()), c.discount, 1e-9) << c.quantity;
                EXPECT_EQ(w.vrf1->text(), supplier.toString());
                EXPECT_EQ(w.vrf3->text(), QStringLiteral("AV-GOM34"));
            }
        });
    }
    EXPECT_EQ(prompt.texts(), QStringList(2, DizionMsg(245)));
    prompt.clear();
    // no supplier named: both are offered and the row keeps its price
    setJobField(2, QStringLiteral("CODICE_CF"), 0);
    int offered = 0;
    ListDetailDialog::setModalRunner([&](ListDetailDialog &d) {
        auto &window = static_cast<frmSeekAF &>(d);
        offered = window.DatSeekAF->Recordset()->RecordCount();
        window.hide();
    });
    {
        onJob([&](frmSeekA &w) {
            moveToCode(w, QStringLiteral("RAC-GOM34"));
            w.MaskEdBox2->clear();
            w.MaskEdBox1->setText(QStringLiteral("60"));
            w.MaskEdBox1_LostFocus();
            EXPECT_EQ(offered, 2);
            EXPECT_EQ(number(w.MaskEdBox2->text()), 0);
        });
    }
    ListDetailDialog::setModalRunner({});
    // a load without a party kind: the article's own price, no discounts
    setJobField(2, QStringLiteral("CLFR_CAUS"), QString());
    {
        onJob([&](frmSeekA &w) {
            moveToCode(w, QStringLiteral("RAC-GOM34"));
            w.MaskEdBox1->setText(QStringLiteral("60"));
            w.MaskEdBox1_LostFocus();
            EXPECT_NEAR(number(w.MaskEdBox2->text()), 1.4, 1e-9);
            EXPECT_EQ(number(w.MaskEdBox3->text()), 0);
        });
    }
}

// With batch codes in use a sale row of the ball valve, which has three batches with free
// stock, offers them in "Situazione Carico"; the chosen batch's supplier and price come
// back, and a batch that cannot cover the row cuts the quantity to what it has free (266).
TEST_F(PickerOpenersTest, TheChosenBatchComesBackIntoTheRow)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    GOptions().VarSet = 2;
    GOptions().Messaggi = true;
    const QVariant valve =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VAL-SFERA34'"));
    // the newest batch carries a batch code and has 6 free
    run(articoli(),
        QStringLiteral("UPDATE tbSituaz SET VAR = 'L2603', QUANTITA = 8, IMPEGNATO = 2 WHERE NUMERO = ? AND "
                       "PREZZ_ACQU > 5"),
        {valve});
    int offered = 0;
    frmSeekSt::setModalRunner([&](frmSeekSt &st) {
        const db::RecordsetPtr batches = st.DatSituaz->Recordset();
        offered = batches->RecordCount();
        batches->MoveLast();
        st.tool(QStringLiteral("Conferma")).Click();
    });
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    prompt.answer(ui::vbOK);
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        w.RicarScon = true;
        moveToCode(w, QStringLiteral("VAL-SFERA34"));
        w.MaskEdBox1->setText(QStringLiteral("10"));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(offered, 3);
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("6"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("L2603"));
        EXPECT_EQ(w.vrf1->text(),
                  scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                         QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = 'ELETTROFORNITURE "
                                        "ADRIATICHE S.R.L.'"))
                      .toString());
    });
    frmSeekSt::setModalRunner({});
    GOptions().VarSet = 0;
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(266)});
}

// With factors kept in the article (NoFatMlt 2) the customer's line gives the article its
// factors and the row its quantity; the customer's own code of the article goes with the row
// for the callers whose documents print it.
TEST_F(PickerOpenersTest, TheCustomersLineGivesTheFactorsAndTheCustomersCodeGoesWithTheRow)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    GOptions().NoFatMlt = 2;
    const QVariant customer = scalar(commesse(), QStringLiteral("SELECT CODICE_CF FROM ") + yearTable("tbCom") +
                                                     QStringLiteral(" WHERE NUMERO = 2"));
    run(articoli(), QStringLiteral("UPDATE tbListP SET FATMLT1 = 2, FATMLT2 = 3 WHERE CODICE_CF = ?"), {customer});
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        w.RicarScon = true;
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.MaskEdBox1->setText(QStringLiteral("12"));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(w.MaskEdBox1->text(), QStringLiteral("6"));
        EXPECT_EQ(w.vrf3->text(), QString()) << "a job prints no customer's code";
    });
    GOptions().NoFatMlt = 0;
    const db::QueryResult factors =
        run(articoli(), QStringLiteral("SELECT VALORE1, VALORE2 FROM tbArticoli WHERE CODICE = 'VIT-M8X30'"));
    EXPECT_EQ(factors.cells.value(0).toDouble(), 2);
    EXPECT_EQ(factors.cells.value(1).toDouble(), 3);
    // an invoice's caller gets the code the customer uses (demo: ML-778812)
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        customerArticleCode(w, caller.DatMov->Recordset(), w.DatSeekA->Recordset());
        EXPECT_EQ(w.vrf3->text(), QStringLiteral("ML-778812"));
    });
}

// "Conferma" of "Elenco Fornitori" opened for a job line writes the second demo supplier of
// the elbow fitting at its second break into the line: supplier, list price, discounts, net
// price and totals; a line held by another workstation is refused, naming the holder, and
// stays as it was.
TEST_F(PickerOpenersTest, TheConfirmedSupplierPriceGoesIntoTheJobLine)
{
    ui::TestPrompt prompt;
    const QString lines = yearTable("tbComm");
    const QVariant job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM ") + yearTable("tbCom") +
                                                QStringLiteral(" WHERE NUMERO = 2"));
    const QVariant line = scalar(
        commesse(), QStringLiteral("SELECT MIN(SQZ) FROM ") + lines + QStringLiteral(" WHERE NUMERO_DOC = ?"), {job});
    ASSERT_FALSE(line.isNull());
    run(commesse(),
        QStringLiteral("UPDATE ") + lines +
            QStringLiteral(" SET QUANTITA = 20, VALUTA = 1, CODICE_IVA = '22' WHERE SQZ = ?"),
        {line});
    const QVariant elbow =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'RAC-GOM34'"));
    const QVariant second = scalar(
        companyCatalogue(QStringLiteral("CLIENTI")),
        QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = 'ELETTROFORNITURE ADRIATICHE S.R.L.'"));
    const auto stored = [&] {
        const db::QueryResult r =
            run(commesse(),
                QStringLiteral("SELECT CODICE_CF, PREZZ_ACQU, SCON_RICAR, PREZZ_SCONT, PREZZ_VEND, PREZZ_IVATO FROM ") +
                    lines + QStringLiteral(" WHERE SQZ = ?"),
                {line});
        QStringList out;
        for (const QVariant &v : r.cells)
            out << QString::number(v.toDouble(), 'f', 4);
        return out;
    };
    const auto confirm = [&] {
        PickerCallerStandIn caller;
        bindJob(caller, 2, QStringLiteral("Tremila"));
        moveTo(caller.DatMovv, QStringLiteral("SQZ"), line);
        frmSeekAF window;
        ASSERT_EQ(SettaArtForn(window, QStringLiteral("3000"), QStringLiteral("P"), QString(), elbow, 0, true), 0);
        moveTo(window.DatSeekAF, QStringLiteral("CODICE_CF"), second);
        window.tool(QStringLiteral("Listino Acquisto")).setCBListIndex(1);
        window.tool(QStringLiteral("Conferma Listino")).Click();
        EXPECT_FALSE(window.isVisible());
        window.Unload();
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
    };
    const QStringList before = stored();
    // held by another workstation
    {
        db::Connection other;
        other.Open(commesse());
        other.BeginTrans();
        db::Recordset held;
        held.Open(QStringLiteral("SELECT * FROM ") + lines + QStringLiteral(" WHERE SQZ = ?"), other, db::adOpenKeyset,
                  db::adLockPessimistic, {line});
        ASSERT_FALSE(held.Eof());
        prompt.answer(ui::vbOK);
        confirm();
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(87))) << prompt.log()[0].text.toStdString();
        held.Close();
        other.RollbackTrans();
    }
    EXPECT_EQ(stored(), before);
    confirm();
    // 1.55 less 15%: 1.3175 a piece, 20 pieces, VAT 22%
    EXPECT_EQ(stored(), (QStringList{QString::number(second.toDouble(), 'f', 4), "1.5500", "15.0000", "1.3175",
                                     "26.3500", "32.1500"}));
}

// A load whose supplier is not named yet, of an article two demo suppliers sell: the picker's
// quantity opens "Elenco Fornitori" for the choice, and its "Conferma" (frmSeekAFConfirmation)
// takes the chosen supplier's second break into the picker's row: price and discount in the
// installation's number form, the supplier, its own code and the break's label.
TEST_F(PickerOpenersTest, TheSupplierChosenForALoadGivesThePickersRowItsBreak)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("C"));
    setJobField(2, QStringLiteral("CLFR_CAUS"), QStringLiteral("F"));
    setJobField(2, QStringLiteral("CODICE_CF"), 0);
    const QVariant second = scalar(
        companyCatalogue(QStringLiteral("CLIENTI")),
        QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = 'ELETTROFORNITURE ADRIATICHE S.R.L.'"));
    ASSERT_FALSE(second.isNull());
    QStringList listed;
    ListDetailDialog::setModalRunner([&](ListDetailDialog &d) {
        auto *window = qobject_cast<frmSeekAF *>(&d);
        ASSERT_NE(window, nullptr);
        const db::RecordsetPtr rows = window->DatSeekAF->Recordset()->Clone();
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            listed << rows->value(QStringLiteral("NOMINATIVO")).toString().trimmed();
        moveTo(window->DatSeekAF, QStringLiteral("CODICE_CF"), second);
        window->tool(QStringLiteral("Listino Acquisto")).setCBListIndex(1);
        window->tool(QStringLiteral("Conferma Listino")).Click();
        EXPECT_FALSE(window->isVisible());
    });
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        moveToCode(w, QStringLiteral("RAC-GOM34"));
        // below the article's reorder quantity: confirmed as typed
        prompt.answer(ui::vbYes);
        w.MaskEdBox1->setText(QStringLiteral("20"));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(w.MaskEdBox2->text(), QStringLiteral("1,55"));
        EXPECT_EQ(w.MaskEdBox3->text(), QStringLiteral("15"));
        EXPECT_EQ(w.vrf1->text(), second.toString());
        EXPECT_EQ(w.vrf3->text(), QStringLiteral("EA-GOM34"));
        EXPECT_EQ(w.Label2->text(), QString::fromUtf8("(2°) ") + DizionMsg(1114));
    });
    ListDetailDialog::setModalRunner({});
    EXPECT_EQ(listed, (QStringList{QStringLiteral("ACCIAIERIE VALBRENTA S.P.A."),
                                   QStringLiteral("ELETTROFORNITURE ADRIATICHE S.R.L.")}));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(245)});
}

// A load from a supplier that already has a batch of the article on order asks first (242);
// No ends the quantity entry there. A supplier's invoice that is to become the batch code
// and is missing asks too (243).
TEST_F(PickerOpenersTest, TheBatchQuestionsComeBeforeTheQuantityChecks)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("X"));
    setJobField(2, QStringLiteral("CLFR_CAUS"), QStringLiteral("F"));
    setJobField(
        1, QStringLiteral("CODICE_CF"),
        scalar(companyCatalogue(QStringLiteral("CLIENTI")),
               QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = 'ACCIAIERIE VALBRENTA S.P.A.'")));
    {
        PickerCallerStandIn caller;
        bindJob(caller, 2, QStringLiteral("Tremila"));
        withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
            moveToCode(w, QStringLiteral("VIT-M8X30")); // 1 000 on order from this supplier
            w.MaskEdBox2->setText(QStringLiteral("7"));
            prompt.answer(ui::vbNo);
            w.MaskEdBox1->setText(QStringLiteral("5"));
            w.MaskEdBox1_LostFocus();
            EXPECT_EQ(w.MaskEdBox2->text(), QStringLiteral("7")) << "not priced";
            EXPECT_FALSE(w.Cmd1->isEnabled());
        });
        GWindows().Finestre.remove(QStringLiteral("Tremila"));
    }
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(242)});
    prompt.clear();
    // a load by delivery note with batch codes from the supplier's invoice, none given
    GOptions().VarSet = 2;
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("C"));
    {
        PickerCallerStandIn caller;
        bindJob(caller, 2, QStringLiteral("Otto"));
        withPicker(QStringLiteral("8"), QString(), [&](frmSeekA &w) {
            moveToCode(w, QStringLiteral("VIT-M8X30"));
            prompt.answer(ui::vbNo);
            w.MaskEdBox1->setText(QStringLiteral("5"));
            w.MaskEdBox1_LostFocus();
            EXPECT_FALSE(w.Cmd1->isEnabled());
        });
        GWindows().Finestre.remove(QStringLiteral("Otto"));
    }
    GOptions().VarSet = 0;
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(243)});
}

} // namespace

// Leaving the quantity of a sale row offers the article's units (pieces, and boxes of 100),
// the ten sale lists and the article's sale VAT rate; a row in boxes keeps its price and is
// checked against the free stock in pieces; a chosen variant is checked against its batches.
TEST_F(PickerOpenersTest, TheRowOffersUnitsListsAndVatAndChecksTheStockOfItsUnitAndVariant)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    GOptions().Messaggi = false;
    const qlonglong valve =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VAL-SFERA34'")).toLongLong();
    for (const auto &[quantity, variant] : {std::pair{30, "L1"}, std::pair{20, "L2"}, std::pair{15, "L3"}})
        run(articoli(), QStringLiteral("UPDATE tbSituaz SET VAR = ? WHERE NUMERO = ? AND QUANTITA = ?"),
            {QString::fromLatin1(variant), valve, quantity});
    const double screwsFree =
        scalar(articoli(), QStringLiteral("SELECT a.QUANTITA - a.IMPEGNATO FROM tbArt a INNER JOIN tbArticoli b ON "
                                          "a.NUMERO = b.NUMERO WHERE b.CODICE = 'VIT-M8X30'"))
            .toDouble();
    ASSERT_GT(screwsFree, 1000);
    ASSERT_LT(screwsFree, 2000);
    frmSeekSt::setModalRunner([](frmSeekSt &) {}); // the batch choice of the valve: none taken
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        w.RicarScon = true;
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.MaskEdBox1->setText(QStringLiteral("2"));
        w.MaskEdBox1_LostFocus();
        ASSERT_EQ(w.Combo1->count(), 2);
        EXPECT_EQ(w.Combo1->itemText(0), QStringLiteral("PZ"));
        EXPECT_EQ(w.Combo1->itemText(1), QStringLiteral("CF"));
        EXPECT_TRUE(w.Combo1->isEnabled());
        EXPECT_EQ(w.vrf6->text(), QStringLiteral("1"));
        EXPECT_EQ(w.Combo2->count(), 10);
        EXPECT_EQ(w.Combo2->currentText(), QStringLiteral("1"));
        EXPECT_EQ(w.Label17->text(), QStringLiteral("Iva"));
        EXPECT_EQ(w.MaskEdBox8->text(), QStringLiteral("22"));
        EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
        // boxes of 100: the price follows the unit, and 20 boxes are 2000 pieces
        const double piece = w.MaskEdBox2->text().replace(u',', u'.').toDouble();
        w.Combo1->setCurrentIndex(1);
        w.Combo1_Click();
        EXPECT_EQ(w.vrf6->text(), QStringLiteral("2"));
        const QString boxPrice = w.MaskEdBox2->text();
        EXPECT_NEAR(QString(boxPrice).replace(u',', u'.').toDouble(), piece * 100, 0.01);
        prompt.answer(ui::vbYes);
        w.MaskEdBox1->setText(QStringLiteral("20"));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(744)});
        EXPECT_EQ(w.vrf2->text(), QStringLiteral("1"));
        EXPECT_EQ(w.MaskEdBox2->text(), boxPrice);
        EXPECT_EQ(w.Combo1->currentIndex(), 1);
        w.MaskEdBox1->setText(QStringLiteral("10"));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(prompt.texts().size(), 1);
        EXPECT_EQ(w.vrf2->text(), QStringLiteral("0"));

        // the valve has one unit; its variant L3 has 15 free of the article's 61, and 10 stay as
        // the minimum stock
        moveToCode(w, QStringLiteral("VAL-SFERA34"));
        w.MaskEdBox1->setText(QStringLiteral("16"));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(w.Combo1->count(), 1);
        EXPECT_FALSE(w.Combo1->isEnabled());
        EXPECT_EQ(prompt.texts().size(), 1) << prompt.describe().toStdString();
        w.Command2->show();
        w.Command2->setText(QStringLiteral("L3"));
        prompt.answer(ui::vbNo);
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(prompt.texts().value(1), DizionMsg(744));
        w.MaskEdBox1->setText(QStringLiteral("5"));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
        EXPECT_TRUE(w.Cmd1->isEnabled());
    });
}

// In the dimension mode the quantity of an article with dimensions is computed at once by the
// dimension calculator (2 x 3 per piece), and the row is ready to confirm.
TEST_F(PickerOpenersTest, TheDimensionModeComputesTheQuantityFromTheMeasures)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    GOptions().Messaggi = true;
    GOptions().NoFatMlt = 3;
    GOptions().NumDecQta = 2;
    run(articoli(), QStringLiteral("UPDATE tbArticoli SET VALORE1 = 2 WHERE CODICE = 'VIT-M8X30'"));
    int asked = 0;
    frmSeekX1::setModalRunner([&](frmSeekX1 &dialog) {
        ++asked;
        EXPECT_EQ(dialog.windowTitle(), DizionMsg(1187));
        dialog.MaskEdBox1->setText(QStringLiteral("2"));
        dialog.MaskEdBox2->setText(QStringLiteral("3"));
    });
    PickerCallerStandIn caller;
    bindJob(caller, 2, QStringLiteral("Tremila"));
    withPicker(QStringLiteral("3000"), QString(), [&](frmSeekA &w) {
        w.RicarScon = true;
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        w.MaskEdBox1->setText(QStringLiteral("2"));
        w.MaskEdBox1_LostFocus();
        EXPECT_EQ(asked, 1);
        EXPECT_DOUBLE_EQ(w.MaskEdBox1->text().replace(u',', u'.').toDouble(), 12);
        EXPECT_EQ(w.HScroll1->value(), 0);
        EXPECT_TRUE(w.Cmd1->isEnabled());
        // the totals follow the computed quantity
        const double unit = w.MaskEdBox5->text().replace(u',', u'.').toDouble();
        EXPECT_NEAR(w.Text2->text().replace(u',', u'.').toDouble(), unit * 12, 0.011);
    });
    frmSeekX1::setModalRunner({});
    GOptions().NoFatMlt = 0;
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// "Conferma" of "Elenco Fornitori" for a posted row of a document that moves stock (caller 8):
// the row's 4 pieces leave the first supplier's lot for a new lot of the second supplier at
// its second break, the row keeps the new purchase price; confirming the same supplier again
// asks first, and No moves nothing.
TEST_F(PickerOpenersTest, AnotherSuppliersPriceMovesThePostedRowToItsLot)
{
    ui::TestPrompt prompt;
    setJobField(2, QStringLiteral("DEPOSITO"), QVariant(0));
    setJobField(2, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
    setJobField(2, QStringLiteral("CLFR_CAUS"), QStringLiteral("C"));
    const QString lines = yearTable("tbComm");
    const QVariant job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM ") + yearTable("tbCom") +
                                                QStringLiteral(" WHERE NUMERO = 2"));
    const QVariant line = scalar(
        commesse(), QStringLiteral("SELECT MIN(SQZ) FROM ") + lines + QStringLiteral(" WHERE NUMERO_DOC = ?"), {job});
    const QVariant elbow =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'RAC-GOM34'"));
    const auto supplierCode = [&](const char *name) {
        return scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                      QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = ?"),
                      {QString::fromLatin1(name)})
            .toLongLong();
    };
    const qlonglong first = supplierCode("ACCIAIERIE VALBRENTA S.P.A.");
    const qlonglong second = supplierCode("ELETTROFORNITURE ADRIATICHE S.R.L.");
    run(commesse(),
        QStringLiteral("UPDATE ") + lines +
            QStringLiteral(" SET NUMERO = ?, CODICE = 'RAC-GOM34', QUANTITA = 4, VALUTA = 1, PREZZ_ACQU = 1.4, "
                           "PREZZ_VEND = 5.6, CODICE_CF = ?, PREZZ_ORIG = 1.4 WHERE SQZ = ?"),
        {elbow, first, line});
    const auto lotsOfElbow = [&] {
        const db::QueryResult r = run(articoli(),
                                      QStringLiteral("SELECT CODICE_CF, PREZZ_ACQU, QUANTITA FROM tbSituaz WHERE "
                                                     "NUMERO = ? ORDER BY SQZ"),
                                      {elbow});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1@%2:%3")
                       .arg(r.cells[i * 3].toLongLong() == first    ? "first"
                            : r.cells[i * 3].toLongLong() == second ? "second"
                                                                    : "other")
                       .arg(r.cells[i * 3 + 1].toDouble())
                       .arg(r.cells[i * 3 + 2].toDouble());
        return out;
    };
    const double onHand =
        scalar(articoli(), QStringLiteral("SELECT QUANTITA FROM tbArt WHERE NUMERO = ?"), {elbow}).toDouble();
    const auto confirm = [&] {
        PickerCallerStandIn caller;
        bindJob(caller, 2, QStringLiteral("Otto"));
        moveTo(caller.DatMovv, QStringLiteral("SQZ"), line);
        frmSeekAF window;
        ASSERT_EQ(SettaArtForn(window, QStringLiteral("8"), QStringLiteral("S"), QStringLiteral("C"), elbow, 0, true),
                  0);
        moveTo(window.DatSeekAF, QStringLiteral("CODICE_CF"), second);
        window.tool(QStringLiteral("Listino Acquisto")).setCBListIndex(1);
        window.tool(QStringLiteral("Conferma Listino")).Click();
        window.Unload();
        GWindows().Finestre.remove(QStringLiteral("Otto"));
    };
    ASSERT_EQ(lotsOfElbow(), (QStringList{"first@1.4:80", "second@1.35:40"}));
    confirm();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(lotsOfElbow(), (QStringList{"first@1.4:84", "second@1.35:40", "second@1.3175:-4"}));
    EXPECT_DOUBLE_EQ(
        scalar(articoli(), QStringLiteral("SELECT QUANTITA FROM tbArt WHERE NUMERO = ?"), {elbow}).toDouble(), onHand);
    const db::QueryResult row =
        run(commesse(), QStringLiteral("SELECT CODICE_CF, PREZZ_ORIG FROM ") + lines + QStringLiteral(" WHERE SQZ = ?"),
            {line});
    EXPECT_EQ(row.cells.value(0).toLongLong(), second);
    EXPECT_DOUBLE_EQ(row.cells.value(1).toDouble(), 1.3175);
    // the same supplier again: the question, and No leaves the lots
    prompt.answer(ui::vbNo);
    confirm();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(262)});
    EXPECT_EQ(lotsOfElbow(), (QStringList{"first@1.4:84", "second@1.35:40", "second@1.3175:-4"}));
}

// "Conferma" of "Elenco Fornitori" for a row of a document window of the family that moves no
// stock (caller 2): the row takes the second supplier's first break, and the window's four total
// boxes follow the row's change (its old cost, amount and VAT out, the new ones in), the
// document total being the rounded VAT and taxable; the window's Check2 marks the change.
TEST_F(PickerOpenersTest, ADocumentWindowsTotalBoxesFollowTheConfirmedPrice)
{
    ui::TestPrompt prompt;
    for (const char *field : {"SCONTO1", "SCONTO", "FATTMAGG"})
        setJobField(2, QString::fromLatin1(field), QVariant());
    setJobField(2, QStringLiteral("TOTXXX1"), 0);
    setJobField(2, QStringLiteral("RICARSCON"), 0);
    setJobField(2, QStringLiteral("NUMDEC"), 2);
    const QString lines = yearTable("tbComm");
    const QVariant job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM ") + yearTable("tbCom") +
                                                QStringLiteral(" WHERE NUMERO = 2"));
    const QVariant line = scalar(
        commesse(), QStringLiteral("SELECT MIN(SQZ) FROM ") + lines + QStringLiteral(" WHERE NUMERO_DOC = ?"), {job});
    const QVariant elbow =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'RAC-GOM34'"));
    const qlonglong second = scalar(companyCatalogue(QStringLiteral("CLIENTI")),
                                    QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = ?"),
                                    {QStringLiteral("ELETTROFORNITURE ADRIATICHE S.R.L.")})
                                 .toLongLong();
    run(commesse(),
        QStringLiteral("UPDATE ") + lines +
            QStringLiteral(" SET NUMERO = ?, CODICE = 'RAC-GOM34', QUANTITA = 4, VALUTA = 1, PREZZ_ACQU = 1.4, "
                           "PREZZ_VEND = 5.6, CODICE_IVA = 22, SCON_RICAR = 0, ESCL = 0 WHERE SQZ = ?"),
        {elbow, line});
    PickerCallerStandIn caller;
    std::array<ui::MaskEdBox *, 4> totals{};
    const char *const totalFields[] = {"TOTACQ", "TOTXXX", "TOTIVA", "TOTIND"};
    const char *const before[] = {"100", "200", "44", "244"};
    for (int i = 0; i < 4; ++i) {
        totals[i] = new ui::MaskEdBox(&caller.window);
        totals[i]->setDataField(QString::fromLatin1(totalFields[i]));
        totals[i]->setText(QString::fromLatin1(before[i]));
    }
    auto *changed = new QCheckBox(&caller.window);
    changed->setObjectName(QStringLiteral("Check2"));
    bindJob(caller, 2, QStringLiteral("Due"));
    moveTo(caller.DatMovv, QStringLiteral("SQZ"), line);
    {
        frmSeekAF window;
        ASSERT_EQ(SettaArtForn(window, QStringLiteral("2"), QStringLiteral("S"), QStringLiteral("C"), elbow, 0, true),
                  0);
        moveTo(window.DatSeekAF, QStringLiteral("CODICE_CF"), second);
        window.tool(QStringLiteral("Listino Acquisto")).setCBListIndex(1);
        window.tool(QStringLiteral("Conferma Listino")).Click();
        window.Unload();
    }
    GWindows().Finestre.remove(QStringLiteral("Due"));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    const db::QueryResult row =
        run(commesse(),
            QStringLiteral("SELECT PREZZ_ACQU, PREZZ_VEND FROM ") + lines + QStringLiteral(" WHERE SQZ = ?"), {line});
    const double price = row.cells.value(0).toDouble(), amount = row.cells.value(1).toDouble();
    ASSERT_DOUBLE_EQ(price, 1.55);
    ASSERT_DOUBLE_EQ(amount, 5.27); // 4 pieces at 1.55 less 15%
    const auto number = [](ui::MaskEdBox *box) {
        return box->Text().replace(u'.', QString()).replace(u',', u'.').toDouble();
    };
    EXPECT_NEAR(number(totals[0]), 100 - 1.4 * 4 + 4 * 1.55, 1e-9);
    EXPECT_NEAR(number(totals[1]), 200 - 5.6 + 5.27, 1e-9);
    EXPECT_NEAR(number(totals[2]), 44 - 22 * 5.6 / 100 + 22 * 5.27 / 100, 1e-9);
    EXPECT_NEAR(number(totals[3]), 43.93 + 199.67, 1e-9);
    EXPECT_TRUE(changed->isChecked());
}
