/*
 * Fills one lookup window with a production list and writes the row the user confirms back into
 * the target window. The list name drives both halves: it first picks the statement, catalogue and
 * columns, and after the modal call it picks which fields or boxes of the target receive the
 * values. The target's current record is read before the lookup is shown, because it supplies the
 * launch code and the launch type that narrow the list. A control, record or field that the target
 * lacks is passed over, so one routine serves windows of different make-up.
 */
#include "production/ProductionLookups.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/VatAmounts.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Recordset.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

namespace
{

// The production list a name gives: its statement, catalogue, code field and columns.
struct ProductionList {
    // The return statements in productionList fill these by position, so a member added or moved
    // here must be added or moved in each of them. The key is the last argument ElabXXXRT gives to
    // DizionForm.
    QString statement, catalogue, codeField, key;
    struct Column {
        const char *caption;
        double width;
        const char *field;
        bool centred;
        // An empty format means that the column gets no number format; the pointers refer to
        // string literals, which live as long as the program.
        const char *format;
    };
    QList<Column> columns;
};

// Picks the list by exact name, by prefix or by suffix, so several names share one list and differ
// only in what ElabXXXRT writes back. A name that matches none of the tests gets the launches with
// STATO below 2.
ProductionList productionList(const QString &name, const QString &launchType)
{
    // The only statement with a placeholder: ElabXXXRT must pass exactly one parameter for this
    // name and none for the others. Phases with Stato 2 are left out unless the launch type is
    // "Qualità".
    if (name == QLatin1String("Centri (Produzione)"))
        return {QStringLiteral("SELECT CODICE_CC, DESCRIZ_CC, UNITA_MIS1, NUMLAV_CC, RIFDIST, CODSCHED FROM tbLancf "
                               "WHERE CODLANC = ?") +
                    (launchType == QStringLiteral("Qualità") ? QString() : QStringLiteral(" AND Stato <> 2")),
                QStringLiteral("PRODUZ.mdf"),
                QStringLiteral("CODICE_CC"),
                QStringLiteral("2"),
                {{"Centro di Lavoro", 7150, "DESCRIZ_CC", false, ""}, {"U.M.", 1500, "UNITA_MIS1", true, ""}}};
    // The prefix covers both "Ricerca Centri (Commesse)" and "Ricerca Centri (Produzione)".
    // COSTOL1 has no column in the grid, but the statement must read it because the Commesse
    // branch takes its cost from there.
    if (name.startsWith(QLatin1String("Ricerca Centri")))
        return {QStringLiteral("SELECT CODICE, DESCRIZION, UNITA_MIS1, COSTOL1 FROM tbCC ORDER BY DESCRIZION"),
                QStringLiteral("ARTICOLI.mdf"),
                QStringLiteral("CODICE"),
                QStringLiteral("3"),
                {{"Centro", 7150, "DESCRIZION", false, ""}, {"U.M.", 1500, "UNITA_MIS1", true, ""}}};
    // The suffix covers the plain name and the ones that begin with "Commesse/" and "Ricerca ".
    if (name.endsWith(QLatin1String("Operatori (Produzione)")))
        return {QStringLiteral("SELECT CODICE, NOMINATIVO, REPARTO, QUALIFICA FROM tbOperat ORDER BY NOMINATIVO"),
                QStringLiteral("ARTICOLI.mdf"),
                QStringLiteral("CODICE"),
                QStringLiteral("4"),
                {{"Nominativo", 7150, "NOMINATIVO", false, ""},
                 {"Reparto", 2200, "REPARTO", false, ""},
                 {"Qualifica", 2200, "QUALIFICA", false, ""}}};
    return {QStringLiteral("SELECT CODLANC, DESCRLANC, STATO1, DATACONS FROM tbLanc WHERE STATO < 2"),
            QStringLiteral("PRODUZ.mdf"),
            QStringLiteral("CODLANC"),
            QStringLiteral("1"),
            {{"Descrizione Lancio", 7150, "DESCRLANC", false, ""},
             {"Stato", 3500, "STATO1", false, ""},
             {"Consegna", 2500, "DATACONS", true, "0#-##-##"}}};
}

template <typename T> T *named(QWidget *target, const char *name)
{
    // findChild searches all levels below the target and returns null when no child has both the
    // name and the type, so a caller has to test the result.
    return target ? target->findChild<T *>(QLatin1String(name)) : nullptr;
}

void setText(QWidget *target, const char *name, const QString &text)
{
    if (auto *box = named<QLineEdit>(target, name))
        box->setText(text);
}

} // namespace

