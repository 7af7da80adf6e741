/*
 * Builds reports and messages for the protocol tests and plays the device end of a link in memory.
 * A test pushes reports into one queue, from which read() hands them to the code under test;
 * write() records what that code sends and then lets the responder push replies. One mutex guards
 * the queues and flags, and one condition variable wakes the waits in read() and WaitIdle().
 * Closing makes reads fail at once, while EndInput() lets the queued reports drain first.
 */
#include "tests/protocol/fake_device.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace zundrel::vendor::test {

// Bytes 3 and 4 stay zero, so a test that compares the result with a sent report has to fill in
// the checksum at byte 4 itself. A part longer than the fragment payload is cut.
HID::bytes Report(std::uint8_t command, std::uint8_t indexAndCount, std::vector<std::uint8_t> part)
{
    HID::bytes report(fragmentSize, 0);
    report[0] = 4;
    report[1] = command;
    report[2] = indexAndCount;
    std::copy_n(part.begin(), std::min(part.size(), fragmentPayloadSize), report.begin() + 5);
    return report;
}

std::vector<HID::bytes> Reports(const Message& message)
{
    std::vector<HID::bytes> reports;
    const std::uint8_t checksum = Checksum(message.payload.data(), message.payload.size());
    Fragment fragment;
    for (std::size_t i = 0; i < FragmentCount(message); ++i) {
        BuildFragment(message, i, checksum, fragment);
        reports.emplace_back(fragment.begin(), fragment.end());
    }
    return reports;
}

Message MakeMessage(std::uint8_t command, std::vector<std::uint8_t> payload)
{
    Message message;
    message.reportId = 4;
    message.command = command;
    message.payload = std::move(payload);
    return message;
}

void FakeDevice::Push(HID::bytes report)
{
    std::lock_guard<std::mutex> hold(lock);
    input.push_back(std::move(report));
    changed.notify_all();
}

void FakeDevice::Push(const Message& message)
{
    for (auto& report : Reports(message))
        Push(std::move(report));
}

void FakeDevice::EndInput()
{
    std::lock_guard<std::mutex> hold(lock);
    inputEnded = true;
    changed.notify_all();
}

void FakeDevice::SetResponder(Responder newResponder)
{
    std::lock_guard<std::mutex> hold(lock);
    responder = std::move(newResponder);
}

void FakeDevice::FailWrites()
{
    std::lock_guard<std::mutex> hold(lock);
    writesFail = true;
}

std::vector<HID::bytes> FakeDevice::Written() const
{
    std::lock_guard<std::mutex> hold(lock);
    return output;
}

// An empty queue is not enough, since the reader may still be handling the last report;
// readerWaiting shows that it came back for another. After 30 seconds the wait gives up without
// reporting it.
void FakeDevice::WaitIdle()
{
    std::unique_lock<std::mutex> hold(lock);
    changed.wait_for(hold, std::chrono::seconds(30),
                     [&] { return input.empty() && (readerWaiting || inputEnded || !opened); });
}

bool FakeDevice::close()
{
    std::lock_guard<std::mutex> hold(lock);
    opened = false;
    changed.notify_all();
    return true;
}

bool FakeDevice::open(unsigned)
{
    std::lock_guard<std::mutex> hold(lock);
    opened = true;
    return true;
}

bool FakeDevice::read(HID::bytes& report)
{
    std::unique_lock<std::mutex> hold(lock);
    readerWaiting = true;
    changed.notify_all();
    changed.wait(hold, [&] { return !input.empty() || inputEnded || !opened; });
    readerWaiting = false;
    if (input.empty() || !opened) {
        report.clear();
        return false;
    }
    report = std::move(input.front());
    input.pop_front();
    return true;
}

bool FakeDevice::write(const HID::bytes& report)
{
    Responder answer;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (writesFail || !opened)
            return false;
        output.push_back(report);
        answer = responder;
    }
    // Called with the lock released, because responders call Push() or EndInput(), which take the
    // same non-recursive mutex.
    if (answer)
        answer(report, *this);
    return true;
}

}  // namespace zundrel::vendor::test
