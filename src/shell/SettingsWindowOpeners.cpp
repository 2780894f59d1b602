// The openers of the users and of the configuration, and the rights check of the commands.
#include "core/DatabaseServices.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/TaskMonitor.h"
#include "core/windows/BoundData.h"
#include "core/windows/WindowFrame.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/MainWindowOpeners.h"
#include "shell/MdMainXJ.h"
#include "shell/frmConf.h"
#include "shell/frmSUTT.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>

namespace
{

// Must stay above `users`: objects of one source file are built from top to bottom, and `users`
// reads this name while it is being built.
const QString settingsBand = QStringLiteral("Impostazioni");

// The opener of the users window. The caption and the binding are functions, so the menu text and
// the data folder are read when they are called, not at program start.
const WindowOpener users{
    .create = createWindow<frmSUTT>(),
    // Only while no other workstation uses the data.
    .allowed = [] { return VerifPcUt(1, GConnections().ConnDitte) == 0; },
    .tag = QStringLiteral("Utenti e Password"),
    .caption = [] { return mainToolCaption(settingsBand, QStringLiteral("Utenti e Password")); },
    // The list never carries the passwords: the window reads a user's hash only to check his
    // current password, and writes only new hashes.
    .binds = bindsOf<frmSUTT>([](frmSUTT &w) -> QList<OpenerBind> {
        return {{w.DatSUTT, QStringLiteral("DITTE.mdf"), frmSUTT::listStatement(), GFolders().PathAltro}};
    }),
    .picture = QStringLiteral("Icon30.gif"),
    .mainTools = mainToolIn({settingsBand}, QStringLiteral("Utenti e Password")),
};

// rightsGranted asks for every area in the list, so where both areas come back the user needs both
// rights.
QList<int> settingsAreas()
{
    return bandDependentAreas(AreaAnalyticSettings, AreaTreasurySettings, {AreaTreasurySettings, AreaAnalyticSettings});
}

// Builds the opener afresh for each call, because mode and caption differ. The functions hold
// copies of both, since they run after this routine has returned. Mode 2 hides "Info Tecniche" and
// leaves the task monitor open; the other modes keep the command and close the monitor.
WindowOpener configuration(short mode, const QString &caption)
{
    return {
        .create = createWindow<frmConf>(),
        .tag = QStringLiteral("Configurazione"),
        // opened without a caption (from the status bar) the window keeps its own
        .caption = caption.isEmpty() ? std::function<QString()>() : [caption] { return caption; },
        .prepare = prepareAs<frmConf>([mode](frmConf &w, WindowOpening &opening) {
            w.SSTab1->setTabVisible(1, false);
            SettaDataField(w.MaskEdBox1, QString(), false);
            for (QWidget *control :
                 std::initializer_list<QWidget *>{w.MaskEdBox1, w.Label10, w.Label1, w.Check5, w.Check6})
                control->hide();
            // The three bindings run in this order and the first failure ends the chain: if
            // tbDitte cannot be bound, tbTConf and tbAnni are not tried and the preparation
            // answers false.
            if (!opening.bind(w.DatAZ, QStringLiteral("DITTE.mdf"),
                              QStringLiteral("SELECT * FROM tbDitte ORDER BY CODICE"), GFolders().PathAltro) ||
                !opening.bind(w.DatConf, QStringLiteral("CONTAB.mdf"), QStringLiteral("SELECT * FROM tbTConf")) ||
                !opening.bind(w.DatAnni, QStringLiteral("ANNI.mdf"),
                              QStringLiteral("SELECT * FROM tbAnni ORDER BY ANNO")))
                return false;
            QCoreApplication::processEvents();
            w.showBackColour();
            if (mode == 2) {
                w.ActiveBarPrc->Bands(QStringLiteral("Principale"))
                    .Tools(QStringLiteral("Info Tecniche"))
                    .setVisible(false);
                // The layout is worked out again once the tool is hidden, so that the toolbar
                // follows the change.
                w.ActiveBarPrc->RecalcLayout();
                w.SSTab1->setTabVisible(1, false);
            }
            return true;
        }),
        .mainTools = mainToolIn({settingsBand}, QStringLiteral("Configura")),
        .translationGroup = -1,
        .shown = shownAs<frmConf>([mode](frmConf &w) {
            DizionForm(2, w.objectName(), &w, QStringLiteral("3"));
            if (mode != 2)
                Tasks_Manager_Close();
        }),
    };
}

} // namespace

// Stops at the first area refused, so later ones are not asked about. An empty list grants the
// right.
bool rightsGranted(const QList<int> &areas)
{
    for (int area : areas)
        if (!VerifAbilUt(area))
            return false;
    return true;
}

bool ApriConf(short mode, const QString &caption)
{
    // The rights come first: when one is missing, no opener is built and no window opens.
    return rightsGranted(settingsAreas()) && openWindow(configuration(mode, caption));
}

QList<MainCommand> settingsCommands()
{
    // "Configura" goes through ApriConf, so its areas are worked out at each click, and the
    // clicked tool's caption becomes the window's.
    return {
        opens(QStringLiteral("Utenti e Password"), {}, users),
        {QStringLiteral("Configura"),
         {},
         [](MainWindowLink &, const ui::Tool &tool, const QString &) { return ApriConf(0, tool.Caption()); }},
    };
}
