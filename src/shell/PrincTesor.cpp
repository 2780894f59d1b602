/*
 * Builds the program's main window and takes it from start to exit. The command bar, the MDI area
 * with its painted background, the progress bar and a clock timer are put together in the
 * constructor, and from then on Qt signals and events drive the work. A click on a command goes
 * through `onToolClick` to `dispatchCommand`. A close event passes the question to the user, the
 * child windows and the task monitor, in that order, before `Form_Unload` stores the window's
 * place and asks the application to quit. `Form_Load` reads that place back at the next start.
 */
#include "shell/PrincTesor.h"

#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/windows/TaskMonitorPlacement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Format.h"
#include "platform/widgets/WindowFit.h"
#include "shell/CommandDispatch.h"
#include "shell/Login.h"
#include "shell/ShellServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

namespace
{

QSettings userSettings()
{
    // The application title is both organisation and application name, so a changed title would
    // lead to another store and the saved place would not be found. QSettings cannot be copied;
    // the object has to be built directly in the return statement.
    return QSettings(ui::applicationTitle(), ui::applicationTitle());
}

// The position and size kept in the user settings, in twips, and their defaults.
struct SavedPlace {
    const char *key;
    double fallback;
};
// `Form_Load` picks these entries by index (left, top, width, height), so the order is fixed.
// `Form_Unload` writes the same four keys as literals; a renamed key must change in both places.
constexpr SavedPlace savedPlaces[] = {{"MainLeft", 1000}, {"MainTop", 1000}, {"MainWidth", 6500}, {"MainHeight", 6500}};

// The value is read as text and then parsed, which fits the `QString::number` texts that
// `Form_Unload` writes. A missing key gives an empty text, the parse fails and the fallback is
// used; so does a text that is no number.
double savedTwips(QSettings &s, const SavedPlace &p)
{
    bool ok = false;
    const double v = s.value(QStringLiteral("Settings/") + QLatin1String(p.key)).toString().toDouble(&ok);
    return ok ? v : p.fallback;
}

} // namespace

// ---------------------------------------------------------------------------------------

BackgroundMdiArea::BackgroundMdiArea(QWidget *parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("MDIClient"));
}

void BackgroundMdiArea::setPicture(const QPixmap &picture)
{
    // A null picture is allowed: `paintEvent` then leaves just the colour.
    picture_ = picture;
    viewport()->update();
}

void BackgroundMdiArea::setColor(const QColor &color)
{
    color_ = color;
    viewport()->update();
}

// The drawing goes to the viewport, since that is the surface the child windows lie on. The colour
// covers the whole area first, so the margins around a smaller picture are filled too.
void BackgroundMdiArea::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), color_);
    if (!picture_.isNull()) {
        const QRect area = viewport()->rect();
        // The picture is shrunk when either side is too large, never enlarged. A 2000 x 1000
        // picture in a 1000 x 800 area becomes 1000 x 500; one of 300 x 200 stays as it is.
        const QPixmap shown = picture_.width() > area.width() || picture_.height() > area.height()
                                  ? picture_.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : picture_;
        // Half the picture's size is taken from the centre to get its top left corner. In a 1000 x
        // 800 area the centre is (499, 399), so a 300 x 200 picture starts at (349, 299).
        painter.drawPixmap(area.center() - QPoint(shown.width() / 2, shown.height() / 2), shown);
    }
}

// ---------------------------------------------------------------------------------------

