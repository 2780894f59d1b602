// The commercial conditions of a job ("Scadenz.") on the demonstration jobs "CARPENTERIA
// CAPANNONE NORD" (its customer's usual payment term) and "DETTAGLIO RIGHE - TELAIO SU
// MISURA" (three lines): for a job the
// dialog binds exactly the payment, price list, last-sale-price flag, price factor, discounts,
// surcharge, agents, product group, conformity state and annotations; mark-up or discount is
// fixed once the job has lines, except for SERVICE; the instalments, the lock, references and
// notes stay disabled. A change marks the job for recalculation and is saved with the job.

#include "JobsFixture.h"

#include "support/ModalRunner.h"
#include "support/OtherWorkstation.h"
#include "support/UserTyping.h"

#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/UserNames.h"
#include "documents/headerdialogs/frmPrdPODC.h"
#include "documents/headerdialogs/frmPrdPODP.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace
{

// a job with lines; a job of a customer with its usual payment term
const QString conditionsJob = QStringLiteral("DETTAGLIO RIGHE - TELAIO SU MISURA");
const QString conditionsTermJob = QStringLiteral("CARPENTERIA CAPANNONE NORD");

// The controls a job binds and enables (with the editable flag), and their fields.
const QList<std::pair<const char *, const char *>> conditionsBoundBoxes = {{"MaskEdBox17", "FATMLT"},
                                                                           {"MaskEdBox2", "SCONTO"},
                                                                           {"MaskEdBox33", "SCONTO1"},
                                                                           {"MaskEdBox1", "FATTMAGG"},
                                                                           {"MaskEdBox4", "ANNOTAZ"}};
// The boxes a job leaves unbound and disabled.
const char *const conditionsUnboundBoxes[] = {"MaskEdBox5",  "MaskEdBox6",  "MaskEdBox7",  "MaskEdBox40",
                                              "MaskEdBox41", "MaskEdBox42", "MaskEdBox3",  "MaskEdBox44",
                                              "MaskEdBox45", "MaskEdBox19", "MaskEdBox21", "MaskEdBox35"};

} // namespace

class JobCommercialConditionsTest : public JobsTest
{
protected:
    void TearDown() override
    {
        setSessionUser(QStringLiteral("ADMIN"));
        JobsTest::TearDown();
    }
    frmComm *openJob(bool editable, const QString &job = conditionsJob)
    {
        frmComm *w = clickJobs();
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), job);
        w->SSTab1->setCurrentIndex(1);
        if (editable)
            w->AbilitaModifica();
        return w;
    }
    static ui::Tool &tool(ui::CommandBar *bar, const char *name)
    {
        return bar->Bands(QStringLiteral("Principale")).Tools(QLatin1String(name));
    }
    QVariant jobValue(const char *field, const QString &job = conditionsJob)
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT ") + QLatin1String(field) +
                          QStringLiteral(" FROM tbCom26 WHERE DESCRIZIONE = ?"),
                      {job});
    }
};

