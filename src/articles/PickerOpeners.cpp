/*
 * Opens the article picker for the windows that need an article, in two ways. SeekA serves
 * document rows: it reads the caller's header and rows, binds the picker's data controls, fits its
 * boxes and tools to the caller code, and moves the caller's rows to the last one after the dialog
 * closes. SeekAA binds one list only and itself copies the confirmed article into the caller's
 * boxes or record. Both hold the window outside their try block, so that the pointer is restored
 * and the window unloaded after an exception too.
 */
#include "articles/PickerOpeners.h"
#include "core/GlobalSession.h"

#include "articles/engine/Warehouses.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/RecordLocks.h"
#include "core/windows/GridRoutines.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

namespace
{

// A data control that could not be opened: the data layer has told the user already.
struct PickerListNotOpened {
};

bool openerCallerAmong(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (code == c)
            return true;
    return false;
}

// Without an open header, a current record or a field of that name the result is an invalid
// QVariant, which the callers' toInt and toString turn into 0 or an empty text. The code below
// relies on this and reads header fields without checking them first.
QVariant openerHeaderField(const db::RecordsetPtr &header, const QString &field)
{
    if (!header || header->State() != db::adStateOpen || header->Eof() || header->Bof() ||
        header->fields().indexOf(field) < 0)
        return {};
    return header->value(field);
}

// The list codes: the picker only chooses, without quantity.
bool openerListCode(int code)
{
    return openerCallerAmong(code, {55, 56, 66, 67, 155, 156, 157, 606});
}

// A caller control that takes a text: a masked or a plain text box.
void openerSetCallerText(QWidget *caller, const QString &name, const QVariant &value)
{
    // A null caller or a name that matches no text box is skipped silently; a null value empties
    // the box.
    if (auto *box = caller ? caller->findChild<QLineEdit *>(name) : nullptr)
        box->setText(value.toString().trimmed());
}

// A closed or empty recordset is left where it is.
void openerMoveToLast(QWidget *caller)
{
    const db::RecordsetPtr rows = namedDataControlRecordset(caller, QStringLiteral("DatMovv"));
    if (rows && rows->State() == db::adStateOpen && rows->RecordCount() > 0)
        rows->MoveLast();
}

} // namespace

