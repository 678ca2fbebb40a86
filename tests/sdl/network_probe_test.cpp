// The network test: only an interface other than loopback that is up, running and addressed.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/network_probe.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

using sdl::InterfaceState;

TEST(NetworkProbe, CountsOnlyALiveInterfaceThatIsNotLoopback) {
  const unsigned live = IFF_UP | IFF_RUNNING;
  const struct {
    std::vector<InterfaceState> ifs;
    bool connected;
  } cases[] = {
      {{}, false},
      {{{live | IFF_LOOPBACK, AF_INET}, {live | IFF_LOOPBACK, AF_INET6}}, false},
      {{{live | IFF_LOOPBACK, AF_INET}, {live, AF_INET}}, true},
      {{{live, AF_INET6}}, true},
      {{{IFF_UP, AF_INET}}, false},       // no carrier
      {{{IFF_RUNNING, AF_INET}}, false},  // switched off
      {{{live, AF_PACKET}}, false},       // a link with no address
      {{{live, 0}, {IFF_UP, AF_INET}, {live, AF_INET}}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(sdl::anyConnected(cases[i].ifs), cases[i].connected) << "case " << i;
  }
}

}  // namespace
#endif
