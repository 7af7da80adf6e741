#pragma once

#include <cstdint>
#include <memory>

#include "app/frame_t.h"
#include "app/repaint_pacing.h"
#include "worker/worker.h"

namespace velmora::orvisto {

// The one main window: owns the worker, paces and paints the screens, runs full screen.
class Frame : public FrameT {
public:
    explicit Frame(const wxString& title);

private:
    void OnClose(wxCloseEvent& event) override;
    void OnKeyUp(wxKeyEvent& event) override;
    void OnPaint(wxPaintEvent& event) override;
    void OnTimer(wxTimerEvent& event) override;

    void PullSensorSnapshot();
    void DropShieldSensors(sensor_lists& sensors) const;
    void DrawView(wxDC& dc) const;
    bool Connected() const;

    std::int32_t m_mode;
    std::unique_ptr<worker> m_worker;  // null once the window is closing
    sensor_lists m_badSensors;
    RepaintPacing m_pacing;
    bool m_hideShield = true;
};

}  // namespace velmora::orvisto
