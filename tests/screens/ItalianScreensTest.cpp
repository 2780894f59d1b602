// The main window, the login, the configuration window and a list window as a person sees
// them on a real (virtual) X display, in Italian: no English text on a button, no label or
// button narrower or lower than its text, nothing outside its window, the main window at a
// size that shows its command bar, Qt's own buttons translated. Reads the widgets' texts and
// geometry, not pixels.

#include "articles/ApriDatSeekA.h"
#include "articles/frmIArt.h"
#include "articles/frmSeekA.h"
#include "articles/frmSeekCV.h"
#include "articles/frmSeekImg.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "shell/Login.h"
#include "shell/PrincTesor.h"
#include "shell/frmConf.h"
#include "support/InstallationFixture.h"
#include "treasury/frmClasTes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace
{

// Button texts of Qt's own dialogs as they read untranslated.
const QStringList englishWords = {
    QStringLiteral("Yes"),    QStringLiteral("Cancel"),     QStringLiteral("Close"), QStringLiteral("Apply"),
    QStringLiteral("Save"),   QStringLiteral("Open"),       QStringLiteral("Abort"), QStringLiteral("Retry"),
    QStringLiteral("Ignore"), QStringLiteral("Help"),       QStringLiteral("Reset"), QStringLiteral("Discard"),
    QStringLiteral("Print"),  QStringLiteral("Yes to All"), QStringLiteral("Exit"),  QStringLiteral("Other")};

// Lets the display show the window; false when it never does.
bool waitExposed(QWidget *window)
{
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window->windowHandle() && window->windowHandle()->isExposed())
            return true;
    }
    return false;
}

QString plain(QString text)
{
    return text.remove(u'&').trimmed();
}

// What a person would find wrong in a shown window: English button texts, and visible
// labels and buttons cut (smaller than their text needs, or outside the window).
QStringList faultsOf(QWidget *window)
{
    QStringList faults;
    const QRect inside = window->rect();
    auto check = [&](QWidget *w, const QString &text) {
        if (!w->isVisible() || text.isEmpty())
            return;
        const QString where = window->objectName() + u'/' + w->objectName() + QStringLiteral(" \"") + text + u'"';
        const QSize need = w->minimumSizeHint().isValid() ? w->minimumSizeHint() : w->sizeHint();
        if (w->width() < need.width() || w->height() < need.height())
            faults << where + QStringLiteral(" is cut: %1x%2 for %3x%4")
                                  .arg(w->width())
                                  .arg(w->height())
                                  .arg(need.width())
                                  .arg(need.height());
        const QRect placed(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(placed))
            faults << where + QStringLiteral(" lies outside the window");
    };
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (englishWords.contains(plain(b->text()), Qt::CaseInsensitive))
            faults << window->objectName() + QStringLiteral(": English button \"") + b->text() + u'"';
        check(b, b->text());
    }
    for (QLabel *l : window->findChildren<QLabel *>())
        if (!l->wordWrap() && l->pixmap().isNull())
            check(l, l->text());
    return faults;
}

class ItalianScreensTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        GLocale().Iso = QStringLiteral("IT");
        GLocale().Dizionario = QStringLiteral("Default");
        ASSERT_EQ(DizionAC(1), 0);
        ASSERT_TRUE(ui::setDialogLanguage(ui::dialogLanguageOf(GLocale().Dizionario)))
            << "Qt's Italian translations are not installed (qt6-translations-l10n)";
        main_ = std::make_unique<PrincTesor>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main_.get());
        main_->show();
        ASSERT_TRUE(waitExposed(main_.get()));
    }
    void TearDown() override
    {
        GWindows().Finestre.clear();
        main_.reset();
        ui::setDialogLanguage(QStringLiteral("en"));
        InstallationTest::TearDown();
    }

    // Shows a work window in the main window's client area as the openers do.
    void showChild(QWidget *window)
    {
        QMdiSubWindow *frame = main_->clientArea()->addSubWindow(window);
        frame->show();
        ASSERT_TRUE(waitExposed(main_.get()));
        QApplication::processEvents();
    }

    QTemporaryDir settings_;
    std::unique_ptr<PrincTesor> main_;
};

TEST_F(ItalianScreensTest, RunsOnARealDisplay)
{
    EXPECT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "run under xvfb-run, as CTest does";
}

