/*
 * Connects the data controls of a picker that the caller has already made, then strips the window
 * down when the mode lies outside 0 to 2. The article list is bound first and the helper tables
 * follow as the mode asks, all through one lambda that shares the file, connection and recordset
 * variables. The first control that fails ends the call with -1, and controls bound before it stay
 * bound.
 */
#include "articles/ApriDatSeekA.h"

#include "articles/engine/ArticleSearch.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

int ApriDatSeekA(frmSeekA &window, const QString &suffix, const QString &sql, int mode,
                 const db::RecordsetPtr &recordset)
{
    try {
        const QString statement = pickerListStatement(sql, mode, ArticleListOptions::ofCompany());
        if (mode < 0)
            window.setTag(QStringLiteral("0"));
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        const auto bind = [&](ui::DataControl *data, const QString &source) {
            return ApriDBAdo(&window, data, file, source, connection, rows) == 0;
        };
        // A recordset from the caller replaces the query: the statement built above is then not
        // run for the list, though the helper tables below are still bound.
        if (recordset) {
            window.DatSeekA->setRecordset(recordset);
        } else if (!bind(window.DatSeekA, statement)) {
            return -1;
        }
        // Mode 2 binds all three helper controls, modes 3 and -22 bind DatSeekA1 and DatSeekVV,
        // and mode -1 binds none.
        if (mode != -1 && !bind(window.DatSeekA1, QStringLiteral("SELECT TOP(1) NUMERO FROM tbSituaz")))
            return -1;
        if (mode >= 0 && mode <= 2 && !bind(window.DatSeekA0, QStringLiteral("SELECT TOP(1) NUMERO FROM tbSituaz0")))
            return -1;
        if ((mode == 2 || mode == -22 || mode == 3) &&
            !bind(window.DatSeekVV, QStringLiteral("SELECT TOP(1) NUMERO FROM tbVarianti")))
            return -1;
        window.vrf8->setText(suffix);
        if (mode < 0 || mode > 2) {
            // a plain chooser: none of the document's tools
            for (int id = 4; id <= 19; ++id)
                if (id != 8)
                    window.toolById(id).setVisible(false);
            // The layout is recalculated once, after the loop has hidden its fifteen tools (4 to
            // 19 without 8).
            window.ActiveBar21->RecalcLayout();
            for (QWidget *w : std::initializer_list<QWidget *>{window.HScroll1, window.Command1, window.Command13})
                w->hide();
            if (mode != -22 && mode != 3) {
                window.MaskEdBox1->setEnabled(false);
                window.Cmd1->setEnabled(true);
            }
        }
        return 0;
    } catch (const std::exception &e) {
        MsgErrore0(PendingError::from(e));
        return -1;
    }
}
