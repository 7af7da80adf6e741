#include "protocol/records.h"

#include <algorithm>
#include <cstring>

namespace zundrel::vendor {

std::uint16_t ReadLe16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t ReadLe32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

void WriteLe16(std::uint16_t value, std::uint8_t* bytes)
{
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteLe32(std::uint32_t value, std::uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 38-byte reply to command 16, by byte:
//   0 -, 1 protocol level, 2-5 id word 1, 6-9 id word 2, 10 -, 11-14 x count,
//   15-18 y count, 19-22 x fan size, 23-26 y fan size, 27-30 x fan step,
//   31-34 y fan step, 35 diagonal in inches, 36-37 -.
DeviceInfo DeviceInfoFromWire(const std::uint8_t (&reply)[deviceInfoWireSize])
{
    DeviceInfo info{};
    info.size = sizeof(DeviceInfo);
    info.id_word_1 = ReadLe32(reply + 2);
    info.id_word_2 = ReadLe32(reply + 6);
    info.protocol_level = reply[1];
    info.x_count = ReadLe32(reply + 11);
    info.y_count = ReadLe32(reply + 15);
    info.x_fan_size = ReadLe32(reply + 19);
    info.y_fan_size = ReadLe32(reply + 23);
    info.x_fan_step = ReadLe32(reply + 27);
    info.y_fan_step = ReadLe32(reply + 31);
    info.diagonal_inches = reply[35];
    return info;
}

// The 18-byte reply to command 18, by byte:
//   0-3 id word 3, 4-7 id word 4, 8 setting 1, 9 setting 2, 10-13 setting 3,
//   14 setting 4, 15 setting 5, 16-17 setting 6.
ConfigInfo ConfigInfoFromWire(const std::uint8_t (&reply)[configInfoWireSize])
{
    ConfigInfo config{};
    config.size = sizeof(ConfigInfo);
    config.id_word_3 = ReadLe32(reply + 0);
    config.id_word_4 = ReadLe32(reply + 4);
    config.setting_1 = reply[8];
    config.setting_2 = reply[9];
    config.setting_3 = ReadLe32(reply + 10);
    config.setting_4 = reply[14];
    config.setting_5 = reply[15];
    config.setting_6 = ReadLe16(reply + 16);
    return config;
}

template <typename Record>
void CopyRecord(const Record& record, Record* caller)
{
    const std::size_t count = std::min<std::size_t>(caller->size, sizeof(Record));
    std::memcpy(caller, &record, count);
}

template void CopyRecord(const DeviceInfo&, DeviceInfo*);
template void CopyRecord(const ConfigInfo&, ConfigInfo*);

}  // namespace zundrel::vendor
