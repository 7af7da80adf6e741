#include "hid/win32/transfer.h"

#include <utility>

namespace HID {
namespace win32 {

transfer::transfer(handle event) : event(std::move(event))
{
    record.hEvent = this->event.get();
}

pass wait_slice(HANDLE file, OVERLAPPED& record, bool started, DWORD& transferred)
{
    transferred = 0;
    if (!started)
        return pass::failed;
    const DWORD waited = ::WaitForSingleObject(record.hEvent, slice_ms);
    if (waited == WAIT_OBJECT_0)
        return ::GetOverlappedResult(file, &record, &transferred, FALSE) ? pass::done
                                                                         : pass::failed;
    ::CancelIo(file);
    // The record and the buffer are reused by the next pass, so the transfer must be over
    // first; one that finished before the cancel took hold is kept, not lost.
    if (::WaitForSingleObject(record.hEvent, cancel_bound_ms) != WAIT_OBJECT_0)
        return pass::lost;
    if (::GetOverlappedResult(file, &record, &transferred, FALSE))
        return pass::done;
    transferred = 0;
    const bool cancelled = ::GetLastError() == ERROR_OPERATION_ABORTED;
    return waited == WAIT_TIMEOUT && cancelled ? pass::timed_out : pass::failed;
}

}  // namespace win32
}  // namespace HID
