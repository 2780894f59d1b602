// The article picker's search on the demonstration company's articles: the boxes under the
// options QrySel, FastExe, RicTab, LimitMg and RicIA, the callers' filters, the warehouses,
// the supplier's code, the search conditions and the provisional articles named in the list.
#include "PickerFixture.h"

#include "core/windows/frmSeekX1.h"

#include "core/Messages.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>

namespace
{

// The demo company's articles: those of its catalogue and the three subject to the packaging levy.
constexpr int demoArticleCount = 30;

class PickerSearchTest : public PickerTest
{
protected:
    static void type(ui::MaskEdBox *box, const QString &text) { box->setText(text); }
    static void typeAndLeave(ui::MaskEdBox *box, const QString &text)
    {
        box->setText(text);
        emit box->LostFocus();
    }
};

// With RicTab and LimitMg a description search needs four characters; a bare "%" needs
// LimitMg off; with FastExe an empty box empties the list and a typed one reads at most
// LimitMgTop articles.
TEST_F(PickerSearchTest, TheOptionsDecideWhatABoxReads)
{
    GOptions().QrySel = true;
    GOptions().FastExe = true;
    GOptions().LimitMgTop = 2;
    struct Case {
        const char *what;
        bool ricTab, limitMg;
        const char *box; // "C" code, "D" description
        const char *typed;
        int refused;       // the message shown, 0 none
        int rows;          // the articles listed afterwards (-1: not looked at)
        const char *first; // the first of them
    };
    const QList<Case> cases = {
        {"three characters of a description with RicTab and LimitMg", true, true, "D", "VIT", 1510, -1, ""},
        {"four characters search", true, true, "D", "VITE", 0, 2, "VIT-M10X50"},
        {"a bare '%' with LimitMg", false, true, "C", "%", 1510, -1, ""},
        {"a bare '%' without LimitMg lists every article", false, false, "C", "%", 0, demoArticleCount, "CAR-FILTRO"},
        {"a code prefix reads at most LimitMgTop articles", false, false, "C", "VIT", 0, 2, "VIT-M10X50"},
        {"three characters of a description without RicTab", false, true, "D", "VIT", 0, 2, "TRA-BOSCH18"},
    };
    for (const Case &c : cases) {
        GOptions().RicTab = c.ricTab;
        GOptions().LimitMg = c.limitMg;
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            ui::TestPrompt prompt;
            if (c.refused)
                prompt.answer(ui::vbOK);
            ui::MaskEdBox *box = *c.box == 'C' ? w.MaskEdBox6 : w.MaskEdBox7;
            typeAndLeave(box, QString::fromUtf8(c.typed));
            if (c.refused) {
                EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(c.refused)}) << c.what;
                EXPECT_TRUE(box->text().trimmed().isEmpty()) << c.what;
            } else {
                EXPECT_TRUE(prompt.texts().isEmpty()) << c.what;
            }
            if (c.rows >= 0) {
                const QStringList listed = codes(w);
                EXPECT_EQ(listed.size(), c.rows) << c.what;
                EXPECT_EQ(listed.value(0), QString::fromUtf8(c.first)) << c.what;
            }
        });
    }
}

TEST_F(PickerSearchTest, EmptyingTheCodeBoxEmptiesTheListWhenListsOpenEmpty)
{
    GOptions().QrySel = true;
    GOptions().FastExe = true;
    GOptions().LimitMgTop = 100;
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        type(w.MaskEdBox6, QStringLiteral("VIT"));
        EXPECT_EQ(codes(w), (QStringList{"VIT-M10X50", "VIT-M8X30", "VIT-M8X40"}));
        type(w.MaskEdBox6, QString());
        EXPECT_TRUE(codes(w).isEmpty());
        EXPECT_TRUE(w.DatSeekA->RecordSource().contains(QLatin1String("TOP(0)")))
            << w.DatSeekA->RecordSource().toStdString();
    });
}

