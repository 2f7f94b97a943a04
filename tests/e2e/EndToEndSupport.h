#pragma once

// What the end-to-end tests share: waiting on the test's event loop, the X server's
// top-level windows, the running application read and worked through the accessibility
// bus (AT-SPI) as a screen reader and its user would, child processes that end with the
// test, and one run of the `lumarok` executable in a fresh home with a session bus of its
// own, whose logs are judged at the end.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "tests/support/CannotRun.h"
#include "tests/support/FreshHome.h"

// The first statement of every end-to-end test: without its private namespaces the test
// is skipped with the reason, and under CI fails with it, so that a machine that can run
// none of them never passes the run.
#define E2E_REQUIRE_PRIVATE_NAMESPACES()                                                                  \
    do {                                                                                                  \
        if (const auto refused = ::e2e::namespacesRefused())                                              \
            SKIP_OR_FAIL_UNDER_CI(*refused);                                                              \
    } while (false)

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Why this process cannot run the tests (the system refused their private namespaces,
// EndToEndTestMain.cpp), or nothing.
inline std::optional<std::string> namespacesRefused()
{
    if (!qEnvironmentVariableIsSet("LUMAROK_E2E_NO_NAMESPACES"))
        return std::nullopt;
    return qEnvironmentVariable("LUMAROK_E2E_NO_NAMESPACES").toStdString();
}

// Runs the test's event loop (and so QProcess's) until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Lets the given time pass on the test's event loop.
inline void pass(std::chrono::milliseconds time)
{
    waitFor([] { return false; }, time);
}

inline std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            result.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty())
        result.push_back(line);
    return result;
}

// A top-level window of the X server: its name, frame and whether it is on screen.
struct TopLevel {
    std::uint32_t id = 0;
    std::string name;
    QRect frame;
    bool viewable = false;
};

inline std::vector<TopLevel> topLevels()
{
    std::vector<TopLevel> result;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
    if (tree) {
        const auto* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            TopLevel window;
            window.id = children[i];
            auto* name = xcb_get_property_reply(
                c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
            if (name)
                window.name.assign(static_cast<const char*>(xcb_get_property_value(name)),
                                   static_cast<std::size_t>(xcb_get_property_value_length(name)));
            std::free(name);
            auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr);
            if (geometry)
                window.frame = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            std::free(geometry);
            auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
            window.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            result.push_back(window);
        }
    }
    std::free(tree);
    xcb_disconnect(c);
    return result;
}

inline std::optional<TopLevel> viewableWindow(const std::string& name)
{
    for (const auto& window : topLevels())
        if (window.name == name && window.viewable && window.frame.width() > 100)
            return window;
    return std::nullopt;
}

inline std::optional<TopLevel> overlayWindow()
{
    return viewableWindow("Lumarok Overlay");
}

inline std::optional<TopLevel> mainWindow()
{
    return viewableWindow("Lumarok");
}

// How long the application may take from its process's start to the first page of its
// main window: on 8 cores at a load of 55 to 67 (16 tests at once, a CPU hog per core and
// other builds beside them) the start took up to 90 s, and up to 115 s to its first
// question.
inline constexpr std::chrono::seconds applicationStartLimit{150};

// What the screen shows in that rectangle.
inline QImage screenshot(const QRect& r)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto* image = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                                    static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                                                    static_cast<std::uint16_t>(r.width()),
                                                    static_cast<std::uint16_t>(r.height()), ~0u),
                                      nullptr);
    QImage result;
    if (image)
        result = QImage(xcb_get_image_data(image), r.width(), r.height(), QImage::Format_RGB32).copy();
    std::free(image);
    xcb_disconnect(c);
    return result;
}

inline void saveShot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("LUMAROK_SCENE_SHOTS");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

// Types text into the window that has the keyboard, as the user types it.
inline void typeText(const std::string& text)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("2"), QString::fromStdString(text)});
}

// A click of the left mouse button at that point of the screen.
inline void click(const QPoint& point)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
}

// Gives that window the keyboard, as a window manager does for the window clicked.
inline void focusWindow(std::uint32_t window)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QString::number(window)});
}

// The accessible objects of the running application, read over the accessibility bus
// (AT-SPI) as a screen reader reads them, and worked as its user works them: pressing a
// button, focusing a field.
class AccessibilityReader {
public:
    struct Node {
        QString service;
        QString path;
        QString role;
        QString name;
    };

