#include <memory>
#include <new>
#include <stdexcept>

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/msw/wrapwin.h>

#include "app/frame.h"
#include "worker/mode.h"

namespace velmora::orvisto {

namespace {

void ShowMessage(const wxString& text)
{
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
}

}  // namespace

void Frame::RegisterForTouch()
{
    if (!RegisterTouchWindow(static_cast<HWND>(GetHWND()), TWF_FINETOUCH)) {
        ShowMessage(_("Cannot register application window for multi-touch input"));
        throw std::runtime_error("");
    }
}

// Every mode counts a message's points; the message goes on to the default procedure.
WXLRESULT Frame::MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam)
{
    if (message == WM_TOUCH) {
        m_touchCount = TouchPointCount(wParam);
        HandleDrawingTouch(wParam, lParam);
    }
    return FrameT::MSWWindowProc(message, wParam, lParam);
}

// Outside the drawing test the handle is left to the default window procedure, which
// closes it.
void Frame::HandleDrawingTouch(WXWPARAM count, WXLPARAM handle)
{
    if (m_mode != mode_drawing)
        return;
    const UINT inputCount = LOWORD(count);
    const std::unique_ptr<TOUCHINPUT[]> inputs(new (std::nothrow) TOUCHINPUT[inputCount]);
    if (!inputs) {
        ShowMessage(_("Can not alloc TOUCHIPUT array!"));
        return;
    }
    const auto touch = reinterpret_cast<HTOUCHINPUT>(handle);
    if (GetTouchInputInfo(touch, inputCount, inputs.get(), sizeof(TOUCHINPUT))) {
        for (UINT i = 0; i < inputCount; ++i) {
            const TOUCHINPUT& input = inputs[i];
            DrawTouch(TouchRecord{
                static_cast<std::int32_t>(input.x), static_cast<std::int32_t>(input.y),
                static_cast<std::int32_t>(input.dwID), static_cast<std::uint32_t>(input.dwFlags)});
        }
    }
    CloseTouchInputHandle(touch);
}

}  // namespace velmora::orvisto
