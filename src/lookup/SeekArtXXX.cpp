/*
 * Lets the user pick an article in the general list window and copies the pick into the caller's
 * controls. `chooseArticle` builds the statement, opens it on the window's data control, lays out
 * the grid and shows the window modally, then reads the current row. `SeekArtXXX` is the
 * write-back on top of it and touches no control when the result is empty.
 */
#include "lookup/SeekArtXXX.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "lookup/ListGridLayout.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/DataControl.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

std::optional<ChosenArticle> chooseArticle()
{
    std::optional<ChosenArticle> chosen;
    atRoutineBoundary(QStringLiteral("Sect. SeekArtXXX()"), [&] {
        ui::setMousePointerHourglass();
        auto window = std::make_unique<frmSeekXXX>();
        // Declared after `window`, so it is destroyed first: on each way out of the block the
        // window is unloaded while the object still exists, and the pointer is restored. The
        // `loaded()` test avoids a second unload when the user has already closed it.
        struct Unload {
            frmSeekXXX *window;
            ~Unload()
            {
                if (window->loaded())
                    window->Unload();
                ui::setMousePointerDefault();
            }
        } unload{window.get()};
        const QString kind = QStringLiteral("Articoli di Magazzino");
        window->setTag(kind);
        window->setCaption(DizionMsg(1393));
        // With FastExe and QrySel on and OrdCD at 1 this gives "SELECT TOP(0) NUMERO, CODICE,
        // DESCRIZION FROM tbArticoli ORDER BY CODICE". NUMERO gets no grid column below but must
        // stay selected, as the result reads it.
        const QString statement = QStringLiteral("SELECT ") +
                                  (GOptions().FastExe && GOptions().QrySel ? QStringLiteral("TOP(0) ") : QString()) +
                                  QStringLiteral("NUMERO, CODICE, DESCRIZION FROM tbArticoli ORDER BY ") +
                                  (GOptions().OrdCD == 1 ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION"));
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        if (ApriDBAdo(window.get(), window->DatXXX, file, statement, connection, rows) != 0)
            return;
        window->DatXXX->setConnectionString(connection->ConnectionString);
        window->DatXXX->setRecordSource(statement);
        ListGridLayout layout;
        layout.columnCount = 2;
        layout.columns = {listColumn(0, 1084, 1700, -1, "CODICE"), listColumn(1, 787, 7000, -1, "DESCRIZION")};
        layout.windowWidth = 10000;
        layout.gridWidth = 10000 - 675;
        layout.searchBox.left = 2340;
        layout.searchBox.width = 4640;
        layout.searchBox.mask = upperCaseMask(50);
        applyListGridLayout(*window, layout);
        window->vrf->setText(QStringLiteral("00"));
        ui::setMousePointerDefault();
        window->showModal();
        // A choice needs both a window that is still loaded and the "00" set before the show.
        if (!window->loaded() || window->vrf->text() != QLatin1String("00"))
            return;
        const db::RecordsetPtr rs = window->DatXXX->Recordset();
        if (!rs || rs->Bof() || rs->Eof())
            return;
        chosen = ChosenArticle{rs->value(QStringLiteral("NUMERO")), rs->value(QStringLiteral("CODICE")).toString(),
                               rs->value(QStringLiteral("DESCRIZION")).toString()};
    });
    return chosen;
}

void SeekArtXXX(QLineEdit *number, QLineEdit *code, QLineEdit *description, QObject *grid)
{
    const std::optional<ChosenArticle> article = chooseArticle();
    if (!article)
        return;
    if (number)
        number->setText(article->number.toString());
    if (code)
        code->setText(article->code);
    if (description)
        description->setText(article->description);
    if (grid)
        grid->setProperty("Tag", article->code);
}
