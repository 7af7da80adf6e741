/*
 * Makes a blocking call out of a send and repeated waits on the transceiver's response queue.
 * Receive reports a miss as false, and Call decides whether to wait again or to throw.
 */
#include "protocol/requester.h"

#include <algorithm>
#include <chrono>

#include "protocol/commands.h"

namespace zundrel::vendor {

namespace {

constexpr std::uint32_t responseWaitMs = 2000;

}  // namespace

Requester::Requester(Transceiver* transceiver, std::uint32_t timeoutMs)
    : transceiver(transceiver),
      timeoutMs(timeoutMs)
{
}

void Requester::Send(std::uint8_t command, const std::uint8_t* input, std::uint32_t inputLength)
{
    // Cleared before sending: a late answer to an earlier request with the same command would be
    // taken for this one's, and clearing afterwards could drop a quick reply.
    transceiver->ClearResponses();
    Message request;
    request.reportId = requestReportId;
    request.command = command;
    if (inputLength > 0)
        request.payload.assign(input, input + inputLength);
    if (!transceiver->Send(request))
        throw RpcFailureException("Unable to send report");
}

bool Requester::Receive(std::uint8_t command, std::uint8_t* output, std::uint32_t outputLength)
{
    Message response;
    if (!transceiver->ReceiveResponse(response, command, responseWaitMs))
        return false;
    // Longer is normal because of padding: a 38-byte record arrives in one 59-byte part.
    if (response.payload.size() < outputLength)
        return false;
    std::copy_n(response.payload.begin(), outputLength, output);
    return true;
}

void Requester::Call(std::uint8_t command, std::uint8_t* output, std::uint32_t outputLength,
                     const std::uint8_t* input, std::uint32_t inputLength)
{
    if (transceiver->ResponsesInterrupted())
        throw RpcFailureException("request interrupted");
    Send(command, input, inputLength);
    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    for (;;) {
        const bool received = Receive(command, output, outputLength);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start);
        // Tested before `received`, so an answer that comes in past the limit still counts as
        // timed out.
        if (elapsed.count() > timeoutMs)
            throw RpcFailureException("request timed out");
        // Once the reader has ended, Receive no longer waits, and the loop would spin without this
        // test.
        if (!transceiver->running)
            throw RpcFailureException("transceiver is stop");
        if (received)
            return;
        if (transceiver->ResponsesInterrupted())
            throw RpcFailureException("request interrupted");
    }
}

}  // namespace zundrel::vendor
