// The hidden picker as the host of the fulfilment run: the run works on the picker's data
// controls' recordsets and hands back the warehouse suffix and the state of its Tag.
#include "articles/frmSeekA.h"
#include "documents/engine/fulfilment/FulfilmentRun.h"
#include "platform/widgets/DataControl.h"

#include <QLineEdit>

FulfilmentOutcome frmSeekA::MovInvv(FulfilmentCall &call, FulfilmentSteps &steps)
{
    FulfilmentPicker &picker = call.picker;
    picker.articles = DatSeekA->Recordset();
    picker.lots = DatSeekA1->Recordset();
    picker.reservations = DatSeekA0->Recordset();
    picker.components = DatSeekDD->Recordset(); // the components, tbDistt
    picker.lastSaleCustomer = vrf7->text();
    setTag(QStringLiteral("0"));
    const FulfilmentOutcome outcome = ::MovInvv(call, steps);
    vrf8->setText(picker.warehouseSuffix);
    setTag(picker.tag);
    return outcome;
}
