/*
 * Creates the workbooks named in a tab-separated seed file, each with a summary sheet and up to
 * three data sheets with headings. Every data row of the seed gives a path, a title, the sheet
 * names with their first data cells, a last row and the number that selects the headings.
 * Workbooks that already exist are skipped, so a repeated run adds just the missing ones. The
 * first failure stops the run, and the workbooks made before it stay.
 */
#include "install/InstalledWorkbooks.h"

#include "platform/office/CellReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <xlsxwriter.h>

namespace
{

// The column headings of each extraction's data sheets, by RIFBI and sheet (1 to 3), in the
// order of the columns its statement gives.
QStringList workbookHeadings(int rifbi, int sheet)
{
    // Empty parts are kept: "CONTO,,CAUSALE" gives three headings with a blank second one, so
    // CAUSALE stays over the third column. Repeated names are also kept, since position is what
    // counts.
    const auto split = [](const char *list) { return QString::fromUtf8(list).split(u','); };
    switch (rifbi) {
    case 1:
        return split("ANNO,MESE,CODICE_CF,NOMIN_CF,NAZIONE,TIPANA,ZONA,CODICE_CF,NOMIN_CF,NAZIONE,TIPANA,ZONA,"
                     "CODICE_AG,CODICE_AG1,CODICE,DESCRIZION,UNITA_MIS1,QUANTITA,PREZZ_VEND,CODICE_CAT,CT1,"
                     "CODICE_CATT1,CT2,CODICE_CATT2,CT3");
    case 2:
        // The only extraction whose headings depend on the sheet; the others give the same list
        // for each of their sheets.
        return sheet == 1 ? split("CONTO,,CAUSALE") : split("BANCA,DATA,DESCRIZIONE,NOTE,CAUSALE,DARE,AVERE");
    case 3:
        return split("NUMERO_DOC,NUMERO,DATA,ANNO_MESE,CODICE_CF,NOMIN_CF,TIPO,CODICE,DESCRIZION,QUANTITA2,"
                     "QUANTITA1,PREZZ_SCONT,DATACONS,DATACONS,,,PREZZ_VEND");
    case 4:
        return split("ANNO,CODICE_CF,NOMIN_CF,CT1,CT2,CT3,CODICE,DESCRIZION,UNITA_MIS1,QUANTITA,PREZZ_VEND");
    case 5:
        return split("CODICE,NOMINATIVO,INDIRIZZO,CAP,LOCALITA,PROVINCIA,PERS_RIF,PART_IVA,TELEFONO,FAX,"
                     "CODICEPLUS,TIPANA,ZONA,SETTORE,NAZIONE,PREZZ_LIST,NOTE");
    case 6:
        return split("CODICE_CF,NOMINATIVO,CODICE,DESCRIZION,UNITA_MIS1,FLAG1");
    case 7:
    case 8: {
        // Both extractions share the first twelve columns; 7 adds one more and 8 adds two, for 13
        // and 14.
        QStringList h = split("CODICE_CF,NOMINATIVO,CODICE,DESCRIZION,UNITA_MIS1,DATA1,DATA2,LISTINO,SCONTO,"
                              "SCONTO1,SCONTO2,QUANTITA");
        h << (rifbi == 7 ? QStringList{QStringLiteral("CCHECK")}
                         : QStringList{QStringLiteral("VAR_SU"), QStringLiteral("VAR_GIU")});
        return h;
    }
    case 9:
        return split("NUMERO_DOC,CODICE_CF,NOMINATIVO,CODICE,DESCRIZION,DATA1,DATA2,SPECIAL_PRICES,AGREED_TOTAL,"
                     "LOTTO");
    case 10:
        return split("CODICE_CF,NOMINATIVO,CODALT,VAR,DESCRIZION,PREZZ_VEN,SCONTO,SCONTO_2,SCONTO_3");
    case 11: {
        QStringList h = split("CODICE,NOMINATIVO");
        // Six groups of three follow the two fixed columns, 20 in all: Prezzo_1, Lotto_1, Data_1,
        // Prezzo_2 and so on.
        for (int k = 1; k <= 6; ++k)
            h << QStringLiteral("Prezzo_%1").arg(k) << QStringLiteral("Lotto_%1").arg(k)
              << QStringLiteral("Data_%1").arg(k);
        return h;
    }
    case 12:
        return split("ANNO,DATA,NOMIN_CF,CODICE,DESCRIZION,CODICE_CATT1,XXX,SOTTOCATEGORIA,QUANTITA,PREZZ_SCONT,"
                     "TotQta,T_MTR,T_TSK,PREZZ_VEN1");
    case 13:
        return split("ANNO,DATA,NOMIN_CF,CODICE,DESCRIZION,QUANTITA,PREZZ_SCONT,TotQta,T_MTR,T_TSK,PREZZ_VEN1,"
                     "PREZZ_VEND");
    case 14:
        return split("CODICE,DESCRIZION,QTA_ORD,RESIDUO,CODICE_CF,NOMIN_CF,DATA,DATACONS,REF_SP,LOTTO,DIM_X,DIM_Y,"
                     "DIM_Z,CODICE_MAT,PESO");
    case 15:
        return split("NUMERO_DOC,NUMEROBIS,DATA,EVASO,RUNDOC,CODDES,DESCRIZIONE,CODICE_CF,NOMIN_CF,RIFNSORD,RIFORD,"
                     "TIPO,CODICE,DESCRIZION,UNITA_MIS1,QUANTITA2,QUANTITA,QUANTITA1,PREZZ_ACQU,PREZZ_VEND,"
                     "CODICE_IVA,DATACONS,STATO,NOTE,RUN,CODICE_OPER,CODCENTRO,NUMLAV,TEMPOCNS,COSTOCNS,FI,"
                     "QTAARTLAV,RIFOF,POSIZIONE,RIFSP,RIFOCF,RIFSQZ,DATAINIZ,ORAINIZ,DATAFIN,ORAFIN,CODDS,CODDSSP,"
                     "CODDSVR,NUMERO_DOC_OC,NUMEROBIS_OC,RUNDOC_OC,DATACONS_OC");
    case 100:
        return split("NUMERO_DOC,DATAINIZLAV,CODICE_CF,NOMIN_CF,CODICEPLUS,CODICE1,LARGHEZZA,ALTEZZA,PESONETTO,"
                     "CODICE_MAT,MATERIALE,TRATT_SUP,QUANTITA2,CODDS,CODDSSP,CODDSVR,TRATT_TER,DESCRIZION,NOTE,"
                     "DESCRIZIONE,GARANZIA,QTAPL,DATACONS");
    default:
        // An unknown number gives no headings; the workbook and its sheets are still made.
        return {};
    }
}

// The two lists run in parallel: firstCells[i] is where the data of sheets[i] begins, so they must
// have the same length. Returns an empty text on success.
QString writeBiWorkbook(const QString &path, const QString &title, const QStringList &sheets,
                        const QStringList &firstCells, int maxRec, int rifbi)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return QStringLiteral("Cannot write %1").arg(path);
    lxw_format *heading = workbook_add_format(book);
    format_set_bold(heading);
    // the summary first: the title and the rows of each data sheet
    lxw_worksheet *summary = workbook_add_worksheet(book, "RIEPILOGO");
    worksheet_write_string(summary, 0, 0, title.toUtf8().constData(), heading);
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray name = sheets[i].toUtf8();
        lxw_worksheet *sheet = workbook_add_worksheet(book, name.constData());
        const office::CellPosition first = office::parseCell(firstCells[i]);
        const QStringList headings = workbookHeadings(rifbi, i + 1);
        // Rows and columns of the position count from 1, those of the library from 0. Data
        // starting at row 3, column 1 puts the headings at library row 1, column 0, which is cell
        // A2. Data starting in row 1 leaves no room above it, so no headings are written.
        if (first.row > 1)
            for (int c = 0; c < headings.size(); ++c)
                worksheet_write_string(sheet, lxw_row_t(first.row - 2), lxw_col_t(first.column - 1 + c),
                                       headings[c].toUtf8().constData(), heading);
        // Freezes the rows above the data: with data from row 3, rows 1 and 2 stay in view.
        worksheet_freeze_panes(sheet, lxw_row_t(first.row - 1), 0);
        // Counts the filled cells of column A from the first data row down to maxRec. For a sheet
        // DATI starting at row 3 with maxRec 5000 the formula is =COUNTA('DATI'!A3:A5000), so the
        // summary follows the data as it is filled in.
        const QString count = QStringLiteral("=COUNTA('%1'!A%2:A%3)").arg(sheets[i]).arg(first.row).arg(maxRec);
        // The title is in A1 and row 2 stays blank, so the first data sheet has its name in A3 and
        // its count in B3.
        worksheet_write_string(summary, lxw_row_t(2 + i), 0, name.constData(), nullptr);
        worksheet_write_formula(summary, lxw_row_t(2 + i), 1, count.toUtf8().constData(), nullptr);
    }
    // The file is written here, so a path that cannot be written shows up at this point, not at
    // workbook_new.
    if (workbook_close(book) != LXW_NO_ERROR)
        return QStringLiteral("Cannot write %1").arg(path);
    return {};
}

} // namespace

