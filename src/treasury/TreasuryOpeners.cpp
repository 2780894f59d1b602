/*
 * Builds the bank movements window and the analysis windows in a fixed order: name and caption,
 * lists, data binds, show, then the translated texts and the main-window tools. A WindowOpening
 * takes the window over at the start, so each early return just leaves with nothing shown, and an
 * exception is handed to its fail(). The main-window tools are disabled only after a successful
 * show; an opening that stops earlier leaves them as they were.
 */
#include "treasury/TreasuryOpeners.h"

#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RightsAreas.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/WindowOpening.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataGrid.h"
#include "treasury/MovementListFilter.h"
#include "treasury/engine/TreasuryAnalyses.h"
#include "treasury/frmTesAnD.h"
#include "treasury/frmTesMov.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>

namespace
{

// The years of the company's ANNI database, newest first (only `year` when above 0). A read
// and nothing else: it runs on a pooled session of the catalogue, with no connection of its
// own to open (on the server engine a new connection costs more than the read).
QStringList companyYears(int year)
{
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
    db::RecordsetPtr years;
    QStringList list;
    const int result =
        year > 0 ? ApriDBAdoPooled(file, QStringLiteral("SELECT ANNO FROM tbAnni WHERE ANNO = ? ORDER BY ANNO DESC"),
                                   years, {QString::number(year)})
                 : ApriDBAdoPooled(file, QStringLiteral("SELECT ANNO FROM tbAnni ORDER BY ANNO DESC"), years);
    // A failed read gives the same empty list as a company without years. Callers have to accept
    // an empty list and must not select entry 0 on it.
    if (result == 0) {
        for (; !years->Eof(); years->MoveNext())
            list << years->value(QStringLiteral("ANNO")).toString().trimmed();
        years->Close();
    }
    return list;
}

// One row per analysis, found by comparing the window's tag with the whole text of `tag`. The
// caption is a message number, not a text, and the picture is a file name completed with the
// images folder when the window is shown.
struct AnalysisKind {
    const char *tag;
    int caption;
    const char *workTable;
    const char *picture;
};

// Each analysis shows the user's own rows of its work table.
const AnalysisKind analysisKinds[] = {
    {"Analisi Disponibilità Risorse", 1488, "tbTDisp", "Icon48.gif"},
    {"Analisi Consuntivi/Budget", 1487, "tbTConsBud", "Icon49.bmp"},
    {"Analisi Riepiloghi per Soggetto", 1489, "tbTRiep", "Icon50.bmp"},
    {"Analisi Ripartizioni per Causale", 1490, "tbTRipart", "Icon51.bmp"},
};

} // namespace

