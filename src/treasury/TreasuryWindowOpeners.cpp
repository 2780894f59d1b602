// The main-window commands of the treasury: the openers of its settings windows and of the
// treasury contracts, declared here, and the bank movements and analyses.
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RightsAreas.h"
#include "core/windows/GridRoutines.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "treasury/TreasuryOpeners.h"
#include "treasury/frmCausTes.h"
#include "treasury/frmClasTes.h"
#include "treasury/frmTesAnC.h"
#include "treasury/frmTesAnD.h"
#include "treasury/frmTesAnP.h"
#include "treasury/frmTesAnR.h"
#include "treasury/frmTesCond.h"
#include "treasury/frmTesMovC.h"

#include <QComboBox>
#include <QCoreApplication>

namespace
{

// These texts are used while the opener constants below are being initialised. Within one source
// file that happens in the order of definition, so they have to stay above the openers.
const QString pdcc = QStringLiteral("Piano dei Conti + Causali");
const QString contab = QStringLiteral("CONTAB.mdf");
const QString treasuryBand = QStringLiteral("Zavro Tesoreria");
const QString movementsBand = QStringLiteral("Movimenti Bancari");

// The company's default bank account (tbConf.RIFBANCA of ANNI, 1 when null), read on a
// connection of its own; -1 when it cannot be read (the data layer has said why).
int defaultBankAccount()
{
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr conf;
    // Starts as the failure value. A successful read raises it to 1, which stands both for a null
    // field and for a tbConf without rows; a stored 7 then gives 7.
    int number = -1;
    if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT RIFBANCA FROM tbConf"), connection, conf) == 0) {
        number = 1;
        if (!conf->Eof() && !conf->value(QStringLiteral("RIFBANCA")).isNull())
            number = conf->value(QStringLiteral("RIFBANCA")).toInt();
        conf->Close();
    }
    // Outside the success branch on purpose of order: a read that failed after connecting can
    // still have left a connection to close.
    if (connection)
        connection->Close();
    return number;
}

