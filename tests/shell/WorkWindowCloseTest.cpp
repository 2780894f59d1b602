// Leaving the work windows of the main window: every one closes from its frame's title bar
// through the same checks as its exit tool (its unload runs), and a list's Shift-click
// shortcuts act once per click.
#include "DispatchFixture.h"

#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataGrid.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace
{

TEST_F(DispatchTest, EveryWorkWindowClosesFromItsTitleBar)
{
    ui::ScriptedPrompt prompt([](const QString &) {});
    const QStringList noWindow = {QStringLiteral("Uscita"), QStringLiteral("Imposta Stampante"),
                                  QStringLiteral("Manuale Tesoreria"), QStringLiteral("Manuale Analitica")};
    QStringList stayed;
    int windows = 0;
    for (int b = 0; b < main->ActiveBarPrc->BandCount(); ++b) {
        ui::Band &band = main->ActiveBarPrc->Bands(b);
        if (band.Type() != ui::BandType::Popup)
            continue;
        for (int t = 0; t < band.ToolCount(); ++t) {
            ui::Tool &command = band.Tools(t);
            const QString name = command.Name();
            if (command.ControlType() != ui::ButtonTool || noWindow.contains(name) ||
                name.startsWith(QLatin1String("Zavro")) || name.startsWith(QLatin1String("Info")) || !command.Enabled())
                continue;
            click(band.Name(), name);
            for (QMdiSubWindow *sub : main->mdiArea()->subWindowList()) {
                QPointer<WorkWindow> w = qobject_cast<WorkWindow *>(sub->widget());
                if (!w || w->unloaded())
                    continue;
                ++windows;
                const QString className = w->objectName();
                sub->close(); // the title bar's close button
                QCoreApplication::processEvents();
                if (w && !w->unloaded())
                    stayed << className + QStringLiteral(" (") + name + u')';
            }
        }
    }
    EXPECT_GT(windows, 20);
    EXPECT_TRUE(stayed.isEmpty()) << stayed.join(u'\n').toStdString();
}

// Shift with the right button opens the query window on the list once, with the list's
// table; the shortcut is connected once however many parts of a window ask for it.
TEST_F(DispatchTest, ShiftRightClickOnTheBankMovementsOpensTheQueryWindowOnce)
{
    click(QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
    WorkWindow *w = openWindow(QStringLiteral("frmTesMov"));
    ASSERT_NE(w, nullptr);
    auto *grid = w->findChild<ui::DataGrid *>(QStringLiteral("GridMov"));
    ASSERT_NE(grid, nullptr);
    QStringList opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            dialog && dialog->objectName() == QLatin1String("frmSQL") && dialog->isVisible()) {
            opened << dialog->windowTitle();
            dialog->reject();
        }
    });
    closer.start(20);
    emit grid->MouseUp(2, 1);
    closer.stop();
    EXPECT_EQ(opened.size(), 1);
    close(w);
}

} // namespace