void PrincTesor::defineCommandBar(ui::CommandBar &bar)
{
    using ui::BandType;
    // Returns the new tool by reference so that the two helpers below can go on to disable it or
    // set its tag.
    auto tool = [](ui::Band &band, const QString &name, const QString &caption = QString(),
                   const QString &toolTip = QString()) -> ui::Tool & {
        ui::Tool &t = band.addTool(name, ui::ButtonTool, caption);
        if (!toolTip.isEmpty())
            t.setToolTipText(toolTip);
        return t;
    };
    // The entry stays visible in its menu but cannot be chosen. The name "....." is used this way
    // in several bands, so it identifies a tool only together with its band.
    auto inactive = [&](ui::Band &band, const QString &name) { tool(band, name).setEnabled(false); };
    auto picture = [&](ui::Band &band, const QString &name, const QString &tag, const QString &caption = QString(),
                       const QString &toolTip = QString()) { tool(band, name, caption, toolTip).setTag(tag); };

    ui::Band &menu = bar.addBand(QStringLiteral("zPrincipale"), BandType::MenuBar);
    // A popup entry and the Popup band added further down share one name, here "Zavro Tesoreria".
    // Rename both together; the caption is separate and may differ.
    menu.addPopup(QStringLiteral("Zavro Tesoreria"), QStringLiteral("@/Zavro Tesoreria"));
    menu.addPopup(QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("@/Zavro Contabilità Analitica"));
    menu.addPopup(QStringLiteral("Impostazioni"));
    tool(menu, QStringLiteral("Uscita"));
    menu.addPopup(QStringLiteral("?"));
    // Just a place in the menu bar for now: the progress bar does not exist yet when the bands are
    // defined, and `Form_Load` puts it here.
    menu.addTool(QStringLiteral("PB"), ui::CustomTool);

    // The tools of both toolbars also stand in the popup menus under the same names, though the
    // captions can differ: "Condizioni" reads "Condizioni Bancarie" in the menu. Keep the names
    // alike when one is changed.
    ui::Band &t = bar.addBand(QStringLiteral("zToolbarT"), BandType::Toolbar, QStringLiteral("Tesoreria"));
    picture(t, QStringLiteral("Piano dei Conti"), QStringLiteral("Articles--0"));
    picture(t, QStringLiteral("Causali Tesoreria"), QStringLiteral("Causals--2"));
    picture(t, QStringLiteral("Classificazioni"), QStringLiteral("File--0"));
    t.addSeparator();
    picture(t, QStringLiteral("Condizioni"), QStringLiteral("Details--2"));
    t.addSeparator();
    picture(t, QStringLiteral("Movimenti Tesoreria"), QStringLiteral("Bank--0"), QString(),
            QStringLiteral("Movimenti"));
    picture(t, QStringLiteral("Spunta Movimenti"), QStringLiteral("Select--0"));
    t.addSeparator();
    picture(t, QStringLiteral("Disponibilità"), QStringLiteral("Graph--0"));
    picture(t, QStringLiteral("Consuntivi/Budget"), QStringLiteral("Graph--3"));
    picture(t, QStringLiteral("Riepiloghi per Soggetto"), QStringLiteral("Graph1--3"));
    picture(t, QStringLiteral("Ripartizioni per Causale"), QStringLiteral("Graph2--3"));
    t.addSeparator();
    picture(t, QStringLiteral("BI"), QStringLiteral("BI--3"), QStringLiteral("Business Intelligence"));
    picture(t, QStringLiteral("Dashboard"), QStringLiteral("Dashboard--3"));

    ui::Band &c = bar.addBand(QStringLiteral("zToolbarC"), BandType::Toolbar, QStringLiteral("Contabilità Analitica"));
    picture(c, QStringLiteral("Contabile"), QStringLiteral("Articles--0"));
    picture(c, QStringLiteral("Analitico (Spese e Ricavi)"), QStringLiteral("Testo--0"));
    c.addSeparator();
    picture(c, QStringLiteral("Causali Analitiche"), QStringLiteral("Causals--2"));
    picture(c, QStringLiteral("Centri di Costo/Ricavo"), QStringLiteral("Work--1"));
    c.addSeparator();
    picture(c, QStringLiteral("Movimenti Analitici"), QStringLiteral("MOV--3"));
    picture(c, QStringLiteral("Commesse"), QStringLiteral("CM--3"), QString(), QStringLiteral("Commesse Cliente"));
    c.addSeparator();
    picture(c, QStringLiteral("Budget Analitici"), QStringLiteral("AddMinus--2"));
    c.addSeparator();
    picture(c, QStringLiteral("Mov.ti Bilanci"), QStringLiteral("Item2--2"), QStringLiteral("Bilanci"));
    picture(c, QStringLiteral("Mov.ti Budget"), QStringLiteral("Item1--2"), QStringLiteral("Budget"));

    ui::Band &status = bar.addBand(QStringLiteral("zStatusBar"), BandType::StatusBar);
    status.addTool(QStringLiteral("SB1"), ui::StatusPanelTool, QStringLiteral(" "))
        .setToolTipText(QStringLiteral("Nominativo Punto Vendita"));
    status.addTool(QStringLiteral("SB2"), ui::StatusPanelTool, QStringLiteral(" "));
    // `showTime` finds this panel by band and name. The text given here stands until the clock's
    // first tick, about a second after the start.
    status.addTool(QStringLiteral("SB3"), ui::StatusPanelTool, QStringLiteral("18.40"));
    status.addTool(QStringLiteral("SB4"), ui::StatusPanelTool, QStringLiteral(" "))
        .setToolTipText(QStringLiteral("Data di login"));

    ui::Band &tes =
        bar.addBand(QStringLiteral("Zavro Tesoreria"), BandType::Popup, QStringLiteral("@/Zavro Tesoreria"));
    tes.addPopup(QStringLiteral("Piano dei Conti + Causali"));
    tool(tes, QStringLiteral("Condizioni"), QStringLiteral("Condizioni Bancarie"));
    tes.addSeparator();
    tes.addPopup(QStringLiteral("Movimenti Bancari"));
    tes.addSeparator();
    tes.addPopup(QStringLiteral("Analisi"));
    tool(tes, QStringLiteral("Stampe Varie"));
    tool(tes, QStringLiteral("BI"), QStringLiteral("Business Intelligence"));
    tool(tes, QStringLiteral("Dashboard"));
    tool(tes, QStringLiteral("Zavro ..."), QStringLiteral("@/Zavro ..."));

    ui::Band &pcc = bar.addBand(QStringLiteral("Piano dei Conti + Causali"), BandType::Popup);
    tool(pcc, QStringLiteral("Piano dei Conti"));
    tool(pcc, QStringLiteral("Causali Contabili"));
    pcc.addSeparator();
    tool(pcc, QStringLiteral("Causali Tesoreria"));
    tool(pcc, QStringLiteral("Classificazioni"));

    ui::Band &mb = bar.addBand(QStringLiteral("Movimenti Bancari"), BandType::Popup);
    tool(mb, QStringLiteral("Movimenti Tesoreria"));
    tool(mb, QStringLiteral("Spunta Movimenti"));
    mb.addSeparator();
    tool(mb, QStringLiteral("Contratti"));
    mb.addSeparator();
    tool(mb, QStringLiteral("Importa Flussi ..."));
    inactive(mb, QStringLiteral("Creazione Portafoglio"));
    inactive(mb, QStringLiteral("....."));

    ui::Band &an = bar.addBand(QStringLiteral("Analisi"), BandType::Popup);
    tool(an, QStringLiteral("Disponibilità"));
    tool(an, QStringLiteral("Consuntivi/Budget"));
    an.addSeparator();
    tool(an, QStringLiteral("Riepiloghi per Soggetto"));
    tool(an, QStringLiteral("Ripartizioni per Causale"));
    inactive(an, QStringLiteral("....."));

    ui::Band &ca = bar.addBand(QStringLiteral("Zavro Contabilità Analitica"), BandType::Popup,
                               QStringLiteral("@/Zavro Contabilità Analitica"));
    ca.addPopup(QStringLiteral("Piani dei Conti + Causali"));
    tool(ca, QStringLiteral("Centri di Costo/Ricavo"));
    ca.addSeparator();
    tool(ca, QStringLiteral("Centri di Lavoro"));
    tool(ca, QStringLiteral("Operatori"));
    ca.addSeparator();
    ca.addPopup(QStringLiteral("Movimenti Analitici"));
    ca.addSeparator();
    ca.addPopup(QStringLiteral("Budget"));
    // The name "Analisi" already belongs to a band of the other menu, so this one is called
    // "Analisi1" and gets the plain word as its caption. "Stampe Varie1" and "Zavro1 ..." below
    // follow the same pattern.
    ca.addPopup(QStringLiteral("Analisi1"), QStringLiteral("Analisi"));
    tool(ca, QStringLiteral("Stampe Varie1"), QStringLiteral("Stampe Varie"));
    tool(ca, QStringLiteral("Zavro1 ..."), QStringLiteral("@/Zavro ..."));

    ui::Band &pca = bar.addBand(QStringLiteral("Piani dei Conti + Causali"), BandType::Popup);
    tool(pca, QStringLiteral("Contabile"));
    tool(pca, QStringLiteral("Analitico (Spese e Ricavi)"));
    pca.addSeparator();
    tool(pca, QStringLiteral("Causali di Contabilità"));
    tool(pca, QStringLiteral("Causali Analitiche"));

    ui::Band &ma = bar.addBand(QStringLiteral("Movimenti Analitici"), BandType::Popup);
    tool(ma, QStringLiteral("Movimenti Analitici"));
    ma.addSeparator();
    tool(ma, QStringLiteral("Commesse"));
    tool(ma, QStringLiteral("Auto-Movimenti ..."), QStringLiteral("Auto-Movimenti, Budget"));
    inactive(ma, QStringLiteral("....."));

    ui::Band &bu = bar.addBand(QStringLiteral("Budget"), BandType::Popup);
    tool(bu, QStringLiteral("Budget Analitici"));
    tool(bu, QStringLiteral("Contratti ..."));

    ui::Band &a1 = bar.addBand(QStringLiteral("Analisi1"), BandType::Popup, QStringLiteral("Analisi"));
    tool(a1, QStringLiteral("Mov.ti Analitici"));
    tool(a1, QStringLiteral("Mov.ti Bilanci"), QStringLiteral("Bilanci"));
    tool(a1, QStringLiteral("Mov.ti Budget"), QStringLiteral("Budget"));
    inactive(a1, QStringLiteral("....."));

    ui::Band &imp = bar.addBand(QStringLiteral("Impostazioni"), BandType::Popup);
    tool(imp, QStringLiteral("Sistemazioni"));
    tool(imp, QStringLiteral("Utenti e Password"));
    tool(imp, QStringLiteral("Imposta Moduli"));
    tool(imp, QStringLiteral("Configura"));
    imp.addSeparator();
    tool(imp, QStringLiteral("Imposta Stampante"));

    ui::Band &help = bar.addBand(QStringLiteral("?"), BandType::Popup);
    tool(help, QStringLiteral("Manuale Tesoreria"));
    tool(help, QStringLiteral("Manuale Analitica"));
    help.addSeparator();
    tool(help, QStringLiteral("Zavro su Web"), QStringLiteral("@/Zavro su Web"));
    tool(help, QStringLiteral("Info su Zavro ..."), QStringLiteral("Info su @/Zavro ..."));
}

