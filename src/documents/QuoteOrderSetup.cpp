#include "documents/QuoteOrderSetup.h"

#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTextStream>

namespace
{

std::function<void(QDialog &)> &quoteOrderRunner()
{
    static std::function<void(QDialog &)> runner;
    return runner;
}

} // namespace

void setQuoteOrderRunner(std::function<void(QDialog &)> runner)
{
    quoteOrderRunner() = std::move(runner);
}

QString quoteOrderFile()
{
    return GFolders().CartellaCondivisa + QStringLiteral("DITTA") + GCompanyFolder().PathDitta.right(4) +
           QStringLiteral("QuoteOrder") + (GLocale().Iso != QLatin1String("IT") ? QStringLiteral("-US") : QString()) +
           QStringLiteral(".ini");
}

void applyQuoteOrderCaptions(QWidget *window, const QStringList &lines)
{
    int counted = 0;
    for (const QString &line : lines) {
        if (line.startsWith(u'#'))
            continue;
        ++counted;
        if (auto *label = window->findChild<QLabel *>(QStringLiteral("Label%1").arg(counted)))
            label->setText(line);
        if (counted >= 7)
            if (auto *check = window->findChild<QAbstractButton *>(QStringLiteral("Check%1").arg(counted)))
                check->setText(line);
    }
}

void SettaQuoteOrder(QDialog *window, short mode, ui::DataControl *host, short editable)
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr record = host ? host->Recordset() : nullptr;
        if (!record || !record->hasCurrentRecord()) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        const QString stored = quoteOrderFile();
        QFile file(db::hostPath(stored));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(32) + QStringLiteral("\r\n\r\n[") + stored + u']', ui::vbInformation, zavroTitle);
            return;
        }
        QStringList lines;
        QTextStream in(&file);
        while (!in.atEnd())
            lines << in.readLine();
        file.close();
        window->setWindowTitle(DizionMsg(1437));
        const bool enabled = editable != 0;
        for (QWidget *child : window->findChildren<QWidget *>()) {
            const QString name = child->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("Label25")) || name == QLatin1String("ActiveBar31"))
                continue;
            if (name.startsWith(QLatin1String("MaskEdBox25")) && mode != 1)
                continue;
            child->setEnabled(enabled);
        }
        auto *data = window->findChild<ui::DataControl *>(QStringLiteral("DatMov"));
        if (mode == 1) {
            const char *fields[] = {"CODPROD", "SIGLA", "DESPROD", "QTAPROD"};
            for (int i = 0; i < 4; ++i)
                if (auto *box = window->findChild<ui::MaskEdBox *>(QStringLiteral("MaskEdBox25%1").arg(i))) {
                    box->setDataSource(data);
                    box->setDataField(QString::fromLatin1(fields[i]));
                }
            for (int i = 3; i <= 5; ++i)
                if (auto *label = window->findChild<QLabel *>(QStringLiteral("Label25%1").arg(i)))
                    label->setEnabled(enabled);
        }
        if (data)
            data->setRecordset(record);
        applyQuoteOrderCaptions(window, lines);
        ui::setMousePointerDefault();
        if (quoteOrderRunner())
            quoteOrderRunner()(*window);
        else
            window->exec();
    });
    ui::setMousePointerDefault();
}
