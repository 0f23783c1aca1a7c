#pragma once

#include <memory>
#include <string>

#include "Store.h"

namespace server {

// The store in one SQLite file, in WAL mode so that readers never wait for the writer; several
// server processes on one host may share the file. Throws StoreError when it cannot be opened or
// migrated.
std::unique_ptr<Store> openSqliteStore(const std::string& file, int connections);

}  // namespace server
