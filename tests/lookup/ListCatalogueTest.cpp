// The list catalogue of the coded-table lookup: every list kind opens the lookup window
// with its title, database, statement, grid layout, search box and caller code; a chosen
// row is written into the caller's record, its data controls and text boxes; duplicate
// variants and classifications are refused; the causal lists write also when left.
#include "LookupFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/WindowFrame.h"
#include "lookup/SeekXXX.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace
{

using ui::AlignCenter;

// A calling window with the text boxes and data controls that the write-back names.
struct CallerWindow : QWidget {
    // The children get the window as parent, so Qt deletes them with it. Their object names are
    // the only link to the lookup: text() and data() below find them by name with findChild, which
    // returns null for an unknown name, so text() must only be asked for the three boxes made
    // here.
    CallerWindow()
    {
        setObjectName(QStringLiteral("frmCaller"));
        for (const char *name : {"Text1", "Text3", "Text5"}) {
            auto *box = new QLineEdit(this);
            box->setObjectName(QString::fromUtf8(name));
        }
        for (const char *name : {"DatArt", "DatCaus", "DatCF", "DatMov"}) {
            auto *data = new ui::DataControl(this);
            data->setObjectName(QString::fromUtf8(name));
        }
    }
    QString text(const char *name) const { return findChild<QLineEdit *>(QString::fromUtf8(name))->text(); }
    ui::DataControl *data(const char *name) const { return findChild<ui::DataControl *>(QString::fromUtf8(name)); }
};

// A record of the caller held in memory: the named fields, one row per list of values.
db::RecordsetPtr record(const QStringList &fields, const QList<QVariantList> &rows = {QVariantList()})
{
    // Left out, rows gives one row with an empty value list: a current record whose fields read
    // null until the lookup writes them. Passing {} instead gives a record set without rows, which
    // the tests of row-adding kinds use.
    return listOf(fields, rows);
}

// What a column of the grid shows.
struct ColumnShape {
    QString field;
    int caption = 0; // catalogue message, 0: none set
    double width = 0;
    int alignment = 0;
    QString format;
    bool visible = true;
};

// The state of the lookup window while it is shown.
struct Seen {
    QString caption;
    QString connectionString;
    QString statement;
    QString tag;
    QString callerCode;
    QList<ColumnShape> columns;
    // Headings in grid order, parallel to columns: captions[3] is the heading of columns[3]. The
    // text is kept here as shown, so that tests can compare it with DizionMsg.
    QStringList captions;
    double boxLeft = 0;
    double boxWidth = 0;
    QString boxMask;
    bool boxVisible = false;
    int windowWidth = 0;
    int gridWidth = 0;
    // Stays -1 when the window has no recordset, so that 0 can mean a list that was opened and
    // holds no rows.
    int rows = -1;
    QVariant current; // the list's first field at the current record
};

// Copies the window's state into plain values, because the tests read it after SeekXXX has
// returned. whenShown calls it before the test's own action, so it describes the window as it
// opened, not as a search or a move left it.
Seen look(frmSeekXXX &w)
{
    Seen s;
    s.caption = w.Caption();
    s.connectionString = w.DatXXX->ConnectionString();
    s.statement = w.DatXXX->RecordSource();
    s.tag = w.Tag();
    s.callerCode = w.vrf->text();
    for (int i = 0; i < w.GridXXX->ColumnCount(); ++i) {
        ui::DataGridColumn &c = w.GridXXX->Columns(i);
        s.columns << ColumnShape{c.DataField(), 0, c.Width(), c.Alignment(), c.NumberFormat(), c.Visible()};
        s.captions << c.Caption();
    }
    s.boxLeft = controlLeft(w.MaskEdBox1);
    s.boxWidth = controlWidth(w.MaskEdBox1);
    s.boxMask = w.MaskEdBox1->Mask();
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false whenever
    // a parent window is not on screen, and could not tell the two cases apart.
    s.boxVisible = !w.MaskEdBox1->isHidden();
    s.windowWidth = windowWidth(&w);
    s.gridWidth = controlWidth(w.GridXXX);
    if (db::RecordsetPtr rs = w.DatXXX->Recordset()) {
        s.rows = rs->RecordCount();
        // The first field is read only when there is a current record. On an empty list s.current
        // stays an invalid QVariant.
        if (!rs->Eof() && !rs->Bof())
            s.current = rs->fields()[0].Value();
    }
    return s;
}

// Plays the user's part at the modal lookup. A test first calls whenShown, choose or leave to
// install what will happen in the window, then calls SeekXXX or a sibling, which runs it while the
// window is up, and afterwards checks shown, seen and the caller's record. The order matters: once
// SeekXXX has been called, it is too late to install the action.
class ListCatalogueTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before the rest relies on the installation.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Fixed session values that later checks depend on: the country name decides which rows
        // count as abroad in the countries test, and the working date 150126 reappears in DATA1 of
        // an added product group.
        GLocale().Iso = QStringLiteral("IT");
        GLocale().LinguaCol = QStringLiteral("1");
        GLocale().NomePaese = QStringLiteral("ITALIA");
        GSession().AnnoTab = QStringLiteral("26");
        GSession().DataLavoro = QStringLiteral("150126");
        // The expected titles and messages are fetched with DizionMsg, so a non-zero result ends
        // the set-up here instead of letting each text comparison fail on its own.
        ASSERT_EQ(DizionAC(1), 0);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown also after a skipped or failed SetUp, so this call can come
        // without a DizionAC(1) before it. It is made before the base fixture is taken down.
        DizionAC(0);
        LookupTest::TearDown();
    }

    // Runs a statement on a database of the shared folder ("VARIE.mdf") or of the company.
    void exec(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        // Only the exact name VARIE.mdf selects the shared folder; any other file is taken from
        // the company's folder. Folder and file are joined as they are, so the folder text has to
        // end with its own separator.
        const QString folder = file == QLatin1String("VARIE.mdf") ? GFolders().PathAltro : GCompanyFolder().PathDitta;
        db::Connection c;
        c.Open(connectionStringFor(folder + file));
        c.Execute(sql, params);
    }
    QVariant scalar(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const QString folder = file == QLatin1String("VARIE.mdf") ? GFolders().PathAltro : GCompanyFolder().PathDitta;
        db::Connection c;
        c.Open(connectionStringFor(folder + file));
        db::RecordsetPtr rs = c.OpenRecordset(sql, params);
        // No row gives an invalid QVariant, which isNull() reports just like a stored null. Tests
        // that rely on existing rows assert on that before they go on.
        return rs->Eof() ? QVariant() : rs->fields()[0].Value();
    }

    // The lookup is shown: `act` looks at it and ends it.
    void whenShown(std::function<void(frmSeekXXX &)> act)
    {
        // Only the counter is reset. seen keeps the previous snapshot, so when a call might not
        // show the window, check shown before trusting seen.
        shown = 0;
        // The runner stays installed until the next call replaces it, so one whenShown can serve
        // several SeekXXX calls in a row. act is copied into it, but whatever act itself captured
        // by reference must still be alive when the window is shown.
        frmSeekXXX::setModalRunner([this, act](frmSeekXXX &w) {
            ++shown;
            // The snapshot has to come before act, which may move the current record, run a search
            // or unload the window.
            seen = look(w);
            act(w);
        });
    }
    // The user moves to the first row matching the criterion and confirms it.
    void choose(const QString &criterion)
    {
        whenShown([criterion](frmSeekXXX &w) {
            db::RecordsetPtr rs = w.DatXXX->Recordset();
            // The list need not open on its first row: the VAT list, for one, opens on the
            // caller's code. Going back to the top first makes "the first row matching" true
            // wherever it opened.
            rs->MoveFirst();
            rs->Find(criterion);
            // An ASSERT inside a lambda leaves only the lambda. If no row matches, the window is
            // not confirmed, the failure is recorded, and the test carries on with a caller's
            // record that was not written.
            ASSERT_FALSE(rs->Eof()) << criterion.toStdString();
            w.ConfermaXXX();
        });
    }
    // The user leaves the window.
    void leave()
    {
        // Ends the window without confirming a row. Most kinds must then leave the record alone,
        // but the causal lists clear their field, which is checked further down.
        whenShown([](frmSeekXXX &w) { w.UscitaXXX(); });
    }

    int shown = 0;
    Seen seen;
};

