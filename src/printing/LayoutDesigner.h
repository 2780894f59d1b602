#pragma once
// The layout designer's controller: the layout shown (the family row of DatConf1, the layout
// row of DatConf, its elements in DatModuli, ordered by CNT0, INIZIO_COL), the page geometry
// and its scale, the enabling rules of the element settings, and every change, stored at once
// (one field per change, under the record's lock: no save step). The window "Imposta Moduli"
// draws what the controller says; the tests drive it without pixels.
//
// Adding, deleting, renumbering a layout and spreading the body rows each run as one
// transaction: a row held by another workstation stops it, names the holder and writes
// nothing. A new layout takes its number from the family's TOTMOD, read under the family
// row's lock, so two workstations never make the same number.

#include "platform/db/Recordset.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <optional>

namespace ui
{
class DataControl;
}

// The paper of a layout, in character cells (rows and columns from 0) and in twips.
struct LayoutPageGeometry {
    int lastRow = 69;
    int lastColumn = 96;
    int lastColumnCompressed = 131;
    int heightTwips = 6100;
    int widthTwips = 4350;
    bool strips = true; // the two strips beside the page (not on envelopes)
};

// Envelopes (family "B") are 23 x 11 cm; other layouts are 11 or 12 inches long.
LayoutPageGeometry layoutPageGeometry(const QString &family, int pollici);
// The scale of the page image: a row is 87 twips high on 11 and 12 inches, 88 on envelopes
// (2287 ÷ 26 rows); a column 42 twips wide on 11 inches (31 compressed), else 45 (33).
int layoutRowHeight(const QString &family, int pollici);
int layoutColumnWidth(int pollici, bool compressed);
// The box of an element on the page image, in twips: left 6000 + column × width, top 1000 +
// row × height, as wide as its columns and as high as its rows.
QRect layoutElementBox(const QString &family, int pollici, int row, int column, int rows, int columns, bool compressed);
// The normal width that clearing "Stampa Compressa" brings an element back within.
int layoutNormalWidth(const QString &family);

// Which element settings the designer offers for the element selected.
struct LayoutElementRules {
    bool rows = false;           // "Righe": only the body-row anchors
    bool position = false;       // POSIZ: kind "I"
    bool columns = false;        // "Colonne"
    bool filePath = false;       // the file path and "Selezione File": kind "L"
    QString pathField;           // LOGOAZIEND1 for "Modulo Grafico", else LOGOAZIEND
    bool vatNumber = false;      // "Stampa Partita IVA"
    QString vatField;            // PIVA ("Anagrafica…") or PIVA1 ("Destinazio…")
    bool compressed = false;     // "Stampa Compressa": printed elements only
    bool secondDiscount = false; // "anche 2° Sconto": the element "Sconto"
    bool digitGrid = false;      // the digit-to-letter table: "Q.tà in lettere"
    bool fieldName = false;      // Text4: kind "T"
    int notes = 0;               // 14 + n for the captions "n° Descrizione", else 0
};
LayoutElementRules layoutElementRules(const QString &family, const QString &kind, const QString &caption, bool printed,
                                      bool service);

// One box of the page image.
struct LayoutBox {
    int CNT0 = 0;
    QRect twips;
};

// The font of an element as the font dialog gives it; none: the dialog was cancelled.
struct LayoutElementFont {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int color = 0;
};

class LayoutDesigner
{
public:
    LayoutDesigner(ui::DataControl *families, ui::DataControl *layout, ui::DataControl *elements);

    // The family of the family list's current row, and the layout shown (0: none yet).
    QString family() const;
    QString familyCaption() const;
    short shown() const { return shown_; }
    // The family's number of layouts as stored now.
    int storedLayoutCount() const;
    int pollici() const;
    LayoutPageGeometry geometry() const { return layoutPageGeometry(family(), pollici()); }
    bool hasElements() const;
    db::RecordsetPtr elements() const;
    db::RecordsetPtr layout() const;
    // While the designer walks the elements itself, row changes of the grid are ignored.
    bool busy() const { return busy_; }

    // Loads layout n of the current family (0: layout 1). Without a family: message 275.
    bool ElabModd(short n);

    // The boxes of the printed elements (Disegna). An element numbered beyond the 150 boxes
    // stops the drawing: message 277, and that element is no longer printed.
    QList<LayoutBox> Disegna();
    // The box of the current element.
    std::optional<QRect> currentBox() const;
    LayoutElementRules currentRules() const;

    // One field of the current element or of the layout, written at once. -1 when the write
    // failed (the data layer has reported it).
    int writeElement(const QString &field, const QVariant &value);
    int writeLayout(const QString &field, const QVariant &value);
    // Whether a field write failed since the mark was cleared (the window's closing asks).
    bool writeFailed() const { return writeFailed_; }
    void clearWriteFailure() { writeFailed_ = false; }

    // The scroll bars' moves: stored even past the page's edge, with message 278 (below the
    // last row) or 279 (beyond the last column, on a move to the right).
    int moveRow(int row);
    int moveColumn(int column);
    // The horizontal bar's maximum for the current element.
    int lastColumn() const;

    // "Stampa Compressa" set or cleared by the user; a cleared element beyond the normal
    // width is moved back within it; the font goes back to the standard one.
    int setCompressed(bool compressed);
    // The font dialog's result; none clears the font and the compressed flag.
    int applyFont(const std::optional<LayoutElementFont> &font);
    // The caption of the tool "Tipo Carattere" for the current element.
    QString fontCaption();

    // The rows box of a body-row anchor: every body-row element but NOTEART takes n rows and
    // the anchor's top row.
    int setBodyRows(int rows);

    // "Nuovo", "Cancella", "Sistema": each asks what it must, then writes in one transaction.
    int NuovoModulo();
    int CancModulo();
    int RinumeraCampi();

    // The checks of the boxes that validate: the value to keep (message 276 on a refusal).
    static int validPosition(int value);
    static int validEnvelopeOffset(int value);
    static int validCopies(int value);
    static int validDigit(int value);

private:
    template <typename Body> int inTransaction(const QString &section, Body &&body);
    void reloadAfterChange(const QVariantList &elementKey);
    QString caption(const db::RecordsetPtr &rs) const;

    ui::DataControl *families_;
    ui::DataControl *layout_;
    ui::DataControl *elements_;
    short shown_ = 0;
    bool busy_ = false;
    bool writeFailed_ = false;
};
