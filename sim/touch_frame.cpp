/*
 * Plays the controller: takes one-report requests, queues replies with a due time and hands out
 * reports as the host reads. host_write logs the request, lets a step fault strike and has
 * answer() queue the reply. host_read loops over next_report, which finishes the current message
 * before begin_message picks another. Scan frames are worked out from the clock at read time. One
 * mutex guards the state of the conversation, and the condition variable wakes a waiting reader
 * when a request is answered or the frame is unplugged.
 */
#include "sim/touch_frame.h"

#include <algorithm>
#include <utility>

namespace sim {
namespace {

// Incremented before use, so frame numbers start at 1; atomic because frames may be made on
// several threads.
std::atomic<std::uint64_t> frames_made{0};

// The room for area bytes in one reply: 59 payload bytes less the 6 that hold area, offset and
// length.
constexpr std::size_t area_chunk = 53;
constexpr std::chrono::hours longest_wait{24};

enum command : std::uint8_t {
    scan_frame_event = 10,
    describe = 16,
    read_config = 18,
    set_scan_mode = 32,
    stop_scan = 58,
    read_area = 64,
    read_reference_levels = 68,
};
constexpr std::uint32_t mode_touch_only = 2;
constexpr std::uint32_t mode_full_scan = 4;

std::array<std::vector<report>, 4> make_flood_events()
{
    const std::uint8_t commands[] = {11, 12, 20, 70};
    std::array<std::vector<report>, 4> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        byte_list payload(fragment_payload);
        for (std::size_t k = 0; k < payload.size(); ++k)
            payload[k] = static_cast<std::uint8_t>(k * 7 + i);
        out[i] = frame_message(commands[i], payload.data(), payload.size());
    }
    return out;
}

// Fragments that stand alone and cannot belong to any message: a zero count, an index
// equal to the count, an index past it. Their commands are ones the host waits for.
std::array<report, 3> make_garbage()
{
    // The second byte holds the fragment index in its high half and the count in its low half:
    // 0x11 is index 1 of 1, 0xF3 index 15 of 3.
    const std::uint8_t headers[][2] = {
        {describe, 0x00}, {read_area, 0x11}, {scan_frame_event, 0xF3}};
    std::array<report, 3> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        report& r = out[i];
        for (std::size_t k = 0; k < r.size(); ++k)
            r[k] = static_cast<std::uint8_t>(0x35 * k + i);
        r[0] = report_id;
        r[1] = headers[i][0];
        r[2] = headers[i][1];
    }
    return out;
}

// The first of three fragments of a reply to command 16, and nothing after it.
report make_stale_partial()
{
    const byte_list record(3 * fragment_payload, 0x5A);
    return frame_message(describe, record.data(), record.size()).front();
}

std::vector<std::vector<report>> frame_scans(const scan_script& script)
{
    std::vector<std::vector<report>> framed;
    for (const byte_list& payload : script.contents)
        framed.push_back(frame_message(scan_frame_event, payload.data(), payload.size()));
    return framed;
}

}  // namespace

// The description is copied, not moved, into the first argument because model_answers reads it in
// the same call and the order of evaluation is not fixed.
touch_frame::touch_frame(frame_description description)
    : touch_frame(description, model_answers(description))
{
}

// Members are initialised in the order the class declares them, so answers is complete before
// scan_frames is built from it. The this-> matters: the parameter of the same name has been moved
// from by then.
touch_frame::touch_frame(frame_description identity, controller_answers answers)
    : description_(std::move(identity)),
      number_(++frames_made),
      answers(std::move(answers)),
      scan_frames(frame_scans(this->answers.scans)),
      flood_events(make_flood_events()),
      garbage(make_garbage()),
      stale_partial(make_stale_partial()),
      next_frame(clock::now())
{
}

bool touch_frame::host_write(const HID::bytes& bytes)
{
    if (unplugged_ || bytes.empty() || bytes.size() > report_size)
        return false;
    // The zero fill pads a short write to a full report, so the checksum covers the same 59 bytes
    // whatever length was written.
    report r{};
    std::copy(bytes.begin(), bytes.end(), r.begin());
    const std::uint8_t* payload = r.data() + 5;
    received_request request{
        r[1], HID::bytes(payload, payload + fragment_payload),
        r[0] == report_id && r[2] == 0x01 && r[4] == checksum(payload, fragment_payload)};

    std::lock_guard<std::mutex> hold(lock);
    // Logged before any fault or check acts, so received() also shows malformed requests and the
    // one that unplugged the frame.
    received_.push_back(std::move(request));
    const struck fault = strike_at_request(r[1], payload);
    // The write that triggers the unplug still succeeds; the host learns of the loss from its next
    // call.
    if (fault == step_fault::unplug || faults_.unplug_at_command.load() == r[1]) {
        unplug_locked();
        return true;
    }
    if (!received_.back().well_formed || faults_.silent)
        return true;
    answer(r[1], payload, clock::now(), fault);
    wake.notify_all();
    return true;
}

