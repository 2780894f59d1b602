/*
 * Edits the print layouts of a document family: which elements a layout holds, where they sit and
 * how they are printed. The free functions turn family, pollici and cell positions into drawing
 * boxes and decide which settings an element offers. The class works on three data controls;
 * ElabModd fills the layout and element ones and sets shown_, which has to hold a number before
 * layouts can be added, deleted or renumbered. Single fields are written through the current
 * record, while changes over many rows run in a transaction on a separate connection, after which
 * the controls are read again.
 */
#include "printing/LayoutDesigner.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/windows/BoundData.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"

#include <QRegularExpression>

namespace
{

bool isEnvelope(const QString &family)
{
    return family == QLatin1String("B");
}

int intOf(const db::RecordsetPtr &rs, const QString &field)
{
    return rs->value(field).toInt();
}

QString textOf(const db::RecordsetPtr &rs, const QString &field)
{
    return rs->value(field).toString().trimmed();
}

bool hasRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() != 0 && rs->hasCurrentRecord();
}

void information(int message, const QString &suffix = QString())
{
    ui::MsgBox(DizionMsg(message) + suffix, ui::vbInformation, zavroTitle);
}

// The columns of an element copied into a new layout (all but its key, its number and family).
const QString elementColumns = QStringLiteral(
    "CNT1, CNT0, CNT3, CNT2, STRINGA1, STRINGA2, STRINGA3, STRINGA4, CAMPO, INIZIO_RIG, INIZIO_COL, RIGHE, COLONNE, "
    "FORMATO, POSIZ, COMPRESSO, FONTNAME, FONTSIZE, FONTBOLD, FONTITALIC, FONTUNDERLINE, FONTSTRIKETHRU, COLOR");

} // namespace

LayoutPageGeometry layoutPageGeometry(const QString &family, int pollici)
{
    if (isEnvelope(family))
        return {25, 107, 144, 2287, 4700, false};
    if (pollici == 11)
        return {65, 102, 139, 5739, 4472, true};
    return {69, 96, 131, 6100, 4350, true};
}

int layoutRowHeight(const QString &family, int pollici)
{
    if (isEnvelope(family))
        return 88;
    // Outside family B a pollici that is neither 11 nor 12 gives 0, and layoutElementBox then
    // returns a box without height.
    return pollici == 11 || pollici == 12 ? 87 : 0;
}

int layoutColumnWidth(int pollici, bool compressed)
{
    if (pollici == 11)
        return compressed ? 31 : 42;
    return compressed ? 33 : 45;
}

QRect layoutElementBox(const QString &family, int pollici, int row, int column, int rows, int columns, bool compressed)
{
    const int h = layoutRowHeight(family, pollici);
    const int w = layoutColumnWidth(pollici, compressed);
    // Cell 0,0 lies at 6000,1000 and the cell size scales the rest. Outside family B with pollici
    // 12, not compressed, cells are 45 by 87: row 10, column 5, 2 rows and 20 columns give a box
    // that starts at 6225,1870 and measures 900 by 174.
    return QRect(6000 + column * w, 1000 + row * h, columns * w, rows * h);
}

int layoutNormalWidth(const QString &family)
{
    return isEnvelope(family) ? 107 : 96;
}

