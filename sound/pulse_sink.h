#pragma once

#include "sound/sink.h"

namespace velmora::sound {

// The sound server of the desktop (PulseAudio, or PipeWire's PulseAudio server), reached
// through PulseAudio's simple API. The factory gives none when no server answers.
SinkFactory pulseAudio();

} // namespace velmora::sound
