// The backup loop over the installation's catalogues (the order and stock repairs' backup).

#include "core/CatalogueBackups.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "maintenance/engine/ServerBackupLoop.h"
#include "maintenance/frmSistmz.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTime>

namespace
{

// The pause of the delay box (hh:mm:ss), letting window messages run.
void serverLoopPause(const QString &delay)
{
    // Text that does not read as hh:mm:ss counts as no pause, so the wait below ends at once;
    // "00:00:10" gives 10000 ms.
    const QTime t = QTime::fromString(delay.trimmed(), QStringLiteral("hh:mm:ss"));
    const int ms = t.isValid() ? t.msecsSinceStartOfDay() : 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The delay box's value as a number (its digits, hhmmss) times five, shown as hh:mm:ss again.
QString fiveTimes(const QString &delay)
{
    QString digits = delay;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // The digits are multiplied as one plain number: "00:00:10" becomes 000010, times five is 50,
    // and the result reads "00:00:50".
    const qlonglong value = digits.toLongLong() * 5;
    // Padding to at least six digits lets the cuts below find a pair for minutes and one for
    // seconds even when the value is small.
    const QString text = QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
    return text.left(text.size() - 4) + u':' + text.mid(text.size() - 4, 2) + u':' + text.right(2);
}

} // namespace

// An exception ends the whole loop, not just one catalogue. It is kept in a PendingError and
// reported last, once the pointer and the label are back to normal.
void frmSistmz::CopiaScrz_SP(const QString &condition)
{
    QString current;
    PendingError error;
    try {
        ui::setMousePointerHourglass();
        // Read once, so a click handled by processEvents does not change the run halfway. The
        // delay box, by contrast, is read again after each catalogue.
        const bool attachable = Check3->isChecked();
        LabelSez->setVisible(true);
        for (const QString &catalogue : backupLoopCatalogues(condition)) {
            current = catalogue;
            LabelSez->setText(QStringLiteral("[") + catalogue + QStringLiteral(".mdf ...]"));
            QCoreApplication::processEvents();
            backupLoopCatalogue(catalogue, attachable);
            serverLoopPause(MaskEdBox1->text());
        }
        QCoreApplication::processEvents();
        if (Text1->text().trimmed().isEmpty() && GOptions().LimitMg) {
            // the articles last, after a longer pause
            MaskEdBox1->setText(fiveTimes(MaskEdBox1->text()));
            // This catalogue is passed with false whatever Check3 says, and the pause after it
            // uses the raised value just written to the box.
            current = catalogueNameIn(QStringLiteral("ARTICOLI"), GCompanyFolder().PathDitta);
            backupLoopCatalogue(current, false);
            serverLoopPause(MaskEdBox1->text());
        }
        current.clear();
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    ui::setMousePointerDefault();
    LabelSez->setVisible(false);
    MsgErrore(error, QStringLiteral("Sect. CopiaScrz_SP()-2"));
}
