#pragma once
// Texts from the message catalogue by number, in the user's language.

#include <QString>

// Message text by number: tbMessage below 10000, tbMessageStmp from 10000 (number less
// 10000), tbMenu from 20000 (number less 20000); "&" becomes a line break; a number
// without text gives ">Messagge not found - Ref.<n><".
QString DizionMsg(int number);
