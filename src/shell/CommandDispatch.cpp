#include "shell/CommandDispatch.h"

#include "analytics/AnalyticsOpeners.h"
#include "analytics/frmAAnalisi.h"
#include "core/ErrorBox.h"
#include "core/Globals.h"
#include "core/MainWindowLink.h"
#include "core/ProgramSettings.h"
#include "core/TaskMonitor.h"
#include "jobs/JobsOpeners.h"
#include "monitor/MonitorOpeners.h"
#include "monitor/frmDashboard.h"
#include "platform/ui/CommandBar.h"
#include "shell/Login.h"
#include "shell/MainWindowOpeners.h"
#include "shell/Manuals.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"
#include "shell/ProgramRuns.h"
#include "shell/ShellServices.h"
#include "treasury/TreasuryOpeners.h"
#include "treasury/frmTesAnC.h"
#include "treasury/frmTesAnD.h"
#include "treasury/frmTesAnP.h"
#include "treasury/frmTesAnR.h"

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

// A command whose opener checks the right itself.
Handler opener(std::function<bool()> open)
{
    return [open](PrincTesor &, ui::Tool &, const QString &) { return shownIf(open()); };
}

// A command whose right the dispatch checks before calling the opener.
Handler checked(int area, std::function<bool(PrincTesor &, const QString &)> open)
{
    return [area, open](PrincTesor &main, ui::Tool &, const QString &caption) {
        if (!VerifAbilUt(area))
            return Outcome::NotShown;
        return shownIf(open(main, caption));
    };
}

Handler bankMovements(short mode)
{
    return checked(AreaTreasuryMovements, [mode](PrincTesor &main, const QString &caption) {
        return ApriMovBanc(0, mode, &main, caption, true);
    });
}

template <typename Window> Handler treasuryAnalysis(const QString &key, const QString &tag)
{
    return checked(AreaTreasuryAnalyses, [key, tag](PrincTesor &main, const QString &) {
        return ApriAnalisiTes(new Window, key, tag, &main, -1, 0);
    });
}

Handler analyticAnalysis(const QString &mode)
{
    return checked(AreaAnalyticAnalyses, [mode](PrincTesor &main, const QString &) {
        return ApriAnalisiAna(new frmAAnalisi, &main, mode, -1, G().AnnoTab);
    });
}

Handler noWindow(std::function<void(PrincTesor &)> run)
{
    return [run](PrincTesor &main, ui::Tool &, const QString &) {
        run(main);
        return Outcome::NoWindow;
    };
}

