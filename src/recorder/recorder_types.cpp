/*
 * Registers the recorder's object types through its parts' bind functions; bindStrip also fills
 * the reading stick's list of overlap targets.
 */
#include "recorder/clock.h"
#include "recorder/count_in.h"
#include "recorder/readouts.h"
#include "recorder/record_button.h"
#include "recorder/strip.h"
#include "recorder/transport.h"
#include "shell/bind.h"

namespace game {

void bindRecorder(eng::TypeRegistry& types) {
  bindStrip(types);
  bindRecordButton(types);
  bindCountIn(types);
  bindClock(types);
  bindReadouts(types);
  bindPlayButton(types);
  bindStopButton(types);
}

}  // namespace game
