#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace orvisto_test {

// Whether thread `tid` of this process waits in poll or ppoll now (Linux).
inline bool waits_in_poll(pid_t tid)
{
    std::ifstream syscall("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    syscall >> number;
    return number == SYS_poll || number == SYS_ppoll;
}

}  // namespace orvisto_test