TEST_F(JobCommercialConditionsTest, TheConditionsOfAJobAreBoundAndSavedWithIt)
{
    ui::TestPrompt prompt;
    // the demonstration job carries its customer's usual payment term
    const QVariant usualTerm = jobValue("CODICE_PAG", conditionsTermJob);
    ASSERT_GT(usualTerm.toInt(), 0);
    const int otherTerm = usualTerm.toInt() == 4 ? 1 : 4;
    const QString otherType = scalar(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")),
                                     QStringLiteral("SELECT TIPO FROM tbPagam WHERE CODICE_PAG = ?"), {otherTerm})
                                  .toString()
                                  .trimmed();
    frmComm *w = openJob(true, conditionsTermJob);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_TRUE(w->headerLocked());
    tool(w->ActiveBar22, "Ricalcolo Mov.to").setChecked(false);
    bool sameHeader = false, ran = false;
    {
        ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
            ran = true;
            sameHeader = d.DatMov->Recordset() == w->DatMov->Recordset();
            EXPECT_TRUE(d.windowTitle().startsWith(DizionMsg(1433)));
            // a job in mark-up mode opens with "Ricarico" selected and the change marker set
            EXPECT_TRUE(d.Option1->isChecked());
            EXPECT_TRUE(d.changed());
            for (const auto &[name, field] : conditionsBoundBoxes) {
                SCOPED_TRACE(name);
                EXPECT_EQ(d.box(QLatin1String(name))->DataField(), QLatin1String(field));
                EXPECT_TRUE(d.box(QLatin1String(name))->isEnabled());
            }
            for (const char *name : conditionsUnboundBoxes) {
                SCOPED_TRACE(name);
                EXPECT_TRUE(d.box(QLatin1String(name))->DataField().isEmpty());
                EXPECT_FALSE(d.box(QLatin1String(name))->isEnabled());
            }
            EXPECT_EQ(d.DBCombo2->DataField(), QStringLiteral("CODICE_PAG"));
            EXPECT_EQ(d.DBComboAg1->DataField(), QStringLiteral("CODICE_AG"));
            EXPECT_EQ(d.DBComboAg2->DataField(), QStringLiteral("CODICE_AG1"));
            for (QWidget *c : std::initializer_list<QWidget *>{d.DBCombo2, d.Combo2, d.Check12, d.DBComboAg1,
                                                               d.DBComboAg2, d.Command13, d.Combo5})
                EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
            // the instalments, their print flag and lock, and mark-up or discount on a job with lines
            for (QWidget *c : std::initializer_list<QWidget *>{d.Frame2, d.Check1, d.Check2, d.Combo8, d.Combo9,
                                                               d.Option1, d.Option2})
                EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
            // the close box does not close the dialog
            d.close();
            EXPECT_TRUE(d.isVisible());
            // another payment type: the header takes its code and type, with the catalogue's notice
            int row = -1;
            const db::RecordsetPtr terms = d.DatPagam->Recordset();
            int i = 0;
            for (terms->MoveFirst(); !terms->Eof(); terms->MoveNext(), ++i)
                if (terms->value(QStringLiteral("CODICE_PAG")).toInt() == otherTerm)
                    row = i;
            ASSERT_GE(row, 0);
            // each payment type of the list says what it is, as the terms' table describes it
            const QString description =
                scalar(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")),
                       QStringLiteral("SELECT XXX FROM tbPagam WHERE CODICE_PAG = ?"), {otherTerm})
                    .toString()
                    .trimmed();
            EXPECT_FALSE(description.isEmpty());
            EXPECT_EQ(d.DBCombo2->descriptionOf(row), description);
            const auto *list = qobject_cast<QTableView *>(d.DBCombo2->view());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->model()->index(row, 2).data().toString().trimmed(), description);
            EXPECT_FALSE(list->isColumnHidden(2));
            prompt.answer(ui::vbOK);
            d.DBCombo2->choose(row);
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(98)});
            prompt.clear();
            EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("CODICE_PAG")).toInt(), otherTerm);
            EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("TIPO")).toString().trimmed(), otherType);
            typeAndLeave(d.box(QStringLiteral("MaskEdBox2")), QStringLiteral("7,5"));
            // a wrong discount: message 223, the box back to 0
            prompt.answer(ui::vbOK);
            typeAndLeave(d.box(QStringLiteral("MaskEdBox33")), QStringLiteral("abc"));
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
            prompt.clear();
            pressEscape(d);
            EXPECT_FALSE(d.isVisible());
        });
        tool(w->ActiveBar21, "Scadenz.").Click();
    }
    ASSERT_TRUE(ran) << prompt.describe().toStdString();
    EXPECT_TRUE(sameHeader);
    EXPECT_TRUE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());
    // leaving the card saves the job with its conditions
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(jobValue("CODICE_PAG", conditionsTermJob).toInt(), otherTerm);
    EXPECT_EQ(jobValue("TIPO", conditionsTermJob).toString().trimmed(), otherType);
    EXPECT_DOUBLE_EQ(jobValue("SCONTO", conditionsTermJob).toDouble(), 7.5);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobCommercialConditionsTest, WhoMayChangeWhat)
{
    // {editable, SERVICE}: a read-only job changes nothing; SERVICE may switch mark-up and
    // discount on a job with lines
    struct Case {
        bool editable, service;
    };
    for (const Case &c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.editable << " " << c.service);
        ui::TestPrompt prompt;
        setSessionUser(c.service ? QStringLiteral("SERVICE") : QStringLiteral("ADMIN"));
        frmComm *w = openJob(c.editable);
        ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
        tool(w->ActiveBar22, "Ricalcolo Mov.to").setChecked(false);
        bool ran = false;
        {
            ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
                ran = true;
                for (QWidget *x :
                     std::initializer_list<QWidget *>{d.DBCombo2, d.Combo2, d.Check12, d.DBComboAg1, d.DBComboAg2,
                                                      d.Command13, d.Combo5, d.Option1, d.Option2})
                    EXPECT_EQ(x->isEnabled(), c.editable) << x->objectName().toStdString();
                for (const auto &[name, field] : conditionsBoundBoxes)
                    EXPECT_EQ(d.box(QLatin1String(name))->isEnabled(), c.editable) << name;
                if (c.service) {
                    // "Sconto" writes the discount mode
                    d.Option2->click();
                    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("RICARSCON")).toInt(), 1);
                }
                d.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")).Click();
            });
            tool(w->ActiveBar21, "Scadenz.").Click();
        }
        EXPECT_TRUE(ran);
        EXPECT_EQ(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked(), c.editable);
        w->SSTab1->setCurrentIndex(0);
        QCoreApplication::processEvents();
        close(w);
        EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    }
    EXPECT_EQ(jobValue("RICARSCON").toInt(), 1);
}

