// Whole-window captures for recording on the test process's own X server: through a
// shared memory segment (MIT-SHM) and through GetImage alike, pixel for pixel in the
// server's own layout, while the window grows, is covered and redirected, and until it
// goes; a window reaching past the screen's edge, redirected (its own pixels) and not
// (the part on the screen, the rest black, for rectangles too); and no segment left
// behind by a process killed while the server attaches it.

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <sys/ptrace.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "app/platform/linux/XcbScreenCapturer.h"
#include "tests/support/CannotRun.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestXWindows.h"

using namespace lumarok;
using testsupport::TestWindows;
using testsupport::differingPixels;
using Transfer = XcbWindowPixelSource::Transfer;

namespace {

QImage noise(QSize size, unsigned seed)
{
    std::mt19937 random(seed);
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return picture;
}

// Pixels whose blue, green and red bytes differ from the picture's.
int differingPixels(const WindowPixels& pixels, const QImage& expected)
{
    if (pixels.width != expected.width() || pixels.height != expected.height())
        return expected.width() * expected.height();
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const std::uint8_t* row = pixels.data + static_cast<std::size_t>(pixels.stride) * static_cast<std::size_t>(y);
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const std::uint8_t* got = row + static_cast<std::size_t>(x) * 4;
            differing += got[0] != qBlue(want) || got[1] != qGreen(want) || got[2] != qRed(want);
        }
    }
    return differing;
}

ScreenCaptureError::Kind failureOf(WindowPixelSource& source)
{
    try {
        source.capture();
    } catch (const ScreenCaptureError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no error";
    return ScreenCaptureError::Kind::failed;
}

// What the screen of 1920 x 1080 shows of a window's content whose inside starts at
// `origin` there, at the window's full size, the rest black.
QImage onTheScreenOnly(const QImage& content, QPoint origin)
{
    QImage shown(content.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    const QRect onScreen = QRect(-origin, QSize(1920, 1080)).intersected(content.rect());
    QPainter painter(&shown);
    painter.drawImage(onScreen.topLeft(), content, onScreen);
    return shown;
}

const char* nameOf(Transfer transfer)
{
    switch (transfer) {
    case Transfer::sharedMemory:
        return "shared memory";
    case Transfer::getImage:
        return "GetImage";
    case Transfer::none:
        break;
    }
    return "none";
}

// The System V segments that a process made and that still exist (/proc/sysvipc/shm:
// key, shmid, perms, size, cpid, ...).
std::vector<int> segmentsMadeBy(pid_t process)
{
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the header
    std::vector<int> ids;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long long key = 0, perms = 0, size = 0;
        int id = 0;
        pid_t maker = 0;
        if (fields >> key >> id >> perms >> size >> maker && maker == process)
            ids.push_back(id);
    }
    return ids;
}

} // namespace

