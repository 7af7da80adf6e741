#pragma once

// Turns the controller's packed little-endian wire records into the caller records of the
// Controller interface, and hands them out by the callers' size rule.

#include <cstddef>
#include <cstdint>

#include "protocol/controller.h"

namespace zundrel::vendor {

constexpr std::size_t deviceInfoWireSize = 38;
constexpr std::size_t configInfoWireSize = 18;

std::uint16_t ReadLe16(const std::uint8_t* bytes);
std::uint32_t ReadLe32(const std::uint8_t* bytes);
void WriteLe16(std::uint16_t value, std::uint8_t* bytes);
void WriteLe32(std::uint32_t value, std::uint8_t* bytes);

DeviceInfo DeviceInfoFromWire(const std::uint8_t (&reply)[deviceInfoWireSize]);
ConfigInfo ConfigInfoFromWire(const std::uint8_t (&reply)[configInfoWireSize]);

// Copies min(caller's size, full size) bytes of `record` over the caller's record, whose
// first field is its size; a size of 0 copies nothing.
template <typename Record>
void CopyRecord(const Record& record, Record* caller);

}  // namespace zundrel::vendor
