#pragma once

#include <cstdint>
#include <memory>

#include "app/frame_t.h"
#include "app/repaint_pacing.h"
#include "views/sensor_view.h"
#include "worker/worker.h"

namespace velmora::orvisto {

// The one main window: owns the worker, paces and paints the screens, runs full screen.
class Frame : public FrameT {
public:
    explicit Frame(const wxString& title);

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

    std::int32_t m_mode;
    std::unique_ptr<worker> m_worker;  // null once the window is closing
    sensor_lists m_badSensors;
    sensor_lists m_pulledSensors;  // the latest copy; its storage serves every tick
    RepaintPacing m_pacing;
    bool m_showGrid = false;
    bool m_oppositePhase = false;
    bool m_hideShield = true;
};

}  // namespace velmora::orvisto
