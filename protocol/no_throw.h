#pragma once

// The flat interface's guard: no exception of the layers below, std::bad_alloc included,
// crosses it; a failure becomes the function's failure value.

namespace zundrel::vendor {

template <typename Result, typename Body>
Result NoThrow(Result failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

template <typename Body>
void NoThrow(Body&& body) noexcept
{
    try {
        body();
    } catch (...) {
    }
}

}  // namespace zundrel::vendor
