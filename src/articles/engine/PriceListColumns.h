#pragma once
// The columns of tbArticoli that hold an article's price lists. An article carries lists 1
// to 9 and a tenth list that users see as "0". The picker, the labels and the extractions
// read a list's price, discounts or mark-up, category and threshold quantity from the
// columns named here:
//
//   discount mode (RicarScon), sale side: price PREZZ_VEN<k> and first discount SCONTO<k>,
//     k = n + 9 for lists 1 to 5, n + 24 for 6 to 9, 34 for "0"; second discount
//     SCONTO<n + 99>, third SCONTO<n + 109> ("0" counting as 10: 109 and 119);
//   mark-up mode, sale side: the base price PREZZ_VEN1 and the mark-up RICARICO<m>,
//     m = n for lists 1 to 5, n + 14 for 6 to 9, 24 for "0";
//   purchase side, either mode: the four purchase breaks, price PREZZ_LIST (list 1) or
//     PREZZ_LIS<n>, first discount SCONTO (list 1) or SCONTO<n>; in discount mode second and
//     third discounts SCONTO<n + 199> and SCONTO<n + 203>; lists 5 to 10 have no purchase
//     columns;
//   any: the category CODICE_CAT (list 1) or CODICE_CAT<n> (10 for "0"), which applies when
//     it is above 0, and the quantity from which the list applies, QTALIST<n> (none for 1).

#include <QString>

struct PriceListColumns {
    QString price;    // the unit price (the picker's MaskEdBox2)
    QString first;    // first discount, or the mark-up percentage (MaskEdBox3)
    QString second;   // second discount (MaskEdBox9); empty when the mode has none
    QString third;    // third discount (MaskEdBox12); empty when the mode has none
    QString category; // the list's category (MaskEdBox13)
    QString quantity; // the threshold quantity of the list; empty for list 1
};

// The list number of a price-list entry as users choose it: "1" to "9", and "0" for the
// tenth list; 0 for any other text.
int priceListNumber(const QString &entry);

// The columns of list `list` (1 to 10); empty columns for a number outside 1 to 10, and on
// the purchase side for a list above 4.
// `discountMode`: the row is priced with discounts (RicarScon), else with a mark-up;
// `purchaseSide`: the row loads stock (the picker's vrf5 "C").
PriceListColumns priceListColumns(int list, bool discountMode, bool purchaseSide);
