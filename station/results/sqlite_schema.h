#pragma once

#include "station/results/sqlite_db.h"

namespace velmora::orvisto::station {

constexpr int sqlite_schema_version = 3;

// Makes a new file's tables, or brings an earlier version's up to date in place. Throws a
// store_error, leaving the file as it was, for a file that is no results database or one
// of a later version.
void prepare_schema(sqlite_db& db);

}  // namespace velmora::orvisto::station
