#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zundrel::vendor::fuzz {

// A caller record of the Controller interface that is exactly as large as its `size`
// claims (the size field at least), so that the sanitizer sees a copy past it.
template <typename Record>
class ClaimedRecord {
public:
    explicit ClaimedRecord(std::uint32_t capacity)
        : capacity(capacity),
          bytes(std::max<std::size_t>(capacity, sizeof(std::uint32_t)))
    {
        Get()->size = capacity;
    }

    Record* Get() { return reinterpret_cast<Record*>(bytes.data()); }

    // A call that filled the record set its size to the full record's; one that failed
    // left it alone. Below four bytes the size field itself is only partly copied.
    bool SizeAsExpected(bool filled)
    {
        return capacity < sizeof(std::uint32_t) ||
               Get()->size == (filled ? sizeof(Record) : capacity);
    }

private:
    std::uint32_t capacity;
    std::vector<std::uint8_t> bytes;
};

}  // namespace zundrel::vendor::fuzz