touch_frame::struck touch_frame::strike_at_request(std::uint8_t code, const std::uint8_t* payload)
{
    const step_fault armed = faults_.at_step;
    // With after at 0 every request restarts the count of scan frames, otherwise only that command
    // does: after 18 and count 3 pick the third frame following a command 18.
    if (armed.after == 0 || armed.after == code) {
        counting_frames = true;
        frames_counted = 0;
        frame_struck = false;
    }
    // Area reads are counted separately for each area; all other commands count under area 0, so a
    // step on them must leave its area at 0 to match.
    const std::uint16_t area = code == read_area ? get_u16(payload) : 0;
    const std::uint32_t seen = ++requests_seen[{code, area}];
    if (armed.command != code || armed.count != seen || armed.area != area)
        return step_fault::none;
    return strike(armed.kind);
}

touch_frame::struck touch_frame::strike_at_frame()
{
    const step_fault armed = faults_.at_step;
    // A delayed frame comes due a second time with frames_counted unchanged; frame_struck keeps
    // the step from striking it again and holding it back for good.
    if (!counting_frames || frame_struck || armed.command != scan_frame_event ||
        armed.count != frames_counted + 1)
        return step_fault::none;
    frame_struck = true;
    return strike(armed.kind);
}

touch_frame::struck touch_frame::strike(step_fault::kind_type kind)
{
    if (kind == step_fault::none)
        return kind;
    // Silence and flood are turned into lasting settings in faults_; the other kinds act once,
    // through the value returned to the caller.
    ++strikes_;
    if (kind == step_fault::silence)
        faults_.silent = true;
    if (kind == step_fault::flood)
        faults_.event_flood = true;
    return kind;
}

void touch_frame::answer(std::uint8_t code, const std::uint8_t* payload, clock::time_point now,
                         struck fault)
{
    switch (code) {
    case describe:
        queue_reply(code, answers.device_record, now, fault);
        break;
    case read_config:
        start_scanning(now);
        queue_reply(code, answers.config_record, now, fault);
        break;
    case set_scan_mode: {
        // Any mode is stored and echoed, but only 2 and 4 change whether frames are sent.
        scan_mode_ = get_u32(payload);
        if (scan_mode_ == mode_touch_only)
            scanning_ = false;
        if (scan_mode_ == mode_full_scan)
            start_scanning(now);
        byte_list echo(4);
        put_u32(echo, 0, scan_mode_);
        queue_reply(code, std::move(echo), now, fault);
        break;
    }
    case stop_scan:
        // No reply is queued, and a scan frame already partly sent still leaves whole.
        scanning_ = false;
        break;
    case read_area:
        queue_reply(code, area_reply(payload), now, fault);
        break;
    case read_reference_levels:
        queue_reply(code, answers.reference_levels, now, fault);
        break;
    default:
        break;  // commands the controller does not know go unanswered
    }
}

void touch_frame::queue_reply(std::uint8_t code, byte_list payload, clock::time_point now,
                              struck fault)
{
    if (faults_.short_reply.contains(code) || fault == step_fault::short_message)
        payload.resize(std::min<std::size_t>(payload.size(), faults_.short_reply_bytes));
    // A step moves the code up by one, so a reply to 16 goes out as 17; otherwise a nonzero
    // wrong_command replaces it and zero leaves it alone.
    const std::uint8_t wrong = fault == step_fault::wrong_command
                                   ? static_cast<std::uint8_t>(code + 1)
                                   : faults_.wrong_command.load();
    clock::time_point due = now + faults_.reply_delay.load();
    if (fault == step_fault::delay)
        due += faults_.step_delay.load();
    // begin_message looks only at the front of the queue, so a delayed reply also holds back the
    // replies behind it.
    replies.push_back({due, frame_message(wrong ? wrong : code, payload.data(), payload.size()),
                       fault == step_fault::malformed_fragment});
}

