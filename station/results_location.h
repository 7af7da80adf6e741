#pragma once

#include <string>

namespace velmora::orvisto::station {

// The station's own results file: $XDG_DATA_HOME/orvisto/results.sqlite (else
// ~/.local/share/orvisto/) on Linux, %LOCALAPPDATA%\orvisto\results.sqlite on Windows. Its
// folder is made when missing; empty with `error` set when it cannot be.
std::string default_results_file(std::string& error);

// Where NG frames' recordings go: the folder "recordings" beside `results_file`, made when
// missing; empty with `error` set when it cannot be.
std::string recordings_folder(const std::string& results_file, std::string& error);

}  // namespace velmora::orvisto::station