// The order of the steps counts: the bands must be defined before the status band can be fetched,
// and `Form_Load` comes last because it measures the command bar and hands over `ProgressBar1`.
PrincTesor::PrincTesor(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("PrincTesor"));
    setWindowTitle(QStringLiteral("@/ZAVRO XJ"));
    // Closing hides the window without deleting it, so the object stays valid after the unload
    // until its owner destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    mdi_ = new BackgroundMdiArea(this);
    setCentralWidget(mdi_);

    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    defineCommandBar(*ActiveBarPrc);
    // The status band is given to the main window as its own status bar, at the bottom, while the
    // rest of the command bar takes the menu's place at the top.
    setStatusBar(qobject_cast<QStatusBar *>(ActiveBarPrc->bandWidget(QStringLiteral("zStatusBar"))));
    setMenuWidget(ActiveBarPrc);
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &PrincTesor::onToolClick);

    // Created without a parent; it is shown nowhere until `Form_Load` sets it into the "PB" tool.
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(ui::twipsToPixelsSize(1995, 165));

    // Never shown by this code: the box serves as a stored yes/no value, which `placementOption`
    // reads.
    Check1 = new QCheckBox(QStringLiteral("Risoluzione schermo"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(false);
    Check1->hide();

    fillImageLists(IL);
    // Resize and activation keep the task monitor in its corner, except while minimised.
    keeper_ = new MonitorPlacementKeeper(this, this);
    // As an event filter the keeper sees the window's events before the window does. It also holds
    // the flag that `minimizedFlag` returns.
    installEventFilter(keeper_);

    // Every window opens at a size that shows its controls.
    ui::fitWindowsWhenShown();
    // The program's own icon, which every window and dialog without one of its own carries.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/accessories-calculator.png")));
    // The status bar's clock follows the time of day.
    auto *clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("Clock"));
    connect(clock, &QTimer::timeout, this, &PrincTesor::showTime);
    // The caption shows minutes, but a tick each second keeps it from lagging more than about a
    // second behind the change of minute.
    clock->start(1000);

    Form_Load();
}

