/*
 * Names, as unexpanded text, where libpq looks for passwords on Windows.
 */
#include "station/results/password_file.h"

namespace velmora::orvisto::station {

const char* password_file_place()
{
    return "%APPDATA%\\postgresql\\pgpass.conf or PGPASSFILE";
}

}  // namespace velmora::orvisto::station
