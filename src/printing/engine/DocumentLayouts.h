#pragma once
// The print layouts of the commercial documents, as the document print engine reads them
// from the company's XIMPOSTAZ: the family of a document type letter (tbMConf1), its
// default and chosen layouts (tbMConf), the layout's elements (tbModuli), the digit code of
// quantities in letters (tbMQtaLett) and the background picture of the pre-printed form.
// "Z" (a batch of invoices) reads the layouts of "F"; every other letter its own.

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <optional>

// The letter whose layouts a type letter prints on.
QString layoutFamilyLetter(const QString &letter);

struct LayoutFamily {
    QString letter;   // the family read ("F" for "Z")
    short TOTMOD = 1; // layouts 1 … TOTMOD; 1 when the family has no row
    QString caption;  // in the user's language
};

// The layout shown first: layout 1 of the family, or for "R" the layout whose CORRISPETT
// is the document's (1 when set, 0 otherwise).
struct DefaultLayout {
    short MODD = 1;
    QString CNT1;
    bool PRVW = false;
    QString TIPOSTAMP1;
    short NUMCOPIE = 1;
    bool SALTOPGMAN = false;
    QString NOTE;
    int SQZ = 0;
};

// The page settings of the layout the print dialog fixed.
struct ChosenLayout {
    short NUMCOPIE = 1;
    int TIPP = 0;
    bool SALTOPGMAN = false;
    bool CNT2 = false;  // no background picture
    bool CNT22 = false; // the background stretched to the page width
    QString ORDD;
    short POLLICI = 12;
    bool SCONTO1 = false;
    bool PIVA = false;
    bool PIVA1 = false;
    QString LOGOAZIEND;
    QString LOGOAZIEND1;
    QString TESTO1;
    QString TESTO2;
    QString TESTO3;
    // Lines of the page: a Letter page (11 inches) has 66, an A4 page (12 inches) 70.
    int pageLines() const { return POLLICI == 11 ? 66 : 70; }
};

// One printed item of a layout.
struct LayoutElement {
    int CNT0 = 0;
    QString CNT1;
    bool CNT2 = true; // printed
    int INIZIO_RIG = 0;
    int INIZIO_COL = 0;
    int RIGHE = 1;
    int COLONNE = 0;
    QString STRINGA1;
    QString caption; // in the user's language
    QString CNT3;    // kind
    QString CAMPO;
    bool COMPRESSO = false;
    QString FORMATO;
    QString FONTNAME; // empty: the standard font
    double FONTSIZE = 0;
    bool FONTBOLD = false;
    bool FONTITALIC = false;
    bool FONTUNDERLINE = false;
    bool FONTSTRIKETHRU = false;
    long COLOR = 0;
    short MODD = 1;
    short POSIZ = 1;
};

// Each reader runs on the connection of the company's XIMPOSTAZ; data errors are thrown.
LayoutFamily readLayoutFamily(db::Connection &ximpostaz, const QString &letter);
std::optional<DefaultLayout> readDefaultLayout(db::Connection &ximpostaz, const QString &letter, bool corrispett);
std::optional<ChosenLayout> readChosenLayout(db::Connection &ximpostaz, const QString &letter, short modd);
// The elements in the order CNT0, CNT1, INIZIO_COL.
QList<LayoutElement> readLayoutElements(db::Connection &ximpostaz, const QString &letter, short modd);
// The letter that prints the digit (empty when the code has no row for it).
QString readDigitLetter(db::Connection &ximpostaz, int digit);

// The file name (without ".bmp") of a letter's background picture; empty for the letters
// without a pre-printed form.
QString layoutBackgroundName(const QString &letter);
// The stored path of that picture: the company's "MODULI" folder in the shared folder
// ("MODULI-" and the country code for users outside Italy); empty when the letter has none.
QString layoutBackgroundFile(const QString &letter);
