#pragma once

typedef struct _XDisplay Display;

namespace velmora::orvisto::testing {

// A pointer that the X server has and GTK was never told of, as a device that appears
// while a program starts can be: a master pointer made from a connection of its own, whose
// announcements are kept from GTK while it lives.
class UnlistedPointer {
public:
    // Throws std::runtime_error when the display cannot make one.
    UnlistedPointer();
    ~UnlistedPointer();
    UnlistedPointer(const UnlistedPointer&) = delete;
    UnlistedPointer& operator=(const UnlistedPointer&) = delete;

    // Whether GTK's connection has received, and been kept from, the announcement.
    bool Announced() const { return m_hidden > 0; }
    // Whether GTK knows the pointer after all.
    bool Listed() const;
    // Moves it to a position on the screen, as a hand on it would.
    void MoveTo(int x, int y);
    // Moves the server's own pointer, which GTK knows, there.
    void MoveCorePointerTo(int x, int y);

    // The filter of GTK's connection: whether `xevent` is an announcement of devices, which
    // GTK is not to see.
    bool Hides(const void* xevent);

private:
    Display* m_display;
    int m_opcode = 0;
    int m_id = 0;
    int m_hidden = 0;
};

}  // namespace velmora::orvisto::testing