TEST_F(JobCommercialConditionsTest, TurningOffTheLastSalePricesDeletesOnlyTheJobCustomers)
{
    ui::TestPrompt prompt;
    const int customer = jobValue("CODICE_CF").toInt();
    ASSERT_GT(customer, 0);
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET ULTVEND = 1 WHERE DESCRIZIONE = ?"), {conditionsJob});
    const QString articoli = companyCatalogue(QStringLiteral("ARTICOLI"));
    for (int party : {customer, customer, customer + 1000})
        run(articoli, QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_VEND) VALUES (1, ?, 10)"),
            {party});
    const auto kept = [&](int party) {
        return scalar(articoli, QStringLiteral("SELECT COUNT(*) FROM tbUltVend WHERE CODICE_CF = ?"), {party}).toInt();
    };
    const int customersPrices = kept(customer), othersPrices = kept(customer + 1000);
    ASSERT_GE(customersPrices, 2);
    frmComm *w = openJob(true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    bool ran = false;
    {
        ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
            ran = true;
            ASSERT_TRUE(d.Check12->isChecked());
            // No: ticked again, nothing deleted
            prompt.answer(ui::vbNo);
            d.Check12->click();
            EXPECT_TRUE(d.Check12->isChecked());
            EXPECT_EQ(kept(customer), customersPrices);
            EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("ULTVEND")).toInt(), 1);
            // Yes: the job customer's last sale prices go, another party's stay
            prompt.answer(ui::vbYes);
            d.Check12->click();
            EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(120), DizionMsg(120)}));
            prompt.clear();
            EXPECT_EQ(kept(customer), 0);
            EXPECT_EQ(kept(customer + 1000), othersPrices);
            EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("ULTVEND")).toInt(), 0);
            pressEscape(d);
        });
        tool(w->ActiveBar21, "Scadenz.").Click();
    }
    EXPECT_TRUE(ran);
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(jobValue("ULTVEND").toInt(), 0);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobCommercialConditionsTest, AnExcludedMonthStoresItsNumberAndTheBlankEntryNull)
{
    // the conditions of a customer's master (caller 50), on a customer of the demonstration: the
    // month lists and due days are editable, the instalments give way to the excluded documents
    ui::TestPrompt prompt;
    auto connection = std::make_shared<db::Connection>();
    connection->Open(companyCatalogue(QStringLiteral("CLIENTI")));
    auto party = std::make_shared<db::Recordset>();
    party->Open(QStringLiteral("SELECT * FROM tbClienti ORDER BY CODICE"), *connection, db::adOpenKeyset,
                db::adLockOptimistic);
    ASSERT_FALSE(party->Eof());
    party->fields()[QStringLiteral("MESIESCL2")].setValue(8);
    ui::DataControl header;
    header.setRecordset(party);
    bool ran = false;
    {
        ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
            ran = true;
            // the stored months shown: none in the first list, August in the second
            EXPECT_EQ(d.Combo9->currentIndex(), 7);
            for (QWidget *c : std::initializer_list<QWidget *>{d.Combo8, d.Combo9, d.box(QStringLiteral("MaskEdBox3")),
                                                               d.box(QStringLiteral("MaskEdBox44")),
                                                               d.box(QStringLiteral("MaskEdBox45"))})
                EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
            EXPECT_EQ(d.box(QStringLiteral("MaskEdBox3"))->DataField(), QStringLiteral("GGSCAD1"));
            EXPECT_TRUE(d.Frame2->isHidden());
            EXPECT_FALSE(d.Frame3->isHidden());
            EXPECT_FALSE(d.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Annotaz")).Visible());
            // {list, entry, stored}: the entry's month, or Null for the blank last entry whatever
            // the other list shows
            struct Case {
                int list, entry;
                QVariant stored;
            };
            for (const Case &c : {Case{1, 2, 3}, Case{2, 11, 12}, Case{2, 12, QVariant()}, Case{1, 12, QVariant()}}) {
                SCOPED_TRACE(testing::Message() << c.list << " " << c.entry);
                QComboBox *months = c.list == 1 ? d.Combo8 : d.Combo9;
                months->setCurrentIndex(c.entry);
                d.ElabCombo89(c.list);
                const QVariant value = party->value(QStringLiteral("MESIESCL") + QString::number(c.list));
                EXPECT_EQ(value.isNull(), c.stored.isNull());
                if (!c.stored.isNull()) {
                    EXPECT_EQ(value.toInt(), c.stored.toInt());
                }
            }
            pressEscape(d);
        });
        frmPrdPODP d;
        SettaCondComm(d, nullptr, 50, &header, nullptr, 0, true);
    }
    EXPECT_TRUE(ran);
    party->CancelUpdate();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobCommercialConditionsTest, AnInvoicesInstalmentsEditedByHand)
{
    // a sales invoice of the demonstration (caller 10): its instalments are bound and editable;
    // a stored date shows in its box, a typed date is stored as "dd/mm/yy"
    ui::TestPrompt prompt;
    auto connection = std::make_shared<db::Connection>();
    connection->Open(companyCatalogue(QStringLiteral("FATTURE")));
    auto invoice = std::make_shared<db::Recordset>();
    invoice->Open(QStringLiteral("SELECT * FROM tbMovFV26 ORDER BY NUMERO_DOC"), *connection, db::adOpenKeyset,
                  db::adLockOptimistic);
    ASSERT_FALSE(invoice->Eof());
    invoice->fields()[QStringLiteral("SCADDAT1")].setValue(QStringLiteral("10/03/26"));
    ui::DataControl header;
    header.setRecordset(invoice);
    bool ran = false;
    {
        ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
            ran = true;
            EXPECT_TRUE(d.Frame2->isEnabled());
            for (int i = 1; i <= 5; ++i) {
                const char *amounts[] = {"MaskEdBox19", "MaskEdBox21", "MaskEdBox22", "MaskEdBox27", "MaskEdBox29"};
                EXPECT_EQ(d.box(QLatin1String(amounts[i - 1]))->DataField(), QStringLiteral("SCADTOT%1").arg(i));
                EXPECT_TRUE(d.box(QLatin1String(amounts[i - 1]))->isEnabled());
            }
            // the references of a document are bound, the job's conformity state is not
            EXPECT_EQ(d.box(QStringLiteral("MaskEdBox5"))->DataField(), QStringLiteral("RIFVSOFF"));
            EXPECT_EQ(d.box(QStringLiteral("MaskEdBox7"))->DataField(), QStringLiteral("MRN"));
            EXPECT_FALSE(d.Combo5->isEnabled());
            ui::MaskEdBox *date = d.box(QStringLiteral("MaskEdBox20"));
            EXPECT_EQ(date->ClipText(), QStringLiteral("100326"));
            // the same date again changes nothing
            d.VerifTTSC(2, date);
            EXPECT_TRUE(d.Frame2->property("Tag").toString().isEmpty());
            date->setText(QStringLiteral("150426"));
            d.VerifTTSC(2, date);
            EXPECT_EQ(invoice->value(QStringLiteral("SCADDAT1")).toString(), QStringLiteral("15/04/26"));
            EXPECT_EQ(d.Frame2->property("Tag").toString(), QStringLiteral("*"));
            typeAndLeave(d.box(QStringLiteral("MaskEdBox21")), QStringLiteral("250"));
            EXPECT_DOUBLE_EQ(invoice->value(QStringLiteral("SCADTOT2")).toDouble(), 250);
            pressEscape(d);
        });
        frmPrdPODP d;
        SettaCondComm(d, nullptr, 10, &header, nullptr, 0, true);
    }
    EXPECT_TRUE(ran);
    invoice->CancelUpdate();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobCommercialConditionsTest, AnInvoicesEditedInstalmentsReachItsScheduleAndOpenItemsOrNone)
{
    // {another user holds the open item}: the schedule rows 1 and 2 and the open item take the
    // edited instalments, the row numbered 6 is left alone; with the open item held, no row changes
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        ui::TestPrompt prompt;
        const QString anni = companyCatalogue(QStringLiteral("ANNI"));
        auto connection = std::make_shared<db::Connection>();
        connection->Open(companyCatalogue(QStringLiteral("FATTURE")));
        auto invoice = std::make_shared<db::Recordset>();
        invoice->Open(QStringLiteral("SELECT * FROM tbMovFV26 ORDER BY NUMERO_DOC"), *connection, db::adOpenKeyset,
                      db::adLockOptimistic);
        ASSERT_FALSE(invoice->Eof());
        const QVariant number = invoice->value(QStringLiteral("NUMERO"));
        const QVariant date = invoice->value(QStringLiteral("DATA"));
        run(anni, QStringLiteral("DELETE FROM tbSosp WHERE NUMERO = ? AND CNT = 'V'"), {number});
        run(anni, QStringLiteral("DELETE FROM tbPartite WHERE NUMDOC = ? AND NUMCAUS = 1"), {number});
        for (int instalment : {1, 2, 6})
            run(anni,
                QStringLiteral("INSERT INTO tbSosp (CNT, NUMERO, DATA, NUMRATA, TOTXXX, TOTVALUTA, TOTSALDO, CAMBIO, "
                               "ACCONTO) VALUES ('V', ?, ?, ?, 100, 100, 100, 1, 5)"),
                {number, date, instalment});
        run(anni,
            QStringLiteral("INSERT INTO tbPartite (NUMDOC, DATADOC, NUMCAUS, NUMRATA, SOGGETTO, DARE, TOTVALUTA, "
                           "TOTDOC, CAMBIO) VALUES (?, ?, 1, 1, 0, 100, 100, 100, 1)"),
            {number, date});
        const auto schedule = [&] {
            QList<double> amounts;
            const db::QueryResult r =
                run(anni, QStringLiteral("SELECT TOTXXX FROM tbSosp WHERE NUMERO = ? AND CNT = 'V' ORDER BY NUMRATA"),
                    {number});
            for (const QVariant &v : r.cells)
                amounts << v.toDouble();
            amounts << scalar(anni, QStringLiteral("SELECT DARE FROM tbPartite WHERE NUMDOC = ? AND NUMCAUS = 1"),
                              {number})
                           .toDouble();
            return amounts;
        };
        ASSERT_EQ(schedule(), (QList<double>{100, 100, 100, 100}));
        OtherWorkstation other(anni);
        if (held) {
            const QVariant item =
                scalar(anni, QStringLiteral("SELECT SQZ FROM tbPartite WHERE NUMDOC = ? AND NUMCAUS = 1"), {number});
            ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbPartite WHERE SQZ = ?"), item), 0);
            prompt.answer(ui::vbOK); // the lock conflict
        }
        ui::DataControl header;
        header.setRecordset(invoice);
        {
            ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
                typeAndLeave(d.box(QStringLiteral("MaskEdBox19")), QStringLiteral("300"));
                typeAndLeave(d.box(QStringLiteral("MaskEdBox21")), QStringLiteral("250"));
                pressEscape(d);
            });
            frmPrdPODP d;
            SettaCondComm(d, nullptr, 10, &header, nullptr, 0, true);
        }
        invoice->CancelUpdate();
        if (held) {
            EXPECT_EQ(prompt.texts().size(), 1) << prompt.describe().toStdString();
            EXPECT_EQ(schedule(), (QList<double>{100, 100, 100, 100}));
        } else {
            EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
            EXPECT_EQ(schedule(), (QList<double>{300, 250, 100, 300}));
            // the rewritten rows lose their advance, the row outside the five keeps it
            EXPECT_EQ(
                scalar(anni, QStringLiteral("SELECT SUM(ACCONTO) FROM tbSosp WHERE NUMERO = ? AND CNT = 'V'"), {number})
                    .toDouble(),
                5);
        }
        prompt.clear();
    }
}

