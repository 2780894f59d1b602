/*
 * A navigation bar that holds one recordset and spreads its notifications to the bound controls.
 * setRecordset is the centre: Refresh ends in it, and it moves the listener from the old recordset
 * to the new one and announces the change. The buttons only move the recordset; the controls hear
 * of it through that listener. Errors from the buttons and from bound controls meet in
 * reportError.
 */
#include "platform/widgets/DataControl.h"

#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace ui
{

namespace
{
constexpr long errIgnoredByDataControls = 383;
}

DataControl::DataControl(QWidget *parent) : QWidget(parent), caption_(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct {
        NavigationButton which;
        const char *text;
        const char *name;
    } looks[] = {
        {FirstButton, "|<", "first"},
        {PreviousButton, "<", "previous"},
        {NextButton, ">", "next"},
        {LastButton, ">|", "last"},
    };
    // buttons_ has no initial values and updateButtons goes through all four slots, so this table
    // must name each NavigationButton.
    for (const auto &look : looks) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(look.name));
        button->setText(QString::fromLatin1(look.text));
        button->setAutoRaise(true);
        // Copied for the lambda, which outlives the constructor's local table.
        const NavigationButton which = look.which;
        connect(button, &QToolButton::clicked, this, [this, which] { navigate(which); });
        buttons_[look.which] = button;
    }
    layout->addWidget(buttons_[FirstButton]);
    layout->addWidget(buttons_[PreviousButton]);
    caption_->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption_, 1);
    layout->addWidget(buttons_[NextButton]);
    layout->addWidget(buttons_[LastButton]);
    updateButtons();
}

DataControl::~DataControl()
{
    if (rs_ && listenerId_)
        rs_->removeMoveListener(listenerId_);
}

QString DataControl::Caption() const
{
    return caption_->text();
}

void DataControl::setCaption(const QString &caption)
{
    caption_->setText(caption);
}

void DataControl::setRecordset(db::RecordsetPtr recordset)
{
    // The id belongs to the old recordset, so the listener is removed before rs_ is replaced; 0
    // then stands for none registered.
    if (rs_ && listenerId_)
        rs_->removeMoveListener(listenerId_);
    listenerId_ = 0;
    rs_ = std::move(recordset);
    if (rs_) {
        // The recordset may outlive this control (a routine keeps it): the listener checks.
        QPointer<DataControl> self(this);
        listenerId_ = rs_->addMoveListener([self](int reason) {
            if (!self)
                return;
            emit self->recordsetNotified(reason);
            emit self->MoveComplete(reason);
        });
    }
    updateButtons();
    // Sent for a null recordset too, so that bound controls can let go of the old one;
    // MoveComplete is then left out.
    emit recordsetBound();
    if (rs_)
        emit MoveComplete(db::adRsnMove);
}

void DataControl::Refresh()
{
    if (recordSource_.trimmed().isEmpty())
        throw db::DbException(db::adErrInvalidArgument, QStringLiteral("The data control has no record source."));
    // Opened as a local object: if Open throws, setRecordset is not reached and rs_ is unchanged.
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(recordSource_, connectionString_, db::adOpenKeyset, db::adLockOptimistic);
    setRecordset(rs);
}

void DataControl::reportError(long number, const QString &description)
{
    bool cancelDisplay = false;
    // Handlers answer through the reference, so they must run during the emit, before the flag is
    // tested.
    emit Error(number, description, cancelDisplay);
    if (!cancelDisplay)
        showDataError(number, description);
}

void showDataError(long number, const QString &description)
{
    if (number == errIgnoredByDataControls)
        return;
    MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description);
}

QAbstractButton *DataControl::navigationButton(NavigationButton which) const
{
    return buttons_[which];
}

void DataControl::navigate(NavigationButton which)
{
    if (!rs_)
        return;
    try {
        // A closed or empty recordset has nowhere to move, so the click does nothing.
        if (rs_->State() != db::adStateOpen || rs_->RecordCount() <= 0)
            return;
        // Stepping past either end comes back to the last or the first record.
        switch (which) {
        case FirstButton:
            rs_->MoveFirst();
            break;
        case PreviousButton:
            if (!rs_->Bof())
                rs_->MovePrevious();
            if (rs_->Bof())
                rs_->MoveFirst();
            break;
        case NextButton:
            // On the last of five records MoveNext reaches Eof and MoveLast returns to the fifth;
            // when already at Eof only MoveLast runs.
            if (!rs_->Eof())
                rs_->MoveNext();
            if (rs_->Eof())
                rs_->MoveLast();
            break;
        case LastButton:
            rs_->MoveLast();
            break;
        }
    } catch (const db::DbException &e) {
        // A button click has no caller to trap the exception, so it is reported here.
        reportError(e);
    }
}

void DataControl::updateButtons()
{
    // An empty or closed recordset still enables the buttons; navigate does the finer check.
    for (QAbstractButton *button : buttons_)
        button->setEnabled(rs_ != nullptr);
}

} // namespace ui
