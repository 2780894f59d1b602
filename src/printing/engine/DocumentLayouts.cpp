/*
 * Reads print layouts from the XIMPOSTAZ connection the caller passes and works out where a form's
 * background picture is stored. The table readers for families and layouts first map the type
 * letter to its family, so a batch letter and its family letter meet the same rows. Single-row
 * readers copy the row into a struct and close the recordset, while the element reader collects a
 * list. Captions come from a column chosen by the user's language, and Null columns become empty
 * text, 0 or false.
 */
#include "printing/engine/DocumentLayouts.h"

#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"

#include <QHash>

namespace
{

// The caption column of the user's language: "STRINGA" and the language digit (1 to 4).
QString layoutCaptionColumn()
{
    // The column name is joined into the SQL text, so only the digits 1 to 4 are let through: "3"
    // gives STRINGA3, while an empty value, "5" or "12" gives STRINGA1. The size test comes first
    // because digit[0] needs a character to read.
    const QString digit = GLocale().LinguaCol.trimmed();
    const bool valid = digit.size() == 1 && digit[0] >= u'1' && digit[0] <= u'4';
    return QStringLiteral("STRINGA") + (valid ? digit : QStringLiteral("1"));
}

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

bool flagOf(const QVariant &v)
{
    // Any number other than 0 sets the flag, so both 1 and -1 count as true.
    return !v.isNull() && v.toInt() != 0;
}

} // namespace

QString layoutFamilyLetter(const QString &letter)
{
    return letter == QLatin1String("Z") ? QStringLiteral("F") : letter;
}

LayoutFamily readLayoutFamily(db::Connection &ximpostaz, const QString &letter)
{
    LayoutFamily family;
    // Kept in the result as well as used for the query, so the caller sees "F" when it asked for
    // "Z", even when no row is found.
    family.letter = layoutFamilyLetter(letter);
    const db::RecordsetPtr rs = ximpostaz.OpenRecordset(QStringLiteral("SELECT TOTMOD, ") + layoutCaptionColumn() +
                                                            QStringLiteral(" FROM tbMConf1 WHERE CNT1 = ?"),
                                                        {family.letter});
    if (!rs->Eof()) {
        const QVariant total = rs->value(QStringLiteral("TOTMOD"));
        // Null, 0 or a negative total leaves the struct's 1, so a family has at least one layout
        // to offer.
        if (!total.isNull() && total.toInt() > 0)
            family.TOTMOD = short(total.toInt());
        family.caption = textOf(rs->value(layoutCaptionColumn()));
    }
    rs->Close();
    return family;
}

std::optional<DefaultLayout> readDefaultLayout(db::Connection &ximpostaz, const QString &letter, bool corrispett)
{
    const QString family = layoutFamilyLetter(letter);
    const QString columns = QStringLiteral("SELECT MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, SALTOPGMAN, NOTE, SQZ "
                                           "FROM tbMConf WHERE CNT1 = ? AND ");
    // For "R" several layouts may match the flag; sorting by MODD and reading one row takes the
    // lowest number. Other letters ask for layout 1 directly and bind only the family. The values
    // follow the order of the question marks.
    const db::RecordsetPtr rs = family == QLatin1String("R")
                                    ? ximpostaz.OpenRecordset(columns + QStringLiteral("CORRISPETT = ? ORDER BY MODD"),
                                                              {family, corrispett ? 1 : 0})
                                    : ximpostaz.OpenRecordset(columns + QStringLiteral("MODD = 1"), {family});
    // Stays empty when no row matches, so the caller can tell a missing layout from one whose
    // fields hold default values.
    std::optional<DefaultLayout> out;
    if (!rs->Eof()) {
        DefaultLayout d;
        d.MODD = short(rs->value(QStringLiteral("MODD")).toInt());
        d.CNT1 = textOf(rs->value(QStringLiteral("CNT1")));
        d.PRVW = flagOf(rs->value(QStringLiteral("PRVW")));
        d.TIPOSTAMP1 = textOf(rs->value(QStringLiteral("TIPOSTAMP1"))).trimmed();
        // Once a row is found the struct's defaults no longer apply: a Null NUMCOPIE reads as 0,
        // not 1.
        d.NUMCOPIE = short(rs->value(QStringLiteral("NUMCOPIE")).toInt());
        d.SALTOPGMAN = flagOf(rs->value(QStringLiteral("SALTOPGMAN")));
        d.NOTE = textOf(rs->value(QStringLiteral("NOTE")));
        d.SQZ = rs->value(QStringLiteral("SQZ")).toInt();
        out = d;
    }
    rs->Close();
    return out;
}