LayoutElementRules layoutElementRules(const QString &family, const QString &kind, const QString &caption, bool printed,
                                      bool service)
{
    LayoutElementRules r;
    // The comparison is exact, so Codice does not cover Codice Padre. The fromUtf8 keeps captions
    // with accents, such as the one for digitGrid, comparable.
    const auto is = [&](const char *text) { return caption == QString::fromUtf8(text); };
    r.rows = is("Codice") || is("Posizione") || is("Tipo") || (is("Peso") && family == QLatin1String("I"));
    r.position = kind == QLatin1String("I");
    r.columns = service || kind == QLatin1String("E") || kind == QLatin1String("V") || kind == QLatin1String("D") ||
                is("Codice") || is("Codice Padre") || is("Descrizione") || is("Descrizione Art./Cen");
    if (kind == QLatin1String("L")) {
        r.filePath = true;
        r.pathField = is("Modulo Grafico") ? QStringLiteral("LOGOAZIEND1") : QStringLiteral("LOGOAZIEND");
    }
    if (caption.startsWith(QLatin1String("Anagrafica"))) {
        r.vatNumber = true;
        r.vatField = QStringLiteral("PIVA");
    } else if (caption.startsWith(QLatin1String("Destinazio"))) {
        r.vatNumber = true;
        r.vatField = QStringLiteral("PIVA1");
    }
    r.compressed = printed;
    r.secondDiscount = is("Sconto");
    r.digitGrid = is("Q.tà in lettere");
    r.fieldName = kind == QLatin1String("T");
    static const QRegularExpression description(QStringLiteral("^([1-3])° Descrizione$"));
    // The digit is added to 14: 1° Descrizione gives 15 and 3° Descrizione gives 17. Other
    // captions leave notes at its default.
    if (const QRegularExpressionMatch m = description.match(caption); m.hasMatch())
        r.notes = 14 + m.captured(1).toInt();
    return r;
}

LayoutDesigner::LayoutDesigner(ui::DataControl *families, ui::DataControl *layout, ui::DataControl *elements)
    : families_(families), layout_(layout), elements_(elements)
{
}

db::RecordsetPtr LayoutDesigner::elements() const
{
    return elements_->Recordset();
}

db::RecordsetPtr LayoutDesigner::layout() const
{
    return layout_->Recordset();
}

QString LayoutDesigner::family() const
{
    const db::RecordsetPtr rs = families_->Recordset();
    return hasRow(rs) ? textOf(rs, QStringLiteral("CNT1")) : QString();
}

QString LayoutDesigner::caption(const db::RecordsetPtr &rs) const
{
    return textOf(rs, QStringLiteral("STRINGA") + GLocale().LinguaCol);
}

QString LayoutDesigner::familyCaption() const
{
    const db::RecordsetPtr rs = families_->Recordset();
    return hasRow(rs) ? caption(rs) : QString();
}

int LayoutDesigner::storedLayoutCount() const
{
    // Read afresh through a separate connection, so the count does not depend on when families_
    // was last loaded. A family without a row, or a TOTMOD of 0 or null, counts as 1.
    db::Connection c;
    c.Open(families_->ConnectionString());
    const db::RecordsetPtr rs =
        c.OpenRecordset(QStringLiteral("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = ?"), {family()});
    return rs->Eof() ? 1 : std::max(1, rs->value(QStringLiteral("TOTMOD")).toInt());
}

int LayoutDesigner::pollici() const
{
    const db::RecordsetPtr rs = layout();
    return hasRow(rs) ? intOf(rs, QStringLiteral("POLLICI")) : 12;
}

bool LayoutDesigner::hasElements() const
{
    const db::RecordsetPtr rs = elements();
    return rs && rs->State() != 0 && rs->RecordCount() > 0;
}

bool LayoutDesigner::ElabModd(short n)
{
    // A number below 1 asks for layout 1 and needs a selected family; without one, message 275 is
    // shown and the controls keep what they had.
    if (n < 1) {
        if (!hasRow(families_->Recordset())) {
            information(275);
            return false;
        }
        n = 1;
    }
    const QString letter = family();
    // The order by CNT0, then INIZIO_COL, matters beyond display: setBodyRows looks for a run of
    // neighbours in it and RinumeraCampi numbers by it.
    QueryDB2(elements_, QStringLiteral("tbModuli"), QStringLiteral("MODD = ? AND CNT1 = ?"),
             QStringLiteral("CNT0, INIZIO_COL"), {n, letter});
    QueryDB2(layout_, QStringLiteral("tbMConf"), QStringLiteral("MODD = ? AND CNT1 = ?"), QString(), {n, letter});
    shown_ = n;
    if (hasElements()) {
        elements()->MoveFirst();
        if (layout() && layout()->RecordCount() > 0)
            layout()->MoveFirst();
    }
    return true;
}

