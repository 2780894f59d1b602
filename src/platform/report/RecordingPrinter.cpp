/*
 * Swaps the factory that opens printer devices for one whose devices print nothing and append each
 * text, picture and box to the recorder's public lists. Each call of the factory gives a new
 * device, which keeps its own document and page number and stamps both on what it records. The
 * recorder's constructor saves the previous factory and printer list and its destructor puts them
 * back, so recorders that overlap must be destroyed in reverse order. The lists can be read
 * directly or as lines of text.
 */
#include "platform/report/RecordingPrinter.h"

#include "platform/report/PrinterDevice.h"

namespace report
{

namespace
{

class RecordingDevice : public PrinterDevice
{
public:
    // The number is taken before the setup is appended: with two documents already recorded, this
    // one is 3 and its setup is documents[2].
    RecordingDevice(RecordingPrinter &recording, const PrinterSetup &setup)
        : recording_(recording), setup_(setup), document_(int(recording.documents.size()) + 1)
    {
        recording_.documents << setup;
    }

    QSizeF pageSize() const override { return paperTwips(setup_); }

    void text(double x, double y, const PrinterFont &font, long colour, const QString &text) override
    {
        RecordingPrinter::Output o = at(x, y);
        o.font = font;
        o.colour = colour;
        o.text = text;
        recording_.outputs << o;
    }

    // The image itself is not kept; its source goes into the text field, which is why texts() has
    // to skip pictures.
    void picture(const QRectF &area, const QImage &, const QString &source) override
    {
        RecordingPrinter::Output o = at(area.x(), area.y());
        o.isPicture = true;
        o.area = area;
        o.text = source;
        recording_.outputs << o;
    }

    void box(const QRectF &area, long colour) override
    {
        RecordingPrinter::Output o = at(area.x(), area.y());
        o.isBox = true;
        o.area = area;
        o.colour = colour;
        recording_.outputs << o;
    }

    // Only the count moves on, so a page without output leaves no trace in the recording.
    void newPage() override { ++page_; }
    void endDocument() override { ++recording_.ended; }
    void abortDocument() override { ++recording_.aborted; }

private:
    // An output of the current page at (x, y).
    RecordingPrinter::Output at(double x, double y) const
    {
        RecordingPrinter::Output o;
        o.document = document_;
        o.page = page_;
        o.x = x;
        o.y = y;
        return o;
    }

    RecordingPrinter &recording_;
    PrinterSetup setup_;
    int document_;
    int page_ = 1;
};

QString twips(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

RecordingPrinter::RecordingPrinter(const QStringList &installed)
{
    previous_ = setPrinterDeviceFactory(
        [this](const PrinterSetup &setup) { return std::make_unique<RecordingDevice>(*this, setup); });
    previousInstalled_ = setInstalledPrinters(installed);
}

RecordingPrinter::~RecordingPrinter()
{
    // An open document goes first: its device holds a reference to this object and must not
    // outlive it.
    currentPrinter().KillDoc();
    setPrinterDeviceFactory(std::move(previous_));
    setInstalledPrinters(std::move(previousInstalled_));
}

QStringList RecordingPrinter::texts() const
{
    QStringList out;
    for (const Output &o : outputs)
        if (!o.isPicture && !o.isBox)
            out << o.text;
    return out;
}

// A colour of 0 is left out of a text line, and a box line carries its area only. A plain text
// reads: page 1 x 120.00 y 240.00 "Arial" 10 "Total".
QString RecordingPrinter::toText() const
{
    QString out;
    for (const Output &o : outputs) {
        out += QStringLiteral("page ") + QString::number(o.page) + u' ';
        if (o.isBox) {
            out += QStringLiteral("box ") + twips(o.area.x()) + u' ' + twips(o.area.y()) + u' ' +
                   twips(o.area.width()) + u' ' + twips(o.area.height()) + u'\n';
            continue;
        }
        if (o.isPicture) {
            out += QStringLiteral("picture \"") + o.text + QStringLiteral("\" ") + twips(o.area.x()) + u' ' +
                   twips(o.area.y()) + u' ' + twips(o.area.width()) + u' ' + twips(o.area.height()) + u'\n';
            continue;
        }
        out += QStringLiteral("x ") + twips(o.x) + QStringLiteral(" y ") + twips(o.y) + QStringLiteral(" \"") +
               o.font.name + QStringLiteral("\" ") + QString::number(o.font.size);
        if (o.font.bold)
            out += QStringLiteral(" bold");
        if (o.font.italic)
            out += QStringLiteral(" italic");
        if (o.font.underline)
            out += QStringLiteral(" underline");
        if (o.font.strikethru)
            out += QStringLiteral(" strike");
        if (o.colour != 0)
            out += QStringLiteral(" colour ") + QString::number(o.colour);
        out += QStringLiteral(" \"") + o.text + QStringLiteral("\"\n");
    }
    return out;
}

} // namespace report
