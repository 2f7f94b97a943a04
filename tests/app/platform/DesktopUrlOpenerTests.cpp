#include <QDesktopServices>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/platform/UrlOpener.h"
#include "app/platform/linux/DesktopUrlOpener.h"

using namespace lumarok;

namespace {

TEST(DesktopUrlOpener, HandsTheAddressToTheDesktopsHandler)
{
    // Stands in for the desktop's browser: the handler QDesktopServices hands https
    // addresses to is any method taking a QUrl, here a signal the test listens to.
    struct {
        QList<QUrl> opened;
    } browser;
    QTextDocument handler;
    QObject::connect(&handler, &QTextDocument::baseUrlChanged, [&browser](const QUrl& url) { browser.opened.push_back(url); });
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &handler, "baseUrlChanged");
    const QUrl page(QStringLiteral("https://lumarok.example/activate?code=WXYZ-1234"));
    EXPECT_TRUE(UrlOpener::system()->open(page));
    EXPECT_TRUE(DesktopUrlOpener().open(page));
    EXPECT_EQ(browser.opened, (QList<QUrl>{page, page}));

    // Nothing that is not an absolute address reaches the desktop.
    EXPECT_FALSE(DesktopUrlOpener().open(QUrl()));
    EXPECT_FALSE(DesktopUrlOpener().open(QUrl(QStringLiteral("activate?code=1"))));
    EXPECT_EQ(browser.opened.size(), 2);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

} // namespace
