#pragma once

#include "protocol/message.h"

namespace zundrel::vendor {

// Carries messages to and from the controller. Whoever makes a concrete transit destroys
// it as such, hence no virtual destructor.
class Transit {
public:
    // True when every fragment of the message was written.
    virtual bool Send(const Message& message) = 0;
    // Blocks until a complete message arrives (true) or the carrier fails (false).
    virtual bool Receive(Message& message) = 0;
    virtual bool IsAlive() = 0;

protected:
    Transit() = default;
    ~Transit() = default;
    Transit(const Transit&) = delete;
    Transit& operator=(const Transit&) = delete;
};

}  // namespace zundrel::vendor
