/*
 * Gives indexed access to the row counters and reports the app globals by name to a variable sink.
 */
#include "shell/globals.h"

#include "engine/var_sink.h"

namespace game {

// Returns a reference, so callers change the counter in place. Row 0 is backsize1, and a row
// outside 0 to 3 falls to backsize4.
int& Globals::backsize(int row) {
  switch (row) {
    case 0: return backsize1;
    case 1: return backsize2;
    case 2: return backsize3;
    default: return backsize4;
  }
}

// Lists every field of the struct; a new one needs its own line here to be reported.
void Globals::describe(eng::VarSink& vars) const {
  vars.var("thisisos", thisisos);
  vars.var("moreappslink", moreappslink);
  vars.var("kestrinlink", kestrinlink);
  vars.var("morviclink", morviclink);
  vars.var("selklink", selklink);
  vars.var("dravilink", dravilink);
  vars.var("bannerid", bannerid);
  vars.var("thewait", thewait);
  vars.var("sbl", sbl);
  vars.var("adblack", adblack);
  vars.var("adlimit", adlimit);
  vars.var("adload", adload);
  vars.var("adshowtime", adshowtime);
  vars.var("sba", sba);
  vars.var("backsize1", backsize1);
  vars.var("backsize2", backsize2);
  vars.var("backsize3", backsize3);
  vars.var("backsize4", backsize4);
}

}  // namespace game
