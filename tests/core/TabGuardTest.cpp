// The list-and-detail tab guard on a real tab control: the list tab stays shut while a
// bound field of the detail holds a change that is not yet written.
#include "core/windows/TabGuard.h"
#include "core/GlobalReset.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"


#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// A work window: the list on tab 0, the detail with two bound boxes and a name search box
// on tab 1, wired as the windows wire the guard.
struct DetailWindow {
    QWidget window;
    QTabWidget *tab = new QTabWidget(&window);
    ui::DataControl *data = new ui::DataControl(&window);
    QWidget *list = new QWidget;
    QWidget *detail = new QWidget;
    ui::MaskEdBox *descr = new ui::MaskEdBox(detail);
    ui::MaskEdBox *amount = new ui::MaskEdBox(detail);
    QLineEdit *nameSearch = new QLineEdit(detail);
    db::RecordsetPtr rs =
        db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("DESCR"), db::adVarWChar, 30},
                                 db::ColumnInfo{QStringLiteral("IMPORTO"), db::adDouble}},
                                {{QStringLiteral("Affitto"), 100.0}, {QStringLiteral("Energia"), 50.0}});

    DetailWindow()
    {
        tab->setObjectName(QStringLiteral("SSTab1"));
        descr->setObjectName(QStringLiteral("MaskEdBox1"));
        amount->setObjectName(QStringLiteral("MaskEdBox2"));
        nameSearch->setObjectName(QStringLiteral("TextNomCli"));
        auto *layout = new QVBoxLayout(detail);
        layout->addWidget(descr);
        layout->addWidget(amount);
        layout->addWidget(nameSearch);
        tab->addTab(list, QStringLiteral("Elenco"));
        tab->addTab(detail, QStringLiteral("Dettaglio"));
        auto *top = new QVBoxLayout(&window);
        top->addWidget(tab);
        top->addWidget(data);
        data->setRecordset(rs);
        descr->setDataSource(data);
        descr->setDataField(QStringLiteral("DESCR"));
        amount->setDataSource(data);
        amount->setDataField(QStringLiteral("IMPORTO"));

        installTabGuard(*tab);
        for (ui::MaskEdBox *box : {descr, amount})
            QObject::connect(box, &ui::MaskEdBox::LostFocus, box, [this, box] { VrfSSTab0(2, *tab, box); });

        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        tab->setCurrentIndex(1);
        descr->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    void clickTab(int index)
    {
        QTabBar *bar = tab->tabBar();
        const QPoint at = bar->tabRect(index).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        QApplication::processEvents();
    }

    static void type(QWidget *widget, const QString &text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }
};

TEST(TabGuard, DetailCannotBeLeftWhileAFieldHoldsAnUnwrittenChange)
{
    resetGlobals();
    ui::TestPrompt prompt;
    DetailWindow w;
    ASSERT_EQ(QApplication::focusWidget(), w.descr);

    DetailWindow::type(w.descr, QStringLiteral("x"));
    ASSERT_TRUE(w.descr->DataChanged());
    w.clickTab(0);
    EXPECT_EQ(w.tab->currentIndex(), 1);
    EXPECT_FALSE(w.tab->isTabEnabled(0));
    EXPECT_EQ(tabGuardTag(*w.tab), "MaskEdBox1");

    // Leaving the box writes the field into the record, but the record is not written yet:
    // the box whose change shut the tab takes the focus back.
    w.amount->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.descr);
    EXPECT_FALSE(w.tab->isTabEnabled(0));
    EXPECT_EQ(w.rs->EditMode(), db::adEditInProgress);
    w.clickTab(0);
    EXPECT_EQ(w.tab->currentIndex(), 1);

    // The record is written: the list opens again.
    w.rs->Update();
    VrfSSTab0(1, *w.tab);
    EXPECT_TRUE(w.tab->isTabEnabled(0));
    EXPECT_TRUE(tabGuardTag(*w.tab).isEmpty());
    w.clickTab(0);
    EXPECT_EQ(w.tab->currentIndex(), 0);
    EXPECT_EQ(w.rs->value(QStringLiteral("DESCR")), QVariant(QStringLiteral("Affittox")));
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST(TabGuard, UnchangedFieldsAndNameSearchBoxesLeaveTheListOpen)
{
    resetGlobals();
    DetailWindow w;
    w.clickTab(0);
    EXPECT_EQ(w.tab->currentIndex(), 0);
    EXPECT_TRUE(w.tab->isTabEnabled(0));

    w.tab->setCurrentIndex(1);
    w.nameSearch->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    DetailWindow::type(w.nameSearch, QStringLiteral("Ros"));
    ASSERT_TRUE(w.nameSearch->isModified());
    w.clickTab(0);
    EXPECT_EQ(w.tab->currentIndex(), 0);
    EXPECT_TRUE(tabGuardTag(*w.tab).isEmpty());

    // Another text box holding a change does shut the list.
    w.tab->setCurrentIndex(1);
    w.nameSearch->setObjectName(QStringLiteral("Text3"));
    w.nameSearch->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    w.clickTab(0);
    EXPECT_EQ(w.tab->currentIndex(), 1);
    EXPECT_EQ(tabGuardTag(*w.tab), "Text3");
}

TEST(TabGuard, VrfSSTab0ModeTwoReopensForAnotherControl)
{
    resetGlobals();
    QTabWidget tab;
    tab.addTab(new QWidget, QStringLiteral("Elenco"));
    tab.addTab(new QWidget, QStringLiteral("Dettaglio"));
    auto *box = new ui::MaskEdBox(tab.widget(1));
    box->setObjectName(QStringLiteral("MaskEdBox3"));
    tab.setCurrentIndex(1);

    // Tab 0 shut by MaskEdBox3: mode 2 for that box keeps it shut.
    tab.setTabEnabled(0, false);
    setTabGuardTag(tab, QStringLiteral("MaskEdBox3"));
    VrfSSTab0(2, tab, box);
    EXPECT_FALSE(tab.isTabEnabled(0));
    EXPECT_EQ(tabGuardTag(tab), "MaskEdBox3");

    // Shut by another control, or with no name kept: mode 2 opens it and empties the Tag.
    for (const char *tag : {"MaskEdBox9", ""}) {
        tab.setTabEnabled(0, false);
        setTabGuardTag(tab, QString::fromLatin1(tag));
        VrfSSTab0(2, tab, box);
        EXPECT_TRUE(tab.isTabEnabled(0)) << tag;
        EXPECT_TRUE(tabGuardTag(tab).isEmpty()) << tag;
    }

    // Nothing happens while tab 0 is hidden or already enabled.
    tab.setTabEnabled(0, false);
    tab.setTabVisible(0, false);
    setTabGuardTag(tab, QStringLiteral("MaskEdBox3"));
    VrfSSTab0(1, tab);
    EXPECT_FALSE(tab.isTabEnabled(0));
    EXPECT_EQ(tabGuardTag(tab), "MaskEdBox3");
}

} // namespace
