/*
 * Prepares an existing document list window for one of five document codes, shows it, and discards
 * it if the preparation fails. SettaDocumenti looks up the code's kind, whose table suffix,
 * registry key and main-window tool steer the rest, then registers the window, adjusts bars and
 * grids, opens the data, shows the window and finishes tool states, icons and translation. Small
 * lookup helpers answer nullptr for a control the window lacks, so one routine serves windows with
 * different controls. The order matters: permission is checked before anything is changed, and the
 * code 4001 is turned into 6 late, after the steps that tell the two apart.
 */
#include "documents/DocumentListSetup.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowFrame.h"
#include "core/windows/WindowPlacement.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <array>

namespace
{

std::function<void(QWidget &)> &documentListRunner()
{
    // Starts empty, so that the window is shown through VisFinest unless a runner is set.
    static std::function<void(QWidget &)> runner;
    return runner;
}

const std::array<DocumentListKind, 5> &documentListKinds()
{
    // Code 4001 shares the key "Sei" and the tables "OC" with code 6: a confirmation list is a
    // customer order list under another tag. The two codes above 4000 or equal to it name no main
    // tool, so none is disabled for them.
    static const std::array<DocumentListKind, 5> kinds = {{
        {5, QStringLiteral("Preventivi"), QStringLiteral("Cinque"), QStringLiteral("PR"), QStringLiteral("Preventivi")},
        {6, QStringLiteral("Ordini Cliente"), QStringLiteral("Sei"), QStringLiteral("OC"),
         QStringLiteral("Ordini Cliente")},
        {7, QStringLiteral("Ordini Fornitore"), QStringLiteral("Sette"), QStringLiteral("OF"),
         QStringLiteral("Ordini Fornitore")},
        {4000, QStringLiteral("Rich. Offerta Fornitore"), QStringLiteral("Quattromila"), QStringLiteral("RC"),
         QString()},
        {4001, QStringLiteral("Ordini Cliente - Conferma"), QStringLiteral("Sei"), QStringLiteral("OC"), QString()},
    }};
    return kinds;
}

// The main window's caption begins with `prefix` (the program of the family it belongs to).
bool listMainCaptionStarts(QWidget *mainWindow, const char *prefix)
{
    // A null main window matches no prefix, so the steps tied to one program are passed over.
    return mainWindow && mainWindow->windowTitle().startsWith(QLatin1String(prefix));
}

ui::CommandBar *listBar(QWidget *window, const char *name)
{
    return window->findChild<ui::CommandBar *>(QString::fromLatin1(name));
}

// A tool of a bar's collection by position; nullptr when the window or bar lacks it.
ui::Tool *listBarTool(QWidget *window, const char *bar, int index)
{
    ui::CommandBar *b = listBar(window, bar);
    // The index is checked against the upper end alone; callers pass fixed positions from 0 up.
    return b && index < b->ToolCount() ? &b->Tools(index) : nullptr;
}

ui::DataGridColumn *listGridColumn(QWidget *window, const char *grid, int index)
{
    auto *g = window->findChild<ui::DataGrid *>(QString::fromLatin1(grid));
    return g && index < g->ColumnCount() ? &g->Columns(index) : nullptr;
}

template <typename T> T *listControl(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

// Opens a data control of the window on a statement of a catalogue; false after a failure.
bool openListData(QWidget *window, const char *control, const QString &file, const QString &statement)
{
    auto *data = listControl<ui::DataControl>(window, control);
    // A missing control counts as success, because the windows differ in what they hold; false is
    // kept for a failed opening.
    if (!data)
        return true;
    QString path = file;
    ConnectionPtr connection;
    db::RecordsetPtr rows;
    return ApriDBAdo(window, data, path, statement, connection, rows) == 0;
}

} // namespace

const DocumentListKind *documentListKind(short code)
{
    // The address returned points into the static table, so it stays valid for the whole run.
    for (const DocumentListKind &k : documentListKinds())
        if (k.code == code)
            return &k;
    return nullptr;
}

QString documentListStatement(const QString &fields, const QString &kind, const QString &condition, bool access)
{
    // With fields "NUMERO_DOC", kind "OF", condition "AND DEPOSITO = 0" and access on, the result
    // is "SELECT TOP(26) NUMERO_DOC FROM tbMovOF WHERE RUNDOC = 0 AND DEPOSITO = 0 ORDER BY
    // NUMERO_DOC DESC". The descending order is what makes TOP(26) pick the highest numbers. The
    // condition goes in as it stands, so it must bring its own AND.
    return QStringLiteral("SELECT ") + (access ? QStringLiteral("TOP(26) ") : QString()) + fields +
           QStringLiteral(" FROM tbMov") + kind + QStringLiteral(" WHERE RUNDOC = 0 ") + condition +
           QStringLiteral(" ORDER BY NUMERO_DOC") + (access ? QStringLiteral(" DESC") : QString());
}

void setDocumentListRunner(std::function<void(QWidget &)> runner)
{
    documentListRunner() = std::move(runner);
}

void SettaDocumenti(QWidget *window, short &code, QWidget *mainWindow, QString &condition, const QString &caption,
                    short flag)
{
    // A null window or an unknown code returns before anything is touched, without a message.
    const DocumentListKind *kind = documentListKind(code);
    if (!window || !kind)
        return;
    ui::setMousePointerHourglass();
    // Marks failures that the steps report by their result; errors caught by the boundary show in
    // withoutError instead. Either one leads to the clean-up at the end.
    bool failed = false;
    const bool withoutError = atRoutineBoundary(QString(), [&] {
        // the order lists of the family's version program follow its own tools
        if (listMainCaptionStarts(mainWindow, "@/ZAVRO ver.")) {
            // The right to open the list is read from the main window's own tools: if the matching
            // tool is disabled there, the list is refused.
            const bool refused =
                (code == 6 && !mainToolEnabled(QStringLiteral("M-4Altro"), QStringLiteral("Conf. Ord. Cliente"))) ||
                (code == 4001 && !mainToolEnabled(QStringLiteral("zToolbar1"), QStringLiteral("Ordini Cliente")));
            if (refused) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(code == 6 ? 138 : 139), ui::vbInformation, QStringLiteral("Zavro"));
                // Tells the caller of the refusal and also keeps the clean-up from deleting the
                // window, which at this point is neither tagged nor registered.
                condition = QStringLiteral("*");
                failed = true;
                return;
            }
        }
        setWindowTag(window, kind->tag);
        // Registered before the data is opened, so a later failure has to take the key out again.
        GWindows().Finestre.add(kind->key, window);
        window->setWindowTitle(caption);
        window->setProperty("RifMem", kind->key);

        // toolbars and grids of the kind
        if (ui::CommandBar *pp = listBar(window, "ActiveBarPP")) {
            if (ui::Tool *invoice = pp->findTool(QStringLiteral("FatturaElettronica")))
                invoice->setVisible(code == 6);
            // Every code but 6 gets the fixed width; customer orders, where the invoice tool is
            // visible, keep the bar's own.
            if (code == 5 || code == 7 || code == 4000 || code == 4001)
                pp->setFixedWidth(ui::twipsToPixels(8860));
            // Comes after the visibility and width changes so that the layout takes them into
            // account.
            pp->RecalcLayout();
        }
        const short noFatMlt = GOptions().NoFatMlt;
        if (noFatMlt == 1 || noFatMlt == 4 || noFatMlt == 6)
            if (ui::DataGridColumn *c = listGridColumn(window, "GridMovv", 12))
                c->setVisible(true);
        // Quotes get this tool in any program, customer orders in the ERP program alone.
        if ((listMainCaptionStarts(mainWindow, "@/ZAVRO ERP") && code == 6) || code == 5)
            if (ui::Tool *t = listBarTool(window, "ActiveBarPrc", 10))
                t->setVisible(true);
        if (code == 7 || code == 4000) {
            // The caller's flag has an effect here alone: it shows the button for supplier orders
            // and is ignored for requests.
            if (code == 7 && flag != 0)
                if (auto *button = listControl<QWidget>(window, "Command1"))
                    button->show();
            if (code == 4000)
                for (int column : {6, 7})
                    if (ui::DataGridColumn *c = listGridColumn(window, "GridMovv", column))
                        c->setVisible(false);
            // Column 18 is given a new caption and field for supplier documents. This must precede
            // the building of the field list, which is taken from the header grid, and the opening
            // of the data.
            if (ui::DataGridColumn *c = listGridColumn(window, "GridMovv", 18)) {
                c->setCaption(QStringLiteral("Rev."));
                c->setDataField(QStringLiteral("REVV"));
                c->setVisible(true);
            }
            for (int t : {4, 5})
                if (ui::Tool *tool = listBarTool(window, "ActiveBarPP1", t))
                    tool->setEnabled(true);
            // Any condition of the caller's, whatever it says, switches off the first tool for
            // supplier documents.
            if (!condition.isEmpty())
                if (ui::Tool *tool = listBarTool(window, "ActiveBarPrc", 0))
                    tool->setEnabled(false);
        }

        // the kind, the list's fields and statement
        window->setProperty("SpcTB", kind->kind);
        auto *headerGrid = listControl<ui::DataGrid>(window, "GridMov");
        const QString table = QStringLiteral("tbMov") + kind->kind;
        // The list asks for what the header grid shows plus fields fixed here; without the grid
        // the document number stands in. For code 5 the qualified names read tbMovPR.CODICE_CAUS
        // and so on.
        QString fields = (headerGrid ? CampiGrid(*headerGrid) : QStringLiteral("NUMERO_DOC")) +
                         QStringLiteral(", NUMEROBIS, DEPOSITO, ") + table + QStringLiteral(".RICARSCON, ") + table +
                         QStringLiteral(".CODICE_CAUS, DESC_CAUS, TIPO_CAUS, CLFR_CAUS, CNT, ") + table +
                         QStringLiteral(".CODICE_PAG");
        if (code == 4000)
            fields += QStringLiteral(", INSVALART");
        // Includes the extra field added for code 4000, so the property and the statement built
        // next agree.
        window->setProperty("StrAdo0", fields);
        const QString statement = documentListStatement(fields, kind->kind, condition, GOptions().Accesso);
        window->setProperty("SqlFAD0", statement);
        const QString moviment = GCompanyFolder().PathDitta + QStringLiteral("MOVIMENT.mdf");
        // The openings run in order and the first failure skips the rest. The header list gets its
        // rows here, while the TOP(0) statements open the other controls without any. DatTracc is
        // opened for supplier orders and requests alone.
        if (!openListData(window, "DatMov", moviment, statement) ||
            !openListData(window, "DatMovv", moviment,
                          QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbMovv") + kind->kind) ||
            ((code == 7 || code == 4000) &&
             !openListData(window, "DatTracc", moviment,
                           QStringLiteral("SELECT TOP(0) SQZ, RIFORD, QUANTITA FROM tbTraccOrd") + kind->kind)) ||
            !openListData(window, "DatPagam", GFolders().PathAltro + QStringLiteral("VARIE.mdf"),
                          QStringLiteral("SELECT TOP(0) CODICE_PAG FROM tbPagam"))) {
            failed = true;
            return;
        }
        if (code == 4001)
            if (ui::CommandBar *prc = listBar(window, "ActiveBarPrc")) {
                // Hides the first five tools, or fewer when the bar is shorter; the count is
                // tested because Tools(t) is used directly.
                for (int t = 0; t <= 4 && t < prc->ToolCount(); ++t)
                    prc->Tools(t).setVisible(false);
                prc->RecalcLayout();
            }
        if (code == 6)
            if (ui::Tool *t = listBarTool(window, "ActiveBar21", 7))
                t->setEnabled(true);
        // the row grid's number formats by the company's decimals
        if (auto *rows = listControl<ui::DataGrid>(window, "GridMovv")) {
            QString all;
            GestNumDecD(*rows, all);
        }
        if (ui::Tool *t = listBarTool(window, "ActiveBarPP", 5))
            t->setChecked(GOptions().AutoArtic);

        // placement: the main window's option, else 500 for customer orders, 1000 for supplier ones
        MainWindowLink *link = mainWindowLink();
        // Without a main window link the option counts as 0, and the defaults below apply.
        short placement = link ? link->placementOption() : 0;
        if (placement == 0)
            placement = code == 6 ? 500 : code == 7 ? 1000 : 0;
        // A runner takes the place of VisFinest, but the steps after the showing still run.
        if (documentListRunner()) {
            documentListRunner()(*window);
        } else if (VisFinest(link, window, placement, QString()) != 0) {
            failed = true;
            return;
        }
        // Unless FastExe is set, the list moves to its last row, which in ascending order is the
        // highest number. An empty or closed recordset is left alone.
        if (auto *data = listControl<ui::DataControl>(window, "DatMov"); data && !GOptions().FastExe)
            if (const db::RecordsetPtr rs = data->Recordset(); rs && rs->State() == db::adStateOpen && !rs->Eof())
                rs->MoveLast();
        if (auto *box = listControl<QWidget>(window, "MaskEdBox12"))
            box->setFocus();

        // the main window's tool of the list, and the caller code
        if (code >= 5 && code <= 7 && !kind->mainTool.isEmpty()) {
            // For code 6 in the ERP program this disables "Ordini Cliente" in the band "Zavro" and
            // then in "zToolbar1"; the KQ program has the first step alone. The "zToolbar1" tool
            // is the one tested above for code 4001, so while it is disabled the version program
            // refuses a confirmation list.
            const QString band = listMainCaptionStarts(mainWindow, "@/ZAVRO ERP")  ? QStringLiteral("Zavro")
                                 : listMainCaptionStarts(mainWindow, "@/ZAVRO KQ") ? QStringLiteral("Contratti")
                                                                                   : QStringLiteral("Mag-Ord");
            setMainToolEnabled(band, kind->mainTool, false);
            if (!listMainCaptionStarts(mainWindow, "@/ZAVRO KQ"))
                setMainToolEnabled(QStringLiteral("zToolbar1"), kind->mainTool, false);
        }
        // From here on a confirmation list counts as a customer order list: "vrf" receives 6, and
        // the caption and tool tip steps for code 6 below apply to it too. Moving this line up
        // would undo the 4001 cases before it.
        if (code == 4001)
            code = 6;
        if (auto *vrf = listControl<QLineEdit>(window, "vrf"))
            vrf->setText(QString::number(code));
        // the party button shows a customer, or a supplier for supplier orders and requests
        if (auto *party = listControl<QWidget>(window, "Command2")) {
            IconList icons{code == 7 || code == 4000 ? QStringLiteral("Supplier,Supplier")
                                                     : QStringLiteral("Customer,Customer")};
            ActBarIco(party, QString(), icons, 12);
        }

        // translation and tool tips
        DizionForm(0, window->objectName(), window);
        // Follows DizionForm, so the three other boxes receive the tool tip as it stands after
        // translation.
        if (auto *number = listControl<QWidget>(window, "MaskEdBox12"))
            for (const char *name : {"MaskEdBox21", "MaskEdBox30", "MaskEdBox7"})
                if (auto *box = listControl<QWidget>(window, name))
                    InsTextTTT(number->toolTip(), box);
        if (code == 6)
            if (ui::DataGridColumn *c = listGridColumn(window, "GridMov", 7))
                c->setCaption(DizionMsg(987));
        if (listMainCaptionStarts(mainWindow, "@/ZAVRO ERP") && code == 6)
            if (ui::CommandBar *prc = listBar(window, "ActiveBarPrc"))
                if (ui::Tool *t = prc->findTool(QStringLiteral("Principale"), QStringLiteral("Copia Dominio")))
                    t->setToolTipText(DizionMsg(1440));
    });
    ui::setMousePointerDefault();
    // a window whose set-up failed goes
    if ((!withoutError || failed) && condition != QLatin1String("*")) {
        // Uses the kind found at the start, since the code may already have changed from 4001 to
        // 6.
        GWindows().Finestre.remove(kind->key);
        // The deletion waits for the event loop, so the pointer is still valid as this routine
        // returns, but the caller must not keep it.
        window->deleteLater();
    }
}