    explicit AccessibilityReader(const QString& sessionBus)
        : name_(QStringLiteral("e2e-a11y-%1").arg(++readers()))
    {
        const QString sessionName = name_ + QStringLiteral("-session");
        {
            auto session = QDBusConnection::connectToBus(sessionBus, sessionName);
            const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                QStringLiteral("GetAddress")));
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                address_ = reply.arguments().front().toString();
            else
                std::cerr << "no accessibility bus: " << reply.errorMessage().toStdString() << '\n';
        }
        QDBusConnection::disconnectFromBus(sessionName);
        if (!address_.isEmpty())
            connection_ = QDBusConnection::connectToBus(address_, name_);
    }
    ~AccessibilityReader()
    {
        connection_.reset();
        QDBusConnection::disconnectFromBus(name_);
    }
    AccessibilityReader(const AccessibilityReader&) = delete;
    AccessibilityReader& operator=(const AccessibilityReader&) = delete;

    bool isConnected() const { return connection_ && connection_->isConnected(); }

    // Whether the registry of the accessibility bus answers (it starts on demand).
    bool registryAnswers()
    {
        if (!isConnected())
            return false;
        const QDBusMessage reply = connection_->call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                           QStringLiteral("/org/a11y/atspi/accessible/root"),
                                           QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")),
            QDBus::Block, 20000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // Every accessible object of every application on the bus, depth first.
    std::vector<Node> nodes()
    {
        std::vector<Node> result;
        if (!isConnected())
            return result;
        for (const auto& [service, path] :
             children(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")))
            walk(service, path, result, 0);
        return result;
    }

    // The names of every accessible object.
    QStringList names()
    {
        QStringList result;
        for (const auto& node : nodes())
            if (!node.name.isEmpty())
                result.append(node.name);
        return result;
    }

    // Every object as "role [name]", for failure messages.
    std::string describe()
    {
        QStringList result;
        for (const auto& node : nodes())
            result.append(node.role + QStringLiteral(" [") + node.name + QStringLiteral("]"));
        return result.join(QStringLiteral(" | ")).toStdString();
    }

    // The first object of that role.
    std::optional<Node> findRole(const QString& role)
    {
        for (auto& node : nodes())
            if (node.role == role)
                return node;
        return std::nullopt;
    }

    // The first object whose name starts with the prefix (and has the role, when given).
    std::optional<Node> find(const QString& prefix, const QString& role = {})
    {
        for (auto& node : nodes())
            if (node.name.startsWith(prefix) && (role.isEmpty() || node.role == role))
                return node;
        return std::nullopt;
    }

    // Waits until such an object is there.
    std::optional<Node> waitForNode(const QString& prefix, std::chrono::milliseconds limit, const QString& role = {})
    {
        std::optional<Node> found;
        waitFor([&] { return (found = find(prefix, role)).has_value(); }, limit);
        return found;
    }

    // The object's action of that name ("Press" on a button), as a screen reader's user
    // triggers it; false when it has none or it failed.
    bool press(const Node& node, const QString& action = QStringLiteral("Press"))
    {
        const auto index = actionIndex(node, action);
        if (!index) {
            std::cerr << "no action " << action.toStdString() << " on " << node.name.toStdString() << " ("
                      << node.role.toStdString() << "): " << actions(node).join(", ").toStdString() << '\n';
            return false;
        }
        auto call = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Action"),
                                                   QStringLiteral("DoAction"));
        call << *index;
        const QDBusMessage reply = connection_->call(call, QDBus::Block, 2000);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().front().toBool();
    }

    // The names of the object's actions.
    QStringList actions(const Node& node)
    {
        QStringList result;
        const QDBusMessage reply = connection_->call(
            QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Action"),
                                           QStringLiteral("GetActions")),
            QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return result;
        const auto argument = reply.arguments().front().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString name, description, keys;
            argument.beginStructure();
            argument >> name >> description >> keys;
            argument.endStructure();
            result.append(name);
        }
        argument.endArray();
        return result;
    }

    // A click in the middle of the object, as its user clicks it; false when it has no
    // frame on the screen.
    bool click(const Node& node)
    {
        const auto frame = extents(node);
        if (!frame || frame->isEmpty())
            return false;
        e2e::click(frame->center());
        return true;
    }

    // Waits for the object of that name (and role, when given) and clicks it.
    bool clickNamed(const QString& name, std::chrono::milliseconds limit = 20s, const QString& role = {})
    {
        const auto node = waitForNode(name, limit, role);
        return node && click(*node);
    }

    // The first object whose whole text (its Text interface: a field, an address to
    // select) is that text.
    std::optional<Node> findText(const QString& whole)
    {
        for (auto& node : nodes())
            if (node.name == whole || text(node) == whole)
                return node;
        return std::nullopt;
    }

    // The object's frame on the screen.
    std::optional<QRect> extents(const Node& node)
    {
        auto call = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Component"),
                                                   QStringLiteral("GetExtents"));
        call << 0u; // screen coordinates
        const QDBusMessage reply = connection_->call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        const auto argument = reply.arguments().front().value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        argument.beginStructure();
        argument >> x >> y >> width >> height;
        argument.endStructure();
        return QRect(x, y, width, height);
    }

    // The whole text of a text object.
    QString text(const Node& node)
    {
        auto call = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Text"),
                                                   QStringLiteral("GetText"));
        call << 0 << -1;
        const QDBusMessage reply = connection_->call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().front().toString();
    }