// The caller code comes in twice: `callerCode` becomes the number that steers the branches here,
// while `codeText` goes into the picker's `vrf`. A `callerCode` that is no number counts as 0,
// which is in none of the code lists, and so is handled as a document caller.
void SeekA(QWidget *caller, const QString &callerCode, const QString &codeText, const PickerFilter &filter,
           const BoundText &alternativeCodes)
{
    // Names the phase in progress; the error box shows it, so it is updated before each group of
    // calls.
    QString step = QStringLiteral("Starting process ...");
    std::unique_ptr<frmSeekA> picker;
    try {
        ui::setMousePointerHourglass();
        const int code = callerCode.trimmed().toInt();
        const CompanyOptionGlobals &o = GOptions();
        picker = std::make_unique<frmSeekA>(caller);
        frmSeekA &w = *picker;
        w.vrf->setText(codeText);
        w.vrf4->setText(QStringLiteral("D"));
        const db::RecordsetPtr header = namedDataControlRecordset(caller, QStringLiteral("DatMov"));
        // Only the text in the window changes to "40000"; `code` stays 4000, so the tests on it
        // below still take the 4000 branches.
        if (code == 4000 && openerHeaderField(header, QStringLiteral("INSVALART")).toInt() != 0)
            w.vrf->setText(QStringLiteral("40000"));
        QString suffix;
        // List codes skip this block and keep an empty suffix. Code 3004 leaves the document's
        // rows alone but still takes its warehouse from the header's DEPOSITO.
        if (!openerListCode(code)) {
            if (code != 3004) {
                ui::DataControl *rowsControl = namedDataControl(caller, QStringLiteral("DatMovv"));
                auto *grid = caller ? caller->findChild<ui::DataGrid *>(QStringLiteral("GridMovv")) : nullptr;
                if (rowsControl && grid)
                    VerifGridEdt(*rowsControl, *grid);
                const db::RecordsetPtr rows = rowsControl ? rowsControl->Recordset() : nullptr;
                // Goes to the last row when the control's Tag is "0" or no row is current;
                // otherwise the caller's position is kept.
                if (rows && rows->State() == db::adStateOpen && rows->RecordCount() > 0 &&
                    (rowsControl->Tag() == QLatin1String("0") || rows->Bof() || rows->Eof()))
                    rows->MoveLast();
            }
            suffix = pickerWarehouseSuffix(openerHeaderField(header, QStringLiteral("DEPOSITO")));
        }
        w.vrf8->setText(suffix);

        step = QStringLiteral("Opening database(s) ...");
        const BoundText list = seekAListStatement(suffix, filter, ArticleListOptions::ofCompany());
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // A failed control leaves the whole opening through the exception, which the first handler
        // below swallows because the user has been told already. The connection and recordset
        // variables are shared by all controls bound this way.
        const auto bind = [&](ui::DataControl *data, const QString &statement, const QVariantList &values = {}) {
            if (ApriDBAdo(&w, data, file, statement, connection, rows, values) != 0)
                throw PickerListNotOpened{};
        };
        // Column numbers start at 0, so a count above 5 guarantees that Columns(5), the sixth,
        // exists.
        if (o.LimitMg && w.GridSeekA->ColumnCount() > 5) {
            w.GridSeekA->Columns(5).setDataField(QString());
            w.GridSeekA->Columns(5).setVisible(false);
        }
        bind(w.DatSeekA, list.text, list.values);
        // TOP(0) returns no rows: these controls are opened on their tables without loading any
        // data.
        bind(w.DatSeekA1, QStringLiteral("SELECT TOP(0) NUMERO FROM tbSituaz") + suffix);
        bind(w.DatSeekA0, QStringLiteral("SELECT TOP(0) NUMERO FROM tbSituaz0"));
        bind(w.DatSeekAL, QStringLiteral("SELECT TOP(0) SQZ FROM tbListGrp"));
        if (o.FindA == 4)
            bind(w.DatSeekVV, QStringLiteral("SELECT TOP(0) NUMERO FROM tbVarianti"));

        step = QStringLiteral("Opening other database(s) ...");
        const QString causal = openerHeaderField(header, QStringLiteral("TIPO_CAUS")).toString().trimmed();
        const QString party = openerHeaderField(header, QStringLiteral("CLFR_CAUS")).toString().trimmed();
        // The callers that also work with alternative codes. Code 7 is not among them, so its own
        // use of DatListP further down never binds that control a second time.
        if (openerCallerAmong(code,
                              {2, 5, 6, 8, 10, 12, 13, 14, 15, 16, 33, 36, 37, 38, 55, 56, 602, 3000, 3001, 3004})) {
            QString alternative = QStringLiteral("SELECT NUMERO FROM tbCodAlt");
            // Causal types S and P count whatever the party is, X only together with party C.
            const bool sale = causal == QLatin1String("S") || causal == QLatin1String("P") ||
                              (party == QLatin1String("C") && causal == QLatin1String("X"));
            // All the conditions must hold: code 5 with causal X, party C and a condition given is
            // restricted, while code 55 with the same header binds the whole table.
            const bool restricted = code != 55 && code != 56 && !alternativeCodes.isEmpty() && sale;
            if (restricted)
                alternative += QStringLiteral(" WHERE ") + alternativeCodes.text;
            // The values go along only with the WHERE text that holds their placeholders.
            bind(w.DatSeekCodA, alternative, restricted ? alternativeCodes.values : QVariantList{});
            // Only the first matching alternative code counts: its article number becomes the
            // condition of the main list. With no match the list stays as it was opened.
            const db::RecordsetPtr codes = w.DatSeekCodA->Recordset();
            if (restricted && codes && !codes->Eof())
                QueryDB2(w.DatSeekA, articleStockJoin(suffix), QStringLiteral("tbArticoli.NUMERO = ?"),
                         articleSortColumn(ArticleListOptions::ofCompany()), {codes->value(QStringLiteral("NUMERO"))});
            bind(w.DatListP, QStringLiteral("SELECT TOP(0) NUMERO FROM tbListP"));
        }
        if (code == 7 && o.TracOrd) {
            // The orders lie in another database file, so they get a connection variable of their
            // own and do not reuse the one for ARTICOLI.mdf.
            QString orders = GCompanyFolder().PathDitta + QStringLiteral("MOVIMENT.mdf");
            ConnectionPtr ordersConnection;
            if (ApriDBAdo(&w, w.DatListP, orders, QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbMovOC"),
                          ordersConnection, rows) != 0)
                throw PickerListNotOpened{};
        }
        bind(w.DatCodQta, QStringLiteral("SELECT TOP(0) NUMERO FROM tbCodici"));

        step = QStringLiteral("Parameters definition ...");
        // This compares the caller's own text, not `vrf`, so the change to "40000" above has no
        // effect on it.
        w.toolById(6).setEnabled(openerCallerAmong(code, {5, 36, 37}) || codeText == QLatin1String("4000"));
        if (code == 60) {
            for (QWidget *box : std::initializer_list<QWidget *>{w.MaskEdBox10, w.MaskEdBox11, w.MaskEdBox16})
                box->hide();
            w.toolById(16).setVisible(false);
            w.toolById(19).setVisible(false);
        }
        if (openerCallerAmong(code, {11, 7, 4000}))
            w.MaskEdBox11->hide();
        if (code == 7 && o.TracOrd) {
            w.LabelOrd->show();
            w.MaskEdBoxOrd->show();
        }
        if (openerCallerAmong(code, {5, 6, 7, 602, 3000, 3001, 4000, 4001})) {
            w.LabelDT->show();
            w.MaskEdBoxDT->show();
            // Codes 5 and 602 take the header's DATA, the others DATACONS. An eight-digit
            // "31122024" becomes "3112" plus "24", so "311224"; a text of another length, even an
            // empty one, passes unchanged.
            const QString date = openerHeaderField(header, code == 5 || code == 602 ? QStringLiteral("DATA")
                                                                                    : QStringLiteral("DATACONS"))
                                     .toString()
                                     .trimmed();
            // the six-digit form of the box: an eight-digit date text keeps its two-digit year
            w.MaskEdBoxDT->setText(date.size() == 8 ? date.left(4) + date.right(2) : date);
        }

        if (!openerListCode(code)) {
            step = QStringLiteral("Form variables ...");
            // Code 403 always works with discounts, 3004 follows the RicarScon property of its
            // calling window, and the rest follow the header's RICARSCON. A missing header or
            // property means no discounts.
            bool discounts = false;
            if (code == 403)
                discounts = true;
            else if (code == 3004)
                discounts = caller && caller->property("RicarScon").toBool();
            else
                discounts = openerHeaderField(header, QStringLiteral("RICARSCON")).toInt() != 0;
            w.RicarScon = discounts;
            w.Label2->setText(DizionMsg(discounts ? 1114 : 1116));
            w.Label3->setText(DizionMsg(discounts ? 1115 : 1117));
            // NoPrezAcq matters only without discounts; with them MaskEdBox2 and the scroll bar
            // stay as they are.
            if (!discounts && o.NoPrezAcq) {
                w.MaskEdBox2->hide();
                w.HScroll1->hide();
            }
            // Either reason alone is enough to hide these four, so NoSconti also hides them where
            // the header has discounts.
            if (!discounts || o.NoSconti)
                for (QWidget *hidden :
                     std::initializer_list<QWidget *>{w.Label8, w.MaskEdBox9, w.Label12, w.MaskEdBox12})
                    hidden->hide();
        }

        step = QStringLiteral("Form opening ...");
        // the picker is the "Cento" of the windows it opens, once everything above has opened
        GWindows().Finestre.add(QStringLiteral("Cento"), &w);
        // The same eight codes as in openerListCode, but compared with the text in `vrf`, which
        // came from `codeText`. A code added to one list has to be added to the other, or the
        // quantity box and the rest of the opening would disagree.
        static const QStringList listTexts = {QStringLiteral("55"),  QStringLiteral("56"),  QStringLiteral("66"),
                                              QStringLiteral("67"),  QStringLiteral("155"), QStringLiteral("156"),
                                              QStringLiteral("157"), QStringLiteral("606")};
        if (listTexts.contains(w.vrf->text())) {
            w.MaskEdBox1->setEnabled(false);
            w.Cmd1->setEnabled(true);
        }
        // Tool 11 starts disabled and comes back only for these callers, with ULTVEND set, a
        // CODICE_CF other than 0 and NoPrezVen off. With NoPrezVen on, `vrf7` still receives the
        // party's code.
        w.toolById(11).setEnabled(false);
        if (openerCallerAmong(code, {5, 6, 10, 12, 13, 33, 38, 602, 3000, 3001, 3004}) &&
            openerHeaderField(header, QStringLiteral("ULTVEND")).toInt() != 0 &&
            openerHeaderField(header, QStringLiteral("CODICE_CF")).toInt() != 0) {
            w.vrf7->setText(openerHeaderField(header, QStringLiteral("CODICE_CF")).toString().trimmed());
            if (!o.NoPrezVen)
                w.toolById(11).setEnabled(true);
        }
        if (code == 60 || o.VarSet != 1)
            w.Command1->hide();
        w.MaskEdBox11->setToolTipText(DizionMsg(o.FindA == 4 ? 833 : 832));

        ui::setMousePointerDefault();
        w.showModal();
        step = QStringLiteral("Final operations ...");
        AttesaRnd(3, 0);
        // Runs whether or not an article was confirmed, and leaves out the same callers whose rows
        // were not positioned before the opening.
        if (!openerListCode(code) && code != 3004)
            openerMoveToLast(caller);
    } catch (const PickerListNotOpened &) {
        // reported by the data layer; the caller receives nothing
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. SeekA() - ") + step);
    }
    // Reached after a normal end and after both handlers; the picker is null only when its
    // creation failed.
    ui::setMousePointerDefault();
    if (picker)
        picker->Unload();
}