byte_list touch_frame::area_reply(const std::uint8_t* request) const
{
    const std::uint16_t area = get_u16(request);
    const std::uint16_t offset = get_u16(request + 2);
    const std::uint16_t wanted = get_u16(request + 4);
    const auto found = answers.areas.find(area);
    const byte_list none;
    const byte_list& contents = found != answers.areas.end() ? found->second : none;
    // An offset at or past the end leaves nothing available, and the reply then carries length 0.
    // For a 128-byte area read at offset 106, 22 bytes remain, so a request for 53 delivers 22.
    const std::size_t available = offset < contents.size() ? contents.size() - offset : 0;
    std::size_t delivered = std::min<std::size_t>({wanted, area_chunk, available});
    const std::size_t short_by = faults_.area_short_by;
    delivered = delivered > short_by ? delivered - short_by : 0;
    const std::uint16_t overlong = faults_.area_overlong;
    // With area_overlong set, the length field states that value while the copy stays within 53
    // bytes and the end of the area, so the reply buffer is not overrun.
    const std::size_t copied = overlong ? std::min(area_chunk, available) : delivered;

    byte_list reply(fragment_payload, 0);
    put_u16(reply, 0, area);
    put_u16(reply, 2, offset);
    put_u16(reply, 4, overlong ? overlong : static_cast<std::uint16_t>(delivered));
    std::copy_n(contents.begin() + (available ? offset : 0), copied, reply.begin() + 6);
    return reply;
}

void touch_frame::start_scanning(clock::time_point now)
{
    // A start while already scanning keeps the current schedule; only a start from rest makes a
    // frame due at once.
    if (!scanning_)
        next_frame = now;
    scanning_ = true;
}

const std::vector<report>* touch_frame::next_scan() const
{
    const scan_script& script = answers.scans;
    if (script.order.empty() || (!script.repeat && frames_sent >= script.order.size()))
        return nullptr;
    // For a repeating script the position wraps: with order {0, 1} and five frames sent, 5 % 2
    // picks entry 1.
    const std::uint32_t content = script.order[frames_sent % script.order.size()];
    return content < scan_frames.size() ? &scan_frames[content] : nullptr;
}

bool touch_frame::frame_due(clock::time_point now) const
{
    return scanning_ && now >= next_frame && next_scan() != nullptr;
}

// False when the step fault holds the frame back, silences or unplugs the controller.
bool touch_frame::begin_scan_frame(clock::time_point now)
{
    const struck fault = strike_at_frame();
    switch (fault) {
    case step_fault::unplug:
        unplug_locked();
        return false;
    case step_fault::silence:
        return false;
    case step_fault::delay:
        // frames_sent is not advanced, so the same frame is tried again once the delay has passed.
        next_frame = now + faults_.step_delay.load();
        return false;
    default:
        take_scan_frame(now, fault);
        return true;
    }
}

void touch_frame::take_scan_frame(clock::time_point now, struck fault)
{
    const scan_script& script = answers.scans;
    // Points into scan_frames, which never changes after construction, so an unaltered frame needs
    // no copy.
    message = next_scan();
    const bool cut =
        faults_.short_reply.contains(scan_frame_event) || fault == step_fault::short_message;
    if (cut || fault == step_fault::wrong_command) {
        const byte_list& payload = script.contents[script.order[frames_sent % script.order.size()]];
        const std::size_t length =
            cut ? std::min<std::size_t>(payload.size(), faults_.short_reply_bytes) : payload.size();
        const std::uint8_t code =
            fault == step_fault::wrong_command ? scan_frame_event + 1 : scan_frame_event;
        // Kept in a member because message refers to it until the last fragment has been read.
        altered_scan_frame = frame_message(code, payload.data(), length);
        message = &altered_scan_frame;
    }
    garbage_first = fault == step_fault::malformed_fragment;
    ++frames_sent;
    ++frames_counted;
    frame_struck = false;
    // frames_sent already includes this frame, so entry n is the wait before frame n: with
    // intervals {10, 20}, frame 1 falls due 20 after frame 0. Without intervals the next frame is
    // due immediately.
    const auto interval = script.intervals.empty()
                              ? clock::duration::zero()
                              : script.intervals[frames_sent % script.intervals.size()];
    // A host that fell behind gets one frame at once, not the whole backlog.
    next_frame = std::max(next_frame + interval, now);
}