// Without QrySel the list keeps its articles and the box positions it; a code that matches
// nothing shows message 193 and takes back the last character (RicTab off) or empties the
// box (RicTab on).
TEST_F(PickerSearchTest, WithoutQrySelTheBoxPositionsTheList)
{
    GOptions().QrySel = false;
    for (const bool ricTab : {false, true}) {
        GOptions().RicTab = ricTab;
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            ui::TestPrompt prompt;
            typeAndLeave(w.MaskEdBox6, QStringLiteral("DAD"));
            EXPECT_EQ(currentCode(w), QStringLiteral("DAD-M8"));
            EXPECT_EQ(codes(w).size(), demoArticleCount);
            prompt.answer(ui::vbOK);
            typeAndLeave(w.MaskEdBox6, QStringLiteral("ZZZ"));
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(193)});
            EXPECT_EQ(w.MaskEdBox6->text(), ricTab ? QString() : QStringLiteral("ZZ")) << ricTab;
            EXPECT_EQ(codes(w).size(), demoArticleCount);
        });
    }
}

// Each box searches its own column; a description is taken word by word unless RicIA, the
// words after the first following a blank; the list shows the warehouse's own totals.
TEST_F(PickerSearchTest, EachBoxSearchesItsColumnOnTheWarehouseOfThePicker)
{
    GOptions().QrySel = true;
    struct Case {
        const char *what;
        const char *warehouse;
        bool ricIA;
        int box; // 6 code, 7 description, 10 second code, 19 drawing code
        const char *typed;
        QStringList expected;
        double stock; // the first article's QUANTITA
    };
    const QList<Case> cases = {
        {"two words of a description", "", false, 7, "VITE M8", {"VIT-M8X30", "VIT-M8X40"}, 2000},
        {"a word anywhere in the description", "", false, 7, "SFERA", {"VAL-SFERA34"}, 65},
        {"the whole text with RicIA", "", true, 7, "VITE M8", {}, 0},
        {"the beginning of the description with RicIA", "", true, 7, "VITE TE ZINCATA M1", {"VIT-M10X50"}, 350},
        {"the second code", "", false, 10, "800123450001", {"VIT-M8X30"}, 2000},
        {"the drawing code, sorted by description", "", false, 19, "DIS-011", {"DAD-M8", "ROS-M8"}, 2000},
        {"the branch warehouse's totals", "2", false, 6, "VIT-M8X30", {"VIT-M8X30"}, 400},
        {"an article the branch never stocked", "2", false, 6, "SMR", {"SMR-125"}, 0},
        {"an apostrophe is a text like any other", "", false, 7, "D'ARRESTO", {}, 0},
    };
    for (const Case &c : cases) {
        GOptions().RicIA = c.ricIA;
        withPicker(QStringLiteral("5"), QString::fromLatin1(c.warehouse), [&](frmSeekA &w) {
            ui::MaskEdBox *box = c.box == 6    ? w.MaskEdBox6
                                 : c.box == 7  ? w.MaskEdBox7
                                 : c.box == 10 ? w.MaskEdBox10
                                               : w.MaskEdBox19;
            type(box, QString::fromLatin1(c.typed));
            EXPECT_EQ(codes(w), c.expected) << c.what;
            if (!c.expected.isEmpty()) {
                w.DatSeekA->Recordset()->MoveFirst();
                EXPECT_DOUBLE_EQ(w.DatSeekA->Recordset()->value(QStringLiteral("QUANTITA")).toDouble(), c.stock)
                    << c.what;
            }
        });
    }
}

// Bills of materials for the callers that post them; never an assembly on a job's or a
// quote's rows.
TEST_F(PickerSearchTest, TheCallerDecidesWhichArticlesItMayChoose)
{
    GOptions().QrySel = true;
    struct Case {
        const char *caller;
        QStringList expected;
    };
    const QList<Case> cases = {{"400", {"CARTER-PR", "KIT-STAFFA", "QUADRO-EL"}},
                               {"000", {"CARTER-PR", "KIT-STAFFA", "QUADRO-EL"}},
                               {"3000", {"CARTER-PR", "QUADRO-EL"}},
                               {"3001", {"CARTER-PR", "QUADRO-EL"}},
                               {"5", {"CARTER-PR", "KIT-STAFFA", "QUADRO-EL"}}};
    for (const Case &c : cases)
        withPicker(QString::fromLatin1(c.caller), QString(), [&](frmSeekA &w) {
            type(w.MaskEdBox6, QStringLiteral("%"));
            QStringList listed = codes(w);
            QStringList bills;
            for (const QString &code : listed)
                if (code == QLatin1String("CARTER-PR") || code == QLatin1String("KIT-STAFFA") ||
                    code == QLatin1String("QUADRO-EL"))
                    bills << code;
            bills.sort();
            EXPECT_EQ(bills, c.expected) << c.caller;
            if (QString::fromLatin1(c.caller) == QLatin1String("400")) {
                EXPECT_EQ(listed.size(), 3);
            }
        });
}