std::optional<ChosenLayout> readChosenLayout(db::Connection &ximpostaz, const QString &letter, short modd)
{
    // The layout number is bound before the letter here, the reverse of the default layout's
    // query, so the values must stay in step with the WHERE clause.
    const db::RecordsetPtr rs = ximpostaz.OpenRecordset(
        QStringLiteral("SELECT NUMCOPIE, TIPP, SALTOPGMAN, CNT2, CNT22, ORDD, POLLICI, SCONTO1, PIVA, PIVA1, "
                       "LOGOAZIEND, LOGOAZIEND1, TESTO1, TESTO2, TESTO3 FROM tbMConf WHERE MODD = ? AND CNT1 = ?"),
        {modd, layoutFamilyLetter(letter)});
    std::optional<ChosenLayout> out;
    if (!rs->Eof()) {
        ChosenLayout c;
        c.NUMCOPIE = short(rs->value(QStringLiteral("NUMCOPIE")).toInt());
        c.TIPP = rs->value(QStringLiteral("TIPP")).toInt();
        c.SALTOPGMAN = flagOf(rs->value(QStringLiteral("SALTOPGMAN")));
        c.CNT2 = flagOf(rs->value(QStringLiteral("CNT2")));
        c.CNT22 = flagOf(rs->value(QStringLiteral("CNT22")));
        c.ORDD = textOf(rs->value(QStringLiteral("ORDD"))).trimmed();
        // Anything but 11 is taken as 12, so pageLines() has just two outcomes: 11 gives 66 lines,
        // while 12, 0 or Null gives 70.
        const int inches = rs->value(QStringLiteral("POLLICI")).toInt();
        c.POLLICI = short(inches == 11 ? 11 : 12);
        c.SCONTO1 = flagOf(rs->value(QStringLiteral("SCONTO1")));
        c.PIVA = flagOf(rs->value(QStringLiteral("PIVA")));
        c.PIVA1 = flagOf(rs->value(QStringLiteral("PIVA1")));
        c.LOGOAZIEND = textOf(rs->value(QStringLiteral("LOGOAZIEND"))).trimmed();
        c.LOGOAZIEND1 = textOf(rs->value(QStringLiteral("LOGOAZIEND1"))).trimmed();
        // Unlike the logo names, these texts are not trimmed, so leading and trailing spaces
        // stored in them are kept.
        c.TESTO1 = textOf(rs->value(QStringLiteral("TESTO1")));
        c.TESTO2 = textOf(rs->value(QStringLiteral("TESTO2")));
        c.TESTO3 = textOf(rs->value(QStringLiteral("TESTO3")));
        out = c;
    }
    rs->Close();
    return out;
}

QList<LayoutElement> readLayoutElements(db::Connection &ximpostaz, const QString &letter, short modd)
{
    const QString caption = layoutCaptionColumn();
    // The caption column is read under the alias CAPTIONL because for language 1 it is STRINGA1
    // itself, which the query already selects under its own name. The alias gives both values a
    // distinct name whatever the language.
    const db::RecordsetPtr rs = ximpostaz.OpenRecordset(
        QStringLiteral("SELECT CNT0, CNT1, CNT2, INIZIO_RIG, INIZIO_COL, RIGHE, COLONNE, STRINGA1, ") + caption +
            QStringLiteral(" AS CAPTIONL, CNT3, CAMPO, COMPRESSO, FORMATO, FONTNAME, FONTSIZE, FONTBOLD, FONTITALIC, "
                           "FONTUNDERLINE, FONTSTRIKETHRU, COLOR, MODD, POSIZ FROM tbModuli WHERE MODD = ? AND "
                           "CNT1 = ? ORDER BY CNT0, CNT1, INIZIO_COL"),
        {modd, layoutFamilyLetter(letter)});
    QList<LayoutElement> out;
    // The rows keep the order of the query, and a layout without elements gives an empty list, not
    // an error.
    for (; !rs->Eof(); rs->MoveNext()) {
        LayoutElement e;
        e.CNT0 = rs->value(QStringLiteral("CNT0")).toInt();
        e.CNT1 = textOf(rs->value(QStringLiteral("CNT1")));
        // A Null here reads as false, so the element counts as not printed although the struct's
        // default is true.
        e.CNT2 = flagOf(rs->value(QStringLiteral("CNT2")));
        e.INIZIO_RIG = rs->value(QStringLiteral("INIZIO_RIG")).toInt();
        e.INIZIO_COL = rs->value(QStringLiteral("INIZIO_COL")).toInt();
        e.RIGHE = rs->value(QStringLiteral("RIGHE")).toInt();
        e.COLONNE = rs->value(QStringLiteral("COLONNE")).toInt();
        e.STRINGA1 = textOf(rs->value(QStringLiteral("STRINGA1")));
        e.caption = textOf(rs->value(QStringLiteral("CAPTIONL")));
        e.CNT3 = textOf(rs->value(QStringLiteral("CNT3")));
        e.CAMPO = textOf(rs->value(QStringLiteral("CAMPO")));
        e.COMPRESSO = flagOf(rs->value(QStringLiteral("COMPRESSO")));
        e.FORMATO = textOf(rs->value(QStringLiteral("FORMATO")));
        // Trimming turns a name made only of spaces into the empty name that stands for the
        // standard font.
        e.FONTNAME = textOf(rs->value(QStringLiteral("FONTNAME"))).trimmed();
        e.FONTSIZE = rs->value(QStringLiteral("FONTSIZE")).toDouble();
        e.FONTBOLD = flagOf(rs->value(QStringLiteral("FONTBOLD")));
        e.FONTITALIC = flagOf(rs->value(QStringLiteral("FONTITALIC")));
        e.FONTUNDERLINE = flagOf(rs->value(QStringLiteral("FONTUNDERLINE")));
        e.FONTSTRIKETHRU = flagOf(rs->value(QStringLiteral("FONTSTRIKETHRU")));
        e.COLOR = long(rs->value(QStringLiteral("COLOR")).toLongLong());
        e.MODD = short(rs->value(QStringLiteral("MODD")).toInt());
        e.POSIZ = short(rs->value(QStringLiteral("POSIZ")).toInt());
        out << e;
    }
    rs->Close();
    return out;
}

