#pragma once
// The alarms of the task monitor (AllarmCnt): the company's settings `tbAllarm` (one row:
// switched on or off, the window in days, ahead or back, and which kinds to watch) and its
// custom alarms `tbAllarm1` turned into up to eight alarm texts, one slot per kind:
//
//   0 fiscal deadline, 1 personal deadline (tbScad/tbScadd, yearly by day and month)
//   2 open customer order, 3 open supplier order with a delivery date in the window
//   4 sales instalment, 5 purchase instalment due in the window (tbSosp, tbSospA)
//   6 backup: none yet, or older than the window (company 001 only)
//   7 custom alarm whose due date is near
//
// Dates are compared as dates: the statements convert their date texts through the data
// layer's date function with bound dates, and a deadline of 29 February counts as 28
// February in every year.

#include "monitor/engine/TaskStore.h"

#include <QString>
#include <array>
#include <functional>

using AlarmTexts = std::array<QString, 8>;

// What a window shows of the computation: mode 0 its progress (50 at the start, then 60, 70,
// 80 and 90 after the deadline, order, instalment and backup groups), mode 1 each alarm
// found (its slot).
struct AlarmDisplay {
    std::function<void(int percent)> progress;
    std::function<void(int slot)> found;
};

// Mode 2 (the monitor) fills `texts` with the text of each alarm found (the dictionary's
// entry of its slot) and runs every group; mode 1 also tells `display` each slot found;
// mode 0 stops at the first group that finds an alarm and tells its progress. `count` is set
// to 1 by an alarm of slots 0 to 6 and raised by 1 by a custom alarm. True only in mode 0
// when an alarm was found. A database that cannot be opened or read ends the computation
// with the alarms found so far. `scope.today` is the day the windows count from.
bool AllarmCnt(int mode, const TaskScope &scope, int &count, AlarmTexts &texts, const AlarmDisplay &display = {});

// The dictionary entry (tbForm) of each slot's text.
int alarmTextEntry(int slot);

// A yearly deadline of `day` and `month` falls in [first, last] (29 February counts as 28).
bool yearlyDeadlineIn(int day, int month, const QDate &first, const QDate &last);
