#pragma once

#include "station/technician_input.h"

namespace velmora::orvisto::station {

// The lines read from a descriptor (a terminal, a pipe, a scanner's keyboard input), waited
// for in slices of 100 ms with a look at `give_up` between them.
class descriptor_input : public technician_input {
public:
    explicit descriptor_input(int fd) : fd(fd) {}
    std::optional<std::string> next_line(const std::function<bool()>& give_up) override;
    bool ended() const override { return at_end && pending.empty(); }

private:
    std::optional<std::string> take_line();
    void read_some();

    const int fd;
    std::string pending;  // read, not yet returned
    bool at_end = false;
};

}  // namespace velmora::orvisto::station