QList<LayoutBox> LayoutDesigner::Disegna()
{
    QList<LayoutBox> boxes;
    if (!hasElements())
        return boxes;
    busy_ = true;
    const QString letter = family();
    const int inches = pollici();
    // Walks a clone, so the control's current element does not move while the boxes are collected.
    const db::RecordsetPtr walk = elements()->Clone();
    for (walk->MoveFirst(); !walk->Eof(); walk->MoveNext()) {
        // A CNT2 of 0 marks an element that is not printed; it gets no box.
        if (intOf(walk, QStringLiteral("CNT2")) == 0)
            continue;
        const int number = intOf(walk, QStringLiteral("CNT0"));
        // A number outside 0 to 149 ends the drawing. The element's CNT2 is set to 0, so that a
        // later call passes over it, and the boxes gathered so far are returned.
        if (number > 149 || number < 0) {
            information(277);
            AggRecAdo(1, walk, QStringLiteral("CNT2"), 0);
            break;
        }
        boxes.append(
            {number,
             layoutElementBox(letter, inches, intOf(walk, QStringLiteral("INIZIO_RIG")),
                              intOf(walk, QStringLiteral("INIZIO_COL")), intOf(walk, QStringLiteral("RIGHE")),
                              intOf(walk, QStringLiteral("COLONNE")), intOf(walk, QStringLiteral("COMPRESSO")) != 0)});
    }
    busy_ = false;
    return boxes;
}

std::optional<QRect> LayoutDesigner::currentBox() const
{
    const db::RecordsetPtr rs = elements();
    if (!hasRow(rs))
        return std::nullopt;
    return layoutElementBox(family(), pollici(), intOf(rs, QStringLiteral("INIZIO_RIG")),
                            intOf(rs, QStringLiteral("INIZIO_COL")), intOf(rs, QStringLiteral("RIGHE")),
                            intOf(rs, QStringLiteral("COLONNE")), intOf(rs, QStringLiteral("COMPRESSO")) != 0);
}

LayoutElementRules LayoutDesigner::currentRules() const
{
    const db::RecordsetPtr rs = elements();
    if (!hasRow(rs))
        return {};
    // Takes STRINGA1 and not the caption in the program's language, because layoutElementRules
    // compares with fixed texts.
    return layoutElementRules(family(), textOf(rs, QStringLiteral("CNT3")), textOf(rs, QStringLiteral("STRINGA1")),
                              intOf(rs, QStringLiteral("CNT2")) != 0, GSession().UtenteService);
}

int LayoutDesigner::writeElement(const QString &field, const QVariant &value)
{
    const db::RecordsetPtr rs = elements();
    if (!hasRow(rs))
        return -1;
    const int result = AggRecAdo(1, rs, field, value);
    // Once a write has failed, a later good one does not clear the flag. A missing current record
    // returns -1 without setting it. writeLayout keeps to the same rule.
    writeFailed_ = writeFailed_ || result != 0;
    return result;
}

int LayoutDesigner::writeLayout(const QString &field, const QVariant &value)
{
    const db::RecordsetPtr rs = layout();
    if (!hasRow(rs))
        return -1;
    const int result = AggRecAdo(1, rs, field, value);
    writeFailed_ = writeFailed_ || result != 0;
    return result;
}

int LayoutDesigner::lastColumn() const
{
    const db::RecordsetPtr rs = elements();
    const bool compressed = hasRow(rs) && intOf(rs, QStringLiteral("COMPRESSO")) != 0;
    const LayoutPageGeometry g = geometry();
    return compressed ? g.lastColumnCompressed : g.lastColumn;
}

int LayoutDesigner::moveRow(int row)
{
    const db::RecordsetPtr rs = elements();
    if (!hasRow(rs))
        return -1;
    // RIGHE counts the starting row, hence the minus 1: row 60 with RIGHE 3 ends at row 62.
    // Message 278 is a warning; the row is written all the same.
    if (row + intOf(rs, QStringLiteral("RIGHE")) - 1 > geometry().lastRow)
        information(278);
    return writeElement(QStringLiteral("INIZIO_RIG"), row);
}