QString installBiWorkbooks(const QString &seedFile, const QString &shared, QStringList *written)
{
    QFile seed(seedFile);
    if (!seed.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Cannot read %1").arg(seedFile);
    const QStringList lines = QString::fromUtf8(seed.readAll()).split(u'\n');
    // The first line names the columns, and fields are looked up by name, so their order in the
    // seed is free.
    const QStringList columns = lines.value(0).trimmed().split(u'\t');
    auto field = [&](const QStringList &cells, const char *name) {
        // A column the seed lacks has index -1, for which value() gives an empty text; "\N" marks
        // a Null and also becomes empty.
        const QString v = cells.value(columns.indexOf(QString::fromLatin1(name)));
        return v == QLatin1String("\\N") ? QString() : v.trimmed();
    };
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        // Skips incomplete rows, among them the empty last piece left when the file ends with a
        // line break.
        if (cells.size() < columns.size())
            continue;
        // PATHH without its first character, under the shared folder
        const QString relative = field(cells, "PATHH").mid(1).replace(u'\\', u'/');
        // A PATHH of \BI\VENDITE.XLSX gives BI/VENDITE.XLSX. A row without a path has nothing to
        // create, and one with ".." could lead out of the shared folder.
        if (relative.isEmpty() || relative.contains(QLatin1String("..")))
            continue;
        const QString path = shared + u'/' + relative;
        // An existing workbook may hold the office's own work and is never rewritten; of two rows
        // with the same path, the first one makes the file.
        if (QFileInfo::exists(path))
            continue;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return QStringLiteral("Cannot create the folder of %1").arg(path);
        QStringList sheets, firstCells;
        // Reads SCHEDADATI1 with XX1, then 2 and 3, and stops at the first blank name. The names
        // therefore have no gaps, and the position in the list stays the sheet number that
        // workbookHeadings expects.
        for (int n = 1; n <= 3; ++n) {
            const QString sheet = field(cells, ("SCHEDADATI" + QByteArray::number(n)).constData());
            if (sheet.isEmpty())
                break;
            sheets << sheet;
            firstCells << field(cells, ("XX" + QByteArray::number(n)).constData());
        }
        // An empty or non-numeric MAXREC or RIFBI is read as 0.
        const QString failed = writeBiWorkbook(path, field(cells, "BI"), sheets, firstCells,
                                               field(cells, "MAXREC").toInt(), field(cells, "RIFBI").toInt());
        if (!failed.isEmpty())
            return failed;
        // Recorded after the workbook was closed without error, so the list holds finished files.
        if (written)
            *written << path;
    }
    return {};
}
