#pragma once
// Field data types by their ADO numbers, and the classes the routines test them by.

namespace db
{

enum DataType : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adBoolean = 11,
    adTinyInt = 16,
    adBigInt = 20,
    adBinary = 128,
    adDBTimeStamp = 135,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205,
};

inline bool isNumericType(int t)
{
    return t == adSmallInt || t == adInteger || t == adSingle || t == adDouble || t == adCurrency || t == adTinyInt ||
           t == adBigInt || t == adBoolean;
}
inline bool isTextType(int t)
{
    return t == adVarWChar || t == adLongVarWChar;
}
inline bool isDateType(int t)
{
    return t == adDBTimeStamp;
}

} // namespace db