void PrincTesor::showTime()
{
    ui::Tool *panel = ActiveBarPrc->findTool(QStringLiteral("zStatusBar"), QStringLiteral("SB3"));
    if (!panel)
        return;
    // The locale is asked at each tick, so a change of country shows at the next one. With "US"
    // the hour 18 appears as 06 with PM, otherwise as 18.
    const bool us = GLocale().Iso == QLatin1String("US");
    const QString time = vb::Format(QTime::currentTime(), us ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("hh:mm"));
    // Most ticks fall within the same minute, and the comparison spares the status bar a needless
    // update.
    if (panel->Caption() != time)
        panel->setCaption(time);
}

PrincTesor::~PrincTesor() = default;

void PrincTesor::Form_Load()
{
    QSettings s = userSettings();
    const double left = savedTwips(s, savedPlaces[0]);
    const double top = savedTwips(s, savedPlaces[1]);
    const double width = savedTwips(s, savedPlaces[2]);
    const double height = savedTwips(s, savedPlaces[3]);
    move(ui::twipsToPixels(left, top));
    // A size the user left is restored as it was; without one, the window opens at a size
    // that shows the command bar whole and leaves room for the work windows, within the screen.
    QSize size = ui::twipsToPixelsSize(width, height);
    // The width key alone decides, because `Form_Unload` writes all four values together.
    if (!s.contains(QStringLiteral("Settings/") + QLatin1String(savedPlaces[2].key))) {
        // With a bar 1200 pixels wide the wish is 1216 x 720; on a screen with 1280 x 680
        // available it becomes 1216 x 680. The default of 6500 twips, about 433 pixels at 96 dpi,
        // is then raised to that in both directions.
        QSize shown(std::max(ActiveBarPrc->sizeHint().width() + 16, 1024), 720);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            shown = shown.boundedTo(screen->availableGeometry().size());
        size = size.expandedTo(shown);
    }
    resize(size);
    ActiveBarPrc->Bands(QStringLiteral("zPrincipale")).Tools(QStringLiteral("PB")).setCustom(ProgressBar1);
}

