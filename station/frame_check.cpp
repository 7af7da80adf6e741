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
    return calendar_text(time, "%Y%m%d-%H%M%S", clock_zone::utc) + "." +
           std::to_string(1000 + millis).substr(1);
}

void take_result(check_record& record, const check::check_result& result)
{
    record.result = result;
    record.findings = check::find(result);
    record.identity.firmware_version = result.firmware_version;
    record.identity.config_version = result.config_version;
    record.outcome = record.findings.ok() ? verdict::ok : verdict::ng;
}

}  // namespace

std::string recording_name(std::chrono::system_clock::time_point time, const plugged_frame& frame)
{
    const frame_identity& id = frame.identity;
    // The barcode first: with one, the technician files the check under it.
    const std::string& key = !id.barcode.empty()  ? id.barcode
                             : !id.serial.empty() ? id.serial
                                                  : frame.path;
    return utc_stamp(time) + "-" + check::file_name_part(key) + ".orvrec";
}

checked_frame check_frame(const plugged_frame& frame, const frame_check_settings& settings)
{
    checked_frame checked;
    check_record& record = checked.record;
    record.time = std::chrono::system_clock::now();
    record.id = new_check_id(record.time);
    record.station_name = settings.station_name;
    record.identity = frame.identity;
    record.result.path = frame.path;

    const auto file =
        std::filesystem::path(settings.recordings) / recording_name(record.time, frame);
    check::recording_writer recorder(file.string());
    const auto outcome =
        check::check_controller(frame.path, settings.table, settings.limits, &recorder);
    if (!outcome.result) {
        record.interruption = outcome.failure;
        record.result.frames = outcome.scanned;  // a frame lost in its scan, told from one before
        return checked;
    }
    take_result(record, *outcome.result);
    if (record.outcome == verdict::ng) {
        if (recorder.finish())
            record.recording_file = file.string();
        else
            checked.recording_lost = true;
    }
    return checked;
}

}  // namespace velmora::orvisto::station
