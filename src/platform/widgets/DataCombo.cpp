/*
 * Fills a combo box from the records of one data control and ties the choice to a field of a data
 * control's current record. syncFields sets the model's columns, which the other methods address
 * by number: 0 is the entry, 1 the value it stands for, 2 its description. A value comes in
 * through loadFromField or setBoundText and goes out through choose, which writes the field.
 * boundText_ is kept apart from the current index, so the choice can be looked up again whenever
 * the model is reset.
 */
#include "platform/widgets/DataCombo.h"

#include "platform/ui/RecordsetModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStylePainter>
#include <QTableView>
#include <algorithm>

namespace ui
{

DataCombo::DataCombo(QWidget *parent) : QComboBox(parent), model_(new RecordsetModel(this))
{
    setModel(model_);
    setModelColumn(0);
    setCurrentIndex(-1);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so the lookups in
    // selectBoundText and setText never write to the bound field.
    connect(this, &QComboBox::activated, this, &DataCombo::choose);
    connect(this, &QComboBox::currentTextChanged, this, [this] { emit Change(); });
    // The list follows the row source's records; the choice stays on its value.
    connect(model_, &QAbstractItemModel::modelReset, this, &DataCombo::selectBoundText);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataCombo::layOutList);
}

void DataCombo::setRowSource(DataControl *rowSource)
{
    // Stored handles are needed because one connection ends at the combo and the other at the
    // model; left in place, the former source would go on changing this list.
    for (const auto &c : rowConnections_)
        disconnect(c);
    rowConnections_.clear();
    rowSource_ = rowSource;
    if (rowSource) {
        rowConnections_ << connect(rowSource, &DataControl::recordsetBound, this, &DataCombo::reloadList);
        rowConnections_ << connect(rowSource, &DataControl::recordsetNotified, model_,
                                   &RecordsetModel::recordsetNotified);
    }
    reloadList();
}

void DataCombo::setListField(const QString &field)
{
    listField_ = field;
    syncFields();
}

void DataCombo::setBoundColumn(const QString &field)
{
    boundColumn_ = field;
    syncFields();
}

void DataCombo::setDescriptionField(const QString &field)
{
    descriptionField_ = field;
    // The table is made at the first non-empty field; later calls find it through the cast and
    // keep it.
    if (!field.isEmpty() && !qobject_cast<QTableView *>(view())) {
        // the open list as a table: the entry, then what it is
        auto *table = new QTableView(this);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setShowGrid(false);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->horizontalHeader()->setStretchLastSection(true);
        setView(table);
    }
    syncFields();
    layOutList();
}

QString DataCombo::descriptionOf(int row) const
{
    // The model has a column 2 only while a description field is set, so the field is tested
    // first.
    return descriptionField_.isEmpty() ? QString() : model_->value(row, 2).toString().trimmed();
}

QString DataCombo::shownText() const
{
    const QString description = currentIndex() >= 0 ? descriptionOf(currentIndex()) : QString();
    return description.isEmpty() ? currentText() : currentText() + QStringLiteral(" - ") + description;
}