// A list kind opened on the installation's tables: the window carries the kind's title,
// the typed text finds the fixture row by the kind's search column, and the confirmed row
// lands in the caller's record.
TEST_F(ListCatalogueTest, AListKindOpensItsTableSearchesItAndWritesTheChosenRowBack)
{
    struct Case {
        const char *kind;
        int title;
        const char *file;
        const char *fixture; // inserts the row the search must find
        const char *typed;
        const char *field;    // the caller's field
        // Null where the fixture's INSERT does not give the code itself, as for tbTipoCh, which
        // gets only its XXX text. The written value is then compared with the first field of the
        // row that the search found.
        const char *expected; // what it holds afterwards
    };
    const Case cases[] = {
        {"Province", 1128, "VARIE.mdf", "INSERT INTO tbProvincie (CODICE, XXX, SIGLA) VALUES (990, 'ZETALANDIA', 'ZZ')",
         "ZETALAND", "PROVINTRA", "ZZ"},
        {"Aliquote Iva", 819, "VARIE.mdf",
         "INSERT INTO tbAlqIva (CODICE_IVA, TIPO, PERC_IVA, PERC_IND) VALUES (9702, 'ESENTE ZETA', 0, 0)", "ZETA",
         "ALIQCOD", "9702"},
        {"Nazioni - Intra", 1129, "VARIE.mdf",
         "INSERT INTO tbNazioni (CODICE, ISO, CEE, NAZIONE) VALUES (9903, 'QZ', 0, 'ZETANIA')", "ZETANIA", "ISO1",
         "QZ"},
        {"Colori Materiale-2", 1540, "VARIE.mdf", "INSERT INTO tbColori (XXX, COSTO, DISATT) VALUES ('ZETA ORO', 3, 0)",
         "ZETA", "COLOR1", "ZETA ORO"},
        {"Categorie (Agenzia)", 1159, "VARIE.mdf", "INSERT INTO tbSettori (XXX) VALUES ('SETTORE ZETA')", "ZETA",
         "SETTORE", "SETTORE ZETA"},
        {"Tipo Chiamate", 1164, "COMMESSE.mdf", "INSERT INTO tbTipoCh (XXX) VALUES ('CHIAMATA ZETA')", "ZETA",
         "CODICE_TC", nullptr},
        {"Centri di Costo", 1041, "CONTAB.mdf", "INSERT INTO tbXCdC (CENTRO) VALUES ('CENTRO ZETA')", "ZETA",
         "CODCENTROC", nullptr},
        {"Causali Tesoreria", 916, "CONTAB.mdf", "INSERT INTO tbTCaus (CAUSALE, DISATT) VALUES ('GIROCONTO ZETA', 0)",
         "GIROCONTO ZETA", "CAUSTES", nullptr},
    };
    // One caller window serves the whole table of cases. Causali Tesoreria stands last in it, so
    // the check of Text3 after the loop reads what that kind wrote.
    CallerWindow caller;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString file = QString::fromUtf8(c.file);
        exec(file, QString::fromUtf8(c.fixture));
        // the caller's record holds every field these kinds write
        db::RecordsetPtr row =
            record({QStringLiteral("PROVINTRA"), QStringLiteral("ALIQCOD"), QStringLiteral("CODICE_IVA"),
                    QStringLiteral("PERC_IND"), QStringLiteral("ISO1"), QStringLiteral("COLOR1"),
                    QStringLiteral("COSTOCOL1"), QStringLiteral("SETTORE"), QStringLiteral("CODICE_TC"),
                    QStringLiteral("CODCENTROC"), QStringLiteral("CAUSTES")});
        QString found;
        whenShown([&](frmSeekXXX &w) {
            // Setting the text and calling VerSqlMsk1 stands for the user typing and searching.
            // The first field is then read from the row the search reached, before ConfermaXXX
            // ends the window.
            w.MaskEdBox1->setText(QString::fromUtf8(c.typed));
            w.VerSqlMsk1();
            found = w.DatXXX->Recordset()->fields()[0].Value().toString();
            w.ConfermaXXX();
        });
        SeekXXX(QString::fromUtf8(c.kind), &caller, row, QString());
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(seen.caption, DizionMsg(c.title));
        EXPECT_EQ(seen.tag, QString::fromUtf8(c.kind));
        // The kinds in this table share the code 00. Others open with one of their own, such as
        // 609 for Agenti Area-1, which the next test checks.
        EXPECT_EQ(seen.callerCode, QStringLiteral("00"));
        // the written value is the fixture row's, never the list's first row
        const QString written = row->value(QString::fromUtf8(c.field)).toString();
        // A fixed expectation also shows which column is written back: for Province it is the
        // SIGLA "ZZ" and not the CODICE 990, for Nazioni - Intra the ISO "QZ" and not 9903.
        if (c.expected)
            EXPECT_EQ(written, QString::fromUtf8(c.expected));
        else
            EXPECT_EQ(written, found);
        // Needed for the cases without a fixed value: if the search found nothing and nothing was
        // written, both sides of the comparison above would be empty and would match.
        EXPECT_FALSE(written.isEmpty());
    }
    // the causal chosen by the search is the fixture's, named in the caller's Text3
    EXPECT_EQ(caller.text("Text3"), QStringLiteral("GIROCONTO ZETA"));
}

