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
        HandleTouch(wParam, lParam);
    }
    return FrameT::MSWWindowProc(message, wParam, lParam);
}

// Every mode reads the records, so that a lift of the last finger leaves no count for the
// drawing test entered later; only the drawing test draws.
void Frame::HandleTouch(WXWPARAM count, WXLPARAM handle)
{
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
            const TouchRecord record{
                static_cast<std::int32_t>(input.x), static_cast<std::int32_t>(input.y),
                static_cast<std::int32_t>(input.dwID), static_cast<std::uint32_t>(input.dwFlags)};
            if (m_mode == mode_drawing)
                DrawTouch(record);
            else
                CountTouch(record, m_touchCount);
        }
    }
    CloseTouchInputHandle(touch);
}

}  // namespace velmora::orvisto
