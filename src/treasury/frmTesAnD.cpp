/*
 * Works out availability per period for one account or for all of them. DatBanche both fills the
 * account list and is searched again in run(), which turns the chosen name and the real or
 * projected option into one parameterised condition for ElaboraADR. Statistica() charts the result
 * and so needs rows from an earlier run.
 */
#include "treasury/frmTesAnD.h"

#include "core/DataAccess.h"
#include "core/Messages.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "treasury/engine/TreasuryAnalyses.h"
#include "treasury/frmTesGr1.h"

#include <QComboBox>
#include <QRadioButton>
#include <stdexcept>

namespace
{
const QString amount = QStringLiteral("#,###.#0");
}

frmTesAnD::frmTesAnD(QWidget *parent)
    : TreasuryAnalysisWindow(QStringLiteral("frmTesAnD"), QStringLiteral("Analisi Disponibilità Risorse"),
                             {{QStringLiteral("PERIODO"), QStringLiteral("Periodo")},
                              {QStringLiteral("ENTRATA"), QStringLiteral("Entrate"), amount},
                              {QStringLiteral("USCITA"), QStringLiteral("Uscite"), amount},
                              {QStringLiteral("SALDO"), QStringLiteral("Saldo"), amount},
                              {QStringLiteral("DISPONIB"), QStringLiteral("Disponibilità"), amount}},
                             {QStringLiteral("Uscita"), QStringLiteral("Elabora"), QStringLiteral("Stampa"),
                              QStringLiteral("Statistica"), QStringLiteral("BI")},
                             parent)
{
    DatBanche = addDataControl(QStringLiteral("DatBanche"));
    DatBanche->hide();
    DBCombo1 = addLabelledControl<ui::DataCombo>(QStringLiteral("DBCombo1"), QStringLiteral("Risorsa"));
    DBCombo1->setRowSource(DatBanche);
    DBCombo1->setListField(QStringLiteral("NOMINATIVO"));
    Option1 = addControl<QRadioButton>(QStringLiteral("Option1"));
    Option1->setText(QStringLiteral("Disponibilità reale"));
    Option2 = addControl<QRadioButton>(QStringLiteral("Option2"));
    Option2->setText(QStringLiteral("Proiezione disponibilità (anche mov.ti non saldati)"));
    // With this default run() adds no IMPSALD condition, so unsettled movements count too until
    // Option1 is chosen.
    Option2->setChecked(true);
}

bool frmTesAnD::periodReversed() const
{
    return Combo2->currentIndex() < Combo1->currentIndex() ||
           Combo3->currentText().toInt() > Combo4->currentText().toInt();
}

void frmTesAnD::run()
{
    MovementCondition condition;
    const QString account = DBCombo1->Text();
    if (!account.trimmed().isEmpty()) {
        // the account by its number when it has one, else by its name
        QString cc;
        const db::RecordsetPtr banks = DatBanche->Recordset();
        if (banks && banks->RecordCount() > 0) {
            // The name must match exactly, case and spaces included, and the search stops at the
            // first match, so of two rows with the same NOMINATIVO the first one gives the CC.
            for (banks->MoveFirst(); !banks->Eof(); banks->MoveNext())
                if (banks->value(QStringLiteral("NOMINATIVO")).toString() == account) {
                    cc = banks->value(QStringLiteral("CC")).toString().trimmed();
                    break;
                }
        }
        // The number stays empty when the list has no rows, no name matches or the matching row
        // has a blank CC. The name is then compared instead, cut to 30 characters: one of 34 loses
        // its last 4. Both forms bind the value to the placeholder, so an apostrophe in a name
        // cannot break the condition.
        if (cc.isEmpty())
            condition = {QStringLiteral("BANCA = ?"), {account.left(30)}};
        else
            condition = {QStringLiteral("CC = ?"), {cc}};
    }
    if (Option1->isChecked()) {
        // The joining word goes in only after an account condition: with an account number the
        // text becomes "CC = ? AND IMPSALD = 1", with no account just "IMPSALD = 1".
        if (!condition.text.isEmpty())
            condition.text += QStringLiteral(" AND ");
        condition.text += QStringLiteral("IMPSALD = 1");
    }
    const db::ConnectionPtr work = workConnection();
    const QString failure =
        ElaboraADR(*work, condition, Combo3->currentText(), fromMonth(), Combo4->currentText(), toMonth(), account);
    // ElaboraADR reports failure as text and success as an empty string. run() returns nothing, so
    // the exception is what carries that text to its caller.
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

void frmTesAnD::Statistica()
{
    if (!hasRows()) {
        ui::MsgBox(DizionMsg(4), ui::vbInformation, QStringLiteral("Zavro"));
        return;
    }
    ensureCurrentRow();
    showTreasuryChart(QStringLiteral("Disponibilità"), DizionMsg(1389));
}