TEST_F(JobCommercialConditionsTest, AnotherTermRecomputesAnInvoicesSchedule)
{
    // a sales invoice (caller 10) given a term of two instalments: its schedule is computed again
    // into the invoice's slots, and its instalments can no longer be edited by hand
    ui::TestPrompt prompt;
    auto connection = std::make_shared<db::Connection>();
    connection->Open(companyCatalogue(QStringLiteral("FATTURE")));
    auto invoice = std::make_shared<db::Recordset>();
    invoice->Open(QStringLiteral("SELECT * FROM tbMovFV26 WHERE TOTXXX > 0 ORDER BY NUMERO_DOC"), *connection,
                  db::adOpenKeyset, db::adLockOptimistic);
    ASSERT_FALSE(invoice->Eof());
    const int twoInstalments = scalar(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")),
                                      QStringLiteral("SELECT MIN(CODICE_PAG) FROM tbPagam WHERE NUMERO_RATE = 2"))
                                   .toInt();
    ASSERT_GT(twoInstalments, 0);
    ui::DataControl header;
    header.setRecordset(invoice);
    bool ran = false;
    {
        ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
            ran = true;
            int row = -1, i = 0;
            const db::RecordsetPtr terms = d.DatPagam->Recordset();
            for (terms->MoveFirst(); !terms->Eof(); terms->MoveNext(), ++i)
                if (terms->value(QStringLiteral("CODICE_PAG")).toInt() == twoInstalments)
                    row = i;
            ASSERT_GE(row, 0);
            ASSERT_TRUE(d.Frame2->isEnabled());
            prompt.answer(ui::vbOK);
            prompt.answer(ui::vbYes);
            d.DBCombo2->choose(row);
            EXPECT_FALSE(d.Frame2->isEnabled());
            pressEscape(d);
        });
        frmPrdPODP d;
        SettaCondComm(d, nullptr, 10, &header, nullptr, 0, true);
    }
    EXPECT_TRUE(ran);
    // the term's notice, then the question whether to compute the missing schedule
    ASSERT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
    // the term's notice: the invoice is charged no collection expenses, so the plain 98 even for
    // a term that would charge them per instalment
    EXPECT_DOUBLE_EQ(invoice->value(QStringLiteral("INCASSO")).toDouble(), 0);
    EXPECT_EQ(prompt.texts().first(), DizionMsg(98));
    EXPECT_EQ(invoice->value(QStringLiteral("CODICE_PAG")).toInt(), twoInstalments);
    EXPECT_GT(invoice->value(QStringLiteral("SCADTOT1")).toDouble(), 0);
    EXPECT_GT(invoice->value(QStringLiteral("SCADTOT2")).toDouble(), 0);
    EXPECT_NEAR(
        invoice->value(QStringLiteral("SCADTOT1")).toDouble() + invoice->value(QStringLiteral("SCADTOT2")).toDouble(),
        invoice->value(QStringLiteral("TOTXXX")).toDouble() + invoice->value(QStringLiteral("TOTIVA")).toDouble(),
        0.01);
    invoice->CancelUpdate();
    prompt.clear();
}