int LayoutDesigner::moveColumn(int column)
{
    const db::RecordsetPtr rs = elements();
    if (!hasRow(rs))
        return -1;
    // Warns just on a move to the right, so an element that reaches too far can be brought back
    // left without a message. INIZIO_COL still holds the old column here, so the test has to come
    // before the write.
    if (column + intOf(rs, QStringLiteral("COLONNE")) - 1 > lastColumn() &&
        column > intOf(rs, QStringLiteral("INIZIO_COL")))
        information(279);
    return writeElement(QStringLiteral("INIZIO_COL"), column);
}

int LayoutDesigner::setCompressed(bool compressed)
{
    const db::RecordsetPtr rs = elements();
    if (!hasRow(rs))
        return -1;
    if (!compressed) {
        const int limit = layoutNormalWidth(family());
        const int columns = intOf(rs, QStringLiteral("COLONNE"));
        // Normal cells are wider, so fewer columns fit and the element may have to move left
        // first. With a limit of 96, column 80 and 30 columns make 110, so it moves to 66; an
        // element wider than the limit starts at 0.
        if (intOf(rs, QStringLiteral("INIZIO_COL")) + columns > limit &&
            writeElement(QStringLiteral("INIZIO_COL"), std::max(0, limit - columns)) != 0)
            return -1;
    }
    if (writeElement(QStringLiteral("COMPRESSO"), compressed ? -1 : 0) != 0)
        return -1;
    // Compression and a chosen font exclude each other: the font name is emptied here, and
    // applyFont sets COMPRESSO to 0.
    return writeElement(QStringLiteral("FONTNAME"), QString());
}

int LayoutDesigner::applyFont(const std::optional<LayoutElementFont> &font)
{
    const db::RecordsetPtr rs = elements();
    if (!hasRow(rs))
        return -1;
    const LayoutElementFont f = font.value_or(LayoutElementFont{});
    const QList<std::pair<QString, QVariant>> values = {
        {QStringLiteral("FONTNAME"), f.name},
        {QStringLiteral("FONTSIZE"), static_cast<double>(static_cast<float>(f.size))},
        {QStringLiteral("FONTBOLD"), f.bold ? -1 : 0},
        {QStringLiteral("FONTITALIC"), f.italic ? -1 : 0},
        {QStringLiteral("FONTUNDERLINE"), f.underline ? -1 : 0},
        {QStringLiteral("FONTSTRIKETHRU"), f.strikeOut ? -1 : 0},
        {QStringLiteral("COLOR"), f.color},
        {QStringLiteral("COMPRESSO"), 0},
    };
    // all the font's fields in one write of the record
    for (const auto &[field, value] : values)
        if (AggRecAdo(11, rs, field, value) != 0)
            return -1;
    // An EditMode of 0 means that no change is waiting in the record, so the write is left out.
    if (rs->EditMode() == 0)
        return 0;
    short lockFlag = 0;
    return BlockDBAdo(BlockWrite, rs, QString(), lockFlag);
}

QString LayoutDesigner::fontCaption()
{
    const db::RecordsetPtr rs = elements();
    if (!hasRow(rs) || textOf(rs, QStringLiteral("FONTNAME")).isEmpty())
        return DizionMsg(1340);
    QString text = textOf(rs, QStringLiteral("FONTNAME"));
    // A size of 0 is left out. Arial at 10 in bold gives the name, then Size 10, then message
    // 1215, each set off by two spaces.
    const double size = rs->value(QStringLiteral("FONTSIZE")).toDouble();
    if (size > 0)
        text += QStringLiteral("  Size ") + QString::number(size);
    if (intOf(rs, QStringLiteral("FONTBOLD")) != 0)
        text += QStringLiteral("  ") + DizionMsg(1215);
    if (intOf(rs, QStringLiteral("FONTUNDERLINE")) != 0)
        text += QStringLiteral("  ") + DizionMsg(1216);
    return text;
}

template <typename Body> int LayoutDesigner::inTransaction(const QString &section, Body &&body)
{
    // A failure to open is reported here and given as -1, since there is no connection yet for
    // runPosting to work with. Callers treat anything but 0 as a change that did not go through.
    db::Connection connection;
    try {
        connection.Open(elements_->ConnectionString());
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), section);
        return -1;
    }
    return runPosting(connection, nullptr, section, [&](PostingNotices &) { body(connection); });
}

