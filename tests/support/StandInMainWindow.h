#pragma once
// A main window for code that runs without the shell: a plain QMainWindow with a client
// area, the command bar "ActiveBarPrc" and the image lists the toolbar pictures come from.
// Work windows and the lookup window reach it through MainWindowLink once it is registered
// as "Zero". Free of any test framework, so that benchmarks can use it as tests do.

#include "core/ImageLists.h"
#include "core/MainWindowLink.h"
#include "platform/widgets/CommandBar.h"

#include <QMainWindow>
#include <QMdiArea>

class StandInMainWindow : public QMainWindow, public MainWindowLink
{
public:
    StandInMainWindow()
    {
        area_ = new QMdiArea;
        setCentralWidget(area_);
        bar_ = new ui::CommandBar;
        bar_->setObjectName(QStringLiteral("ActiveBarPrc"));
        setMenuWidget(bar_);
        fillImageLists(lists_);
    }
    QWidget *frame() override { return this; }
    QMdiArea *clientArea() override { return area_; }
    ui::CommandBar *commandBar() override { return bar_; }
    ImageLists &imageLists() override { return lists_; }
    QString Tag() const override { return tag_; }
    void setTag(const QString &tag) override { tag_ = tag; }

private:
    QMdiArea *area_;
    ui::CommandBar *bar_;
    ImageLists lists_;
    QString tag_;
};
