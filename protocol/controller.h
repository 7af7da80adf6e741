#pragma once

// The upper flat interface of the protocol library: one function per controller
// operation, wire records turned into caller records of 32-bit fields. Nothing here
// throws. A caller record's `size` holds its capacity; the call copies
// min(size, full size) bytes of the finished record, which sets `size` to the full size.

#include <stdbool.h>
#include <stdint.h>

#include "protocol/channel.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Controller Controller;

typedef struct DeviceInfo {
    uint32_t size;
    uint32_t id_word_1;
    uint32_t id_word_2;
    uint32_t protocol_level;
    uint32_t x_count;
    uint32_t y_count;
    uint32_t x_fan_size;
    uint32_t y_fan_size;
    uint32_t x_fan_step;
    uint32_t y_fan_step;
    uint32_t diagonal_inches;
} DeviceInfo;

typedef struct ConfigInfo {
    uint32_t size;
    uint32_t id_word_3;
    uint32_t id_word_4;
    uint32_t setting_1;
    uint32_t setting_2;
    uint32_t setting_3;
    uint32_t setting_4;
    uint32_t setting_5;
    uint32_t setting_6;
} ConfigInfo;

Controller* ControllerOpen(const char* path);
Controller* ControllerAttach(Channel* channel);
void ControllerClose(Controller* controller);
Channel* ControllerGetChannel(const Controller* controller);
bool ControllerGetDeviceInfo(Controller* controller, DeviceInfo* info);
bool ControllerGetConfig(Controller* controller, ConfigInfo* config);
uint32_t ControllerSetScanMode(Controller* controller, uint32_t mode);
int32_t ControllerRead(Controller* controller, uint8_t command, uint8_t* out, uint32_t length);
int32_t ControllerReadReferenceLevels(Controller* controller, uint8_t* out, uint32_t length);
int32_t ControllerReadScanFrame(Controller* controller, uint8_t* out, uint32_t length);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(DeviceInfo) == 44, "DeviceInfo is 44 bytes");
static_assert(sizeof(ConfigInfo) == 36, "ConfigInfo is 36 bytes");
#endif
