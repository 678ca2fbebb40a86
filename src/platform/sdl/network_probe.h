// Whether the device has a network connection: some interface other than loopback is up,
// running and has an address.
#pragma once

#include <vector>

namespace sdl {

struct InterfaceState {
  unsigned flags = 0;  // IFF_* of <net/if.h>
  int family = 0;      // AF_* of the address, 0 for none
};

bool anyConnected(const std::vector<InterfaceState>& interfaces);

// Asks the system (getifaddrs); false if it cannot tell.
bool networkConnected();

}  // namespace sdl