const QList<Command> &commandTable()
{
    static const QList<Command> table = {
        {QStringLiteral("Piano dei Conti"), opener(ApriCoPCC)},
        {QStringLiteral("Causali Contabili"), opener(ApriCoCausT)},
        {QStringLiteral("Causali Tesoreria"), opener(ApriCausTes)},
        {QStringLiteral("Classificazioni"), opener(ApriClasTes)},
        {QStringLiteral("Condizioni"), opener(ApriTesCond)},
        {QStringLiteral("Movimenti Tesoreria"), bankMovements(0)},
        {QStringLiteral("Spunta Movimenti"), bankMovements(1)},
        {QStringLiteral("Importa Flussi ..."), bankMovements(2)},
        {QStringLiteral("Contratti"), opener(ApriTesMovC)},
        {QStringLiteral("Disponibilità"),
         treasuryAnalysis<frmTesAnD>(QStringLiteral("Settemiladue"), QStringLiteral("Analisi Disponibilità Risorse"))},
        {QStringLiteral("Consuntivi/Budget"),
         treasuryAnalysis<frmTesAnC>(QString(), QStringLiteral("Analisi Consuntivi/Budget"))},
        {QStringLiteral("Riepiloghi per Soggetto"),
         treasuryAnalysis<frmTesAnR>(QStringLiteral("Settemilaqua"),
                                     QStringLiteral("Analisi Riepiloghi per Soggetto"))},
        {QStringLiteral("Ripartizioni per Causale"),
         treasuryAnalysis<frmTesAnP>(QStringLiteral("Settemilatre"),
                                     QStringLiteral("Analisi Ripartizioni per Causale"))},
        {QStringLiteral("Stampe Varie"),
         [](PrincTesor &, ui::Tool &, const QString &caption) {
             return shownIf(ApriSttp(QStringLiteral("(Tesoreria)"), caption));
         }},
        {QStringLiteral("BI"), checked(AreaTreasuryAnalyses,
                                       [](PrincTesor &main, const QString &) {
                                           return Business_Intelligence(&main, QStringLiteral("@/ZAVRO XJ"), QString(),
                                                                        QString(), QString(), QString());
                                       })},
        {QStringLiteral("Dashboard"), checked(AreaTreasuryAnalyses,
                                              [](PrincTesor &main, const QString &) {
                                                  // A refused analytic right is told and only
                                                  // switches off the analytic buttons.
                                                  const short analyses = VerifAbilUt(AreaAnalyticAnalyses) ? -1 : 0;
                                                  return Dashboard(new frmDashboard, &main,
                                                                   QStringLiteral("@/ZAVRO XJ"), analyses,
                                                                   main.ActiveBarPrc);
                                              })},
        {QStringLiteral("Zavro ..."),
         noWindow([](PrincTesor &) { ElabZavroProd(QStringLiteral("@/ZAVRO SQL"), QStringLiteral("ZAVRO")); })},
        {QStringLiteral("Contabile"), opener(ApriCoPCCA)},
        {QStringLiteral("Analitico (Spese e Ricavi)"), opener(ApriCoPCA)},
        {QStringLiteral("Causali di Contabilità"), opener(ApriCoCausA)},
        {QStringLiteral("Causali Analitiche"), opener(ApriCausAna)},
        {QStringLiteral("Centri di Costo/Ricavo"), opener(ApriCdC)},
        {QStringLiteral("Centri di Lavoro"), opener(ApriPrdCC)},
        {QStringLiteral("Operatori"), opener(ApriOperatori)},
        {QStringLiteral("Movimenti Analitici"), opener(ApriMovAna)},
        {QStringLiteral("Commesse"), checked(AreaAnalyticMovements,
                                             [](PrincTesor &main, const QString &) {
                                                 return ApriGestComm(
                                                     QStringLiteral("C"), 1,
                                                     mainToolCaption(QStringLiteral("Movimenti Analitici"),
                                                                     QStringLiteral("Commesse")),
                                                     &main, QString(), QString());
                                             })},
        {QStringLiteral("Auto-Movimenti ..."), opener(ApriMovBud)},
        {QStringLiteral("Budget Analitici"), opener(ApriBudget)},
        {QStringLiteral("Contratti ..."), opener(ApriContratti)},
        {QStringLiteral("Mov.ti Analitici"), analyticAnalysis(QStringLiteral("Analisi Movimenti"))},
        {QStringLiteral("Mov.ti Bilanci"), analyticAnalysis(QStringLiteral("Analisi Bilanci"))},
        {QStringLiteral("Mov.ti Budget"), analyticAnalysis(QStringLiteral("Analisi Budget"))},
        {QStringLiteral("Stampe Varie1"),
         [](PrincTesor &, ui::Tool &, const QString &caption) {
             return shownIf(ApriSttp(QStringLiteral("(Contabilità Analitica)"), caption));
         }},
        {QStringLiteral("Zavro1 ..."),
         noWindow([](PrincTesor &) { ElabZavroProd(QStringLiteral("@/ZAVRO SQL"), QStringLiteral("ZAVRO")); })},
        {QStringLiteral("Sistemazioni"), opener(ApriSistmz)},
        {QStringLiteral("Utenti e Password"), opener(ApriUtenti)},
        {QStringLiteral("Imposta Moduli"), opener(ApriSModuli)},
        {QStringLiteral("Configura"),
         [](PrincTesor &, ui::Tool &tool, const QString &) { return shownIf(ApriConf(0, tool.Caption())); }},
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
        {QStringLiteral("Zavro su Web"), noWindow([](PrincTesor &) { ElabManuali(makerHomeAddress(), 2, QString()); })},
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
    const Globals &g = G();
    const bool builtInTexts = g.Iso == QLatin1String("IT") && g.Dizionario == QLatin1String("Default");
    if (!tool.ToolTipText().isEmpty() && !builtInTexts)
        return tool.ToolTipText();
    return tool.Caption();
}

void dispatchCommand(PrincTesor &main, ui::Tool &tool)
{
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
