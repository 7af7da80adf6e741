#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace velmora::orvisto::guest {

// What one finger does within one report of the touchscreen, at a screen pixel.
struct Contact {
    enum Action { Down, Move, Up };
    int slot;
    Action action;
    int x = 0;
    int y = 0;
};

// A multi-touch touchscreen made through /dev/uinput, the kind a frame is to the kernel:
// direct touch, ten slots with tracking ids, and the single-touch axes beside them. Its
// positions map onto a 1920x1080 display, ten units a pixel at 40 units a millimetre.
class Touchscreen {
public:
    static constexpr int screenWidth = 1920;
    static constexpr int screenHeight = 1080;
    static constexpr int slots = 10;

    // Throws std::system_error when the device cannot be made.
    Touchscreen();
    ~Touchscreen();
    Touchscreen(const Touchscreen&) = delete;
    Touchscreen& operator=(const Touchscreen&) = delete;

    // The contacts as one report of the device, ended by a SYN_REPORT.
    void Report(const std::vector<Contact>& contacts);

private:
    void Emit(std::uint16_t type, std::uint16_t code, std::int32_t value);

    int m_fd;
    std::int32_t m_nextTrackingId = 1;
    std::array<bool, slots> m_down{};
};

}  // namespace velmora::orvisto::guest
