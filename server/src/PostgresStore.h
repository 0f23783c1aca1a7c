#pragma once

#include <memory>
#include <string>

#include "Store.h"

namespace server {

// The store in the PostgreSQL database that `conninfo` names (libpq's connection string), shared
// by any number of server processes. Throws StoreError when it cannot connect or migrate.
std::unique_ptr<Store> openPostgresStore(const std::string& conninfo, int connections);

}  // namespace server
