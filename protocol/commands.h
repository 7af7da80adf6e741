#pragma once

// The controller's command set as this library uses it: the code in a message's command
// byte, what travels with it, and who sends it. A response carries its request's code.
//
//   code  kind                      request payload           reply or event payload
//   10    event                     -                         scan frame
//   11    event (not read)          -                         -
//   12    event (not read)          -                         -
//   16    request                   none                      38-byte device description
//   18    request                   none                      18-byte configuration
//   20    event (not read)          -                         -
//   32    request                   uint32 scan mode          uint32 mode now in force
//   58    command, no reply awaited none                      -
//   64    request                   59-byte area-read header  59-byte chunk
//   68    request                   none                      one byte per line
//   70    event (not read)          -                         -
//
// Record layouts: records.cpp (16, 18), area.cpp (64); multi-byte values little-endian.

#include <cstdint>

namespace zundrel::vendor {

namespace commands {

constexpr std::uint8_t scanFrame = 10;
constexpr std::uint8_t deviceInfo = 16;
constexpr std::uint8_t config = 18;
constexpr std::uint8_t scanMode = 32;
constexpr std::uint8_t stopScan = 58;
constexpr std::uint8_t areaRead = 64;
constexpr std::uint8_t referenceLevels = 68;

}  // namespace commands

// Events come unasked and are queued apart from responses.
constexpr bool IsEvent(std::uint8_t code)
{
    return code == commands::scanFrame || code == 11 || code == 12 || code == 20 || code == 70;
}

// Every request goes out under this report id.
constexpr std::uint8_t requestReportId = 4;

}  // namespace zundrel::vendor