TEST_F(JobCommercialConditionsTest, AnInvoicesAccountingDataFollowItsOwnRules)
{
    // the accounting data of a sales invoice (caller 10) for SERVICE: "creato da DDT" is bound to
    // FATTRIEP and editable, the accounting causal shows NUMCAUS, the levy exemption follows the
    // party's levy flag
    ui::TestPrompt prompt;
    setSessionUser(QStringLiteral("SERVICE"));
    auto connection = std::make_shared<db::Connection>();
    connection->Open(companyCatalogue(QStringLiteral("FATTURE")));
    auto invoice = std::make_shared<db::Recordset>();
    invoice->Open(QStringLiteral("SELECT * FROM tbMovFV26 ORDER BY NUMERO_DOC"), *connection, db::adOpenKeyset,
                  db::adLockOptimistic);
    ASSERT_FALSE(invoice->Eof());
    invoice->fields()[QStringLiteral("FATTRIEP")].setValue(0);
    invoice->fields()[QStringLiteral("SOGGCONAI")].setValue(1);
    ui::DataControl header;
    header.setRecordset(invoice);
    bool ran = false;
    frmPrdPODC::setModalRunner([&](frmPrdPODC &d) {
        ran = true;
        EXPECT_TRUE(d.Check2->isEnabled());
        EXPECT_EQ(d.box(QStringLiteral("Text5"))->DataField(), QStringLiteral("NUMCAUS"));
        EXPECT_TRUE(d.box(QStringLiteral("MaskEdBox38"))->isEnabled());
        EXPECT_TRUE(d.Check69->isEnabled());
        d.Check2->click();
        EXPECT_EQ(invoice->value(QStringLiteral("FATTRIEP")).toInt(), 1);
        d.hide();
    });
    {
        frmPrdPODC d;
        SettaDatiCont(d, nullptr, 10, &header, nullptr, 0, true, {});
    }
    frmPrdPODC::setModalRunner({});
    EXPECT_TRUE(ran);
    invoice->CancelUpdate();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobCommercialConditionsTest, AnInvoicesCausalIsNamedAndItsSelfInvoiceMarkReachesTheInvoiceWindow)
{
    // a purchase invoice (caller 11) posted with a causal of the company: the dialog names the
    // causal; with self-invoices in use, ticking the self-invoice box marks the invoice window
    // ("Undici") as a self-invoice while it has rows, and unticking it clears the mark
    ui::TestPrompt prompt;
    GOptions().AutoFatt = true;
    const db::QueryResult causal = run(companyCatalogue(QStringLiteral("CONTAB")),
                                       QStringLiteral("SELECT NUMERO, CAUSALE FROM tbCaus ORDER BY NUMERO"));
    ASSERT_GT(causal.rowCount, 1);
    const int number = causal.cells.value(2).toInt();
    auto connection = std::make_shared<db::Connection>();
    connection->Open(companyCatalogue(QStringLiteral("FATTURE")));
    auto invoice = std::make_shared<db::Recordset>();
    invoice->Open(QStringLiteral("SELECT * FROM tbMovFV26 ORDER BY NUMERO_DOC"), *connection, db::adOpenKeyset,
                  db::adLockOptimistic);
    ASSERT_FALSE(invoice->Eof());
    invoice->fields()[QStringLiteral("NUMCAUS")].setValue(number);
    ui::DataControl header;
    header.setRecordset(invoice);
    // the family's invoice window, with its rows
    QWidget invoiceWindow;
    auto *rows = new ui::DataControl(&invoiceWindow);
    rows->setObjectName(QStringLiteral("DatMovv"));
    auto lines = std::make_shared<db::Recordset>();
    lines->Open(QStringLiteral("SELECT * FROM tbMovvFV26 WHERE NUMERO_DOC = ?"), *connection, db::adOpenKeyset,
                db::adLockOptimistic, {invoice->value(QStringLiteral("NUMERO_DOC"))});
    ASSERT_GT(lines->RecordCount(), 0);
    rows->setRecordset(lines);
    GWindows().Finestre.add(QStringLiteral("Undici"), &invoiceWindow);
    bool ran = false;
    frmPrdPODC::setModalRunner([&](frmPrdPODC &d) {
        ran = true;
        EXPECT_EQ(d.box(QStringLiteral("Text6"))->text(), causal.cells.value(3).toString().trimmed());
        ASSERT_TRUE(d.Check9->isVisibleTo(&d));
        d.Check6->click();
        EXPECT_TRUE(invoiceWindow.property("Auto_Fattura").toBool());
        d.Check6->click();
        EXPECT_FALSE(invoiceWindow.property("Auto_Fattura").toBool());
        // a causal number that names none leaves the name empty
        d.box(QStringLiteral("Text5"))->setText(QStringLiteral("999999"));
        d.ElabCausCont();
        EXPECT_EQ(d.box(QStringLiteral("Text6"))->text(), QString());
        d.hide();
    });
    {
        frmPrdPODC d;
        SettaDatiCont(d, nullptr, 11, &header, rows, lines->RecordCount(), true, {});
    }
    frmPrdPODC::setModalRunner({});
    GWindows().Finestre.remove(QStringLiteral("Undici"));
    GOptions().AutoFatt = false;
    EXPECT_TRUE(ran);
    invoice->CancelUpdate();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}