// The grid of a kind: column 0 shows the code (800, centred) unless the kind hides it, the
// kind's columns follow with their fields and captions, and the search box takes its place.
TEST_F(ListCatalogueTest, TheGridShowsTheKindsColumnsAndSearchBox)
{
    // This one action serves all the lists opened in this test. No caller window or record is
    // passed, since each window is unloaded without a choice and only its layout matters.
    whenShown([](frmSeekXXX &w) { w.Unload(); });
    SeekXXX(QStringLiteral("Nazioni"), nullptr, nullptr, QString());
    ASSERT_EQ(shown, 1);
    // Asserted rather than expected because the lines below index the columns directly; a shorter
    // list would be read out of range.
    ASSERT_EQ(seen.columns.size(), 4);
    EXPECT_EQ(seen.columns[0].field, QStringLiteral("CODICE"));
    EXPECT_EQ(seen.columns[0].width, 800);
    EXPECT_EQ(seen.columns[0].alignment, AlignCenter);
    EXPECT_EQ(seen.columns[2].format, QStringLiteral("Yes/No"));
    EXPECT_EQ(seen.columns[3].field, QStringLiteral("NAZIONE"));
    EXPECT_EQ(seen.captions[3], DizionMsg(1129));
    // The box width may differ by up to 8 either way, so 3092 to 3108 pass, while the column width
    // above has to be exactly 800.
    EXPECT_NEAR(seen.boxWidth, 3100, 8);
    // In the mask language of MaskEdBox, ">" turns what follows into upper case and each "&" takes
    // one character, so the box accepts up to 49 characters in capitals.
    EXPECT_EQ(seen.boxMask, QStringLiteral(">") + QString(49, u'&'));

    SeekXXX(QStringLiteral("Banche"), nullptr, nullptr, QString());
    ASSERT_EQ(seen.columns.size(), 2);
    EXPECT_FALSE(seen.columns[0].visible); // the bank reference is not shown
    EXPECT_EQ(seen.columns[1].field, QStringLiteral("NOMINATIVO"));

    SeekXXX(QStringLiteral("N° Descrizione (E-Mail)"), nullptr, nullptr, QString());
    EXPECT_FALSE(seen.boxVisible);
    EXPECT_EQ(seen.columns[0].field, QStringLiteral("SQZ"));

    // the kinds the lookup window writes itself get their caller codes
    SeekXXX(QStringLiteral("Agenti Area-1"), nullptr, nullptr, QString());
    EXPECT_EQ(seen.callerCode, QStringLiteral("609"));
    SeekXXX(QStringLiteral("Voci di Bilancio"), nullptr, nullptr, QString());
    EXPECT_EQ(seen.callerCode, QStringLiteral("20"));
}

TEST_F(ListCatalogueTest, RawMaterialListOpensEmptyInAWiderWindow)
{
    // Fifty articles with a raw material code make sure that the empty list checked below comes
    // from how the kind opens and not from an empty table.
    for (int i = 0; i < 50; ++i)
        exec(QStringLiteral("ARTICOLI.mdf"), QStringLiteral("INSERT INTO tbArticoli (CODICE, CODMP) VALUES (?, ?)"),
             {QStringLiteral("ART%1").arg(i), QStringLiteral("MP%1").arg(i)});
    whenShown([](frmSeekXXX &w) { w.Unload(); });
    SeekXXX(QStringLiteral("Codici Materia Prima"), nullptr, nullptr, QString());
    ASSERT_EQ(shown, 1);
    // Zero, and not the -1 of a missing recordset: the list was opened, but without rows.
    EXPECT_EQ(seen.rows, 0);
    EXPECT_NEAR(seen.windowWidth, 9000, 8);
    EXPECT_NEAR(seen.gridWidth, 8325, 8);
}

TEST_F(ListCatalogueTest, AKindOutsideTheCatalogueIsReportedAndNotShown)
{
    ui::TestPrompt prompt;
    // The answer is laid ready beforehand because the message appears inside SeekXXX, where the
    // test cannot step in.
    prompt.answer(ui::vbOK);
    // Should the window open after all, this closes it, so that the test ends with a failed count
    // instead of waiting in a modal window.
    whenShown([](frmSeekXXX &w) { w.Unload(); });
    db::RecordsetPtr target = record({QStringLiteral("CODICE")});
    SeekXXX(QStringLiteral("Zone Inesistenti"), nullptr, target, QString());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(target->value(QStringLiteral("CODICE")).isNull());
}

TEST_F(ListCatalogueTest, VatListOpensOnTheCallersCodeAndWritesCodeRateAndDeductibleShare)
{
    exec(QStringLiteral("VARIE.mdf"),
         QStringLiteral("INSERT INTO tbAlqIva (CODICE_IVA, TIPO, PERC_IVA, PERC_IND) VALUES (?, ?, ?, ?)"),
         {9701, QStringLiteral("IVA PROVA"), 22.0, 40.0});
    // The lowest code is read from the table instead of being written down here, so the test does
    // not depend on which rates the installation brings.
    const QVariant firstCode = scalar(QStringLiteral("VARIE.mdf"),
                                      QStringLiteral("SELECT TOP(1) CODICE_IVA FROM tbAlqIva ORDER BY CODICE_IVA"));
    struct Case {
        QVariant callerCode;
        QVariant opensOn;
    };
    // Three ways to open: 9701 exists and is found, a null code has nothing to look for, and 88888
    // matches no row. The last two have to fall back to the first row of the list.
    for (const Case &c : {Case{9701, 9701}, Case{QVariant(), firstCode}, Case{88888, firstCode}}) {
        SCOPED_TRACE(c.callerCode.toString().toStdString());
        db::RecordsetPtr row =
            record({QStringLiteral("ALIQCOD"), QStringLiteral("CODICE_IVA"), QStringLiteral("PERC_IND")},
                   {{c.callerCode, QVariant(), QVariant()}});
        choose(QStringLiteral("CODICE_IVA = 9701"));
        SeekAlqIva(row);
        ASSERT_EQ(shown, 1);
        // seen.current was taken before choose moved to 9701, so it still shows the opening row
        // even though all three cases end by confirming the same rate.
        EXPECT_EQ(seen.current.toInt(), c.opensOn.toInt());
        EXPECT_EQ(row->value(QStringLiteral("ALIQCOD")).toInt(), 9701);
        // Mind the field names: the caller's CODICE_IVA receives the rate, 22.0 from PERC_IVA,
        // while the code 9701 goes into ALIQCOD.
        EXPECT_DOUBLE_EQ(row->value(QStringLiteral("CODICE_IVA")).toDouble(), 22.0);
        EXPECT_DOUBLE_EQ(row->value(QStringLiteral("PERC_IND")).toDouble(), 40.0);
    }
}

