/*
 * The constructor swaps source_ in and saves the pointer the destructor restores.
 */
#include "sim/source.h"

namespace sim {

scoped_source::scoped_source() : previous(HID::use_device_source(&source_))
{
}

scoped_source::~scoped_source()
{
    HID::use_device_source(previous);
}

}  // namespace sim