// Picks the next message to send: a reply that is due, else a scan frame that is due,
// else a flood event.
bool touch_frame::begin_message(clock::time_point now)
{
    next_fragment = 0;
    garbage_first = false;
    message = nullptr;
    if (!replies.empty() && replies.front().due <= now) {
        // The fragments are moved out before pop_front destroys the entry, since message must
        // point at storage that outlives it.
        reply_in_flight = std::move(replies.front().fragments);
        garbage_first = replies.front().malformed_first;
        replies.pop_front();
        message = &reply_in_flight;
        return true;
    }
    if (frame_due(now) && begin_scan_frame(now))
        return true;
    // A scan frame's step may just have silenced or unplugged the frame.
    if (faults_.event_flood && !faults_.silent && !unplugged_) {
        message = &flood_events[flood_turn++ % flood_events.size()];
        return true;
    }
    return false;
}

bool touch_frame::next_report(report& out, clock::time_point now)
{
    if (!message || next_fragment >= message->size()) {
        if (!begin_message(now))
            return false;
        if (take_stale_partial()) {
            // The chosen message has not started yet: next_fragment is still 0, so the following
            // call sends its first fragment.
            out = stale_partial;
            return true;
        }
        if (faults_.malformed_fragments || garbage_first) {
            out = garbage[garbage_turn++ % garbage.size()];
            // A step's fragment claims the code of the message it precedes.
            if (garbage_first)
                out[1] = (*message)[0][1];
            garbage_first = false;
            return true;
        }
    }
    out = (*message)[next_fragment++];
    return true;
}

bool touch_frame::take_stale_partial()
{
    std::uint32_t left = faults_.stale_partials;
    // A failed exchange reloads left, so a change made by another thread is respected and the
    // counter never drops below zero.
    while (left != 0 && !faults_.stale_partials.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}

// The earliest moment at which begin_message could find something new, capped by the deadline.
// Flood events need no entry, because with a flood on a report is ready at once.
touch_frame::clock::time_point touch_frame::next_due(clock::time_point deadline) const
{
    clock::time_point due = deadline;
    if (!replies.empty())
        due = std::min(due, replies.front().due);
    if (scanning_ && next_scan())
        due = std::min(due, next_frame);
    return due;
}

read_result touch_frame::host_read(HID::bytes& bytes, std::chrono::milliseconds timeout)
{
    clock::time_point now = clock::now();
    const clock::time_point deadline = now + std::min<clock::duration>(timeout, longest_wait);
    std::unique_lock<std::mutex> hold(lock);
    report out;
    for (;; now = clock::now()) {
        // Tried before the deadline is checked, so a timeout of zero still collects a report that
        // is already due.
        if (!unplugged_ && !faults_.silent && next_report(out, now)) {
            bytes.assign(out.begin(), out.end());
            const std::uint64_t limit = faults_.unplug_after_reports;
            // The report that reaches the limit is still delivered. The count runs over the life
            // of the frame, and a limit of 0 turns this off.
            if (++delivered >= limit && limit != 0)
                unplug_locked();
            return read_result::report;
        }
        if (unplugged_)
            return read_result::gone;
        if (now >= deadline)
            return read_result::timeout;
        // While silent, a reply or frame may be long overdue; waiting for next_due would then
        // return at once and spin until the deadline.
        wake.wait_until(hold, faults_.silent ? deadline : next_due(deadline));
    }
}

void touch_frame::host_opened()
{
    std::lock_guard<std::mutex> hold(lock);
    // Only the step counts start over; scanning, queued replies and a half-sent message carry on
    // for the new handle.
    requests_seen.clear();
    counting_frames = false;
    frames_counted = 0;
    frame_struck = false;
}

void touch_frame::unplug()
{
    std::lock_guard<std::mutex> hold(lock);
    unplug_locked();
}

// The caller must hold the lock. Dropping the queue and the current message ends output at once,
// and the wake lets a blocked host_read return gone.
void touch_frame::unplug_locked()
{
    unplugged_ = true;
    replies.clear();
    message = nullptr;
    wake.notify_all();
}

bool touch_frame::unplugged() const
{
    // Atomic, so it can be read without waiting for the lock.
    return unplugged_;
}

faults& touch_frame::fault()
{
    return faults_;
}

std::vector<received_request> touch_frame::received() const
{
    std::lock_guard<std::mutex> hold(lock);
    return received_;
}

std::uint32_t touch_frame::scan_mode() const
{
    std::lock_guard<std::mutex> hold(lock);
    return scan_mode_;
}

bool touch_frame::scanning() const
{
    std::lock_guard<std::mutex> hold(lock);
    return scanning_;
}

std::uint32_t touch_frame::strikes() const
{
    std::lock_guard<std::mutex> hold(lock);
    return strikes_;
}

const frame_description& touch_frame::description() const
{
    return description_;
}

}  // namespace sim