TEST_F(ListCatalogueTest, CountriesMarkForeignCountriesAgainstTheHomeCountry)
{
    // The name is stored with two trailing blanks while the home country in GLocale() is "ITALIA".
    // The row must still count as home and give ESTERO 0, so blanks at the end may not decide the
    // comparison.
    exec(QStringLiteral("VARIE.mdf"),
         QStringLiteral("INSERT INTO tbNazioni (CODICE, ISO, CEE, NAZIONE, NAZIONE1) VALUES (?, ?, ?, ?, ?)"),
         {9901, QStringLiteral("ZH"), 1, QStringLiteral("ITALIA  "), QStringLiteral("ITALY")});
    exec(QStringLiteral("VARIE.mdf"),
         QStringLiteral("INSERT INTO tbNazioni (CODICE, ISO, CEE, NAZIONE, NAZIONE1) VALUES (?, ?, ?, ?, ?)"),
         {9902, QStringLiteral("ZF"), 1, QStringLiteral("FRANCIA ZZ"), QStringLiteral("FRANCE")});
    const QStringList fields{QStringLiteral("NAZIONE"), QStringLiteral("NAZIONE1"), QStringLiteral("ISO"),
                             QStringLiteral("ESTERO"), QStringLiteral("CEE")};
    struct Case {
        QString kind;
        int code;
        QVariant abroad;
        // An invalid value means that the kind leaves NAZIONE1 alone, as the commercial area's
        // list does although the chosen row has "FRANCE" there.
        QVariant secondName;
    };
    const QList<Case> cases = {
        {QStringLiteral("Nazioni"), 9901, 0, QStringLiteral("ITALY")},
        {QStringLiteral("Nazioni"), 9902, 1, QStringLiteral("FRANCE")},
        {QStringLiteral("Nazioni - Area Commerciale"), 9902, 1, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString() + " " + std::to_string(c.code));
        db::RecordsetPtr row = record(fields);
        choose(QStringLiteral("CODICE = %1").arg(c.code));
        SeekXXX(c.kind, nullptr, row, QString());
        EXPECT_EQ(row->value(QStringLiteral("ESTERO")), c.abroad);
        EXPECT_EQ(row->value(QStringLiteral("NAZIONE1")), c.secondName);
        EXPECT_EQ(row->value(QStringLiteral("ISO")).toString(),
                  c.code == 9901 ? QStringLiteral("ZH") : QStringLiteral("ZF"));
        EXPECT_TRUE(row->value(QStringLiteral("CEE")).toBool());
    }

    // the agency writes the country's name only
    db::RecordsetPtr row = record(fields);
    choose(QStringLiteral("CODICE = 9902"));
    SeekXXX(QStringLiteral("Nazioni - Agenzia"), nullptr, row, QString());
    EXPECT_EQ(row->value(QStringLiteral("NAZIONE")).toString(), QStringLiteral("FRANCIA ZZ"));
    EXPECT_TRUE(row->value(QStringLiteral("ESTERO")).isNull());
}