bool PrincTesor::minimizedFlag() const
{
    return keeper_->minimisedFlag();
}

// Asks for confirmation only when the user closes the window; a close from code goes through
// unasked. `cancel` is left untouched unless the user answers Cancel, so the caller must set it to
// 0 first.
void PrincTesor::QueryUnload(int &cancel, int unloadMode)
{
    if (unloadMode != vbFormControlMenu)
        return;
    if (ui::MsgBox(DizionMsg(129), ui::vbOKCancel | ui::vbQuestion, zavroTitle) == ui::vbCancel)
        cancel = 1;
}

void PrincTesor::closeEvent(QCloseEvent *e)
{
    // After a finished unload a further close event is accepted at once; otherwise the question,
    // the closing of the children and the saving would run a second time.
    if (unloaded_) {
        e->accept();
        return;
    }
    int cancel = 0;
    // A spontaneous event comes from the window system, for example the title bar's close button.
    // A call of `close()` in the program is not spontaneous and counts as closed by code.
    QueryUnload(cancel, e->spontaneous() ? vbFormControlMenu : vbFormCode);
    if (cancel) {
        e->ignore();
        return;
    }
    // Every child closes first; one that refuses keeps the program running, with its task
    // monitor. Only then is the monitor closed, by the program, without its own questions.
    QWidget *monitor = findTaskMonitor(mdi_);
    bool refused = false;
    // Closing one child may destroy it or others, so the loop runs over a copy of the list, and
    // each QPointer turns null when its window is gone.
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow *child : mdi_->subWindowList())
        children << child;
    for (const QPointer<QMdiSubWindow> &child : children) {
        // A refusal does not end the loop: the remaining children are still asked, and those that
        // agree are closed even though the program stays open.
        if (child && child->widget() != monitor && !child->close())
            refused = true;
    }
    if (!refused)
        Tasks_Manager_Close();
    // The list is read again, because a window that is still there, or was opened while the others
    // closed, must stop the exit just as a refusal does.
    if (refused || !mdi_->subWindowList().isEmpty()) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

