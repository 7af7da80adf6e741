#include "station/results/server_link.h"

namespace velmora::orvisto::station {

bool is_server_target(const std::string& target)
{
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0 ||
           target.rfind("service=", 0) == 0;
}

}  // namespace velmora::orvisto::station