TEST_F(ListCatalogueTest, TreasurySubjectListsSuppliersOrCustomersAndWritesTwentyCharactersOfTheName)
{
    exec(QStringLiteral("CLIENTI.mdf"), QStringLiteral("INSERT INTO tbFornitori (NOMINATIVO) VALUES (?)"),
         {QStringLiteral("ZZ FORNITORE CON UN NOME MOLTO LUNGO S.R.L.")});
    // The INSERT gives no CODICE, so the number is read back by the start of the name and then
    // used to choose the row.
    const int supplier =
        scalar(QStringLiteral("CLIENTI.mdf"), QStringLiteral("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO LIKE ?"),
               {QStringLiteral("ZZ%")})
            .toInt();
    CallerWindow caller;
    // DAREAVERE is input here, not output: "U" in the caller's record makes the kind list
    // suppliers, and "E" further down makes it list customers.
    db::RecordsetPtr row =
        record({QStringLiteral("DAREAVERE"), QStringLiteral("CODICE_CF"), QStringLiteral("NOMIN_CF")},
               {{QStringLiteral("U"), QVariant(), QVariant()}});
    choose(QStringLiteral("CODICE = %1").arg(supplier));
    SeekXXX(QStringLiteral("Soggetto di Tesoreria"), &caller, row, QString());
    EXPECT_EQ(seen.statement, QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbFornitori ORDER BY NOMINATIVO"));
    EXPECT_EQ(row->value(QStringLiteral("CODICE_CF")).toInt(), supplier);
    // Twenty characters counted with the blanks: "ZZ FORNITORE CON UN" has 19 and the blank after
    // it is the twentieth. The cut name is therefore expected with its trailing blank, not
    // trimmed.
    EXPECT_EQ(row->value(QStringLiteral("NOMIN_CF")).toString(), QStringLiteral("ZZ FORNITORE CON UN "));

    row = record({QStringLiteral("DAREAVERE"), QStringLiteral("CODICE_CF"), QStringLiteral("NOMIN_CF")},
                 {{QStringLiteral("E"), QVariant(), QVariant()}});
    whenShown([](frmSeekXXX &w) { w.UscitaXXX(); });
    SeekXXX(QStringLiteral("Soggetto di Tesoreria"), &caller, row, QString());
    EXPECT_EQ(seen.statement, QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti ORDER BY NOMINATIVO"));
    EXPECT_TRUE(row->value(QStringLiteral("CODICE_CF")).isNull());
}

TEST_F(ListCatalogueTest, CodeVariantsAreRefusedWhenPresentOrBeyondNinetyNineAndAddedOtherwise)
{
    exec(QStringLiteral("VARIE.mdf"), QStringLiteral("INSERT INTO tbVarianti (XXX, NOTE, ORD) VALUES (?, ?, ?)"),
         {QStringLiteral("ZZVERDE"), QStringLiteral("PROVA"), 42});
    const int variant =
        scalar(QStringLiteral("VARIE.mdf"), QStringLiteral("SELECT CODICE FROM tbVarianti WHERE XXX = ?"),
               {QStringLiteral("ZZVERDE")})
            .toInt();
    CallerWindow caller;
    // The article number 77 is taken from DatArt on the calling window, not from the list of
    // variants, which is empty in one of the cases. It must turn up in NUMERO of the added row.
    caller.data("DatArt")->setRecordset(record({QStringLiteral("NUMERO")}, {{77}}));
    const QStringList fields{QStringLiteral("NUMERO"), QStringLiteral("CODICE"), QStringLiteral("VAR"),
                             QStringLiteral("ORD")};
    // Builds the caller's existing variants: row i has code i and name "Vi", but the last row
    // takes the name given. With 3 and "ZZVERDE" the names are V1, V2, ZZVERDE, so the duplicate
    // is found only if the list is searched to its end.
    const auto variants = [&](int count, const QString &last) {
        QList<QVariantList> rows;
        for (int i = 1; i <= count; ++i)
            rows << QVariantList{77, i, i == count ? last : QStringLiteral("V%1").arg(i), i};
        return record(fields, rows);
    };
    struct Case {
        int present;
        QString last;
        QString refusal; // empty: added
    };
    // The limit is tested from both sides: with 99 variants present one more is still added,
    // making 100, and with 100 present the choice is refused. An empty list must accept its first
    // variant too.
    const QList<Case> cases = {
        {3, QStringLiteral("ZZVERDE"), DizionMsg(159)},
        {100, QStringLiteral("V100"), DizionMsg(228) + QStringLiteral("'99'!")},
        {99, QStringLiteral("V99"), QString()},
        {0, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.present);
        // A new prompt for each case keeps the logs apart. An answer is prepared only where a
        // refusal is expected; where the variant is added, the log must stay empty.
        ui::TestPrompt prompt;
        if (!c.refusal.isEmpty())
            prompt.answer(ui::vbOK);
        db::RecordsetPtr list = variants(c.present, c.last);
        choose(QStringLiteral("XXX = 'ZZVERDE'"));
        SeekXXX(QStringLiteral("Varianti del Codice"), &caller, list, QString());
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(prompt.texts(), QStringList{c.refusal});
            ASSERT_EQ(prompt.log().size(), 1);
            EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
            // After a refusal the row count is unchanged, so the check has to come before a new
            // row is begun, or the new row has to be taken back.
            EXPECT_EQ(list->RecordCount(), c.present);
            continue;
        }
        EXPECT_TRUE(prompt.log().isEmpty());
        ASSERT_EQ(list->RecordCount(), c.present + 1);
        // saved at once, and the caller stands on the new variant
        EXPECT_EQ(list->EditMode(), db::adEditNone);
        EXPECT_EQ(list->AbsolutePosition(), c.present + 1);
        EXPECT_EQ(list->value(QStringLiteral("NUMERO")).toInt(), 77);
        EXPECT_EQ(list->value(QStringLiteral("CODICE")).toInt(), variant);
        EXPECT_EQ(list->value(QStringLiteral("VAR")).toString(), QStringLiteral("ZZVERDE"));
        EXPECT_EQ(list->value(QStringLiteral("ORD")).toInt(), 42);
    }
}

TEST_F(ListCatalogueTest, PriceListAndBillVariantsEditTheCurrentRecordAndSaveIt)
{
    // The variant gets the order number 5 so that the null check on ORD at the end of the loop
    // means something: there was a value that could have been copied, and these kinds do not copy
    // it.
    exec(QStringLiteral("VARIE.mdf"), QStringLiteral("INSERT INTO tbVarianti1 (XXX, NOTE, ORD) VALUES (?, ?, ?)"),
         {QStringLiteral("ZZBLU"), QStringLiteral("PROVA"), 5});
    const QStringList fields{QStringLiteral("CODICE_VAR"), QStringLiteral("CODICE_VAR1"), QStringLiteral("VAR"),
                             QStringLiteral("VAR1"), QStringLiteral("ORD")};
    struct Case {
        QString kind;
        QString codeField; // empty: none written
        QString variantField;
    };
    const QList<Case> cases = {
        {QStringLiteral("Varianti dei Listini 2"), QStringLiteral("CODICE_VAR1"), QStringLiteral("VAR1")},
        {QStringLiteral("Varianti Distinta 2"), QString(), QStringLiteral("VAR1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // Two rows, with the first one current, tell editing from adding: the count must stay 2,
        // and the variant must stand in the row that was current when the list was opened.
        db::RecordsetPtr row = record(fields, {{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                                               {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
        row->MoveFirst();
        choose(QStringLiteral("XXX = 'ZZBLU'"));
        SeekXXX(c.kind, nullptr, row, QString());
        EXPECT_EQ(row->RecordCount(), 2);
        EXPECT_EQ(row->EditMode(), db::adEditNone);
        row->MoveFirst();
        EXPECT_EQ(row->value(c.variantField).toString(), QStringLiteral("ZZBLU"));
        // Both sides say whether a code was written. The price list kind names CODICE_VAR1, so the
        // field must be filled; the bill kind names no code field, so it must still be null.
        EXPECT_EQ(!row->value(QStringLiteral("CODICE_VAR1")).isNull(), !c.codeField.isEmpty());
        // The 2 at the end of both kinds selects the second variant's fields. The first variant's
        // code must stay untouched.
        EXPECT_TRUE(row->value(QStringLiteral("CODICE_VAR")).isNull());
        EXPECT_TRUE(row->value(QStringLiteral("ORD")).isNull());
    }
}

TEST_F(ListCatalogueTest, ContractCategoriesWriteTheNumberedTypeField)
{
    const QVariant type = scalar(QStringLiteral("CONTRATTI.mdf"),
                                 QStringLiteral("SELECT TOP(1) TIPO FROM tbCategoria ORDER BY CODICE_MRC"));
    ASSERT_FALSE(type.isNull());
    // An account is put into the chosen category first, so that an empty PCPART in the caller's
    // record shows that the kind does not write it, and not that there was nothing to write.
    exec(QStringLiteral("CONTRATTI.mdf"), QStringLiteral("UPDATE tbCategoria SET PCPART = ? WHERE TIPO = ?"),
         {QStringLiteral("123456"), type});
    const QStringList fields{QStringLiteral("TIPOF0"), QStringLiteral("TIPOF2"), QStringLiteral("PCPART")};
    struct Case {
        QString kind;
        QString field;
        bool account;
    };
    // The number at the end of the kind picks the field: no number writes TIPOF0, 2 writes TIPOF2.
    // Only the plain kind copies the account as well.
    const QList<Case> cases = {
        {QStringLiteral("Categorie Contratti"), QStringLiteral("TIPOF0"), true},
        {QStringLiteral("Categorie Contratti (base)"), QStringLiteral("TIPOF0"), false},
        {QStringLiteral("Categorie Contratti 2"), QStringLiteral("TIPOF2"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        db::RecordsetPtr row = record(fields);
        choose(QStringLiteral("TIPO = '%1'").arg(type.toString()));
        SeekXXX(c.kind, nullptr, row, QString());
        EXPECT_EQ(row->value(c.field), type);
        for (const QString &other : {QStringLiteral("TIPOF0"), QStringLiteral("TIPOF2")})
            if (other != c.field) {
                EXPECT_TRUE(row->value(other).isNull());
            }
        // A field that was not written reads null, and its text equals an empty QString, so one
        // comparison covers the kinds with and without the account.
        EXPECT_EQ(row->value(QStringLiteral("PCPART")).toString(), c.account ? QStringLiteral("123456") : QString());
    }
}

TEST_F(ListCatalogueTest, CausalListsWriteTheChosenCausalOrClearItWhenLeft)
{
    CallerWindow caller;
    struct Case {
        QString kind;
        QString field;
        QString table;
    };
    const QList<Case> cases = {
        {QStringLiteral("Causali Tesoreria"), QStringLiteral("CAUSTES"), QStringLiteral("tbTCaus")},
        {QStringLiteral("Causali Analitiche"), QStringLiteral("CAUSANA"), QStringLiteral("tbXCaus")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // Takes the causal with the highest number from whatever the table holds. The number and
        // the name are read separately because the number goes into the record and the name into
        // the caller's Text3.
        const QVariant number =
            scalar(QStringLiteral("CONTAB.mdf"),
                   QStringLiteral("SELECT TOP(1) NUMERO FROM ") + c.table + QStringLiteral(" ORDER BY NUMERO DESC"));
        const QVariant name =
            scalar(QStringLiteral("CONTAB.mdf"),
                   QStringLiteral("SELECT CAUSALE FROM ") + c.table + QStringLiteral(" WHERE NUMERO = ?"), {number});
        ASSERT_FALSE(number.isNull());
        // Starting from 5 rather than null makes sure that the field must really be overwritten by
        // the choice.
        db::RecordsetPtr row = record({c.field}, {{5}});
        choose(QStringLiteral("NUMERO = %1").arg(number.toInt()));
        SeekXXX(c.kind, &caller, row, QString());
        EXPECT_EQ(row->value(c.field).toInt(), number.toInt());
        EXPECT_EQ(caller.text("Text3"), name.toString());

        // The same record and window are used again, still holding the chosen causal, so leaving
        // has something to clear. This differs from the other kinds, where leaving writes nothing.
        leave();
        SeekXXX(c.kind, &caller, row, QString());
        // toInt() gives 0 for a null as well, so the check accepts either a zero or an emptied
        // field.
        EXPECT_EQ(row->value(c.field).toInt(), 0);
        EXPECT_EQ(caller.text("Text3"), QString());
    }
}

TEST_F(ListCatalogueTest, BankAccountsWriteTheBankNumberIntoTheRecordOrTheDueDateSearch)
{
    exec(QStringLiteral("XIMPOSTAZ.mdf"), QStringLiteral("INSERT INTO tbBanche (RIFBANCA, NOMINATIVO) VALUES (?, ?)"),
         {7, QStringLiteral("ZZ BANCA SETTE")});
    exec(QStringLiteral("XIMPOSTAZ.mdf"), QStringLiteral("INSERT INTO tbBanche (RIFBANCA, NOMINATIVO) VALUES (?, ?)"),
         {712, QStringLiteral("ZZ BANCA SETTECENTODODICI")});
    struct Case {
        int reference;
        int bank; // the number of the first two characters
    };
    // The number is cut as text: "712" gives "71" and so bank 71, while "7" has only one character
    // and stays 7.
    for (const Case &c : {Case{7, 7}, Case{712, 71}}) {
        SCOPED_TRACE(c.reference);
        // A new window for each case starts BANCAINC as null again, so the first case's bank
        // cannot pass for the second's.
        CallerWindow caller;
        caller.data("DatMov")->setRecordset(record({QStringLiteral("BANCAINC")}));
        choose(QStringLiteral("RIFBANCA = %1").arg(c.reference));
        SeekBancheSc(&caller, caller.data("DatMov"));
        EXPECT_EQ(caller.data("DatMov")->Recordset()->value(QStringLiteral("BANCAINC")).toInt(), c.bank);
    }

    // the due-date search gets the bank in its text boxes, and no record is touched
    CallerWindow search;
    // The window's tag alone makes the difference: the same SeekBancheSc call wrote into the
    // record above, where no tag was set.
    setWindowTag(&search, QStringLiteral("Ricerca di Scadenze"));
    // The search window gets a record too, so that the last check can show that it was left alone
    // and not merely absent.
    search.data("DatMov")->setRecordset(record({QStringLiteral("BANCAINC")}));
    choose(QStringLiteral("RIFBANCA = 7"));
    SeekBancheSc(&search, search.data("DatMov"));
    EXPECT_EQ(search.text("Text5"), QStringLiteral("7"));
    EXPECT_EQ(search.text("Text1"), QStringLiteral("ZZ BANCA SETTE"));
    EXPECT_TRUE(search.data("DatMov")->Recordset()->value(QStringLiteral("BANCAINC")).isNull());
}

TEST_F(ListCatalogueTest, ClassificationsAreAddedToTheCausalOnceOnly)
{
    const QVariant classification =
        scalar(QStringLiteral("CONTAB.mdf"), QStringLiteral("SELECT TOP(1) NUMERO FROM tbTClas ORDER BY NUMERO"));
    const QVariant name = scalar(QStringLiteral("CONTAB.mdf"),
                                 QStringLiteral("SELECT CLASSIF FROM tbTClas WHERE NUMERO = ?"), {classification});
    ASSERT_FALSE(classification.isNull());
    CallerWindow caller;
    // The causal's number 12 comes from DatCaus on the calling window and must become NUMERO of
    // the added row. The classification's own number goes into NUMCLAS, although its column is
    // also called NUMERO in tbTClas.
    caller.data("DatCaus")->setRecordset(record({QStringLiteral("NUMERO")}, {{12}}));
    db::RecordsetPtr allowed =
        record({QStringLiteral("NUMERO"), QStringLiteral("NUMCLAS"), QStringLiteral("CLASSIF")}, {});

    choose(QStringLiteral("NUMERO = %1").arg(classification.toInt()));
    SeekXXX(QStringLiteral("Classificazioni"), &caller, allowed, QString());
    ASSERT_EQ(allowed->RecordCount(), 1);
    EXPECT_EQ(allowed->EditMode(), db::adEditNone);
    EXPECT_EQ(allowed->value(QStringLiteral("NUMERO")).toInt(), 12);
    EXPECT_EQ(allowed->value(QStringLiteral("NUMCLAS")).toInt(), classification.toInt());
    EXPECT_EQ(allowed->value(QStringLiteral("CLASSIF")), name);

    // The record still holds the classification added above, so the same choice is now a duplicate
    // and must be refused with the message, leaving one row.
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    choose(QStringLiteral("NUMERO = %1").arg(classification.toInt()));
    SeekXXX(QStringLiteral("Classificazioni"), &caller, allowed, QString());
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(159)});
    EXPECT_EQ(allowed->RecordCount(), 1);
}

TEST_F(ListCatalogueTest, PackagingExemptionsAddARowForTheParty)
{
    exec(QStringLiteral("ANNI.mdf"),
         QStringLiteral("INSERT INTO tbCnMateriali (CODMAT, MATERIALE, DESCRIZION) VALUES (?, ?, ?)"),
         {9801, QStringLiteral("ZZLEGNO"), QStringLiteral("IMBALLAGGI DI LEGNO")});
    CallerWindow caller;
    caller.data("DatCF")->setRecordset(record({QStringLiteral("CODICE")}, {{314}}));
    // The party already has an exemption, but for material 1. Having the same party is no
    // duplicate, so material 9801 has to be added as a second row, with the caller standing on it.
    db::RecordsetPtr exemptions = record({QStringLiteral("CODICE_CF"), QStringLiteral("CODMATCONAI")}, {{314, 1}});
    choose(QStringLiteral("CODMAT = 9801"));
    SeekXXX(QStringLiteral("Esenzioni - Co.Na.I."), &caller, exemptions, QString());
    ASSERT_EQ(exemptions->RecordCount(), 2);
    EXPECT_EQ(exemptions->AbsolutePosition(), 2);
    EXPECT_EQ(exemptions->value(QStringLiteral("CODICE_CF")).toInt(), 314);
    EXPECT_EQ(exemptions->value(QStringLiteral("CODMATCONAI")).toInt(), 9801);
}

TEST_F(ListCatalogueTest, TheExtraConditionNarrowsTheListWithBoundValues)
{
    // The apostrophe in the name is deliberate: put into the statement as text, it would end the
    // SQL string early. As a bound value it does no harm, and the expected statement below still
    // shows the bare question mark.
    exec(QStringLiteral("VARIE.mdf"), QStringLiteral("INSERT INTO tbSettori (XXX) VALUES (?)"),
         {QStringLiteral("ZZ'TICKET CON APOSTROFO E NOME LUNGO")});
    exec(QStringLiteral("VARIE.mdf"), QStringLiteral("INSERT INTO tbSettori (XXX) VALUES (?)"),
         {QStringLiteral("ZY ALTRA")});
    db::RecordsetPtr row = record({QStringLiteral("CATEG1"), QStringLiteral("CATEG2")});
    CallerWindow caller;
    // Two wildcard styles meet here: the criterion for Find uses *, while the condition sent to
    // the database uses %.
    choose(QStringLiteral("XXX LIKE 'ZZ*'"));
    SeekXXX(QStringLiteral("Categoria Tickets-1"), &caller, row, QStringLiteral("XXX LIKE ?"),
            {QStringLiteral("ZZ'%")});
    EXPECT_EQ(seen.statement, QStringLiteral("SELECT * FROM tbSettori WHERE XXX LIKE ?"));
    // This kind's title is the name of the kind itself and not a catalogue message as in the first
    // test.
    EXPECT_EQ(seen.caption, QStringLiteral("Categoria Tickets-1"));
    EXPECT_EQ(seen.rows, 1);
    // The text is cut to 15 characters: "ZZ'" makes 3, "TICKET " brings it to 10, "CON " to 14,
    // and the A of APOSTROFO is the last.
    EXPECT_EQ(row->value(QStringLiteral("CATEG1")).toString(), QStringLiteral("ZZ'TICKET CON A"));
    EXPECT_TRUE(row->value(QStringLiteral("CATEG2")).isNull());

    // a kind whose statement takes no extra condition ignores it and its values
    whenShown([](frmSeekXXX &w) { w.UscitaXXX(); });
    SeekXXX(QStringLiteral("Automezzi"), &caller, row, QStringLiteral("CODICE = ?"), {1});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seen.statement, QStringLiteral("SELECT * FROM tbAuto"));
}

TEST_F(ListCatalogueTest, SimpleKindsWriteTheirFieldsIntoTheCurrentRecord)
{
    struct Case {
        QString kind;
        QString criterion;
        QStringList fields; // the caller's record
        // Passed as the fourth argument of SeekXXX. For Centri Lavoro (Produzione) it is no SQL
        // condition but the number of the target field: "3" makes the kind write CODCENTROC3.
        QString extra;
        QList<QPair<QString, QString>> written; // caller field ← list field
    };
    const QList<Case> cases = {
        {QStringLiteral("Province"),
         QStringLiteral("SIGLA = 'MI'"),
         {QStringLiteral("PROVINTRA")},
         {},
         {{QStringLiteral("PROVINTRA"), QStringLiteral("SIGLA")}}},
        {QStringLiteral("Automezzi"),
         QStringLiteral("CODICE > 0"),
         {QStringLiteral("MEZZOTRASP"), QStringLiteral("AUTISTA")},
         {},
         {{QStringLiteral("MEZZOTRASP"), QStringLiteral("MEZZOTRASP")},
          {QStringLiteral("AUTISTA"), QStringLiteral("AUTISTA")}}},
        {QStringLiteral("Reparti"),
         QStringLiteral("CODICE > 0"),
         {QStringLiteral("CODICE_REP"), QStringLiteral("CODICE_IV1"), QStringLiteral("PERC_IV1"),
          QStringLiteral("PERC_IN1")},
         {},
         {{QStringLiteral("CODICE_REP"), QStringLiteral("CODICE")},
          {QStringLiteral("CODICE_IV1"), QStringLiteral("ALIQCOD")},
          {QStringLiteral("PERC_IV1"), QStringLiteral("CODICE_IVA")},
          {QStringLiteral("PERC_IN1"), QStringLiteral("PERC_IND")}}},
        {QStringLiteral("Centri Lavoro (Produzione)"),
         QStringLiteral("CODICE > 0"),
         {QStringLiteral("CODCENTROC3")},
         QStringLiteral("3"),
         {{QStringLiteral("CODCENTROC3"), QStringLiteral("CODICE")}}},
        {QStringLiteral("Colori Materiale-2"),
         QStringLiteral("CODICE > 0"),
         {QStringLiteral("COLOR1"), QStringLiteral("COSTOCOL1")},
         {},
         {{QStringLiteral("COLOR1"), QStringLiteral("XXX")}, {QStringLiteral("COSTOCOL1"), QStringLiteral("COSTO")}}},
        {QStringLiteral("Tipologie Liste Prelievo"),
         QStringLiteral("CODICE > 0"),
         {QStringLiteral("CODICE_TLP")},
         {},
         {{QStringLiteral("CODICE_TLP"), QStringLiteral("CODICE")}}},
        {QStringLiteral("Gruppi (Area Commerciale)"),
         QStringLiteral("CODICE_MRC > 0"),
         {QStringLiteral("CODICE_MRC"), QStringLiteral("GRUPPO_MRC")},
         {},
         {{QStringLiteral("CODICE_MRC"), QStringLiteral("CODICE_MRC")},
          {QStringLiteral("GRUPPO_MRC"), QStringLiteral("TIPO")}}},
    };
    CallerWindow caller;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        db::RecordsetPtr row = record(c.fields);
        QVariantList chosen;
        whenShown([&](frmSeekXXX &w) {
            db::RecordsetPtr rs = w.DatXXX->Recordset();
            rs->MoveFirst();
            rs->Find(c.criterion);
            // If no row matches, this leaves the lambda with chosen still empty. The size check
            // after SeekXXX then stops the test before chosen is indexed.
            ASSERT_FALSE(rs->Eof());
            // The list's values are noted before ConfermaXXX, while the window and its recordset
            // are in use, and in the order of c.written, so that index i means the same pair in
            // both lists later on.
            for (const auto &pair : c.written)
                chosen << rs->value(pair.second);
            w.ConfermaXXX();
        });
        SeekXXX(c.kind, &caller, row, c.extra);
        ASSERT_EQ(shown, 1);
        ASSERT_EQ(chosen.size(), c.written.size());
        for (int i = 0; i < c.written.size(); ++i) {
            // A null in the list would match a field that was never written, since both read as
            // empty text. Requiring a value makes the comparison below prove the write.
            EXPECT_FALSE(chosen[i].isNull()) << c.written[i].second.toStdString();
            EXPECT_EQ(row->value(c.written[i].first).toString(), chosen[i].toString())
                << c.written[i].first.toStdString();
        }
    }
}

TEST_F(ListCatalogueTest, ProductGroupsAddADatedRowNamedAfterTheList)
{
    db::RecordsetPtr rows = record({QStringLiteral("CODICE_MRC"), QStringLiteral("GRUPPO_MRC"), QStringLiteral("DATA1"),
                                    QStringLiteral("NOMINATIVO")},
                                   {});
    QVariant code;
    whenShown([&](frmSeekXXX &w) {
        // Nothing is searched or moved here, so the row confirmed is the one on which the list
        // opens. Its code is kept to compare with the added row.
        code = w.DatXXX->Recordset()->value(QStringLiteral("CODICE_MRC"));
        w.ConfermaXXX();
    });
    SeekXXX(QStringLiteral("Gruppi"), nullptr, rows, QString());
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->value(QStringLiteral("CODICE_MRC")), code);
    // The date is GSession().DataLavoro as set in SetUp, not today's date, so the expected text is
    // fixed.
    EXPECT_EQ(rows->value(QStringLiteral("DATA1")).toString(), QStringLiteral("150126"));
    EXPECT_EQ(rows->value(QStringLiteral("NOMINATIVO")).toString(),
              QStringLiteral("> ") + DizionMsg(806).trimmed() + QStringLiteral(" <"));
}

TEST_F(ListCatalogueTest, AFieldTheCallerLacksEndsInTheErrorBoxKeepingWhatWasWritten)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // The vehicle list writes MEZZOTRASP and AUTISTA, but this record has only the first. The
    // second write fails after the first has been done, and that first value must survive the
    // error.
    db::RecordsetPtr row = record({QStringLiteral("MEZZOTRASP")});
    choose(QStringLiteral("CODICE > 0"));
    SeekXXX(QStringLiteral("Automezzi"), nullptr, row, QString());
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_FALSE(row->value(QStringLiteral("MEZZOTRASP")).isNull());
}

TEST_F(ListCatalogueTest, LeavingTheListWritesNothing)
{
    db::RecordsetPtr row =
        record({QStringLiteral("ALIQCOD"), QStringLiteral("CODICE_IVA"), QStringLiteral("PERC_IND")});
    leave();
    SeekAlqIva(row);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(row->value(QStringLiteral("ALIQCOD")).isNull());
    // No edit may be left open on the caller's record either; a pending edit would be a change the
    // user had not asked for.
    EXPECT_EQ(row->EditMode(), db::adEditNone);
}

TEST_F(ListCatalogueTest, TheCallerGetsTheFocusBackExceptAfterVatRatesAndTreasurySubjects)
{
    CallerWindow caller;
    auto *other = new QLineEdit;
    other->setObjectName(QStringLiteral("elsewhere"));
    // This window has no parent that would delete it, so the pointer owns it. It is a window of
    // its own in order to take the focus away from the caller.
    std::unique_ptr<QWidget> elsewhere(other);
    caller.show();
    elsewhere->show();
    struct Case {
        QString kind;
        bool focusBack;
    };
    const QList<Case> cases = {
        {QStringLiteral("Automezzi"), true},
        {QStringLiteral("Aliquote Iva"), false},
        {QStringLiteral("Soggetto di Tesoreria"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // The two fields are those the VAT and treasury kinds work with in the tests above. The
        // vehicle kind's fields are missing, which does not matter because no row is confirmed.
        db::RecordsetPtr row = record({QStringLiteral("ALIQCOD"), QStringLiteral("DAREAVERE")});
        // The focus is moved away before each case; otherwise the caller could still have it from
        // the case before and the check would prove nothing.
        elsewhere->activateWindow();
        elsewhere->setFocus();
        // Activation and focus changes arrive as events, so they are processed before the lookup
        // opens and again after it has closed, before the focus is read.
        QApplication::processEvents();
        whenShown([](frmSeekXXX &w) { w.UscitaXXX(); });
        SeekXXX(c.kind, &caller, row, QString());
        QApplication::processEvents();
        // Compared both ways: true for the vehicles, and for the other two the caller must not
        // have received the focus, even though the list was only left and nothing chosen.
        EXPECT_EQ(QApplication::focusWidget() == &caller, c.focusBack);
    }
}

} // namespace
