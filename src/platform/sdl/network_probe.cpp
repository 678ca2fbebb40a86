/*
 * Copies the system's interface list into plain flag and family pairs, then tests those, so the
 * rule itself can run on made-up lists.
 */
#include "platform/sdl/network_probe.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

namespace sdl {

bool anyConnected(const std::vector<InterfaceState>& interfaces) {
  return std::any_of(interfaces.begin(), interfaces.end(), [](const InterfaceState& i) {
    // An entry of another family, such as a link-layer one, does not count as an address.
    const bool addressed = i.family == AF_INET || i.family == AF_INET6;
    return addressed && (i.flags & IFF_UP) != 0 && (i.flags & IFF_RUNNING) != 0 &&
           (i.flags & IFF_LOOPBACK) == 0;
  });
}

bool networkConnected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  std::vector<InterfaceState> states;
  for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    // An entry may have no address; family 0 then fails the test.
    states.push_back({a->ifa_flags, a->ifa_addr != nullptr ? a->ifa_addr->sa_family : 0});
  }
  freeifaddrs(list);
  return anyConnected(states);
}

}  // namespace sdl
