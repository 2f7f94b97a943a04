#include <filesystem>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QThreadPool>

#include "app/core/GameDataSetup.h"
#include "app/LumarokApp.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/platform/SingleInstanceChannel.h"
#include "app/platform/linux/DesktopEntryRegistration.h"
#include "app/platform/linux/QuitSignals.h"
#include "app/LumarokLaunch.h"
#include "app/update/UpdateHandOver.h"

int main(int argc, char* argv[])
{
    // The session log keeps every line from here on; started by an update, the previous
    // version ends first.
    std::error_code noExecutable;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", noExecutable);
    lumarok::prepareLaunch(std::vector<std::string>(argv, argv + argc), executable);

    // Without a graphics card (virtual machines, remote and virtual displays) Mesa draws
    // in software with one raster thread and one compute thread per core; the app's few
    // flat windows need one of each. A value the user set stays.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "1");

    QGuiApplication::setOrganizationName(QStringLiteral("quillmore"));
    QGuiApplication::setApplicationName(QStringLiteral("Lumarok"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LUMAROK_VERSION));
    QGuiApplication application(argc, argv);
    // A logout, a shutdown or `kill` ends the application as a window close does; a signal
    // that comes before the event loop runs is taken once it does.
    lumarok::QuitSignals quitSignals;
    // Qt's shared pool decodes images and lays out shapes: short work that two threads
    // keep up with, where one per core would only add threads.
    QThreadPool::globalInstance()->setMaxThreadCount(2);

    // One instance: a later launch hands its links to the running one and ends here.
    const QStringList links = lumarok::SingleInstanceChannel::linkArguments(QGuiApplication::arguments());
    const auto channel = lumarok::SingleInstanceChannel::system();
    if (channel->claim(links) == lumarok::SingleInstanceChannel::Claim::handedOver)
        return 0;

    // The desktop starts this executable for links of the app's scheme. Only the instance
    // that runs on removes what earlier updates left beside it (a second launch must not
    // touch an installation in progress); what a process that still runs keeps goes once
    // that process has ended (the wait ends when the application quits).
    if (!executable.empty()) {
        lumarok::BackgroundRunner::shared().run(
            &application,
            [registration = lumarok::DesktopEntryRegistration{QString::fromStdString(executable.string())}] {
                registration.run();
            },
            [] {});
        lumarok::BackgroundRunner::shared().run(
            &application, [executable] { lumarok::removeUpdateLeftovers(executable); }, [] {});
    }

    vedaziv::RiotGameSDK::configureShared(lumarok::gameDataConfiguration());
    lumarok::LumarokApp app(QGuiApplication::arguments());
    QObject::connect(channel.get(), &lumarok::SingleInstanceChannel::linkReceived, &app,
                     &lumarok::LumarokApp::receiveLink);
    QObject::connect(channel.get(), &lumarok::SingleInstanceChannel::raiseRequested, &app,
                     &lumarok::LumarokApp::raiseMainWindow);
    // This launch's own links, once the main shell shows.
    for (const QString& link : links)
        app.receiveLink(link);
    if (!app.showMainWindow())
        return 1;
    application.exec();
    return 0;
}