TEST_F(ItalianScreensTest, QtsOwnButtonsSpeakItalian)
{
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(plain(box.button(QDialogButtonBox::Yes)->text()), QStringLiteral("Sì"));
    EXPECT_EQ(plain(box.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Annulla"));
    // the file dialog's dates and the calendars name the months in Italian
    EXPECT_EQ(QLocale().monthName(12, QLocale::ShortFormat), QStringLiteral("dic"));
}

TEST_F(ItalianScreensTest, TheMainWindowShowsItsCommandBarWhole)
{
    QApplication::processEvents();
    EXPECT_GT(main_->width(), 433);
    EXPECT_GT(main_->height(), 433);
    EXPECT_GE(main_->width(),
              std::min(main_->ActiveBarPrc->sizeHint().width(), main_->screen()->availableGeometry().width()));
    EXPECT_EQ(faultsOf(main_.get()), QStringList());
    EXPECT_FALSE(QApplication::windowIcon().isNull()) << "windows carry the program's icon";
}

// The login as its driver shows it at start-up: prepared with the users and the companies,
// modal, read from inside its own loop once the display shows it, then left with "Uscita".
// Any box it shows is recorded by the test prompt service instead of waiting for an answer.
TEST_F(ItalianScreensTest, TheLoginShowsEveryControlWhole)
{
    // the program's folder and pictures as start-up sets them (the logo and the server icon)
    GFolders().UnitaProg = QStringLiteral("D");
    GFolders().PathImmagini = QStringLiteral("D:\\DODERI\\IMMAGINI\\");
    ui::TestPrompt prompt;
    bool exposed = false;
    QStringList faults;
    const QDeadlineTimer deadline(10000);
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *login = qobject_cast<Login *>(w);
            if (!login || !login->isVisible())
                continue;
            exposed = login->windowHandle() && login->windowHandle()->isExposed();
            if (!exposed && !deadline.hasExpired())
                return;
            probe.stop();
            QApplication::processEvents();
            faults = faultsOf(login);
            login->Uscita();
            return;
        }
    });
    probe.start();
    QString year = QStringLiteral("2026");
    QString company = QStringLiteral("001");
    db::RecordsetPtr user;
    EXPECT_EQ(ElabInfoZavro(QStringLiteral("@/ZAVRO XJ"), year, company, true, user), -1);
    EXPECT_TRUE(exposed) << "the login was not shown";
    EXPECT_EQ(faults, QStringList());
}

TEST_F(ItalianScreensTest, TheConfigurationWindowShowsEveryControlWhole)
{
    auto *w = new frmConf;
    showChild(w);
    EXPECT_EQ(faultsOf(w), QStringList());
}

TEST_F(ItalianScreensTest, AListWindowShowsItsHeadingsAndControlsWhole)
{
    auto *w = new frmClasTes;
    showChild(w);
    EXPECT_EQ(faultsOf(w), QStringList());
    // every box has its label
    QList<QWidget *> labelled;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->buddy())
            labelled << l->buddy();
    for (QComboBox *box : w->findChildren<QComboBox *>())
        EXPECT_TRUE(labelled.contains(box)) << box->objectName().toStdString() << " has no label";
    for (int i = 0; i < w->GridClas->ColumnCount(); ++i) {
        const ui::DataGridColumn &c = w->GridClas->Columns(i);
        EXPECT_NE(c.Caption(), c.DataField()) << "a field name as heading";
        const int needs = w->GridClas->horizontalHeader()->fontMetrics().horizontalAdvance(c.Caption());
        EXPECT_GE(w->GridClas->columnWidth(i), needs) << c.Caption().toStdString() << " is cut";
    }
}

// The article picker as the document windows will open it (bound through ApriDatSeekA on the
// first warehouse's articles): its toolbar, search boxes, list and row fields whole.
TEST_F(ItalianScreensTest, TheArticlePickerShowsEveryControlWhole)
{
    GSession().DataLavoro = QStringLiteral("15-03-26");
    frmSeekA picker;
    picker.vrf->setText(QStringLiteral("5"));
    ASSERT_EQ(ApriDatSeekA(picker, QString(),
                           QStringLiteral("SELECT * FROM tbArticoli INNER JOIN tbArt ON "
                                          "tbArticoli.NUMERO = tbArt.NUMERO"),
                           2),
              0);
    picker.show();
    ASSERT_TRUE(waitExposed(&picker));
    QApplication::processEvents();
    EXPECT_EQ(picker.windowTitle(), DizionMsg(636));
    EXPECT_EQ(faultsOf(&picker), QStringList());
    picker.Unload();
}

TEST_F(ItalianScreensTest, TheArticlesSideWindowsShowEveryControlWhole)
{
    GSession().DataLavoro = QStringLiteral("15-03-26");
    const QString articoli = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
    const db::RecordsetPtr article = std::make_shared<db::Recordset>();
    article->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = 'GUA-NITRILE'"), articoli);

    // the variant choice, as the picker's "Variants" button opens it
    frmSeekCV variants;
    variants.setTag(QStringLiteral("Varianti 1-2"));
    variants.setUpChoice(false);
    variants.DatArt->setRecordset(article);
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr rows;
    ASSERT_EQ(ApriDBAdo(&variants, variants.DatCodA, file,
                        QStringLiteral("SELECT * FROM tbVarianti WHERE NUMERO = ? ORDER BY ORD, VAR"), connection, rows,
                        {article->value(QStringLiteral("NUMERO"))}),
              0);
    variants.show();
    ASSERT_TRUE(waitExposed(&variants));
    QApplication::processEvents();
    EXPECT_EQ(faultsOf(&variants), QStringList());
    variants.Unload();

    // the row-import settings
    frmIArt import;
    frmIArt::setModalRunner([](frmIArt &w) {
        ASSERT_TRUE(waitExposed(&w));
        QApplication::processEvents();
        EXPECT_EQ(w.windowTitle(), DizionMsg(1330));
        EXPECT_EQ(faultsOf(&w), QStringList());
        w.Unload();
    });
    EXPECT_FALSE(askImportSettings(import));
    frmIArt::setModalRunner({});

    // the picture window in edit mode
    frmSeekImg::setModalRunner([](frmSeekImg &w) {
        ASSERT_TRUE(waitExposed(&w));
        QApplication::processEvents();
        EXPECT_EQ(faultsOf(&w), QStringList());
    });
    VisImgArt(new frmSeekImg, article, 1, true);
    frmSeekImg::setModalRunner({});
}

} // namespace
