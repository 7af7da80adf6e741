#pragma once

namespace velmora::orvisto::station {

// Where libpq looks for the password file on this system, as a person writes it.
const char* password_file_place();

}  // namespace velmora::orvisto::station
