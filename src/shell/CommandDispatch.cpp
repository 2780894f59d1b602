#include "shell/CommandDispatch.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/MainWindowLink.h"
#include "core/ProgramSettings.h"
#include "core/windows/TaskMonitorPlacement.h"
#include "platform/widgets/CommandBar.h"
#include "shell/Login.h"
#include "shell/MainWindowOpeners.h"
#include "shell/Manuals.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"
#include "shell/ProgramRuns.h"
#include "shell/ShellServices.h"

#include <QMdiArea>
#include <functional>

namespace
{

// A command's result: whether it opened a window that now holds the clicked tool.
enum class Outcome { Shown, NotShown, NoWindow };

using Handler = std::function<Outcome(PrincTesor &main, ui::Tool &tool, const QString &caption)>;

struct Command {
    QString name;
    Handler run;
};

Outcome shownIf(bool shown)
{
    return shown ? Outcome::Shown : Outcome::NotShown;
}

Handler noWindow(std::function<void(PrincTesor &)> run)
{
    return [run](PrincTesor &main, ui::Tool &, const QString &) {
        run(main);
        return Outcome::NoWindow;
    };
}

// A command a subsystem declared: the user's rights for its areas first, then its run.
Handler declared(const MainCommand &command)
{
    return [command](PrincTesor &main, ui::Tool &tool, const QString &caption) {
        if (command.areas && !rightsGranted(command.areas()))
            return Outcome::NotShown;
        return shownIf(command.run(main, tool, caption));
    };
}

const QList<Command> &commandTable()
{
    static const QList<Command> table = [] {
        // The main window's own commands, then those the subsystems declare.
        QList<Command> commands = {
            {QStringLiteral("Zavro ..."),
             noWindow([](PrincTesor &) { ElabZavroProd(QStringLiteral("@/ZAVRO SQL"), QStringLiteral("ZAVRO")); })},
            {QStringLiteral("Zavro1 ..."),
             noWindow([](PrincTesor &) { ElabZavroProd(QStringLiteral("@/ZAVRO SQL"), QStringLiteral("ZAVRO")); })},
            {QStringLiteral("Imposta Stampante"), noWindow([](PrincTesor &main) { main.ImpostaStampante(); })},
            {QStringLiteral("Uscita"), noWindow([](PrincTesor &main) {
                 // The command asks its own question and then closes without a second one.
                 if (confirmProgramExit(main))
                     main.close();
             })},
            {QStringLiteral("Manuale Tesoreria"), noWindow([](PrincTesor &) {
                 ElabManuali(manualPageAddress(QStringLiteral("zavro_xj_treasury_manual_accounts")), 2, QString());
             })},
            {QStringLiteral("Manuale Analitica"), noWindow([](PrincTesor &) {
                 ElabManuali(manualPageAddress(QStringLiteral("zavro_xj_analytical_manual_accounts")), 2, QString());
             })},
            {QStringLiteral("Zavro su Web"),
             noWindow([](PrincTesor &) { ElabManuali(makerHomeAddress(), 2, QString()); })},
            {QStringLiteral("Info su Zavro ..."), noWindow([](PrincTesor &) {
                 // The program's information: the login, read only.
                 QString year;
                 QString company;
                 db::RecordsetPtr user;
                 ElabInfoZavro(QStringLiteral("@/ZAVRO XJ"), year, company, false, user);
             })},
            {QStringLiteral("SB2"),
             [](PrincTesor &, ui::Tool &, const QString &) {
                 // While the configuration window is open its tool is disabled: nothing happens.
                 if (!mainToolEnabled(QStringLiteral("Impostazioni"), QStringLiteral("Configura")))
                     return Outcome::NoWindow;
                 return shownIf(ApriConf(2, QString()));
             }},
        };
        for (const MainCommand &command : subsystemCommands())
            commands.append({command.tool, declared(command)});
        return commands;
    }();
    return table;
}

} // namespace

QStringList commandNames()
{
    QStringList names;
    for (const Command &c : commandTable())
        names << c.name;
    return names;
}

QString commandCaption(const ui::Tool &tool)
{
    const bool builtInTexts = GLocale().Iso == QLatin1String("IT") && GLocale().Dizionario == QLatin1String("Default");
    if (!tool.ToolTipText().isEmpty() && !builtInTexts)
        return tool.ToolTipText();
    return tool.Caption();
}

void dispatchCommand(PrincTesor &main, ui::Tool &tool)
{
    // The subsystems' commands check the user's rights as the main window does.
    setAreaCheck(VerifAbilUt);
    PendingError pending;
    try {
        const QString name = tool.Name();
        for (const Command &command : commandTable()) {
            if (command.name != name)
                continue;
            // The tool stays disabled only while a window holds it; every other way out
            // leaves it enabled.
            if (command.run(main, tool, commandCaption(tool)) == Outcome::Shown &&
                !name.startsWith(QLatin1String("SB")))
                tool.setEnabled(false);
            break;
        }
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    if (pending.Number == 384) {
        // A window that cannot be moved or sized while minimised or maximised: the children
        // are cascaded and the monitor placed again.
        main.mdiArea()->cascadeSubWindows();
        if (!main.minimizedFlag())
            Tasks_Manager_Dim(0, &main);
    }
    MsgErrore0(pending);
}
