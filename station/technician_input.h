#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace velmora::orvisto::station {

// The lines the technician types or scans (--ask-serial's barcodes).
class technician_input {
public:
    virtual ~technician_input() = default;
    // The next line, without its end; nothing once the input has ended (ended() says so)
    // or, while it waits, as soon as `give_up` says so.
    virtual std::optional<std::string> next_line(const std::function<bool()>& give_up) = 0;
    virtual bool ended() const = 0;
};

// The lines of a stream whose reads never wait on a person (a string, a file).
class stream_input : public technician_input {
public:
    explicit stream_input(std::istream& in) : in(in) {}
    std::optional<std::string> next_line(const std::function<bool()>& give_up) override;
    bool ended() const override { return !in; }

private:
    std::istream& in;
};

// Standard input. On POSIX it is waited for in short slices, so that a stop asked at any
// moment ends the wait; on Windows it is read as a stream, whose console read Ctrl+C ends.
std::unique_ptr<technician_input> standard_input();

}  // namespace velmora::orvisto::station
