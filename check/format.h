#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/led_number.h"
#include "worker/config_blocks.h"

namespace velmora::orvisto::check {

std::string version_text(const version& v);  // "a.b.c.d"
// The steps that a fan of `fan_size` lines uses (at least the first).
std::vector<int> used_steps(const fan_steps& steps, std::uint8_t fan_size);
std::string led_text(const led_number& led);  // "X 12"
// In the C locale's notation whatever the process's locale, as all the reports' numbers.
std::string fixed_text(double value, int decimals);
std::string frames_per_second_text(double rate);
std::string hex4(std::uint16_t value);                                    // "0a1f"
std::string ids_text(std::uint16_t vendor_id, std::uint16_t product_id);  // "1209:0001"
// Why a device cannot be opened, from the errno value that the platform's source gives.
std::string open_error_text(int error);

}  // namespace velmora::orvisto::check
