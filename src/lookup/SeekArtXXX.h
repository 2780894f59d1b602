#pragma once
// The article lookup of the search-condition and print windows: the coded-table lookup on
// the company's articles ("Articoli di Magazzino"), by description (by code with the option
// OrdCD at 1), empty until the user types with the options FastExe and QrySel on. A chosen
// article is written into the controls given: its number, code and description, and its
// code into the grid's `Tag`; closing without a choice leaves them as they were.

#include <QString>
#include <QVariant>
#include <optional>

class QLineEdit;
class QObject;

struct ChosenArticle {
    QVariant number;
    QString code;
    QString description;
};

// Shows the lookup modally; the chosen article, none when the user left it.
std::optional<ChosenArticle> chooseArticle();

// The lookup with its write-back; any control may be null.
void SeekArtXXX(QLineEdit *number, QLineEdit *code, QLineEdit *description, QObject *grid);
