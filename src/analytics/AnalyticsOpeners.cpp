/*
 * Sets up the analyses window for one of three modes and opens it, and forwards
 * business-intelligence requests to the window registered for them. The mode string drives the
 * whole setup: registry key, caption, variants, visible fields, placement and the main-window
 * tools to disable. The right is checked before the window is touched, and a WindowOpening holds
 * the window from the first line, so a refusal or an exception still passes through it.
 */
#include "analytics/AnalyticsOpeners.h"

#include "analytics/frmAAnalisi.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RightsAreas.h"
#include "core/WindowRequests.h"
#include "core/windows/WindowOpening.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool ApriAnalisiAna(frmAAnalisi *window, MainWindowLink *caller, const QString &mode, short flag, const QString &year)
{
    WindowOpening opening(window);
    try {
        // the dashboard only tests that the main window's tool is enabled: the right of the
        // analyses is checked here, for every caller
        if (!areaGrantedSilently(AreaAnalyticAnalyses)) {
            ui::MsgBox(DizionMsg(619), ui::vbInformation, zavroTitle);
            return false;
        }
        window->setTag(mode);
        // the year passed is the suffix of the tables the analyses read
        window->Anno = year;
        // `option` keeps the setting as read while `placement` may change. With option 0 the
        // balances go to 500 and the budget to 1000, and the movements stay at 0; another option
        // is used unchanged in all modes.
        const short option = caller ? caller->placementOption() : mainPlacementOption();
        short placement = option;
        QList<int> variants;
        const QString key = frmAAnalisi::keyOfMode(mode);
        if (!key.isEmpty())
            opening.registerAs(key);
        ui::Band &tools = window->ActiveBar21->Bands(QStringLiteral("Principale"));
        if (mode == QLatin1String("Analisi Movimenti")) {
            window->setWindowTitle(DizionMsg(1028));
            variants = {1031, 1032, 1033, 1034};
            window->Combo2->setCurrentIndex(0);
            window->MaskEdBox5->setToolTipText(DizionMsg(914));
            tools.Tools(2).setEnabled(false);
        } else if (mode == QLatin1String("Analisi Bilanci")) {
            window->setWindowTitle(DizionMsg(1029));
            variants = {1035, 1036, 1037};
            window->MaskEdBox3->setText(QStringLiteral("1"));
            window->MaskEdBox4->setText(QStringLiteral("3"));
            if (option == 0)
                placement = 500;
        } else if (mode == QLatin1String("Analisi Budget")) {
            window->setWindowTitle(DizionMsg(1030));
            variants = {1038, 1039, 1040};
            // The budget mode shows these fields further down, as the balances do, but they stay
            // disabled and get no starting values.
            window->Label4->setEnabled(false);
            window->MaskEdBox3->setEnabled(false);
            window->MaskEdBox4->setEnabled(false);
            if (option == 0)
                placement = 1000;
        }
        for (int number : variants)
            window->Combo1->addItem(DizionMsg(number));
        // A mode that matches none of the three adds no variants; with an empty list the index is
        // -1, meaning no selection.
        window->Combo1->setCurrentIndex(window->Combo1->count() > 0 ? 0 : -1);
        if (mode == QLatin1String("Analisi Bilanci") || mode == QLatin1String("Analisi Budget")) {
            for (QWidget *w : std::initializer_list<QWidget *>{window->Label2, window->Combo2, window->Label3,
                                                               window->Text2, window->Command2})
                w->hide();
            for (QWidget *w : std::initializer_list<QWidget *>{window->Label4, window->MaskEdBox3, window->MaskEdBox4})
                w->show();
            window->MaskEdBox5->setToolTipText(DizionMsg(915));
        }
        if (flag != -1) {
            tools.Tools(1).setEnabled(false);
            tools.Tools(2).setEnabled(false);
        }
        // With year "24" and a working date of "150325" the period runs from "010124" to "150324":
        // day and month come from the working date, the year from the caller.
        window->MaskEdBox5->setText(QStringLiteral("0101") + year);
        window->MaskEdBox6->setText(GSession().DataLavoro.left(4) + year);
        // Copied only now because the tooltip of the first date depends on the mode: message 914
        // for the movements, 915 for the balances and the budget.
        window->MaskEdBox6->setToolTipText(window->MaskEdBox5->ToolTipText());

        if (opening.show(placement) && mainCaptionIsThisProgram()) {
            const QString tool = frmAAnalisi::mainToolOfMode(mode);
            setMainToolEnabled(QStringLiteral("Analisi1"), tool, false);
            // The movements' tool is disabled in "Analisi1" alone; the other two modes have theirs
            // disabled in "zToolbarC" as well.
            if (mode != QLatin1String("Analisi Movimenti"))
                setMainToolEnabled(QStringLiteral("zToolbarC"), tool, false);
        }
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool analyticBusinessIntelligence(const QString &programCode, const QString &areaCondition)
{
    // The signature has to agree with the one the window was declared with under this key. An
    // empty result means there is nothing to call, and the function returns false.
    const auto open = windowRequest<bool(MainWindowLink *, const QString &, const QString &, const QString &,
                                         const QString &, const QString &)>(QStringLiteral("Business_Intelligence"));
    return open && open(nullptr, programCode, QString(), QString(), areaCondition, QString());
}