void ElabXXXRT(frmSeekXXX &lookup, const QString &listName, QWidget *target)
{
    // The early returns in the body leave only this lambda; the unloading and the focus change
    // after it still run.
    atRoutineBoundary(QStringLiteral("Sect. ElabXXXRT()"), [&] {
        lookup.setTag(listName);
        lookup.setCaption(DizionMsg(1212));
        // the tool pictures of the picture folder, where they exist
        for (int n = 54; n <= 57; ++n) {
            // Numbers 54 to 56 name their own picture, while 57 takes Icon41. The tool position is
            // the number less 54, so Icon55 goes on tool 1 and Icon41 on tool 3.
            const QString file = GFolders().PathImmagini + QStringLiteral("Icon") +
                                 (n == 57 ? QStringLiteral("41") : QString::number(n)) + QStringLiteral(".gif");
            const int tool = n - 54;
            if (QFile::exists(file) && tool < lookup.ActiveBar21->Bands(0).ToolCount())
                lookup.ActiveBar21->Bands(0).Tools(tool).SetPicture(0, QPixmap(file));
        }
        ui::DataControl *datP = named<ui::DataControl>(target, "DatP");
        // The record is taken before the modal call and is the same one the write lambda fills
        // afterwards.
        const db::RecordsetPtr record = datP ? datP->Recordset() : db::RecordsetPtr();
        const bool onRecord = record && record->hasCurrentRecord();
        // Gives a null value when there is no current record or the record lacks the field. That
        // reads on as an empty text or as 0, so the callers below need no tests of their own.
        const auto recordValue = [&](const char *field) {
            return onRecord && record->fields().indexOf(QLatin1String(field)) >= 0 ? record->value(QLatin1String(field))
                                                                                   : QVariant();
        };
        const ProductionList list = productionList(listName, recordValue("TIPO").toString().trimmed());
        QVariantList params;
        if (listName == QLatin1String("Centri (Produzione)"))
            params << recordValue("CODLANC");
        QString file = GCompanyFolder().PathDitta + list.catalogue;
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // A result other than 0 ends the routine before the lookup is shown, and nothing is
        // written to the target.
        if (ApriDBAdo(&lookup, lookup.DatXXX, file, list.statement, connection, rows, params) != 0)
            return;
        lookup.GridXXX->ClearFields();
        ui::DataGridColumn &code = lookup.GridXXX->addColumn(list.codeField, QStringLiteral("Cod."));
        code.setWidth(1100);
        code.setAlignment(ui::AlignCenter);
        // The code column was added first, so these stand to its right in the order the list gives
        // them.
        for (const ProductionList::Column &c : list.columns) {
            ui::DataGridColumn &column =
                lookup.GridXXX->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
            column.setWidth(c.width);
            if (c.centred)
                column.setAlignment(ui::AlignCenter);
            if (*c.format)
                column.setNumberFormat(QString::fromLatin1(c.format));
        }
        DizionForm(1, lookup.objectName(), &lookup, list.key);
        // the columns laid out above stay when the grid is bound again
        lookup.GridXXX->setHoldLayout(true);
        lookup.GridXXX->ReBind();
        lookup.vrf->setText(QStringLiteral("00"));
        lookup.showModal();
        // Goes on only if the lookup is still loaded and still carries the list name set as its
        // tag at the start; otherwise the target stays as it was.
        if (!lookup.loaded() || lookup.Tag() != listName)
            return;
        const db::RecordsetPtr chosen = lookup.DatXXX->Recordset();
        if (!chosen || !chosen->hasCurrentRecord())
            return;
        const auto value = [&](const char *field) { return chosen->value(QLatin1String(field)); };
        // Sets the field in the target's record without calling Update, so the change is still to
        // be saved when the routine ends. Without a current record it does nothing.
        const auto write = [&](const char *field, const QVariant &v) {
            if (onRecord)
                (*record)[QLatin1String(field)].setValue(v);
        };
        if (listName == QLatin1String("Movimenti Produttivi (Produzione)")) {
            write("CODLANC", value("CODLANC"));
            write("DESCRLANC", value("DESCRLANC"));
        } else if (listName == QLatin1String("Ricerca Lanci (Produzione)")) {
            setText(target, "MaskEdBox3", value("DESCRLANC").toString());
        } else if (listName == QLatin1String("Centri (Produzione)")) {
            for (const char *f : {"CODICE_CC", "DESCRIZ_CC", "NUMLAV_CC", "RIFDIST", "CODSCHED", "UNITA_MIS1"})
                write(f, value(f));
        } else if (listName == QLatin1String("Ricerca Centri (Commesse)")) {
            write("CODCENTRO", value("CODICE"));
            write("DESCRIZION", value("DESCRIZION"));
            write("NUMLAV", 1);
            const double cost = value("COSTOL1").toDouble();
            write("PREZZ_ACQU", cost);
            write("PREZZ_SCONT", cost);
            for (const char *f : {"SCON_RICAR", "SCONTO1", "SCONTO2"})
                write(f, 0);
            // The quantity comes from the target's record, not from the list: a cost of 25 and a
            // QUANTITA of 4 give a PREZZ_VEND of 100. A missing quantity reads as 0 and makes the
            // amount 0.
            const double amount = cost * recordValue("QUANTITA").toDouble();
            write("PREZZ_VEND", amount);
            write("PREZZ_IVATO", CalcTotIvato(0, amount, recordValue("CODICE_IVA").toDouble(), GCurrency().NumDec));
            write("UNITA_MIS1", value("UNITA_MIS1"));
        } else if (listName == QLatin1String("Ricerca Centri (Produzione)")) {
            // Only the first 20 characters of the description go into the box.
            setText(target, "MaskEdBox1", value("DESCRIZION").toString().left(20));
        } else if (listName == QLatin1String("Operatori (Produzione)")) {
            write("CODNOM", value("CODICE"));
            write("NOMINATIVO", value("NOMINATIVO"));
        } else if (listName == QLatin1String("Commesse/Operatori (Produzione)")) {
            auto *tabs = named<QTabWidget>(target, "SSTab1");
            // The same list serves two places. With the second tab showing, the operator goes into
            // the record and the text boxes; otherwise the code is kept in the button's "Tag"
            // property and the name in its tooltip.
            if (tabs && tabs->currentIndex() == 1) {
                write("CODICE_OPER", value("CODICE"));
                setText(target, "Text7", value("NOMINATIVO").toString());
                setText(target, "Text8", value("REPARTO").isNull() ? QString() : value("REPARTO").toString());
            } else if (auto *button = named<QWidget>(target, "Command9")) {
                button->setProperty("Tag", value("CODICE").toString());
                button->setToolTip(value("NOMINATIVO").toString());
            }
        } else if (listName == QLatin1String("Ricerca Operatori (Produzione)")) {
            setText(target, "MaskEdBox2", value("NOMINATIVO").toString());
        }
    });
    // Reached after a confirmed row and after every early return alike, so the caller must not
    // count on the lookup staying loaded.
    lookup.Unload();
    if (target)
        target->setFocus();
}
