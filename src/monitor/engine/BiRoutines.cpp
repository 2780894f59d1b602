#include "monitor/engine/BiExtraction.h"

namespace bi
{

std::map<int, BiRoutineEntry> builtInBiRoutines()
{
    // The sales, bank-register, order, price, customer and job extractions add their
    // routines here, by RIFBI (1 and 13 share ElabOpt1_13, 7 and 8 ElabOpt7_8).
    return {};
}

} // namespace bi
