#include "app/shell/AppSection.h"

namespace lumarok {

namespace {

struct SectionFacts {
    const char* rawValue;
    const char* titleKey;
    const char* symbol;
};

SectionFacts facts(AppSection section)
{
    switch (section) {
    case AppSection::dashboard:
        return {"dashboard", "settings.sidebar.dashboard", "square.grid.2x2"};
    case AppSection::myBuilds:
        return {"myBuilds", "settings.sidebar.builds", "shippingbox"};
    case AppSection::overlay:
        return {"overlay", "settings.sidebar.overlay", "rectangle.on.rectangle.angled"};
    case AppSection::recording:
        return {"recording", "settings.sidebar.recording", "record.circle"};
    case AppSection::appSettings:
        return {"appSettings", "settings.sidebar.app", "gearshape"};
    case AppSection::account:
        return {"account", "settings.sidebar.account", "person.crop.circle"};
    }
    return {"dashboard", "settings.sidebar.dashboard", "square.grid.2x2"};
}

} // namespace

QString rawValue(AppSection section)
{
    return QString::fromLatin1(facts(section).rawValue);
}

std::optional<AppSection> appSectionFromRawValue(const QString& text)
{
    for (const AppSection section : allAppSections) {
        if (text == QLatin1String(facts(section).rawValue))
            return section;
    }
    return std::nullopt;
}

QString titleKey(AppSection section)
{
    return QString::fromLatin1(facts(section).titleKey);
}

QString symbolName(AppSection section)
{
    return QString::fromLatin1(facts(section).symbol);
}

} // namespace lumarok
