#pragma once

#include <windows.h>

namespace velmora::orvisto::check {

// What a failed open of the lock file met, from the error and the system status of that
// open: another check's claim (a file held without sharing), a claim being let go (a file
// still being deleted as its holder closes it, which the error alone reports as a denied
// access), or neither.
enum class lock_conflict { none, held, letting_go };
lock_conflict conflict_of(DWORD error, NTSTATUS status);

}  // namespace velmora::orvisto::check