private:
    using Reference = std::pair<QString, QString>;

    std::optional<int> actionIndex(const Node& node, const QString& action)
    {
        const QStringList names = actions(node);
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(action, Qt::CaseInsensitive) == 0)
                return i;
        return std::nullopt;
    }

    std::vector<Reference> children(const QString& service, const QString& path)
    {
        std::vector<Reference> result;
        const QDBusMessage reply = connection_->call(
            QDBusMessage::createMethodCall(service, path, QStringLiteral("org.a11y.atspi.Accessible"),
                                           QStringLiteral("GetChildren")),
            QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return result;
        const auto argument = reply.arguments().front().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString childService;
            QDBusObjectPath childPath;
            argument.beginStructure();
            argument >> childService >> childPath;
            argument.endStructure();
            result.emplace_back(childService, childPath.path());
        }
        argument.endArray();
        return result;
    }

    QString property(const QString& service, const QString& path, const QString& name)
    {
        auto call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("Get"));
        call << QStringLiteral("org.a11y.atspi.Accessible") << name;
        const QDBusMessage reply = connection_->call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().front().value<QDBusVariant>().variant().toString();
    }

    QString roleName(const QString& service, const QString& path)
    {
        const QDBusMessage reply = connection_->call(
            QDBusMessage::createMethodCall(service, path, QStringLiteral("org.a11y.atspi.Accessible"),
                                           QStringLiteral("GetRoleName")),
            QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().front().toString();
    }

    void walk(const QString& service, const QString& path, std::vector<Node>& result, int depth)
    {
        if (depth > 60)
            return;
        result.push_back({service, path, roleName(service, path), property(service, path, QStringLiteral("Name"))});
        for (const auto& [childService, childPath] : children(service, path))
            walk(childService, childPath, result, depth + 1);
    }

    static int& readers()
    {
        static int count = 0;
        return count;
    }

    QString name_;
    QString address_;
    std::optional<QDBusConnection> connection_;
};

// A child process of the test's, ended with the test.
class Child {
public:
    ~Child() { end(); }
    QProcess process;
    void end()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
};

// A session bus of the test's own, on which the accessibility bus starts on demand; with
// a keyring, a Secret Service on it too (an unlocked keyring of its own in the home).
class SessionBus {
public:
    explicit SessionBus(const testsupport::FreshHome& home, bool withKeyring = false)
    {
        // What the bus starts on demand (the accessibility bus among them, whose socket is
        // named after the display) runs in the home's runtime folder, not in another test's.
        bus_.process.setProcessEnvironment(home.environment());
        bus_.process.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                           QStringLiteral("--print-address=1")});
        if (!bus_.process.waitForStarted()
            || !waitFor([&] { return bus_.process.canReadLine(); }, 20s))
            return;
        address_ = QString::fromUtf8(bus_.process.readLine()).trimmed();
        // The accessibility bus and its registry are up before the application starts, as
        // on a desktop: an application that finds them still starting may never register.
        {
            AccessibilityReader reader(address_);
            waitFor([&] { return reader.registryAnswers(); }, 20s);
        }
        if (!withKeyring)
            return;
        QProcessEnvironment environment = home.environment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        keyring_.process.setProcessEnvironment(environment);
        keyring_.process.start(QStringLiteral("gnome-keyring-daemon"),
                               {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                QStringLiteral("--components=secrets")});
        if (!keyring_.process.waitForStarted())
            return;
        keyring_.process.write("\n");
        keyring_.process.closeWriteChannel();
        // The Secret Service is there once its name is on the bus.
        waitFor(
            [&] {
                QProcess ask;
                ask.setProcessEnvironment(environment);
                ask.start(QStringLiteral("dbus-send"),
                          {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                           QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                           QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                           QStringLiteral("string:org.freedesktop.secrets")});
                ask.waitForFinished(2000);
                return ask.readAllStandardOutput().contains("boolean true");
            },
            20s);
    }

    const QString& address() const { return address_; }

private:
    Child bus_;
    Child keyring_;
    QString address_;
};

