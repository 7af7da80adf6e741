/*
 * Turns a controller path into a lock file name, escaped by file_name_part.
 */
#include "check/device_lock.h"

#include "check/file_name_part.h"

namespace velmora::orvisto::check {

std::string lock_file_name(const std::string& path)
{
    return "orvisto-check-" + file_name_part(path) + ".lock";
}

}  // namespace velmora::orvisto::check
