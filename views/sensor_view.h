#pragma once

#include <cstdint>
#include <functional>

#include <wx/gdicmn.h>

#include "protocol/controller.h"
#include "views/picture.h"
#include "worker/mode.h"
#include "worker/worker.h"

// The start screen: which senders no receiver sees and which receivers see no sender,
// listed per axis and marked on the window's edges, with the verdict.
namespace velmora::orvisto {

struct SensorViewState {
    sensor_lists lists;     // the frame's copy of the worker's result
    bool haveInfo = false;  // false once the controller went between test and copy
    DeviceInfo info{};      // the connected controller's description
    std::uint8_t orientation = 0;
    bool hideShield = true;
    std::function<bool(bool senderAxis, std::uint32_t index)> isShield;
};

void DrawSensorDiagnosis(Picture& picture, const SensorViewState& view);
void DrawBadSensorLists(Picture& picture, const DeviceInfo& info, const sensor_lists& lists);
void DrawSensorMarkers(Picture& picture, const SensorViewState& view, const wxRect& rect);
// `number` is the LED index + 1.
void DrawSensorMarker(Picture& picture, std::uint32_t number, const DeviceInfo& info,
                      const wxRect& rect, bool senderSide, std::uint8_t orientation);

// Where an LED sits: indices below y_count on the right (sender) or left (receiver)
// edge from the bottom up, the rest on the bottom (sender) or top (receiver) edge from
// the left, spread evenly with a gap at each end.
wxPoint SensorPosition(std::uint32_t index, bool senderSide, const wxRect& rect,
                       const DeviceInfo& info);

}  // namespace velmora::orvisto
