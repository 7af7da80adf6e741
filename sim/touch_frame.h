#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "hid/device.h"
#include "sim/answers.h"
#include "sim/faults.h"
#include "sim/frame_description.h"
#include "sim/framing.h"
#include "sim/records.h"

namespace sim {

enum class read_result { report, timeout, gone };

struct received_request {
    std::uint8_t command = 0;
    HID::bytes payload;       // the 59 payload bytes of the report
    bool well_formed = true;  // report id 4, a single fragment and the right checksum
};

// The controller's side of the protocol, at the level of 64-byte reports. Requests are
// answered in order; scan frames (event 10) fall due at the frame rate and are made when
// the host reads, so no thread runs inside. A message always leaves whole: replies and
// frames never interleave their fragments.
class touch_frame {
public:
    // The frame that `description` models.
    explicit touch_frame(frame_description description);
    // A controller that gives fixed answers, such as recorded ones; `identity` names the
    // device (path, ids, name) and is otherwise not consulted.
    touch_frame(frame_description identity, controller_answers answers);

    // Host -> controller: one output report, report id first. False once unplugged.
    bool host_write(const HID::bytes& report);
    // Controller -> host: the next 64-byte input report, report id first; waits at most
    // `timeout`.
    read_result host_read(HID::bytes& report, std::chrono::milliseconds timeout);
    // A host opened a handle to the frame: a new conversation begins, and the steps of
    // faults().at_step are counted from here.
    void host_opened();
    void unplug();  // every later host_read gives `gone`, host_write false
    bool unplugged() const;
    faults& fault();  // thread-safe to change at any time
    // What the controller received, in order, for assertions.
    std::vector<received_request> received() const;
    std::uint32_t scan_mode() const;  // last mode set by command 32 (0 before)
    bool scanning() const;
    std::uint32_t strikes() const;  // how often faults().at_step struck
    const frame_description& description() const;
    // Unique among the frames of this process: which plug a device at a reused path is.
    std::uint64_t number() const { return number_; }

private:
    using clock = std::chrono::steady_clock;
    struct pending_reply {
        clock::time_point due;
        std::vector<report> fragments;
        bool malformed_first = false;
    };
    using struck = step_fault::kind_type;

    // The kind of step fault that strikes at this request or at the scan frame due now,
    // none if it is not the step.
    struck strike_at_request(std::uint8_t command, const std::uint8_t* payload);
    struck strike_at_frame();
    struck strike(step_fault::kind_type kind);
    void answer(std::uint8_t command, const std::uint8_t* payload, clock::time_point now,
                struck fault);
    void queue_reply(std::uint8_t command, byte_list payload, clock::time_point now, struck fault);
    byte_list area_reply(const std::uint8_t* request) const;
    void start_scanning(clock::time_point now);
    bool frame_due(clock::time_point now) const;
    // The fragments of the scan frame to send next; null once the script has ended.
    const std::vector<report>* next_scan() const;
    bool begin_scan_frame(clock::time_point now);
    void take_scan_frame(clock::time_point now, struck fault);
    bool begin_message(clock::time_point now);
    bool next_report(report& out, clock::time_point now);
    bool take_stale_partial();
    clock::time_point next_due(clock::time_point deadline) const;
    void unplug_locked();

    const frame_description description_;
    const std::uint64_t number_;
    faults faults_;
    const controller_answers answers;
    const std::vector<std::vector<report>> scan_frames;  // answers.scans.contents, framed
    const std::array<std::vector<report>, 4> flood_events;
    const std::array<report, 3> garbage;
    const report stale_partial;

    mutable std::mutex lock;
    std::condition_variable wake;
    std::atomic<bool> unplugged_{false};
    std::deque<pending_reply> replies;
    std::vector<report> reply_in_flight;
    std::vector<report> altered_scan_frame;        // cut short or under another code
    const std::vector<report>* message = nullptr;  // the message whose fragments are leaving
    std::size_t next_fragment = 0;
    bool garbage_first = false;  // the message leaving is preceded by a malformed fragment
    bool scanning_ = true;
    clock::time_point next_frame;
    std::uint64_t frames_sent = 0;
    std::uint32_t scan_mode_ = 0;
    std::uint64_t delivered = 0;
    std::size_t flood_turn = 0, garbage_turn = 0;
    std::vector<received_request> received_;
    // Of the conversation: requests by command and area, and scan frames since the request
    // that the step fault counts them from.
    std::map<std::pair<std::uint8_t, std::uint16_t>, std::uint32_t> requests_seen;
    bool counting_frames = false;
    std::uint32_t frames_counted = 0;
    bool frame_struck = false;  // the step fault struck the scan frame due next
    std::uint32_t strikes_ = 0;
};

}  // namespace sim