TEST(WindowPixelsOnX, SharedMemoryAndGetImageGiveTheWindowsPixels)
{
    const struct {
        const char* name;
        bool sharedMemory;
        bool redirected;
    } rows[] = {
        {"shared memory", true, false},
        {"shared memory, redirected and covered", true, true},
        {"GetImage", false, false},
        {"GetImage, redirected and covered", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindows x;
        XcbScreenCapturer capturer({}, {.sharedMemory = row.sharedMemory});
        ASSERT_TRUE(capturer.isConnected());
        // Xvfb offers MIT-SHM.
        EXPECT_EQ(capturer.hasSharedMemory(), row.sharedMemory);

        // Odd sides: rows that are not a multiple of anything round.
        const auto window = x.create({30, 20, 481, 361, 4242, true, 0, row.redirected});
        const QImage first = noise({481, 361}, 1);
        x.paint(window, first);
        if (row.redirected)
            x.create({100, 100, 200, 200, std::nullopt, true, 0, false, 0xffffff});
        auto source = capturer.xcbWindowPixelSource(window);
        ASSERT_TRUE(source);
        const Transfer way = row.sharedMemory ? Transfer::sharedMemory : Transfer::getImage;
        WindowPixels pixels = source->capture();
        EXPECT_EQ(differingPixels(pixels, first), 0);
        EXPECT_STREQ(nameOf(source->lastTransfer()), nameOf(way));

        // Again, after the content changed: the same memory holds the new pixels.
        const QImage second = noise({481, 361}, 2);
        x.paint(window, second);
        pixels = source->capture();
        EXPECT_EQ(differingPixels(pixels, second), 0);
        EXPECT_STREQ(nameOf(source->lastTransfer()), nameOf(way));

        // The window grows beyond the segment.
        x.resize(window, 1283, 722);
        const QImage larger = noise({1283, 722}, 3);
        x.paint(window, larger);
        pixels = source->capture();
        EXPECT_EQ(differingPixels(pixels, larger), 0);
        EXPECT_STREQ(nameOf(source->lastTransfer()), nameOf(way));

        // Unmapped (and not redirected): no pixels; gone: the window's end.
        if (!row.redirected) {
            x.unmap(window);
            EXPECT_EQ(failureOf(*source), ScreenCaptureError::Kind::failed);
        }
        x.destroy(window);
        EXPECT_EQ(failureOf(*source), ScreenCaptureError::Kind::windowGone);
    }
}

TEST(WindowPixelsOnX, ARedirectedWindowPastTheScreensEdgeGivesItsOwnPixels)
{
    // The screen is 1920 x 1080. ShmGetImage takes only what lies on it; GetImage reads a
    // redirected window's own pixels wherever the window lies.
    const struct {
        const char* name;
        int x, y, width, height;
        bool redirected;
        Transfer way;
    } rows[] = {
        {"wholly inside", 30, 20, 481, 361, true, Transfer::sharedMemory},
        {"past the right edge", 1700, 100, 481, 361, true, Transfer::getImage},
        {"past the bottom edge", 200, 900, 481, 361, true, Transfer::getImage},
        {"at a negative origin", -120, -75, 481, 361, true, Transfer::getImage},
        {"larger than the screen", -10, -10, 2003, 1131, true, Transfer::getImage},
        {"wholly inside, not redirected", 30, 20, 481, 361, false, Transfer::sharedMemory},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindows x;
        XcbScreenCapturer capturer;
        ASSERT_TRUE(capturer.hasSharedMemory());
        const auto window = x.create({row.x, row.y, row.width, row.height, 4242, true, 0, row.redirected});
        const QImage content = noise({row.width, row.height}, 7);
        x.paint(window, content);
        auto source = capturer.xcbWindowPixelSource(window);
        ASSERT_TRUE(source);
        for (int frame = 0; frame < 2; ++frame) {
            const WindowPixels pixels = source->capture();
            EXPECT_EQ(differingPixels(pixels, content), 0) << "frame " << frame;
            EXPECT_STREQ(nameOf(source->lastTransfer()), nameOf(row.way)) << "frame " << frame;
        }

        // Moved wholly onto the screen, it goes through shared memory again.
        x.move(window, 0, 0);
        if (row.width <= 1920 && row.height <= 1080) {
            const WindowPixels pixels = source->capture();
            EXPECT_EQ(differingPixels(pixels, content), 0) << "moved inside";
            EXPECT_STREQ(nameOf(source->lastTransfer()), nameOf(Transfer::sharedMemory)) << "moved inside";
        }
    }
}

TEST(WindowPixelsOnX, WithoutRedirectionAWindowPastTheScreensEdgeGivesItsOnScreenPartAndBlack)
{
    // Without a compositing manager the screen holds no pixels of the part past its edge:
    // whole-window captures and rectangles alike give the part on the screen at its place,
    // the rest black; a rectangle wholly past the edge, and an unmapped window, give
    // nothing.
    const struct {
        const char* name;
        int x, y, width, height, border;
        QRect across, beyond; // rectangles across the screen's edge and wholly past it
    } rows[] = {
        {"past the right edge", 1700, 100, 481, 361, 0, {120, 100, 200, 150}, {300, 0, 100, 100}},
        {"past the bottom edge", 200, 900, 481, 361, 0, {100, 100, 200, 150}, {0, 250, 100, 100}},
        {"at a negative origin", -120, -75, 481, 361, 0, {20, 0, 200, 150}, {0, 0, 100, 60}},
        {"the screen's size, its border at the origin", 0, 0, 1920, 1080, 1, {1800, 950, 120, 130}, {1919, 0, 1, 100}},
        {"larger than the screen", -10, -10, 2003, 1131, 0, {1850, 1000, 153, 131}, {1940, 0, 50, 50}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindows x;
        const auto window = x.create({row.x, row.y, row.width, row.height, 4242, true, 0, false, std::nullopt, row.border});
        const QImage content = noise({row.width, row.height}, 11);
        x.paint(window, content);
        const QImage expected = onTheScreenOnly(content, QPoint(row.x + row.border, row.y + row.border));
        ASSERT_NE(expected, content.convertToFormat(QImage::Format_RGB32)) << "the row lies on the screen";

        for (const bool sharedMemory : {true, false}) {
            SCOPED_TRACE(sharedMemory ? "shared memory" : "GetImage");
            XcbScreenCapturer capturer({}, {.sharedMemory = sharedMemory});
            auto source = capturer.xcbWindowPixelSource(window);
            ASSERT_TRUE(source);
            for (int frame = 0; frame < 2; ++frame) {
                try {
                    const WindowPixels pixels = source->capture();
                    EXPECT_EQ(differingPixels(pixels, expected), 0) << "frame " << frame;
                    EXPECT_STREQ(nameOf(source->lastTransfer()),
                                 nameOf(sharedMemory ? Transfer::sharedMemory : Transfer::getImage))
                        << "frame " << frame;
                } catch (const ScreenCaptureError& error) {
                    ADD_FAILURE() << "frame " << frame << ": " << error.what();
                }
            }
            // Rectangles for jungle vision.
            for (const QRect& rect : {content.rect(), row.across}) {
                try {
                    EXPECT_EQ(differingPixels(capturer.captureWindowRect(window, rect), expected.copy(rect)), 0);
                } catch (const ScreenCaptureError& error) {
                    ADD_FAILURE() << error.what();
                }
            }
            EXPECT_THROW(capturer.captureWindowRect(window, row.beyond), ScreenCaptureError);
        }

        x.unmap(window);
        XcbScreenCapturer capturer;
        auto source = capturer.xcbWindowPixelSource(window);
        EXPECT_EQ(failureOf(*source), ScreenCaptureError::Kind::failed);
        EXPECT_THROW(capturer.captureWindowRect(window, content.rect()), ScreenCaptureError);
    }
}

TEST(WindowPixelsOnX, AProcessKilledWhileTheServerAttachesItsSegmentLeavesNone)
{
    // An X server of this test's own, to be held still. The capture runs in a child
    // traced from here: when it makes its segment the server is stopped, and once the
    // child waits for the server's answer to the attach it is killed.
    testsupport::PrivateXServer server;
    xcb_connection_t* connection = xcb_connect(server.display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const std::uint32_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    // The child's exit status when it may not be traced (no ptrace, or a seccomp filter
    // that refuses it): it then never stops for us.
    constexpr int traceRefused = 77;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(traceRefused);
        ::raise(SIGSTOP);
        XcbScreenCapturer capturer(server.display());
        if (auto source = capturer.hasSharedMemory() ? capturer.windowPixelSource(root) : nullptr) {
            try {
                source->capture();
            } catch (const ScreenCaptureError&) {
            }
        }
        ::_exit(0);
    }

    // However the test ends: the child killed, the server going again.
    struct Held {
        pid_t child, server;
        bool childEnded = false;
        bool serverStopped = false;
        void release()
        {
            if (!childEnded) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                childEnded = true;
            }
            if (serverStopped) {
                ::kill(server, SIGCONT);
                serverStopped = false;
            }
        }
        ~Held() { release(); }
    } held{child, server.pid()};

    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    if (WIFEXITED(status)) {
        held.childEnded = true;
        if (WEXITSTATUS(status) == traceRefused)
            SKIP_OR_FAIL_UNDER_CI("this process's child may not be traced");
        FAIL() << "the child ended with " << WEXITSTATUS(status) << " before it stopped";
    }
    ASSERT_TRUE(WIFSTOPPED(status));
    if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        SKIP_OR_FAIL_UNDER_CI("this process may not trace its child");
    }
    // From syscall stop to syscall stop: each syscall stops on entry and on exit. XCB
    // writes its requests (after a poll for room) and then polls for the answer.
    bool stoppedDuringAttach = false;
    bool sent = false;
    bool awaitingAnswer = false;
    bool entering = true;
    int signal = 0;
    while (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))) == 0) {
        signal = 0;
        if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
            held.childEnded = true;
            break;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        user_regs_struct registers{};
        ::ptrace(PTRACE_GETREGS, child, nullptr, &registers);
        const bool entry = entering;
        entering = !entering;
        if (!entry)
            continue;
        const auto call = static_cast<long>(registers.orig_rax);
        if (call == SYS_shmat && !stoppedDuringAttach) {
            // The segment exists; the server hears of it only later.
            int serverStatus = 0;
            if (::kill(server.pid(), SIGSTOP) != 0)
                break;
            held.serverStopped = true;
            if (::waitpid(server.pid(), &serverStatus, WUNTRACED) != server.pid())
                break;
            stoppedDuringAttach = true;
        } else if (stoppedDuringAttach && (call == SYS_writev || call == SYS_sendmsg || call == SYS_write)) {
            sent = true;
        } else if (sent && (call == SYS_poll || call == SYS_ppoll)) {
            // Waiting for the answer to the attach, which the stopped server cannot give.
            awaitingAnswer = true;
            break;
        }
    }
    held.release();
    // The server, going on, takes the attach request and the child's end.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    ASSERT_TRUE(stoppedDuringAttach) << "the child made no segment";
    ASSERT_TRUE(awaitingAnswer) << "the child never waited for the server";

    const std::vector<int> left = segmentsMadeBy(child);
    EXPECT_TRUE(left.empty()) << left.size() << " segment(s) of the killed process are left";
    for (const int id : left)
        ::shmctl(id, IPC_RMID, nullptr);
}
