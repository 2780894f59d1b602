/*
 * Carries a work centre chosen in a lookup list into the window that asked for it, reaching that
 * window's controls by name through LookupCaller. For a production launch it appends a processing
 * line, then adds the cost to a phase and the time to the launch, in that order; an early return
 * leaves the later steps undone. For time recording it fills boxes and a combo box, then runs a
 * query of its own for the discount.
 */
#include "lookup/WorkCentreWriteBack.h"

#include "core/DataAccess.h"
#include "core/Messages.h"
#include "core/windows/BoundData.h"
#include "lookup/LookupCaller.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QComboBox>

namespace
{

// A null amount counts as 0, so a sum with an empty COSTO or TEMPOTOT gives a number and not null.
double numberOf(const QVariant &value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

// The tests run from the pointer to the position, because a null or closed recordset has no count
// or position to ask for.
bool hasCurrentRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Eof() && !rs->Bof();
}

} // namespace

void writeProductionWorkCentre(db::Recordset &row, const LookupCaller &caller)
{
    const QString lines = QStringLiteral("DatLPF");
    const db::RecordsetPtr lineRs = caller.recordset(lines);

    // the reference line, when the caller asks for one
    QVariant referenceCode = QString();
    // Without a reference line these zeros are stored in the new line, and billLine also serves as
    // the SQZ searched for among the phases.
    QVariant billLine = 0;
    QVariant schedule = 0;
    ui::CommandBar &bar = caller.commandBar(QStringLiteral("ActiveBar22"));
    if (lineRs->RecordCount() > 0 && bar.Bands(0).Tools(0).Checked()) {
        // The reference needs both a current row and a Tag of DatLPF with a non-zero number; the
        // check comes before addRecord, so a refusal leaves no half-filled line behind.
        if (!hasCurrentRecord(lineRs) || vb::Val(caller.dataControl(lines).Tag()) == 0) {
            ui::MsgBox(DizionMsg(357), ui::vbInformation, QStringLiteral("Zavro"));
            return;
        }
        // Read now, because after addRecord the current row of lineRs is the new line and the
        // reference line's values are out of reach.
        referenceCode = lineRs->value(QStringLiteral("CODICE"));
        billLine = lineRs->value(QStringLiteral("RIFDIST"));
        schedule = lineRs->value(QStringLiteral("CODSCHED"));
    }

    const QVariant launch = caller.field(QStringLiteral("DatLP"), QStringLiteral("CODLANC"));
    if (!caller.addRecord(lines))
        return;
    // Kept as a variant: a null cost is stored as null in COSTUNIT_CC, while the total passes
    // through numberOf and becomes 0.
    const QVariant cost = row.value(QStringLiteral("COSTOL1"));
    auto set = [&](const char *field, const QVariant &value) {
        lineRs->fields().Item(QLatin1String(field)).setValue(value);
    };
    set("CODLANC", launch);
    set("CODICE", referenceCode);
    set("CODICE_CC", row.value(QStringLiteral("CODICE")));
    set("DESCRIZ_CC", row.value(QStringLiteral("DESCRIZION")).toString().left(20));
    set("UNITA_MIS1", row.value(QStringLiteral("UNITA_MIS1")));
    set("NUMLAV_CC", 1);
    set("COSTUNIT_CC", cost);
    set("COSTTOT_CC", 1 * numberOf(cost));
    // The same figure goes into the line's TEMPTOT_CC and, further down, into the launch's total,
    // so the two stay in step.
    const double lineTime = 1;
    set("TEMPUNIT_CC", 1);
    set("TEMPTOT_CC", lineTime);
    set("RIFDIST", billLine);
    set("CODSCHED", schedule);
    set("FI", 1);
    lineRs->Update();
    lineRs->MoveLast();

    // the phase of the launch that the line belongs to
    const db::RecordsetPtr phases = caller.recordset(QStringLiteral("DatLPP"));
    db::RecordsetPtr found = phases;
    if (EsegueFindMltp(phases->ActiveConnectionString(), QStringLiteral("tbLancc"),
                       QStringLiteral("CODLANC = ? AND SQZ = ?"), found, QStringLiteral("SQZ"),
                       {launch, billLine}) != 0)
        return;
    // A phase without a cost starts from 0: a centre costing 12.5 makes a null COSTO 12.5, and a
    // COSTO of 10 becomes 22.5.
    if (hasCurrentRecord(phases))
        AggRecAdo(1, phases, QStringLiteral("COSTO"),
                  numberOf(cost) + numberOf(phases->value(QStringLiteral("COSTO"))));
    const db::RecordsetPtr launchRs = caller.recordset(QStringLiteral("DatLP"));
    // The launch total grows by the line's time: a TEMPOTOT of 5 becomes 6.
    AggRecAdo(1, launchRs, QStringLiteral("TEMPOTOT"),
              lineTime + numberOf(launchRs->value(QStringLiteral("TEMPOTOT"))));
}

