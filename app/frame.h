#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <wx/display.h>

#include "app/draw_surface.h"
#include "app/frame_t.h"
#include "app/repaint_pacing.h"
#include "app/stroke_set.h"
#include "app/touch_records.h"
#include "views/sensor_view.h"
#include "worker/worker.h"
#ifdef __WXGTK__
#include "app/linux/gtk_touch.h"
#endif

namespace velmora::orvisto {

// The one main window: owns the worker, paces and paints the screens, runs full screen.
class Frame : public FrameT {
public:
    // `monitor`: the display to open full screen on; none, the one the window manager gives.
    explicit Frame(const wxString& title, std::optional<unsigned> monitor = std::nullopt);

private:
    // Life cycle and painting.
    void OnClose(wxCloseEvent& event) override;
    void OnPaint(wxPaintEvent& event) override;
    void OnTimer(wxTimerEvent& event) override;
    void PullSensorSnapshot();
    void DropShieldSensors(sensor_lists& sensors) const;
    void DrawView(wxDC& dc) const;
    SensorViewState SensorView() const;
    bool Connected() const;
    void GoFullScreen();
    wxDisplay OwnDisplay() const;
    void OnSize(wxSizeEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);

    // Modes, keys and display options.
    void OnKeyUp(wxKeyEvent& event) override;
    void OnEnterFullscreen(wxCommandEvent& event) override;
    void OnUpdateEnterFullscreen(wxUpdateUIEvent& event) override;
    void OnOppositePhase(wxCommandEvent& event) override;
    void OnUpdateOppositePhase(wxUpdateUIEvent& event) override;
    void OnShowGrid(wxCommandEvent& event) override;
    void OnUpdateShowGrid(wxUpdateUIEvent& event) override;
    void OnShowShieldSensor(wxCommandEvent& event) override;
    void OnUpdateShowShieldSensor(wxUpdateUIEvent& event) override;
    void OnModeSensor(wxCommandEvent& event) override;
    void OnUpdateModeSensor(wxUpdateUIEvent& event) override;
    void OnModeDrawing(wxCommandEvent& event) override;
    void OnUpdateModeDrawing(wxUpdateUIEvent& event) override;
    void OnModeFpsTest(wxCommandEvent& event) override;
    void OnUpdateModeFpsTest(wxUpdateUIEvent& event) override;
    void OnModeLineTest(wxCommandEvent& event) override;
    void OnUpdateModeLineTest(wxUpdateUIEvent& event) override;
    void OnClear(wxCommandEvent& event) override;
    void OnUpdateClear(wxUpdateUIEvent& event) override;
    bool SetMode(std::int32_t mode);
    void NextMode();
    void SelectMode(std::int32_t mode);
    void CheckModeItem(wxUpdateUIEvent& event, std::int32_t mode) const;
    bool DrawingAllowed() const;

    // Touch input: the platform's registration and messages, one shared decoding.
    void RegisterForTouch();
    void DrawTouch(const TouchRecord& record);
#ifdef __WXMSW__
    WXLRESULT MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam) override;
    bool HandleTouch(WXWPARAM count, WXLPARAM handle);
#endif

    std::optional<unsigned> m_monitor;
    std::int32_t m_mode;
    std::unique_ptr<worker> m_worker;  // null once the window is closing
    sensor_lists m_badSensors;
    sensor_lists m_pulledSensors;  // the latest copy; its storage serves every tick
    RepaintPacing m_pacing;
    bool m_showGrid = false;
    bool m_oppositePhase = false;
    StrokeSet m_strokes;
    DrawSurface m_surface;
    bool m_hideShield = true;
    std::int32_t m_touchCount = 0;
    wxRect m_touchedArea;                  // the segments drawn since the last paint
    std::int32_t m_paintedTouchCount = 0;  // the count the screen shows
#ifdef __WXGTK__
    std::unique_ptr<GtkTouch> m_touch;
#endif
};

}  // namespace velmora::orvisto