void LayoutDesigner::reloadAfterChange(const QVariantList &elementKey)
{
    // The rows were changed over another connection, so the recordsets have to be queried again to
    // show it. busy_ stays up while the current record moves.
    busy_ = true;
    if (const db::RecordsetPtr rs = elements(); rs && rs->State() != 0) {
        rs->Requery();
        if (elementKey.isEmpty() || !rs->seekKey(elementKey))
            if (rs->RecordCount() > 0)
                rs->MoveFirst();
    }
    if (const db::RecordsetPtr rs = layout(); rs && rs->State() != 0)
        rs->Requery();
    busy_ = false;
}

int LayoutDesigner::setBodyRows(int rows)
{
    const db::RecordsetPtr rs = elements();
    if (!hasRow(rs))
        return -1;
    const int top = intOf(rs, QStringLiteral("INIZIO_RIG"));
    QVariantList body;
    const db::RecordsetPtr walk = rs->Clone();
    walk->MoveFirst();
    while (!walk->Eof() && textOf(walk, QStringLiteral("CNT3")) != QLatin1String("I"))
        walk->MoveNext();
    for (; !walk->Eof() && textOf(walk, QStringLiteral("CNT3")) == QLatin1String("I"); walk->MoveNext())
        if (textOf(walk, QStringLiteral("CAMPO")).compare(QLatin1String("NOTEART"), Qt::CaseInsensitive) != 0)
            body << walk->value(QStringLiteral("SQZ"));
    // Taken before the update, so that reloadAfterChange can come back to the element being
    // edited.
    const QVariantList key = rs->recordKey();
    const int result = inTransaction(QStringLiteral("Sect. MaskEdBox1_LostFocus()"), [&](db::Connection &c) {
        for (const QVariant &sqz : std::as_const(body))
            c.Execute(QStringLiteral("UPDATE tbModuli SET RIGHE = ?, INIZIO_RIG = ? WHERE SQZ = ?"), {rows, top, sqz});
    });
    reloadAfterChange(key);
    return result;
}

