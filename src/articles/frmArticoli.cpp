/*
 * Builds the article window and then fills it in one pass. The constructor creates the controls
 * and opens no data; SettaArticoli composes the list's SELECT from the options, opens one
 * recordset for each data control and shows the window. The order matters: recsetclone borrows the
 * connection string of the list opened just before it, and the main window's tools are disabled
 * only once the window is showing. Exceptions are kept, reported after the try block and end with
 * the window closed, while a list that cannot be opened ends the set-up early.
 */
#include "articles/frmArticoli.h"

#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/WindowPlacement.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

frmArticoli::frmArticoli(QWidget *parent)
    : WorkWindow(QStringLiteral("frmArticoli"), QStringLiteral("Articoli di magazzino"), parent)
{
    QStringList master;
    for (int i = 0; i <= 15; ++i)
        master << QStringLiteral("Tool%1").arg(i);
    ActiveBar23 = addToolbar(QStringLiteral("ActiveBar23"), master);
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Duplica"),
                               QStringLiteral("Ricerca"), QStringLiteral("Stampa"), QStringLiteral("Su"),
                               QString::fromUtf8("Giù"), QStringLiteral("Allegati"), QStringLiteral("Immagine"),
                               QStringLiteral("Note"), QStringLiteral("Fornitori"), QStringLiteral("Uscita")});
    MaskEdBox15 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox15"), QStringLiteral("Ricerca per ..."));
    DatArticol = addDataControl(QStringLiteral("DatArticol"));
    GridArt = addGrid(QStringLiteral("GridArt"), DatArticol,
                      {{QStringLiteral("CODICE"), QStringLiteral("Codice")},
                       {QStringLiteral("DESCRIZION"), QStringLiteral("Descrizione")},
                       {QStringLiteral("UNITA_MIS1"), QStringLiteral("U.M.")},
                       {QStringLiteral("QUANTITA"), QString::fromUtf8("Q.tà"), QStringLiteral("#,###.###0")},
                       {QStringLiteral("PREZZ_VEN1"), QStringLiteral("Prezzo"), QStringLiteral("#,###.#0")},
                       {QStringLiteral("CODICE_MRC"), QStringLiteral("Gruppo")},
                       {QStringLiteral("CODICE_MRC1"), QStringLiteral("Desc. Gruppo")},
                       {QStringLiteral("PCPARTA"), QStringLiteral("C/Acquisti")},
                       {QStringLiteral("PCPARTV"), QStringLiteral("C/Vendite")},
                       {QStringLiteral("NOFATMLT"), QStringLiteral("F.M.")}});
    // The table holds the addresses of the member pointers, so one loop creates, names, stores and
    // hides each control. They carry data for other code and have no visible part here.
    for (auto [control, name] :
         {std::pair{&DatCateg, "DatCateg"}, std::pair{&DatMarche, "DatMarche"}, std::pair{&DatCodA, "DatCodA"},
          std::pair{&DatVar, "DatVar"}, std::pair{&DatCodQta, "DatCodQta"}, std::pair{&DatFor, "DatFor"}}) {
        *control = addDataControl(QString::fromLatin1(name));
        (*control)->hide();
    }
    // SettaArticoli repeats this list of numbers and dereferences priceBox() for each one. A
    // number that is there but not here would give a null pointer, so the two lists must change
    // together.
    for (int number : {33, 48, 49, 64, 65, 66, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81}) {
        auto *box = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox%1").arg(number));
        box->hide();
        priceBoxes_.insert(number, box);
    }
}

// Uscita goes to the base class, which does the leaving. Another tool gets the "not available"
// answer only when it is a plain button; other kinds of tool are passed over without a message.
void frmArticoli::onToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Uscita")) {
        WorkWindow::onToolClick(tool);
        return;
    }
    // the master's own work belongs to the family's programs
    if (tool->ControlType() == ui::ButtonTool)
        answerNotAvailable();
}

