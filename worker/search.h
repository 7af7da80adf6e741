#pragma once

#include <string>

#include "worker/controller_table.h"
#include "worker/search_state.h"

namespace velmora::orvisto {

struct search_result {
    std::string path;  // the first present controller that the table lists; empty for none
    search_state state;
};

// One search of the present HID devices for a controller that `table` lists. Where none is
// found, the state says why.
search_result search_controller(const located_table& table);

}  // namespace velmora::orvisto