// The treasury causals are guarded by the analytic settings' area (C4), the analytic causals
// by the treasury settings' area (C1): the rights stored in the users' rows were given on
// that rule.
const WindowOpener treasuryCausals{
    .create = createWindow<frmCausTes>(),
    .tag = QStringLiteral("Causali Tesoreria"),
    .caption = [] { return mainToolCaption(pdcc, QStringLiteral("Causali Tesoreria")); },
    .binds = bindsOf<frmCausTes>([](frmCausTes &w) -> QList<OpenerBind> {
        // The statement reads exactly the fields the grid's columns name, so a column added to the
        // grid is also read here. The list is kept in the window, and has to be set before the
        // statement is put together.
        w.StrAdo0 = CampiGrid(*w.GridCaus);
        // The second bind asks for no rows: TOP(0) gives DatCauss its NUMERO column over an empty
        // set.
        return {{w.DatCaus, contab,
                 QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbTCaus ORDER BY NUMERO")},
                {w.DatCauss, contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbTCauss")}};
    }),
    .mainTools = mainToolIn({pdcc, QStringLiteral("zToolbarT")}, QStringLiteral("Causali Tesoreria")),
    .shown = shownAs<frmCausTes>([](frmCausTes &w) {
        w.setToolPictures();
        w.MaskEdBox11->setFocus();
    }),
};

const WindowOpener classifications{
    .create = createWindow<frmClasTes>(),
    .tag = QStringLiteral("Classificazioni"),
    .caption = [] { return mainToolCaption(pdcc, QStringLiteral("Classificazioni")); },
    .binds = bindsOf<frmClasTes>([](frmClasTes &w) -> QList<OpenerBind> {
        w.StrAdo0 = CampiGrid(*w.GridClas);
        return {{w.DatClas, contab,
                 QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbTClas ORDER BY Numero")}};
    }),
    .picture = QStringLiteral("Icon21.jpg"),
    .mainTools = mainToolIn({pdcc, QStringLiteral("zToolbarT")}, QStringLiteral("Classificazioni")),
    .shown = shownAs<frmClasTes>([](frmClasTes &w) {
        w.setToolPictures();
        // the entries' positions are the stored codes: the vocabulary keeps their order
        DizionCmbBx(215, 1, w.Combo1);
        DizionCmbBx(216, 1, w.Combo2);
        DizionCmbBx(217, 1, w.Combo3);
        // A QComboBox selects its first entry as soon as it is filled. Since positions are codes,
        // leaving it so would show code 0 as if it had been chosen; -1 leaves the three boxes
        // blank.
        for (QComboBox *combo : {w.Combo1, w.Combo2, w.Combo3})
            combo->setCurrentIndex(-1);
        w.MaskEdBox11->setFocus();
    }),
};

// The steps here depend on each other, which a plain list of binds cannot express: the default
// account's number is read first, then looked up among the accounts just bound, and only a hit
// lets the second bind go on. Each false ends the opening before the window is shown.
const WindowOpener bankConditions{
    .create = createWindow<frmTesCond>(),
    .tag = QStringLiteral("Condizioni"),
    .caption = [] { return mainToolCaption(treasuryBand, QStringLiteral("Condizioni")); },
    .prepare = prepareAs<frmTesCond>([](frmTesCond &w, WindowOpening &opening) {
        // The failed read has already been reported, so the opening stops here without a second
        // message.
        const int bank = defaultBankAccount();
        if (bank < 0)
            return false;
        if (!opening.bind(w.DatBanche, QStringLiteral("XIMPOSTAZ.mdf"),
                          QStringLiteral("SELECT * FROM tbBanche ORDER BY RIFBANCA")))
            return false;
        // This is the data control's own recordset, so finding the account also moves the window's
        // current row to it. The search starts from the first row wherever the bind left the
        // cursor. A miss ends at Eof, for example account 5 among 1, 2 and 3; an empty list skips
        // the search and is at Eof already, so both reach the same message.
        db::RecordsetPtr banks = w.DatBanche->Recordset();
        if (banks->RecordCount() > 0)
            banks->Find(QStringLiteral("RIFBANCA = ") + QString::number(bank), 0, db::adSearchForward,
                        db::adBookmarkFirst);
        if (banks->Eof()) {
            // The company's default account is not among the accounts: no window.
            ui::MsgBox(DizionMsg(10), ui::vbInformation, QStringLiteral("Zavro"));
            return false;
        }
        if (!opening.bind(w.DatConf, contab, QStringLiteral("SELECT CASSA, CASSAASS FROM tbTConf")))
            return false;
        QCoreApplication::processEvents();
        DizionCmbBx(85, 1, w.Combo3);
        // The recordset still stands on the account found above, so this is the default account's
        // name. A null name leaves the box as it was.
        const QVariant name = banks->value(QStringLiteral("NOMINATIVO"));
        if (!name.isNull())
            w.DBCombo1->setText(name.toString());
        return true;
    }),
    .mainTools = mainToolIn({treasuryBand, QStringLiteral("zToolbarT")}, QStringLiteral("Condizioni")),
    .shown = shownAs<frmTesCond>([](frmTesCond &w) {
        w.setToolPictures();
        w.Form_Activate();
    }),
};

// Its main-window tool is looked up in the movements band alone, while the other three openers
// here also name the band zToolbarT.
const WindowOpener treasuryContracts{
    .create = createWindow<frmTesMovC>(),
    .tag = QStringLiteral("Contratti"),
    .caption = [] { return mainToolCaption(movementsBand, QStringLiteral("Contratti")); },
    .binds = bindsOf<frmTesMovC>([](frmTesMovC &w) -> QList<OpenerBind> {
        w.StrAdo0 = CampiGrid(*w.GridMov);
        return {{w.DatMov, contab,
                 QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbTCont ORDER BY NUMERO")}};
    }),
    .mainTools = mainToolIn({movementsBand}, QStringLiteral("Contratti")),
    .shown = shownAs<frmTesMovC>([](frmTesMovC &w) { w.setToolPictures(); }),
};

// The three movement commands differ only in the mode, which is captured by value because the
// command is run long after this call has returned. Rights 0 makes the opener disable the matching
// main-window tools, and `true` keeps the window editable, although mode 1 still hides the detail
// page.
MainCommand bankMovements(const QString &tool, short mode)
{
    return {tool, areas({AreaTreasuryMovements}),
            [mode](MainWindowLink &main, const ui::Tool &, const QString &caption) {
                return ApriMovBanc(0, mode, &main, caption, true);
            }};
}

// Each run of the command creates a new window and hands it over: ApriAnalisiTes discards it when
// it is not shown, so nothing is deleted here. The -1 leaves the window's run enabled and the 0
// lists all the company's years.
template <typename Window> MainCommand treasuryAnalysis(const QString &tool, const QString &key, const QString &tag)
{
    return {tool, areas({AreaTreasuryAnalyses}), [key, tag](MainWindowLink &main, const ui::Tool &, const QString &) {
                return ApriAnalisiTes(new Window, key, tag, &main, -1, 0);
            }};
}

} // namespace

// In the analysis entries the first text is the main-window tool, the second the key to register
// and the third the tag. The tag has to match the opener's table letter for letter, accent
// included, or the window opens without its caption and rows. The empty key of "Consuntivi/Budget"
// means that this window is not registered under any key.
QList<MainCommand> treasuryCommands()
{
    return {
        opens(QStringLiteral("Causali Tesoreria"), areas({AreaAnalyticSettings}), treasuryCausals),
        opens(QStringLiteral("Classificazioni"), areas({AreaTreasurySettings}), classifications),
        opens(QStringLiteral("Condizioni"), areas({AreaTreasurySettings}), bankConditions),
        bankMovements(QStringLiteral("Movimenti Tesoreria"), 0),
        bankMovements(QStringLiteral("Spunta Movimenti"), 1),
        bankMovements(QStringLiteral("Importa Flussi ..."), 2),
        opens(QStringLiteral("Contratti"), areas({AreaTreasuryMovements}), treasuryContracts),
        treasuryAnalysis<frmTesAnD>(QStringLiteral("Disponibilità"), QStringLiteral("Settemiladue"),
                                    QStringLiteral("Analisi Disponibilità Risorse")),
        treasuryAnalysis<frmTesAnC>(QStringLiteral("Consuntivi/Budget"), QString(),
                                    QStringLiteral("Analisi Consuntivi/Budget")),
        treasuryAnalysis<frmTesAnR>(QStringLiteral("Riepiloghi per Soggetto"), QStringLiteral("Settemilaqua"),
                                    QStringLiteral("Analisi Riepiloghi per Soggetto")),
        treasuryAnalysis<frmTesAnP>(QStringLiteral("Ripartizioni per Causale"), QStringLiteral("Settemilatre"),
                                    QStringLiteral("Analisi Ripartizioni per Causale")),
    };
}