TEST_F(PickerSearchTest, TheSuppliersCodeShowsItsArticleAlone)
{
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        ui::TestPrompt prompt;
        w.MaskEdBox16->setText(QStringLiteral("AV-8X30-Z"));
        w.MaskEdBox16_LostFocus();
        EXPECT_EQ(codes(w), QStringList{"VIT-M8X30"});
        prompt.answer(ui::vbOK);
        w.MaskEdBox16->setText(QStringLiteral("AV-' OR 1=1"));
        w.MaskEdBox16_LostFocus();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(192)});
        EXPECT_EQ(codes(w), QStringList{"VIT-M8X30"});
    });
}

// A right-button release opens the search conditions, where "Situazione Scorte" cannot be
// ticked; "Run" re-opens the list on their condition, "Uscita" leaves it as it was.
TEST_F(PickerSearchTest, TheSearchConditionsReopenTheList)
{
    GOptions().OrdCD = 1;
    for (const bool run : {true, false})
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            bool opened = false;
            frmSqlA::setModalRunner([&](frmSqlA &d) {
                opened = true;
                EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecentouno")), &d);
                EXPECT_EQ(d.windowTitle(), DizionMsg(1220));
                EXPECT_FALSE(d.Check1->isEnabled());
                d.Check1->setChecked(true); // what a disabled box cannot give
                d.MaskEdBox5->setText(QStringLiteral("VITE"));
                d.MaskEdBox4->setText(QStringLiteral("VIT-M8"));
                if (run)
                    d.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Run")).Click();
                else
                    d.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")).Click();
            });
            w.GridSeekA_MouseUp(2, 0);
            EXPECT_TRUE(opened);
            EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Duecentouno")), nullptr);
            if (run)
                EXPECT_EQ(codes(w), (QStringList{"VIT-M8X30", "VIT-M8X40"}));
            else
                EXPECT_EQ(codes(w).size(), demoArticleCount);
        });
}

// A provisional article (its code begins with AutoCda) is named in the list: the code is
// upper-cased, one that another article has gives message 159 and the prefix back, and the
// article keeps what was typed; other articles are read-only there.
TEST_F(PickerSearchTest, AProvisionalArticleIsNamedInTheList)
{
    run(articoli(), QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES ('NUOVO26', 'ARTICOLO NUOVO')"));
    const QVariant number =
        scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'NUOVO26'"));
    run(articoli(), QStringLiteral("INSERT INTO tbArt (NUMERO) VALUES (?)"), {number});
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        ui::TestPrompt prompt;
        moveToCode(w, QStringLiteral("VIT-M8X30"));
        EXPECT_FALSE(w.GridSeekA->AllowUpdate());
        moveToCode(w, QStringLiteral("NUOVO26"));
        ASSERT_TRUE(w.GridSeekA->AllowUpdate());
        prompt.answer(ui::vbOK);
        ASSERT_TRUE(w.GridSeekA->commitCellText(w.GridSeekA->Row(), 0, QStringLiteral("vit-m8x30")));
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(159)});
        EXPECT_EQ(currentCode(w), QStringLiteral("NUOVO"));
        ASSERT_TRUE(w.GridSeekA->commitCellText(w.GridSeekA->Row(), 0, QStringLiteral("pan-sand50")));
        ASSERT_TRUE(w.GridSeekA->commitCellText(w.GridSeekA->Row(), 1,
                                                QStringLiteral("pannello sandwich 50 mm a misura di cantiere "
                                                               "con lamiera preverniciata")));
        ASSERT_TRUE(w.GridSeekA->writePendingEdit());
    });
    const db::QueryResult r =
        run(articoli(), QStringLiteral("SELECT CODICE, DESCRIZION FROM tbArticoli WHERE NUMERO = ?"), {number});
    EXPECT_EQ(r.cells.value(0).toString(), QStringLiteral("PAN-SAND50"));
    EXPECT_EQ(r.cells.value(1).toString(), QStringLiteral("PANNELLO SANDWICH 50 MM A MISURA DI CANTIERE CON L"));
}

