#pragma once

// How the application sets up the game-data facade: this machine's configuration with an
// image check over the application's image decoder, so that only icons that decode as a
// whole are cached.

#include <string_view>

#include "VedaZiv/Riot/RiotGameSDK.h"

namespace lumarok {

// True when the bytes decode as an image as a whole. Qt's decoders fill in a cut-off
// JPEG or GIF, so those must also reach their end: a JPEG an end-of-image marker after
// its last scan, a GIF its trailer after complete blocks. A format Qt cannot read here
// does not decode. Safe on any thread.
bool decodesAsImage(std::string_view bytes);

// The system configuration (RiotGameSDK::Configuration::system()) with decodesAsImage
// as the image check and the application's data folder (AppDataLocation) for the
// planner record. The application gives it to RiotGameSDK::configureShared before
// anything uses the shared facade.
vedaziv::RiotGameSDK::Configuration gameDataConfiguration();

} // namespace lumarok
