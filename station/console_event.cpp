/*
 * Sorts console events by whether the process ends after them: close, logoff and shutdown also
 * make the handler wait, while other leaves both flags false.
 */
#include "station/console_event.h"

namespace velmora::orvisto::station {

console_answer answer_to(console_event event)
{
    switch (event) {
    case console_event::interrupt:
    case console_event::break_key:
        return {true, false};
    case console_event::close:
    case console_event::logoff:
    case console_event::shutdown:
        return {true, true};
    case console_event::other:
        break;
    }
    return {};
}

}  // namespace velmora::orvisto::station