bool ApriMovBanc(short rights, short mode, MainWindowLink *, const QString &caption, bool editable)
{
    auto *w = new frmTesMov;
    WindowOpening opening(w);
    try {
        opening.registerAs(QStringLiteral("Settemila"));
        w->setTag(mode == 1 ? QStringLiteral("Spunta Movimenti Bancari") : QStringLiteral("Movimenti Bancari"));
        w->setWindowTitle(caption + QStringLiteral("  '") + GSession().AnnoTab);
        w->CaricaIcone();

        const QStringList years = companyYears(0);
        w->Combo1->addItems(years);
        int current = 0;
        // AnnoTab is compared with the last two digits of each year: "24" selects "2024". Without
        // a match the index stays 0, the newest year. There is no break, so if two years ended
        // alike the later entry, which is the older year, would win.
        for (int i = 0; i < years.size(); ++i)
            if (years[i].right(2) == GSession().AnnoTab)
                current = i;
        if (!years.isEmpty())
            w->Combo1->setCurrentIndex(current);
        w->Combo2->setCurrentIndex(0);

        ui::Band &tools = w->ActiveBar21->Bands(QStringLiteral("Principale"));
        // The tick list reuses the same window: column 0 takes the place of column 5, and the
        // detail page and the tools that create, delete or import are taken away. The grid is
        // scrolled back to column 0 so that the column just made visible is in view.
        if (mode == 1) {
            w->SSTab1->setTabVisible(1, false);
            w->GridMov->Columns(0).setVisible(true);
            w->GridMov->Columns(5).setVisible(false);
            w->GridMov->setLeftCol(0);
            for (const char *name : {"Crea", "Cancella", "Importa Flussi", "ISA", "ISS", "ISB"})
                tools.Tools(QString::fromLatin1(name)).setEnabled(false);
        }
        // Applies on top of the mode. In mode 1 these two tools and the page are already off, so
        // it changes something only in modes 0 and 2.
        if (!editable) {
            tools.Tools(QStringLiteral("Crea")).setEnabled(false);
            tools.Tools(QStringLiteral("Importa Flussi")).setEnabled(false);
            w->SSTab1->setTabVisible(1, false);
        }

        if (!opening.bind(w->DatBanche, QStringLiteral("XIMPOSTAZ.mdf"),
                          QStringLiteral("SELECT RIFBANCA, NOMINATIVO, CC, CSTFINEAN, CSTTRIM, CSTTRIMMIN, CSTMENS, "
                                         "INVESTR, SPSBOLLI, SPSBOLLIA, CSTRB, CSTRBRESP, CSTOPERORD, CSTOPERABF, "
                                         "CSTBONIF, CSTBONIFTL, CSTASSEGNI, CSTASSIC, CSTSW FROM tbBanche ORDER BY "
                                         "RIFBANCA")))
            return false;

        // The four fields after the grid's own are read with each row in addition to what the
        // grid's columns name. StrAdo0 has to be complete before the next statement, which builds
        // the opening query from it; both texts stay with the window.
        w->StrAdo0 = CampiGrid(*w->GridMov) + QStringLiteral(", NUMERO_DOC, NUMREG, NUMCONTO, NUMERO");
        w->SqlFAD0 =
            openingMovementList(w->StrAdo0, GSession().AnnoTab, mode == 1, GOptions().Accesso, GLocale().StileDataSql);
        if (!opening.bind(w->DatMov, QStringLiteral("CONTABPN.mdf"), w->SqlFAD0))
            return false;

        if (!opening.show(mainPlacementOption()))
            return false;
        // the window's texts in the user's language, as every window's initialisation gives them
        DizionForm(3, w->objectName(), w);
        // The rebuild of mode 2 works on a window that is already bound and shown, so it cannot
        // move above the show. A window that is not editable never starts it, whatever the mode.
        if (mode != 1 && editable) {
            if (mode == 2)
                w->ImpFlus(rights);
            if (rights == 0)
                setMainToolEnabled(QStringLiteral("Movimenti Bancari"), QStringLiteral("Importa Flussi ..."), false);
        }
        if (rights == 0) {
            const QStringList bands = {QStringLiteral("Movimenti Bancari"), QStringLiteral("zToolbarT")};
            setMainToolEnabled(bands, QStringLiteral("Movimenti Tesoreria"), false);
            setMainToolEnabled(bands, QStringLiteral("Spunta Movimenti"), false);
        }
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriAnalisiTes(TreasuryAnalysisWindow *window, const QString &key, const QString &tag, MainWindowLink *,
                    short runAllowed, int year)
{
    // The window is taken over before the right is checked, because callers pass a freshly created
    // one: a refusal must discard it too.
    WindowOpening opening(window);
    try {
        // also called past the main window's dispatch (the dashboard): the right is checked here
        if (!areaGrantedSilently(AreaTreasuryAnalyses)) {
            ui::MsgBox(DizionMsg(140), ui::vbInformation, QStringLiteral("Zavro"));
            return false;
        }
        const AnalysisKind *kind = nullptr;
        // An unknown tag leaves `kind` null. The window then still opens, but without a caption
        // from the catalogue, without rows bound to DatAn and without a picture.
        for (const AnalysisKind &k : analysisKinds)
            if (tag == QString::fromUtf8(k.tag))
                kind = &k;
        if (!key.isEmpty())
            opening.registerAs(key);
        window->setTag(tag);
        if (kind)
            window->setWindowTitle(DizionMsg(kind->caption));

        // With a year above 0 the list holds that year alone, and only if the company has it.
        // Asking for 2030 when it is not in tbAnni gives an empty list and index -1 below.
        const QStringList years = companyYears(year);
        window->Combo3->addItems(years);
        window->Combo3->setCurrentIndex(years.isEmpty() ? -1 : 0);
        // Null for the other three windows. The second year list, the bank accounts and the
        // account box belong to the availability window alone and are all guarded by this pointer.
        auto *availability = qobject_cast<frmTesAnD *>(window);
        if (availability) {
            window->Combo4->addItems(years);
            window->Combo4->setCurrentIndex(years.isEmpty() ? -1 : 0);
        }
        DizionCmbBx(95, 1, window->Combo1);
        DizionCmbBx(95, 1, window->Combo2);
        // Positions 0 and 11 are January and December, so the period starts as the whole year. The
        // selection has to follow the filling of the two lists.
        window->Combo1->setCurrentIndex(0);
        window->Combo2->setCurrentIndex(11);
        // Only -1 leaves the run available; 0 disables it just like a positive value.
        if (runAllowed != -1)
            window->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(1).setEnabled(false);

        if (availability && !opening.bind(availability->DatBanche, QStringLiteral("XIMPOSTAZ.mdf"),
                                          QStringLiteral("SELECT NOMINATIVO, CC FROM tbBanche ORDER BY RIFBANCA")))
            return false;
        // no account chosen: all of them
        if (availability)
            availability->DBCombo1->setText(QString());
        if (kind && !opening.bind(window->DatAn, QStringLiteral("CONTAB.mdf"),
                                  analysisRowsStatement(QString::fromLatin1(kind->workTable))))
            return false;
        if (!opening.show(mainPlacementOption(),
                          kind ? GFolders().PathImmagini + QString::fromLatin1(kind->picture) : QString()))
            return false;
        VerifUT1(*window, 0, 0, nullptr);
        DizionForm(3, window->objectName(), window);
        // The window's unload enables this tool again, so the tag given here has to name the same
        // analysis as the one set on the window.
        if (mainCaptionIsThisProgram()) {
            const QString tool = TreasuryAnalysisWindow::mainToolOfTag(tag);
            setMainToolEnabled({QStringLiteral("Analisi"), QStringLiteral("zToolbarT")}, tool, false);
        }
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}