// The default search mode puts the cursor in its box.
TEST_F(PickerSearchTest, TheDefaultSearchModeChoosesTheBox)
{
    struct Case {
        short findA;
        const char *box;
    };
    for (const Case &c :
         {Case{1, "MaskEdBox6"}, Case{62, "MaskEdBox7"}, Case{3, "MaskEdBox10"}, Case{5, "MaskEdBox11"}}) {
        GOptions().FindA = c.findA;
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
            w.FocusSeekBox();
            ASSERT_NE(w.focusWidget(), nullptr) << c.findA;
            EXPECT_EQ(w.focusWidget()->objectName(), QString::fromLatin1(c.box)) << c.findA;
            EXPECT_EQ(w.MaskEdBox11->ToolTipText() == DizionMsg(832), c.findA >= 5) << c.findA;
        });
    }
}

// The keys the window sees first: Esc leaves it, F5 and F6 the dimension calculator of the
// quantity and of the price, F2 the quantity's handling.
TEST_F(PickerSearchTest, TheWindowsKeys)
{
    withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) {
        ui::TestPrompt prompt;
        QStringList asked;
        frmSeekX1::setModalRunner([&](frmSeekX1 &dialog) { asked << dialog.windowTitle(); });
        w.MaskEdBox1->setEnabled(true);
        w.MaskEdBox2->setEnabled(true);
        w.MaskEdBox1->setText(QStringLiteral("2"));
        for (const Qt::Key key : {Qt::Key_F5, Qt::Key_F6}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(w.MaskEdBox7, &press);
            EXPECT_EQ(w.HScroll1->value(), 0);
        }
        frmSeekX1::setModalRunner({});
        EXPECT_EQ(asked, (QStringList{DizionMsg(1187), DizionMsg(1188)}));
        EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w.GridSeekA, &esc);
        EXPECT_FALSE(w.loaded());
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.vrf->text().isEmpty());
    });
}

// The list mode of other windows (ApriDatSeekA with a negative mode): the first warehouse's
// articles with the caller's further columns, only the list's tools, the quantity closed and
// OK open; the search conditions are not offered there.
TEST_F(PickerSearchTest, ApriDatSeekAOpensThePickerAsAChooser)
{
    GOptions().OrdCD = 1;
    struct Case {
        int mode;
        QStringList expected; // the first codes
        int rows;
    };
    for (const Case &c :
         {Case{-1, {"CAR-FILTRO", "CARTER-PR"}, demoArticleCount}, Case{-2, {"CARTER-PR", "KIT-STAFFA"}, 3},
          Case{-3, {"CAR-FILTRO", "CARTER-PR"}, demoArticleCount - 1}}) {
        frmSeekA picker;
        picker.vrf->setText(QStringLiteral("68"));
        ASSERT_EQ(ApriDatSeekA(picker, QString(), QStringLiteral(", NOTE, PREZZ_VEN1"), c.mode), 0);
        frmSqlA::setModalRunner([](frmSqlA &d) {
            ADD_FAILURE() << "a chooser opened the search conditions";
            d.Unload();
        });
        frmSeekA::setModalRunner([&](frmSeekA &w) {
            EXPECT_EQ(w.Tag(), QStringLiteral("0"));
            EXPECT_EQ(codes(w).mid(0, 2), c.expected) << c.mode;
            EXPECT_EQ(codes(w).size(), c.rows) << c.mode;
            EXPECT_TRUE(w.DatSeekA->Recordset()->fields().indexOf(QStringLiteral("PREZZ_VEN1")) >= 0);
            EXPECT_FALSE(w.MaskEdBox1->isEnabled());
            EXPECT_TRUE(w.Cmd1->isEnabled());
            for (int id = 4; id <= 19; ++id)
                EXPECT_EQ(w.toolById(id).Visible(), id == 8) << id;
            EXPECT_TRUE(w.toolById(0).Visible());
            for (QWidget *hidden : std::initializer_list<QWidget *>{w.HScroll1, w.Command1, w.Command13})
                EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
            EXPECT_EQ(w.windowTitle(), DizionMsg(636));
            w.GridSeekA_MouseUp(2, 0); // no dialog: a chooser has no search conditions
            w.Unload();
        });
        picker.showModal();
    }
}

} // namespace
