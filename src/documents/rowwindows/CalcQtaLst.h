#pragma once
// The dimension calculator of a row: the arrow beside the quantity, moved to the left for the
// quantity or to the right for the unit price, asks up to three measures joined by two
// operators in the two-value dialog (frmSeekX1, mode "100"), prepared with the company's
// operators and value captions (tbConf1 OPERAT1, OPERAT2, VALORE1 to VALORE3). On the quantity
// side the quantity is multiplied by the result (replaced by it in table mode, `NoFatMlt` 5),
// rounded to the quantity decimals, and the box is left so that the caller recalculates; on
// the price side the price box receives the result. The arrow always comes back to 0.

class QScrollBar;
namespace ui
{
class MaskEdBox;
}
namespace db
{
class Recordset;
}
#include <memory>

void CalcQtaLst(QScrollBar *arrow, ui::MaskEdBox *quantityBox, ui::MaskEdBox *priceBox,
                ui::MaskEdBox *previousQuantityBox, const std::shared_ptr<db::Recordset> &articles);
