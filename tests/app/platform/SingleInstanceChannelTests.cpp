// The single-instance channel: which messages count as links, which arguments are links,
// and the hand-over between two channels on one socket in a private runtime folder.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <barrier>
#include <cstring>
#include <memory>
#include <vector>

#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include "app/platform/linux/LocalSocketInstanceChannel.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryFolder.h"

using lumarok::LocalSocketInstanceChannel;
using lumarok::SingleInstanceChannel;
using Claim = SingleInstanceChannel::Claim;

namespace {

QString socketIn(const testsupport::TemporaryFolder& folder)
{
    return QString::fromStdString((folder.path() / "lumarok-instance").string());
}

} // namespace

TEST(SingleInstanceChannel, AcceptsOnlyAbsoluteLinksOfBoundedLengthWithoutControlCharacters)
{
    const QString longTail = QString(SingleInstanceChannel::maximumLinkLength - 18, QLatin1Char('a'));
    const struct {
        QString message;
        bool accepted;
    } cases[] = {
        {"lumarok://import?id=b1", true},
        {"https://lumarok.example/import/set/s1", true},
        {"lumarok://import?id=" + longTail.left(SingleInstanceChannel::maximumLinkLength - 20), true}, // 2,048
        {"lumarok://import?id=" + longTail.left(SingleInstanceChannel::maximumLinkLength - 19), false}, // 2,049
        {"", false},
        {"kein Link", false},
        {"import?id=b1", false},
        {"//lumarok.example/import/set/s1", false},
        {QString("lumarok://import?id=b1\n"), false},
        {QString("lumarok://import?id=b\t1"), false},
        {QString("lumarok://import?id=b1") + QChar(0x7f), false},
        {QString("lumarok://import?id=b1") + QChar(0x85), false},
        {QString("lumarok://import?id=") + QChar(0x202e) + "1b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstanceChannel::acceptedLink(c.message).has_value(), c.accepted)
            << c.message.size() << " " << c.message.left(60).toStdString();
}

TEST(SingleInstanceChannel, LinkArgumentsLeaveOutTheProgramAndItsOptions)
{
    const struct {
        QStringList arguments;
        QStringList links;
    } cases[] = {
        {{"lumarok"}, {}},
        {{"lumarok", "lumarok://import?id=b1"}, {"lumarok://import?id=b1"}},
        {{"lumarok", "-PermissionSetup", "lumarok://a?id=1", "lumarok://b?id=2"}, {"lumarok://a?id=1", "lumarok://b?id=2"}},
        {{"lumarok", "-WaitForPid", "4711", "lumarok://a?id=1"}, {"lumarok://a?id=1"}},
        {{"lumarok", "kein Link"}, {"kein Link"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstanceChannel::linkArguments(c.arguments), c.links) << c.arguments.join(' ').toStdString();
}

TEST(SingleInstanceChannel, ALaterLaunchHandsItsLinksToTheRunningInstance)
{
    testsupport::TemporaryFolder folder;
    LocalSocketInstanceChannel running(socketIn(folder));
    ASSERT_EQ(running.claim({"lumarok://own?id=1"}), Claim::listening);
    int raised = 0;
    QStringList received;
    QObject::connect(&running, &SingleInstanceChannel::raiseRequested, [&] { ++raised; });
    QObject::connect(&running, &SingleInstanceChannel::linkReceived, [&](const QString& link) { received.append(link); });

    // This user's only: the socket's mode grants nothing to group or others.
    struct stat status {};
    ASSERT_EQ(::stat(socketIn(folder).toLocal8Bit().constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 077, 0u);

    // Each message as it stands, a bad one included: the receiver judges them.
    const QStringList sent{"lumarok://import?id=b1", QString("kaputt\x01"), QString(3000, QLatin1Char('x'))};
    LocalSocketInstanceChannel later(socketIn(folder));
    EXPECT_EQ(later.claim(sent), Claim::handedOver);
    ASSERT_TRUE(testsupport::waitFor([&] { return received.size() == sent.size(); }));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(received, sent);

    // Without links, a later launch only brings the running one forward.
    LocalSocketInstanceChannel plain(socketIn(folder));
    EXPECT_EQ(plain.claim({}), Claim::handedOver);
    ASSERT_TRUE(testsupport::waitFor([&] { return raised == 2; }));
    EXPECT_EQ(received.size(), sent.size());
}

TEST(SingleInstanceChannel, ASocketLeftByACrashIsReplaced)
{
    testsupport::TemporaryFolder folder;
    const QByteArray path = socketIn(folder).toLocal8Bit();
    // A socket file that nobody listens on, as a crashed instance leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(socketIn(folder)));

    LocalSocketInstanceChannel first(socketIn(folder));
    EXPECT_EQ(first.claim({}), Claim::listening);
    int raised = 0;
    QObject::connect(&first, &SingleInstanceChannel::raiseRequested, [&] { ++raised; });
    LocalSocketInstanceChannel second(socketIn(folder));
    EXPECT_EQ(second.claim({}), Claim::handedOver);
    EXPECT_TRUE(testsupport::waitFor([&] { return raised == 1; }));
}

// Launches started together (each in a thread of its own, as far apart as processes for
// the socket and the lock): exactly one becomes the running instance, every other hands
// its link to it. Several rounds, each on a fresh folder.
TEST(SingleInstanceChannel, OfLaunchesStartedTogetherExactlyOneListens)
{
    constexpr int launches = 12;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        testsupport::TemporaryFolder folder;
        const QString path = socketIn(folder);
        std::vector<Claim> claims(launches, Claim::unavailable);
        std::barrier start(launches);
        std::barrier end(launches);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int index = 0; index < launches; ++index) {
            threads.emplace_back(QThread::create([&, index] {
                LocalSocketInstanceChannel channel(path);
                start.arrive_and_wait();
                claims[index] = channel.claim({QStringLiteral("lumarok://import?id=%1").arg(index)});
                // The running one stays until every other has claimed.
                end.arrive_and_wait();
            }));
            threads.back()->start();
        }
        for (auto& thread : threads)
            ASSERT_TRUE(thread->wait(QDeadlineTimer(30000)));
        int listening = 0;
        int handedOver = 0;
        for (const Claim claim : claims) {
            listening += claim == Claim::listening;
            handedOver += claim == Claim::handedOver;
        }
        EXPECT_EQ(listening, 1);
        EXPECT_EQ(handedOver, launches - 1);
    }
}