void DataCombo::paintEvent(QPaintEvent *event)
{
    if (descriptionField_.isEmpty() || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Only the painted option gets the longer text; the item itself, which currentText() and
    // findText read, is untouched.
    option.currentText = shownText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void DataCombo::syncFields()
{
    // Column 1 falls back to the list field, so boundValueOf needs no special case: a list field
    // "Code" without a bound column gives the fields Code, Code.
    QStringList fields{listField_, boundColumn_.isEmpty() ? listField_ : boundColumn_};
    if (!descriptionField_.isEmpty())
        fields << descriptionField_;
    model_->setFields(fields);
}

void DataCombo::layOutList()
{
    auto *table = qobject_cast<QTableView *>(view());
    if (!table || descriptionField_.isEmpty())
        return;
    // The bound value is there for lookup, not for show.
    table->setColumnHidden(1, true);
    table->resizeColumnToContents(0);
    table->resizeColumnToContents(2);
    table->setMinimumWidth(table->columnWidth(0) + table->columnWidth(2) + 24);
    // the box is wide enough for the entry and its description
    int widest = 0;
    for (int row = 0; row < model_->rowCount(); ++row)
        widest = std::max(widest, fontMetrics().horizontalAdvance(model_->value(row, 0).toString().trimmed() +
                                                                  QStringLiteral(" - ") + descriptionOf(row)));
    // The minimum width only grows: with 200 set, a widest text of 130 keeps 200 (130 + 40 = 170),
    // and one of 190 raises it to 230.
    setMinimumWidth(std::max(minimumWidth(), widest + 40));
}

void DataCombo::reloadList()
{
    syncFields();
    model_->setRecordset(rowSource_ ? rowSource_->Recordset() : nullptr);
}

QString DataCombo::boundValueOf(int row) const
{
    return model_->value(row, 1).toString();
}

void DataCombo::selectBoundText()
{
    int found = -1;
    // A null text means no value and chooses nothing, while an empty one is looked up and may find
    // a blank entry. Among entries with equal values the first wins.
    if (!boundText_.isNull()) {
        const QString wanted = boundText_.trimmed();
        for (int row = 0; row < model_->rowCount() && found < 0; ++row)
            if (boundValueOf(row).trimmed() == wanted)
                found = row;
    }
    setCurrentIndex(found);
}

void DataCombo::setBoundText(const QString &value)
{
    // The text is remembered even when no entry has it yet, so a list filled later can still
    // choose it.
    boundText_ = value;
    selectBoundText();
}

void DataCombo::setDataSource(DataControl *dataSource)
{
    for (const auto &c : dataConnections_)
        disconnect(c);
    dataConnections_.clear();
    dataSource_ = dataSource;
    if (dataSource) {
        dataConnections_ << connect(dataSource, &DataControl::recordsetBound, this, &DataCombo::loadFromField);
        dataConnections_ << connect(dataSource, &DataControl::recordsetNotified, this, &DataCombo::loadFromField);
    }
    loadFromField();
}

void DataCombo::setDataField(const QString &field)
{
    dataField_ = field;
    loadFromField();
}

void DataCombo::loadFromField()
{
    dataChanged_ = false;
    db::RecordsetPtr rs = dataSource_ ? dataSource_->Recordset() : nullptr;
    // Without a recordset or a field name the combo keeps the choice it has.
    if (!rs || dataField_.isEmpty())
        return;
    QString value;
    try {
        // A record being added is read whatever Bof and Eof say; otherwise there must be a current
        // record. If there is none, the value stays null and no entry is chosen.
        if (rs->State() == db::adStateOpen && (rs->EditMode() == db::adEditAdd || (!rs->Bof() && !rs->Eof())))
            value = rs->fields().Item(dataField_).Value().toString();
    } catch (const db::DbException &) {
        value.clear();
    }
    setBoundText(value);
}

void DataCombo::setText(const QString &text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    const int row = findText(text, Qt::MatchExactly);
    // Text that is not in the list clears both the value and the choice. The bound field is not
    // written and Click is not raised.
    boundText_ = row >= 0 ? boundValueOf(row) : QString();
    setCurrentIndex(row);
}

void DataCombo::choose(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    // After activated the index is already set; this serves calls from code.
    if (currentIndex() != row)
        setCurrentIndex(row);
    const QVariant value = model_->value(row, 1);
    boundText_ = value.toString();
    db::RecordsetPtr rs = dataSource_ ? dataSource_->Recordset() : nullptr;
    if (rs && !dataField_.isEmpty()) {
        try {
            rs->fields().Item(dataField_).setValue(value);
            // Set after the write, because a notification raised during it would run
            // loadFromField, which clears the flag.
            dataChanged_ = true;
        } catch (const db::DbException &e) {
            dataSource_->reportError(e);
        }
    }
    emit Click();
}

void DataCombo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QComboBox::mouseDoubleClickEvent(event);
    emit DblClick();
}

// The combo box filters the events of its own line edit (editable combos).
bool DataCombo::eventFilter(QObject *watched, QEvent *event)
{
    // The line edit takes its own double clicks, so they are caught here and then passed on as
    // usual.
    if (event->type() == QEvent::MouseButtonDblClick && watched == lineEdit())
        emit DblClick();
    return QComboBox::eventFilter(watched, event);
}

} // namespace ui