QString readDigitLetter(db::Connection &ximpostaz, int digit)
{
    const db::RecordsetPtr rs =
        ximpostaz.OpenRecordset(QStringLiteral("SELECT LETT FROM tbMQtaLett WHERE QTA = ?"), {digit});
    // The end of the recordset is tested before the value is read; a missing row and a Null letter
    // both come back as empty text.
    const QString letter = rs->Eof() ? QString() : textOf(rs->value(QStringLiteral("LETT")));
    rs->Close();
    return letter;
}

QString layoutBackgroundName(const QString &letter)
{
    // Built once, on the first call, and looked up by exact letter, so "f" finds nothing. The type
    // letter is not mapped to its family here, which is why "Z" has an entry of its own beside
    // "F". One key is not an ASCII letter, so the file's encoding must be kept when it is edited.
    static const QHash<QString, QString> pictures{
        {QStringLiteral("F"), QStringLiteral("MODFATT")},   {QStringLiteral("Z"), QStringLiteral("MODFATT")},
        {QStringLiteral("G"), QStringLiteral("MODFATTRA")}, {QStringLiteral("A"), QStringLiteral("MODFATTA")},
        {QStringLiteral("N"), QStringLiteral("MODNOTA")},   {QStringLiteral("D"), QStringLiteral("MODDDT")},
        {QStringLiteral("P"), QStringLiteral("MODPREV")},   {QStringLiteral("X"), QStringLiteral("MODORDC")},
        {QStringLiteral("Y"), QStringLiteral("MODORDF")},   {QStringLiteral("J"), QStringLiteral("MODCORC")},
        {QStringLiteral("E"), QStringLiteral("MODOFFF")},   {QStringLiteral("H"), QStringLiteral("MODRICF")},
        {QStringLiteral("C"), QStringLiteral("MODCOMM")},   {QStringLiteral("M"), QStringLiteral("MODCOMP")},
        {QStringLiteral("U"), QStringLiteral("MODCOMMC")},  {QStringLiteral("L"), QStringLiteral("MODFATTP")},
        {QStringLiteral("Q"), QStringLiteral("MODRAPC")},   {QStringLiteral("Ú"), QStringLiteral("MODNC")},
        {QStringLiteral("O"), QStringLiteral("MODRAPA")},   {QStringLiteral("K"), QStringLiteral("MODCHIAM")},
        {QStringLiteral("B"), QStringLiteral("MODBUST")},
    };
    // A letter without an entry gives an empty string, which layoutBackgroundFile tests for before
    // it builds a path.
    return pictures.value(letter);
}

QString layoutBackgroundFile(const QString &letter)
{
    const QString name = layoutBackgroundName(letter);
    if (name.isEmpty())
        return QString();
    const QString iso = GLocale().Iso.trimmed();
    // "IT" or no country gives MODULI; "DE" gives MODULI-DE.
    const QString folder =
        iso.isEmpty() || iso == QLatin1String("IT") ? QStringLiteral("MODULI") : QStringLiteral("MODULI-") + iso;
    // No separator is added between the last four characters of PathDitta and the folder name. For
    // letter "F" and an Italian user, a PathDitta ending in "001\" gives
    // "DITTA001\MODULI\MODFATT.bmp" below the shared folder.
    return GFolders().CartellaCondivisa + QStringLiteral("DITTA") + GCompanyFolder().PathDitta.right(4) + folder +
           u'\\' + name + QStringLiteral(".bmp");
}