void writeTimeRecordingWorkCentre(db::Recordset &row, const QString &listConnectionString, const LookupCaller &caller)
{
    // Guards the boxes whose field may be empty: on null the box is not written and keeps what it
    // showed.
    auto notNull = [&row](const char *field) { return !row.value(QLatin1String(field)).isNull(); };
    caller.setText(QStringLiteral("Text2"), row.value(QStringLiteral("CODICE")));
    caller.setText(QStringLiteral("MaskEdBox5"), row.value(QStringLiteral("DESCRIZION")));
    if (notNull("NOTE"))
        caller.setText(QStringLiteral("MaskEdBox7"), row.value(QStringLiteral("NOTE")));
    caller.setText(QStringLiteral("Text6"), row.value(QStringLiteral("UNITA_MIS1")));
    caller.setText(QStringLiteral("MaskEdBox4"), row.value(QStringLiteral("COSTOL1")));
    if (notNull("PCPART"))
        caller.setText(QStringLiteral("Text7"), row.value(QStringLiteral("PCPART")));
    if (notNull("ANALIT"))
        caller.setText(QStringLiteral("Text8"), row.value(QStringLiteral("ANALIT")));
    if (notNull("CODCENTROC"))
        caller.setText(QStringLiteral("Text12"), row.value(QStringLiteral("CODCENTROC")));
    caller.setText(QStringLiteral("Text5"), row.value(QStringLiteral("TIPP")));

    // the processing types of the centre
    QComboBox &types = caller.comboBox(QStringLiteral("Combo1"));
    types.setEnabled(true);
    // The types of a centre chosen earlier must go before the new ones are added.
    types.clear();
    // Blank slots are skipped, so the position in the combo box is not the slot: with TIPOLAV1 and
    // TIPOLAV3 filled and TIPOLAV2 blank, the second entry has index 1 but item data 3.
    for (int i = 1; i <= 10; ++i) {
        const QVariant type = row.value(QStringLiteral("TIPOLAV") + QString::number(i));
        if (!type.isNull() && !type.toString().trimmed().isEmpty())
            types.addItem(type.toString().trimmed(), i); // the type's slot in the centre
    }
    if (types.count() > 0)
        types.setCurrentIndex(0);

    // the customer's discount or mark-up for the centre
    db::RecordsetPtr discount;
    // The bound values follow the order of the question marks: first the centre's code, then the
    // customer's code from the caller's DatMov.
    QueryDB3(
        listConnectionString, discount, QString(),
        QStringLiteral("SELECT TOP(1) SCON_RICAR FROM tbCCSc WHERE CODICE = ? AND CODICE_CF = ?"), QString(), -1,
        {row.value(QStringLiteral("CODICE")), caller.field(QStringLiteral("DatMov"), QStringLiteral("CODICE_CF"))});
    if (discount && discount->State() == db::adStateOpen && !discount->Eof())
        caller.setTag(QStringLiteral("Text2"), discount->value(QStringLiteral("SCON_RICAR")));
}