// One run of the application's own executable in the given home, with the test's session
// bus, the loopback fakes' roots trusted and the public data services unreachable, as
// without network. Its logs go to files in the home and are judged by `checkLogs`.
class AppRun {
public:
    AppRun(const testsupport::FreshHome& home, QProcessEnvironment environment, QString executable, QString logName)
        : home_(home), executable_(std::move(executable)), logName_(std::move(logName))
    {
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        environment.remove("WINEPREFIX");
        environment.remove("SESSION_MANAGER");
        for (const char* service :
             {"LUMAROK_DDRAGON_BASE_URL", "LUMAROK_MERAKI_BASE_URL", "LUMAROK_COMMUNITY_DRAGON_BASE_URL"})
            if (!environment.contains(service))
                environment.insert(service, "http://127.0.0.1:9");
        app_.process.setProcessEnvironment(environment);
        app_.process.setStandardOutputFile(QString::fromStdString(standardOutput().string()));
        app_.process.setStandardErrorFile(QString::fromStdString(standardError().string()));
    }

    fs::path standardError() const { return home_.path() / ("lumarok-stderr-" + logName_.toStdString() + ".txt"); }
    fs::path standardOutput() const { return home_.path() / ("lumarok-stdout-" + logName_.toStdString() + ".txt"); }

    // Starts the executable and waits for its main window, within the start's limit.
    bool start(const QStringList& arguments = {})
    {
        started_.start();
        app_.process.start(executable_, arguments);
        if (!app_.process.waitForStarted())
            return false;
        return waitFor([] { return mainWindow().has_value(); }, applicationStartLimit);
    }
    // The limit of the first wait for a page or button in the window `start` saw: what is
    // left of the start's limit, and at least the 20 s of a later wait.
    std::chrono::milliseconds firstPageLimit() const
    {
        return std::max<std::chrono::milliseconds>(
            20s, applicationStartLimit - std::chrono::milliseconds(started_.elapsed()));
    }

    QProcess& process() { return app_.process; }
    void end() { app_.end(); }
    std::string errorOutput() const { return readText(standardError()); }

private:
    const testsupport::FreshHome& home_;
    QString executable_;
    QString logName_;
    Child app_;
    QElapsedTimer started_;
};

// The diagnostic log files below the home, one after another.
inline std::string diagnosticLog(const fs::path& home)
{
    std::string text;
    std::error_code error;
    for (fs::recursive_directory_iterator it(home, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().starts_with("lumarok-") && it->path().extension() == ".log")
            text += readText(it->path());
    return text;
}

// The application's logs below the home: Qt's and QML's messages go to stderr beside the
// system log's lines, and none of them may stand there (no QML warning); the diagnostic
// log files (made by the first coded record, if any) and the system log hold no error but the expected ones (the public game data
// services of a machine without network, and what the journey provokes). The system log
// mirrors every coded record of the file, its warnings as errors: those are judged by
// their status in the file. Returns the number of expected errors seen.
inline int checkLogs(const fs::path& home, const std::vector<fs::path>& standardErrors, const std::string& provoked = {})
{
    const std::string fileLog = diagnosticLog(home);
    const std::regex expected(R"(Data Dragon|Meraki|Community Dragon|127\.0\.0\.1 port 9\b)"
                              + (provoked.empty() ? std::string() : "|" + provoked));
    static const std::regex systemLogLine(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[[^\]]+\] [a-z]+: )");
    static const std::regex mirrored(R"(\] (error|critical): \[[A-Z]+-\d{3}\] )");
    int errors = 0;
    for (const auto& line : lines(fileLog)) {
        if (line.find("] [ERROR] [") != std::string::npos) {
            ++errors;
            EXPECT_TRUE(std::regex_search(line, expected)) << "log file: " << line;
        }
    }
    for (const auto& path : standardErrors) {
        for (const auto& line : lines(readText(path))) {
            // Qt's network layer says this of its own when an image request fails on a machine
            // without network (as these namespaces are) and ends at the same time as it is
            // given up; it is no message of the application.
            if (line == "QNetworkReplyImplPrivate::error: Internal problem, this method must only be called once.")
                continue;
            EXPECT_TRUE(std::regex_search(line, systemLogLine)) << path.filename() << ": " << line;
            EXPECT_EQ(line.find("qrc:/"), std::string::npos) << path.filename() << ": " << line;
            if ((line.find("] error:") != std::string::npos || line.find("] critical:") != std::string::npos)
                && !std::regex_search(line, mirrored)) {
                ++errors;
                EXPECT_TRUE(std::regex_search(line, expected)) << path.filename() << ": " << line;
            }
        }
    }
    return errors;
}

} // namespace e2e
