/*
 * Lays out and draws a run of labels from records, field definitions and paper measures.
 * printLabels walks the records and their copies, keeps the current row and column, and hands each
 * field to FieldPrinter, which decides from the field's flags and name whether to draw a text, a
 * picture, bars, a price, a counter or an address. A phase state made anew for each label lets the
 * fields of a job row be repeated further down for each phase. A user's stop travels as the
 * RecordsEnded exception up to printLabels, which also gives the printer back its font and colour,
 * whether the run finishes, stops or fails.
 */
#include "printing/engine/LabelRun.h"

#include "articles/engine/PriceListColumns.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/LabelFormat.h"
#include "core/Messages.h"
#include "core/NumberTexts.h"
#include "documents/engine/VatAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/report/Printer.h"
#include "printing/engine/LabelBarcode.h"
#include "printing/engine/LabelPhases.h"

#include <QFileInfo>
#include <QImage>
#include <cmath>

namespace
{
// The match is exact, with case and inner blanks: "> ANAGRAFICA 2<" has no blank before its last
// sign, and a name written with one would not be found.
bool isAny(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

bool isSalePrice(const QString &n)
{
    return isAny(n, {"> P.VENDITA <", "> SALE PRICE <"});
}
bool isMarkedUpPrice(const QString &n)
{
    return isAny(n, {"> P.VEN.RIC. <", "> SAL.P.REL. <"});
}
bool isCounter(const QString &n)
{
    return n == QLatin1String("> N-REC+++ <");
}
bool isMainAddress(const QString &n)
{
    return isAny(n, {"> ANAGRAFICA <", "> MASTER <"});
}
bool isDestination(const QString &n)
{
    return isAny(n, {"> ANAGRAFICA 2<", "> MASTER 2<"});
}

// The text of a number as a label field reads it before its format: with the installation's
// decimal separator, which the field's format reads it by (formatLabelText).
QString decimalText(double v)
{
    // The text has to carry the separator that formatLabelText expects, so numbers go through here
    // and not through QString::number.
    return shownNumberText(v);
}

// The value of a document name of the header; null when the name is none of them.
std::optional<QVariant> documentValue(const QString &n, const QString &tipoCampo, const QVariantMap &header)
{
    // The field type takes part in the choice: the document number and the master code are given
    // only to "N" fields, NUMERO only to the others. The wrong type yields a null value, which
    // prints as empty text, whereas nullopt tells the caller to try the other kinds of name.
    const bool number = tipoCampo == QLatin1String("N");
    const auto h = [&](const char *column) { return header.value(QLatin1String(column)); };
    if (isAny(n, {"> NUMERO DOC. <", "> DOCUMENT NUMBER <"}))
        return number ? h("NUMERO_DOC") : QVariant();
    if (isAny(n, {"> CODICE ANAGRAFICA <", "> MASTER CODE <"}))
        return number ? h("CODICE_CF") : QVariant();
    if (isAny(n, {"> NUMERO <", "> NUMBER <"}))
        return number ? QVariant() : h("NUMERO");
    if (isAny(n, {"> DATA DOC. <", "> DOCUMENT DATE <"})) {
        const QVariant d = h("DATA");
        if (d.isNull())
            return QVariant();
        // 5 March 2024 becomes "050324", six digits for the six places of the mask. A value that
        // is no valid date goes to the mask as the text it holds.
        QString text = d.toDate().isValid() ? d.toDate().toString(QStringLiteral("ddMMyy")) : d.toString();
        formatLabelText(QStringLiteral("##-##-##"), 0, text);
        return text;
    }
    if (isAny(n, {"> N° COLLI O Q.TA' <", "> No. PACK. OR Q.TY <"}))
        return h("NUMCOLLI");
    if (isAny(n, {"> N° COLLI <", "> No. PACKAGES <"}))
        return h("COLLPES");
    if (n == QLatin1String("> PACKAGING TYPE <"))
        return h("ASPETMERC");
    // The prefix has ten characters, so the digit stands at index 10: "> CARRIER 2 <" reads
    // VETTORE2. The size is tested before that index is read.
    if (n.startsWith(QLatin1String("> CARRIER ")) && n.size() > 10 && n.at(10).isDigit())
        return header.value(QStringLiteral("VETTORE") + n.at(10));
    if (isAny(n, {"> RIF. VS. OFFERTA <", "> REF. YOUR OFFER <"}))
        return h("RIFVSOFF");
    if (isAny(n, {"> RIF. VS. D.D.T. <", "> REF. YOUR TRANSP. DOC. <"}))
        return h("RIFVSDDT");
    return std::nullopt;
}

// The user ended the run's records (a missing picture answered No).
struct RecordsEnded {
};

// Where a label is among the phases of its job row.
struct PhaseState {
    int counter = 1;  // the phase counter i, from 1
    double d = 0;     // how far down the phase fields print, twips
    // Counted from zero, so while a phase prints, counter is at + 1; the two must advance
    // together.
    qsizetype at = 0; // the current phase
    // An index into the field list, -1 until a phase field is met. Left at -1, the label is
    // printed in a single pass.
    int restart = -1; // the first phase field: where each further phase starts again
};

// The names of a party's address printed at its other site: "NOMINATIVO" → "NOMINATIVO1".
bool isSiteColumn(const QString &n)
{
    return isAny(n, {"NOMINATIVO", "INDIRIZZO", "LOCALITA", "CAP", "PROVINCIA"});
}

// Prints single fields and holds what must last longer than one label. printLabels fills it by an
// ordered brace list, so moving a member or inserting one in the first ten changes which value
// each receives. The reference members must outlive it.
struct FieldPrinter {
    report::Printer &printer;
    const LabelBarcodeSettings &barcode;
    const QVariantMap &header;
    const LabelRunSources &sources;
    report::PrinterFont savedFont;
    long savedColor = 0;
    bool document = false;
    // The row read last by readArticle, replaced at every call; it is valid only straight after a
    // call that returned true.
    QVariantMap article;
    QString articleCode;
    // Lives as long as the run, so the count goes on from one record to the next.
    int runningCount = 0;
    const LabelRunQuestions *questions = nullptr;
    // where the current label's texts must end (its right edge, within the page), twips
    double right = 0;

    // A text at (x, y): within the label, wrapped at blanks into lines one under the other (a
    // word wider than the label broken between two letters), never over the next label.
    void text(double x, double y, const QString &t)
    {
        const QStringList lines = labelTextLines(t, right - x);
        for (qsizetype k = 0; k < lines.size(); ++k) {
            // Both coordinates are set for every line, so the start of a line does not depend on
            // where the previous Print left the position.
            printer.CurrentX = x;
            printer.CurrentY = y + k * printer.TextHeight();
            printer.Print(lines[k]);
        }
    }

    QStringList labelTextLines(const QString &t, double room) const
    {
        // A text that fits keeps its blanks as they are; only a wrapped one has runs of blanks
        // reduced to one. With no room at all the text is given back whole instead of being cut
        // into letters.
        if (room <= 0 || printer.TextWidth(t) <= room)
            return {t};
        QStringList lines;
        QString line;
        for (const QString &word : t.split(u' ', Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + u' ' + word;
            if (printer.TextWidth(joined) <= room) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line = word;
            // a word wider than the label: broken between two letters
            while (printer.TextWidth(line) > room && line.size() > 1) {
                // At least one letter is taken off at each pass, even if it is wider than the
                // room, so the loop must end. With room for four equal letters, "ABCDEFGHIJ" gives
                // "ABCD" and "EFGH", and "IJ" stays in the line for the next word to join.
                qsizetype n = line.size() - 1;
                while (n > 1 && printer.TextWidth(line.left(n)) > room)
                    --n;
                lines << line.left(n);
                line = line.mid(n);
            }
        }
        if (!line.isEmpty())
            lines << line;
        return lines;
    }

    QVariant column(const LabelRecord &r, const QString &name) const
    {
        // Record keys are upper-cased, so the name is too. A column that is absent stops the run,
        // while one that is present but null is returned and counts as blank.
        const auto it = r.record.find(name.toUpper());
        if (it == r.record.end())
            throw LabelRunError(("The record has no column " + name).toStdString());
        return it.value();
    }

    // The article row of the record with the columns of the field's price list.
    bool readArticle(const LabelRecord &r, const LabelField &f)
    {
        // Emptied before anything can fail, so that a failed read never leaves the prices of an
        // earlier field behind.
        article.clear();
        if (!sources.articles)
            return false;
        const QString code = r.record.value(QStringLiteral("CODICE")).toString().trimmed();
        if (code.isEmpty())
            return false;
        // LISTINO counts from 0 and the routine is given the number from 1, so LISTINO 0 asks for
        // list 1.
        const PriceListColumns c = priceListColumns(f.LISTINO + 1, isSalePrice(f.CAMPO.trimmed()), false);
        QString columns = QStringLiteral("CODICE, PERC_IV1, ") + c.price;
        for (const QString &extra : {c.first, c.second, c.third})
            if (!extra.isEmpty())
                columns += QStringLiteral(", ") + extra;
        const db::RecordsetPtr rs = sources.articles->OpenRecordset(
            QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM tbArticoli WHERE CODICE = ?"), {code});
        if (rs->Eof())
            return false;
        article = labelRecordOf(*rs);
        // The price and discount columns differ by list; the fixed "@" keys let the price
        // calculations work without knowing their names. A list without one of the discounts gets
        // 0, which leaves the price unchanged.
        article.insert(QStringLiteral("@PRICE"), rs->value(c.price));
        article.insert(QStringLiteral("@D1"), c.first.isEmpty() ? QVariant(0) : rs->value(c.first));
        article.insert(QStringLiteral("@D2"), c.second.isEmpty() ? QVariant(0) : rs->value(c.second));
        article.insert(QStringLiteral("@D3"), c.third.isEmpty() ? QVariant(0) : rs->value(c.third));
        return true;
    }

    QString variantCode(const LabelRecord &r) const
    {
        // The same "***" marks a missing connection and a variant not found, so the printed code
        // shows that a variant was expected.
        if (!sources.variants)
            return QStringLiteral("***");
        const db::RecordsetPtr rs =
            sources.variants->OpenRecordset(QStringLiteral("SELECT CODICE FROM tbVarianti WHERE XXX = ?"),
                                            {r.record.value(QStringLiteral("VAR")).toString().trimmed()});
        return rs->Eof() ? QStringLiteral("***") : rs->value(QStringLiteral("CODICE")).toString().trimmed();
    }

    void address(const LabelField &f, const QString &name, double x, double y)
    {
        QString suffix = isDestination(name) ? QStringLiteral("1") : QString();
        // The destination gives way to the main address when its name is blank or equals message
        // 974, but only for a full address. A field printing the name alone keeps the destination
        // column, even if it is empty.
        if (!suffix.isEmpty() && f.ANAGRTOT) {
            const QString dest = header.value(QStringLiteral("NOMIN_CF1")).toString().trimmed();
            if (dest.isEmpty() || dest == DizionMsg(974).trimmed())
                suffix.clear();
        }
        // Reads the suffix by reference, after the choice above: "NOMIN" becomes NOMIN_CF1 for the
        // destination and NOMIN_CF for the main address.
        const auto part = [&](const char *c) {
            return header.value(QLatin1String(c) + QStringLiteral("_CF") + suffix).toString().trimmed();
        };
        QStringList lines{part("NOMIN"), part("INDIRIZ")};
        QStringList third;
        // Blank parts are left out before joining, so a missing postcode does not leave a blank at
        // the start of the line.
        for (const char *c : {"CAP", "LOCALIT", "PROVINC"})
            if (!part(c).isEmpty())
                third << part(c);
        lines << third.join(u' ');
        const int count = f.ANAGRTOT ? 3 : 1;
        // Lines are 240 twips apart, a sixth of an inch, whatever the font: at y, y + 240 and y +
        // 480.
        for (int k = 0; k < count; ++k)
            text(x, y + k * 240.0, lines.at(k));
    }

    // The value of a phase field for the current phase: the counter, or the phase's column.
    QVariant phaseValue(const LabelRecord &r, const QString &name, const PhaseState &ph) const
    {
        // Answered before the phase list is looked at, because the counter is no column of a
        // phase.
        if (isLabelPhaseCounter(name))
            return ph.counter;
        if (ph.at >= r.phases.size())
            return QVariant();
        const QVariantMap &phase = r.phases.at(ph.at);
        const auto it = phase.find(labelPhaseColumn(name).toUpper());
        if (it == phase.end())
            throw LabelRunError(("The phase has no column " + labelPhaseColumn(name)).toStdString());
        return it.value();
    }

    // Prints field `k` of the label; false when the label ends there (its job row has no
    // phase left for a phase field).
    bool print(const LabelRecord &r, const LabelField &f, int k, double ox, double oy,
               const std::function<void(const QString &)> &step, PhaseState &ph)
    {
        QString name = f.CAMPO.trimmed();
        if (step)
            step(QStringLiteral("Printing Label (") + name + QStringLiteral(") ..."));
        // The name is changed before any lookup, so the blank test and the value further down both
        // read the other site's column. The step text above still shows the name as the field has
        // it.
        if (r.otherSite && isSiteColumn(name))
            name += u'1';
        if (name.isEmpty())
            return true;
        const bool special = name.startsWith(QLatin1String("> "));
        // Here CAMPO is the text or path itself, or is not used at all for an article picture, so
        // it is never looked up as a column. CAMPOLOGO matters only together with CAMPOTESTO.
        const bool literal = f.CAMPOTESTO || f.CAMPOIMGART;
        const bool phase = !literal && r.jobRow && isLabelPhaseName(name);
        if (phase) {
            if (ph.at >= r.phases.size())
                return false;
            // Noted in the first pass only, and before the blank test below: a phase field that is
            // blank in the first phase can still have a value in a later one, so the repeats must
            // start from it.
            if (ph.counter == 1 && ph.restart < 0)
                ph.restart = k;
            if (!isLabelPhaseCounter(name) && phaseValue(r, name, ph).toString().trimmed().isEmpty())
                return true;
        }
        // Blank columns leave before the font is set and before a bar code is built, so an empty
        // value never reaches the symbol routine.
        if (!literal && !special && column(r, name).toString().trimmed().isEmpty())
            return true;
        // Every field that gets this far sets both font and colour, so none inherits those of the
        // field before. A bar code ignores its own font, since the text under the bars is printed
        // in the printer's original one.
        if (!f.FONTNAME.trimmed().isEmpty() && !f.BARCODE) {
            report::PrinterFont font;
            font.name = f.FONTNAME.trimmed();
            font.size = f.FONTSIZE > 0 ? f.FONTSIZE : savedFont.size;
            font.bold = f.FONTBOLD;
            font.italic = f.FONTITALIC;
            font.underline = f.FONTUNDERLINE;
            font.strikethru = f.FONTSTRIKETHRU;
            printer.setFont(font);
            printer.ForeColor = f.COLOR;
        } else {
            printer.setFont(savedFont);
            printer.ForeColor = savedColor;
        }
        // COL and RIG are inches from the label's corner, turned into twips here.
        const double x = ox + labelTwipsPerInch * f.COL;
        const double y = oy + labelTwipsPerInch * f.RIG;

        if (literal) {
            if (!f.CAMPOIMGART && !f.CAMPOLOGO) {
                // A length of 0 or less means the whole text, not an empty one.
                text(x, y, name.left(f.LUNGHEZZA > 0 ? f.LUNGHEZZA : name.size()));
                return true;
            }
            QString path;
            if (f.CAMPOIMGART) {
                const QString code = r.record.value(QStringLiteral("CODICE")).toString().trimmed();
                if (code.isEmpty() || !sources.articles)
                    return true;
                const db::RecordsetPtr rs = sources.articles->OpenRecordset(
                    QStringLiteral("SELECT IMMAGINE FROM tbArticoli WHERE CODICE = ?"), {code});
                if (rs->Eof())
                    return true;
                // IMMAGINE is joined directly to the code: article "A10" with ".jpg" gives
                // "A10.jpg" in the Immagini folder.
                path = GCompanyFolder().PathDitta + QStringLiteral("Immagini\\") + code +
                       rs->value(QStringLiteral("IMMAGINE")).toString().trimmed();
            } else {
                path = name;
                // A path without a drive letter takes the drive of the shared folder:
                // "\Loghi\a.bmp" with a shared folder on D: becomes "D:\Loghi\a.bmp".
                if (path.size() < 2 || path.at(1) != u':')
                    path = GFolders().CartellaCondivisa.left(2) + path;
            }
            const QString file = db::hostPath(path);
            if (!QFileInfo::exists(file)) {
                // Only an answer of false ends the run; with no question set, the picture is
                // passed over and the label goes on with its next field.
                if (questions && questions->missingPicture && !questions->missingPicture(path))
                    throw RecordsEnded{};
                return true;
            }
            const QImage picture(file);
            // A file that exists but cannot be decoded is an error, unlike a missing one, and the
            // user is not asked.
            if (picture.isNull())
                throw LabelRunError(("The picture cannot be loaded: " + path).toStdString());
            printer.PaintPicture(picture, x, y, 0, 0, QFileInfo(path.section(u'\\', -1)).fileName());
            return true;
        }

        if (f.BARCODE) {
            QString value = phase ? phaseValue(r, name, ph).toString().trimmed() : column(r, name).toString().trimmed();
            if (f.VARIANTE)
                value += variantCode(r);
            // the bars as boxes over the bar code's width and height: sharp on every device
            const LabelBarcodeShape symbol = labelBarcodeShape(barcode.STILE, value);
            const double top = y + ph.d;
            // The symbol has its own units and is stretched to LARGH by ALTEZ inches: a symbol 100
            // units wide at 1 inch gives 1440 / 100 = 14.4 twips a unit. The two scales are
            // independent, so the proportions follow the settings.
            const double sx = labelTwipsPerInch * barcode.LARGH / symbol.size.width();
            const double sy = labelTwipsPerInch * barcode.ALTEZ / symbol.size.height();
            for (const QRectF &bar : symbol.bars)
                printer.Box(x + bar.x() * sx, top + bar.y() * sy, bar.width() * sx, bar.height() * sy);
            if (!barcode.NOTESTO) {
                printer.setFont(savedFont);
                // The text starts where the bars end and moves down with the phase, as they do.
                text(x, top + labelTwipsPerInch * barcode.ALTEZ, labelBarcodeText(barcode.STILE, value));
            }
            return true;
        }

        if (isSalePrice(name) || isMarkedUpPrice(name)) {
            // Without an article connection, a code or a matching row, the price is left blank and
            // the label continues.
            if (!readArticle(r, f))
                return true;
            double v = 0;
            if (isSalePrice(name)) {
                v = labelSalePrice(article, f.LISTINO, f.IVATO, sources.priceDecimals);
            } else {
                const double base = article.value(QStringLiteral("@PRICE")).toDouble();
                // The first percentage is added here, where the sale price takes it off: a base of
                // 50 with 20 gives 60. The second and third are not used.
                v = base + article.value(QStringLiteral("@D1")).toDouble() * base / 100;
                if (f.IVATO)
                    v = CalcTotIvato(0, v, article.value(QStringLiteral("PERC_IV1")).toDouble(), sources.priceDecimals);
            }
            QString t = decimalText(v);
            formatLabelText(f.FORMATO, f.LUNGHEZZA, t);
            text(x, y, t);
            return true;
        }

        if (isCounter(name)) {
            int position = r.position;
            // The count goes up each time the field is printed, copies included, so every such
            // label gets its own number.
            if (r.runningCount)
                position = ++runningCount;
            text(x, y, labelCounterText(position, r.total, f.LUNGHEZZA));
            return true;
        }

        // Tested by whether the name is known, not by whether there is a value: a known name with
        // a null value prints empty text and does not fall through to the column lookup.
        if (const auto value = documentValue(name, f.TIPOCAMPO, header)) {
            text(x, y, value->isNull() ? QString() : value->toString());
            return true;
        }
        if (isMainAddress(name) || isDestination(name)) {
            address(f, name, x, y);
            return true;
        }
        if (phase) {
            const QVariant value = phaseValue(r, name, ph);
            QString t;
            if (f.TIPOCAMPO == QLatin1String("N")) {
                t = decimalText(value.toDouble());
                formatLabelText(f.FORMATO, f.LUNGHEZZA, t);
            } else {
                t = value.toString();
                formatLabelText(f.FORMATO, f.LUNGHEZZA, t);
                // Text is cut to the length after formatting. Numbers are not cut, since losing
                // digits would change their value.
                if (f.LUNGHEZZA > 0)
                    t = t.left(f.LUNGHEZZA);
            }
            // Only phase fields and bar codes add ph.d; the other fields stay in place when a pass
            // is repeated.
            text(x, y + ph.d, t);
            return true;
        }
        if (special)
            return true; // a phase name outside a job row, or a name of no meaning

        QVariant value = column(r, name);
        if (f.VARIANTE) {
            // The variant code follows the value directly, and neither the format nor the length
            // is applied to the pair.
            text(x, y, value.toString().trimmed() + variantCode(r));
            return true;
        }
        QString t;
        if (f.TIPOCAMPO == QLatin1String("N")) {
            double v = value.toDouble();
            const double quantity = r.record.value(QStringLiteral("QUANTITA")).toDouble();
            // In a document run these two columns are divided by the row's quantity: 30 with a
            // quantity of 4 prints 7.5. A quantity that is absent, zero or negative leaves the
            // value alone, which also avoids a division by zero.
            if (document && quantity > 0 &&
                (name.compare(QLatin1String("PREZZ_VEND"), Qt::CaseInsensitive) == 0 ||
                 name.compare(QLatin1String("PREZZ_IVATO"), Qt::CaseInsensitive) == 0))
                v /= quantity;
            // Only the VAT percentage of the article row is used here; the amount stays that of
            // the record. If the article cannot be read, the value prints without VAT.
            if (f.IVATO && readArticle(r, f))
                v = CalcTotIvato(0, v, article.value(QStringLiteral("PERC_IV1")).toDouble(), sources.priceDecimals);
            t = decimalText(v);
            formatLabelText(f.FORMATO, f.LUNGHEZZA, t);
        } else {
            t = value.toString().trimmed();
            formatLabelText(f.FORMATO, f.LUNGHEZZA, t);
            if (f.LUNGHEZZA > 0)
                t = t.left(f.LUNGHEZZA);
        }
        text(x, y, t);
        return true;
    }
};
} // namespace

QVariantMap labelRecordOf(db::Recordset &rs)
{
    // Reads the current row and does not move, so the caller must be on one. Of two columns whose
    // names differ only in case, the later one wins.
    QVariantMap m;
    db::Fields fields = rs.fields();
    for (int i = 0; i < fields.Count(); ++i)
        m.insert(fields.Item(i).Name().toUpper(), fields.Item(i).Value());
    return m;
}

QList<LabelField> labelFieldsOf(db::Recordset &rs)
{
    QList<LabelField> out;
    // An empty recordset has no first row to move to, so it leaves before MoveFirst.
    if (rs.RecordCount() == 0)
        return out;
    rs.MoveFirst();
    // Any value other than zero is true, so both 1 and -1 switch a flag on.
    const auto flag = [&](const char *c) { return rs.value(QLatin1String(c)).toInt() != 0; };
    for (; !rs.Eof(); rs.MoveNext()) {
        LabelField f;
        f.CAMPO = rs.value(QStringLiteral("CAMPO")).toString();
        f.CAMPOTESTO = flag("CAMPOTESTO");
        f.CAMPOLOGO = flag("CAMPOLOGO");
        f.CAMPOIMGART = flag("CAMPOIMGART");
        f.BARCODE = flag("BARCODE");
        f.VARIANTE = flag("VARIANTE");
        f.TIPOCAMPO = rs.value(QStringLiteral("TIPOCAMPO")).toString().trimmed();
        f.COL = rs.value(QStringLiteral("COL")).toDouble();
        f.RIG = rs.value(QStringLiteral("RIG")).toDouble();
        f.LUNGHEZZA = rs.value(QStringLiteral("LUNGHEZZA")).toInt();
        f.FORMATO = rs.value(QStringLiteral("FORMATO"));
        f.FONTNAME = rs.value(QStringLiteral("FONTNAME")).toString();
        f.FONTSIZE = rs.value(QStringLiteral("FONTSIZE")).toDouble();
        f.FONTBOLD = flag("FONTBOLD");
        f.FONTITALIC = flag("FONTITALIC");
        f.FONTUNDERLINE = flag("FONTUNDERLINE");
        f.FONTSTRIKETHRU = flag("FONTSTRIKETHRU");
        f.COLOR = rs.value(QStringLiteral("COLOR")).toLongLong();
        f.LISTINO = rs.value(QStringLiteral("LISTINO")).toInt();
        f.IVATO = flag("IVATO");
        f.ANAGRTOT = flag("ANAGRTOT");
        // The order of the rows becomes the printing order, and the phase repeats depend on it:
        // everything after the first phase field is printed again.
        out << f;
    }
    return out;
}

int labelCopies(double quantity)
{
    // 1.5 and 2.5 both give 2, and 0.5 gives 0, which means no label for that record.
    return int(std::nearbyint(quantity)); // the default rounding mode: a half to the even
}

QString labelCounterText(int position, int total, int length)
{
    // A negative length counts as 0. Position 3 of 12 with length 4 gives "   3/  12"; a number
    // longer than the length is kept whole, since rightJustified is told not to truncate.
    const int width = std::max(0, length);
    return QString::number(position).rightJustified(width, u' ', false) + u'/' +
           QString::number(total).rightJustified(width, u' ', false);
}

double labelSalePrice(const QVariantMap &article, int listino, bool withVat, int decimals)
{
    double v = article.value(QStringLiteral("@PRICE")).toDouble();
    // Each discount is taken from what the previous one left, not from the list price: 100 with
    // 10, 5 and 0 goes to 90, then 85.5. VAT comes last, on the discounted price.
    for (const char *d : {"@D1", "@D2", "@D3"})
        v = v - v * article.value(QLatin1String(d)).toDouble() / 100;
    (void)listino;
    if (withVat)
        v = CalcTotIvato(0, v, article.value(QStringLiteral("PERC_IV1")).toDouble(), decimals);
    return v;
}

LabelRunCounts printLabels(report::Printer &printer, const LabelPaper &paper, const QList<LabelField> &fields,
                           const LabelBarcodeSettings &barcode, const QVariantMap &header,
                           const QList<LabelRecord> &records, int startRow, int startColumn, bool duplex,
                           const LabelRunSources &sources, const std::function<void(const QString &)> &step,
                           const LabelRunQuestions &questions)
{
    FieldPrinter fp{printer, barcode, header, sources, printer.font(), printer.ForeColor, false, {}, {}, 0};
    // A non-empty header is what marks a document run and switches on the division of prices by
    // quantity.
    fp.document = !header.isEmpty();
    fp.questions = &questions;
    LabelRunCounts counts;
    // The sheet already in the printer counts as the first page, so only NewPage adds to it.
    counts.pages = 1;
    // A start outside the sheet is moved to its nearest edge. NRIG and NCOL must be at least 1, as
    // std::clamp needs a lower bound that is not above the upper one.
    int row = std::clamp(startRow, 1, paper.NRIG);
    int col = std::clamp(startColumn, 1, paper.NCOL);
    // every label position of the run, a skipped record taking one
    qsizetype remaining = 0;
    // Must count exactly the turns of the loop below, because page feeds and pauses depend on it
    // reaching 0 at the last position.
    for (const LabelRecord &r : records)
        remaining += r.skipped ? 1 : std::max(0, r.copies);
    const auto goOn = [&] { return !questions.pause || questions.pause(); };
    const auto printLabel = [&](const LabelRecord &r, const QPointF &origin) {
        // texts end a twentieth of an inch inside the label, and inside the page
        fp.right = std::min(origin.x() + labelTwipsPerInch * paper.LARGETIC, printer.ScaleWidth()) - 72;
        // Made anew for each label, so each copy starts again from the first phase.
        PhaseState ph;
        for (int k = 0; k < fields.size(); ++k)
            if (!fp.print(r, fields.at(k), k, origin.x(), origin.y(), step, ph))
                return;
        // the fields from the first phase field on, once more for each further phase
        while (r.jobRow && ph.restart >= 0 && ++ph.at < r.phases.size()) {
            // With three phases and the first phase field at index 2 of 5, the first pass prints
            // fields 0 to 4 and two more print 2 to 4, one and two steps lower.
            ++ph.counter;
            ph.d += labelPhaseStep;
            for (int k = ph.restart; k < fields.size(); ++k)
                if (!fp.print(r, fields.at(k), k, origin.x(), origin.y(), step, ph))
                    return;
        }
    };
    try {
        // The pause is asked once here and again before each printed label, so the callback must
        // cope with repeated calls. A stop at this point leaves the page untouched.
        if (remaining > 0 && !goOn()) {
            counts.stopped = true;
        } else {
            for (const LabelRecord &r : records) {
                const int copies = r.skipped ? 1 : std::max(0, r.copies);
                for (int copy = 0; copy < copies; ++copy) {
                    const QPointF origin = labelOrigin(paper, row, col);
                    if (!r.skipped) {
                        if (!goOn())
                            throw RecordsEnded{};
                        printLabel(r, origin);
                        // Counted only once the label is complete; one broken off at a missing
                        // picture is not included.
                        ++counts.labels;
                    }
                    // Lowered before the page test, so that the last label never feeds an empty
                    // sheet after it.
                    --remaining;
                    if (++col > paper.NCOL) {
                        col = 1;
                        ++row;
                    }
                    // On paper of 8 rows by 3 columns, the 24th position moves the row to 9 and a
                    // new sheet starts at row 1, column 1; the start row and column are not used
                    // again. With duplex every position feeds, a skipped one too.
                    if (remaining > 0 && (duplex || row > paper.NRIG)) {
                        row = 1;
                        col = 1;
                        printer.NewPage();
                        ++counts.pages;
                    }
                    if (remaining > 0 && !r.skipped && !goOn())
                        throw RecordsEnded{};
                    // Also called after the last label, so an answer of false there still marks
                    // the run as stopped.
                    if (questions.afterLabel && !questions.afterLabel(r))
                        throw RecordsEnded{};
                }
            }
        }
    } catch (const RecordsEnded &) {
        // A stop is a normal result, so the counts reached so far are returned and not lost with
        // the exception.
        counts.stopped = true;
    } catch (...) {
        // The printer belongs to the caller, so its font and colour are put back before the error
        // goes on.
        printer.setFont(fp.savedFont);
        printer.ForeColor = fp.savedColor;
        throw;
    }
    printer.setFont(fp.savedFont);
    printer.ForeColor = fp.savedColor;
    return counts;
}
