#include "printing/frmSqlXX.h"

#include "core/ErrorBox.h"
#include "core/RoutineBoundary.h"
#include "core/ToolbarPictures.h"
#include "platform/ui/CommandBar.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

std::function<void(frmSqlXX &)> &modalRunner()
{
    static std::function<void(frmSqlXX &)> runner;
    return runner;
}

} // namespace

frmSqlXX::frmSqlXX(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSqlXX"));
    setWindowTitle(QStringLiteral("Tipi di Stampe"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    band.addTool(QStringLiteral("Anteprima"), ui::ButtonTool, QStringLiteral("Anteprima"))
        .setToolTipText(QStringLiteral("Anteprima (F7)"));
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"))
        .setToolTipText(QStringLiteral("Stampa (F8)"));
    layout->addWidget(ActiveBar21);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *options = new QVBoxLayout(frame);
    for (int i = 0; i < 10; ++i) {
        auto *option = new QRadioButton(i == 0 ? QStringLiteral("Stampa Videata") : QStringLiteral("....."), frame);
        option->setObjectName(QStringLiteral("Opt%1").arg(i + 1));
        // the options after the first are offered only by the callers that name them
        option->setEnabled(i < 4);
        options->addWidget(option);
        options_[size_t(i)] = option;
    }
    Opt1 = options_[0];
    Opt2 = options_[1];
    Opt3 = options_[2];
    Opt4 = options_[3];
    Opt5 = options_[4];
    Opt6 = options_[5];
    Opt7 = options_[6];
    Opt8 = options_[7];
    Opt9 = options_[8];
    Opt10 = options_[9];
    layout->addWidget(frame);
    Label3 = new QLabel(QStringLiteral("Livello Distinta"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(Label3);
    vrf = new QLabel(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->setVisible(false);

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSqlXX::ActiveBar21_ToolClick);
    atRoutineExit(QString(), [&] {
        IconList icons{QStringLiteral("Anteprima,Preview"), QStringLiteral("Stampa,Print"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
    });
    Opt1_Click();
}

void frmSqlXX::setModalRunner(std::function<void(frmSqlXX &)> runner)
{
    modalRunner() = std::move(runner);
}

void frmSqlXX::showModal()
{
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmSqlXX::Opt1_Click()
{
    Opt1->setChecked(true);
}

void frmSqlXX::confirm()
{
    hide();
}

void frmSqlXX::reject()
{
    tag_.clear();
    hide();
}

void frmSqlXX::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7 || event->key() == Qt::Key_F8) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSqlXX::ActiveBar21_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    if (tool->Name() == QLatin1String("Uscita"))
        reject();
    else
        confirm();
}
