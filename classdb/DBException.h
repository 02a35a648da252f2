#pragma once

namespace DataAccess {

// Thrown by value when a factory is asked to open a database file that does not exist.
class DBException { };

} // namespace DataAccess
