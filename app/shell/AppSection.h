#pragma once

// The sections of the main window, in their fixed order, with the catalog key of their
// title and the name of their symbol. The sidebar lists the first five; the account page
// is reached through the account bar.

#include <array>
#include <optional>

#include <QString>

namespace lumarok {

enum class AppSection { dashboard, myBuilds, overlay, recording, appSettings, account };

inline constexpr std::array<AppSection, 6> allAppSections{AppSection::dashboard,   AppSection::myBuilds,
                                                          AppSection::overlay,     AppSection::recording,
                                                          AppSection::appSettings, AppSection::account};

// The sidebar's rows: a list of its own, not derived from allAppSections.
inline constexpr std::array<AppSection, 5> sidebarAppSections{AppSection::dashboard, AppSection::myBuilds,
                                                              AppSection::overlay, AppSection::recording,
                                                              AppSection::appSettings};

// The raw value ("dashboard", "myBuilds", ...), which is also the section's identifier.
QString rawValue(AppSection section);
// The section with exactly this raw value (letter case counts); any other text is none.
std::optional<AppSection> appSectionFromRawValue(const QString& rawValue);
// "settings.sidebar.<name>".
QString titleKey(AppSection section);
// The symbol's name ("square.grid.2x2", ...); the shell draws it.
QString symbolName(AppSection section);

} // namespace lumarok
