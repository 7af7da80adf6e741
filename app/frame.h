#pragma once

#include <cstdint>
#include <memory>

#include "app/draw_surface.h"
#include "app/frame_t.h"
#include "app/repaint_pacing.h"
#include "app/stroke_set.h"
#include "app/touch_records.h"
#include "worker/worker.h"
#ifdef __WXGTK__
#include "app/linux/gtk_touch.h"
#endif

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

    // Touch input: the platform's registration and messages, one shared decoding.
    void RegisterForTouch();
    void DrawTouch(const TouchRecord& record);
#ifdef __WXMSW__
    WXLRESULT MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam) override;
    void HandleDrawingTouch(WXWPARAM count, WXLPARAM handle);
#endif

    std::int32_t m_mode;
    std::unique_ptr<worker> m_worker;  // null once the window is closing
    sensor_lists m_badSensors;
    RepaintPacing m_pacing;
    StrokeSet m_strokes;
    DrawSurface m_surface;
    bool m_hideShield = true;
    std::int32_t m_touchCount = 0;
#ifdef __WXGTK__
    std::unique_ptr<GtkTouch> m_touch;
#endif
};

}  // namespace velmora::orvisto
