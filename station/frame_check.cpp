/*
 * Turns one plugged frame into the record of its check. Both entry points start from begun, whose
 * record counts as interrupted until take_result sets a verdict, so an early return only has to
 * add its reason. The recording's name is made from the record before the check runs, which is why
 * time, id and identity must be filled in first.
 */
#include "station/frame_check.h"

#include <filesystem>

#include "check/controller_check.h"
#include "check/file_name_part.h"
#include "check/findings.h"
#include "check/recording_writer.h"
#include "station/calendar_text.h"
#include "station/check_id.h"

namespace velmora::orvisto::station {
namespace {

// To the millisecond, so that two frames' names differ.
std::string utc_stamp(std::chrono::system_clock::time_point time)
{
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() %
        1000;
    // Adding 1000 and dropping the first digit keeps the leading zeros: 7 ms becomes 1007, then
    // 007.
    return calendar_text(time, "%Y%m%d-%H%M%S", clock_zone::utc) + "." +
           std::to_string(1000 + millis).substr(1);
}

// The firmware and config versions are known only from the check itself, so they are added to the
// identity here.
void take_result(check_record& record, const check::check_result& result)
{
    record.result = result;
    record.findings = check::find(result);
    record.identity.firmware_version = result.firmware_version;
    record.identity.config_version = result.config_version;
    record.outcome = record.findings.ok() ? verdict::ok : verdict::ng;
}

checked_frame begun(const plugged_frame& frame, const frame_check_settings& settings)
{
    checked_frame checked;
    check_record& record = checked.record;
    record.time = std::chrono::system_clock::now();
    // Made from the record's own time, so that the id, the stored time and the recording's stamp
    // agree.
    record.id = new_check_id(record.time);
    record.station_name = settings.station_name;
    record.identity = frame.identity;
    record.result.path = frame.path;
    return checked;
}

}  // namespace

std::string recording_name(const check_record& record)
{
    // Well below the 255 bytes of a name that most file systems allow.
    constexpr std::size_t name_limit = 200;
    const frame_identity& id = record.identity;
    // The barcode first: with one, the technician files the check under it.
    const std::string& key = !id.barcode.empty()  ? id.barcode
                             : !id.serial.empty() ? id.serial
                                                  : record.result.path;
    const std::string stamp = utc_stamp(record.time) + "-";
    const std::string end = "-" + record.id + ".orvrec";
    // The key alone is cut, never the stamp or the id that tells two files apart. The stamp takes
    // 20 characters and the end 44 (dash, 36 of id, 7 of extension), which leaves 136 for the key.
    return stamp + check::file_name_part(key, name_limit - stamp.size() - end.size()) + end;
}

checked_frame unplugged_before_check(const plugged_frame& frame,
                                     const frame_check_settings& settings)
{
    checked_frame checked = begun(frame, settings);
    checked.record.interruption = "the frame was unplugged before its check began";
    return checked;
}

checked_frame check_frame(const plugged_frame& frame, const frame_check_settings& settings)
{
    checked_frame checked = begun(frame, settings);
    check_record& record = checked.record;
    const auto file = std::filesystem::u8path(settings.recordings) / recording_name(record);
    // Set up before the verdict is known, because the frames have to be recorded while the check
    // runs. Only an NG verdict reaches finish below.
    check::recording_writer recorder(file.u8string());
    const auto outcome =
        check::check_controller(frame.path, settings.table, settings.limits, &recorder);
    if (!outcome.result) {
        record.interruption = outcome.failure;
        record.result.frames = outcome.scanned;  // a frame lost in its scan, told from one before
        return checked;
    }
    take_result(record, *outcome.result);
    // A recording that cannot be finished leaves the NG verdict as it is; recording_file then
    // stays empty and the loss is reported beside the record.
    if (record.outcome == verdict::ng) {
        if (recorder.finish())
            record.recording_file = file.u8string();
        else
            checked.recording_lost = true;
    }
    return checked;
}

}  // namespace velmora::orvisto::station