bool SettaArticoli(const QString &kind, frmArticoli &w, const QString &code, MainWindowLink *main)
{
    // Becomes true only after VisFinest has answered 0, so every other way out reports false to
    // the caller.
    bool shown = false;
    PendingError error;
    try {
        ui::setMousePointerHourglass();
        w.registerAs(QStringLiteral("Uno"));
        w.setTag(QStringLiteral("Articoli di magazzino"));
        w.setWindowTitle(DizionMsg(1393));
        QString pattern;
        GestNumDecD(*w.GridArt, pattern);
        for (int number : {33, 48, 49, 64, 65, 66, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81})
            GestNumDecD(*w.priceBox(number), pattern);
        // The rights are checked for kind "A" alone; other kinds go straight on. An answer of 0
        // closes the window before any list is opened.
        if (kind == QLatin1String("A") && VerifUT1(w, 1, 5, nullptr) == 0) {
            w.Uscita();
            return false;
        }
        ui::Band &master = w.ActiveBar23->Bands(QStringLiteral("Principale"));
        if (GOptions().NoPrezAcq)
            for (int t : {7, 9, 10})
                master.Tools(t).setEnabled(false);
        master.Tools(15).setEnabled(false);
        // OrdCD 1 sorts by code, and any other value sorts by description.
        QString order =
            GOptions().OrdCD == 1 ? QStringLiteral(" ORDER BY CODICE") : QStringLiteral(" ORDER BY DESCRIZION");
        QString condition;
        QVariantList values;
        if (code.isEmpty()) {
            // With QrySel set, the company's condition is not read and the list has no condition
            // of its own.
            if (!GOptions().QrySel) {
                // the company's own condition on the articles (its settings row)
                const db::QueryResult r =
                    db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")))
                        ->execute(QStringLiteral("SELECT QRYINTEGRART FROM tbTConf"));
                const QString own = r.rowCount > 0 ? r.cells.value(0).toString().trimmed() : QString();
                // The text is placed as it stands right after the join's ON clause, so it has to
                // be a valid continuation there, for example one that begins with WHERE. The space
                // in front keeps it apart from the last column name.
                if (!own.isEmpty())
                    condition = u' ' + own;
            }
        } else {
            // One article is asked for by a bound value, so quotes in the code cannot break the
            // statement. The sort order is dropped because the list is meant for a single code.
            condition = QStringLiteral(" WHERE CODICE = ?");
            values = {code};
            order.clear();
        }
        // The tag stays "X" while the lists are opened and is emptied after the window is shown.
        // If the set-up stops in between, the grid keeps it.
        w.GridArt->setTag(QStringLiteral("X"));
        // NUMERO is written with its table name because tbArticoli and tbArt both have that
        // column, and the bare name would be ambiguous in the join.
        w.StrAdo0 = CampiGrid(*w.GridArt) + QStringLiteral(", tbArticoli.NUMERO");
        // TOP(0) opens the list with its columns but no rows, so a large table costs nothing at
        // opening. It needs both options and no given code; a given code must still return its
        // row.
        if (code.isEmpty() && GOptions().FastExe && GOptions().QrySel)
            w.StrAdo0 = QStringLiteral("TOP(0) ") + w.StrAdo0;
        QString articoli = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr list, categories, brands, codes, variants, table, suppliers;
        db::RecordsetPtr opened;
        // One row per data control: its database file, its statement and the connection it opens.
        // The rows with TOP(0) only give their controls a column structure, to be filled later for
        // a chosen article.
        const struct {
            ui::DataControl *control;
            QString *file;
            QString statement;
            ConnectionPtr *connection;
        } binds[] = {
            {w.DatArticol, &articoli,
             QStringLiteral("SELECT ") + w.StrAdo0 +
                 QStringLiteral(" FROM tbArticoli INNER JOIN tbArt ON tbArticoli.NUMERO = tbArt.NUMERO") + condition +
                 order,
             &list},
            {w.DatCateg, &varie,
             QStringLiteral("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NULL OR RTrim(SOTTOCATEGORIA) = '' ORDER "
                            "BY XXX"),
             &categories},
            {w.DatMarche, &varie, QStringLiteral("SELECT * FROM tbMarche ORDER BY MARCA"), &brands},
            {w.DatCodA, &articoli, QStringLiteral("SELECT TOP(0) * FROM tbCodAlt"), &codes},
            {w.DatVar, &articoli, QStringLiteral("SELECT TOP(0) * FROM tbVarianti ORDER BY VAR"), &variants},
            {w.DatCodQta, &articoli, QStringLiteral("SELECT TOP(0) * FROM tbCodici"), &table},
            {w.DatFor, &articoli, QStringLiteral("SELECT TOP(0) NUMERO FROM tbArtForn"), &suppliers},
        };
        for (const auto &b : binds) {
            // Only the article statement can contain a placeholder, so the other statements get an
            // empty value list. Without a code, the article's list is empty too.
            const QVariantList bound = b.control == w.DatArticol ? values : QVariantList();
            if (ApriDBAdo(&w, b.control, *b.file, b.statement, *b.connection, opened, bound) != 0) {
                ui::setMousePointerDefault();
                return false; // the window stays as far as it was set up
            }
        }
        // This needs DatArticol to be open already, since the connection string is taken from its
        // recordset. It starts with no rows.
        w.recsetclone = std::make_shared<db::Recordset>();
        w.recsetclone->Open(QStringLiteral("SELECT TOP(0) NUMERO FROM tbArticoli"),
                            w.DatArticol->Recordset()->ActiveConnectionString(), db::adOpenForwardOnly,
                            db::adLockReadOnly);
        w.MaskEdBox15->setToolTip(DizionMsg(GOptions().FindA == 4 ? 902 : 901));
        // Counting from 0, tool 3 is Ricerca, which is taken away when QrySel is set.
        if (GOptions().QrySel)
            w.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(3).setVisible(false);
        // Without a main window the option counts as 0, and 0 is replaced by 300 in the next call.
        // An option of 120, for instance, is passed on unchanged.
        const short placement = main ? main->placementOption() : short(0);
        ui::setMousePointerDefault();
        if (VisFinest(main, &w, placement == 0 ? short(300) : placement, QString()) == 0) {
            shown = true;
            if (main) {
                // Each tool that was really found and disabled is noted, so that the window knows
                // which ones to enable again. A band without an "Articoli" tool is skipped.
                QList<WorkWindow::MainTool> disabled;
                for (const QString &band : {QStringLiteral("Mag-Ord"), QStringLiteral("zToolbar1")})
                    if (ui::Tool *t = main->commandBar()->findTool(band, QStringLiteral("Articoli"))) {
                        t->setEnabled(false);
                        disabled.append({band, QStringLiteral("Articoli")});
                    }
                w.setToolsToEnable(disabled);
            }
            // For kind "A" the form's texts are not run through DizionForm here.
            if (kind != QLatin1String("A"))
                DizionForm(0, w.objectName(), &w);
            w.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(10).setEnabled(true);
            w.GridArt->setTag(QString());
        }
    } catch (const std::exception &e) {
        // The error is only stored here. The box is shown after the try block, when the hourglass
        // has been put back, and the window is closed after that.
        error = PendingError::from(e);
    }
    ui::setMousePointerDefault();
    if (error.isSet()) {
        MsgErrore0(error);
        w.Uscita();
        return false;
    }
    return shown;
}