int LayoutDesigner::NuovoModulo()
{
    const QString letter = family();
    if (letter.isEmpty() || shown_ < 1) {
        information(280);
        return -1;
    }
    // An early answer before the question. The limit of 9 is tested again inside the transaction,
    // as another user may add a layout meanwhile.
    if (storedLayoutCount() >= 9) {
        information(282);
        return -1;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return 0;
    const short from = shown_;
    int number = 0;
    const int result = inTransaction(QStringLiteral("Sect. NuovoModulo()"), [&](db::Connection &c) {
        // the family row stays locked until the layout is written: its count is the new number
        c.Execute(QStringLiteral("UPDATE tbMConf1 SET TOTMOD = TOTMOD + 1 WHERE CNT1 = ?"), {letter});
        const db::RecordsetPtr count =
            c.OpenRecordset(QStringLiteral("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = ?"), {letter});
        number = count->Eof() ? 0 : count->value(QStringLiteral("TOTMOD")).toInt();
        // With TOTMOD at 3 the update makes it 4, and the new layout is number 4. A missing family
        // row reads as 0 and is refused; the throw leaves before anything is inserted.
        if (number < 2 || number > 9)
            throw PostingRefused{[] { information(282); }};
        c.Execute(QStringLiteral("INSERT INTO tbMConf (MODD, CNT1, POLLICI, PIVA, PRVW, XBUSTA, YBUSTA) "
                                 "VALUES (?, ?, ?, -1, -1, 0, 0)"),
                  {number, letter, GLocale().Iso == QLatin1String("US") ? 11 : 12});
        // the number is this program's own count, never typed text
        c.Execute(QStringLiteral("INSERT INTO tbModuli (MODD, ") + elementColumns + QStringLiteral(") SELECT ") +
                      QString::number(number) + QStringLiteral(", ") + elementColumns +
                      QStringLiteral(" FROM tbModuli WHERE MODD = ? AND CNT1 = ? ORDER BY CNT0, INIZIO_COL"),
                  {from, letter});
    });
    if (result != 0) {
        reloadAfterChange({});
        return result;
    }
    if (const db::RecordsetPtr rs = families_->Recordset(); rs && rs->State() != 0) {
        // The family has to be found again after the requery and before ElabModd, because family()
        // reads the current row.
        const QVariantList key = rs->recordKey();
        rs->Requery();
        rs->seekKey(key);
    }
    ElabModd(static_cast<short>(number));
    return 0;
}

int LayoutDesigner::CancModulo()
{
    const QString letter = family();
    if (letter.isEmpty() || shown_ < 1) {
        information(280);
        return -1;
    }
    // Layout 1 stays, and of the others just the last can be deleted, which keeps the numbers
    // without gaps: with TOTMOD 4, layout 4 can go and layout 3 cannot.
    if (shown_ == 1) {
        information(283);
        return -1;
    }
    if (shown_ != storedLayoutCount()) {
        information(284);
        return -1;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return 0;
    const short number = shown_;
    const int result = inTransaction(QStringLiteral("Sect. CancModulo()"), [&](db::Connection &c) {
        // The count is lowered if it still equals this number. When another user has added or
        // deleted a layout meanwhile, no row matches, and message 284 refuses before anything is
        // deleted.
        if (c.Execute(QStringLiteral("UPDATE tbMConf1 SET TOTMOD = TOTMOD - 1 WHERE CNT1 = ? AND TOTMOD = ?"),
                      {letter, number}) != 1)
            throw PostingRefused{[] { information(284); }};
        c.Execute(QStringLiteral("DELETE FROM tbModuli WHERE MODD = ? AND CNT1 = ?"), {number, letter});
        c.Execute(QStringLiteral("DELETE FROM tbMConf WHERE MODD = ? AND CNT1 = ?"), {number, letter});
    });
    if (result != 0) {
        reloadAfterChange({});
        return result;
    }
    if (const db::RecordsetPtr rs = families_->Recordset(); rs && rs->State() != 0) {
        const QVariantList key = rs->recordKey();
        rs->Requery();
        rs->seekKey(key);
    }
    // The 0 makes ElabModd fall back to layout 1, the one that cannot be deleted.
    ElabModd(0);
    return 0;
}

int LayoutDesigner::RinumeraCampi()
{
    if (family().isEmpty() || shown_ < 1) {
        information(280);
        return -1;
    }
    if (!hasElements())
        return 0;
    QVariantList order;
    // The keys are gathered first because the updates change CNT0, the column the order rests on.
    const db::RecordsetPtr walk = elements()->Clone();
    for (walk->MoveFirst(); !walk->Eof(); walk->MoveNext())
        order << walk->value(QStringLiteral("SQZ"));
    const int result = inTransaction(QStringLiteral("Sect. RinumeraCampi()"), [&](db::Connection &c) {
        // Numbers start at 1 without gaps or repeats: CNT0 values 2, 5, 5 become 1, 2, 3, with the
        // two fives ordered by INIZIO_COL.
        for (qsizetype k = 0; k < order.size(); ++k)
            c.Execute(QStringLiteral("UPDATE tbModuli SET CNT0 = ? WHERE SQZ = ?"), {int(k + 1), order[k]});
    });
    reloadAfterChange({});
    if (result == 0)
        information(43);
    return result;
}

int LayoutDesigner::validPosition(int value)
{
    if (value == 1 || value == 2)
        return value;
    information(276, QStringLiteral(" (1-2)!"));
    return 1;
}

int LayoutDesigner::validEnvelopeOffset(int value)
{
    // Both ends count: 0 and 50 are accepted, while 51 brings the message and falls back to 0.
    if (value >= 0 && value <= 50)
        return value;
    information(276, QStringLiteral(" (0-50)!"));
    return 0;
}

int LayoutDesigner::validCopies(int value)
{
    // A count of 0 becomes 1 without a message.
    return value == 0 ? 1 : value;
}

int LayoutDesigner::validDigit(int value)
{
    if (value < 10)
        return value;
    information(276, QStringLiteral(" (0-9)!"));
    return 0;
}
