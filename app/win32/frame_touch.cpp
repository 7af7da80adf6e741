#include <memory>
#include <new>
#include <stdexcept>

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/msw/wrapwin.h>

#include "app/frame.h"
#include "app/win32/edge_gestures.h"
#include "worker/mode.h"

namespace velmora::orvisto {

namespace {

void ShowMessage(const wxString& text)
{
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
}

}  // namespace

// Palm contacts are kept, without the system's delay for telling them apart: a large
// contact on a frame is as much a touch as a finger.
void Frame::RegisterForTouch()
{
    const auto window = static_cast<HWND>(GetHWND());
    if (!RegisterTouchWindow(window, TWF_FINETOUCH | TWF_WANTPALM)) {
        ShowMessage(_("Cannot register application window for multi-touch input"));
        throw std::runtime_error("");
    }
    DisableEdgeGestures(window);
}

// Every mode counts a message's points. A message handled here has its handle closed and
// answers 0; only one that could not be read goes on to the default procedure, which
// closes it.
WXLRESULT Frame::MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam)
{
    if (message == WM_TOUCH) {
        m_touchCount = TouchPointCount(wParam);
        if (HandleTouch(wParam, lParam))
            return 0;
    }
    return FrameT::MSWWindowProc(message, wParam, lParam);
}

// Every mode reads the records, so that a lift of the last finger leaves no count for the
// drawing test entered later; only the drawing test draws. The records' positions are the
// screen's, in hundredths of a pixel; the window's own start at its client area's origin.
bool Frame::HandleTouch(WXWPARAM count, WXLPARAM handle)
{
    const UINT inputCount = LOWORD(count);
    const std::unique_ptr<TOUCHINPUT[]> inputs(new (std::nothrow) TOUCHINPUT[inputCount]);
    if (!inputs) {
        ShowMessage(_("Can not alloc TOUCHIPUT array!"));
        return false;
    }
    const auto touch = reinterpret_cast<HTOUCHINPUT>(handle);
    if (GetTouchInputInfo(touch, inputCount, inputs.get(), sizeof(TOUCHINPUT))) {
        POINT origin{0, 0};
        ::ClientToScreen(static_cast<HWND>(GetHWND()), &origin);
        for (UINT i = 0; i < inputCount; ++i) {
            const TOUCHINPUT& input = inputs[i];
            const TouchRecord record = ToClient(
                TouchRecord{static_cast<std::int32_t>(input.x), static_cast<std::int32_t>(input.y),
                            static_cast<std::int32_t>(input.dwID),
                            static_cast<std::uint32_t>(input.dwFlags)},
                origin.x, origin.y);
            if (m_mode == mode_drawing)
                DrawTouch(record);
            else
                CountTouch(record, m_touchCount);
        }
    }
    CloseTouchInputHandle(touch);
    return true;
}

}  // namespace velmora::orvisto
