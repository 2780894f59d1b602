#pragma once
// The shared state of the long-lived connections (companies, message catalogue, fiscal
// warehouse) and recordsets. Part of the one global object (core/Globals.h).

#include <memory>

namespace db
{
class Connection;
class Recordset;
} // namespace db

struct ConnectionGlobals {
    std::shared_ptr<db::Connection> ConnDitte;
    std::shared_ptr<db::Connection> ConnDizion;
    std::shared_ptr<db::Connection> ConnMagFisc; // fiscal warehouse (option FiscMg)
    std::shared_ptr<db::Recordset> RsMovMag;
    std::shared_ptr<db::Recordset> RsMovvMag;
};

// The connection part of the program's one global object.
ConnectionGlobals &GConnections();
