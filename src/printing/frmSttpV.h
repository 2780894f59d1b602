#pragma once
// The report viewer ("Anteprima di Stampa"): a window of its own per report shown, with
// the paginated preview `CARViewer1` filling it, the hidden report path `Text1` and the
// hidden data control `DatCryst` through which the spool reports receive their rows.
// `NumTent` is 0 until the runner has shown a report in it, then 1. Its toolbar prints
// (the pages the print dialog asks for), writes a PDF file, exports, moves through the pages
// (first, previous, next, last, with the counter "Pagina n di N" between them), zooms and
// shows the report file's information.

#include "platform/report/Report.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;
namespace ui
{
class DataControl;
}

class frmSttpV : public QWidget
{
    Q_OBJECT
public:
    explicit frmSttpV(QWidget *parent = nullptr);
    ~frmSttpV() override;

    QPrintPreviewWidget *CARViewer1;
    QLineEdit *Text1;
    ui::DataControl *DatCryst;
    QToolBar *Toolbar1;
    QLabel *PageCounter;
    short NumTent = 0;

    // The viewer operations: the report source, the refresh switch, view, print, refresh
    // and the busy state.
    void setReportSource(std::shared_ptr<report::Report> report, report::TableReader reader);
    report::Report *reportSource() const { return report_.get(); }
    void setEnableRefresh(bool on) { refresh_ = on; }
    bool enableRefresh() const { return refresh_; }
    // Renders the report and shows its pages; throws ReportError and database errors.
    void ViewReport();
    // Reads the rows again and shows the pages anew.
    void Refresh();
    // Prints the pages on the default printer, without a prompt.
    void PrintReport();
    // Prints on the viewer's printer the pages its print range names (as the print dialog
    // left it: every page, a range, or the page shown).
    void printChosenPages();
    QPrinter &printer() { return *printer_; }

    // The page shown (from 1) and the page count; showPage moves to a page.
    int currentPage() const;
    int pageCount() const;
    void showPage(int page);
    bool IsBusy() const { return busy_; }
    const report::PageList &pages() const { return pages_; }

    // The file information box (the toolbar's "Info").
    void showFileInformation();
    // Modal: the window is shown and the call returns when it is closed.
    void showModally();
    // Unloads the window (closes and deletes it).
    void unload();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onTool(const QString &name);
    // The section of the window's error box: the report's file.
    QString fileSection() const;
    void render();
    void updatePageCounter();

    std::shared_ptr<report::Report> report_;
    report::TableReader reader_;
    report::PageList pages_;
    std::unique_ptr<QPrinter> printer_;
    bool refresh_ = true;
    bool busy_ = false;
    bool refreshPending_ = false;
};
