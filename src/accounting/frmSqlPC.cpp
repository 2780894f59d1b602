/*
 * Turns a choice among radio buttons into a fixed SQL condition text for the caller's search. The
 * caller's Tag decides which code lengths apply, so it has to be set before the user confirms.
 * Confirming stores the condition in the toolbar's Tag property and leaves the dialog's own Tag
 * alone; leaving overwrites the dialog's Tag. Both only hide the dialog, which ends the modal loop
 * and keeps the choices readable until the caller deletes it.
 */
#include "accounting/frmSqlPC.h"

#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/widgets/CommandBar.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// A function-local static returned by reference: setModalRunner writes the same object that
// showModal tests, and it is built on first use.
std::function<void(frmSqlPC &)> &modalRunner()
{
    static std::function<void(frmSqlPC &)> runner;
    return runner;
}

// The frame needs its layout before this is called. Buttons sharing a parent exclude one another,
// so the sort choice in Frame1 and the level in Frame2 stay independent.
QRadioButton *option(QGroupBox *frame, const QString &name, const QString &caption)
{
    auto *button = new QRadioButton(caption, frame);
    button->setObjectName(name);
    frame->layout()->addWidget(button);
    return button;
}

} // namespace

// The same level can mean another length in the other chart: Gruppo gives "Len(RTrim(CODCONTO)) =
// 2" for the general chart and "= 4" for the analytic one, while Sottoconto is 6 in both. A level
// without a length yields an empty text, which is no restriction.
QString frmSqlPC::levelCondition(Level level, bool analyticChart)
{
    const QString length = QStringLiteral("Len(RTrim(CODCONTO)) = ");
    switch (level) {
    case Level::Categoria:
        return length + (analyticChart ? QStringLiteral("2") : QStringLiteral("1"));
    case Level::Gruppo:
        return length + (analyticChart ? QStringLiteral("4") : QStringLiteral("2"));
    case Level::Capoconto:
        return analyticChart ? QString() : length + QStringLiteral("3");
    case Level::Conto:
        return analyticChart ? QString() : length + QStringLiteral("4");
    case Level::Sottoconto:
        return length + QStringLiteral("6");
    case Level::SottocontiAggiunti:
        return QStringLiteral("NUOVO = 1");
    case Level::None:
    case Level::Normale:
        break;
    }
    return {};
}

frmSqlPC::frmSqlPC(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSqlPC"));
    setWindowTitle(QStringLiteral("Condizioni di ricerca"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Run"), ui::ButtonTool, QStringLiteral("Run"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"));
    layout->addWidget(ActiveBarPrc);

    Frame1 = new QGroupBox(QStringLiteral(" Ordina per ... "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setLayout(new QVBoxLayout);
    Option9 = option(Frame1, QStringLiteral("Option9"), QStringLiteral("Codice"));
    Option10 = option(Frame1, QStringLiteral("Option10"), QStringLiteral("Descrizione"));
    Option9->setChecked(true);
    layout->addWidget(Frame1);

    Frame2 = new QGroupBox(QString(), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setLayout(new QVBoxLayout);
    Option1 = option(Frame2, QStringLiteral("Option1"), QStringLiteral("Normale"));
    Option2 = option(Frame2, QStringLiteral("Option2"), QStringLiteral("Categoria"));
    Option3 = option(Frame2, QStringLiteral("Option3"), QStringLiteral("Gruppo"));
    Option4 = option(Frame2, QStringLiteral("Option4"), QStringLiteral("Capoconto"));
    Option5 = option(Frame2, QStringLiteral("Option5"), QStringLiteral("Conto"));
    Option6 = option(Frame2, QStringLiteral("Option6"), QStringLiteral("Sottoconto"));
    Option7 = option(Frame2, QStringLiteral("Option7"), QStringLiteral("Sottoconti aggiunti"));
    Option8 = option(Frame2, QStringLiteral("Option8"), QStringLiteral("Sottoconti movimentati"));
    Option8->setEnabled(false);
    layout->addWidget(Frame2);

    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmSqlPC::ActiveBarPrc_ToolClick);
    // One try covers both calls, so a failure while loading the pictures also skips the
    // translation and the Italian captions stay.
    try {
        IconList icons{QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), icons, 0);
        DizionForm(2, objectName(), this);
    } catch (const std::exception &) {
        // pictures and translations are a nicety: the dialog works without them
    }
}

// A checked button that the caller has disabled does not count, so a level its chart lacks cannot
// be returned. Nothing is checked at the start, which gives None.
frmSqlPC::Level frmSqlPC::chosenLevel() const
{
    const QList<QPair<QRadioButton *, Level>> levels = {
        {Option1, Level::Normale},           {Option2, Level::Categoria}, {Option3, Level::Gruppo},
        {Option4, Level::Capoconto},         {Option5, Level::Conto},     {Option6, Level::Sottoconto},
        {Option7, Level::SottocontiAggiunti}};
    for (const auto &[button, level] : levels)
        if (button->isChecked() && button->isEnabled())
            return level;
    return Level::None;
}

QString frmSqlPC::condition() const
{
    return ActiveBarPrc->property("Tag").toString();
}

// Disabling Frame1 forces the order by code, even with Option10 checked.
bool frmSqlPC::byDescription() const
{
    return Frame1->isEnabled() && Option10->isChecked();
}

// Normale and no choice both store an empty condition, so the caller tells a confirmation from a
// cancelled search by the dialog's Tag and not by an empty condition.
void frmSqlPC::Conferma()
{
    ActiveBarPrc->setProperty("Tag", levelCondition(chosenLevel(), analyticChart()));
    hide();
}

void frmSqlPC::Uscita()
{
    // The new Tag no longer ends with "(PCA)", so analyticChart() is false from here until the Tag
    // is set again.
    tag_ = QStringLiteral("Uscita");
    hide();
}

void frmSqlPC::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Run"))
        Conferma();
    else if (tool->Name() == QLatin1String("Uscita"))
        Uscita();
}

void frmSqlPC::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        Conferma();
        return;
    }
    // Esc takes this way too: QDialog answers it by calling reject().
    QDialog::keyPressEvent(event);
}

void frmSqlPC::reject()
{
    // Closing the window also ends in reject(), so the Tag has to change here or the caller would
    // take the closed dialog for a confirmed one.
    Uscita();
    QDialog::reject();
}

void frmSqlPC::setModalRunner(std::function<void(frmSqlPC &)> runner)
{
    modalRunner() = std::move(runner);
}

void frmSqlPC::showModal()
{
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        return;
    }
    // Hiding the dialog ends this loop, which is why Conferma and Uscita need no accept() or
    // done().
    exec();
}

void frmSqlPC::Unload()
{
    GWindows().Finestre.remove(QStringLiteral("Duecento"));
    hide();
}
