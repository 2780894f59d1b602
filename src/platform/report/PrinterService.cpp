/*
 * Holds one process-wide pointer to the printer service, null until one is set, and swaps it
 * without taking ownership.
 */
#include "platform/report/PrinterService.h"

#include <utility>

namespace report
{

namespace
{

PrinterService *&installedService()
{
    static PrinterService *service = nullptr;
    return service;
}

} // namespace

PrinterService *printerService()
{
    return installedService();
}

PrinterService *setPrinterService(PrinterService *service)
{
    return std::exchange(installedService(), service);
}

} // namespace report
