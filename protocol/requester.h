#pragma once

#include <cstdint>
#include <stdexcept>

#include "protocol/transceiver.h"

namespace zundrel::vendor {

// Turns the message traffic of a transceiver into calls: a request, then the response
// with the same command. Made for one request; calls on one transceiver must not overlap.
class Requester {
public:
    class RpcFailureException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    Requester(Transceiver* transceiver, std::uint32_t timeoutMs);

    // A request that expects no response.
    void Send(std::uint8_t command, const std::uint8_t* input, std::uint32_t inputLength);
    // On return the first `outputLength` bytes of the response payload are in `output`.
    void Call(std::uint8_t command, std::uint8_t* output, std::uint32_t outputLength,
              const std::uint8_t* input, std::uint32_t inputLength);
    // One bounded wait for the response; a response too short for `output` is lost.
    bool Receive(std::uint8_t command, std::uint8_t* output, std::uint32_t outputLength);

    Transceiver* transceiver;
    std::uint32_t timeoutMs;
};

}  // namespace zundrel::vendor
