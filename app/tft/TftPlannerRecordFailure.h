#pragma once

// Why the application wrote no team into the League client's team planner when it could not
// record its teams, in the user's words: the line's failure key, the system's own text as
// its argument where no sentence names the reason.

#include "VedaZiv/LeagueClient/LCUTftPlannerRecord.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

LumarokAsyncUIState tftPlannerRecordFailure(const vedaziv::TftPlannerRecordError& error);

} // namespace lumarok