// `vrf` holds the trimmed caller code while the dialog is open and must still hold it afterwards
// for the choice to count. The code then decides where the article goes: text boxes for 2010,
// 3500, 55, 68, 57 and 58, record fields for 601, 3100 and 8000. For other codes, such as 400,
// nothing is copied here.
void SeekAA(QWidget *caller, const QString &callerCode, const QString &suffix, const QString &condition)
{
    std::unique_ptr<frmSeekA> picker;
    try {
        ui::setMousePointerHourglass();
        picker = std::make_unique<frmSeekA>(caller);
        frmSeekA &w = *picker;
        const QString code = callerCode.trimmed();
        w.vrf->setText(code);
        if (code == QLatin1String("400") || code == QLatin1String("2100"))
            GWindows().Finestre.add(QStringLiteral("Cento"), &w);
        if (code == QLatin1String("400"))
            w.Command2->show();
        const QString own = suffix.trimmed() == QLatin1String("1") ? QString() : suffix.trimmed();
        w.vrf8->setText(own);
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        if (ApriDBAdo(&w, w.DatSeekA, file, seekAAListStatement(own, condition, ArticleListOptions::ofCompany()),
                      connection, rows) != 0) {
            // This return skips the clean-up at the end of the function, so the pointer and the
            // window are dealt with here.
            ui::setMousePointerDefault();
            picker->Unload();
            return;
        }
        w.RicarScon = true;
        // Only an article is chosen here, so the quantity box is closed and OK is available at
        // once.
        w.MaskEdBox1->setEnabled(false);
        w.Cmd1->setEnabled(true);
        ui::setMousePointerDefault();
        w.showModal();
        // closing the picker without its OK clears the caller code: nothing is handed back
        const db::RecordsetPtr article = w.DatSeekA->Recordset();
        if (w.vrf->text().trimmed() == code && article && article->hasCurrentRecord()) {
            ui::setMousePointerHourglass();
            const auto field = [&](const char *name) { return article->value(QString::fromLatin1(name)); };
            const int number = code.toInt();
            if (number == 2010) {
                openerSetCallerText(caller, QStringLiteral("Text1"), field("CODICE"));
                openerSetCallerText(caller, QStringLiteral("Text2"), field("DESCRIZION"));
                openerSetCallerText(caller, QStringLiteral("Text3"), field("NUMERO"));
                openerSetCallerText(caller, QStringLiteral("Text4"), field("SCORTA_MIN"));
            } else if (number == 3500) {
                openerSetCallerText(caller, QStringLiteral("Text1"), field("CODICE"));
            } else if (number == 55) {
                // the document search conditions' article code
                openerSetCallerText(caller, QStringLiteral("MaskEdBox5"), field("CODICE"));
            } else if (number == 68) {
                // the print-choice dialog's main subject
                openerSetCallerText(caller, QStringLiteral("MaskEdBox5"), field("CODICE"));
                openerSetCallerText(caller, QStringLiteral("MaskEdBox3"), field("DESCRIZION"));
            } else if (number == 57 || number == 58) {
                // The same two callers have two targets, told apart by the condition they passed:
                // without one the code goes to MaskEdBox7, with one the code and description go to
                // MaskEdBox2 and MaskEdBox26.
                if (condition.trimmed().isEmpty()) {
                    openerSetCallerText(caller, QStringLiteral("MaskEdBox7"), field("CODICE"));
                } else {
                    openerSetCallerText(caller, QStringLiteral("MaskEdBox2"), field("CODICE"));
                    openerSetCallerText(caller, QStringLiteral("MaskEdBox26"), field("DESCRIZION"));
                }
            } else if (number == 601 || number == 3100 || number == 8000) {
                const QString control = number == 601    ? QStringLiteral("DatMov")
                                        : number == 3100 ? QStringLiteral("DatNC")
                                                         : QStringLiteral("DatElenco");
                const db::RecordsetPtr target = namedDataControlRecordset(caller, control);
                short locked = 0;
                // For 8000 the record is written only when BlockDBAdo returns 0; 601 and 3100 go
                // straight to the fields.
                if (target && (number != 8000 || BlockDBAdo(2, target, QString(), locked) == 0)) {
                    // A field that the target lacks is skipped, so one sequence serves three
                    // different records.
                    const auto set = [&](const char *name, const QVariant &value) {
                        const QString f = QString::fromLatin1(name);
                        if (target->fields().indexOf(f) >= 0)
                            (*target)[f].setValue(value);
                    };
                    set("CODICE", field("CODICE"));
                    set("DESCRIZION", field("DESCRIZION"));
                    // The target's first unit is filled from the article's second, UNITA_MIS2. A
                    // null PCPARTV or CODICE_CAT leaves the value already in the row.
                    if (number == 601) {
                        set("UNITA_MIS1", field("UNITA_MIS2"));
                        if (!field("PCPARTV").isNull())
                            set("PCPART", field("PCPARTV"));
                        if (!field("CODICE_CAT").isNull())
                            set("CODICE_CAT", field("CODICE_CAT"));
                    }
                    if (number == 601 || number == 8000)
                        set("QUANTITA", 1);
                    if (number == 8000) {
                        set("RUN", 1);
                        set("UTENTE", int(GSession().NumUtente)); // the user's own label list
                    }
                    // For 8000 the row is stored here by Update and then made current by moving to
                    // the last one; the other two finish through BlockDBAdo.
                    if (number == 8000) {
                        target->Update();
                        target->MoveLast();
                    } else {
                        BlockDBAdo(1, target, QString(), locked);
                    }
                }
            }
            AttesaRnd(3, 0);
        }
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. SeekAA()"));
    }
    ui::setMousePointerDefault();
    if (picker)
        picker->Unload();
}