void PrincTesor::Form_Unload()
{
    // Set before anything else, since `processEvents` below can deliver another close event, which
    // `closeEvent` must then let pass.
    unloaded_ = true;
    // A minimised window keeps the place saved earlier. Both the keeper's flag and Qt's own state
    // have to deny it before the four values are overwritten.
    if (!minimizedFlag() && !isMinimized()) {
        QSettings s = userSettings();
        // `pos()` includes the window frame and `size()` does not, which matches `move` and
        // `resize` in `Form_Load`; mixing in other geometry calls would make the window drift from
        // one start to the next.
        const QRect twips = ui::pixelsToTwips(QRect(pos(), size()));
        s.setValue(QStringLiteral("Settings/MainLeft"), QString::number(twips.left()));
        s.setValue(QStringLiteral("Settings/MainTop"), QString::number(twips.top()));
        s.setValue(QStringLiteral("Settings/MainWidth"), QString::number(twips.width()));
        s.setValue(QStringLiteral("Settings/MainHeight"), QString::number(twips.height()));
    }
    QCoreApplication::processEvents();
    // With this tag neither the dictionary call nor the quit below happens here, so the end of the
    // program has to come from elsewhere, as `endWithMainWindow` provides.
    if (tag_ == QLatin1String("END"))
        return;
    // From here on nothing may stop the exit. The family's main program, which the frame
    // would bring to the front, is not part of this installation.
    try {
        dictionaryOpenClose(0);
    } catch (...) {
    }
    // This only asks the event loop to stop: control still returns to `closeEvent`, which accepts
    // the event.
    QCoreApplication::quit();
}

void PrincTesor::ImpostaStampante()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("CMDialog1"));
    dialog.exec();
}

// One slot serves the whole command bar; what a command does is decided by `dispatchCommand`,
// which gets this window and the clicked tool.
void PrincTesor::onToolClick(ui::Tool *tool)
{
    dispatchCommand(*this, *tool);
}

// Gives 0 until code ticks the hidden `Check1`, which starts unticked, and 1 from then on while it
// stays ticked.
short PrincTesor::placementOption() const
{
    return Check1->isChecked() ? 1 : 0;
}
